#pragma once

#include <atomic>
#include <functional>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>

class CTask;
class CTaskQueue;

// Owns the four task queues ("ASAP", "SCHED", "SCANA", "OFAVA"), starts and
// stops their threads and keeps the table of running tasks.
class CTaskManager
{
public:
    CTaskManager();
    virtual ~CTaskManager();

    void createQueues();
    void startThreads();
    // Stops every task thread; with wait, waits for them (at most ten rounds
    // of two seconds, ending early once all are gone) and deletes the queues.
    // Must run on the thread that started the threads: it delivers their
    // finish notices.
    void shutdownTasks(bool wait);

    CTaskQueue* getAsapQueue() const;
    CTaskQueue* queueOfType(int queueType) const;

    void taskStarted(CTask* task);
    void taskFinished(CTask* task);
    QList<int> getRunningTasks(const QSet<int>& excludedTypes) const;
    QList<int> getRunningTasksOfSpace(int spaceNumber, const QSet<int>& excludedTypes) const;

    int hasRunningThreads() const;
    int runningThreadCount() const;

    // The shutdown wait in rounds and their length; shortened only by tests.
    void setShutdownWait(int rounds, int roundMs);

private:
    struct RunningTask
    {
        QElapsedTimer timer;
        int typeCode = 0;
        int spaceNumber = -1; // -1 for tasks that are not Space tasks
    };

    QList<CTaskQueue*> queuesInStopOrder() const;
    QList<int> runningTaskTypes(const std::function<bool(const RunningTask&)>& accept) const;

    // Written only by the thread that starts and stops the threads.
    std::atomic<CTaskQueue*> m_AsapQueue{nullptr};
    std::atomic<CTaskQueue*> m_TerminQueue{nullptr};
    std::atomic<CTaskQueue*> m_ScanAsapQueue{nullptr};
    std::atomic<CTaskQueue*> m_OfflineAvailableAsapQueue{nullptr};

    QHash<CTask*, RunningTask> m_RunningTasks; // guarded by m_Mutex
    mutable QMutex m_Mutex;                    // taken alone

    int m_ShutdownWaitRounds = 10;
    int m_ShutdownWaitRoundMs = 2000;
};

CTaskManager* taskManager();
bool taskManagerExists();
