/*
 * Shares one cache budget between the local archive, files in transfer and tasks that have
 * reserved space. A task asks through confirmReservation, which either records a confirmed amount
 * or parks the task in the waiting map until wakeWaitingTasks schedules it to ask again. As a task
 * writes upload packages, adjustReservation turns reserved bytes into transfer-out bytes, and
 * decreaseTransferSizes takes finished transfers off the totals. The maps, totals and limits are
 * guarded by m_Mutex, and where the database lock is needed as well it is taken first. At
 * construction the totals are rebuilt from the files on disk and the upload queue.
 */
#include "sync/CWorkingCacheManager.h"

#include <atomic>

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include "CGlobal.h"
#include "CSettings.h"
#include "CSingleton.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CTask.h"
#include "core/ITaskCacheWaitList.h"
#include "db/CDBQuery.h"
#include "fs/CDir.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/CFile.h"
#include "sync/CFindActualCacheSize.h"
#include "sync/CResourceReservation.h"
#include "sync/CVersionCacheLocks.h"

QM_DEFINE_SINGLETON(CWorkingCacheManager, workingCacheManager)

namespace {

// Read in readConfiguration: the total budget in bytes, where -1 means that it is derived from the
// free disk space.
constexpr int kSettingWorkingSetSize = 80;
// The share of the total budget kept for the version cache, in percent from 0 to 50.
constexpr int kSettingVersionCachePercentage = 81;

// Shared by the whole process and not tied to one manager; while it is null, freeDiskSpace asks
// the real volume.
std::atomic<CWorkingCacheManager::FreeSpaceProbe> s_FreeSpaceProbe {nullptr};

// Carries the end of a task to the manager, so that the waiting map does not keep a pointer to a
// task that is gone.
class CWorkingCacheWaitList : public ITaskCacheWaitList
{
public:
    // Never makes the manager: without one no task waits.
    void taskDestroyed(CTask* task) override
    {
        if (CWorkingCacheManager* manager = s_workingCacheManagerInstance.load(std::memory_order_acquire))
            manager->taskDestroyed(task);
    }
};

} // namespace

void CWorkingCacheManager::registerHook()
{
    // Static because setHook receives its address and the object has to outlive this call; calling
    // registerHook again passes the same object.
    static CWorkingCacheWaitList hook;
    ITaskCacheWaitList::setHook(&hook);
}

// An empty data path selects the transfer folders from the settings and also starts the
// measurement of the actual cache size. With a path of its own, the manager looks for its transfer
// folders below that path and schedules no measurement.
CWorkingCacheManager::CWorkingCacheManager(const CPath& dataPath)
    : m_DataPath(dataPath)
{
    const CPath toDelete = archiveManager()->getToDeletePath(false);
    if (QFileInfo(toDelete.toString()).isDir()) {
        CDir dir;
        dir.rmdir(toDelete, true);
    }
    if (m_DataPath.isEmpty()) {
        archiveManager()->setMeasuringAllowed(true);
        archiveManager()->findActualCacheSizeTask()->scheduleAsap(0, false);
    }
    // Comes last because it measures the transfer folders, whose location depends on m_DataPath.
    readConfiguration(true);
}

CWorkingCacheManager::~CWorkingCacheManager() = default;

void CWorkingCacheManager::setFreeSpaceProbe(FreeSpaceProbe probe)
{
    s_FreeSpaceProbe.store(probe);
}

// Returns -1 when the volume can't be read. Callers must handle that value: readConfiguration
// counts it as 0 free bytes, and check refuses the request.
qint64 CWorkingCacheManager::freeDiskSpace()
{
    if (FreeSpaceProbe probe = s_FreeSpaceProbe.load())
        return probe();
    CFSVolumeInfo volume(settings()->getDataPath());
    if (!volume.refresh()) {
        KX_ASSERT(false);
        return -1;
    }
    return volume.getFreeSize();
}

CPath CWorkingCacheManager::transferRoot(bool incoming) const
{
    if (m_DataPath.isEmpty())
        return incoming ? settings()->getTransferInRootPath() : settings()->getTransferOutRootPath();
    CPath root = m_DataPath;
    root.append(incoming ? QStringLiteral("transferIn") : QStringLiteral("transferOut"));
    return root;
}

