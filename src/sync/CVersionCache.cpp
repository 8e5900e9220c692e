#include "sync/CVersionCache.h"

#include <unistd.h>

#include <atomic>

#include "CGlobal.h"
#include "CLocking.h"
#include "CSettings.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "fs/CDir.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CCacheNames.h"
#include "sync/CVersionCacheLocks.h"

namespace {

std::atomic<CVersionCache::AddStepHook> s_AddStepHook {nullptr};

} // namespace

void CVersionCache::setAddStepHook(AddStepHook hook)
{
    s_AddStepHook.store(hook);
}

void versionCacheReachedStep(int step)
{
    if (CVersionCache::AddStepHook hook = s_AddStepHook.load())
        hook(step);
}

CVersionCache::CVersionCache(const QSharedPointer<CSpace>& space, const CPath& archivePath)
    : m_Space(space)
    , m_SpaceID(space ? space->getSpaceID() : 0)
    , m_SpaceGlobalID(space ? space->getGlobalID() : QByteArray())
    , m_ArchivePath(archivePath)
{
}

CVersionCache::CVersionCache(quint32 spaceID, const QByteArray& spaceGlobalID, const CPath& archivePath)
    : m_SpaceID(spaceID)
    , m_SpaceGlobalID(spaceGlobalID)
    , m_ArchivePath(archivePath)
{
}

CVersionCache::~CVersionCache() = default;

CPath CVersionCache::archivePath() const
{
    return m_ArchivePath.isEmpty() ? archiveManager()->getArchivePath() : m_ArchivePath;
}

// ---- Layout

CPath CVersionCache::packageDirPath(const QByteArray& packageID, bool create) const
{
    // Names from outside become folders only in their one valid form.
    const QByteArray space = CCacheNames::pathID(m_SpaceGlobalID);
    const QByteArray id = CCacheNames::pathID(packageID);
    if (space.isEmpty() || id.isEmpty()) {
        LOG_CRITICAL << "Refused package path" << m_SpaceGlobalID << packageID;
        return CPath();
    }
    CPath path = archivePath();
    path.append(QString::fromLatin1(space));
    path.append(QString::fromLatin1(id.left(2)));
    // Space data: folders only the user may enter.
    if (create && !QFileInfo(path.toString()).isDir())
        CSettings::createPrivateFolder(path);
    return path;
}

CPath CVersionCache::packagePath(const QByteArray& packageID, bool create) const
{
    CPath path = packageDirPath(packageID, create);
    if (path.isEmpty())
        return path;
    path.append(QString::fromLatin1(packageID.toUpper()));
    return path;
}

qint64 CVersionCache::packageSize(const QByteArray& packageID) const
{
    const QByteArray id = packageID.isEmpty() ? m_CurrentPackageID : packageID;
    if (id.isEmpty())
        return 0;
    const CPath path = packagePath(id, false);
    if (path.isEmpty())
        return 0;
    QFileInfo info(path.toString());
    return info.exists() ? info.size() : 0;
}

CPath CVersionCache::packageLogPath() const
{
    CPath path = archivePath();
    path.append(QString::fromLatin1(m_SpaceGlobalID.toUpper()));
    path.append(QStringLiteral("package-log"));
    return path;
}

bool CVersionCache::openLog()
{
    if (!CCacheNames::isValidID(m_SpaceGlobalID)) {
        LOG_CRITICAL << "Refused Space ID for the version cache" << m_SpaceGlobalID;
        return false;
    }
    return m_PackageLog.openPackageLog(archivePath(), m_SpaceGlobalID);
}

QByteArray CVersionCache::currentPackageID() const
{
    QMutexLocker locker(&m_Mutex);
    return m_CurrentPackageID;
}

int CVersionCache::entryCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_EntryCount;
}

// ---- Current package

