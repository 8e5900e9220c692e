#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "core/CTaskMutexHolder.h"
#include "core/CTaskQueueInfo.h"

class CTaskCoordinator;
class CTaskQueue;

// Base of all background work. A task is scheduled into one of the task
// queues (at once or for a time), is never queued twice, collects requests
// that arrive while it runs and applies them when the run ends, and decides
// before and during a run whether it may run at all.
//
// Lock order of the task machinery (outermost first; never take an earlier
// lock while holding a later one):
//   1. the task register's mutex
//   2. a task coordinator's mutex
//   3. a task's mutex (CTaskMutexHolder)
//   4. a task queue's mutex
//   5. a queue's wake mutex, the task manager's running-task mutex (leaves)
// A task therefore calls its coordinator only after releasing its own mutex,
// and CTaskQueue::takeNext drops the queue mutex while it waits for a task's.
class CTask
{
public:
    enum ETimeLimit { NoTimeLimit = -1 };
    enum ENameFlags { NameFlag = 1, DescriptionFlag = 2, SpaceNameFlag = 4 };

    CTask(int typeCode, const QString& name, const QString& description, qint64 timeLimitMs = NoTimeLimit);
    virtual ~CTask();

    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;

    // Called by the task thread right before performTask().
    virtual void prepare();
    virtual void performTask() = 0;
    virtual bool isAllowedToRun() const;
    virtual void scheduleIn(qint64 delayMs);
    virtual void scheduleAsap(int priority = CTaskQueueInfo::PriorityNormal, bool front = false);
    virtual bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun);
    virtual QStringList getNames(int flags) const;
    virtual CTaskMutexHolderPtr beginRun();
    virtual void finishRun();

    void enqueue(const CTaskQueueInfo& info, bool front);
    // Takes the task out of its queue and its coordinator's waiting line.
    void detach();
    bool expired() const;

    static void cancelAll();
    static void rescheduleNonSpaceTasks();
    static int registeredTaskCount();

    int typeCode() const { return m_TypeCode; }
    QString name() const { return m_Name; }
    QString description() const { return m_Description; }
    qint64 timeLimit() const { return m_TimeLimit; }
    CTaskQueueInfo lastInfo() const;
    CTaskQueueInfo currentInfo() const;
    CTaskQueueInfo pendingInfo() const;
    bool isRunning() const;
    bool isQueued() const;
    CTaskCoordinator* waitingCoordinator() const;
    CTaskMutexHolderPtr mutexHolder() const { return m_MutexHolder; }

    // Set by the working-cache manager while a reservation is unconfirmed.
    bool isWaitingForCache() const;
    void setWaitingForCache(bool waiting);

protected:
    void applyPending(bool front);
    // Sends an at-once request to the queue of the given kind; the scan and
    // offline-availability tasks route their requests through it.
    void scheduleAsapInQueue(int queueType, int priority, bool front);
    bool isRunningLocked() const { return m_Running; }
    QRecursiveMutex* taskMutex() const { return m_MutexHolder->mutex(); }
    // The basic gate without the task mutex: application state and start-up.
    bool passesStartUpGate() const;

private:
    friend class CTaskQueue;
    friend class CTaskCoordinator;

    void setMyQueue(CTaskQueue* queue) { m_MyQueue = queue; }
    void removeFromQueueLocked();

    const CTaskMutexHolderPtr m_MutexHolder;
    bool m_Running = false;
    CTaskQueue* m_MyQueue = nullptr;
    qint64 m_ScheduleTime = 0;
    qint64 m_ScheduleSequence = 0;
    CTaskQueueInfo m_Last;
    CTaskQueueInfo m_Current;
    CTaskQueueInfo m_Pending;
    bool m_PendingFront = false;
    CTaskCoordinator* m_Coordinator = nullptr;
    QElapsedTimer m_RunTimer;
    const qint64 m_TimeLimit;
    const int m_TypeCode;
    const QString m_Name;
    const QString m_Description;
    bool m_WaitingForCache = false;
};
