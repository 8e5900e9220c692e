/*
 * Requests to run arrive as CTaskQueueInfo values and are merged into m_Pending. For an idle task
 * that may run they go straight on into m_Current and a queue; for a running one they wait until
 * finishRun() puts the task back in line. beginRun() and finishRun() are the two ends of a run and
 * keep the running flag, the time limit clock and the task manager in step. The task's recursive
 * mutex guards this state, so these methods can call each other while holding it. A process-wide
 * register of live tasks serves the operations that walk through them.
 */
#include "CTask.h"
#include "core/CTaskActivity.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include "CBasicThread.h"
#include "CGlobal.h"
#include "core/IAccountStateHook.h"
#include "core/IAppStateHook.h"
#include "core/ITaskCacheWaitList.h"
#include "core/CSpaceTask.h"
#include "core/CTaskCoordinator.h"
#include "core/CTaskManager.h"
#include "core/CTaskQueue.h"

namespace {
// Task types that keep running before the start-up enables background work
// and after the device was wiped out.
constexpr int kTaskTypeRegServerPoller = 20;
constexpr int kTaskTypeWipeOut = 28;
constexpr int kTaskTypeWipeOutSpace = 29;

bool taskIsWipeOutType(int typeCode)
{
    return typeCode == kTaskTypeWipeOut || typeCode == kTaskTypeWipeOutSpace;
}

// True for types 20, 28 and 29. In checkRunnable() a true result also skips the check for a
// disabled account, not just the one for a wiped-out device.
bool taskRunsWhenWipedOut(int typeCode)
{
    return typeCode == kTaskTypeRegServerPoller || taskIsWipeOutType(typeCode);
}

// Every live task, from construction to destruction. Never destroyed, so tasks
// owned by static objects may still unregister at exit.
struct CTaskRegister
{
    QMutex mutex;
    QList<CTask*> tasks;
};

CTaskRegister& taskRegister()
{
    // A local static is initialised once, even when several threads arrive together, and on first
    // use, so a task constructed during static initialisation finds the register ready.
    static CTaskRegister* s_TaskRegister = new CTaskRegister();
    return *s_TaskRegister;
}

const char* taskMissingQueueText(int queueType)
{
    switch (queueType) {
    case CTaskQueue::Sched: return "!m_TerminQueue.isNull()";
    case CTaskQueue::ScanAsap: return "!m_ScanAsapQueue.isNull()";
    case CTaskQueue::OfflineAvailableAsap: return "!m_OfflineAvailableAsapQueue.isNull()";
    default: return "!m_AsapQueue.isNull()";
    }
}
} // namespace

CTask::CTask(int typeCode, const QString& name, const QString& description, qint64 timeLimitMs)
    : m_MutexHolder(new CTaskMutexHolder(this))
    , m_TimeLimit(timeLimitMs)
    , m_TypeCode(typeCode)
    , m_Name(name.isEmpty() ? QStringLiteral("Task???") : name)
    , m_Description(description)
{
    CTaskRegister& reg = taskRegister();
    QMutexLocker locker(&reg.mutex);
    reg.tasks.append(this);
}

CTask::~CTask()
{
    // Out of the working cache's waiting list before anything else goes.
    ITaskCacheWaitList::hook()->taskDestroyed(this);
    // The coordinator is called without the task mutex (see the lock order).
    if (CTaskCoordinator* coordinator = waitingCoordinator())
        coordinator->removeTask(this);
    {
        QMutexLocker locker(taskMutex());
        m_Last.clear();
        m_Current.clear();
        m_Pending.clear();
        if (m_Running)
            taskManager()->taskFinished(this);
        removeFromQueueLocked();
        // The holder handed out by beginRun() or mutexHolder() may still be in use elsewhere, so
        // its link to the task is cut while the mutex is held.
        m_MutexHolder->clearTask();
    }
    m_WaitingForCache = false;
    // The task mutex has been released by now, because the register's mutex comes before it in the
    // lock order.
    CTaskRegister& reg = taskRegister();
    QMutexLocker locker(&reg.mutex);
    reg.tasks.removeAll(this);
}

void CTask::prepare()
{
}

bool CTask::passesStartUpGate() const
{
    const IAppStateHook* state = IAppStateHook::hook();
    if (!state->isRunning())
        return false;
    // Until the application state reports space tasks as enabled, only the wipe-out types 28 and
    // 29 get past this point.
    const bool spaceTasksEnabled = state->spaceTasksEnabled();
    if (!spaceTasksEnabled && !taskIsWipeOutType(m_TypeCode))
        return false;
    return true;
}

bool CTask::isAllowedToRun() const
{
    if (!passesStartUpGate())
        return false;
    if (IAccountStateHook::hook()->isDeviceWipedOut())
        return taskRunsWhenWipedOut(m_TypeCode);
    return true;
}