void CVersionCache::initVersionCache()
{
    bool hasLog = false;
    {
        QMutexLocker locker(&m_Mutex);
        hasLog = CCacheNames::isValidID(m_SpaceGlobalID) && QFileInfo::exists(packageLogPath().toString());
    }
    if (!hasLog)
        return;
    if (startPackage()) {
        recoverPackage();
        return;
    }
    const CPath log = packageLogPath();
    LOG_CRITICAL << "Failed to start package!" << log;
    if (!CFile::remove(log)) {
        LOG_WARNING << "Correction of previous bug that created a directory:" << log;
        CDir dir;
        if (!dir.rmdir(log, true, false))
            LOG_CRITICAL << "Failed to remove package!?" << log;
    }
}

bool CVersionCache::startPackage()
{
    CDatabaseWriteLocker dbLock;
    QMutexLocker locker(&m_Mutex);
    return startPackageLocked();
}

bool CVersionCache::startPackageLocked()
{
    if (!m_CurrentPackageID.isEmpty())
        return true;
    if (!openLog()) {
        m_CurrentPackageID.clear();
        m_EntryCount = -1;
        return false;
    }
    m_CurrentPackageID = m_PackageLog.resourceID;
    bool result = true;
    if (!m_CurrentPackageID.isEmpty()) {
        m_EntryCount = -1;
        CDBQuery row = CDBAPI().getPackage(m_CurrentPackageID);
        if (row.isActive() && row.next()) {
            // The package ended, and the header that let it go was lost in
            // a crash (that write is not synced).
            LOG_INFO << "The journal names a registered package; starting another:" << m_CurrentPackageID;
            m_CurrentPackageID.clear();
        } else if (!CCacheNames::isValidID(m_CurrentPackageID)) {
            LOG_CRITICAL << "Refused package ID in the journal:" << m_CurrentPackageID;
            m_CurrentPackageID.clear();
        }
    }
    if (m_CurrentPackageID.isEmpty()) {
        m_CurrentPackageID = CGlobalIDGenerator::instance()->generate();
        m_EntryCount = 0;
        m_PackageLog.resourceID = m_CurrentPackageID;
        m_PackageLog.containsBackup = false;
        m_PackageLog.packageSize = 0;
        // Not synced: the first addition's backup flag is, with this ID in
        // the same header, before anything is written to the package. A
        // crash before that leaves the older header, which names no package
        // or a registered one, and a new ID is taken at the next start; the
        // empty package file the zip may have made is junk for the clean-up.
        result = !m_CurrentPackageID.isEmpty() && m_PackageLog.writeHeader(CPackageLog::eNotSynced);
        LOG_INFO << "starting new package:" << m_CurrentPackageID;
    }
    if (!result) {
        m_CurrentPackageID.clear();
        m_EntryCount = -1;
    }
    return result;
}

bool CVersionCache::endPackage(const QByteArray& packageID, bool corrupt)
{
    KX_ASSERT(!packageID.isEmpty());
    CDatabaseWriteLocker dbLock;
    QMutexLocker locker(&m_Mutex);
    if (!claimPackage(packageID))
        return true;
    // A batch's open sequence is completed before its package ends.
    if (!finishAdditionLocked()) {
        releasePackageLocked();
        return false;
    }
    const qint64 size = packageSize(m_CurrentPackageID);
    const bool registers = !corrupt || (m_EntryCount != 0 && static_cast<quint64>(size) > 62);
    if (registers) {
        if (!CDBAPI().insertPackage(m_SpaceID, m_CurrentPackageID, size, S_NEW, 0)) {
            releasePackageLocked();
            return false;
        }
        archiveManager()->addToTotals(0, size);
    } else {
        const CPath path = packagePath(m_CurrentPackageID, false);
        LOG_WARNING << "Package is corrupt and empty, removing it" << path;
        CFile::remove(path);
    }
    if (openLog()) {
        m_PackageLog.resourceID.clear();
        m_PackageLog.containsBackup = false;
        m_PackageLog.packageSize = 0;
        // Not synced: should it be lost, the journal names a registered
        // package, which the next start does not take up again, or a removed
        // empty one, which it starts afresh.
        if (!m_PackageLog.writeHeader(CPackageLog::eNotSynced))
            LOG_WARNING << "Unable to write the package log file header, to end the current package" << packageID;
    } else {
        LOG_WARNING << "Unable to open package log file, to end current package" << packageID;
    }
    m_CurrentPackageID.clear();
    m_EntryCount = -1;
    releasePackageLocked();
    return true;
}

