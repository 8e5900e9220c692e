#include "core/CSpace.h"

#include <QThread>

#include "CGlobal.h"
#include "CLockOrder.h"

// Lock levels of a Space. The write side nests for its owner through CLocking;
// the database level count says how many levels were taken since the
// outermost type-3 level, so that the database lock goes only with that level.

void CSpace::lock(int lockType, const char* file, int line)
{
    switch (lockType) {
    case 0:
        return;
    case 1:
        // The writer's read request counts as a further write level.
        m_Lock.lockForRead();
        if (m_DatabaseLevelCount.load() != 0 && m_Lock.isLockedByCurrentThread())
            ++m_DatabaseLevelCount;
        CLockOrder::tookSpaceLock(getSpaceID(), file, line);
        return;
    case 2:
        m_Lock.lock();
        if (m_DatabaseLevelCount.load() != 0)
            ++m_DatabaseLevelCount;
        break;
    case 3: {
        CLocking::lockDatabaseForWrite();
        m_Lock.lock();
        // This thread already holds the database lock for this Space: the
        // extra level goes back at once.
        if (m_DatabaseLevelCount.load() != 0)
            CLocking::unlockDatabase();
        ++m_DatabaseLevelCount;
        break;
    }
    default:
        KX_ASSERT(lockType >= 0 && lockType <= 3);
        return;
    }
    CLockOrder::tookSpaceLock(getSpaceID(), file, line);
    if (m_Lock.lockCount() == 1) {
        m_LockFile = file;
        m_LockLine = line;
    }
}

void CSpace::unlock()
{
    const bool writer = m_Lock.isLockedByCurrentThread();
    // Only the writer counts database levels: a reader never holds one.
    bool releaseDatabase = false;
    if (writer && m_DatabaseLevelCount.load() >= 1)
        releaseDatabase = (--m_DatabaseLevelCount == 0);
    if (writer && m_Lock.lockCount() == 1) {
        m_LockFile = nullptr;
        m_LockLine = 0;
    }
    m_Lock.unlock();
    CLockOrder::releasedSpaceLock();
    if (releaseDatabase)
        CLocking::unlockDatabase();
}

bool CSpace::isLockedForWriteByCurrentThread() const
{
    return m_Lock.isLockedByCurrentThread();
}

int CSpace::writeDepth() const
{
    return m_Lock.isLockedByCurrentThread() ? m_Lock.lockCount() : 0;
}

QString CSpace::lockHolder() const
{
    if (!m_LockFile)
        return QString();
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(m_LockFile)).arg(m_LockLine);
}
