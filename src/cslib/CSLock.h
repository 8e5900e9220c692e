#pragma once

#include <atomic>

#include "CSMutex.h"

class CSThread;

// A lock that the same thread object may take again; it is free once every
// lock was matched by an unlock. A thread without a thread object takes it
// like a plain mutex.
class CSLock : public CSMutex
{
public:
    CSLock() = default;

    void lock() override;
    void unlock() override;
    virtual bool haveLock() const;

protected:
    // Both written only by the holder of the mutex; the owner is read by
    // other threads to tell whether they hold it.
    std::atomic<CSThread*> m_Owner {nullptr};
    int m_LockCount = 0;
};
