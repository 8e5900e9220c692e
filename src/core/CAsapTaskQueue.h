#pragma once

#include <QList>

#include "core/CTaskQueue.h"

// Tasks to run at once: high-priority tasks first, then normal ones, each
// first in first out; a front request goes ahead of its own list only.
class CAsapTaskQueue : public CTaskQueue
{
public:
    CAsapTaskQueue();
    ~CAsapTaskQueue() override;

    bool hasHighPriority() const override;

protected:
    CAsapTaskQueue(int type, const QString& name, int threadCount);

    void insertLocked(CTask* task, bool front) override;
    bool removeLocked(CTask* task) override;
    bool containsLocked(CTask* task) const override;
    CTask* candidateLocked(bool onlyDue) const override;
    int countLocked() const override;
    qint64 msUntilDueLocked() const override;

private:
    QList<CTask*> m_Normal;       // guarded by m_Mutex
    QList<CTask*> m_HighPriority; // guarded by m_Mutex
};
