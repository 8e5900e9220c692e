#pragma once

#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class CTask;
class CTaskThread;

// A queue of tasks with its own worker threads. Subclasses keep the order;
// the base handles threads, idle accounting, taking the next task safely and
// waking idle threads when work arrives or becomes due earlier.
//
// The queue mutex is taken after a task's mutex, never before: takeNext()
// releases it while it waits for a candidate's mutex and then checks that the
// candidate is still queued. The wake mutex is a leaf taken under either.
class CTaskQueue
{
public:
    enum EType { Invalid = -1, Sched = 0, Asap = 1, ScanAsap = 2, OfflineAvailableAsap = 3 };

    CTaskQueue(int type, const QString& name, int threadCount);
    virtual ~CTaskQueue();

    virtual void startThreads(QThread::Priority priority);
    void enqueue(CTask* task, bool front);
    void remove(CTask* task);
    // The next runnable task with its task mutex locked, or null.
    CTask* takeNext();
    int count() const;
    virtual bool hasHighPriority() const = 0;

    void stopThreads();
    void setThreadBusy(CTaskThread* thread);
    void setThreadIdle(CTaskThread* thread);
    void threadFinished(CTaskThread* thread);
    int runningThreadCount() const;
    int registeredThreadCount() const;
    int idleThreadCount() const;
    int threadCount() const { return m_ThreadCount; }
    int getType() const { return m_Type; }
    QString name() const { return m_Name; }

    // Idle threads wait here until work is added, stopThreads() runs or the
    // next due time passes; at most maxWaitMs in any case.
    quint64 wakeGeneration() const;
    void waitForWork(quint64 seenGeneration, int maxWaitMs);
    // One waiting thread for new work; all of them when the threads must stop.
    void wakeThreads(bool all = false);

protected:
    // Ordering of the subclass, each called with the queue mutex held.
    virtual void insertLocked(CTask* task, bool front) = 0;
    virtual bool removeLocked(CTask* task) = 0;
    virtual bool containsLocked(CTask* task) const = 0;
    // The first task in order; with onlyDue, only when its time has come.
    virtual CTask* candidateLocked(bool onlyDue) const = 0;
    virtual int countLocked() const = 0;
    // Milliseconds until the first task is due: 0 when one is due, -1 when empty.
    virtual qint64 msUntilDueLocked() const = 0;

    static void setTaskScheduleKey(CTask* task, qint64 execTime, qint64 sequence);
    static qint64 taskScheduleTime(const CTask* task);
    static qint64 taskScheduleSequence(const CTask* task);
    static int taskCurrentPriority(const CTask* task);
    static qint64 taskCurrentExecTime(const CTask* task);

    // Returns queued tasks to idle, so none keeps a pointer to a deleted queue;
    // called by the destructor of each ordering subclass while its lists exist.
    void detachRemainingTasks();

    mutable QRecursiveMutex m_Mutex;

private:
    CTask* takeFirst(bool onlyDue);

    // Guarded by m_Mutex:
    int m_ThreadIdleCount;
    const int m_ThreadCount;
    const int m_Type;
    const QString m_Name;
    QList<CTaskThread*> m_Threads;

    // Guarded by m_WakeMutex:
    mutable QMutex m_WakeMutex;
    QWaitCondition m_WakeCondition;
    quint64 m_WakeGeneration = 0;
};