// With initial set, the totals are first rebuilt from disk and database; otherwise only the limits
// are read again and the running totals stay as they are.
void CWorkingCacheManager::readConfiguration(bool initial)
{
    if (initial) {
        // The database lock before m_Mutex, as everywhere.
        CDatabaseWriteLocker dbLock;
        const bool ok = archiveManager()->loadPackageTotals(true);
        KX_ASSERT(ok);
        QMutexLocker locker(&m_Mutex);
        m_TotalTransferInPackageSize = getDirectorySize(transferRoot(true), nullptr);
        m_TotalTransferOutBlobPackageSize = 0;
        m_TotalTransferOutMessagePackageSize = 0;
        QList<QPair<CPath, qint64>> files;
        // All transfer-out bytes start as unknown; cleanUpTransferOutFolder then moves them to the
        // blob or message total, or deletes the files behind them.
        m_TotalTransferOutUnknownPackageSize = getDirectorySize(transferRoot(false), &files);
        cleanUpTransferOutFolder(files);
    }
    QMutexLocker locker(&m_Mutex);
    m_ConfiguredTotalCacheSize = settings()->getInt(kSettingWorkingSetSize);
    m_ConfiguredVersionCachePercentage = static_cast<int>(settings()->getInt(kSettingVersionCachePercentage));
    if (m_ConfiguredTotalCacheSize != -1) {
        KX_ASSERT(m_ConfiguredTotalCacheSize >= 524288000);
        // Applied before the automatic case below, so the minimum holds for a configured size but
        // not for a derived one.
        m_ConfiguredTotalCacheSize = qMax(m_ConfiguredTotalCacheSize, kMinTotal);
    }
    KX_ASSERT(m_ConfiguredVersionCachePercentage >= 0 && m_ConfiguredVersionCachePercentage <= 50);
    m_ConfiguredVersionCachePercentage = qBound(0, m_ConfiguredVersionCachePercentage, 50);
    // Automatic size: 80 percent of the free space plus what the cache already uses or has
    // promised, since those files have already lowered the free figure. With 100 GB free and 10 GB
    // in use the budget is 90 GB. The result replaces the -1, so it stays fixed until the
    // configuration is read again.
    if (m_ConfiguredTotalCacheSize == -1) {
        qint64 confirmed = 0;
        for (const qint64 size : qAsConst(confirmedCacheReservations))
            confirmed += size;
        const qint64 sum = archiveManager()->getCurrentArchiveSize() + confirmed + m_TotalTransferOutMessagePackageSize
                           + m_TotalTransferOutBlobPackageSize + m_TotalTransferInPackageSize;
        const qint64 free = qMax<qint64>(freeDiskSpace(), 0);
        m_ConfiguredTotalCacheSize = static_cast<qint64>(static_cast<double>(free) * 0.8 + static_cast<double>(sum));
    }
}

// Takes no lock itself; the caller holds m_Mutex, as getSizeInfo and confirmReservation do.
// Waiting reservations are reported but not subtracted from the available space.
WorkingCacheManagerSizeInfo CWorkingCacheManager::computeSizeInfo()
{
    WorkingCacheManagerSizeInfo info;
    const ArchiveManagerSizeInfo archive = archiveManager()->getSizeInfo();
    info.cleanableSize = archive.cleanableSize;
    info.nonCleanableSize = archive.nonCleanableSize;
    info.junkSize = archive.junkSize;
    for (const qint64 size : qAsConst(confirmedCacheReservations))
        info.confirmedReservations += size;
    for (const auto& waiting : qAsConst(waitingCacheReservations))
        info.waitingReservations += waiting.first;
    info.transferInSize = m_TotalTransferInPackageSize;
    info.transferOutBlobSize = m_TotalTransferOutBlobPackageSize;
    info.transferOutMessageSize = m_TotalTransferOutMessagePackageSize;
    // For a total of 1000 and 20 percent, the version cache gets 200 and the working limit is 800.
    info.versionCacheLimit = static_cast<qint64>(static_cast<double>(m_ConfiguredVersionCachePercentage) / 100.0
                                                 * static_cast<double>(m_ConfiguredTotalCacheSize));
    info.workingLimit = m_ConfiguredTotalCacheSize - info.versionCacheLimit;
    const qint64 archiveUse = info.cleanableSize + info.nonCleanableSize + info.junkSize;
    // The archive is charged with at least the version cache limit, so that share stays set aside
    // even while unused. With a total of 1000 and a limit of 200, an archive of 150 still costs
    // 200 and leaves 800, while one of 500 leaves 500. Transfers and confirmed reservations come
    // off after that, and the result can be negative.
    info.available = m_ConfiguredTotalCacheSize - qMax(archiveUse, info.versionCacheLimit)
                     - (info.transferOutMessageSize + info.transferOutBlobSize + info.confirmedReservations
                        + info.transferInSize);
    return info;
}

