/*
 * Creates the task queues, starts and stops their worker threads and records which tasks are
 * running. The queue pointers are atomics that can be null: the scan queue may be switched off by
 * a setting, and shutdownTasks(true) deletes all queues once their threads are gone.
 * startThreads() therefore creates whatever is missing before it starts anything. The table of
 * running tasks is filled by taskStarted(), emptied by taskFinished() and read under its own
 * mutex, independently of the queues.
 */
#include "CTaskManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/IAppStateHook.h"
#include "core/CAsapTaskQueue.h"
#include "core/COfflineAvailableAsapTaskQueue.h"
#include "core/CScanAsapTaskQueue.h"
#include "core/CScheduleTaskQueue.h"
#include "CSingleton.h"
#include "core/CSpaceTask.h"
#include "core/CTask.h"

QM_DEFINE_SINGLETON(CTaskManager, taskManager)

namespace {
void taskManagerProcessEvents()
{
    // User input stays out, so no click or key press starts new work in the middle of a shutdown.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

CTaskManager::CTaskManager()
{
    createQueues();
}

CTaskManager::~CTaskManager()
{
    delete m_ScanAsapQueue.exchange(nullptr);
    delete m_OfflineAvailableAsapQueue.exchange(nullptr);
    delete m_AsapQueue.exchange(nullptr);
    delete m_TerminQueue.exchange(nullptr);
}

void CTaskManager::createQueues()
{
    // Only missing queues are made, so both the constructor and startThreads() can call this
    // without replacing a queue in use.
    if (!m_AsapQueue.load())
        m_AsapQueue = new CAsapTaskQueue();
    if (!m_TerminQueue.load())
        m_TerminQueue = new CScheduleTaskQueue();
    if (!m_ScanAsapQueue.load() && !settings()->isScanQueueFlagSetAndFalse())
        m_ScanAsapQueue = new CScanAsapTaskQueue();
    if (!m_OfflineAvailableAsapQueue.load())
        m_OfflineAvailableAsapQueue = new COfflineAvailableAsapTaskQueue();
}

void CTaskManager::startThreads()
{
    if (!IAppStateHook::hook()->isRunning())
        return;
    {
        // The lock covers the check alone and is released before any thread starts, since
        // taskStarted() needs the same mutex.
        QMutexLocker locker(&m_Mutex);
        KX_ASSERT(m_RunningTasks.isEmpty());
    }
    createQueues();
    const QThread::Priority priority = QThread::InheritPriority;
    m_AsapQueue.load()->startThreads(priority);
    m_TerminQueue.load()->startThreads(priority);
    // The scan queue is the one createQueues() may leave out, hence the null check here alone.
    if (CTaskQueue* scan = m_ScanAsapQueue.load())
        scan->startThreads(priority);
    m_OfflineAvailableAsapQueue.load()->startThreads(priority);
}

QList<CTaskQueue*> CTaskManager::queuesInStopOrder() const
{
    // The time-driven queue comes last. Null queues are dropped, so callers can use each entry
    // unchecked.
    QList<CTaskQueue*> queues;
    for (CTaskQueue* queue : {m_ScanAsapQueue.load(), m_OfflineAvailableAsapQueue.load(), m_AsapQueue.load(),
                              m_TerminQueue.load()}) {
        if (queue)
            queues.append(queue);
    }
    return queues;
}

void CTaskManager::shutdownTasks(bool wait)
{
    // Every queue is told to stop before any waiting begins, so the threads wind down side by side
    // and not one queue after another.
    for (CTaskQueue* queue : queuesInStopOrder())
        queue->stopThreads();
    if (!wait)
        return;

    taskManagerProcessEvents();
    for (int round = 0; round < m_ShutdownWaitRounds && hasRunningThreads() != 0; ++round) {
        // A round lasts its full length only while threads are still running.
        // The finish notices of the threads arrive through these event rounds.
        QDeadlineTimer roundEnd(m_ShutdownWaitRoundMs);
        // The count falls only when a finish notice is delivered, so sleeping without processing
        // events would use up every round even with all threads ended.
        while (!roundEnd.hasExpired() && hasRunningThreads() != 0) {
            QThread::msleep(5);
            taskManagerProcessEvents();
        }
    }

    if (hasRunningThreads() != 0) {
        // The loop counts registered threads, this counts those not yet finished. If they have all
        // finished and only notices are outstanding, nothing is logged, but the queues are kept
        // all the same.
        const int running = runningThreadCount();
        if (running != 0)
            LOG_FATAL(QStringLiteral("failed to shutdown threads, %1 threads still running").arg(running));
        // The queues stay allocated because remaining threads still point to them; a later
        // startThreads() would find them and not create new ones.
        return;
    }
    delete m_ScanAsapQueue.exchange(nullptr);
    delete m_OfflineAvailableAsapQueue.exchange(nullptr);
    delete m_AsapQueue.exchange(nullptr);
    delete m_TerminQueue.exchange(nullptr);
}

CTaskQueue* CTaskManager::getAsapQueue() const
{
    CTaskQueue* queue = m_AsapQueue.load();
    if (!queue)
        kxPrintAssert("!m_AsapQueue.isNull()", __FILE__, __LINE__);
    return queue;
}

CTaskQueue* CTaskManager::queueOfType(int queueType) const
{
    switch (queueType) {
    case CTaskQueue::Sched: return m_TerminQueue.load();
    case CTaskQueue::Asap: return m_AsapQueue.load();
    case CTaskQueue::ScanAsap: return m_ScanAsapQueue.load();
    case CTaskQueue::OfflineAvailableAsap: return m_OfflineAvailableAsapQueue.load();
    default: return nullptr;
    }
}

void CTaskManager::taskStarted(CTask* task)
{
    KX_ASSERT(task);
    if (!task)
        return;
    // The entry is filled before the mutex is taken, which keeps the calls into the task outside
    // the lock.
    RunningTask entry;
    entry.timer.start();
    entry.typeCode = task->typeCode();
    if (auto* spaceTask = dynamic_cast<CSpaceTask*>(task))
        entry.spaceNumber = spaceTask->spaceNumber();
    QMutexLocker locker(&m_Mutex);
    m_RunningTasks.insert(task, entry);
}

void CTaskManager::taskFinished(CTask* task)
{
    KX_ASSERT(task);
    QMutexLocker locker(&m_Mutex);
    m_RunningTasks.remove(task);
}

QList<int> CTaskManager::getRunningTasks(const QSet<int>& excludedTypes) const
{
    return runningTaskTypes(
        [&excludedTypes](const RunningTask& running) { return !excludedTypes.contains(running.typeCode); });
}

QList<int> CTaskManager::getRunningTasksOfSpace(int spaceNumber, const QSet<int>& excludedTypes) const
{
    return runningTaskTypes([spaceNumber, &excludedTypes](const RunningTask& running) {
        // Tasks without a Space carry -1, so without the test for a negative number a query for -1
        // would return all of them.
        return running.spaceNumber == spaceNumber && spaceNumber >= 0 && !excludedTypes.contains(running.typeCode);
    });
}

// The type codes of the running tasks that accept takes, one a task.
QList<int> CTaskManager::runningTaskTypes(const std::function<bool(const RunningTask&)>& accept) const
{
    QList<int> types;
    // The mutex is not recursive and stays held while accept runs, so accept must not call back
    // into the table's methods.
    QMutexLocker locker(&m_Mutex);
    for (auto it = m_RunningTasks.constBegin(); it != m_RunningTasks.constEnd(); ++it) {
        CTask* task = it.key();
        if (!task) {
            KX_ASSERT(task);
            return QList<int>();
        }
        if (accept(it.value()))
            types.append(it->typeCode);
    }
    return types;
}

int CTaskManager::hasRunningThreads() const
{
    // Counts registered threads, including those that have ended but whose finish notice has not
    // arrived; zero therefore means that no queue lists a thread.
    int count = 0;
    for (CTaskQueue* queue : queuesInStopOrder())
        count += queue->registeredThreadCount();
    return count;
}

int CTaskManager::runningThreadCount() const
{
    int count = 0;
    for (CTaskQueue* queue : queuesInStopOrder())
        count += queue->runningThreadCount();
    return count;
}

void CTaskManager::setShutdownWait(int rounds, int roundMs)
{
    // With 3 and 100 the wait takes about 300 ms at most; with 0 rounds shutdownTasks(true)
    // processes events once and then decides at once.
    m_ShutdownWaitRounds = rounds;
    m_ShutdownWaitRoundMs = roundMs;
}