bool CVersionCache::backupPackage(const QByteArray& packageID, qint64 tailOffset)
{
    QMutexLocker locker(&m_Mutex);
    if (!openLog())
        return false;
    KX_ASSERT(m_PackageLog.resourceID == packageID);
    KX_ASSERT(!m_PackageLog.containsBackup);
    m_PackageLog.resourceID = packageID;
    m_PackageLog.containsBackup = false;
    const CPath path = packagePath(packageID, true);
    CFile package(path);
    auto fail = [&]() {
        if (package.isOpen())
            package.close();
        m_PackageLog.close();
        return false;
    };
    if (!package.open(QIODevice::ReadOnly)) {
        LOG_CRITICAL << "Backup: unable to open for rading" << path << package.QIODevice::errorString();
        return fail();
    }
    if (m_PackageLog.dataOffset == 0)
        m_PackageLog.dataOffset = CPackageLog::kDefaultDataOffset;
    // Room for the longer header of a tail backup, whichever is written.
    m_PackageLog.dataOffset = qMax(m_PackageLog.dataOffset, CPackageLog::kTailHeaderLength);
    m_PackageLog.packageSize = package.size();
    // The zip writes its entry where the central directory began and a new
    // directory after it, never before: the bytes from there are all an
    // addition can change. Anything else found there (a package whose end
    // records are not where the zip was read) takes the whole copy.
    m_PackageLog.tailOffset = -1;
    if (tailOffset >= 0 && tailOffset < m_PackageLog.packageSize && package.seek(tailOffset)) {
        const QByteArray mark = package.read(4);
        if (mark == QByteArrayLiteral("PK\x01\x02") || mark == QByteArrayLiteral("PK\x05\x06")
            || mark == QByteArrayLiteral("PK\x06\x06"))
            m_PackageLog.tailOffset = tailOffset;
    }
    if (m_PackageLog.tailOffset < 0 && m_PackageLog.packageSize > 0)
        LOG_INFO << "Backup: the whole package" << path << tailOffset << m_PackageLog.packageSize;
    if (!package.seek(qMax<qint64>(m_PackageLog.tailOffset, 0))) {
        LOG_CRITICAL << "Backup: failed to seek package" << path << package.QIODevice::errorString();
        return fail();
    }
    CFile& log = m_PackageLog.file();
    if (!log.seek(m_PackageLog.dataOffset)) {
        LOG_CRITICAL << "Backup: failed to seek package log" << m_PackageLog.path() << log.QIODevice::errorString();
        return fail();
    }
    qint64 left = m_PackageLog.backupLength();
    QByteArray chunk;
    while (left > 0) {
        const qint64 n = qMin(left, kBackupChunk);
        chunk = package.read(n);
        if (chunk.size() != n) {
            LOG_CRITICAL << "Backup: unable to read package" << path << n << left << m_PackageLog.dataOffset;
            return fail();
        }
        if (log.write(chunk) != n) {
            LOG_CRITICAL << "Backup: unable write package log" << m_PackageLog.path() << log.QIODevice::errorString() << n
                         << left << m_PackageLog.dataOffset;
            return fail();
        }
        left -= n;
    }
    package.close();
    // The copy and the header naming its size reach the disk in one sync,
    // before the flag claims the copy in a second one. An empty package has
    // no copy to put before the flag: the flagged header alone is synced
    // (the header is one sector, written whole), still before the package
    // is touched.
    if (m_PackageLog.backupLength() > 0 && !m_PackageLog.writeHeader())
        return fail();
    versionCacheReachedStep(eBackupCopied);
    m_PackageLog.containsBackup = true;
    if (!m_PackageLog.writeHeader()) {
        // Without the flag on the disk the addition must not write.
        LOG_WARNING << "Failed to remove contains Backup bit";
        m_PackageLog.containsBackup = false;
        return fail();
    }
    versionCacheReachedStep(eBackupFlagged);
    return true;
}

