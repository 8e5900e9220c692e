#pragma once

#include <atomic>

#include <QMutex>
#include <QReadWriteLock>
#include <QWaitCondition>

class QThread;

// A read-write lock whose write side the owning thread may take again.
// Writers nest through a count rather than through Qt's own recursion, so the
// owner is known: a reader (not the owner) that calls unlock() releases its
// read side directly. Writers get the write side in the order they asked for
// it, and the readers that waited for a writer get the lock before the next
// writer: Qt's lock alone lets a thread that releases it and at once asks
// again take it back before the waiting threads wake, so that one task
// committing batch after batch kept every other task's statements and
// commits waiting until it had done.
//
// The process-wide database lock is one instance (lockDatabaseForWrite /
// unlockDatabase); each Space holds another. Lock order: the database lock
// before a Space's lock.
class CLocking
{
public:
    explicit CLocking(QReadWriteLock::RecursionMode mode = QReadWriteLock::NonRecursive);
    CLocking(const CLocking&) = delete;
    CLocking& operator=(const CLocking&) = delete;

    // Takes the write side for the current thread, or counts one more level
    // when the current thread already owns it.
    void lock();
    // Releases one level of the owner, or the read side of a reader.
    void unlock();
    // Takes the read side; the owner of the write side only counts one more
    // level (it cannot take the read side under its own write lock).
    void lockForRead();

    // Whether the current thread owns the write side.
    bool isLockedByCurrentThread() const;
    int lockCount() const { return m_LockCount; }

    // The underlying lock, for readers that take the read side themselves.
    QReadWriteLock& readWriteLock() { return m_Lock; }

    // The process-wide database lock (its lock is in recursive mode).
    static CLocking& databaseLock();
    static void lockDatabaseForWrite();
    static void unlockDatabase();

private:
    QReadWriteLock m_Lock;
    // Written only by the thread that holds the write side; other threads only
    // compare it with themselves, hence atomic but relaxed.
    std::atomic<QThread*> m_Owner{nullptr};
    // Unmatched write locks of the owner; touched only by the owner.
    int m_LockCount = 0;

    // Waits until the writers that asked before this thread have had the
    // write side, and the readers that waited for the last of them the read
    // side; passTurn() lets the next one go once the owner is done.
    void waitForTurn();
    void passTurn();
    QMutex m_TurnMutex;
    QWaitCondition m_Turn;
    quint64 m_NextTicket = 0;  // guarded by m_TurnMutex
    quint64 m_Serving = 0;     // guarded by m_TurnMutex
    int m_ReadersWaiting = 0;  // guarded by m_TurnMutex: in lockForRead()
    int m_ReadersToLetIn = 0;  // guarded by m_TurnMutex: waited at the last release
};
