/*
 * Keeps waiting tasks in two lists and offers the head of the normal one only while the high
 * priority one is empty. The Locked methods don't take m_Mutex themselves, so it must already be
 * held.
 */
#include "CAsapTaskQueue.h"

#include <QMutexLocker>

#include "CGlobal.h"
#include "core/CTaskQueueInfo.h"

CAsapTaskQueue::CAsapTaskQueue()
    : CAsapTaskQueue(CTaskQueue::Asap, QStringLiteral("ASAP"), 4)
{
}

CAsapTaskQueue::CAsapTaskQueue(int type, const QString& name, int threadCount)
    : CTaskQueue(type, name, threadCount)
{
}

CAsapTaskQueue::~CAsapTaskQueue()
{
    // Done here because virtual calls from the base destructor no longer reach this class's
    // overrides.
    detachRemainingTasks();
}

bool CAsapTaskQueue::hasHighPriority() const
{
    QMutexLocker locker(&m_Mutex);
    return !m_HighPriority.isEmpty();
}

void CAsapTaskQueue::insertLocked(CTask* task, bool front)
{
    QList<CTask*>& queue =
        taskCurrentPriority(task) == CTaskQueueInfo::PriorityHigh ? m_HighPriority : m_Normal;
    if (front)
        queue.prepend(task);
    else
        queue.append(task);
}

bool CAsapTaskQueue::removeLocked(CTask* task)
{
    // Searches both lists instead of choosing by priority, which may have changed since the task
    // was inserted.
    if (m_HighPriority.removeOne(task))
        return true;
    const bool removed = m_Normal.removeOne(task);
    KX_ASSERT(removed);
    return removed;
}

bool CAsapTaskQueue::containsLocked(CTask* task) const
{
    return m_HighPriority.contains(task) || m_Normal.contains(task);
}

CTask* CAsapTaskQueue::candidateLocked(bool) const
{
    if (!m_HighPriority.isEmpty())
        return m_HighPriority.first();
    if (!m_Normal.isEmpty())
        return m_Normal.first();
    return nullptr;
}

int CAsapTaskQueue::countLocked() const
{
    return m_HighPriority.size() + m_Normal.size();
}

qint64 CAsapTaskQueue::msUntilDueLocked() const
{
    // Waiting tasks are due at once (0); -1 means none wait.
    return countLocked() > 0 ? 0 : -1;
}
