/*
 * Builds a write lock that its owner can nest on top of QReadWriteLock, with a ticket queue that
 * decides which writer may ask for it next. A thread's first lock() waits for its turn and then
 * for the Qt lock; its last unlock() clears the owner, frees the Qt lock and passes the turn on.
 */
#include "CLocking.h"

#include <QThread>

#include "CGlobal.h"
#include "CLockOrder.h"

namespace {

// The lock-order checks count the levels of the database lock only.
bool isDatabaseLock(const CLocking* lock)
{
    return CLockOrder::isEnabled() && lock == &CLocking::databaseLock();
}

} // namespace

CLocking::CLocking(QReadWriteLock::RecursionMode mode)
    : m_Lock(mode)
{
}

void CLocking::lock()
{
    const bool database = isDatabaseLock(this);
    if (database)
        CLockOrder::willTakeDatabaseLock();
    QThread* const current = QThread::currentThread();
    // Relaxed is enough: only this thread stores its own pointer here. A nested level takes no
    // ticket, as it would wait for this thread's own release.
    if (m_Owner.load(std::memory_order_relaxed) == current) {
        ++m_LockCount;
    } else {
        waitForTurn();
        m_Lock.lockForWrite();
        m_Owner.store(current, std::memory_order_relaxed);
        m_LockCount = 1;
    }
    if (database)
        CLockOrder::tookDatabaseLock();
}

void CLocking::unlock()
{
    if (isDatabaseLock(this))
        CLockOrder::releasedDatabaseLock();
    if (m_Owner.load(std::memory_order_relaxed) == QThread::currentThread()) {
        KX_ASSERT(m_LockCount > 0);
        --m_LockCount;
        if (m_LockCount > 0)
            return;
        // Cleared while the lock is still held; after the unlock the next writer may already have
        // stored itself here.
        m_Owner.store(nullptr, std::memory_order_relaxed);
        m_Lock.unlock();
        passTurn();
        return;
    }
    // A reader: the owner and the count belong to another thread.
    m_Lock.unlock();
}

void CLocking::lockForRead()
{
    const bool database = isDatabaseLock(this);
    if (database)
        CLockOrder::willTakeDatabaseLock();
    if (m_Owner.load(std::memory_order_relaxed) == QThread::currentThread()) {
        ++m_LockCount;
    } else {
        {
            // Counted before blocking, so that passTurn() sees this reader, and the mutex is freed
            // at once because passTurn() needs it.
            QMutexLocker locker(&m_TurnMutex);
            ++m_ReadersWaiting;
        }
        m_Lock.lockForRead();
        QMutexLocker locker(&m_TurnMutex);
        --m_ReadersWaiting;
        if (m_ReadersToLetIn > 0 && --m_ReadersToLetIn == 0)
            m_Turn.wakeAll();
    }
    if (database)
        CLockOrder::tookDatabaseLock();
}

void CLocking::waitForTurn()
{
    QMutexLocker locker(&m_TurnMutex);
    const quint64 ticket = m_NextTicket++;
    // With two readers waiting at a release, the next ticket stays blocked until both are in and
    // the count has gone from 2 to 0.
    while (ticket != m_Serving || m_ReadersToLetIn > 0)
        m_Turn.wait(&m_TurnMutex);
}

void CLocking::passTurn()
{
    QMutexLocker locker(&m_TurnMutex);
    ++m_Serving;
    // The readers that waited for this writer come before the next one.
    m_ReadersToLetIn = m_ReadersWaiting;
    // Wakes all, since only the thread whose ticket is now served can go on.
    m_Turn.wakeAll();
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
