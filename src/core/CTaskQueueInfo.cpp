/*
 * Keeps one scheduling record and folds further requests into it through merge(). The numeric
 * order of the queue types decides which request gives way, so renumbering CTaskQueue::EType would
 * change the result.
 */
#include "CTaskQueueInfo.h"

#include <algorithm>

#include "CGlobal.h"
#include "core/CTaskManager.h"
#include "core/CTaskQueue.h"

CTaskQueueInfo::CTaskQueueInfo(int queueType, qint64 execTime, int priority)
    : m_QueueType(queueType)
    , m_ExecTime(execTime)
    , m_Priority(priority)
{
}

bool CTaskQueueInfo::isNull() const
{
    return m_QueueType == CTaskQueue::Invalid;
}

CTaskQueue* CTaskQueueInfo::getQueue() const
{
    if (isNull())
        return nullptr;
    return taskManager()->queueOfType(m_QueueType);
}

void CTaskQueueInfo::merge(const CTaskQueueInfo& request)
{
    if (request.isNull())
        return;
    const int priority = request.m_Priority;
    KX_ASSERT((priority >= 0));
    if (isNull()) {
        m_QueueType = request.m_QueueType;
        m_ExecTime = request.m_ExecTime;
        // An empty record has priority -1; once filled it holds at least 0.
        m_Priority = std::max(priority, 0);
    } else if (request.m_QueueType < m_QueueType) {
        // A queued at-once request is not delayed by a timed one.
        return;
    } else if (request.m_QueueType == CTaskQueue::Asap || request.m_QueueType == CTaskQueue::ScanAsap) {
        const qint64 execTime = request.m_ExecTime;
        KX_ASSERT((execTime == 0));
        // Only a timed record changes queue here: a scan request merged into an ASAP record leaves
        // it ASAP.
        if (m_QueueType == CTaskQueue::Sched)
            m_QueueType = request.m_QueueType;
        m_ExecTime = 0;
        m_Priority = std::max(m_Priority, priority);
    } else {
        if (request.m_QueueType != m_QueueType)
            m_QueueType = request.m_QueueType;
        // Times 5000 and 3000 give 3000, whichever came first.
        m_ExecTime = std::min(m_ExecTime, request.m_ExecTime);
        m_Priority = std::max(m_Priority, priority);
    }
    // A time of 0 means at once, so such a record must not remain in the timed queue.
    if (m_QueueType == CTaskQueue::Sched && m_ExecTime == 0) {
        m_QueueType = CTaskQueue::Asap;
        m_Priority = PriorityNormal;
    }
}

void CTaskQueueInfo::clear()
{
    *this = CTaskQueueInfo();
}

bool CTaskQueueInfo::operator==(const CTaskQueueInfo& other) const
{
    return m_QueueType == other.m_QueueType && m_ExecTime == other.m_ExecTime && m_Priority == other.m_Priority;
}
