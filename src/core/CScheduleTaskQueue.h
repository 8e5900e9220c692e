#pragma once

#include <QMap>
#include <QPair>

#include "core/CTaskQueue.h"

// Tasks due at a time, ordered by due time and then by a process-wide
// sequence number, so tasks due in the same millisecond run in the order
// they were scheduled. Nothing is taken before its time.
class CScheduleTaskQueue : public CTaskQueue
{
public:
    CScheduleTaskQueue();
    ~CScheduleTaskQueue() override;

    bool hasHighPriority() const override;

protected:
    void insertLocked(CTask* task, bool front) override;
    bool removeLocked(CTask* task) override;
    bool containsLocked(CTask* task) const override;
    CTask* candidateLocked(bool onlyDue) const override;
    int countLocked() const override;
    qint64 msUntilDueLocked() const override;

private:
    using TKey = QPair<qint64, qint64>; // execution time, sequence number
    QMap<TKey, CTask*> m_Tasks;         // guarded by m_Mutex
};