void CTask::scheduleIn(qint64 delayMs)
{
    if (!isAllowedToRun())
        return;
    // Exactly 0 means at once and goes through the virtual scheduleAsap(), so a subclass that
    // picks another queue is respected. Any other delay becomes an absolute time: 1500 gives a due
    // time 1500 ms after the current clock reading.
    if (delayMs == 0) {
        scheduleAsap(CTaskQueueInfo::PriorityNormal, false);
        return;
    }
    if (!taskManager()->queueOfType(CTaskQueue::Sched)) {
        kxPrintAssert(taskMissingQueueText(CTaskQueue::Sched), __FILE__, __LINE__);
        return;
    }
    const qint64 due = QDateTime::currentMSecsSinceEpoch() + delayMs;
    enqueue(CTaskQueueInfo(CTaskQueue::Sched, due, CTaskQueueInfo::PriorityNormal), false);
}

void CTask::scheduleAsap(int priority, bool front)
{
    if (!isAllowedToRun())
        return;
    scheduleAsapInQueue(CTaskQueue::Asap, priority, front);
}

void CTask::scheduleAsapInQueue(int queueType, int priority, bool front)
{
    if (!taskManager()->queueOfType(queueType)) {
        kxPrintAssert(taskMissingQueueText(queueType), __FILE__, __LINE__);
        return;
    }
    // At-once requests carry the execution time 0; only the Sched queue gets a real due time.
    enqueue(CTaskQueueInfo(queueType, 0, priority), front);
}

void CTask::enqueue(const CTaskQueueInfo& info, bool front)
{
    if (!isAllowedToRun())
        return;
    if (info.isNull()) {
        KX_ASSERT(!info.isNull());
        return;
    }
    // The mutex stays locked from the merge to the end of applyPending(), so a run cannot begin or
    // end between the test of m_Running and the queueing.
    QMutexLocker locker(taskMutex());
    m_Pending.merge(info);
    if (m_Running) {
        // Applied when the run ends; a request for the front keeps its place.
        m_PendingFront = m_PendingFront || front;
        return;
    }
    applyPending(front);
}

void CTask::applyPending(bool front)
{
    const bool isSchedulable = isAllowedToRun();
    KX_ASSERT(isSchedulable);
    if (!isSchedulable)
        return;
    QMutexLocker locker(taskMutex());
    // A request equal to the current one leaves the task where it is in the queue, even when front
    // is set.
    if (m_Current == m_Pending)
        return;
    // The task leaves its old queue before the merge, since the merged info may name a different
    // one. The queue must have reset m_MyQueue by the time remove() returns, otherwise the task
    // could end up queued twice. m_Pending keeps its value here and is cleared by beginRun() or
    // detach().
    removeFromQueueLocked();
    KX_ASSERT(m_MyQueue == 0);
    m_Current.merge(m_Pending);
    if (CTaskQueue* queue = m_Current.getQueue())
        queue->enqueue(this, front);
    KX_ASSERT((m_Current.getQueue() == m_MyQueue));
}

void CTask::removeFromQueueLocked()
{
    if (m_MyQueue)
        m_MyQueue->remove(this);
}

void CTask::detach()
{
    // The coordinator is only noted under the task mutex and called after its release, which the
    // lock order demands. A run in progress is not stopped: m_Running stays set, but the requests
    // collected so far are dropped.
    CTaskCoordinator* coordinator = nullptr;
    {
        QMutexLocker locker(taskMutex());
        removeFromQueueLocked();
        m_Last.clear();
        m_Current.clear();
        m_Pending.clear();
        m_PendingFront = false;
        coordinator = m_Coordinator;
    }
    if (coordinator)
        coordinator->removeTask(this);
}

bool CTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    if (!passesStartUpGate())
        return false;
    QMutexLocker locker(taskMutex());
    // A check made from inside a run also fails when the current thread is to stop or the run has
    // already ended.
    if (fromInsideRun && (!CBasicThread::currentThreadIsRunning() || !m_Running))
        return false;
    if (!taskRunsWhenWipedOut(m_TypeCode)) {
        const IAccountStateHook* account = IAccountStateHook::hook();
        if (account->isAccountDisabled() || account->isDeviceWipedOut())
            return false;
    }
    if (m_WaitingForCache)
        return false;
    if (yield) {
        // Yields only when high-priority work waits in the same queue and no idle thread could
        // take it. While the task runs, enqueue() just records the request with the front flag,
        // and finishRun() then requeues it. A negative priority is raised to 0 on the way.
        CTaskQueue* queue = m_Current.getQueue();
        if (queue && m_Current.getPriority() != CTaskQueueInfo::PriorityHigh && queue->hasHighPriority()
            && queue->idleThreadCount() == 0) {
            // Give the thread to the waiting high-priority work; run again first after it.
            enqueue(CTaskQueueInfo(m_Current.getQueueType(), m_Current.getExecTime(),
                                   std::max(m_Current.getPriority(), 0)),
                    true);
            return false;
        }
    }
    if (checkTimeLimit && fromInsideRun && expired())
        return false;
    return true;
}

