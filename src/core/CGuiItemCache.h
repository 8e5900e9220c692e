#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include "CSpacePathKey.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "db/IRowChangeHook.h"

template <typename Record> class CGuiRecordTable;

// The process-wide read cache of file and version rows for everything that
// shows files: list models, the local API, import and export. Lookups by ID
// that hit never touch the database lock; listings are read from the database
// and their rows kept for later lookups by ID.
//
// Every row the database writes in tbl_file or tbl_version drops its entry
// while the writer still holds the database write lock (IRowChangeHook), so a
// lookup never returns an entry older than its row: a reload of a dropped
// entry waits for the writer's commit. Rows are stored while the database
// lock is held, for the same reason.
//
// The entries of the last listing of a folder, and the version counts of
// files, are kept the same way: a warm folder is listed from memory. Since a
// written row does not tell which folder it enters, any written file row
// drops every kept listing, any written version row every kept count.
//
// Lock order: the database write lock, then the file table's mutex or the
// version table's mutex; the two mutexes are never held together.
class CGuiItemCache : public IRowChangeHook
{
public:
    static constexpr int kStartCapacity = 1000;

    static CGuiItemCache* instance();

    // Grows the file table to n + 1000 when below n, the version table to
    // 2n + 1000 when below that; never shrinks either.
    void ensureCapacity(int n);

    CDBFile getFileByID(quint32 fileID, bool load = true);
    // Visible entries in or out of the trash, cached ones first in the asked
    // order, then those read, in the order the database gives them.
    QList<CDBFile> getFilesByIDs(const QList<quint32>& fileIDs, bool trashed, bool* ok = nullptr);
    // The same for entries directly inside the key's folder.
    QList<CDBFile> getFolderFilesByIDs(const QList<quint32>& fileIDs, const CSpacePathKey& folder, bool* ok = nullptr);
    // The visible entries with the key's folder and name, in or out of the trash.
    QList<CDBFile> getFilesByPathName(const CSpacePathKey& key, bool* ok = nullptr);
    // Of those the last one present in the local folder, else the first one
    // that is not virtual, else the first one; the empty entry when none.
    CDBFile getFileByPathName(const CSpacePathKey& key);
    // The visible entries directly inside the key's folder, in the order
    // the database gives them; from memory while the last listing of the
    // folder and all its entries are still cached.
    QList<CDBFile> getFilesInFolder(const CSpacePathKey& folder, bool* ok = nullptr);

    // Listings; the flag list is a text of CDBFileFlag values, the listing
    // kind that of CDBAPI::getFileList (0 all, 5 commented, 6 published).
    QList<CDBFile> getFolderItems(const CSpacePathKey& folder, const QString& search,
        const QString& fileFlagCombinationList, int listingKind, bool subtree);
    QList<CDBFile> getItems(const QList<quint32>& spaceIDs, const QString& path, const QString& search,
        const QString& fileFlagCombinationList, int listingKind, bool subtree);
    QList<CDBFile> getFolderItemsMissingContent(const CSpacePathKey& folder, const QString& search);
    QList<CDBFile> getItemsMissingContent(
        const QList<quint32>& spaceIDs, const QString& path, const QString& search, bool subtree);
    QList<CDBFile> getFolderItemsNotUploaded(
        const CSpacePathKey& folder, const QString& search, const QString& fileFlagCombinationList);
    QList<CDBFile> getItemsNotUploaded(const QList<quint32>& spaceIDs, const QString& path, const QString& search,
        const QString& fileFlagCombinationList, bool subtree);

    CDBVersion getVersionByID(quint32 versionID, bool load = true);
    // The version in the local folder, else the current one.
    CDBVersion getCurrentVersionOfFile(const CDBFile& file, bool load = true);
    QList<CDBVersion> getVersionsOfFile(quint32 fileID, bool* ok = nullptr);
    QList<CDBVersion> getVersionsByIDs(const QList<quint32>& versionIDs, bool* ok = nullptr);
    // Versions per file of these files (files without versions absent).
    QHash<quint32, quint32> getVersionCountsOfFiles(const QList<quint32>& fileIDs);

    // Replace entries that are cached; add nothing.
    void updateFileIfCached(const CDBFile& file);
    void updateFilesIfCached(const QList<CDBFile>& files);
    void updateVersionIfCached(const CDBVersion& version);
    void updateVersionsIfCached(const QList<CDBVersion>& versions);
    void removeFile(quint32 fileID);
    void removeVersion(quint32 versionID);
    void removeSpace(quint32 spaceID);

    // What is cached now, most recently used first (checks and tests).
    QList<CDBFile> cachedFiles() const;
    QList<CDBVersion> cachedVersions() const;
    int fileCapacity() const;
    int versionCapacity() const;

    // IRowChangeHook
    void fileRowChanged(quint32 fileID) override;
    void versionRowChanged(quint32 versionID) override;
    void allRowsChanged() override;

private:
    CGuiItemCache();
    ~CGuiItemCache() override;

    // Reads a listing under the database lock and keeps its rows, and their
    // IDs as the folder's listing when one is given.
    QList<CDBFile> storeListing(const std::function<QList<CDBFile>(bool*)>& read, bool* ok,
        const CSpacePathKey* folder = nullptr);
    // The kept listing of a folder when all its entries are still cached;
    // called with the file table's mutex held.
    bool keptListing(const CSpacePathKey& folder, QList<CDBFile>* rows);

    std::unique_ptr<CGuiRecordTable<CDBFile>> m_Files;
    std::unique_ptr<CGuiRecordTable<CDBVersion>> m_Versions;
    // Guarded by the file table's mutex.
    QHash<CSpacePathKey, QVector<quint32>> m_Listings;
    // Guarded by the version table's mutex.
    QHash<quint32, quint32> m_VersionCounts;
};
