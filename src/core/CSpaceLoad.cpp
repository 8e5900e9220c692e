#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

bool CSpace::loadFromDB(CDBQuery& row)
{
    Q_UNUSED(row);
    return false;
}

void CSpace::loadURLAndKey(CDBQuery& row)
{
    Q_UNUSED(row);
}

void CSpace::resetTransientState()
{
}

void CSpace::refreshVolumeInfo()
{
}

CTransferUrl CSpace::getSpaceURL() const
{
    return {};
}

QString CSpace::getSpaceURLString() const
{
    return {};
}

QString CSpace::getSpaceURLLogString() const
{
    return {};
}

quint64 CSpace::getURLUserID() const
{
    return 0;
}

QString CSpace::getSpaceKeyText() const
{
    return {};
}

QByteArray CSpace::getSpaceKey() const
{
    return {};
}

QByteArray CSpace::getLogPositionText() const
{
    return {};
}

QByteArray CSpace::getSnapshotLogPositionText() const
{
    return {};
}

qint64 CSpace::getPollInterval() const
{
    return 0;
}

qint64 CSpace::getStatisticsPollInterval() const
{
    return 0;
}

bool CSpace::isHostQuotaStale() const
{
    return false;
}

QString CSpace::getStatisticsVersion() const
{
    return {};
}

void CSpace::setStatisticsVersion(const QString& version)
{
    Q_UNUSED(version);
}

CSpace::SpaceServerFlags CSpace::getSpaceServerFlags() const
{
    return {};
}

CHostQuotaInfo CSpace::getHostQuotaInfo() const
{
    return {};
}

QString CSpace::getErrorText() const
{
    return {};
}

bool CSpace::updateFileStatistics()
{
    return false;
}

bool CSpace::updateLocalFileStatistics()
{
    return false;
}

bool CSpace::updateAllVersionsStatistics()
{
    return false;
}
