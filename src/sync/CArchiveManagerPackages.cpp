// The package operations of the archive manager (deletion, upload
// preparation and completion) and the removal of folders and files that
// resist deletion.

#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include "CGlobal.h"
#include "CHelperPools.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "fs/CDir.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CCacheNames.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CVersionCache.h"

namespace {

// A null why means the caller does not want a reason, so the failure paths can call this without
// testing the pointer.
void packagesSetWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

} // namespace

// With a version cache for the Space, the cache does the whole removal. The rest runs only when
// versionCache returns null, and then builds the file path from the Space's database row.
bool CArchiveManager::deleteBlob(quint32 spaceID, const QByteArray& packageID, bool deleteRow)
{
    if (const auto cache = versionCache(spaceID))
        return cache->remove(packageID, deleteRow);
    CDBQuery row = CDBAPI().getSpace(spaceID);
    if (!row.isActive() || !row.next())
        return false;
    // A Space that is gone: its folder still carries its global ID.
    const QByteArray space = CCacheNames::pathID(row.getByteArray(QStringLiteral("GlobalID")));
    const QByteArray id = CCacheNames::pathID(packageID);
    // An empty part could leave the path naming a folder above the package, so neither a record
    // nor a file is touched.
    if (space.isEmpty() || id.isEmpty()) {
        LOG_CRITICAL << "Refused package path" << spaceID << packageID;
        return false;
    }
    CPath file = getArchivePath();
    file.append(QString::fromLatin1(space));
    // Packages are spread over subfolders named after the first two characters of their path ID:
    // ab12cd is looked for under ab/ab12cd in the Space's folder.
    file.append(QString::fromLatin1(id.left(2)));
    file.append(QString::fromLatin1(id));
    QFileInfo info(file.toString());
    const bool present = info.exists();
    // The record step comes first: if it fails, the file stays where it is. If deleting the file
    // fails afterwards, the result is false although the record step is already done. A missing
    // file counts as 0 bytes.
    if (!removePackageFromDB(packageID, present ? info.size() : 0, deleteRow))
        return false;
    if (present) {
        LOG_INFO << "removing package in fs:" << packageID;
        if (!CFile::remove(file))
            return false;
        LOG_INFO << "package succesfully removed from fs:" << packageID;
    }
    return true;
}

bool CArchiveManager::insertRemoteRow(quint32 spaceID, const QByteArray& packageID)
{
    if (CDBAPI().insertPackage(spaceID, packageID, 0, CVersionCache::S_REMOTE, 0))
        return true;
    LOG_CRITICAL << "failed to insert package" << spaceID << packageID;
    return false;
}

// Encrypts only a package that is S_NEW or has no record. With any other status it returns true
// with needsUpload false and leaves blobMd5 and size unwritten, so callers must look at
// needsUpload before using them. On failure needsUpload stays true and says nothing.
bool CArchiveManager::prepareForUpload(quint32 spaceID, const QByteArray& packageID, QByteArray* blobMd5,
                                       bool* needsUpload, qint64* size, QString* why)
{
    *needsUpload = true;
    CDBQuery row = CDBAPI().getPackage(packageID);
    // Tells a failed query from one that found no row: the first ends the preparation, the second
    // goes on, as an unrecorded package may still lie in the cache.
    if (!row.isActive()) {
        packagesSetWhy(why, QStringLiteral("The package record cannot be read"));
        return false;
    }
    const bool hasRow = row.next();
    if (hasRow && row.getInt(QStringLiteral("Status")) != CVersionCache::S_NEW) {
        *needsUpload = false;
        return true;
    }
    const auto cache = versionCache(spaceID);
    if (!cache) {
        packagesSetWhy(why, QStringLiteral("The Space does not exist"));
        return false;
    }
    bool existsInFS = true;
    // A successful call does not yet mean there was a package: its absence is reported through
    // existsInFS, which is therefore tested separately below.
    if (!cache->copyOutAndEncrypt(packageID, blobMd5, &existsInFS, size)) {
        packagesSetWhy(why, QStringLiteral("The package cannot be prepared for upload"));
        return false;
    }
    if (existsInFS)
        return true;
    // An S_NEW record without a package on disk leaves nothing to upload, so the record is dropped
    // with size 0 and the package reported as done.
    if (hasRow) {
        KX_ASSERT(false);
        LOG_CRITICAL << "(!packageExistsInFS && packageExistsInDB):" << spaceID << packageID;
        if (!removePackageFromDB(packageID, 0, true)) {
            packagesSetWhy(why, QStringLiteral("The package record cannot be removed"));
            return false;
        }
        *needsUpload = false;
        return true;
    }
    // Neither on the disk nor recorded: nothing says it ever went up, so it
    // is not taken as uploaded.
    LOG_CRITICAL << QStringLiteral("package %1 in space %2 is neither in the version cache nor in the database")
                        .arg(QString::fromLatin1(packageID))
                        .arg(spaceID);
    packagesSetWhy(why, QStringLiteral("The package is neither in the version cache nor recorded"));
    return false;
}