WorkingCacheManagerSizeInfo CWorkingCacheManager::getSizeInfo()
{
    QMutexLocker locker(&m_Mutex);
    return computeSizeInfo();
}

// Decides on a request without recording it; the caller holds m_Mutex and starts the cleanup if
// asked to. A granted request can also ask for cleanup, so the flag has to be read apart from the
// result.
bool CWorkingCacheManager::check(qint64 size, int kind, bool* triggerCleanup)
{
    *triggerCleanup = false;
    const WorkingCacheManagerSizeInfo info = computeSizeInfo();
    if (kind == eKindTransfer) {
        if (info.available <= 0) {
            // Waiting makes sense only if space can still come back, from a confirmed reservation
            // or from cleanable data. If neither exists the request goes on to the size test,
            // because a refused task would have nothing to wait for.
            if (!confirmedCacheReservations.isEmpty() || info.cleanableSize != 0) {
                *triggerCleanup = true;
                return false;
            }
            LOG_WARNING << "working cache size bigger than configured and no active tasks with a reservation -> "
                           "allowing current request and triggering cleanup";
            *triggerCleanup = true;
        }
    } else if (kind == eKindImport) {
        // Imports leave room for transfers: with a working limit of 800 they need more than 400
        // available, whatever their own size.
        if (info.available <= info.workingLimit / 2) {
            *triggerCleanup = true;
            return false;
        }
    } else {
        *triggerCleanup = true;
        return false;
    }
    // A request larger than the remaining budget can still pass if the disk has room for it plus
    // 10 percent: a size of 100 needs more than 110 free.
    if (size <= info.available)
        return true;
    const qint64 free = freeDiskSpace();
    if (free < 0)
        return false;
    const double needed = static_cast<double>(size) * 1.1;
    if (static_cast<double>(free) > needed)
        return true;
    LOG_WARNING << "not enough free disk space:" << static_cast<qint64>(needed) << free;
    *triggerCleanup = true;
    return false;
}

// Returns true when the space is reserved, and the task then has to give it back through
// releaseReservation. On false the task is parked and must call this again once it is woken, as
// waking reserves nothing.
bool CWorkingCacheManager::confirmReservation(CTask* task, qint64 size, int kind)
{
    bool trigger = false;
    bool granted = false;
    {
        QMutexLocker locker(&m_Mutex);
        KX_ASSERT(!confirmedCacheReservations.contains(task));
        // Dropped before the check, since an old entry would be subtracted from the available
        // space and count against the task's own new request.
        confirmedCacheReservations.remove(task);
        waitingCacheReservations.remove(task);
        if (task)
            task->setWaitingForCache(false);
        granted = check(size, kind, &trigger);
        if (granted) {
            confirmedCacheReservations.insert(task, size);
        } else {
            waitingCacheReservations.insert(task, qMakePair(size, kind));
            if (task)
                task->setWaitingForCache(true);
        }
    }
    // Done after m_Mutex is released, so other threads can query sizes or release reservations
    // during the cleanup. The two results are not used here.
    if (trigger) {
        qint64 freed = 0;
        qint64 toFree = 0;
        archiveManager()->recalculateCacheUsage(&freed, &toFree, true);
    }
    return granted;
}

