/*
 * Manages the package archive on disk for all Spaces: its folders, one shared CVersionCache per
 * Space, and the running byte totals that decide on cleanup. Calls that name a Space look up or
 * create its cache and pass the work on; Spaces come in through the hook set by registerHook().
 * The totals count only once loadPackageTotals() has read them, and bookStatusChange() then keeps
 * them current. Paths, totals and the cache map each have their own mutex, while junk and cleanup
 * progress are atomics shared with the background tasks.
 */
#include "sync/CArchiveManager.h"

#include <QFileInfo>

#include "CGlobal.h"
#include "CLocking.h"
#include "CSettings.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "fs/CDir.h"
#include "core/IVersionCacheHook.h"
#include "db/CDBQuery.h"
#include "sync/CCleanupArchiveTask.h"
#include "sync/CFilePreviewManager.h"
#include "sync/CFindActualCacheSize.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"
#include "sync/CRemoveArchiveJunkTask.h"
#include "sync/CVersionCache.h"
#include "sync/CVersionCacheLocks.h"
#include "sync/CWorkingCacheManager.h"

QM_DEFINE_SINGLETON(CArchiveManager, archiveManager)

namespace {

constexpr int kSettingRestoredVersionsPath = 32;
constexpr int kSettingCompressionFilterFile = 35;

// The Spaces reach their version caches through the archive manager.
class CArchiveVersionCacheHook : public IVersionCacheHook
{
public:
    // Called only for its effect of bringing the working cache manager into being;
    // workingCacheRoom() reports 0 until then.
    void startWorkingCache() override { workingCacheManager(); }
    void openVersionCache(const QSharedPointer<CSpace>& space) override { archiveManager()->openVersionCache(space); }
    void closeOpenPackage(quint32 spaceID) override { archiveManager()->closeOpenPackage(spaceID); }
    void recalculateCacheUsage(bool urgent) override;
    bool removeSpaceCaches(const QSharedPointer<CSpace>& space, bool versionCache) override;
    qint64 workingCacheRoom() override
    {
        // Before the Spaces started the working cache it fills nothing.
        if (!workingCacheManagerExists())
            return 0;
        CWorkingCacheManager* manager = workingCacheManager();
        manager->readConfiguration(false);
        // A cache filled beyond its limit can have a negative amount available, which is reported
        // as no room: -500 becomes 0.
        return qMax<qint64>(0, manager->getSizeInfo().available);
    }
};

// Removes the file cache and, if versionCache is set, the offline copies and the version cache
// too. A failure does not stop the later steps: each call stands to the left of "&& ok", so it
// runs even when ok is already false. A null Space counts as success, as there is nothing to
// remove.
bool CArchiveVersionCacheHook::removeSpaceCaches(const QSharedPointer<CSpace>& space, bool versionCache)
{
    if (!space)
        return true;
    bool ok = true;
    // The file cache lies inside the Space folder: once that is gone, so is it.
    const CPath root = space->getSpaceRoot();
    if (!root.isEmpty() && QFileInfo::exists(root.toString())) {
        if (const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(space->getSpaceID()))
            ok = cache->removeCache() && ok;
    }
    // Done even when the Space folder is gone, so that no pending entry outlives the Space.
    spaceFileCacheManager()->removePendingSpaceID(space->getSpaceID());
    // The version cache and the offline copies go together: a Space that is
    // recovered or left with its cache kept finds both again.
    if (versionCache) {
        ok = archiveManager()->removeSpaceOfflineCache(space) && ok;
        ok = archiveManager()->removeSpaceVersionCache(space) && ok;
    }
    return ok;
}

} // namespace

