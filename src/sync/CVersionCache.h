#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QThread>
#include <QWaitCondition>
#include <QWeakPointer>

#include <memory>

#include "CPath.h"
#include "fs/CFSFileStamp.h"
#include "sync/CPackageEntryIndex.h"
#include "sync/CPackageLog.h"

class CArchiveManager;
class CPackageIntake;
class CStoredPackages;
class CSpace;
class QIODevice;
class QuaZip;
class QuaZipFile;
class CVersionCache;

// A package that arrived whole as its blob, between the two halves of its
// storing (CVersionCache::prepareIntake and checkIntake).
struct CIntakeCheck
{
    // A version the package must hold: its entry name, size and MD5.
    struct Expected
    {
        QByteArray name;
        qint64 size = 0;
        QByteArray md5;
    };
    CPackageIntake* intake = nullptr;
    QList<Expected> expected;
    // The cache that checks it (set where the check is handed on).
    QSharedPointer<CVersionCache> cache;
    // Results of checkIntake.
    bool discard = false;
    bool writeFailed = false;
    qint64 size = 0;
};

// The version cache of one Space: a folder of zip packages, each holding the
// contents of many file versions as one entry per version (named by the
// version's global ID). New contents go into the current package, which the
// journal "package-log" names; each addition first copies into the journal
// what it may overwrite (the package's central directory and end records,
// or the whole package where those are not found), so that a crash mid-way
// is undone at the next start. Packages
// travel to and from the server as encrypted blobs.
//
// Lock order: the process-wide database write lock before m_Mutex. The busy
// flag keeps additions to and reads of the current package apart for the
// whole time a zip file is open, which is longer than any critical section.
class CVersionCache : public QObject
{
    Q_OBJECT
public:
    enum PackageStatus {
        S_UNREFERENCED = 0,
        S_IN_FOLDER = 1,
        S_OLD_VERSION = 2,
        S_NOT_IN_FOLDER = 3,
        S_UPLOADED = 4,
        S_NEW = 5,
        S_DOWNLOADED = 6,
        S_OFFLINE = 7,
        S_REMOTE = 8
    };

    // Limits of one package, tested before each addition.
    static constexpr qint64 kMaxPackageSize = 2097152;
    static constexpr int kMaxEntriesBefore = 1000;
    static constexpr qint64 kCopyBuffer = 4194304;
    static constexpr qint64 kBackupChunk = 65536;
    // A batch's entry at least this large is handed to the disk once written.
    static constexpr qint64 kEarlyWritebackFrom = 262144;
    static constexpr int kCorruptLimit = 3;
    // Blob header: version word = kBlobBase + kBlobStep * version (mod 2^32).
    static constexpr quint32 kBlobBase = 197954989u;
    static constexpr quint32 kBlobStep = 954991u;
    static constexpr quint32 kBlobCheckXor = 0x8D6A2B5Fu;
    static constexpr quint32 kBlobVersionWord = 0x0BDB201Cu;

    // The steps of an addition, each on the disk before the next begins, and
    // the moment a copy out or a blob is complete but not yet under its name;
    // a test hook may hold the working thread right after each.
    enum AddStep {
        eBackupCopied = 1,
        eBackupFlagged = 2,
        ePackageWritten = 3,
        eBackupCleared = 4,
        eCopyOutWritten = 5,
        eBlobWritten = 6,
        // An entry of a batch is written and its zip kept open for the
        // next one: the package on the disk has no directory yet.
        eEntryHeld = 7
    };
    using AddStepHook = void (*)(int step);
    static void setAddStepHook(AddStepHook hook);

    // The Space's cache under the archive folder (the archive manager's when
    // empty).
    explicit CVersionCache(const QSharedPointer<CSpace>& space, const CPath& archivePath = CPath());
    CVersionCache(quint32 spaceID, const QByteArray& spaceGlobalID, const CPath& archivePath);
    ~CVersionCache() override;

