/*
 * Compares two quota reports field by field, texts as plain strings, so "10 GB" and "10GB" count
 * as different.
 */
#include "core/CHostQuotaInfo.h"

bool CHostQuotaInfo::operator==(const CHostQuotaInfo& other) const
{
    // A field added to the struct must be added here too, or both operators ignore it.
    return depotStatus == other.depotStatus && spaceTraffic == other.spaceTraffic && spaceDisk == other.spaceDisk &&
           depotTrafficLimit == other.depotTrafficLimit && depotTrafficUsed == other.depotTrafficUsed &&
           depotDiskLimit == other.depotDiskLimit && depotDiskUsed == other.depotDiskUsed &&
           hostEnforceTrafficLimit == other.hostEnforceTrafficLimit &&
           hostUseHttpsPublish == other.hostUseHttpsPublish && hostUseHttps == other.hostUseHttps &&
           hostSnapshotThreshold == other.hostSnapshotThreshold;
}