// Decides which total a package of a given status belongs to. This must agree with the status
// lists in readTotalsLocked(): if the two differ, a status change moves bytes that the initial sum
// had counted elsewhere, and the totals drift until the next forced load.
CArchiveManager::AccountingClass CArchiveManager::accountingClass(int status)
{
    switch (status) {
    case CVersionCache::S_UNREFERENCED:
    case CVersionCache::S_REMOTE: return eCountedNowhere;
    case CVersionCache::S_NEW:
    case CVersionCache::S_OFFLINE: return eNonCleanable;
    // A status without a case of its own counts as cleanable, so a new one that must be kept needs
    // a case above. Negative values are counted nowhere.
    default: return status < 0 ? eCountedNowhere : eCleanable;
    }
}

CArchiveManager::CArchiveManager()
    : m_CleanupArchiveTask(new CCleanupArchiveTask(this))
    , m_FindActualCacheSizeTask(new CFindActualCacheSize(this))
    , m_RemoveArchiveJunkTask(new CRemoveArchiveJunkTask(this))
{
    // The connections are queued, so the receiving side runs later from its event loop. This
    // matters because addToTotals() and loadPackageTotals() emit while holding m_Mutex: a direct
    // receiver that asked for the archive size would wait for that same mutex. After one failed
    // connect the remaining ones are not tried.
    bool ok = true;
    ok = ok && connect(this, &CArchiveManager::doVersionCacheCleanupProgress, CSwitchBoard::instance(),
                       &CSwitchBoard::doVersionCacheCleanupProgress, Qt::QueuedConnection);
    ok = ok && connect(this, &CArchiveManager::currentArchiveSizeChanged, CSwitchBoard::instance(),
                       &CSwitchBoard::currentArchiveSizeChanged, Qt::QueuedConnection);
    ok = ok && connect(this, &CArchiveManager::versionEntryChanged, CSwitchBoard::instance(),
                       &CSwitchBoard::versionEntryChanged, Qt::QueuedConnection);
    ok = ok && connect(this, &CArchiveManager::newFileVersionAvailable, CSwitchBoard::instance(),
                       &CSwitchBoard::newFileVersionAvailable, Qt::QueuedConnection);
    const bool connect_result = ok;
    KX_ASSERT(connect_result);
    // The paths must be set before the cleanup task is scheduled and before any cache is created,
    // since a cache receives the archive path in its constructor.
    reloadPaths();
    m_CleanupArchiveTask->scheduleIn(10000);
    COfflineArchiveManager::instance();
    CFilePreviewManager::instance();
}

CArchiveManager::~CArchiveManager() = default;

void CArchiveManager::registerHook()
{
    // Static, because the hook is registered by address and must outlive every call through it.
    // Registering again sets the same object.
    static CArchiveVersionCacheHook hook;
    IVersionCacheHook::setHook(&hook);
}

// ---- Paths

void CArchiveManager::reloadPaths()
{
    m_CompressionFilter.load(settings()->getPath(kSettingCompressionFilterFile));
    QMutexLocker locker(&m_PathMutex);
    m_ArchivePath = settings()->getDataPath();
    m_ArchivePath.append(QStringLiteral("versionCache"));
    KX_ASSERT(!m_ArchivePath.isEmpty());
    m_RestoredVersionsPath = settings()->getPath(kSettingRestoredVersionsPath);
    // Without a setting, restored versions go into a subfolder of the archive.
    if (m_RestoredVersionsPath.isEmpty()) {
        m_RestoredVersionsPath = m_ArchivePath;
        m_RestoredVersionsPath.append(QStringLiteral("restoredVersions"));
    }
}

// Replaces both paths until the next reloadPaths(), which reads the settings again. Caches already
// in m_Caches are not rebuilt and were created with the earlier archive path.
void CArchiveManager::setPaths(const CPath& archivePath, const CPath& restoredVersionsPath)
{
    QMutexLocker locker(&m_PathMutex);
    m_ArchivePath = archivePath;
    m_RestoredVersionsPath = restoredVersionsPath;
    if (m_RestoredVersionsPath.isEmpty()) {
        m_RestoredVersionsPath = m_ArchivePath;
        m_RestoredVersionsPath.append(QStringLiteral("restoredVersions"));
    }
}