    quint32 spaceID() const { return m_SpaceID; }
    QByteArray spaceGlobalID() const { return m_SpaceGlobalID; }

    // ---- Layout
    CPath packageDirPath(const QByteArray& packageID, bool create) const;
    CPath packagePath(const QByteArray& packageID, bool create) const;
    qint64 packageSize(const QByteArray& packageID = QByteArray()) const;
    CPath packageLogPath() const;

    // ---- Current package
    void initVersionCache();
    bool startPackage();
    bool endPackage(const QByteArray& packageID, bool corrupt);
    void closeOpenPackage();
    void removeIdlePackageLog();
    QByteArray currentPackageID() const;
    int entryCount() const;

    // ---- Entries
    // Adds the file as one entry; the package ID is set only on success. A
    // file that changes while it is copied is refused (why says so), so the
    // caller may try again later.
    bool copyIn(CArchiveManager* manager, const CPath& source, const QByteArray& entryName, QByteArray* packageID,
                QByteArray* md5, bool singleEntry, QString* why = nullptr);
    // Writes one entry to the target, which appears only complete. Given a
    // size (>= 0) or an MD5, an entry that is larger or has another digest is
    // refused and no target is left. Not durable: the target is neither
    // synced nor its name, for a caller that syncs the file itself and moves
    // it on at once (a crash can leave only a stray file there).
    bool copyOut(const QByteArray& packageID, const QByteArray& entryName, const CPath& target, QByteArray* md5,
                 qint64* size, bool removeTarget, qint64 expectedSize = -1, const QByteArray& expectedMd5 = {},
                 QString* why = nullptr, bool durable = true);
    bool exists(const QByteArray& packageID);
    bool remove(const QByteArray& packageID, bool deleteRecord);

    // ---- Batches
    // The additions of one thread between beginBatch() and flushBatch() share
    // one addition sequence: the package is backed up once, and its entries
    // reach the disk and the backup is dropped only in flushBatch(), which the
    // caller runs before it commits the rows that name them (a crash before
    // that undoes the whole batch at the next start). The current package
    // never ends on the batch's thread while the batch is open, as its record
    // could otherwise be lost with the caller's uncommitted transaction: an
    // addition that needs a new package is refused, and endBatch(), called
    // after the commit or rollback, ends the package. Another thread's
    // addition first completes the batch's open sequence.
    // False when another thread's batch is open (the caller adds one by one).
    bool beginBatch();
    // Whether the file (of the size) fits into the current package; when it
    // does not, the package is ended by endBatch().
    bool batchHasRoomFor(CArchiveManager* manager, const CPath& source, qint64 size);
    // The batch's entries are on the disk; false, with the package put back
    // as it was before the batch, when they cannot be or an addition failed
    // after others of the batch (the caller rolls its rows back).
    bool flushBatch();
    // Leaves the batch; ends the package when an addition asked for it. Sets
    // packageEnded when it did. False when the package could not be ended.
    bool endBatch(bool* packageEnded = nullptr);

