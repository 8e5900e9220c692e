/*
 * Wraps a pthread mutex, turning failures to create or lock it into OS errors.
 */
#include "CSMutex.h"

#include "CSException.h"

CSMutex::CSMutex()
{
    const int error = pthread_mutex_init(&m_Mutex, nullptr);
    if (error)
        CSException::throwOSError(CS_CONTEXT("CSMutex::CSMutex"), error);
}

CSMutex::~CSMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void CSMutex::lock()
{
    // pthread calls return the error number instead of setting errno.
    const int error = pthread_mutex_lock(&m_Mutex);
    if (error)
        CSException::throwOSError(CS_CONTEXT("CSMutex::lock"), error);
}

void CSMutex::unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}
