#pragma once

#include <atomic>

#include <QReadWriteLock>

#include "cryptography/CSRWLock.h"

// The key store's lock: a recursive Qt reader/writer lock. The thread that
// holds the write lock may also take the read lock (Qt's recursive mode
// alone would deadlock there); a thread holding only the read lock must
// release it before it takes the write lock.
class KeyFileLock : public CSRWLock
{
public:
    KeyFileLock();
    ~KeyFileLock() override;
    void lockRead() override;
    void lockWrite() override;
    void unlock() override;

private:
    QReadWriteLock m_Lock;
    std::atomic<void*> m_Writer { nullptr };
    int m_WriteDepth = 0;
};