bool CTask::expired() const
{
    // The limit must be exceeded: with a limit of 5000 ms, 5000 elapsed is still in time and 5001
    // is expired. A limit of 0 or below never expires, nor does a task between runs, because
    // finishRun() invalidates the timer.
    return m_TimeLimit > 0 && m_RunTimer.isValid() && m_RunTimer.elapsed() > m_TimeLimit;
}

QStringList CTask::getNames(int flags) const
{
    // Flags combine, so 3 yields the name followed by the description. SpaceNameFlag has no effect
    // in this base version.
    QStringList names;
    if (flags & NameFlag)
        names << m_Name;
    if (flags & DescriptionFlag)
        names << m_Description;
    return names;
}

CTaskMutexHolderPtr CTask::beginRun()
{
    QMutexLocker locker(taskMutex());
    m_Running = true;
    taskManager()->taskStarted(this);
    // The requests that led to this run are used up here. What m_Pending holds from now on arrived
    // during the run and calls for another one.
    m_Pending.clear();
    m_PendingFront = false;
    if (m_TimeLimit > 0)
        m_RunTimer.start();
    return m_MutexHolder;
}

void CTask::finishRun()
{
    QMutexLocker locker(taskMutex());
    // m_Current moves to m_Last before pending requests are applied, so applyPending() starts from
    // an empty m_Current and does not mistake a repeat of the same request for one already queued.
    // The coordinator reads m_Last for the priority of a task whose run is over.
    m_Last = m_Current;
    m_Current.clear();
    const bool front = m_PendingFront;
    m_PendingFront = false;
    // The task can re-enter its queue while m_Running is still true. Since the mutex is held to
    // the end, isRunning() on another thread does not see this intermediate state.
    if (CBasicThread::currentThreadIsRunning() && !m_Pending.isNull() && isAllowedToRun())
        applyPending(front);
    taskManager()->taskFinished(this);
    m_Running = false;
    m_RunTimer.invalidate();
}

void CTask::cancelAll()
{
    CTaskRegister& reg = taskRegister();
    QMutexLocker locker(&reg.mutex);
    for (CTask* task : qAsConst(reg.tasks))
        task->detach();
}

void CTask::rescheduleNonSpaceTasks()
{
    CTaskRegister& reg = taskRegister();
    QMutexLocker locker(&reg.mutex);
    for (CTask* task : qAsConst(reg.tasks)) {
        // Tasks of a Space are left untouched, neither scheduled nor detached.
        if (dynamic_cast<CSpaceTask*>(task))
            continue;
        if (task->isAllowedToRun() && task->checkRunnable(false, true, false))
            task->scheduleAsap(CTaskQueueInfo::PriorityNormal, false);
        else
            task->detach();
    }
}

int CTask::registeredTaskCount()
{
    CTaskRegister& reg = taskRegister();
    QMutexLocker locker(&reg.mutex);
    return reg.tasks.size();
}

bool isOtherTaskRunning(const QList<int>& exceptTypeCodes)
{
    CTaskRegister& reg = taskRegister();
    QMutexLocker locker(&reg.mutex);
    // The caller counts as well: a running task that asks must list its own type code or it finds
    // itself. Tasks may start or end right after the answer, as the lock is gone by then.
    for (CTask* task : qAsConst(reg.tasks)) {
        if (!exceptTypeCodes.contains(task->typeCode()) && task->isRunning())
            return true;
    }
    return false;
}

CTaskQueueInfo CTask::lastInfo() const
{
    QMutexLocker locker(taskMutex());
    return m_Last;
}

CTaskQueueInfo CTask::currentInfo() const
{
    QMutexLocker locker(taskMutex());
    return m_Current;
}

CTaskQueueInfo CTask::pendingInfo() const
{
    QMutexLocker locker(taskMutex());
    return m_Pending;
}

bool CTask::isRunning() const
{
    QMutexLocker locker(taskMutex());
    return m_Running;
}

bool CTask::isQueued() const
{
    QMutexLocker locker(taskMutex());
    return m_MyQueue != nullptr;
}

CTaskCoordinator* CTask::waitingCoordinator() const
{
    QMutexLocker locker(taskMutex());
    return m_Coordinator;
}

bool CTask::isWaitingForCache() const
{
    QMutexLocker locker(taskMutex());
    return m_WaitingForCache;
}

void CTask::setWaitingForCache(bool waiting)
{
    QMutexLocker locker(taskMutex());
    // While this is set, checkRunnable() returns false, whatever its arguments.
    m_WaitingForCache = waiting;
}
