#pragma once

#include <QDateTime>
#include <QString>

// The publish data of a version: when it expires, its flags, its publisher
// and the name under which it is public.
struct CApiPublishInfo
{
    QDateTime expiryTime; // null: never expires
    quint32 publishFlags = 0;
    quint32 publisherID = 0;
    QString publishName;
};

// Which versions are public, for the JSON writers. Until the user interface's
// version status cache exists this reads the live rows of
// tbl_publishedversion (not withdrawn, not expired) on every call.
class CApiPublishCache
{
public:
    static bool isPublished(quint32 spaceID, quint32 fileID, quint32 versionID);
    static bool hasPublishedVersion(quint32 spaceID, quint32 fileID);
    static int getPublishedVersionCount(quint32 spaceID, quint32 fileID);
    // Fills info and returns true when the version's publish entry exists.
    static bool getPublishInfo(quint32 spaceID, quint32 fileID, quint32 versionID, CApiPublishInfo* info);
};
