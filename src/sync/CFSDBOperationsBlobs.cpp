// Blobs: the content of file versions going into the version cache and coming
// out of it (or of the other places that hold it) for upload and restore.

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>

#include "CContext.h"
#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "fs/CFSLock.h"
#include "fs/CFSLockGuard.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/CFileRecord.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"
#include "sync/IBlobDownloader.h"

namespace {

bool blobIsDir(const CDBFile& file)
{
    return (file.getFlags() & CDBFileFlag::Directory) != 0;
}

// What tells a changed file apart: size, modification and change times.
struct blobSourceStamp
{
    bool valid = false;
    qint64 size = -1;
    struct timespec mtime = {};
    struct timespec ctime = {};
    ino_t inode = 0;

    static blobSourceStamp of(const CPath& path)
    {
        blobSourceStamp s;
        struct stat st;
        if (::lstat(QFile::encodeName(path.toString()).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            s.valid = true;
            s.size = static_cast<qint64>(st.st_size);
            s.mtime = st.st_mtim;
            s.ctime = st.st_ctim;
            s.inode = st.st_ino;
        }
        return s;
    }
    bool operator==(const blobSourceStamp& o) const
    {
        return valid && o.valid && size == o.size && inode == o.inode && mtime.tv_sec == o.mtime.tv_sec
            && mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

// The write lock, taken through the file wrapper.
class CBlobImportLock : public CFSLock
{
public:
    explicit CBlobImportLock(const CPath& path)
        : CFSLock(path)
    { }
};

} // namespace

CPath CFSDBOperations::localPathOf(const CDBFile& file) const
{
    CPath path = m_Space->getSpaceRoot();
    path.append(CPath(file.getPath()));
    path.append(CPath(file.getName()));
    return path;
}

bool CFSDBOperations::createBlob(const CDBFile& file, CDBVersion& version)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (blobIsDir(file)) {
        kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    return importBlob(file, version, localPathOf(file));
}

bool CFSDBOperations::importBlob(const CDBFile& file, CDBVersion& version, const CPath& localPath)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (blobIsDir(file)) {
        kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }

    CBlobImportLock lock(localPath);
    if (!lock.lockForWrite()) {
        LOG_CRITICAL << "CFSDBOperations::importBlob" << "failed to get write lock" << localPath.toString();
        QM_FSDB_EXIT(Delay);
    }
    CFSLockGuard lockGuard(&lock);

    const blobSourceStamp before = blobSourceStamp::of(localPath);
    if (!before.valid) {
        LOG_CRITICAL << "CFSDBOperations::importBlob" << "source is not a readable file" << localPath.toString();
        QM_FSDB_EXIT(Delay);
    }
    // The file may have grown since the version was described: reserve for
    // the larger of the two.
    const qint64 expected = qMax(version.getSize(), before.size);
    const qint64 reserve = static_cast<qint64>(static_cast<double>(expected) * 1.01);
    CWorkingCacheReservation reservation(m_Task, reserve, CWorkingCacheManager::eKindImport);
    if (!reservation.isConfirmed()) {
        LOG_WARNING << "CFSDBOperations::importBlob" << "importing blob aborted, no free working cache";
        QM_FSDB_EXIT(Abort);
    }

    const bool report = expected >= kImportReportSize;
    if (report)
        emit fileDelayed(file.getSpaceID(), file.getPath(), file.getName(), blobIsDir(file), (file.getFlags() & CDBFileFlag::Trashed) != 0,
                         FDT_InProcess);
    QByteArray resourceID;
    QByteArray sourceMD5;
    QString why;
    const bool copied = archiveManager()->copyIn(file.getSpaceID(), localPath, version.getGlobalID(), &resourceID,
                                                 &sourceMD5, false, &why);
    if (copied)
        importCopied(localPath);
    const blobSourceStamp after = blobSourceStamp::of(localPath);
    if (report)
        emit fileUndelayed(file.getSpaceID(), file.getPath(), file.getName(), blobIsDir(file), (file.getFlags() & CDBFileFlag::Trashed) != 0,
                           FDT_InProcess);
    if (!copied) {
        LOG_CRITICAL << "CFSDBOperations::importBlob" << "failed to copy into the version cache"
                     << localPath.toString() << why;
        QM_FSDB_EXIT(Error);
    }
    if (resourceID.isEmpty()) {
        kxPrintAssert("!resourceID.isEmpty()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (sourceMD5.isEmpty()) {
        kxPrintAssert("!sourceMD5.isEmpty()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!(before == after)) {
        // Whatever went into the cache may be torn: the version must not
        // name it. The archiver parks the event and imports again.
        LOG_WARNING << "CFSDBOperations::importBlob" << "source changed during the copy" << localPath.toString();
        QM_FSDB_EXIT(Delay);
    }

    version.setFlag(CDBVersionFlag::Archived, true);
    version.setFlag(CDBVersionFlag::Compressed, true);
    version.setResourceID(resourceID);
    version.setFingerprint(sourceMD5);
    // The size of what was copied, not what was believed before.
    version.setSize(after.size);
    version.setArchiveTime(static_cast<double>(QDateTime::currentMSecsSinceEpoch()));
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::takeFromBackupFolder(const CDBFile& file, const CDBVersion& version, const CPath& target,
                                           bool move)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    const CPath backupRoot = m_Space->getBackupSpaceRoot();
    if (backupRoot.isEmpty())
        return false;
    CPath source = backupRoot;
    source.append(CPath(file.getPath()));
    source.append(CPath(file.getName()));

    CFileInfo info(source);
    if (!CFile::existsCS(source) || info.isDir() || info.isSymLink())
        return false;
    const CFileRecord onDisk = CFileRecord::fromPath(info, backupRoot);
    const CFileRecord wanted = CFileRecord::fromFileVersion(file, version);
    bool ok = false;
    if (!CFileRecord::isContentEqual(onDisk, wanted, &ok) || !ok)
        return false;

    // The target lies in the Space folder: written only through its real
    // parent folder.
    CFSParentDir parent(m_Space->getSpaceRoot(), target);
    if (!parent.isOpen()) {
        LOG_CRITICAL << "CFSDBOperations::takeFromBackupFolder" << "target folder not usable" << target.toString()
                     << parent.errorString();
        return false;
    }
    // An item at the target is never replaced.
    if (move && CFSParentDir::renameInto(source, parent, true))
        return true;
    QString why;
    if (!CFSParentDir::copyInto(source, parent, false, nullptr, &why)) {
        LOG_CRITICAL << "CFSDBOperations::takeFromBackupFolder" << "failed to copy file" << source.toString()
                     << target.toString() << why;
        return false;
    }
    return true;
}

bool CFSDBOperations::getBlob(const CDBVersion& version, const CDBFile& file, const CPath& target,
                              bool scheduleDownload)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    // 1. The offline copy.
    if (version.getFlags() & CDBVersionFlag::OfflineArchived) {
        const CPath blobName = COfflineArchiveManager::instance()->offlineVersionPath(
            m_Space->getSpaceID(), version.getGlobalID(), file.getName(), false);
        if (!CFile::exists(blobName)) {
            // The copy went missing: the flag no longer tells the truth, and
            // the other places may still hold the content.
            LOG_CRITICAL << "CFSDBOperations::getBlob" << "offline copy missing" << blobName.toString();
            if (version.getID() != 0
                && !CDBAPI().setVersionFlags(version.getID(), version.getFlags() & ~CDBVersionFlag::OfflineArchived))
                LOG_CRITICAL << "CFSDBOperations::getBlob" << "failed to clear the offline flag" << version.getID();
        } else if (CFile::copy(blobName, target)) {
            return true;
        } else {
            LOG_CRITICAL << "CFSDBOperations::getBlob" << "failed to copy file" << blobName.toString()
                         << target.toString();
        }
    }
    // 2. The file in the Space folder, when it holds this version.
    if (file.getCurrentVersionIDInFS() == version.getID() && version.getID() != 0) {
        const CPath spaceFile = localPathOf(file);
        if (CFile::copy(spaceFile, target)) {
            bool ok = false;
            const QByteArray fingerprint = CFileRecord::fromFileInfo(CFileInfo(target)).getFingerprint(&ok);
            if (ok && fingerprint == version.getFingerprint())
                return true;
            LOG_CRITICAL << "CFSDBOperations::getBlob" << "incorrenct file hash, removing" << target.toString();
            if (!CFile::remove(target))
                LOG_CRITICAL << "CFSDBOperations::getBlob" << "failed to remove file" << target.toString();
        } else {
            LOG_CRITICAL << "CFSDBOperations::getBlob" << "failed to copy file" << spaceFile.toString()
                         << target.toString();
        }
    }
    // 3. The version cache.
    if (version.getFlags() & CDBVersionFlag::Archived) {
        QByteArray md5;
        qint64 size = -1;
        QString why;
        if (archiveManager()->copyOut(m_Space->getSpaceID(), version.getResourceID(), version.getGlobalID(), target,
                                      &md5, &size, true, version.getSize(), version.getFingerprint(), &why))
            return true;
        LOG_CRITICAL << "CFSDBOperations::getBlob" << "failed to copy from archive" << m_Space->getSpaceID()
                     << version.getResourceID() << version.getGlobalID() << target.toString() << why;
    }
    // 4. A download; the content arrives later.
    if (scheduleDownload) {
        if (!IBlobDownloader::hook()->downloadBlob(version.getSpaceID(), version.getResourceID(), version.getSize()))
            LOG_CRITICAL << "CFSDBOperations::getBlob" << "failed to schedule download blob" << version.toString();
    }
    return false;
}
