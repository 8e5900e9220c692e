#include "CLocking.h"

#include <QThread>

#include "CGlobal.h"

CLocking::CLocking(QReadWriteLock::RecursionMode mode)
    : m_Lock(mode)
{
}

void CLocking::lock()
{
    QThread* const current = QThread::currentThread();
    if (m_Owner.load(std::memory_order_relaxed) == current) {
        ++m_LockCount;
        return;
    }
    m_Lock.lockForWrite();
    m_Owner.store(current, std::memory_order_relaxed);
    m_LockCount = 1;
}

void CLocking::unlock()
{
    if (m_Owner.load(std::memory_order_relaxed) == QThread::currentThread()) {
        KX_ASSERT(m_LockCount > 0);
        --m_LockCount;
        if (m_LockCount > 0)
            return;
        m_Owner.store(nullptr, std::memory_order_relaxed);
        m_Lock.unlock();
        return;
    }
    // A reader: the owner and the count belong to another thread.
    m_Lock.unlock();
}

void CLocking::lockForRead()
{
    if (m_Owner.load(std::memory_order_relaxed) == QThread::currentThread()) {
        ++m_LockCount;
        return;
    }
    m_Lock.lockForRead();
}

bool CLocking::isLockedByCurrentThread() const
{
    return m_Owner.load(std::memory_order_relaxed) == QThread::currentThread();
}

CLocking& CLocking::databaseLock()
{
    // Never destroyed: threads may still release it while the process exits.
    static CLocking* s_DatabaseLock = new CLocking(QReadWriteLock::Recursive);
    return *s_DatabaseLock;
}

void CLocking::lockDatabaseForWrite()
{
    databaseLock().lock();
}

void CLocking::unlockDatabase()
{
    databaseLock().unlock();
}
