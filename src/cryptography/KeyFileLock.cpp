/*
 * Wraps a recursive QReadWriteLock and remembers the writing thread, so that its nested read
 * requests become further write locks.
 */
#include "KeyFileLock.h"

#include <QThread>

namespace {

void* keyFileLockSelf()
{
    return QThread::currentThreadId();
}

} // namespace

KeyFileLock::KeyFileLock()
    : m_Lock(QReadWriteLock::Recursive)
{
}

KeyFileLock::~KeyFileLock() = default;

void KeyFileLock::lockRead()
{
    if (m_Writer.load() == keyFileLockSelf()) {
        lockWrite();
        return;
    }
    m_Lock.lockForRead();
}

void KeyFileLock::lockWrite()
{
    m_Lock.lockForWrite();
    m_Writer.store(keyFileLockSelf());
    ++m_WriteDepth;
}

void KeyFileLock::unlock()
{
    // After lockWrite() and a nested lockRead() the depth is 2, and the second unlock() clears the
    // owner. That happens before m_Lock opens, or it could wipe the next writer's mark.
    if (m_Writer.load() == keyFileLockSelf()) {
        if (--m_WriteDepth == 0)
            m_Writer.store(nullptr);
    }
    m_Lock.unlock();
}