namespace {

// The encryptions of one build side by side: each also hashes on a helper
// of its own, so half the cores, at most four.
QThreadPool* packagesEncryptPool()
{
    // 6 threads give 3, 16 give 4 instead of 8, and a single one halves to 0 and is raised to 1.
    return CHelperPools::pool("blob-encrypt", qBound(1, QThread::idealThreadCount() / 2, 4));
}

} // namespace

// Works in three passes: sort the items by their recorded status, encrypt those that need it, then
// judge the outcomes. Each item carries its own ok and why, so one failing package does not stop
// the others. The call blocks until all encryptions have ended.
void CArchiveManager::prepareForUploads(quint32 spaceID, std::vector<UploadPreparation>& items)
{
    struct Pending
    {
        // Points into the caller's vector, which must not be resized while the jobs run.
        UploadPreparation* item;
        bool hasRow;
        bool exists;
    };
    std::vector<Pending> pending;
    // A null cache is no failure yet: items that are already past S_NEW succeed without one.
    const auto cache = versionCache(spaceID);
    // The records of all packages in one go: a statement a package would wait
    // for the database lock once for each while the archiver writes.
    QList<QByteArray> ids;
    for (const UploadPreparation& item : items)
        ids.append(item.packageID);
    QHash<QByteArray, int> statuses;
    const bool readable = CDBAPI().getPackageStatuses(ids, &statuses);
    for (UploadPreparation& item : items) {
        item.needsUpload = true;
        item.ok = false;
        item.size = 0;
        // A failed lookup fails each item with the same reason; pending stays empty and nothing is
        // encrypted.
        if (!readable) {
            item.why = QStringLiteral("The package record cannot be read");
            continue;
        }
        const auto status = statuses.constFind(item.packageID);
        const bool hasRow = status != statuses.constEnd();
        // With X uploaded, Y still S_NEW and Z unrecorded, X is finished here, while Y and Z go on
        // to pending with hasRow true and false.
        if (hasRow && status.value() != CVersionCache::S_NEW) {
            item.needsUpload = false;
            item.ok = true;
            continue;
        }
        if (!cache) {
            item.why = QStringLiteral("The Space does not exist");
            continue;
        }
        pending.push_back(Pending{&item, hasRow, true});
    }
    // A package that can still grow is ended here, with its records, before
    // any encryption runs beside this thread.
    const QByteArray current = cache ? cache->currentPackageID() : QByteArray();
    std::vector<QFuture<void>> running;
    running.reserve(pending.size());
    // Several blobs at once: each digests on its own thread.
    const bool alongside = pending.size() > 1;
    for (Pending& entry : pending) {
        UploadPreparation* item = entry.item;
        // The cache pointer is copied, which keeps the cache alive for the job, but entry is a
        // reference: pending must not grow or shrink from here until the jobs have ended. Each job
        // writes only to its own item and entry, so the results need no lock.
        auto encrypt = [cache, item, &entry, alongside] {
            item->ok = cache->copyOutAndEncrypt(item->packageID, &item->blobMd5, &entry.exists, &item->size,
                                                alongside);
        };
        if (!current.isEmpty() && item->packageID == current)
            encrypt();
        else
            running.push_back(QtConcurrent::run(packagesEncryptPool(), CHelperPools::releasing(encrypt)));
    }
    // The jobs write ok, exists, blobMd5 and size, so none of these may be read before this wait
    // is over.
    for (QFuture<void>& job : running)
        job.waitForFinished();
    // The outcomes in order, as prepareForUpload takes them.
    for (Pending& entry : pending) {
        UploadPreparation* item = entry.item;
        if (!item->ok) {
            item->why = QStringLiteral("The package cannot be prepared for upload");
            continue;
        }
        if (entry.exists)
            continue;
        // The encryption reported success without a package on disk, so ok is withdrawn until the
        // stale record, if there is one, has been removed.
        item->ok = false;
        if (entry.hasRow) {
            KX_ASSERT(false);
            LOG_CRITICAL << "(!packageExistsInFS && packageExistsInDB):" << spaceID << item->packageID;
            if (!removePackageFromDB(item->packageID, 0, true)) {
                item->why = QStringLiteral("The package record cannot be removed");
                continue;
            }
            item->needsUpload = false;
            item->ok = true;
            continue;
        }
        LOG_CRITICAL << QStringLiteral("package %1 in space %2 is neither in the version cache nor in the database")
                            .arg(QString::fromLatin1(item->packageID))
                            .arg(spaceID);
        item->why = QStringLiteral("The package is neither in the version cache nor recorded");
    }
}

