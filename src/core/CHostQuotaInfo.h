#pragma once

#include <QString>

// What the hosting server reported about a Space's and its depot's traffic and
// disk use, and three capabilities of the host. Texts are kept as reported; an
// empty text or a negative number means "not reported".
struct CHostQuotaInfo
{
    QString depotStatus;
    QString spaceTraffic;
    QString spaceDisk;
    QString depotTrafficLimit;
    QString depotTrafficUsed;
    QString depotDiskLimit;
    QString depotDiskUsed;
    int hostEnforceTrafficLimit = -1;
    int hostUseHttpsPublish = -1;
    int hostUseHttps = -1;
    qint64 hostSnapshotThreshold = -1;

    bool operator==(const CHostQuotaInfo& other) const;
    bool operator!=(const CHostQuotaInfo& other) const { return !(*this == other); }
};
