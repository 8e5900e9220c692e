#include "sync/CCleanupArchiveTask.h"

#include <algorithm>

#include <QFileInfo>

#include "CGlobal.h"
#include "CLocking.h"
#include "CSettings.h"
#include "CTimeUtil.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/IAccountStateHook.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CResourceReservation.h"
#include "sync/CVersionCache.h"
#include "sync/CWorkingCacheManager.h"

namespace {

constexpr int kSettingVersionCacheTimeout = 12;

bool cleanupAccountBlocked()
{
    const IAccountStateHook* account = IAccountStateHook::hook();
    return account->isAccountDisabled() || account->isDeviceWipedOut();
}

// Whether the Space can use its transfer files now (sweep 0: uploads,
// sweep 1: downloads); such files are kept.
bool cleanupSpaceUsesFiles(const CSpace& space, int sweep)
{
    if (cleanupAccountBlocked() || !space.isTransferEnabled())
        return false;
    const quint32 phase = space.getPhase();
    if (sweep == 0) {
        static const quint32 phases[] = {2, 3, 5, 8, 9, 12, 13, 23, 24, 26, 28, 29};
        return std::find(std::begin(phases), std::end(phases), phase) != std::end(phases);
    }
    const bool active = phase == 5 || phase == 23 || phase == 24 || phase == 26;
    return active && !(space.getErrorFlags() & 0x100);
}

} // namespace

CCleanupArchiveTask::CCleanupArchiveTask(CArchiveManager* manager)
    : CTask(kTypeCode, QStringLiteral("CCleanupArchiveTask"), QStringLiteral("Cleaning up the version cache"))
    , m_Manager(manager)
{
}

CCleanupArchiveTask::~CCleanupArchiveTask() = default;

bool CCleanupArchiveTask::keepGoing()
{
    return checkRunnable(false, true, true);
}

void CCleanupArchiveTask::performTask()
{
    if (!m_Manager->totalsLoaded() && !m_Manager->loadPackageTotals(false)) {
        m_NextDelay.store(120000);
        scheduleIn(120000);
        return;
    }
    calcAmountToFree();
    const bool ok = process();
    workingCacheManager()->wakeWaitingTasks(m_FreedSoFar.load());
    qint64 delay = 60000;
    if (ok && m_FreedSoFar.load() >= m_AmountToFree.load()) {
        delay = 300000;
        m_Urgent.store(false);
    } else if (ok && m_Urgent.load()) {
        delay = 5000;
    }
    m_NextDelay.store(delay);
    scheduleIn(delay);
}

qint64 CCleanupArchiveTask::amountToFreeFor(qint64 cleanable, qint64 nonCleanable, qint64 junk,
                                            qint64 versionCacheLimit, qint64 workingLimit, qint64 available,
                                            qint64 transferOutBlob, qint64 transferIn)
{
    const qint64 archiveUse = cleanable + nonCleanable + junk;
    qint64 x1 = archiveUse > versionCacheLimit ? archiveUse - versionCacheLimit + versionCacheLimit / 10 : 0;
    x1 = qMin(qMax<qint64>(x1, 0), cleanable);
    const qint64 half = workingLimit / 2;
    qint64 x2 = available < half ? half - available + workingLimit / 10 : 0;
    x2 = qMin(qMax<qint64>(x2, 0), transferOutBlob + transferIn + cleanable - x1);
    return x1 + x2;
}

void CCleanupArchiveTask::calcAmountToFree()
{
    const qint64 oldAmount = m_AmountToFree.load();
    const qint64 oldFreed = m_FreedSoFar.load();
    const WorkingCacheManagerSizeInfo info = workingCacheManager()->getSizeInfo();
    m_FreedSoFar.store(0);
    const qint64 amount = amountToFreeFor(info.cleanableSize, info.nonCleanableSize, info.junkSize,
                                          info.versionCacheLimit, info.workingLimit, info.available,
                                          info.transferOutBlobSize, info.transferInSize);
    m_AmountToFree.store(amount);
    if (amount != oldAmount || oldFreed != 0)
        m_Manager->setCleanupProgress(0, amount);
}

void CCleanupArchiveTask::publishProgress()
{
    m_Manager->setCleanupProgress(m_FreedSoFar.load(), m_AmountToFree.load());
}