CPath CArchiveManager::getArchivePath() const
{
    QMutexLocker locker(&m_PathMutex);
    return m_ArchivePath;
}

// Returns the path, or an empty path if the folder was to be created and could not be. Without
// create the path comes back unchecked and need not exist.
static CPath archiveMadeFolder(const CPath& path, bool create)
{
    if (!create || QFileInfo(path.toString()).isDir())
        return path;
    CDir dir;
    return dir.mkpath(path) ? path : CPath();
}

CPath CArchiveManager::getToDeletePath(bool create) const
{
    CPath path = getArchivePath();
    path.append(QStringLiteral("toDelete"));
    return archiveMadeFolder(path, create);
}

CPath CArchiveManager::getRestoredVersionsPath(bool create) const
{
    // The path is copied under the lock and the folder made after it, so that slow disk work does
    // not hold up other users of the paths.
    CPath path;
    {
        QMutexLocker locker(&m_PathMutex);
        path = m_RestoredVersionsPath;
    }
    return archiveMadeFolder(path, create);
}

// Finds the first free name: with Junk_1 and Junk_2 present it gives Junk_3, and a number is used
// again once its entry is gone. The path is only named, not created, so a second call returns the
// same one until something is put there. It is empty if the toDelete folder cannot be made.
CPath CArchiveManager::getJunkPath() const
{
    const CPath folder = getToDeletePath(true);
    if (folder.isEmpty())
        return folder;
    for (int n = 1;; ++n) {
        CPath candidate = folder;
        candidate.append(QStringLiteral("Junk_%1").arg(n));
        if (!QFileInfo::exists(candidate.toString()))
            return candidate;
    }
}

// ---- Size accounting

bool CArchiveManager::readTotalsLocked()
{
    // The classes of the status changes: cleanable 1-4, 6 and above 8,
    // non-cleanable 5 and 7.
    auto sum = [](const QString& condition, qint64* out) {
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT SUM(Size) FROM tbl_package WHERE %1").arg(condition));
        // SUM over no rows still returns one row, holding NULL, which converts to 0. An empty
        // table therefore gives a total of 0 and not a failure.
        if (!query.execute() || !query.next())
            return false;
        *out = query.value(0).toLongLong();
        return true;
    };
    qint64 cleanable = 0;
    qint64 nonCleanable = 0;
    if (!sum(QStringLiteral("Status IN (1, 2, 3, 4, 6) OR Status > 8"), &cleanable))
        return false;
    m_TotalCleanablePackageSize = cleanable;
    if (!sum(QStringLiteral("Status IN (5, 7)"), &nonCleanable))
        return false;
    m_TotalNonCleanablePackageSize = nonCleanable;
    // Set only after both sums were read, so a failed first load leaves the totals marked as
    // unknown.
    m_TotalsLoaded = true;
    return true;
}

// Reads the totals once, or again with force. The early check releases m_Mutex before the database
// lock is requested: a thread holding the database lock may be waiting for m_Mutex in
// addToTotals(), and taking the two in the opposite order could block both.
bool CArchiveManager::loadPackageTotals(bool force)
{
    {
        QMutexLocker locker(&m_Mutex);
        if (m_TotalsLoaded && !force)
            return true;
    }
    CDatabaseWriteLocker dbLock;
    QMutexLocker locker(&m_Mutex);
    const bool ok = readTotalsLocked();
    // After a failed forced reload this still emits, because totals from an earlier load remain in
    // use.
    if (m_TotalsLoaded)
        emit currentArchiveSizeChanged();
    return ok;
}

bool CArchiveManager::totalsLoaded() const
{
    QMutexLocker locker(&m_Mutex);
    return m_TotalsLoaded;
}