    // ---- Blobs
    // discard: the blob is corrupt. writeFailed: the package could not be
    // written (a full disk): the blob is sound and is tried again later.
    // With group, the package's name is not synced nor the package recorded:
    // it joins the group, whose owner does both (CStoredPackages).
    bool copyInAndDecrypt(const QByteArray& packageID, bool* discard, bool* writeFailed = nullptr,
                          CStoredPackages* group = nullptr);
    // alongside: other blobs are encrypted at the same time on other
    // threads, so the blob's digest runs on this one (CAESMd5Crypter).
    bool copyOutAndEncrypt(const QByteArray& packageID, QByteArray* blobMd5, bool* exists, qint64* size,
                           bool alongside = false);
    // A package whose blob is written into the intake as it arrives (see
    // CPackageIntake); null when the package cannot be taken in.
    std::unique_ptr<CPackageIntake> openIntake(const QByteArray& packageID);
    std::unique_ptr<CPackageIntake> openIntake(const QByteArray& packageID, const QByteArray& key);
    // Ends an intake's blob and stores its package as copyInAndDecrypt does.
    bool storeIntake(CPackageIntake& intake, bool* discard, bool* writeFailed = nullptr,
                     CStoredPackages* group = nullptr);
    // storeIntake in two halves, for a caller that checks one package on a
    // helper thread while the next blobs come in. prepareIntake runs on the
    // caller's thread: it ends the blob and reads from the database what the
    // package must hold (null, with the flags set as storeIntake sets them,
    // when the blob failed). checkIntake reads and syncs only the package's
    // own file and may run on any thread: the package is checked and put
    // under its name, into the group when one is given; the caller records it.
    std::unique_ptr<CIntakeCheck> prepareIntake(CPackageIntake& intake, bool* discard, bool* upgradeRequired,
                                                bool* writeFailed);
    bool checkIntake(CIntakeCheck& check, CStoredPackages* group);
    // The same with the blob file and key given.
    bool decryptBlob(const CPath& blob, const QByteArray& key, const QByteArray& packageID, bool* discard,
                     bool* upgradeRequired, bool* writeFailed = nullptr, CStoredPackages* group = nullptr);
    bool encryptBlob(const QByteArray& packageID, const CPath& blob, const QByteArray& key, QByteArray* blobMd5,
                     bool* exists, qint64* size, bool alongside = false);

    // The copy loop of the entries: exactly size bytes (fewer when the source
    // ends first), digested in the same pass unless md5 is null.
    static bool copyData(QIODevice* source, QIODevice* target, QByteArray* md5, qint64 size,
                         qint64* copied = nullptr, qint64 limit = -1);
    static quint32 blobVersion(quint32 versionWord) { return (versionWord - kBlobBase) / kBlobStep; }
    // Makes the last entry of the name the current one of an unzipping
    // package. A version added again (a retry after a failed commit, content
    // fetched anew) leaves its earlier entry in the package: the latest is
    // the one its row names.
    static bool selectLatestEntry(QuaZip* zip, const QByteArray& entryName);

private:
    friend class CVersionCacheTest;

    bool startPackageLocked();
    bool claimPackage(const QByteArray& packageID);
    void releasePackage();
    void releasePackageLocked();
    // Backs up the package from tailOffset, where the open zip writes next,
    // to its end; the whole package when tailOffset is -1 or not the start
    // of a central directory.
    bool backupPackage(const QByteArray& packageID, qint64 tailOffset);
    void setContainsBackup(bool on);
    void recoverPackage();
    bool recoverPackageLocked();
    QSharedPointer<QuaZip> openPackage(bool* corrupt);
    bool closePackage(QSharedPointer<QuaZip>& zip);
    bool packageMustEnd(qint64 size, qint64 estimate, bool singleEntry) const;
    static qint64 sizeEstimate(CArchiveManager* manager, const CPath& source, qint64 size);
    bool finishAdditionLocked();
    // Closes the batch's held zip, which writes its central directory; false
    // (the batch broken, the package put back) when that fails.
    bool closeHeldZipLocked();
    // The size the package has, or will have once the held zip is closed.
    qint64 packageSizeLocked(const QByteArray& packageID) const;
    bool inBatchLocked() const { return m_BatchThread != nullptr && m_BatchThread == QThread::currentThread(); }
    bool openLog();
    // storeIntake, telling a blob of a newer format by upgradeRequired.
    bool storeIntakeChecked(CPackageIntake& intake, bool* discard, bool* upgradeRequired, bool* writeFailed,
                            CStoredPackages* group);
    // Notes the digests of a package just checked and put in place.
    void rememberCheckedPackage(const QByteArray& packageID, const QHash<QByteArray, QByteArray>& digests);
    // The checked MD5 of the entry when the open package file (fd) is the
    // one that was checked; empty otherwise.
    QByteArray checkedDigest(const QByteArray& packageID, int fd, const QByteArray& entryName) const;
    // selectLatestEntry through the index of the package's entries, read
    // once for the package file (fd) as it is now and kept for the next
    // copies out of it.
    bool selectIndexedEntry(QuaZip* zip, const QByteArray& packageID, int fd, const QByteArray& entryName);
    CPath archivePath() const;

