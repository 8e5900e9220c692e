#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "CPath.h"
#include "core/CCompressionFilter.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "sync/CPackageIntake.h"
#include "sync/CStoredPackages.h"

class CCleanupArchiveTask;
class CFindActualCacheSize;
class CRemoveArchiveJunkTask;
class CSpace;
class CVersionCache;
struct CIntakeCheck;

// Sizes the archive manager accounts for, in bytes.
class ArchiveManagerSizeInfo
{
public:
    virtual ~ArchiveManagerSizeInfo() = default;
    qint64 cleanableSize = 0;
    qint64 nonCleanableSize = 0;
    qint64 junkSize = 0;
};

// The one object over the version caches of all Spaces: their folders, the
// compression rules, the running size accounting of the packages, the package
// records, the Space-addressed operations on a Space's cache, and the removal
// of folders and files that resist deletion.
//
// Package statuses fall into three accounting classes: 5 and 7 are kept
// (non-cleanable), 1 to 4, 6 and above 8 may be freed (cleanable), 0 and 8
// count nowhere. The reload of the totals from the database and every change
// of a status follow the same classes.
class CArchiveManager : public QObject
{
    Q_OBJECT
public:
    enum AccountingClass { eCountedNowhere = 0, eCleanable = 1, eNonCleanable = 2 };
    static AccountingClass accountingClass(int status);

    CArchiveManager();
    ~CArchiveManager() override;

    // Makes the Spaces open and close their version caches through this
    // manager.
    static void registerHook();

    // ---- Paths
    CPath getArchivePath() const;
    CPath getToDeletePath(bool create) const;
    CPath getRestoredVersionsPath(bool create) const;
    CPath getJunkPath() const;
    // Reads the folders from the settings again (after the data folder moved),
    // or takes them as given.
    void reloadPaths();
    void setPaths(const CPath& archivePath, const CPath& restoredVersionsPath);
    const CCompressionFilter& compressionFilter() const { return m_CompressionFilter; }

    // ---- Size accounting
    bool loadPackageTotals(bool force);
    void addToTotals(qint64 cleanableDelta, qint64 nonCleanableDelta);
    // Moves size bytes from the class of one status to that of another.
    void bookStatusChange(int oldStatus, int newStatus, qint64 size);
    qint64 getCurrentArchiveSize() const;
    ArchiveManagerSizeInfo getSizeInfo() const;
    bool totalsLoaded() const;
    void setCleanupProgress(qint64 freedSoFar, qint64 amountToFree);
    void setJunkRemoved(qint64 removed);
    void junkRemovalFinished();
    bool setActualCacheSize(qint64 measured);
    // Asks the clean-up to free what the limits now call for, at once.
    void recalculateCacheUsage(qint64* freedSoFar, qint64* amountToFree, bool urgent);
    qint64 junkToRemove() const { return m_JunkToRemove.load(); }
    bool measuringAllowed() const { return m_MeasuringAllowed.load(); }
    void setMeasuringAllowed(bool on) { m_MeasuringAllowed.store(on); }

    CCleanupArchiveTask* cleanupTask() const { return m_CleanupArchiveTask.get(); }
    CFindActualCacheSize* findActualCacheSizeTask() const { return m_FindActualCacheSizeTask.get(); }
    CRemoveArchiveJunkTask* removeArchiveJunkTask() const { return m_RemoveArchiveJunkTask.get(); }

    // ---- Package records
    bool addPackageToDB(quint32 spaceID, const QByteArray& packageID, qint64 size);
    // Records downloaded packages in one transaction (all or none).
    bool addPackagesToDB(quint32 spaceID, const std::vector<CStoredPackages::Entry>& packages);
    bool removePackageFromDB(const QByteArray& packageID, qint64 size, bool deleteRecord);
    bool setArchiveBit(const QByteArray& packageID, bool on);

    // ---- Version caches of the Spaces
    // The cache of a registered Space, made on first use; null without one.
    QSharedPointer<CVersionCache> versionCache(quint32 spaceID);
    void openVersionCache(const QSharedPointer<CSpace>& space);
    void closeOpenPackage(quint32 spaceID);
    void closeAllOpenPackages();
    void forgetVersionCache(quint32 spaceID);