void CArchiveManager::addToTotals(qint64 cleanableDelta, qint64 nonCleanableDelta)
{
    QMutexLocker locker(&m_Mutex);
    // Changes made before the first load are dropped on purpose: the load sums the table itself,
    // so adding them here as well would count them twice.
    if (!m_TotalsLoaded)
        return;
    m_TotalCleanablePackageSize += cleanableDelta;
    m_TotalNonCleanablePackageSize += nonCleanableDelta;
    KX_ASSERT(m_TotalCleanablePackageSize >= 0);
    KX_ASSERT(m_TotalNonCleanablePackageSize >= 0);
    emit currentArchiveSizeChanged();
}

// Takes the size out of the class of the old status and puts it into that of the new one. For 100
// bytes, S_NEW to a cleanable status gives +100 cleanable and -100 non-cleanable, and S_OFFLINE to
// S_REMOTE gives -100 non-cleanable. S_NEW to S_OFFLINE cancels out to 0, so nothing is booked and
// no signal is sent.
void CArchiveManager::bookStatusChange(int oldStatus, int newStatus, qint64 size)
{
    qint64 cleanable = 0;
    qint64 nonCleanable = 0;
    switch (accountingClass(oldStatus)) {
    case eCleanable: cleanable -= size; break;
    case eNonCleanable: nonCleanable -= size; break;
    case eCountedNowhere: break;
    }
    switch (accountingClass(newStatus)) {
    case eCleanable: cleanable += size; break;
    case eNonCleanable: nonCleanable += size; break;
    case eCountedNowhere: break;
    }
    if (cleanable != 0 || nonCleanable != 0)
        addToTotals(cleanable, nonCleanable);
}

// The accounted packages plus the junk still on disk: 700 cleanable, 200 non-cleanable and 50 junk
// with 20 of it removed give 930. The result is -1 until the totals are loaded, so callers must
// test for that before calculating with it.
qint64 CArchiveManager::getCurrentArchiveSize() const
{
    QMutexLocker locker(&m_Mutex);
    if (!m_TotalsLoaded)
        return -1;
    const qint64 junk = m_JunkToRemove.load();
    const qint64 removed = m_JunkAlreadyRemoved.load();
    KX_ASSERT(m_TotalCleanablePackageSize >= 0);
    KX_ASSERT(m_TotalNonCleanablePackageSize >= 0);
    KX_ASSERT(junk >= 0);
    KX_ASSERT(removed >= 0);
    return m_TotalCleanablePackageSize + m_TotalNonCleanablePackageSize + junk - removed;
}

ArchiveManagerSizeInfo CArchiveManager::getSizeInfo() const
{
    // The figures are returned whether or not they were loaded; totalsLoaded() tells the
    // difference.
    QMutexLocker locker(&m_Mutex);
    ArchiveManagerSizeInfo info;
    info.cleanableSize = m_TotalCleanablePackageSize;
    info.nonCleanableSize = m_TotalNonCleanablePackageSize;
    info.junkSize = m_JunkToRemove.load() - m_JunkAlreadyRemoved.load();
    return info;
}

// Cleanup and junk removal run as separate tasks but report as one progress: 30 of 100 freed and
// 10 of 50 junk removed are sent as 40 of 150. Both arguments are totals so far, not increments.
void CArchiveManager::setCleanupProgress(qint64 freedSoFar, qint64 amountToFree)
{
    m_CleanupFreedSoFar.store(freedSoFar);
    m_CleanupAmountToFree.store(amountToFree);
    emit doVersionCacheCleanupProgress(freedSoFar + m_JunkAlreadyRemoved.load(), amountToFree + m_JunkToRemove.load());
}

void CArchiveManager::setJunkRemoved(qint64 removed)
{
    m_JunkAlreadyRemoved.store(removed);
    emit doVersionCacheCleanupProgress(m_CleanupFreedSoFar.load() + removed,
                                       m_CleanupAmountToFree.load() + m_JunkToRemove.load());
}

