#pragma once

#include <QtGlobal>

class CTaskQueue;

// A task's position in the task queues: the target queue, the execution time
// (ms since 1970 UTC, 0 for at once) and the priority (-1 none, 0 normal,
// 1 high). The queue is kept as its kind and resolved through the task
// manager, so a record stays valid when the manager replaces its queues.
class CTaskQueueInfo
{
public:
    enum EPriority { PriorityNone = -1, PriorityNormal = 0, PriorityHigh = 1 };

    CTaskQueueInfo() = default;
    CTaskQueueInfo(int queueType, qint64 execTime, int priority);

    bool isNull() const;
    int getQueueType() const { return m_QueueType; }
    // The manager's queue of this record's kind; null for an empty record.
    CTaskQueue* getQueue() const;
    qint64 getExecTime() const { return m_ExecTime; }
    int getPriority() const { return m_Priority; }

    // Folds a scheduling request into this record: a timed request never
    // delays a queued one, an earlier time moves it forward, an at-once
    // request overrides a timed one, and the higher priority wins.
    void merge(const CTaskQueueInfo& request);
    void clear();

    bool operator==(const CTaskQueueInfo& other) const;
    bool operator!=(const CTaskQueueInfo& other) const { return !(*this == other); }

private:
    int m_QueueType = -1;
    qint64 m_ExecTime = 0;
    int m_Priority = PriorityNone;
};