    // ---- The steps of copyIn --------------------------------------------------
    struct Addition;
    // Opens the source and reads its stamp; the deflate parameters of its rule.
    bool openAdditionSource(CArchiveManager* manager, Addition& addition);
    // Claims the current package (started or ended as needed) and opens it.
    bool claimAdditionPackage(Addition& addition);
    // The package backed up, unless the batch's open sequence covers it.
    bool backUpForAddition(Addition& addition, QuaZipFile& entry);
    // A stream deflated ahead, else a level the probe chose.
    void chooseAdditionDeflate(Addition& addition);
    // The entry written and the package closed; sum is the content's MD5.
    bool writeAdditionEntry(Addition& addition, QuaZipFile& entry, const QByteArray& entryName, QByteArray* sum);
    // Starts the disk writing what the zip has written to its package so far.
    static void startPackageWriteback(QuaZip* zip);
    // The entry counted and the claim released; outside a batch the backup is
    // dropped and a full package ended.
    bool completeAddition(Addition& addition, QByteArray* packageID);
    // Puts the package back as it was before the addition and releases it.
    bool failAddition(Addition& addition, QuaZipFile& entry, const QString& text);

    QWeakPointer<CSpace> m_Space;
    quint32 m_SpaceID = 0;
    QByteArray m_SpaceGlobalID;
    CPath m_ArchivePath;

    mutable QMutex m_Mutex;
    QByteArray m_CurrentPackageID;
    int m_EntryCount = -1;
    CPackageLog m_PackageLog;
    QWaitCondition m_PackageFree;
    bool m_PackageBusy = false;
    QMap<QByteArray, int> m_CorruptCounts;
    // Packages written here from a blob after each expected entry was read
    // and found to have its version's MD5, with the package file's identity
    // and stamp right after it was put in place. While the file still has
    // them, a copy out of such an entry reads the bytes that were checked:
    // the zip's CRC-32 of the entry guards the read, and the MD5 is taken
    // from here instead of being worked out a second time. Bounded; an entry
    // that is not here is digested as before.
    struct CheckedPackage
    {
        quint64 device = 0;
        quint64 inode = 0;
        CFSFileStamp stamp;
        QHash<QByteArray, QByteArray> digests; // entry name -> MD5
    };
    static constexpr int kMaxCheckedPackages = 4096;
    QHash<QByteArray, CheckedPackage> m_CheckedPackages;
    // The entry indexes of the packages copied out of last, each with the
    // identity and stamp of the file it was read from.
    struct IndexedPackage
    {
        quint64 device = 0;
        quint64 inode = 0;
        CFSFileStamp stamp;
        CPackageEntryIndex index;
    };
    static constexpr int kMaxIndexedPackages = 8;
    QHash<QByteArray, IndexedPackage> m_EntryIndexes;
    // The open batch: its thread, whether its addition sequence is open (the
    // flag on the disk, entries not yet synced), whether an addition of it
    // failed after others, and the package end it asked for.
    enum BatchEnd { eNoEnd = 0, eEnd, eEndCorrupt };
    QThread* m_BatchThread = nullptr;
    bool m_AdditionOpen = false;
    bool m_BatchBroken = false;
    BatchEnd m_BatchEnd = eNoEnd;
    // The batch's package stays open between its additions, so that its
    // central directory is read once per batch rather than once per entry,
    // and written once when the batch's entries go to the disk. While it is
    // held the file has no directory: whoever else needs the package closes
    // it first. m_HeldTail: the bytes the directory and end records will
    // take after the zip's position when it closes.
    QSharedPointer<QuaZip> m_HeldZip;
    QByteArray m_HeldPackage;
    qint64 m_HeldTail = 0;
};
