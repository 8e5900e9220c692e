/*
 * Identifies the current thread either by the application object's thread or by an exact match of
 * its object name, so a worker plays a role only while it carries that name.
 */
#include "CThreadRoles.h"

#include <QCoreApplication>
#include <QThread>

#include "CBasicThread.h"

namespace {
bool threadRolesCurrentNameIs(const char* name)
{
    QThread* current = QThread::currentThread();
    return current && current->objectName() == QLatin1String(name);
}
} // namespace

bool kxCheckGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    // A console application fails the inherits test, and before the application object exists the
    // answer is false.
    return app && app->thread() == QThread::currentThread() && app->inherits("QGuiApplication");
}

bool isKernelMainThread()
{
    return threadRolesCurrentNameIs("KernelMainThread");
}

bool kxCheckModelDataFetcherThread()
{
    return threadRolesCurrentNameIs("ModelDataFetcherThread");
}

bool kxCheckMainThreadOrKernelMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return (app && app->thread() == QThread::currentThread()) || isKernelMainThread();
}

QString currentTaskName()
{
    CBasicThread* thread = CBasicThread::currentBasicThread();
    return thread ? thread->taskName() : QString();
}