bool CArchiveManager::uploadComplete(quint32 spaceID, const QByteArray& packageID)
{
    CDBAPI api;
    // Status and size are read before the update overwrites the status, because the booking needs
    // the old class. Without a readable row the size stays 0 and a booking would move no bytes.
    CDBQuery row = api.getPackage(packageID);
    int oldStatus = CVersionCache::S_UNREFERENCED;
    qint64 size = 0;
    if (row.isActive() && row.next()) {
        oldStatus = row.getInt(QStringLiteral("Status"));
        size = row.getInt64(QStringLiteral("Size"));
    }
    int changed = 0;
    if (api.setPackageStatus(packageID, CVersionCache::S_UPLOADED, &changed)) {
        // Booking only when exactly one row changed keeps the totals in step with the records.
        if (changed == 1)
            bookStatusChange(oldStatus, CVersionCache::S_UPLOADED, size);
        return true;
    }
    LOG_CRITICAL << "Unable to update resource status" << packageID;
    // A failed update that still reports changed rows is given up; with none changed, the record
    // is taken as missing and inserted as S_REMOTE.
    if (changed != 0)
        return false;
    KX_ASSERT(false);
    LOG_WARNING << QStringLiteral("package %1 in space %2 not found in db, inserting ...")
                       .arg(QString::fromLatin1(packageID))
                       .arg(spaceID);
    return insertRemoteRow(spaceID, packageID);
}

// ---- Removal

static CPath packagesUniqueSibling(const CPath& path, const QString& word)
{
    CPath candidate = path;
    candidate.setName(QStringLiteral("%1_%2").arg(path.lastComponent(), word));
    // For abc and the word removed this tries abc_removed, abc_removed_2, abc_removed_3 and so on
    // until a name is free. The name is built from path each time, so suffixes do not pile up.
    for (int n = 2; QFileInfo::exists(candidate.toString()); ++n)
        candidate.setName(QStringLiteral("%1_%2_%3").arg(path.lastComponent(), word).arg(n));
    return candidate;
}

// The caller passes how often removal has failed so far, and higher counts unlock further
// measures. True means there is nothing more to try, not that the directory is gone: from 6
// attempts on it is returned even if the directory is still in place.
bool CArchiveManager::getRidOfDirectory(const CPath& dir, int attempts, bool recursive)
{
    // A missing directory counts as removed, so a removal that was interrupted later on can be
    // repeated.
    if (!QFileInfo(dir.toString()).isDir()) {
        LOG_WARNING << "Directory does not exist:" << dir;
        return true;
    }
    CDir folder;
    if (folder.rmdir(dir, recursive))
        return true;
    // Moving takes the contents along, so it is tried only when the caller allowed the contents to
    // go.
    if (recursive) {
        const CPath target = getJunkPath();
        LOG_WARNING << "Cannot remove directory, moving..." << dir << "-->" << target;
        if (!target.isEmpty() && folder.rename(dir, target))
            return true;
    } else {
        LOG_WARNING << "Removing directory failed:" << dir;
    }
    // Renaming in place at least frees the original path. It applies to non-recursive removals
    // too.
    if (attempts >= 3) {
        const CPath target = packagesUniqueSibling(dir, QStringLiteral("removed"));
        LOG_WARNING << "Failed to move/remove directory, renaming..." << dir << "-->" << target;
        if (folder.rename(dir, target))
            return true;
        LOG_WARNING << "Failed to rename" << dir << "-->" << target;
    }
    if (attempts >= 6) {
        LOG_WARNING << "Failed to delete/move/rename directory, IGNORING!..." << dir;
        return true;
    }
    return false;
}

