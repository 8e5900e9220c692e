/*
 * Makes the mutex re-entrant by recording the owning thread object and a depth: two locks need two
 * unlocks before the mutex is freed.
 */
#include "CSLock.h"

#include "CSException.h"
#include "CSThread.h"

void CSLock::lock()
{
    CSThread* self = CSThread::getSelf();
    if (!self || m_Owner.load(std::memory_order_relaxed) != self) {
        const int error = pthread_mutex_lock(&m_Mutex);
        if (error)
            CSException::throwOSError(CS_CONTEXT("CSLock::lock"), error);
        m_Owner.store(self, std::memory_order_relaxed);
    }
    ++m_LockCount;
}

void CSLock::unlock()
{
    if (m_LockCount <= 0)
        return;
    if (--m_LockCount == 0) {
        // Cleared while the mutex is still held; later it could erase the next holder's entry.
        m_Owner.store(nullptr, std::memory_order_relaxed);
        pthread_mutex_unlock(&m_Mutex);
    }
}

bool CSLock::haveLock() const
{
    CSThread* self = CSThread::getSelf();
    return self && m_Owner.load(std::memory_order_relaxed) == self;
}
