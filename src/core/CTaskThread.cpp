#include "CTaskThread.h"

#include "CGlobal.h"
#include "core/CTask.h"
#include "core/CTaskQueue.h"
#include "db/CDBConnectionPool.h"

namespace {
// Upper bound of an idle wait; work added or due earlier wakes the thread sooner.
constexpr int kTaskThreadIdleWaitMs = 1000;
} // namespace

CTaskThread::CTaskThread(const QString& name)
    : CBasicThread(name)
{
    const bool ok = static_cast<bool>(
        connect(this, &CBasicThread::threadFinished, this, &CTaskThread::onThreadFinished));
    KX_ASSERT(ok);
}

CTaskThread::~CTaskThread() = default;

void CTaskThread::onThreadFinished()
{
    LOG_DEBUG << "TaskThread (" << sequenceNumber() << name() << ") cleaning up ....";
    if (CTaskQueue* queue = m_TaskQueue.exchange(nullptr))
        queue->threadFinished(this);
    deleteLater();
}

bool CTaskThread::useEventLoop() const
{
    CTaskQueue* queue = m_TaskQueue.load();
    KX_ASSERT(queue);
    if (!queue)
        return false;
    KX_ASSERT((queue->getType() != CTaskQueue::Invalid));
    // Task bodies run from the plain loop on this platform.
    return false;
}

void CTaskThread::runMethod()
{
    processTaskLoop();
}

bool CTaskThread::processOneTask(CTaskQueue* queue)
{
    CTask* task = queue->takeNext();
    if (!task)
        return false;
    setTaskName(task->name());
    const CTaskMutexHolderPtr holder = task->beginRun();
    queue->setThreadBusy(this);
    holder->mutex()->unlock(); // locked by takeNext()
    try {
        task->prepare();
        task->performTask();
    } catch (...) {
        // The run still ends below, so the task can be scheduled again.
        LOG_CRITICAL << "Unknown Exception in task" << taskName();
    }
    holder->mutex()->lock();
    if (holder->task() == task)
        task->finishRun();
    queue->setThreadIdle(this);
    holder->mutex()->unlock();
    setTaskName(QString());
    return true;
}

void CTaskThread::processTaskLoop()
{
    // Whether tasks ran since the thread's database cache was last emptied,
    // and whether the thread has waited since the last one found nothing.
    bool ranTasks = false;
    bool waited = false;
    while (threadState() == eRunning) {
        CTaskQueue* queue = m_TaskQueue.load();
        if (!queue)
            break;
        const quint64 generation = queue->wakeGeneration();
        if (processOneTask(queue)) {
            ranTasks = true;
            waited = false;
            continue;
        }
        if (threadState() != eRunning)
            break;
        // Idle after work: the pages the tasks read stay in the connection's
        // cache (up to its full size, per thread) for nobody. Emptied once a
        // wait brought nothing, not between tasks that follow each other.
        if (ranTasks && waited) {
            CDBConnectionPool::releaseCurrentCacheMemory();
            ++m_CacheReleases;
            ranTasks = false;
        }
        queue->waitForWork(generation, kTaskThreadIdleWaitMs);
        waited = true;
    }
}