    // ---- Space-addressed operations
    bool copyIn(quint32 spaceID, const CPath& source, const QByteArray& entryName, QByteArray* packageID,
                QByteArray* md5, bool singleEntry, QString* why = nullptr);
    bool copyOut(quint32 spaceID, const QByteArray& packageID, const QByteArray& entryName, const CPath& target,
                 QByteArray* md5, qint64* size, bool removeTarget, qint64 expectedSize = -1,
                 const QByteArray& expectedMd5 = {}, QString* why = nullptr, bool durable = true);
    bool exists(quint32 spaceID, const QByteArray& packageID);
    // With group, the package is written but not recorded: the caller
    // records the group (CStoredPackages, addPackagesToDB) and schedules
    // the offline copies itself.
    bool copyInAndDecrypt(quint32 spaceID, const QByteArray& packageID, bool scheduleOffline, qint64 delayMs,
                          bool* discard, bool* writeFailed = nullptr, CStoredPackages* group = nullptr);
    // The same for a blob received into an intake of the Space's cache
    // instead of a file of the transfer folder (null: no intake, the file way
    // is taken).
    std::unique_ptr<CPackageIntake> openPackageIntake(quint32 spaceID, const QByteArray& packageID);
    // Stored in two halves (CVersionCache::prepareIntake): this one on the
    // caller's thread; the check it returns runs on any thread through its
    // cache's checkIntake and puts the package into a group, which the
    // caller records. Null when the blob failed, with the flags set as
    // copyInAndDecrypt sets them.
    std::unique_ptr<CIntakeCheck> prepareIntakeCheck(quint32 spaceID, CPackageIntake& intake, bool* discard,
                                                     bool* writeFailed);

    // ---- Package operations
    bool deleteBlob(quint32 spaceID, const QByteArray& packageID, bool deleteRow);
    bool prepareForUpload(quint32 spaceID, const QByteArray& packageID, QByteArray* blobMd5, bool* needsUpload,
                          qint64* size, QString* why = nullptr);
    // One package of prepareForUploads: the package on the way in, the
    // results of prepareForUpload on the way out.
    struct UploadPreparation
    {
        QByteArray packageID;
        QByteArray blobMd5;
        bool needsUpload = true;
        qint64 size = 0;
        bool ok = false;
        QString why;
    };
    // prepareForUpload for several packages of a Space, with the same result
    // for each: the records are read and a package that can still grow is
    // ended on the calling thread, in order; the encryptions of the others
    // run side by side on helper threads.
    void prepareForUploads(quint32 spaceID, std::vector<UploadPreparation>& items);
    bool uploadComplete(quint32 spaceID, const QByteArray& packageID);

    // ---- Removal
    bool getRidOfDirectory(const CPath& dir, int attempts, bool recursive);
    bool getRidOfFile(const CPath& file);
    bool removeSpaceVersionCache(const QSharedPointer<CSpace>& space);
    bool removeSpaceOfflineCache(const QSharedPointer<CSpace>& space);
    int removalAttempts(quint32 spaceID) const;

signals:
    void doVersionCacheCleanupProgress(qlonglong freed_so_far, qlonglong amount_to_free);
    void currentArchiveSizeChanged();
    void versionEntryChanged(const CDBVersion& entry);
    void newFileVersionAvailable(const CDBFile& file, const CDBVersion& version);

private:
    bool readTotalsLocked();
    bool insertRemoteRow(quint32 spaceID, const QByteArray& packageID);

    mutable QMutex m_Mutex; // the two totals and their flag
    std::atomic<qint64> m_CleanupFreedSoFar {0};
    std::atomic<qint64> m_CleanupAmountToFree {0};
    std::atomic<qint64> m_JunkAlreadyRemoved {0};
    std::atomic<qint64> m_JunkToRemove {0};
    std::unique_ptr<CCleanupArchiveTask> m_CleanupArchiveTask;
    mutable QMutex m_PathMutex; // the folders, which the settings may change
    CPath m_ArchivePath;
    CPath m_RestoredVersionsPath;
    CCompressionFilter m_CompressionFilter;
    std::atomic<bool> m_MeasuringAllowed {false};
    std::unique_ptr<CFindActualCacheSize> m_FindActualCacheSizeTask;
    std::unique_ptr<CRemoveArchiveJunkTask> m_RemoveArchiveJunkTask;
    bool m_TotalsLoaded = false;
    qint64 m_TotalCleanablePackageSize = 0;
    qint64 m_TotalNonCleanablePackageSize = 0;

    QMutex m_CacheMutex; // the caches and the removal counts
    QHash<quint32, QSharedPointer<CVersionCache>> m_Caches;
    QHash<quint32, int> m_RemovalAttempts;
};

CArchiveManager* archiveManager();
