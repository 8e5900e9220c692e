/*
 * Adds waiting and waking to the lock by pairing a condition variable with the base class's mutex.
 * While a thread waits, the mutex is free for others, so the owner and lock count kept beside it
 * are cleared first and put back afterwards. A wake-up reaches all waiters, and waits can also end
 * without one, so callers test their own condition again after waiting.
 */
#include "CSSync.h"

#include <cerrno>
#include <ctime>

#include "CSException.h"

CSSync::CSSync()
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // Must be the clock that the timed wait reads for its deadline.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    const int error = pthread_cond_init(&m_Condition, &attributes);
    pthread_condattr_destroy(&attributes);
    if (error)
        CSException::throwOSError(CS_CONTEXT("CSSync::CSSync"), error);
}

CSSync::~CSSync()
{
    pthread_cond_destroy(&m_Condition);
}

void CSSync::wait()
{
    const int count = m_LockCount;
    CSThread* owner = m_Owner.load(std::memory_order_relaxed);
    m_LockCount = 0;
    m_Owner.store(nullptr, std::memory_order_relaxed);
    const int error = pthread_cond_wait(&m_Condition, &m_Mutex);
    // Restored before the error is looked at, so the caller's lock count is intact even when this
    // raises.
    m_Owner.store(owner, std::memory_order_relaxed);
    m_LockCount = count;
    if (error)
        CSException::throwOSError(CS_CONTEXT("CSSync::wait"), error);
}

int CSSync::wait(uint64_t milliseconds)
{
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // Nanoseconds must stay below one second: 1500 ms from 10.7 s gives 11 s and 1200000000 ns,
    // which carries to 12.2 s.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    const int count = m_LockCount;
    CSThread* owner = m_Owner.load(std::memory_order_relaxed);
    m_LockCount = 0;
    m_Owner.store(nullptr, std::memory_order_relaxed);
    const int error = pthread_cond_timedwait(&m_Condition, &m_Mutex, &deadline);
    m_Owner.store(owner, std::memory_order_relaxed);
    m_LockCount = count;
    if (error == ETIMEDOUT)
        return ETIMEDOUT;
    if (error)
        CSException::throwOSError(CS_CONTEXT("CSSync::wait"), error);
    return 0;
}

void CSSync::wakeup()
{
    const int error = pthread_cond_broadcast(&m_Condition);
    if (error)
        CSException::throwOSError(CS_CONTEXT("CSSync::wakeup"), error);
}
