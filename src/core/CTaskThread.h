#pragma once

#include <atomic>

#include "CBasicThread.h"

class CTaskQueue;

// A worker thread of one task queue. It takes the queue's next task, runs it
// and looks again; while idle it sleeps until work is added or becomes due.
// The thread object lives in the thread that started the queues, so
// onThreadFinished() runs there.
class CTaskThread : public CBasicThread
{
    Q_OBJECT

public:
    explicit CTaskThread(const QString& name = QString());
    ~CTaskThread() override;

    void setTaskQueue(CTaskQueue* queue) { m_TaskQueue = queue; }
    void detachFromQueue() { m_TaskQueue = nullptr; }

    // Runs at most one due task of the queue; false when there was none.
    bool processOneTask(CTaskQueue* queue);
    // How often the thread emptied its database cache on going idle.
    int cacheReleases() const { return m_CacheReleases.load(); }

public slots:
    void onThreadFinished();

protected:
    bool useEventLoop() const override;
    void runMethod() override;
    virtual void processTaskLoop();

private:
    std::atomic<CTaskQueue*> m_TaskQueue{nullptr};
    std::atomic<int> m_CacheReleases{0};
};