void CVersionCache::setContainsBackup(bool on)
{
    QMutexLocker locker(&m_Mutex);
    m_PackageLog.containsBackup = on;
    if (!m_PackageLog.writeHeader())
        LOG_WARNING << "Failed to set the contains backup flag to zero!!";
}

void CVersionCache::recoverPackage()
{
    QMutexLocker locker(&m_Mutex);
    recoverPackageLocked();
}

bool CVersionCache::recoverPackageLocked()
{
    if (!openLog() || !m_PackageLog.containsBackup)
        return false;
    const CPath path = packagePath(m_PackageLog.resourceID, true);
    if (path.isEmpty())
        return false;
    // A tail goes back after the bytes before it, which no addition wrote;
    // a whole copy replaces the package. Either may run again after a crash
    // in the middle of it.
    const qint64 from = qMax<qint64>(m_PackageLog.tailOffset, 0);
    CFile package(path);
    CFile& log = m_PackageLog.file();
    bool ok = false;
    if (!package.open(m_PackageLog.tailOffset >= 0 ? QIODevice::ReadWrite : QIODevice::WriteOnly)) {
        LOG_CRITICAL << "Recovery: unable to open for writing" << path << package.QIODevice::errorString();
    } else if (!log.seek(m_PackageLog.dataOffset)) {
        LOG_CRITICAL << "Failed to seek package backup" << m_PackageLog.path() << log.QIODevice::errorString();
    } else if (package.size() < from) {
        LOG_CRITICAL << "Recovery: the package is shorter than its backed-up tail" << path << package.size() << from;
    } else if (!package.resize(from) || !package.seek(from)) {
        LOG_CRITICAL << "Recovery: unable set package size to" << from << path << package.QIODevice::errorString();
    } else {
        ok = true;
        qint64 left = m_PackageLog.backupLength();
        while (ok && left > 0) {
            const qint64 n = qMin(left, kBackupChunk);
            const QByteArray chunk = log.read(n);
            if (chunk.size() != n) {
                LOG_CRITICAL << "Unable to read package backup" << m_PackageLog.path() << n << left
                             << m_PackageLog.dataOffset;
                ok = false;
            } else if (package.write(chunk) != n) {
                LOG_CRITICAL << "Recovery: unable write package" << path << package.QIODevice::errorString() << n << left
                             << m_PackageLog.dataOffset;
                ok = false;
            }
            left -= n;
        }
        if (ok && (!package.flush() || ::fsync(package.handle()) != 0)) {
            LOG_CRITICAL << "Recovery: failed to flush package" << path << package.QIODevice::errorString();
            ok = false;
        }
    }
    package.close();
    if (ok) {
        m_PackageLog.containsBackup = false;
        m_PackageLog.packageSize = 0;
        m_PackageLog.tailOffset = -1;
        m_PackageLog.writeHeader();
        // The package may hold other entries than were counted.
        m_EntryCount = -1;
    }
    return ok;
}

bool CVersionCache::claimPackage(const QByteArray& packageID)
{
    while (packageID == m_CurrentPackageID && m_PackageBusy)
        m_PackageFree.wait(&m_Mutex);
    if (packageID != m_CurrentPackageID || packageID.isEmpty())
        return false;
    m_PackageBusy = true;
    return true;
}

void CVersionCache::releasePackage()
{
    QMutexLocker locker(&m_Mutex);
    releasePackageLocked();
}

void CVersionCache::releasePackageLocked()
{
    m_PackageBusy = false;
    m_PackageFree.wakeAll();
}

void CVersionCache::closeOpenPackage()
{
    QMutexLocker locker(&m_Mutex);
    m_PackageLog.close();
}

void CVersionCache::removeIdlePackageLog()
{
    {
        QMutexLocker locker(&m_Mutex);
        if (!m_PackageLog.isIdle(m_CurrentPackageID))
            return;
        m_PackageLog.removePackageLog();
    }
}
