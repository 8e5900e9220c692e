#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRecursiveMutex>

#include "CPath.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"

// Plain copies of chosen file versions in the data folder's "offlineCache",
// apart from the version cache: one folder per Space, per version (by global
// ID) a folder with the copy under the file's name. A version carries
// OfflineArchived exactly when its copy exists; a copy appears under its
// name only complete and matching its version's size and fingerprint.
class COfflineArchiveManager : public QObject
{
    Q_OBJECT
public:
    static COfflineArchiveManager* instance();

    CPath getOfflineArchivePath() const;
    // Reads the folder from the settings again (after the data folder moved).
    void reloadPath();
    qint64 getOfflineArchiveSize() const;

    CPath getSpaceOfflinePath(quint32 spaceID) const;
    CPath getVersionOfflineDir(quint32 spaceID, const QByteArray& versionGlobalID, bool create) const;
    CPath getVersionOfflineDir(const CDBVersion& version, bool create) const;
    CPath offlineVersionPath(quint32 spaceID, const QByteArray& versionGlobalID, const QString& fileName,
                             bool create) const;
    CPath offlineVersionPath(const CDBVersion& version, const QString& fileName, bool create) const;

    static bool isOfflineDownloadNeeded(int spaceFlags, quint32 versionID, quint32 currentVersionID,
                                        quint32 currentVersionIDInFS, int fileFlags, int versionFlags);
    bool setOfflineFileAccess(quint32 fileID, bool on, bool recursive);
    bool setVersionOfflineAvailable(quint32 versionID, bool on);
    bool setVersionOfflineAvailable(CDBVersion version, bool on);
    bool copyToOfflineCache(CDBVersion& version, const QString& fileName, QString* why = nullptr);
    bool removeFromOfflineCache(CDBVersion& version, const QString& fileName);
    bool removeFile(const CDBVersion& version, const QString& fileName);
    bool copyOut(const CDBVersion& version, const QString& fileName, const CPath& target);
    bool renameOfflineCopies(quint32 fileID, const QString& oldName, const QString& newName);
    bool isResourceReleasable(const QByteArray& resourceID);
    void abortUnneededDownload(const QByteArray& resourceID);
    void addOfflineSize(qint64 size);
    void subtractOfflineSize(qint64 size);

signals:
    void fileEntryChanged(const CDBFile& entry);
    void versionEntryChanged(const CDBVersion& entry);

private:
    COfflineArchiveManager();
    bool setOfflineAvailable(QList<CDBFile> files, bool on);
    void updateOfflineArchivedFlag(CDBVersion& version, const QString& fileName) const;

    CPath m_OfflineArchivePath;
    qint64 m_OfflineArchiveSize = 0;
    mutable QRecursiveMutex m_Mutex;
};
