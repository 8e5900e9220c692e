/*
 * Hands out a counted lock that never blocks: a task either becomes owner at once or is put in
 * line and told no. When the last lock is released, or a waiting task drops out while the
 * coordinator is free, the chosen waiter moves to the head of the line and is scheduled. It stays
 * in line until its own run calls lockCoordinator() again and takes ownership. The mutex is
 * recursive because these methods call each other while holding it.
 */
#include "CTaskCoordinator.h"

#include <algorithm>

#include <QMutexLocker>

#include "CGlobal.h"
#include "core/CSpaceTask.h"

CTaskCoordinator::CTaskCoordinator() = default;

CTaskCoordinator::~CTaskCoordinator()
{
    QMutexLocker locker(&m_Mutex);
    // Unbinds each waiting task, so that none keeps an m_Coordinator pointing to a destroyed
    // object. Nobody is scheduled.
    while (!m_TaskQueue.isEmpty())
        removeAt(0);
}

bool CTaskCoordinator::lockCoordinator(CSpaceTask* task)
{
    QMutexLocker locker(&m_Mutex);
    // The owner may lock again; two successful locks need two unlocks before the coordinator is
    // free.
    if (m_LockCount > 0 && m_Owner == task) {
        ++m_LockCount;
        return true;
    }
    if (m_LockCount <= 0 && m_TaskQueue.isEmpty()) {
        m_Owner = task;
        m_LockCount = 1;
        return true;
    }
    // With tasks in line, a free coordinator goes only to the first of them. If A owns it and B
    // fails, B is queued; A's unlock schedules B, and B's next attempt arrives here, leaves the
    // line and sets the count to 1.
    if (m_LockCount <= 0 && m_TaskQueue.first() == task) {
        removeAt(0);
        m_Owner = task;
        m_LockCount = 1;
        return true;
    }
    if (!m_TaskQueue.contains(task)) {
        enqueueTask(task);
    } else if (m_Owner) {
        KX_ASSERT(m_LockCount);
    } else {
        KX_ASSERT(!m_LockCount);
        CSpaceTask* next = m_TaskQueue.first();
        LOG_WARNING << QStringLiteral("Task %1 already waiting. Queue length: %2, Next task: %3")
                           .arg(task->name())
                           .arg(m_TaskQueue.size())
                           .arg(next ? next->name() : QString());
    }
    return false;
}

void CTaskCoordinator::unlockCoordinator(CSpaceTask* task)
{
    QMutexLocker locker(&m_Mutex);
    // A call by a task that is not the owner is logged and changes nothing, so it cannot release
    // another task's lock.
    if (!task || m_Owner != task || m_LockCount <= 0) {
        LOG_CRITICAL << QStringLiteral("%1 did not lock this resource").arg(task ? task->name() : QString());
        return;
    }
    if (--m_LockCount == 0) {
        m_Owner = nullptr;
        scheduleNextTask();
    }
}

void CTaskCoordinator::enqueueTask(CSpaceTask* task)
{
    KX_ASSERT(task);
    if (!task)
        return;
    QMutexLocker locker(&m_Mutex);
    KX_ASSERT(!m_TaskQueue.contains(task));
    if (m_TaskQueue.contains(task))
        return;
    m_TaskQueue.append(task);
    int priority;
    {
        QMutexLocker taskLocker(task->taskMutex());
        // This link lets the task's detach() and destructor find the line they must leave.
        task->m_Coordinator = this;
        priority = task->m_Current.getPriority();
    }
    if (priority == CTaskQueueInfo::PriorityHigh) {
        KX_ASSERT((m_HighPriorityTasksCount < m_TaskQueue.size()));
        if (m_HighPriorityTasksCount < m_TaskQueue.size()) {
            // The set remembers who was counted, so removeAt() lowers the count for exactly these
            // tasks, even if their priority has changed since.
            ++m_HighPriorityTasksCount;
            m_CountedHighPriority.insert(task);
        }
    }
}

