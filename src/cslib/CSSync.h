#pragma once

#include <cstdint>

#include "CSLock.h"

// A lock with a condition. wait() is called with the lock held: it gives up
// the lock (however often it was taken) while waiting and takes it back
// after. Timed waits measure on the monotonic clock.
class CSSync : public CSLock
{
public:
    CSSync();
    ~CSSync() override;

    virtual void wait();
    // ETIMEDOUT when the time ran out (no error), else 0.
    int wait(uint64_t milliseconds);
    virtual void wakeup();

private:
    pthread_cond_t m_Condition;
};
