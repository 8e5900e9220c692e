// The package records of the archive manager: a downloaded package is
// registered, a package leaves the local cache, and the versions of a package
// carry the Archived flag while it is local. Each runs in one transaction;
// totals and signals follow only a commit.

#include "CGlobal.h"
#include "db/CDBAPI.h"
#include "db/CDBFile.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"
#include "sync/CArchiveManager.h"
#include "sync/CVersionCache.h"

// Keeps a package's database row, the Archived flag on its versions and the size totals in step.
// Registration goes through addPackagesToDB, for which this form builds a list of one; removal
// goes through removePackageFromDB. Both change the row first, then call setArchiveBit within
// their own transaction, and hand sizes to bookStatusChange only once the commit has succeeded. A
// failing step returns false before that, so the totals stay as they were.
bool CArchiveManager::addPackageToDB(quint32 spaceID, const QByteArray& packageID, qint64 size)
{
    return addPackagesToDB(spaceID, {CStoredPackages::Entry{packageID, size}});
}

// The list succeeds or fails as a whole: when the third of five packages fails, the return skips
// the commit and nothing is booked for the first two either. An empty list returns true without
// touching a row.
bool CArchiveManager::addPackagesToDB(quint32 spaceID, const std::vector<CStoredPackages::Entry>& packages)
{
    // What a row counted for before the update, kept until after the commit because the row no
    // longer shows it by then.
    struct Booking
    {
        int oldStatus;
        qint64 oldSize;
        qint64 size;
    };
    std::vector<Booking> bookings;
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBAPI api;
    for (const CStoredPackages::Entry& package : packages) {
        const QByteArray& packageID = package.packageID;
        const qint64 size = package.size;
        LOG_INFO << "adding package to db:" << packageID << size;
        CDBQuery row = api.getPackage(packageID);
        if (!row.isActive())
            return false;
        const bool hadRow = row.next();
        const int oldStatus = hadRow ? row.getInt(QStringLiteral("Status")) : CVersionCache::S_REMOTE;
        const qint64 oldSize = hadRow ? row.getInt64(QStringLiteral("Size")) : 0;
        if (hadRow) {
            // A stored size of 0 fits any new size. Another mismatch, or a row that is already
            // local, is reported, and the update below then writes the new status and size over
            // it.
            if (oldStatus != CVersionCache::S_REMOTE || (oldSize != 0 && oldSize != size)) {
                KX_ASSERT(false);
                LOG_CRITICAL << "Unexpected package found" << spaceID << packageID << oldStatus << oldSize << size;
            }
            if (!api.setPackageDownloaded(packageID, CVersionCache::S_DOWNLOADED, size)) {
                LOG_CRITICAL << "Failed to updatePackage" << spaceID << packageID;
                return false;
            }
        } else if (!api.insertPackage(spaceID, packageID, size, CVersionCache::S_DOWNLOADED, 0)) {
            LOG_CRITICAL << "Failed to insertPackage" << spaceID << packageID;
            return false;
        }
        if (!setArchiveBit(packageID, true)) {
            LOG_CRITICAL << "Failed set archive bit in database" << spaceID << packageID;
            return false;
        }
        bookings.push_back(Booking{oldStatus, oldSize, size});
    }
    if (!transaction.commit())
        return false;
    LOG_INFO << "packages successfully added to db:" << packages.size();
    // The old rows' bytes leave their class; the packages are now cleanable.
    for (const Booking& booking : bookings) {
        // Two calls, since one call carries one size: a row downloaded with 100 bytes and
        // registered again with 120 first gives 100 back to remote, then moves 120 to downloaded.
        bookStatusChange(booking.oldStatus, CVersionCache::S_REMOTE, booking.oldSize);
        bookStatusChange(CVersionCache::S_REMOTE, CVersionCache::S_DOWNLOADED, booking.size);
    }
    return true;
}

// With deleteRecord the row goes, otherwise it stays and turns remote. A package without a row is
// no failure: wasLocal keeps its initial true, the versions still lose the Archived flag and the
// result is true.
bool CArchiveManager::removePackageFromDB(const QByteArray& packageID, qint64 size, bool deleteRecord)
{
    LOG_INFO << "removing package from db:" << packageID << size;
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBAPI api;
    CDBQuery row = api.getPackage(packageID);
    if (!row.isActive())
        return false;
    const bool hadRow = row.next();
    int status = CVersionCache::S_REMOTE;
    int changed = 0;
    bool wasLocal = true;
    // The totals hold the size the row was booked with; callers whose package
    // file is gone pass 0 and must not leave those bytes counted.
    qint64 bookedSize = size;
    if (hadRow) {
        status = row.getInt(QStringLiteral("Status"));
        const qint64 rowSize = row.getInt64(QStringLiteral("Size"));
        if (size != 0 && rowSize != size)
            KX_ASSERT(rowSize == size);
        // The stored size wins over the argument: a row of 500 bytes removed with size 0 books
        // 500.
        bookedSize = rowSize;
        if (deleteRecord) {
            if (!api.deletePackage(packageID, &changed)) {
                LOG_CRITICAL << "Failed to deletePackage" << packageID;
                return false;
            }
        } else if (status != CVersionCache::S_REMOTE) {
            if (!api.setPackageStatus(packageID, CVersionCache::S_REMOTE, &changed)) {
                LOG_CRITICAL << "Failed to updatePackageStatus" << packageID;
                return false;
            }
        }
        wasLocal = status != CVersionCache::S_REMOTE;
    } else {
        LOG_WARNING << "package does not exist:" << packageID;
    }
    if (wasLocal && !setArchiveBit(packageID, false)) {
        LOG_CRITICAL << "Failed set archive bit in database" << packageID;
        return false;
    }
    if (!transaction.commit())
        return false;
    LOG_INFO << "package successfully removed from db:" << packageID << size;
    // changed stays 0 without a row and for a remote row that is kept, so neither moves a total.
    if (hadRow && changed > 0)
        bookStatusChange(status, CVersionCache::S_REMOTE, bookedSize);
    return true;
}

// The flag is written by one call for the whole package and repeated on the loaded versions, so
// the signals carry the new flags without a second read. A package without versions writes nothing
// and still returns true.
bool CArchiveManager::setArchiveBit(const QByteArray& packageID, bool on)
{
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBAPI api;
    CDBQuery query = api.getVersionsByResourceID(packageID, true);
    bool ok = query.isActive();
    QList<CDBVersion> versions = ok ? CDBVersion::listFromQuery(query, &ok) : QList<CDBVersion>();
    // A list that failed part way leaves no read open on the statement.
    query.finish();
    if (!ok)
        return false;
    if (!versions.isEmpty() && !api.setVersionsArchived(packageID, on))
        return false;
    QList<QPair<CDBFile, CDBVersion>> received;
    for (CDBVersion& version : versions) {
        const int flags = version.getFlags();
        if (on) {
            version.setFlags((flags | CDBVersionFlag::Archived) & ~CDBVersionFlag::Received);
            // Tests the flags read before the change, because the line above has already cleared
            // Received in the version.
            if ((flags & CDBVersionFlag::Received) && version.isValid(true)) {
                bool found = false;
                const CDBFile file = CDBFile::getFileByID(version.getFileID(), &found);
                if (found && file.isValid(true))
                    received.append(qMakePair(file, version));
            }
        } else {
            version.setFlags(flags & ~CDBVersionFlag::Archived);
        }
    }
    if (!transaction.commit())
        return false;
    for (const auto& pair : received)
        emit newFileVersionAvailable(pair.first, pair.second);
    for (const CDBVersion& version : versions)
        emit versionEntryChanged(version);
    return true;
}
