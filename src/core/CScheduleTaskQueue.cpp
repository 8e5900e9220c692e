/*
 * Keeps tasks in a sorted map whose first entry is the next one due. Inserting writes the map key
 * back into the task, and removal and lookup read it from there, so the two must change together.
 * The callers of the Locked methods hold the queue's mutex.
 */
#include "CScheduleTaskQueue.h"

#include <atomic>

#include <QDateTime>

namespace {
std::atomic<qint64> s_ScheduleTaskQueueSequence{0};
} // namespace

CScheduleTaskQueue::CScheduleTaskQueue()
    : CTaskQueue(CTaskQueue::Sched, QStringLiteral("SCHED"), 2)
{
}

CScheduleTaskQueue::~CScheduleTaskQueue()
{
    // Done here while m_Tasks and this class's overrides still exist; in the base destructor both
    // are gone.
    detachRemainingTasks();
}

bool CScheduleTaskQueue::hasHighPriority() const
{
    return false;
}

void CScheduleTaskQueue::insertLocked(CTask* task, bool)
{
    const qint64 execTime = taskCurrentExecTime(task);
    // Numbers start at 1, so the cleared key (0, 0) never matches an entry. Two tasks due at 5000
    // get (5000, 1) and (5000, 2).
    const qint64 sequence = s_ScheduleTaskQueueSequence.fetch_add(1) + 1;
    m_Tasks.insert(TKey(execTime, sequence), task);
    setTaskScheduleKey(task, execTime, sequence);
}

bool CScheduleTaskQueue::removeLocked(CTask* task)
{
    const TKey key(taskScheduleTime(task), taskScheduleSequence(task));
    auto it = m_Tasks.find(key);
    if (it == m_Tasks.end() || it.value() != task)
        return false;
    m_Tasks.erase(it);
    setTaskScheduleKey(task, 0, 0);
    return true;
}

bool CScheduleTaskQueue::containsLocked(CTask* task) const
{
    const auto it = m_Tasks.constFind(TKey(taskScheduleTime(task), taskScheduleSequence(task)));
    return it != m_Tasks.constEnd() && it.value() == task;
}

CTask* CScheduleTaskQueue::candidateLocked(bool onlyDue) const
{
    if (m_Tasks.isEmpty())
        return nullptr;
    const auto first = m_Tasks.constBegin();
    // The first entry is the earliest: if it is not due, none is.
    if (onlyDue && first.key().first > QDateTime::currentMSecsSinceEpoch())
        return nullptr;
    return first.value();
}

int CScheduleTaskQueue::countLocked() const
{
    return m_Tasks.size();
}

qint64 CScheduleTaskQueue::msUntilDueLocked() const
{
    if (m_Tasks.isEmpty())
        return -1;
    // Due at 5000 and asked at 4200 gives 800; asked at 5300 it gives 0. The -1 above means there
    // is nothing to wait for.
    const qint64 wait = m_Tasks.constBegin().key().first - QDateTime::currentMSecsSinceEpoch();
    return wait > 0 ? wait : 0;
}
