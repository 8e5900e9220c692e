/*
 * Handles the threads and the locking of a task queue, while the order of the tasks comes from the
 * virtual methods ending in Locked. A task enters through enqueue(), which marks it with its queue
 * and raises a generation counter. A worker reads that counter, calls takeNext() and, if nothing
 * is due, passes the value it read to waitForWork(). A thread leaves the list in stopThreads()
 * when it has already ended, otherwise through threadFinished().
 */
#include "CTaskQueue.h"

#include <algorithm>

#include <QMutexLocker>

#include "CGlobal.h"
#include "core/CTask.h"
#include "core/CTaskThread.h"

CTaskQueue::CTaskQueue(int type, const QString& name, int threadCount)
    : m_ThreadIdleCount(threadCount)
    , m_ThreadCount(threadCount)
    , m_Type(type)
    , m_Name(name)
{
}

CTaskQueue::~CTaskQueue()
{
    QMutexLocker locker(&m_Mutex);
    // The threads are not deleted here. Clearing their queue pointer ends their loop at its next
    // check and keeps onThreadFinished() from calling into a deleted queue.
    for (CTaskThread* thread : qAsConst(m_Threads))
        thread->detachFromQueue();
    m_Threads.clear();
}

void CTaskQueue::startThreads(QThread::Priority priority)
{
    // Held over the whole loop: a thread that starts at once blocks in takeNext() until the list
    // and the idle count are complete.
    QMutexLocker locker(&m_Mutex);
    const bool t1 = m_Type == Asap || m_Type == ScanAsap || m_Type == OfflineAvailableAsap;
    const bool t2 = m_Type == Sched;
    for (int index = 0; index < m_ThreadCount; ++index) {
        // A queue named ASAP with two threads gets ASAP0 and ASAP1.
        auto* thread = new CTaskThread(QStringLiteral("%1%2").arg(m_Name).arg(index));
        const bool queue = true;
        KX_ASSERT(!queue || t1 || t2);
        thread->setTaskQueue(this);
        m_Threads.append(thread);
        thread->startThread(nullptr, priority);
    }
    m_ThreadIdleCount = m_Threads.size();
}

void CTaskQueue::enqueue(CTask* task, bool front)
{
    KX_ASSERT(task);
    if (!task)
        return;
    {
        QMutexLocker locker(&m_Mutex);
        KX_ASSERT(!task->m_MyQueue);
        // A task sits in one queue at a time; one that is already queued, here or elsewhere, is
        // left where it is.
        if (task->m_MyQueue)
            return;
        insertLocked(task, front);
        task->setMyQueue(this);
    }
    // Called after the queue mutex is released, so the woken thread does not run straight into it.
    wakeThreads();
}

void CTaskQueue::remove(CTask* task)
{
    QMutexLocker locker(&m_Mutex);
    if (!task || task->m_MyQueue != this)
        return;
    removeLocked(task);
    task->setMyQueue(nullptr);
}

CTask* CTaskQueue::takeNext()
{
    // On success the caller owns the lock on the task's mutex and has to release it through the
    // holder.
    return takeFirst(true);
}

CTask* CTaskQueue::takeFirst(bool onlyDue)
{
    QMutexLocker locker(&m_Mutex);
    for (;;) {
        CTask* candidate = candidateLocked(onlyDue);
        if (!candidate)
            return nullptr;
        // The task stays alive while queued; its holder outlives it.
        const CTaskMutexHolderPtr holder = candidate->mutexHolder();
        // Taking the task's mutex with the queue mutex held would reverse the lock order and could
        // deadlock with a thread that holds the task and calls into the queue.
        locker.unlock();
        holder->mutex()->lock();
        locker.relock();
        // The holder is asked first because the task may have been deleted while no queue lock was
        // held; only then may its members be read.
        if (holder->task() == candidate && candidate->m_MyQueue == this && containsLocked(candidate)) {
            removeLocked(candidate);
            candidate->setMyQueue(nullptr);
            return candidate;
        }
        // Detached or deleted meanwhile: look again.
        holder->mutex()->unlock();
    }
}

void CTaskQueue::detachRemainingTasks()
{
    // Passing false also takes tasks whose time has not come. The loop relies on the subclass's
    // overrides, which the base destructor could no longer reach.
    while (CTask* task = takeFirst(false)) {
        // This reference keeps the mutex alive until it is unlocked, even if the task goes away.
        const CTaskMutexHolderPtr holder = task->mutexHolder();
        task->m_Current.clear();
        task->m_Pending.clear();
        task->m_PendingFront = false;
        holder->mutex()->unlock();
    }
}

int CTaskQueue::count() const
{
    QMutexLocker locker(&m_Mutex);
    return countLocked();
}

