/*
 * Answers whether versions are public by querying the database on each call; nothing is remembered
 * between calls. The yes-or-no questions rest on the two readers, getPublishInfo for one version
 * and getPublishedVersionCount for a file. The queries select by version or file alone, so the
 * Space is compared here, row by row. An ID of 0 gives false or 0 without a query.
 */
#include "CApiPublishCache.h"

#include <QSet>

#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

bool CApiPublishCache::isPublished(quint32 spaceID, quint32 fileID, quint32 versionID)
{
    return getPublishInfo(spaceID, fileID, versionID, nullptr);
}

bool CApiPublishCache::hasPublishedVersion(quint32 spaceID, quint32 fileID)
{
    return getPublishedVersionCount(spaceID, fileID) > 0;
}

int CApiPublishCache::getPublishedVersionCount(quint32 spaceID, quint32 fileID)
{
    if (spaceID == 0 || fileID == 0)
        return 0;
    CDBQuery rows = CDBAPI().getActivePublicationsOfFile(fileID);
    // A version published twice counts once.
    QSet<quint32> versions;
    while (rows.next()) {
        if (rows.getUInt(QStringLiteral("SpaceID")) == spaceID)
            versions.insert(rows.getUInt(QStringLiteral("VersionID")));
    }
    return versions.size();
}

bool CApiPublishCache::getPublishInfo(quint32 spaceID, quint32 fileID, quint32 versionID, CApiPublishInfo* info)
{
    if (spaceID == 0 || fileID == 0 || versionID == 0)
        return false;
    CDBQuery rows = CDBAPI().getActivePublicationOfVersion(versionID);
    while (rows.next()) {
        if (rows.getUInt(QStringLiteral("SpaceID")) != spaceID || rows.getUInt(QStringLiteral("FileID")) != fileID)
            continue;
        // Written on a match only: after a false return, info still holds what the caller put
        // there.
        if (info) {
            const double expiry = rows.getDouble(QStringLiteral("ExpiryTime"));
            // Milliseconds since 1970 in UTC: 1000.0 becomes 00:00:01 on 1 January 1970, while 0
            // or less becomes a null date.
            info->expiryTime = expiry > 0.0 ? QDateTime::fromMSecsSinceEpoch(qint64(expiry), Qt::UTC) : QDateTime();
            info->publishFlags = rows.getUInt(QStringLiteral("PublishFlags"));
            info->publisherID = rows.getUInt(QStringLiteral("PublisherID"));
            info->publishName = rows.getString(QStringLiteral("PublishName"));
        }
        return true;
    }
    return false;
}
