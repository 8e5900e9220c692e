#pragma once

#include <QSharedPointer>

#include "core/CTask.h"

class CSpace;
class CTaskCoordinator;

// A task working on one Space. During a run it holds a reference to its Space
// and yields the Space's coordinator early when high-priority tasks wait for it.
class CSpaceTask : public CTask
{
public:
    CSpaceTask(int typeCode, int spaceNumber, const QString& namePrefix, const QString& description,
               qint64 timeLimitMs = NoTimeLimit);
    ~CSpaceTask() override;

    void prepare() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    QStringList getNames(int flags) const override;
    void finishRun() override;

    // Drops the queued file-system events this task would work off; a task
    // without such a queue has nothing to drop.
    virtual bool resetFSEvents() { return true; }

    int spaceNumber() const { return m_SpaceNumber; }
    QString spaceName() const;
    QSharedPointer<CSpace> taskSpace() const;
    // The coordinator of the Space held during the run, null outside a run.
    CTaskCoordinator* spaceCoordinator() const;

protected:
    // The Space of this run once the common checks pass, null otherwise; each
    // task then asks the Space gate that concerns it.
    QSharedPointer<CSpace> runnableSpace(bool checkTimeLimit, bool yield, bool fromInsideRun);

private:
    const int m_SpaceNumber;
    QSharedPointer<CSpace> m_TaskSpace; // guarded by the task mutex
    QString m_SpaceName;                // guarded by the task mutex
};