int CCleanupArchiveTask::collectOrphanedPackages()
{
    // The same age whether urgent or not: a version commits right after its
    // copy, never minutes later.
    const double cutoffMs = dateTimeToMSecsDouble(QDateTime::currentDateTimeUtc().addMSecs(-kOrphanAgeMs));
    // Under the database write lock: no archiver commits between the look at
    // the versions and the removal.
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return 0;
    CDBQuery page = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT SpaceID, ResourceID FROM tbl_package WHERE Status = ? AND StatusUpdateTime < ?"));
    page.bind(0, int(CVersionCache::S_NEW));
    page.bind(1, cutoffMs);
    if (!page.execute())
        return 0;
    QList<QPair<quint32, QByteArray>> candidates;
    while (page.next())
        candidates.append(qMakePair(page.getUInt(QStringLiteral("SpaceID")), page.getByteArray(QStringLiteral("ResourceID"))));
    page.clear();
    int collected = 0;
    for (const auto& candidate : qAsConst(candidates)) {
        if (!keepGoing())
            break;
        CDBQuery versions = CDBAPI().getVersionsAndFilesByResourceID(candidate.second);
        if (!versions.isActive() || versions.next())
            continue;
        versions.clear();
        // A snapshot's package is named by its snapshot row and waits for
        // its upload however long that takes.
        CDBQuery snapshots = CDBAPI().getSnapshotByResourceID(candidate.second);
        if (!snapshots.isActive() || snapshots.next())
            continue;
        snapshots.clear();
        LOG_WARNING << "package named by no version, removed:" << candidate.second;
        if (m_Manager->deleteBlob(candidate.first, candidate.second, true))
            ++collected;
        else
            LOG_CRITICAL << "Unable to delete resource" << candidate.second;
    }
    if (!transaction.commit())
        m_Manager->loadPackageTotals(true);
    return collected;
}

bool CCleanupArchiveTask::process()
{
    collectOrphanedPackages();
    if (spaceManagerExists()) {
        CSpaceIterator spaces = spaceManager()->getSpaceIterator();
        QSharedPointer<CSpace> space;
        while (keepGoing() && spaces.next(space)) {
            if (const auto cache = m_Manager->versionCache(space->getSpaceID()))
                cache->removeIdlePackageLog();
        }
    }
    if (m_FreedSoFar.load() >= m_AmountToFree.load()) {
        m_Urgent.store(false);
        return true;
    }
    if (!processPackages())
        return false;
    return processTransferFiles();
}

bool CCleanupArchiveTask::processPackages()
{
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addMSecs(m_Urgent.load() ? -1000 : -120000);
    const double cutoffMs = dateTimeToMSecsDouble(cutoff);
    auto enough = [this] { return m_FreedSoFar.load() >= m_AmountToFree.load(); };
    for (int pass = 1; pass <= 4 && keepGoing() && !enough() && spaceManagerExists(); ++pass) {
        QDateTime lastAccess;
        bool paged = false;
        for (;;) {
            CDBQuery page = CDBAPI().getPackagesToClean(pass, cutoff, paged ? &lastAccess : nullptr, kPageSize);
            if (!page.isActive())
                return false;
            int rows = 0;
            struct Row
            {
                double access;
                double statusTime;
                quint32 spaceID;
                QByteArray id;
                int status;
                qint64 size;
            };
            QList<Row> list;
            while (page.next()) {
                list.append({page.getDouble(QStringLiteral("AccessTime")),
                             page.getDouble(QStringLiteral("StatusUpdateTime")), page.getUInt(QStringLiteral("SpaceID")),
                             page.getByteArray(QStringLiteral("ResourceID")), page.getInt(QStringLiteral("Status")),
                             page.getInt64(QStringLiteral("Size"))});
            }
            page.clear();
            // One transaction per page: a large table is worked off without a
            // sync per package. Should it not commit, the files already gone
            // are found missing later and their records follow, and the
            // totals are read again.
            CDBTransactionGuard transaction;
            if (!transaction.begin())
                return false;
            auto abandon = [this] {
                m_Manager->loadPackageTotals(true);
                return false;
            };
            for (const Row& row : qAsConst(list)) {
                if (enough() || !keepGoing())
                    break;
                ++rows;
                lastAccess = msecsToDateTime(row.access);
                int status = row.status;
                if (row.statusTime < cutoffMs) {
                    const int evaluated = evaluateStatus(row.id, status, msecsToDateTime(row.access));
                    if (evaluated > pass) {
                        if (!CDBAPI().setPackageStatus(row.id, evaluated)) {
                            LOG_CRITICAL << "Unable to update resource status" << row.id;
                            return abandon();
                        }
                        m_Manager->bookStatusChange(status, evaluated, row.size);
                    }
                    status = evaluated;
                }
                if (status == CVersionCache::S_NEW) {
                    KX_ASSERT((status != CVersionCache::S_NEW));
                    return abandon();
                }
                if (status <= pass) {
                    if (m_Manager->deleteBlob(row.spaceID, row.id, false)) {
                        m_FreedSoFar += row.size;
                        publishProgress();
                    } else {
                        LOG_CRITICAL << "Unable to delete resource" << row.id;
                    }
                }
            }
            if (!transaction.commit())
                return abandon();
            if (list.isEmpty() || enough() || !keepGoing() || rows < list.size() || list.size() < kPageSize)
                break;
            paged = true;
        }
    }
    return true;
}

