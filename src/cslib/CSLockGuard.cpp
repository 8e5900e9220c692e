/*
 * Locks in the constructor and unlocks in the destructor through virtual calls, so a CSLock works
 * too.
 */
#include "CSLockGuard.h"

CSLockGuard::CSLockGuard(CSMutex& lock)
    : m_Lock(lock)
{
    m_Lock.lock();
}

CSLockGuard::~CSLockGuard()
{
    m_Lock.unlock();
}
