#pragma once

#include <atomic>

#include "core/CSpaceTask.h"
#include "core/CTask.h"

// What a Space's task slot holds when no task factory makes that slot (no
// factory is registered, as in the tests of core and the folders below it): it
// has the name, type code and time limit of the task it stands for, obeys the
// Space's gates like it and only counts its runs, which the gate tests read.
class CSpaceStubTask : public CSpaceTask
{
public:
    CSpaceStubTask(int typeCode, quint32 spaceID, const QString& className, const QString& description,
                   qint64 timeLimitMs);

    // The scanner and the offline-availability task have queues of their own.
    void scheduleAsap(int priority = 0, bool front = false) override;
    // Counts a run only when the Space's gate for this kind of task is open.
    void performTask() override;
    int runCount() const { return m_Runs.load(); }
    // Whether the gate of this kind of task is open for the Space.
    static bool gateOpen(const CSpace& space, int typeCode);

private:
    std::atomic<int> m_Runs{0};
};

// The same for a task that belongs to no Space.
class CStubTask : public CTask
{
public:
    CStubTask(int typeCode, const QString& name);

    void performTask() override;
    int runCount() const { return m_Runs.load(); }

private:
    std::atomic<int> m_Runs{0};
};