// Keeps no count of attempts: a file that can be neither deleted nor moved to the junk path gives
// false each time.
bool CArchiveManager::getRidOfFile(const CPath& file)
{
    if (!QFileInfo::exists(file.toString())) {
        LOG_WARNING << "File does not exist:" << file;
        return true;
    }
    if (CFile::remove(file))
        return true;
    const CPath target = getJunkPath();
    LOG_WARNING << "Failed to delete file, moving" << file << "to" << target;
    if (!target.isEmpty() && CFile::rename(file, target))
        return true;
    LOG_CRITICAL << "Failed to move file" << file << "to" << target;
    return false;
}

int CArchiveManager::removalAttempts(quint32 spaceID) const
{
    // The cast is needed because m_CacheMutex is not mutable. The mutex is not recursive, so
    // callers must not hold it here.
    QMutexLocker locker(const_cast<QMutex*>(&m_CacheMutex));
    return m_RemovalAttempts.value(spaceID);
}

// The rows are deleted only after the folder has been dealt with, so after a failure they are
// still there and the call can be repeated.
bool CArchiveManager::removeSpaceVersionCache(const QSharedPointer<CSpace>& space)
{
    if (!space) {
        KX_ASSERT(!space.isNull());
        return false;
    }
    const quint32 id = space->getSpaceID();
    const QByteArray globalID = CCacheNames::pathID(space->getGlobalID());
    // The open package is closed first, as an open file can keep its folder from being deleted on
    // some platforms.
    closeOpenPackage(id);
    // A cache folder is only ever made under a plain ID: with any other there
    // is no folder to remove, and the Space's rows go all the same.
    if (globalID.isEmpty()) {
        LOG_WARNING << "Space" << id << "has no usable global ID: no version cache folder to remove";
    } else {
        CPath folder = getArchivePath();
        folder.append(QString::fromLatin1(globalID));
        if (!getRidOfDirectory(folder, removalAttempts(id), true)) {
            QMutexLocker locker(&m_CacheMutex);
            // A missing entry starts at 0, so if only this method fails, the fourth call passes 3
            // and is the first to try the rename, and the seventh passes 6 and goes on to the rows
            // regardless.
            ++m_RemovalAttempts[id];
            return false;
        }
    }
    if (!CDBAPI().deletePackagesOfSpace(id))
        return false;
    forgetVersionCache(id);
    // The rows went in bulk with no booking per package here, so the totals are read afresh. False
    // can thus also mean that only this reload failed.
    return loadPackageTotals(true);
}

bool CArchiveManager::removeSpaceOfflineCache(const QSharedPointer<CSpace>& space)
{
    if (!space) {
        KX_ASSERT(!space.isNull());
        return false;
    }
    const quint32 id = space->getSpaceID();
    const QByteArray globalID = CCacheNames::pathID(space->getGlobalID());
    // Offline copies are only ever stored under a plain ID.
    if (globalID.isEmpty())
        return true;
    CPath folder = COfflineArchiveManager::instance()->getOfflineArchivePath();
    folder.append(QString::fromLatin1(globalID));
    const bool ok = getRidOfDirectory(folder, removalAttempts(id), true);
    if (!ok) {
        QMutexLocker locker(&m_CacheMutex);
        // This is the counter removeSpaceVersionCache uses as well: two failures there and one
        // here already let the next attempt of either try the rename.
        ++m_RemovalAttempts[id];
    }
    return ok;
}