bool CCleanupArchiveTask::processTransferFiles()
{
    if (!spaceManagerExists())
        return true;
    for (int sweep = 0; sweep < 2; ++sweep) {
        CSpaceIterator spaces = spaceManager()->getSpaceIterator();
        QSharedPointer<CSpace> space;
        while (keepGoing() && m_FreedSoFar.load() < m_AmountToFree.load() && spaces.next(space)) {
            if (cleanupSpaceUsesFiles(*space, sweep))
                continue;
            const quint32 id = space->getSpaceID();
            CDBQuery rows = sweep == 0 ? CDBAPI().getTransfersOut({id}, false, false) : CDBAPI().getTransfersLoad({id}, false);
            if (!rows.isActive())
                return false;
            QList<QPair<QByteArray, int>> keys;
            while (rows.next()) {
                if (sweep == 0 && rows.getInt(QStringLiteral("Type")) != 1)
                    continue;
                keys.append(qMakePair(rows.getByteArray(sweep == 0 ? QStringLiteral("GlobalID") : QStringLiteral("ResourceID")), 0));
            }
            rows.clear();
            for (const auto& key : qAsConst(keys)) {
                if (m_FreedSoFar.load() >= m_AmountToFree.load() || !keepGoing() || cleanupSpaceUsesFiles(*space, sweep))
                    break;
                const CPath file = sweep == 0 ? space->getTransferOutPath(QString::fromLatin1(key.first))
                                              : space->getTransferInPath(QString::fromLatin1(key.first));
                CResourceReservation claim(key.first);
                if (!claim.isConfirmed())
                    continue;
                QFileInfo info(file.toString());
                if (!info.exists())
                    continue;
                const qint64 size = info.size();
                LOG_INFO << "removing package in fs:" << key.first << size;
                const bool ok = CFile::remove(file);
                if (!ok) {
                    KX_ASSERT(ok);
                    continue;
                }
                LOG_INFO << "package succesfully removed from fs:" << key.first << size;
                m_FreedSoFar += size;
                workingCacheManager()->decreaseTransferSizes(sweep == 1 ? size : 0, sweep == 0 ? size : 0, 0);
            }
        }
    }
    return true;
}

int CCleanupArchiveTask::evaluateStatus(const QByteArray& packageID, int status, const QDateTime& accessTime)
{
    const qint64 timeoutMs = m_Urgent.load() ? 5000 : settings()->getInt(kSettingVersionCacheTimeout) * 1000;
    const QDateTime threshold = QDateTime::currentDateTimeUtc().addMSecs(-timeoutMs);
    if (status == CVersionCache::S_REMOTE || status == CVersionCache::S_NEW)
        return status;
    if ((status == CVersionCache::S_UPLOADED || status == CVersionCache::S_DOWNLOADED) && accessTime > threshold)
        return status;
    // Read once, straight from the statement, inside the caller's transaction.
    CDBQuery rows = CDBAPI().getVersionsAndFilesByResourceID(packageID, true);
    if (!rows.isActive())
        return status;
    int result = CVersionCache::S_UNREFERENCED;
    quint32 lastSpaceID = 0;
    int spaceFlags = 0;
    int spaceMode = 0;
    while (rows.next()) {
        const quint32 fileFlags = rows.getUInt(QStringLiteral("fFlags"));
        const quint32 versionFlags = rows.getUInt(QStringLiteral("Flags"));
        const quint32 versionID = rows.getUInt(QStringLiteral("ID"));
        const quint32 spaceID = rows.getUInt(QStringLiteral("SpaceID"));
        const quint32 current = rows.getUInt(QStringLiteral("CurrentVersionID"));
        const quint32 inFS = rows.getUInt(QStringLiteral("CurrentVersionIDInFS"));
        if (spaceID != lastSpaceID) {
            lastSpaceID = spaceID;
            // A row of a Space that is not registered counts as a plain one.
            const QSharedPointer<CSpace> space
                = spaceManagerExists() ? spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__) : nullptr;
            spaceFlags = space ? space->getFlags() : 0;
            spaceMode = space ? space->getMode() : 0;
        }
        const bool trashed = fileFlags & CDBFileFlag::Trashed;
        const bool deleted = versionFlags & CDBVersionFlag::Deleted;
        int candidate = -1;
        if (!trashed && !deleted) {
            if ((versionFlags & CDBVersionFlag::VersionOfflineAvailable)
                && !(versionFlags & CDBVersionFlag::OfflineArchived)) {
                candidate = CVersionCache::S_OFFLINE;
            } else if (((spaceFlags & 0x1) || (fileFlags & CDBFileFlag::OfflineAvailable)) && versionID == current
                       && versionID != inFS) {
                candidate = CVersionCache::S_OFFLINE;
            }
        }
        if (candidate < 0) {
            if (versionID == inFS) {
                candidate = versionID == current ? CVersionCache::S_IN_FOLDER : CVersionCache::S_OLD_VERSION;
            } else if (versionID != current || trashed) {
                candidate = CVersionCache::S_OLD_VERSION;
            } else if ((fileFlags & CDBFileFlag::Virtual) || spaceMode != 0) {
                candidate = CVersionCache::S_NOT_IN_FOLDER;
            } else {
                rows.finish();
                return CVersionCache::S_UPLOADED;
            }
        }
        result = qMax(result, candidate);
    }
    return result;
}