void CTaskCoordinator::removeAt(int index)
{
    QMutexLocker locker(&m_Mutex);
    if (m_TaskQueue.isEmpty())
        return;
    KX_ASSERT(index >= 0);
    KX_ASSERT(index < m_TaskQueue.count());
    if (index < 0 || index >= m_TaskQueue.count())
        return;
    CSpaceTask* task = m_TaskQueue.takeAt(index);
    KX_ASSERT(task);
    if (!task)
        return;
    {
        QMutexLocker taskLocker(task->taskMutex());
        task->m_Coordinator = nullptr;
    }
    if (!m_TaskQueue.contains(task) && m_CountedHighPriority.remove(task)) {
        --m_HighPriorityTasksCount;
        KX_ASSERT((m_HighPriorityTasksCount >= 0));
        m_HighPriorityTasksCount = std::max(m_HighPriorityTasksCount, 0);
    }
    m_HighPriorityTasksCount = std::min(m_HighPriorityTasksCount, int(m_TaskQueue.size()));
}

void CTaskCoordinator::removeTask(CTask* task)
{
    QMutexLocker locker(&m_Mutex);
    // Runs from the end, so a removal does not shift the entries still to be visited.
    for (int index = m_TaskQueue.size() - 1; index >= 0; --index) {
        if (static_cast<CTask*>(m_TaskQueue.at(index)) == task)
            removeAt(index);
    }
    // The removed task may have been the one already scheduled to take the free coordinator.
    // Without a successor the rest of the line would wait for an unlock that does not come.
    if (m_LockCount == 0)
        scheduleNextTask();
}

// Does not check the lock count itself; the callers here make sure that it is 0.
void CTaskCoordinator::scheduleNextTask()
{
    QMutexLocker locker(&m_Mutex);
    if (m_TaskQueue.isEmpty())
        return;
    int nextIndex = -1;
    int nextPriority = CTaskQueueInfo::PriorityNormal;
    for (int index = 0; index < m_TaskQueue.size(); ++index) {
        CSpaceTask* task = m_TaskQueue.at(index);
        QMutexLocker taskLocker(task->taskMutex());
        // A waiting task whose run has ended has an empty m_Current, so its priority comes from
        // m_Last.
        const int priority =
            task->m_Current.isNull() ? task->m_Last.getPriority() : task->m_Current.getPriority();
        if (priority == CTaskQueueInfo::PriorityHigh) {
            nextIndex = index;
            nextPriority = priority;
            break;
        }
    }
    if (nextIndex < 0) {
        nextIndex = 0;
        CSpaceTask* first = m_TaskQueue.first();
        QMutexLocker taskLocker(first->taskMutex());
        nextPriority = first->m_Current.isNull() ? first->m_Last.getPriority() : first->m_Current.getPriority();
    }
    CSpaceTask* next_task = m_TaskQueue.at(nextIndex);
    KX_ASSERT(next_task);
    if (!next_task)
        return;
    // lockCoordinator() accepts only the head of the line, so the chosen task must stand there
    // before it runs. From a line of A normal, B high and C high, B is chosen and the line becomes
    // B, A, C.
    if (nextIndex != 0)
        m_TaskQueue.move(nextIndex, 0);
    // A task that never ran has no priority yet: it goes in as a normal one.
    next_task->scheduleAsap(std::max(nextPriority, int(CTaskQueueInfo::PriorityNormal)), true);
}

bool CTaskCoordinator::isOwner(const CTask* task) const
{
    QMutexLocker locker(&m_Mutex);
    return m_LockCount > 0 && static_cast<const CTask*>(m_Owner) == task;
}

CSpaceTask* CTaskCoordinator::owner() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Owner;
}

int CTaskCoordinator::lockCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_LockCount;
}

int CTaskCoordinator::highPriorityTasksCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_HighPriorityTasksCount;
}

QList<CSpaceTask*> CTaskCoordinator::waitingTasks() const
{
    QMutexLocker locker(&m_Mutex);
    // The caller gets a copy of the list as it was under the lock; the line may change right
    // afterwards.
    return m_TaskQueue;
}
