#pragma once

#include <QByteArray>
#include <QUrl>

#include "CPath.h"

// One preview while it is in use: its file stays until the last value that
// refers to its folder (copies included) is gone.
class CFilePreviewData
{
public:
    CFilePreviewData() = default;
    CFilePreviewData(const CFilePreviewData& other);
    CFilePreviewData& operator=(const CFilePreviewData& other);
    virtual ~CFilePreviewData();

    // A link to the version's offline copy.
    bool prepareFromOfflineCache(quint32 spaceID, const QByteArray& versionGlobalID, const QString& fileName);
    // A copy out of the version cache; size and fingerprint, when given, must
    // match the stored content.
    bool prepareFromVersionCache(quint32 spaceID, const QByteArray& versionGlobalID, const QByteArray& resourceID,
                                 const QString& fileName, qint64 expectedSize = -1,
                                 const QByteArray& expectedMd5 = {});
    CPath getPath() const { return m_Path; }
    QUrl getUrl() const;

private:
    void setPath(const CPath& path);

    CPath m_Path;
};