void CWorkingCacheManager::releaseReservation(CTask* task)
{
    QMutexLocker locker(&m_Mutex);
    KX_ASSERT(confirmedCacheReservations.contains(task));
    confirmedCacheReservations.remove(task);
}

// Moves bytes from a reservation to the transfer-out totals under one lock, so no size calculation
// sees them twice or not at all. A reservation of 100 with 40 written as blobs becomes 60 reserved
// plus 40 blob bytes, and the available space stays the same.
void CWorkingCacheManager::adjustReservation(CTask* task, qint64 decreaseReservation,
                                             qint64 increaseTransferOutBlobPackageSize,
                                             qint64 increaseTransferOutMessagePackageSize)
{
    QMutexLocker locker(&m_Mutex);
    KX_ASSERT(confirmedCacheReservations.contains(task));
    KX_ASSERT(decreaseReservation >= 0);
    KX_ASSERT(increaseTransferOutBlobPackageSize >= 0);
    KX_ASSERT(increaseTransferOutMessagePackageSize >= 0);
    auto it = confirmedCacheReservations.find(task);
    if (it != confirmedCacheReservations.end()) {
        KX_ASSERT(decreaseReservation <= it.value());
        it.value() -= decreaseReservation;
    }
    m_TotalTransferOutBlobPackageSize += increaseTransferOutBlobPackageSize;
    m_TotalTransferOutMessagePackageSize += increaseTransferOutMessagePackageSize;
}

void CWorkingCacheManager::decreaseTransferSizes(qint64 decreaseTransferInPackageSize,
                                                 qint64 decreaseTransferOutBlobPackageSize,
                                                 qint64 decreaseTransferOutMessagePackageSize)
{
    QMutexLocker locker(&m_Mutex);
    KX_ASSERT(decreaseTransferInPackageSize >= 0);
    KX_ASSERT(decreaseTransferOutBlobPackageSize >= 0);
    KX_ASSERT(decreaseTransferOutMessagePackageSize >= 0);
    KX_ASSERT(decreaseTransferInPackageSize <= m_TotalTransferInPackageSize);
    KX_ASSERT(decreaseTransferOutBlobPackageSize <= m_TotalTransferOutBlobPackageSize);
    KX_ASSERT(decreaseTransferOutMessagePackageSize <= m_TotalTransferOutMessagePackageSize);
    m_TotalTransferInPackageSize -= decreaseTransferInPackageSize;
    m_TotalTransferOutBlobPackageSize -= decreaseTransferOutBlobPackageSize;
    m_TotalTransferOutMessagePackageSize -= decreaseTransferOutMessagePackageSize;
}

// Empties the waiting map. If something was freed the tasks are scheduled at once, with the flag
// set for transfers; with 0 freed they are put off, so that they don't ask again straight away and
// get the same refusal.
void CWorkingCacheManager::wakeWaitingTasks(qint64 freed)
{
    QMutexLocker locker(&m_Mutex);
    for (auto it = waitingCacheReservations.begin(); it != waitingCacheReservations.end();) {
        CTask* task = it.key();
        const int kind = it.value().second;
        // Task and kind are copied out first because erase destroys the entry; it returns the next
        // one, which keeps the loop valid.
        it = waitingCacheReservations.erase(it);
        if (!task)
            continue;
        task->setWaitingForCache(false);
        if (freed != 0)
            task->scheduleAsap(0, kind == eKindTransfer);
        else
            task->scheduleIn(5000);
    }
}

// A task is expected to have released its confirmed reservation by now; an entry left behind would
// keep lowering the available space.
void CWorkingCacheManager::taskDestroyed(CTask* task)
{
    QMutexLocker locker(&m_Mutex);
    waitingCacheReservations.remove(task);
    KX_ASSERT(!confirmedCacheReservations.contains(task));
    confirmedCacheReservations.remove(task);
}

bool CWorkingCacheManager::isWaiting(CTask* task)
{
    QMutexLocker locker(&m_Mutex);
    return waitingCacheReservations.contains(task);
}

// The smallest choice equals the lower bound asserted in readConfiguration, and -1 selects the
// automatic size.
QList<qint64> CWorkingCacheManager::getWorkingSetSizeChoices()
{
    return {524288000LL, 1073741824LL, 2147483648LL, 5368709120LL, 10737418240LL, 21474836480LL, -1};
}

