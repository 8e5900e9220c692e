/*
 * Reaches items of the QML window by object name, from the GUI thread or others. Property access
 * and lookups go through runOnGuiThread(), which runs the work directly on the GUI thread, or
 * queues it there and blocks the caller until it is done or the program stops. init() has to come
 * first, because it makes the instance and sets the window that the lookups search. close() lets
 * go of callers whose work has not begun, using a list of pending calls shared between the threads
 * under mutexes.
 */
#include "CQmlManager.h"

#include <atomic>
#include <memory>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include "CGlobal.h"
#include "CLockOrder.h"
#include "app/CStartUp.h"
#include "gui/CScreenManager.h"

namespace {

CQmlManager* s_Instance = nullptr;
std::atomic<bool> s_Closed{false};

// How often a waiting caller looks whether the program began to stop.
constexpr unsigned long kStopCheckMs = 100;

// One call handed to the GUI thread: the caller waits until it is done or
// abandoned; the GUI thread skips an abandoned one.
struct CPendingCall
{
    // Guards the three flags below. It is not held while the work runs, so close() never waits for
    // the work itself.
    QMutex mutex;
    QWaitCondition doneChanged;
    bool started = false; // the GUI thread runs it: it will be done
    bool done = false;
    bool abandoned = false;
};

// The waiting calls, so that close() can release them.
QMutex s_PendingMutex;
// Shared pointers, because an abandoned caller returns while the queued lambda still holds the
// call and reads its flags later.
QList<std::shared_ptr<CPendingCall>> s_Pending;

// Walks the visual tree depth first. The starting item is not tested itself, and the contains()
// check drops items that were already found as QObject children.
void collectItems(QQuickItem* item, const QString& objectName, QList<QObject*>* found)
{
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == objectName && !found->contains(child))
            found->append(child);
        collectItems(child, objectName, found);
    }
}

// Every state but eRunning refuses, so a thread that asks before the program runs is turned away
// as well.
bool refusesOtherThreads()
{
    return s_Closed.load() || CStartUp::applicationState() != CStartUp::eRunning;
}

} // namespace

void CQmlManager::init(QQuickWindow* rootLayout, CScreenManager* screenManager)
{
    KX_ASSERT(rootLayout && rootLayout->thread() == QThread::currentThread());
    // The instance lives in the calling thread, which runOnGuiThread() then takes for the GUI
    // thread. A later call keeps the instance, replaces the window and lifts the refusal set by
    // close().
    if (!s_Instance)
        s_Instance = new CQmlManager;
    s_Instance->m_RootLayout = rootLayout;
    s_Closed = false;
    const bool connected =
        connect(s_Instance, &CQmlManager::signalShowScreen, screenManager, &CScreenManager::setCurrentScreen);
    KX_ASSERT(connected);
    if (rootLayout)
        rootLayout->installEventFilter(screenManager);
}

void CQmlManager::close()
{
    // Set before the list is walked. A caller that adds its call after the walk sees the flag in
    // its waiting loop.
    s_Closed = true;
    // The list's mutex is taken before a call's mutex. runOnGuiThread() holds them one at a time,
    // and a change there must not nest them the other way round.
    QMutexLocker lock(&s_PendingMutex);
    for (const std::shared_ptr<CPendingCall>& call : qAsConst(s_Pending)) {
        QMutexLocker callLock(&call->mutex);
        // Work that has started is left to finish: it writes through references to the caller's
        // local variables, so that caller must not return yet.
        if (!call->started) {
            call->abandoned = true;
            call->doneChanged.wakeAll();
        }
    }
}

CQmlManager* CQmlManager::checkedInstance()
{
    KX_ASSERT(s_Instance != nullptr);
    return s_Instance;
}

bool CQmlManager::runOnGuiThread(const std::function<void()>& work)
{
    CQmlManager* manager = checkedInstance();
    if (!manager)
        return false;
    // Queueing and then waiting in the same thread would never end. Calls on the GUI thread also
    // pass by the refusal below.
    if (QThread::currentThread() == manager->thread()) {
        work();
        return true;
    }
    if (refusesOtherThreads()) {
        LOG_WARNING << "QML access refused: the program stops";
        return false;
    }
    // The GUI thread might need a lock that this caller holds; each would then wait for the other.
    QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
    auto call = std::make_shared<CPendingCall>();
    {
        QMutexLocker lock(&s_PendingMutex);
        s_Pending.append(call);
    }
    QMetaObject::invokeMethod(
        manager,
        [call, work] {
            {
                QMutexLocker lock(&call->mutex);
                // Starting and abandoning are decided under the same mutex, so exactly one of them
                // wins and abandoned work never runs.
                if (call->abandoned)
                    return;
                call->started = true;
            }
            work();
            QMutexLocker lock(&call->mutex);
            call->done = true;
            call->doneChanged.wakeAll();
        },
        Qt::QueuedConnection);
    bool done = false;
    {
        QMutexLocker lock(&call->mutex);
        // The loop covers timeouts and spurious wake-ups. Only a call that has not started may be
        // given up.
        while (!call->done && !call->abandoned) {
            if (!call->started && refusesOtherThreads()) {
                call->abandoned = true;
                break;
            }
            // Releases the mutex while waiting. The timeout is needed because a change of the
            // application state does not wake this condition.
            call->doneChanged.wait(&call->mutex, kStopCheckMs);
        }
        done = call->done;
    }
    QMutexLocker lock(&s_PendingMutex);
    s_Pending.removeOne(call);
    if (!done)
        LOG_WARNING << "QML access released: the program stops";
    // True says that the work ran, not that it found its item.
    return done;
}

