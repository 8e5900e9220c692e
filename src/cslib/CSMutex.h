/*
 * Lets derived locks replace lock and unlock while sharing the protected mutex.
 */
#pragma once

#include <pthread.h>

// A plain POSIX mutex.
class CSMutex
{
public:
    CSMutex();
    virtual ~CSMutex();
    CSMutex(const CSMutex&) = delete;
    CSMutex& operator=(const CSMutex&) = delete;

    virtual void lock();
    virtual void unlock();

protected:
    pthread_mutex_t m_Mutex;
};
