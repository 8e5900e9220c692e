#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

bool CSpace::setSpaceURLInDB(const CTransferUrl& url, bool notifyRepository, int changeKind)
{
    Q_UNUSED(url);
    Q_UNUSED(notifyRepository);
    Q_UNUSED(changeKind);
    return false;
}

bool CSpace::setSpaceRoot(const CPath& root)
{
    Q_UNUSED(root);
    return false;
}

bool CSpace::setPreviousSpaceRoot(const CPath& path)
{
    Q_UNUSED(path);
    return false;
}

bool CSpace::setBackupSpaceRoot(const CPath& path)
{
    Q_UNUSED(path);
    return false;
}

bool CSpace::setSpaceCreator(quint32 userID)
{
    Q_UNUSED(userID);
    return false;
}

bool CSpace::setSpaceOwner(quint32 userID)
{
    Q_UNUSED(userID);
    return false;
}

bool CSpace::setCreationTime(const QDateTime& time)
{
    Q_UNUSED(time);
    return false;
}

bool CSpace::setLocalUserAndDevice(quint32 userID, quint32 deviceID)
{
    Q_UNUSED(userID);
    Q_UNUSED(deviceID);
    return false;
}

bool CSpace::setLogPosition(const QString& position, bool toDatabase)
{
    Q_UNUSED(position);
    Q_UNUSED(toDatabase);
    return false;
}

bool CSpace::setSnapshotLogPosition(const QString& position, bool toDatabase)
{
    Q_UNUSED(position);
    Q_UNUSED(toDatabase);
    return false;
}

bool CSpace::setLogPositionOfKind(int kind, const QString& position, bool toDatabase)
{
    Q_UNUSED(kind);
    Q_UNUSED(position);
    Q_UNUSED(toDatabase);
    return false;
}

bool CSpace::setTransferEnabled(bool enabled)
{
    Q_UNUSED(enabled);
    return false;
}

bool CSpace::setScanMode(int mode)
{
    Q_UNUSED(mode);
    return false;
}

bool CSpace::enableScanOption()
{
    return false;
}

bool CSpace::disableScanOption()
{
    return false;
}

bool CSpace::setScanInterval(qint64 ms)
{
    Q_UNUSED(ms);
    return false;
}

bool CSpace::setTrashExpiry(int days, bool notify)
{
    Q_UNUSED(days);
    Q_UNUSED(notify);
    return false;
}

bool CSpace::setLastViewTime(const QDateTime& time, bool notify)
{
    Q_UNUSED(time);
    Q_UNUSED(notify);
    return false;
}

bool CSpace::setRecentActivityTime(const QDateTime& time, bool force)
{
    Q_UNUSED(time);
    Q_UNUSED(force);
    return false;
}

bool CSpace::setNewActivityCount(int count)
{
    Q_UNUSED(count);
    return false;
}

bool CSpace::setHostProtocolVersion(int capability)
{
    Q_UNUSED(capability);
    return false;
}

bool CSpace::setSnapshotInProgress(bool on)
{
    Q_UNUSED(on);
    return false;
}

QDateTime CSpace::getLastViewTime() const
{
    return {};
}

QDateTime CSpace::getRecentActivityTime() const
{
    return {};
}

int CSpace::getScanMode() const
{
    return 0;
}

bool CSpace::isScanOptionEnabled() const
{
    return false;
}

qint64 CSpace::getScanInterval() const
{
    return 0;
}

int CSpace::getTrashExpiry() const
{
    return 0;
}