// Must run on the GUI thread. The window is tested separately because findChildren() leaves out
// the object it is called on; with several matches the window comes first, then QObject children,
// then items found visually.
QObject* CQmlManager::findView(const QString& objectName)
{
    CQmlManager* manager = checkedInstance();
    if (!manager || !manager->m_RootLayout)
        return nullptr;
    KX_ASSERT(manager->m_RootLayout->thread() == QThread::currentThread());
    QList<QObject*> found;
    if (manager->m_RootLayout->objectName() == objectName)
        found << manager->m_RootLayout;
    found += manager->m_RootLayout->findChildren<QObject*>(objectName);
    // Items made at run time may have only a visual parent.
    if (QQuickItem* content = manager->m_RootLayout->contentItem())
        collectItems(content, objectName, &found);
    if (found.size() > 1)
        LOG_WARNING << "found multiple qml items with name " << objectName;
    if (found.isEmpty()) {
        // Callers ask only for names the loaded QML defines: a miss is a
        // fault of the program, reported without ending it.
        LOG_CRITICAL << QStringLiteral("unable to find qml item with name '%1'").arg(objectName);
        return nullptr;
    }
    return found.first();
}

void CQmlManager::showScreen(const QString& screenName)
{
    CQmlManager* manager = checkedInstance();
    if (!manager)
        return;
    // Unlike the property calls, another thread does not wait here: the change of screen is queued
    // and the caller goes on.
    if (QThread::currentThread() == manager->thread())
        emit manager->signalShowScreen(screenName);
    else
        QMetaObject::invokeMethod(manager, "onShowScreen", Qt::QueuedConnection, Q_ARG(QString, screenName));
}

QObject* CQmlManager::getQmlView(const QString& objectName)
{
    QObject* view = nullptr;
    // Only the lookup runs on the GUI thread; a caller in another thread must not use the returned
    // object directly.
    runOnGuiThread([&view, objectName] { view = findView(objectName); });
    return view;
}

// False can mean a refused call, a missing item, or a property that the item does not declare.
bool CQmlManager::setQmlProperty(const QString& objectName, const QString& property, const QVariant& value)
{
    bool result = false;
    runOnGuiThread([&result, objectName, property, value] {
        if (QObject* view = findView(objectName))
            result = view->setProperty(property.toUtf8().constData(), value);
    });
    return result;
}

QVariant CQmlManager::getQmlProperty(const QString& objectName, const QString& property)
{
    // Stays invalid when the call is refused or the item or property is missing.
    QVariant result;
    runOnGuiThread([&result, objectName, property] {
        if (QObject* view = findView(objectName))
            result = view->property(property.toUtf8().constData());
    });
    return result;
}

void CQmlManager::invokeQmlMethod(const QString& objectName, const QString& method, QVariant* returnValue,
                                  const QVariant& argument)
{
    CQmlManager* manager = checkedInstance();
    if (!manager)
        return;
    // An argument equal to QVariant(0) counts as none, and the method is then invoked without one.
    const bool hasArgument = argument != QVariant(0);
    const QByteArray name = method.toUtf8();
    if (QThread::currentThread() == manager->thread()) {
        // Runs later; a queued call cannot hand back a value.
        QObject* view = findView(objectName);
        // When a value is asked for on the GUI thread, the method is not invoked and *returnValue
        // stays as it was.
        if (!view || returnValue)
            return;
        if (hasArgument)
            QMetaObject::invokeMethod(view, name.constData(), Qt::QueuedConnection, Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(view, name.constData(), Qt::QueuedConnection);
        return;
    }
    QVariant result;
    // This already runs on the GUI thread, so the direct calls finish before the waiting caller is
    // woken and result is ready for it.
    const bool done = runOnGuiThread([&result, objectName, name, hasArgument, argument, returnValue] {
        QObject* view = findView(objectName);
        if (!view)
            return;
        if (returnValue && hasArgument)
            QMetaObject::invokeMethod(view, name.constData(), Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, argument));
        else if (returnValue)
            QMetaObject::invokeMethod(view, name.constData(), Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        else if (hasArgument)
            QMetaObject::invokeMethod(view, name.constData(), Qt::DirectConnection, Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(view, name.constData(), Qt::DirectConnection);
    });
    // A refused call leaves *returnValue untouched, while a missing item stores an invalid value.
    if (done && returnValue)
        *returnValue = result;
}
