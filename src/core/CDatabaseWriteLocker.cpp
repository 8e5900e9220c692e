#include "CDatabaseWriteLocker.h"

#include "CLocking.h"

CDatabaseWriteLocker::CDatabaseWriteLocker()
{
    CLocking::lockDatabaseForWrite();
    m_Locked = true;
}

CDatabaseWriteLocker::~CDatabaseWriteLocker()
{
    unlock();
}

void CDatabaseWriteLocker::unlock()
{
    if (!m_Locked)
        return;
    m_Locked = false;
    CLocking::unlockDatabase();
}
