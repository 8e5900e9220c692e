#pragma once

#include <QList>
#include <QRecursiveMutex>
#include <QSet>

class CSpaceTask;
class CTask;

// Keeps the tasks of one Space that change its folder and database together
// (scanner, synchronizer, archiver, offline availability) from overlapping.
// A task that cannot get the coordinator is put in line and returns; when the
// coordinator becomes free, the next waiting task (high priority first) is
// scheduled at the front of its task queue.
//
// Lock order: the coordinator's mutex before a task's mutex. The coordinator
// schedules and binds tasks while it holds its mutex, so tasks call it only
// after releasing their own mutex.
class CTaskCoordinator
{
public:
    CTaskCoordinator();
    virtual ~CTaskCoordinator();

    bool lockCoordinator(CSpaceTask* task);
    void unlockCoordinator(CSpaceTask* task);
    void enqueueTask(CSpaceTask* task);
    void removeAt(int index);
    // Takes the task out of the line (it was detached or is being destroyed).
    void removeTask(CTask* task);
    void scheduleNextTask();

    bool isOwner(const CTask* task) const;
    CSpaceTask* owner() const;
    int lockCount() const;
    int highPriorityTasksCount() const;
    QList<CSpaceTask*> waitingTasks() const;

private:
    mutable QRecursiveMutex m_Mutex;
    // Guarded by m_Mutex:
    QList<CSpaceTask*> m_TaskQueue;
    CSpaceTask* m_Owner = nullptr;
    int m_LockCount = 0;
    int m_HighPriorityTasksCount = 0;
    // The waiting tasks counted in m_HighPriorityTasksCount. A task's priority
    // may change while it waits, so the count follows what was counted.
    QSet<CSpaceTask*> m_CountedHighPriority;
};