void CArchiveManager::junkRemovalFinished()
{
    // Clearing the removed amount first keeps the remainder from going below zero between the two
    // stores: it reads 50 - 0 for a moment and not 0 - 50.
    m_JunkAlreadyRemoved.store(0);
    m_JunkToRemove.store(0);
    emit doVersionCacheCleanupProgress(m_CleanupFreedSoFar.load(), m_CleanupAmountToFree.load());
}

// Books whatever lies on disk beyond the accounted packages as junk and returns true if that
// raised the estimate. With 900 accounted and 50 known junk, a measured 1000 sets the junk to 100,
// while 950 or less changes nothing. The estimate is not lowered here.
bool CArchiveManager::setActualCacheSize(qint64 measured)
{
    QMutexLocker locker(&m_Mutex);
    // With unloaded totals the accounted size would be too small, and real packages would be taken
    // for junk.
    if (!m_TotalsLoaded)
        return false;
    const qint64 accounted = m_TotalCleanablePackageSize + m_TotalNonCleanablePackageSize;
    if (measured <= m_JunkToRemove.load() + accounted)
        return false;
    m_JunkToRemove.store(measured - accounted);
    KX_ASSERT(m_JunkToRemove.load() >= 0);
    return true;
}

// ---- Version caches of the Spaces

QSharedPointer<CVersionCache> CArchiveManager::versionCache(quint32 spaceID)
{
    {
        QMutexLocker locker(&m_CacheMutex);
        if (auto cache = m_Caches.value(spaceID))
            return cache;
    }
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return {};
    // Built outside the lock, so two threads may each make a cache for the same Space. The first
    // to fill the slot wins and the other object is dropped, so that both work with the same
    // cache. Unlike openVersionCache(), this does not initialise it.
    auto made = QSharedPointer<CVersionCache>::create(space, getArchivePath());
    QMutexLocker locker(&m_CacheMutex);
    auto& slot = m_Caches[spaceID];
    if (!slot)
        slot = made;
    return slot;
}

void CArchiveManager::openVersionCache(const QSharedPointer<CSpace>& space)
{
    if (!space)
        return;
    auto made = QSharedPointer<CVersionCache>::create(space, getArchivePath());
    QSharedPointer<CVersionCache> cache;
    {
        QMutexLocker locker(&m_CacheMutex);
        auto& slot = m_Caches[space->getSpaceID()];
        if (!slot)
            slot = made;
        cache = slot;
    }
    // Runs without the map lock, so opening one Space does not block the others. It is called even
    // if the cache was already in the map.
    cache->initVersionCache();
}

void CArchiveManager::closeOpenPackage(quint32 spaceID)
{
    QSharedPointer<CVersionCache> cache;
    {
        QMutexLocker locker(&m_CacheMutex);
        // value() does not add an entry, so a Space without a cache is left without one. The
        // shared pointer keeps the cache alive if forgetVersionCache() runs meanwhile.
        cache = m_Caches.value(spaceID);
    }
    if (cache)
        cache->closeOpenPackage();
}

void CArchiveManager::closeAllOpenPackages()
{
    QList<QSharedPointer<CVersionCache>> caches;
    {
        QMutexLocker locker(&m_CacheMutex);
        // A copy of the list, so that the map may change while packages are being closed.
        caches = m_Caches.values();
    }
    for (const auto& cache : caches)
        cache->closeOpenPackage();
}

// Drops only the map's reference: calls still using the cache keep it alive, and the next
// versionCache() call makes a new one.
void CArchiveManager::forgetVersionCache(quint32 spaceID)
{
    QMutexLocker locker(&m_CacheMutex);
    m_Caches.remove(spaceID);
    m_RemovalAttempts.remove(spaceID);
}

// ---- Space-addressed operations