// Adds up file sizes through all subfolders and returns 0 for a missing folder. If files is given,
// each counted file is appended with its full path and size.
qint64 CWorkingCacheManager::getDirectorySize(const CPath& dir, QList<QPair<CPath, qint64>>* files)
{
    if (!QFileInfo(dir.toString()).isDir())
        return 0;
    qint64 total = 0;
    QDirIterator it(dir.toString(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are skipped before the folder test, so the recursion can't leave the tree or run
        // in a circle through them.
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            total += getDirectorySize(CPath(info.filePath()), files);
        } else {
            total += info.size();
            if (files)
                files->append(qMakePair(CPath(info.filePath()), info.size()));
        }
    }
    return total;
}

// Matches the files found on disk with the queued uploads, sorts their sizes into the totals and
// deletes files that no queue entry names. The caller holds m_Mutex. On false the remaining files
// stay on disk and their bytes stay in the unknown total.
bool CWorkingCacheManager::cleanUpTransferOutFolder(const QList<QPair<CPath, qint64>>& files)
{
    QHash<QByteArray, QPair<CPath, qint64>> record;
    QSet<quint32> spaceIDs;
    for (const auto& file : files) {
        const QStringList parts = file.first.components(true);
        if (parts.size() < 3) {
            KX_ASSERT(parts.size() >= 3);
            return false;
        }
        // The file name is the lookup key and the parent folder names the Space: a path ending in
        // 17/abc gives key "abc" and Space 17.
        record.insert(parts.last().toLatin1(), file);
        bool ok = false;
        const quint32 id = parts.at(parts.size() - 2).toUInt(&ok);
        if (ok)
            spaceIDs.insert(id);
        else
            LOG_WARNING << file.first << file.second;
    }
    // Past this point the ID list of the query holds at least one entry.
    if (spaceIDs.isEmpty() || record.isEmpty()) {
        KX_ASSERT(m_TotalTransferOutUnknownPackageSize == 0);
        return true;
    }
    QStringList idTexts;
    for (const quint32 id : qAsConst(spaceIDs))
        idTexts << QString::number(id);
    // Both tables must be read before anything is deleted, because an upload listed only in the
    // second would otherwise look like an orphan.
    const QString tables[] = {QStringLiteral("tbl_transferout"), QStringLiteral("tbl_transferoutdelayed")};
    for (const QString& table : tables) {
        if (record.isEmpty())
            break;
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT * FROM %1 WHERE SpaceID IN (%2)").arg(table, idTexts.join(QLatin1Char(','))));
        // Without the queue the orphans are unknown: nothing is deleted.
        if (!query.execute()) {
            LOG_CRITICAL << "Unable to read the queued uploads; the transfer-out folder is left as it is";
            return false;
        }
        while (!record.isEmpty() && query.next()) {
            const auto it = record.find(query.getByteArray(QStringLiteral("GlobalID")));
            if (it == record.end())
                continue;
            const qint64 size = it.value().second;
            // Each match leaves the record, so what remains after both tables are the files to
            // delete.
            record.erase(it);
            m_TotalTransferOutUnknownPackageSize -= size;
            switch (query.getInt(QStringLiteral("Type"))) {
            case 1:
            case 3:
            case 5: m_TotalTransferOutBlobPackageSize += size; break;
            case 2:
            case 4: m_TotalTransferOutMessagePackageSize += size; break;
            case 6: KX_ASSERT(size == 0); break;
            default: break;
            }
        }
    }
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        // The name is claimed before the file is removed, and the claim lasts until the end of
        // this loop pass. If it can't be had, the whole cleanup stops.
        CResourceReservation claim(it.key());
        if (!claim.isConfirmed()) {
            KX_ASSERT(claim.isConfirmed());
            return false;
        }
        const bool ok = CFile::remove(it.value().first);
        if (ok)
            m_TotalTransferOutUnknownPackageSize -= it.value().second;
        else
            KX_ASSERT(ok);
    }
    KX_ASSERT(m_TotalTransferOutUnknownPackageSize == 0);
    return true;
}
