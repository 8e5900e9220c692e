/*
 * Runs jobs in order on a pool thread by keeping a queue and at most one active drain. run()
 * appends a job and starts a drain only when none is active; the drain empties the queue, clears
 * the flag and wakes waitAll(). The mutex guards the whole state but is released during a job.
 */
#include "CSerialJobs.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include "CHelperPools.h"

struct CSerialJobs::State
{
    QMutex mutex;
    QWaitCondition idle;
    std::vector<std::function<void()>> queue; // the next job at index next
    size_t next = 0;
    bool draining = false;
};

CSerialJobs::CSerialJobs(const char* poolName)
    : m_Pool(CHelperPools::pool(poolName, 1))
    , m_State(std::make_shared<State>())
{
}

CSerialJobs::~CSerialJobs()
{
    waitAll();
}

void CSerialJobs::run(std::function<void()> job)
{
    QMutexLocker locker(&m_State->mutex);
    m_State->queue.push_back(std::move(job));
    if (m_State->draining)
        return;
    // One drain at a time keeps the order whatever the pool's size.
    m_State->draining = true;
    std::shared_ptr<State> state = m_State;
    m_Pool->start(CHelperPools::releasing([state] { drain(state); }));
}

void CSerialJobs::drain(const std::shared_ptr<State>& state)
{
    QMutexLocker locker(&state->mutex);
    while (state->next < state->queue.size()) {
        // Moved out before unlocking, because a run() during the job may grow the vector and move
        // its elements.
        const std::function<void()> job = std::move(state->queue[state->next]);
        ++state->next;
        locker.unlock();
        job();
        locker.relock();
    }
    state->queue.clear();
    state->next = 0;
    state->draining = false;
    state->idle.wakeAll();
}

void CSerialJobs::waitAll()
{
    QMutexLocker locker(&m_State->mutex);
    while (m_State->draining)
        m_State->idle.wait(&m_State->mutex);
}