bool CArchiveManager::copyIn(quint32 spaceID, const CPath& source, const QByteArray& entryName,
                             QByteArray* packageID, QByteArray* md5, bool singleEntry, QString* why)
{
    // An unknown Space also gives false, and then neither the out parameters nor why have been
    // written.
    const auto cache = versionCache(spaceID);
    return cache && cache->copyIn(this, source, entryName, packageID, md5, singleEntry, why);
}

bool CArchiveManager::copyOut(quint32 spaceID, const QByteArray& packageID, const QByteArray& entryName,
                              const CPath& target, QByteArray* md5, qint64* size, bool removeTarget,
                              qint64 expectedSize, const QByteArray& expectedMd5, QString* why, bool durable)
{
    const auto cache = versionCache(spaceID);
    return cache
           && cache->copyOut(packageID, entryName, target, md5, size, removeTarget, expectedSize, expectedMd5, why,
                             durable);
}

bool CArchiveManager::exists(quint32 spaceID, const QByteArray& packageID)
{
    const auto cache = versionCache(spaceID);
    return cache && cache->exists(packageID);
}

bool CArchiveManager::copyInAndDecrypt(quint32 spaceID, const QByteArray& packageID, bool scheduleOffline,
                                       qint64 delayMs, bool* discard, bool* writeFailed, CStoredPackages* group)
{
    const auto cache = versionCache(spaceID);
    if (!cache || !cache->copyInAndDecrypt(packageID, discard, writeFailed, group))
        return false;
    // Scheduled only after the package was stored. If the Space can no longer be found, the result
    // is still true, because the package is in the cache.
    if (scheduleOffline) {
        if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__))
            space->scheduleOfflineAvailableSpaceTask(delayMs);
    }
    return true;
}

std::unique_ptr<CPackageIntake> CArchiveManager::openPackageIntake(quint32 spaceID, const QByteArray& packageID)
{
    const auto cache = versionCache(spaceID);
    return cache ? cache->openIntake(packageID) : nullptr;
}

std::unique_ptr<CIntakeCheck> CArchiveManager::prepareIntakeCheck(quint32 spaceID, CPackageIntake& intake,
                                                                  bool* discard, bool* writeFailed)
{
    const auto cache = versionCache(spaceID);
    if (!cache)
        return nullptr;
    bool upgrade = false;
    std::unique_ptr<CIntakeCheck> check = cache->prepareIntake(intake, discard, &upgrade, writeFailed);
    // Looked at before the check itself, since the cache may ask for an upgrade and return no
    // check.
    if (upgrade) {
        if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__))
            space->setUpgradeRequired();
    }
    if (check)
        check->cache = cache;
    return check;
}

void CArchiveVersionCacheHook::recalculateCacheUsage(bool urgent)
{
    // The manager writes through both pointers without testing them, so the hook must supply
    // variables even though it drops the figures.
    qint64 freed = 0;
    qint64 toFree = 0;
    archiveManager()->recalculateCacheUsage(&freed, &toFree, urgent);
}

void CArchiveManager::recalculateCacheUsage(qint64* freedSoFar, qint64* amountToFree, bool urgent)
{
    m_CleanupArchiveTask->setUrgent(urgent);
    // Calculated here in the calling thread, before the task is scheduled, so that the figures
    // returned belong to this request and not to an earlier run.
    m_CleanupArchiveTask->calcAmountToFree();
    *freedSoFar = m_CleanupFreedSoFar.load() + m_JunkAlreadyRemoved.load();
    *amountToFree = m_CleanupAmountToFree.load() + m_JunkToRemove.load();
    m_CleanupArchiveTask->scheduleAsap(0, false);
    // The junk task is started only when there is junk, and measuring is stopped first, as a size
    // taken while files are being removed would be wrong.
    if (m_JunkToRemove.load() != 0) {
        // A running measurement stops at its next entry.
        m_MeasuringAllowed.store(false);
        m_RemoveArchiveJunkTask->scheduleAsap(0, false);
    }
}
