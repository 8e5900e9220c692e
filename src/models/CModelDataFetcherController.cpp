#include "CModelDataFetcherController.h"

#include <QCoreApplication>
#include <QMutex>

#include "CBasicThread.h"
#include "kernel/CAssertText.h"
#include "models/CFetchRequest.h"
#include "models/CFetchResult.h"
#include "models/CModelData.h"

namespace {
QMutex s_ControllerMutex;
CModelDataFetcherController* s_Controller = nullptr;
} // namespace

CModelDataFetcherController* CModelDataFetcherController::instance()
{
    QMutexLocker lock(&s_ControllerMutex);
    if (!s_Controller) {
        s_Controller = new CModelDataFetcherController();
        // The threads are stopped while the application object still exists,
        // so that every fetcher is deleted on its thread before the exit.
        qAddPostRoutine(&CModelDataFetcherController::destroyInstance);
    }
    return s_Controller;
}

void CModelDataFetcherController::destroyInstance()
{
    CModelDataFetcherController* controller = nullptr;
    {
        QMutexLocker lock(&s_ControllerMutex);
        controller = s_Controller;
        s_Controller = nullptr;
    }
    delete controller;
}

void CModelDataFetcherController::registerTypes()
{
    qRegisterMetaType<CModelData>("CModelData");
    qRegisterMetaType<CModelDataList>("CModelDataList");
    qRegisterMetaType<CFetchRequest>("CFetchRequest");
    qRegisterMetaType<CFetchResult>("CFetchResult");
    qRegisterMetaType<QObjectPointer>("QObjectPointer");
    qRegisterMetaType<voidFunc>("voidFunc");
    if (!QMetaType::hasRegisteredConverterFunction<QObjectPointer, QObject*>())
        QMetaType::registerConverter<QObjectPointer, QObject*>([](const QObjectPointer& p) { return p.data(); });
}

CModelDataFetcherController::CModelDataFetcherController()
{
    registerTypes();
    m_Executor = new CAsyncExecutor();
    m_ServerExecutor = new CAsyncExecutor();
    m_FetcherThread = startThread(QStringLiteral("ModelDataFetcherThread"), m_Executor);
    m_ServerThread = startThread(QStringLiteral("ModelServerThread"), m_ServerExecutor);
    bool connected = connect(this, &CModelDataFetcherController::doExecAsync, m_Executor, &CAsyncExecutor::execAsync,
                             Qt::QueuedConnection);
    KX_ASSERT_TEXT(connected, "connect_result");
    connected = connect(this, &CModelDataFetcherController::doExecServerAsync, m_ServerExecutor,
                        &CAsyncExecutor::execAsync, Qt::QueuedConnection);
    KX_ASSERT_TEXT(connected, "connect_result");
    connected = connect(this, &CModelDataFetcherController::doExecCallback, this,
                        &CModelDataFetcherController::handleCallback, Qt::QueuedConnection);
    KX_ASSERT_TEXT(connected, "connect_result");
}

std::unique_ptr<QThread> CModelDataFetcherController::startThread(const QString& name, CAsyncExecutor* executor)
{
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(name);
    executor->moveToThread(thread.get());
    // The executor goes with its thread, on that thread.
    connect(thread.get(), &QThread::finished, executor, &QObject::deleteLater);
    // The thread's database connection and library state go while it still
    // runs: its exit destructors may outlast wait() and the process.
    connect(thread.get(), &QThread::finished, thread.get(), [] { CBasicThread::runThreadEndHook(); },
            Qt::DirectConnection);
    thread->start(QThread::InheritPriority);
    return thread;
}

CModelDataFetcherController::~CModelDataFetcherController()
{
    for (QThread* thread : {m_ServerThread.get(), m_FetcherThread.get()}) {
        thread->quit();
        thread->wait();
    }
}

void CModelDataFetcherController::handleCallback(QObjectPointer guard, voidFunc func)
{
    execGuarded(guard, func);
}

void execAsync(QObjectPointer guard, voidFunc func)
{
    if (!guard)
        return;
    CModelDataFetcherController* controller = CModelDataFetcherController::instance();
    if (QThread::currentThread() == controller->fetcherThread()) {
        func();
        return;
    }
    emit controller->doExecAsync(guard, func);
}

void execServerAsync(QObjectPointer guard, voidFunc func)
{
    if (!guard)
        return;
    emit CModelDataFetcherController::instance()->doExecServerAsync(guard, func);
}

void execCallback(QObjectPointer guard, voidFunc func)
{
    if (!guard)
        return;
    emit CModelDataFetcherController::instance()->doExecCallback(guard, func);
}