void CTaskQueue::stopThreads()
{
    QList<CTaskThread*> ended;
    {
        QMutexLocker locker(&m_Mutex);
        // Iterates over a copy, since entries are removed from m_Threads inside the loop.
        const QList<CTaskThread*> threads = m_Threads;
        for (CTaskThread* thread : threads) {
            const bool finished = thread->threadState() == CBasicThread::eFinished;
            const bool notStarted = thread->threadState() == CBasicThread::eNotStarted;
            // wait(0) does not block; it confirms that the thread has really ended. A finished
            // thread that fails this test stays listed until its finish notice arrives.
            if ((finished || notStarted) && thread->wait(0)) {
                thread->detachFromQueue();
                m_Threads.removeOne(thread);
                if (m_ThreadIdleCount > 0)
                    --m_ThreadIdleCount;
                ended.append(thread);
                continue;
            }
            if (!finished)
                thread->exitThread();
        }
    }
    // Sleeping threads must all wake to notice the exit request; otherwise they would sleep on
    // until their wait runs out.
    wakeThreads(true);
    for (CTaskThread* thread : qAsConst(ended))
        thread->deleteLater();
}

void CTaskQueue::setThreadBusy(CTaskThread* thread)
{
    QMutexLocker locker(&m_Mutex);
    KX_ASSERT(thread);
    KX_ASSERT(m_Threads.contains(thread));
    KX_ASSERT((m_ThreadIdleCount > 0));
    if (m_ThreadIdleCount > 0)
        --m_ThreadIdleCount;
}

void CTaskQueue::setThreadIdle(CTaskThread* thread)
{
    QMutexLocker locker(&m_Mutex);
    KX_ASSERT(thread);
    KX_ASSERT(m_Threads.contains(thread));
    KX_ASSERT((m_ThreadIdleCount < m_Threads.count()));
    if (m_ThreadIdleCount < m_Threads.count())
        ++m_ThreadIdleCount;
}

void CTaskQueue::threadFinished(CTaskThread* t)
{
    QMutexLocker locker(&m_Mutex);
    KX_ASSERT(t);
    // A thread that stopThreads() already removed ends here, so the idle count is not lowered
    // twice.
    if (!m_Threads.removeOne(t))
        return;
    KX_ASSERT((m_ThreadIdleCount > 0));
    if (m_ThreadIdleCount > 0)
        --m_ThreadIdleCount;
    m_ThreadIdleCount = std::min(m_ThreadIdleCount, int(m_Threads.count()));
}

int CTaskQueue::runningThreadCount() const
{
    QMutexLocker locker(&m_Mutex);
    int running = 0;
    for (CTaskThread* thread : m_Threads) {
        // A thread that has not started yet counts as running.
        if (thread->threadState() != CBasicThread::eFinished)
            ++running;
    }
    return running;
}

int CTaskQueue::registeredThreadCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Threads.count();
}

int CTaskQueue::idleThreadCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ThreadIdleCount;
}

quint64 CTaskQueue::wakeGeneration() const
{
    QMutexLocker locker(&m_WakeMutex);
    return m_WakeGeneration;
}

void CTaskQueue::waitForWork(quint64 seenGeneration, int maxWaitMs)
{
    qint64 waitMs = maxWaitMs;
    {
        QMutexLocker locker(&m_Mutex);
        const qint64 due = msUntilDueLocked();
        // With a limit of 1000 ms and a task due in 250 ms the sleep is 250 ms; an empty queue
        // reports -1 and keeps the full limit.
        if (due >= 0)
            waitMs = std::min(waitMs, due);
    }
    if (waitMs <= 0)
        return;
    QMutexLocker locker(&m_WakeMutex);
    // Work added after the caller looked has bumped the generation: no sleep.
    if (m_WakeGeneration != seenGeneration)
        return;
    // Can return early without new work, so the caller has to look for a task again.
    m_WakeCondition.wait(&m_WakeMutex, static_cast<unsigned long>(waitMs));
}

void CTaskQueue::wakeThreads(bool all)
{
    QMutexLocker locker(&m_WakeMutex);
    ++m_WakeGeneration;
    if (all)
        m_WakeCondition.wakeAll();
    else
        m_WakeCondition.wakeOne();
}

void CTaskQueue::setTaskScheduleKey(CTask* task, qint64 execTime, qint64 sequence)
{
    task->m_ScheduleTime = execTime;
    task->m_ScheduleSequence = sequence;
}

qint64 CTaskQueue::taskScheduleTime(const CTask* task)
{
    return task->m_ScheduleTime;
}

qint64 CTaskQueue::taskScheduleSequence(const CTask* task)
{
    return task->m_ScheduleSequence;
}

int CTaskQueue::taskCurrentPriority(const CTask* task)
{
    return task->m_Current.getPriority();
}

qint64 CTaskQueue::taskCurrentExecTime(const CTask* task)
{
    return task->m_Current.getExecTime();
}
