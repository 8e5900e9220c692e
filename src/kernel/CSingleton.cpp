#include "CSingleton.h"

#include <QRecursiveMutex>

namespace QmSingleton {

QRecursiveMutex& mutex()
{
    // Constructed on first use and never destroyed, so accessors work during exit.
    static QRecursiveMutex* s_Mutex = new QRecursiveMutex();
    return *s_Mutex;
}

void lock()
{
    mutex().lock();
}

void unlock()
{
    mutex().unlock();
}

} // namespace QmSingleton
