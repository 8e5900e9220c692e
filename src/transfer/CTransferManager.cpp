/*
 * Keeps the process's lists of queued and running blob transfers, loaded from the queue tables by
 * initialize and then changed as transfers are queued, started, stopped and ended. A download
 * request passes a phase check and a back-off check, gets its rows in one transaction and is
 * listed once those rows are committed. Questions are answered from the lists under m_Mutex.
 * Database reads and writes, history calls and signals happen while this code does not hold that
 * mutex, so methods that need both work in separate locked blocks and look entries up again. The
 * hook object at the end forwards calls from five interfaces to the single instance.
 */
#include "transfer/CTransferManager.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <mutex>

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/IResourceTransferState.h"
#include "core/ITransferControl.h"
#include "db/CDBAPI.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBQuery.h"
#include "db/CDBSnapshot.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersion.h"
#include "db/IUploadRegistry.h"
#include "sync/IBlobDownloader.h"
#include "sync/IDownloadState.h"
#include "transfer/CQueuedDownloadsCommitTrigger.h"

namespace {

// Same unit and type as the CreateTime columns and CTransferEntry::time, so the value goes into
// rows and entries without conversion.
double nowMs()
{
    return double(QDateTime::currentMSecsSinceEpoch());
}

// The phases in which a Space takes new downloads.
bool acceptsDownloads(quint32 phase)
{
    // A phase outside the set, such as 6 or 25, makes downloadBlobs return false before any row is
    // written.
    static const QSet<quint32> s_Phases {0, 1, 2, 3, 4, 5, 23, 24, 26, 28, 29};
    return s_Phases.contains(phase);
}

// Threads that ask for the instance at the same time wait until one of them has finished the
// constructor. The pointer is written only inside call_once, so reading it afterwards needs no
// lock.
std::once_flag s_InstanceOnce;
CTransferManager* s_Instance = nullptr;

} // namespace

CTransferManager* CTransferManager::instance()
{
    std::call_once(s_InstanceOnce, [] { s_Instance = new CTransferManager(); });
    return s_Instance;
}

CTransferManager::CTransferManager()
{
    // Made on first use from any thread: it lives where the hub lives, so
    // that its queued slot runs while the program runs.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    CSwitchBoard* hub = CSwitchBoard::instance();
    // Queued, because these signals are emitted from whichever thread reports a transfer: the hub
    // passes them on from its own event loop and the reporting thread does not wait.
    bool connect_result = connect(this, &ATransferManager::versionEntryChanged, hub, &CSwitchBoard::versionEntryChanged,
        Qt::QueuedConnection);
    // The connect call stands left of && so that it runs even when an earlier connection failed;
    // the other way round, one failure would skip the rest.
    connect_result = connect(this, &ATransferManager::doProgressChanged, hub, &CSwitchBoard::doProgressChanged,
                         Qt::QueuedConnection) && connect_result;
    // An automatic connection: when the hub emits from another thread, initialize is queued to the
    // thread this object lives in, which is why the move above comes first.
    connect_result =
        connect(hub, &CSwitchBoard::doSpaceManagerInitialized, this, &CTransferManager::initialize) && connect_result;
    KX_ASSERT(connect_result);
}

CTransferManager::~CTransferManager()
{
    QMutexLocker locker(&m_Mutex);
    m_VersionIDCache.clear();
    m_UploadResourceList.clear();
    m_DownloadResourceList.clear();
}

// ---- Loading the queues

void CTransferManager::initialize()
{
    // Everything is read into local containers first and the members are replaced in one locked
    // step, so readers see either the old picture or the new one and do not wait for the queries.
    const QList<quint32> spaceIDs = spaceManager()->getSpaceIDs();
    QHash<QByteArray, CTransferEntry> downloads;
    QHash<QByteArray, CTransferEntry> uploads;
    QMultiHash<QByteArray, int> delayed;
    QHash<uint, QHash<QByteArray, CDownloadError>> errors;
    CDBAPI api;
    // Without Spaces both queue queries are skipped and the two lists become empty; delayed
    // versions and package errors are still loaded.
    if (!spaceIDs.isEmpty()) {
        CDBQuery load = api.getTransfersLoad(spaceIDs, true);
        while (load.isActive() && load.next()) {
            CTransferEntry entry;
            entry.id = load.getInt(QStringLiteral("ID"));
            entry.spaceID = load.getUInt(QStringLiteral("SpaceID"));
            entry.time = load.getDouble(QStringLiteral("CreateTime"));
            entry.versionCount = load.getInt(QStringLiteral("VersionCount"));
            // Keyed by resource: if two rows name the same one, the row read last stays.
            downloads.insert(load.getByteArray(QStringLiteral("ResourceID")), entry);
        }
        CDBQuery out = api.getTransfersOut(spaceIDs, true, true);
        while (out.isActive() && out.next()) {
            CTransferEntry entry;
            entry.id = out.getInt(QStringLiteral("ID"));
            entry.spaceID = out.getUInt(QStringLiteral("SpaceID"));
            entry.time = out.getDouble(QStringLiteral("CreateTime"));
            entry.versionCount = out.getInt(QStringLiteral("VersionCount"));
            uploads.insert(out.getByteArray(QStringLiteral("GlobalID")), entry);
        }
    }
    // One resource can hold back several versions, hence a multi-hash with one pair for each
    // version.
    CDBQuery versions = api.getDelayedUploadVersions();
    while (versions.isActive() && versions.next())
        delayed.insert(versions.value(0).toByteArray(), versions.value(1).toInt());
    CDBQuery packages = api.getPackagesWithError();
    while (packages.isActive() && packages.next()) {
        CDownloadError error;
        error.errorStatus = packages.getInt(QStringLiteral("ErrorStatus"));
        // The column holds milliseconds; canRetryDownload later compares this time in seconds with
        // the current UTC time.
        error.time = QDateTime::fromMSecsSinceEpoch(qint64(packages.getDouble(QStringLiteral("StatusUpdateTime"))), Qt::UTC);
        errors[packages.getUInt(QStringLiteral("SpaceID"))].insert(packages.getByteArray(QStringLiteral("ResourceID")), error);
    }
    bool hadAny = false;
    {
        QMutexLocker locker(&m_Mutex);
        // Remembers whether anything was listed before, so that a reload that ends empty still
        // announces the change and displayed counts can drop to zero.
        hadAny = !m_UploadResourceList.isEmpty() || !m_DownloadResourceList.isEmpty() || !m_DelayedUploadList.isEmpty();
        // Entries are replaced whole, so each one starts as waiting, with no job and an unknown
        // total.
        m_DownloadResourceList = downloads;
        m_UploadResourceList = uploads;
        m_DelayedUploadList = delayed;
        m_DownloadErrors = errors;
    }
    emit activeTransfersChanged();
    if (hadAny || !downloads.isEmpty() || !uploads.isEmpty() || !delayed.isEmpty())
        emit transferCountChanged();
}

// ---- Questions

bool CTransferManager::activeTransfers()
{
    // An entry counts as active while its flag is set or its job object is alive. The flag does
    // not fall by itself when the job is deleted; a stop or finish report has to end it.
    QMutexLocker locker(&m_Mutex);
    for (const CTransferEntry& entry : qAsConst(m_UploadResourceList))
        if (entry.isActive())
            return true;
    for (const CTransferEntry& entry : qAsConst(m_DownloadResourceList))
        if (entry.isActive())
            return true;
    return false;
}

QList<QByteArray> CTransferManager::sortedResources(const QList<QPair<QByteArray, int>>& entries)
{
    QList<QPair<QByteArray, int>> sorted = entries;
    // Row IDs arrive as quint32 and are kept as int, so they are compared as unsigned: 3000000000
    // is stored as -1294967296 and still sorts after 5. The sort is stable because uploads and
    // downloads come from different tables and may share an ID; getSpaceTransferList appends
    // uploads first, so upload 5 comes before download 5.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const QPair<QByteArray, int>& a, const QPair<QByteArray, int>& b) { return uint(a.second) < uint(b.second); });
    QList<QByteArray> result;
    result.reserve(sorted.size());
    for (const auto& pair : qAsConst(sorted))
        result << pair.first;
    return result;
}

QList<QByteArray> CTransferManager::getTransferList()
{
    // Space 0 stands for every Space in the filters of the list, count and abort methods.
    return getSpaceTransferList(0);
}

QList<QByteArray> CTransferManager::getSpaceTransferList(uint spaceID)
{
    QList<QPair<QByteArray, int>> entries;
    QMutexLocker locker(&m_Mutex);
    entries.reserve(m_UploadResourceList.size() + m_DownloadResourceList.size());
    for (auto it = m_UploadResourceList.cbegin(); it != m_UploadResourceList.cend(); ++it)
        if (spaceID == 0 || it->spaceID == spaceID)
            entries << qMakePair(it.key(), it->id);
    for (auto it = m_DownloadResourceList.cbegin(); it != m_DownloadResourceList.cend(); ++it)
        if (spaceID == 0 || it->spaceID == spaceID)
            entries << qMakePair(it.key(), it->id);
    // The entries are local copies by now, so sorting does not keep other threads waiting.
    locker.unlock();
    return sortedResources(entries);
}

bool CTransferManager::isUploadDelayed(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    return m_DelayedUploadList.contains(resourceID);
}

bool CTransferManager::isDownloadQueued(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    return m_DownloadResourceList.contains(resourceID);
}

int CTransferManager::percentage(const CTransferEntry& entry)
{
    // A total of zero or less means the size is not known, which is also the state of a new entry
    // (-1). It is reported as -1, apart from 0 for known but not begun, and it keeps the division
    // below from dividing by zero.
    if (entry.bytesTotal <= 0)
        return -1;
    if (entry.bytesDone <= 0)
        return 0;
    if (entry.bytesDone >= entry.bytesTotal)
        return 100;
    // Truncated, not rounded: 50 of 200 gives 25, and 199 of 200 gives 99 where rounding would
    // already show 100. Working in double avoids overflow of a large byte count times 100.
    return int(double(entry.bytesDone) / double(entry.bytesTotal) * 100.0);
}

int CTransferManager::getProgress(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    // Uploads are looked up first, in the same order as setProgress writes, so a resource in both
    // lists is answered from the entry that received the numbers.
    auto up = m_UploadResourceList.constFind(resourceID);
    if (up != m_UploadResourceList.cend())
        return percentage(*up);
    auto down = m_DownloadResourceList.constFind(resourceID);
    if (down != m_DownloadResourceList.cend())
        return percentage(*down);
    // Not listed at all, as opposed to -1, which means listed with an unknown size.
    return -2;
}

bool CTransferManager::isDownloadRunning(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    auto down = m_DownloadResourceList.constFind(resourceID);
    return down != m_DownloadResourceList.cend() && down->isActive();
}

int CTransferManager::getTransferState(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    auto up = m_UploadResourceList.constFind(resourceID);
    // Looks at the active flag alone, while isDownloadRunning also counts a job that is still
    // alive.
    if (up != m_UploadResourceList.cend())
        return up->active ? IResourceTransferState::eUploading : IResourceTransferState::eUploadWaiting;
    auto down = m_DownloadResourceList.constFind(resourceID);
    if (down != m_DownloadResourceList.cend())
        return down->active ? IResourceTransferState::eDownloading : IResourceTransferState::eDownloadWaiting;
    return IResourceTransferState::eNone;
}

double CTransferManager::getTransferTime(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    // Here the download is looked up first, unlike in the neighbouring methods. The time is that
    // of queuing until the transfer starts, then that of the start; a stopped upload carries the
    // time of the stop. 0.0 means not listed.
    auto down = m_DownloadResourceList.constFind(resourceID);
    if (down != m_DownloadResourceList.cend())
        return down->time;
    auto up = m_UploadResourceList.constFind(resourceID);
    return up != m_UploadResourceList.cend() ? up->time : 0.0;
}

uint CTransferManager::getTransferSpaceID(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    auto up = m_UploadResourceList.constFind(resourceID);
    // The result 0 means not listed. Since abortSpaceTransfers takes 0 as every Space, check the
    // result before passing it on.
    if (up != m_UploadResourceList.cend())
        return up->spaceID;
    auto down = m_DownloadResourceList.constFind(resourceID);
    return down != m_DownloadResourceList.cend() ? down->spaceID : 0;
}

namespace {

// Sums the versions behind the entries of one Space; the caller must hold m_Mutex. With entries of
// 2 and 3 versions in Space 4 and one of 7 in Space 5, Space 4 gives 5 and Space 0 gives 12.
// anyRunning may be null and covers the same filtered entries as the sum.
int versionCountOf(const QHash<QByteArray, CTransferManager::CTransferEntry>& list, uint spaceID, bool* anyRunning)
{
    int count = 0;
    bool running = false;
    for (const auto& entry : list) {
        if (spaceID != 0 && entry.spaceID != spaceID)
            continue;
        count += entry.versionCount;
        running = running || entry.isActive();
    }
    if (anyRunning)
        *anyRunning = running;
    return count;
}

} // namespace

int CTransferManager::getUploadVersionCount(uint spaceID, bool* anyRunning)
{
    QMutexLocker locker(&m_Mutex);
    return versionCountOf(m_UploadResourceList, spaceID, anyRunning);
}

int CTransferManager::getDownloadVersionCount(uint spaceID, bool* anyRunning)
{
    QMutexLocker locker(&m_Mutex);
    return versionCountOf(m_DownloadResourceList, spaceID, anyRunning);
}

QVector<int> CTransferManager::getVersionIDs(const QByteArray& resourceID, bool readDatabase)
{
    {
        QMutexLocker locker(&m_Mutex);
        // Even a lookup needs the mutex, because QCache reorders its entries on access. The vector
        // is copied out before the lock ends, since a later insert may delete the cached one.
        if (QVector<int>* cached = m_VersionIDCache.object(resourceID))
            return *cached;
    }
    // With readDatabase false an empty result can just mean that nothing is cached, not that the
    // resource has no versions.
    if (!readDatabase)
        return {};
    // Read without the mutex: the database lock comes first.
    const QList<quint32> ids = CDBAPI().getVersionIDsByResourceID(resourceID);
    QVector<int> result;
    result.reserve(ids.size());
    for (quint32 id : ids)
        result << int(id);
    // An empty answer is not cached, so versions added later are found by the next call that reads
    // the database.
    if (result.isEmpty())
        return result;
    QMutexLocker locker(&m_Mutex);
    // The cache takes ownership of the new vector. Each entry costs 1 against a limit of 100, so
    // beyond 100 resources the least recently used is dropped. If another thread cached the same
    // resource meanwhile, its vector is replaced.
    m_VersionIDCache.insert(resourceID, new QVector<int>(result), 1);
    return result;
}

// ---- Aborting

void CTransferManager::abortEntry(const CTransferEntry& entry)
{
    // Posted to the job's own thread: never blocks, and a job that ended
    // meanwhile is simply not reached.
    if (QObject* transfer = entry.hostTransfer.data())
        QMetaObject::invokeMethod(transfer, "abort", Qt::QueuedConnection);
}

void CTransferManager::abortSpaceTransfers(uint spaceID)
{
    // Only asks the jobs to stop. The entries stay listed until the jobs report their end, and a
    // waiting entry has no job, so nothing is posted for it. The mutex can be held throughout
    // because abortEntry only queues a call.
    QMutexLocker locker(&m_Mutex);
    for (const CTransferEntry& entry : qAsConst(m_UploadResourceList))
        if (spaceID == 0 || entry.spaceID == spaceID)
            abortEntry(entry);
    for (const CTransferEntry& entry : qAsConst(m_DownloadResourceList))
        if (spaceID == 0 || entry.spaceID == spaceID)
            abortEntry(entry);
}

void CTransferManager::abortTransfer(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    // A short record of the last requests, for the tests of the caches.
    m_AbortedTransfers << resourceID;
    // At most 100 requests are kept: the 101st pushes out the oldest. A request is recorded even
    // when the resource is in neither list.
    if (m_AbortedTransfers.size() > 100)
        m_AbortedTransfers.removeFirst();
    // Both lists are checked independently, so a resource that is being sent and fetched at once
    // has both jobs asked to stop.
    auto up = m_UploadResourceList.constFind(resourceID);
    if (up != m_UploadResourceList.cend())
        abortEntry(*up);
    auto down = m_DownloadResourceList.constFind(resourceID);
    if (down != m_DownloadResourceList.cend())
        abortEntry(*down);
}

void CTransferManager::removeSpace(uint spaceID, bool resetErrors)
{
    bool removed = false;
    {
        QMutexLocker locker(&m_Mutex);
        // The Space is matched exactly here: 0 is no wildcard as it is in abortSpaceTransfers.
        // Only list entries are dropped; no job is asked to stop and no queue row is deleted.
        for (auto* list : {&m_UploadResourceList, &m_DownloadResourceList}) {
            for (auto it = list->begin(); it != list->end();) {
                if (it->spaceID == spaceID) {
                    // erase returns the entry after the removed one, so the iterator must not be
                    // advanced as well, or that entry would be skipped.
                    it = list->erase(it);
                    removed = true;
                } else {
                    ++it;
                }
            }
        }
    }
    // Called after the mutex is released, because it writes to the database before taking the
    // mutex itself.
    if (resetErrors)
        resetSpaceErrors(spaceID);
    if (removed) {
        emit activeTransfersChanged();
        emit transferCountChanged();
    }
}

// ---- Downloads

bool CTransferManager::canRetryDownload(uint spaceID, const QByteArray& resourceID, const QDateTime& now, bool errorFlag)
{
    QMutexLocker locker(&m_Mutex);
    // A package with no recorded error is not held back; the waiting time below applies to failed
    // ones.
    auto space = m_DownloadErrors.constFind(spaceID);
    if (space == m_DownloadErrors.cend())
        return true;
    auto error = space->constFind(resourceID);
    if (error == space->cend())
        return true;
    const qint64 day = 86400;
    const qint64 age = error->time.secsTo(now);
    // The wait is a day if the Space reports a network error. Otherwise a failure less than a day
    // old waits 900 seconds while the Space has fewer than 10 failed packages, and 3600 from 10
    // on. For a failure 1200 seconds ago, 9 failed packages allow a retry, 10 do not, and with
    // errorFlag set neither does.
    qint64 interval = day;
    if (!errorFlag && age < day)
        interval = space->size() < 10 ? 900 : 3600;
    interval = qBound<qint64>(900, interval, day);
    // A failure time later than now, as after a clock change, gives a negative age; it counts as
    // 0, so the package waits rather than being retried at once.
    if (error->errorStatus == 1 || error->errorStatus == 2)
        return qMax<qint64>(0, age) >= interval;
    // Other status values are not expected here; past the assertion they do not hold the download
    // back.
    KX_ASSERT(false);
    return true;
}

void CTransferManager::setDownloadError(uint spaceID, const QByteArray& resourceID, int errorStatus, const QDateTime& time)
{
    QMutexLocker locker(&m_Mutex);
    // Creates the Space's table on first use. An earlier error of the same resource is replaced,
    // so its wait is counted from the new time.
    m_DownloadErrors[spaceID].insert(resourceID, CDownloadError {errorStatus, time});
}

bool CTransferManager::downloadBlob(uint spaceID, const QByteArray& resourceID, qint64 size, bool scheduleDownloader,
    bool* queued)
{
    QHash<QByteArray, qint64> resources;
    resources.insert(resourceID, size);
    return downloadBlobs(spaceID, resources, scheduleDownloader, queued);
}

bool CTransferManager::downloadBlobs(
    uint spaceID, const QHash<QByteArray, qint64>& resources, bool scheduleDownloader, bool* queued)
{
    // Cleared first so that every early return leaves it false. The return value and queued
    // differ: when all resources are listed already or still in their back-off, the call returns
    // true with queued false.
    if (queued)
        *queued = false;
    if (resources.isEmpty()) {
        KX_ASSERT(!resources.isEmpty());
        return true;
    }
    {
        // The block ends the lock before the Space and the database are used.
        QMutexLocker locker(&m_Mutex);
        if (m_RefuseDownloads)
            return false;
    }
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (!space || !acceptsDownloads(space->getPhase()))
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool errorFlag = false;
    // A network error in any one of the three error codes is enough to lengthen the back-off to a
    // day for all resources of this call.
    for (int i = 0; i < 3; ++i)
        errorFlag = errorFlag || (space->getErrorCode(i) & CSpace::EF_NetworkError);
    QList<QPair<QByteArray, CTransferEntry>> added;
    // Resources that are already listed or may not be retried yet are passed over without an
    // error; the rest go on.
    for (auto it = resources.cbegin(); it != resources.cend(); ++it) {
        if (isDownloadQueued(it.key()) || !canRetryDownload(spaceID, it.key(), now, errorFlag))
            continue;
        CTransferEntry entry;
        entry.spaceID = spaceID;
        // All requests of the call share one time, the same one that the back-off check used.
        entry.time = double(now.toMSecsSinceEpoch());
        added << qMakePair(it.key(), entry);
    }
    if (added.isEmpty())
        return true;
    // Inside a caller's transaction nothing of it is committed yet: memory
    // learns of the requests once it is, and never when it rolls back (a
    // request asked again would find its resource listed and write no row).
    const bool insideTransaction = CDBCommitTrigger::transactionOpen();
    // Changes added: the remaining requests receive their row IDs and version counts, and requests
    // whose row exists already are taken out, possibly all of them.
    if (!insertDownloadRows(spaceID, resources, insideTransaction, added))
        return false;
    if (insideTransaction)
        CDBCommitTrigger::addToCurrentTransaction(
            new CQueuedDownloadsCommitTrigger(spaceID, added, scheduleDownloader));
    else
        listQueuedDownloads(spaceID, added, scheduleDownloader);
    if (queued)
        *queued = true;
    return true;
}

bool CTransferManager::insertDownloadRows(uint spaceID, const QHash<QByteArray, qint64>& resources,
    bool insideTransaction, QList<QPair<QByteArray, CTransferEntry>>& added)
{
    // One transaction covers all requests of the call. Any failure returns before the commit
    // below, so a caller that gets false must not list any of them.
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBAPI api;
    // The index advances only after a request is complete. When one is removed, the next moves
    // into its place: with three requests and the second a duplicate, i stays 1 and the former
    // third is handled next.
    for (int i = 0; i < added.size();) {
        auto& pair = added[i];
        quint32 id = 0;
        bool duplicate = false;
        if (!api.insertTransferLoad(spaceID, pair.first, resources.value(pair.first), &id, &duplicate,
                pair.second.time)) {
            if (!duplicate) {
                LOG_CRITICAL << "failed to insertTransferLoad:" << spaceID << pair.first;
                return false;
            }
            // Its row is there (asked for earlier in the same open
            // transaction): whoever wrote it lists it.
            added.removeAt(i);
            continue;
        }
        pair.second.id = int(id);
        // A package row is inserted only if none can be read, so the state stored in an existing
        // one is kept.
        CDBQuery package = api.getPackage(pair.first);
        if (!(package.isActive() && package.next()) && !api.insertPackage(spaceID, pair.first, 0, 8, 0)) {
            LOG_CRITICAL << "failed to insertPackage:" << spaceID << pair.first;
            return false;
        }
        // Uncommitted versions are counted, not kept in the cache.
        pair.second.versionCount = insideTransaction ? api.getVersionIDsByResourceID(pair.first).size()
                                                     : getVersionIDs(pair.first, true).size();
        ++i;
    }
    return transaction.commit();
}

void CTransferManager::listQueuedDownloads(uint spaceID, const QList<QPair<QByteArray, CTransferEntry>>& added,
    bool scheduleDownloader)
{
    bool any = false;
    {
        // Checked again because another thread may have listed the resource since downloadBlobs
        // looked. That entry may already be running, and replacing it would lose its job pointer
        // and progress.
        QMutexLocker locker(&m_Mutex);
        for (const auto& pair : added) {
            if (m_DownloadResourceList.contains(pair.first))
                continue;
            m_DownloadResourceList.insert(pair.first, pair.second);
            any = true;
        }
    }
    // Runs for every request, including those found listed already, and outside the mutex.
    for (const auto& pair : added)
        history()->updateByResourceID(pair.first);
    if (any) {
        emit activeTransfersChanged();
        emit transferCountChanged();
    }
    // Comes last, after the requests are listed. It happens even when nothing new was listed,
    // since the caller asked for the downloader to run.
    if (scheduleDownloader)
        spaceManager()->scheduleDownloaderTask(spaceID);
}

void CTransferManager::transferStarted(QHash<QByteArray, CTransferEntry>& list, int id, uint spaceID,
                                       const QByteArray& resourceID, QObject* hostTransfer)
{
    bool created = false;
    {
        // list is one of the two member lists, handed in by reference, so it may be touched only
        // under this mutex.
        QMutexLocker locker(&m_Mutex);
        auto it = list.find(resourceID);
        // A transfer may start without having been listed; it then gets an entry here, whose
        // version count is filled in below.
        if (it == list.end()) {
            CTransferEntry entry;
            entry.id = id;
            entry.spaceID = spaceID;
            it = list.insert(resourceID, entry);
            created = true;
        } else if (it->id != id) {
            KX_ASSERT(it->id == id);
        }
        // The start time replaces the queuing time, so getTransferTime reports the latest
        // activity.
        it->time = nowMs();
        it->active = true;
        // A QPointer: it does not own the job and becomes null by itself when the job is deleted,
        // so abortEntry cannot reach a deleted object.
        it->hostTransfer = hostTransfer;
    }
    if (created) {
        // The version count comes from the database, read without the lock.
        const int count = getVersionIDs(resourceID, true).size();
        QMutexLocker locker(&m_Mutex);
        // Looked up afresh, because the mutex was released for the database read: the entry may
        // have been removed meanwhile, and other inserts make the old iterator invalid.
        auto it = list.find(resourceID);
        if (it != list.end())
            it->versionCount = count;
        locker.unlock();
        emit transferCountChanged();
    }
    emit activeTransfersChanged();
    history()->updateByResourceID(resourceID);
}

void CTransferManager::downloadStarted(int id, uint spaceID, const QByteArray& resourceID, QObject* hostTransfer)
{
    transferStarted(m_DownloadResourceList, id, spaceID, resourceID, hostTransfer);
}

// The entry stays listed and goes back to waiting. A second report for the same download changes
// nothing and emits nothing. The time keeps its last value, unlike in uploadStopped.
void CTransferManager::downloadStopped(const QByteArray& resourceID)
{
    bool changed = false;
    {
        QMutexLocker locker(&m_Mutex);
        auto it = m_DownloadResourceList.find(resourceID);
        if (it != m_DownloadResourceList.end() && it->isActive()) {
            it->active = false;
            it->hostTransfer.clear();
            changed = true;
        }
    }
    if (changed)
        emit activeTransfersChanged();
}

bool CTransferManager::downloadFinished(
    uint spaceID, const QByteArray& resourceID, int errorStatus, const CDownloadOutcome& outcome)
{
    {
        QMutexLocker locker(&m_Mutex);
        m_DownloadResourceList.remove(resourceID);
        // A failure starts the back-off from now, and a success forgets the earlier one. Testing
        // for the Space first keeps operator[] from adding an empty table for a Space without
        // errors.
        if (errorStatus != 0)
            m_DownloadErrors[spaceID].insert(resourceID, CDownloadError {errorStatus, QDateTime::currentDateTimeUtc()});
        else if (m_DownloadErrors.contains(spaceID))
            m_DownloadErrors[spaceID].remove(resourceID);
    }
    emit activeTransfersChanged();
    emit transferCountChanged();
    // The history takes an unsigned error, so a negative one is passed as 0; -1 would otherwise
    // become 4294967295. The result is the history's answer alone: the list is already changed by
    // then.
    return history()->transferResult(resourceID, quint32(qMax(0, outcome.error)), outcome.message);
}

bool CTransferManager::requeueDownload(int downloadID, uint spaceID, const QByteArray& resourceID, qint64 size)
{
    quint32 newID = 0;
    {
        // The old row is deleted and the new one inserted in one transaction, so no committed
        // state has the download missing or queued twice. A row reported as duplicate counts as a
        // failure here, unlike in insertDownloadRows. The block ends before m_Mutex is taken.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        bool duplicate = false;
        if (!api.deleteRows(QStringLiteral("tbl_transferload"), QStringLiteral("ID"), quint32(downloadID))
            || !api.insertTransferLoad(spaceID, resourceID, size, &newID, &duplicate, nowMs())
            || !transaction.commit())
            return false;
    }
    bool existed = false;
    {
        QMutexLocker locker(&m_Mutex);
        auto it = m_DownloadResourceList.find(resourceID);
        if (it != m_DownloadResourceList.end()) {
            if (it->id != downloadID)
                KX_ASSERT(m_DownloadResourceList[resourceID].id == downloadID);
            // Memory follows the new row only after the commit. Without this the next
            // transferStarted would arrive with an ID that differs from the entry's.
            it->id = int(newID);
            existed = true;
        }
    }
    if (existed) {
        emit transferCountChanged();
        emit activeTransfersChanged();
    }
    return true;
}

bool CTransferManager::resetSpaceErrors(uint spaceID)
{
    // The database goes first: if it fails, the errors in memory stay and the back-off keeps
    // applying.
    if (!CDBAPI().setPackagesErrorStatusOfSpace(spaceID))
        return false;
    QMutexLocker locker(&m_Mutex);
    m_DownloadErrors.remove(spaceID);
    return true;
}

// ---- Uploads

void CTransferManager::addQueuedUpload(int id, uint spaceID, const QByteArray& resourceID, double createTime)
{
    {
        QMutexLocker locker(&m_Mutex);
        // This first check saves the database read for an upload that is listed already. It is
        // repeated below because the mutex is released during that read and another thread may
        // list the resource; the entry that was there first is kept.
        if (m_UploadResourceList.contains(resourceID))
            return;
    }
    CTransferEntry entry;
    entry.id = id;
    entry.spaceID = spaceID;
    entry.time = createTime;
    entry.versionCount = getVersionIDs(resourceID, true).size();
    {
        QMutexLocker locker(&m_Mutex);
        if (m_UploadResourceList.contains(resourceID))
            return;
        m_UploadResourceList.insert(resourceID, entry);
    }
    emit transferCountChanged();
    history()->updateByResourceID(resourceID);
}

void CTransferManager::uploadStarted(int id, uint spaceID, const QByteArray& resourceID, QObject* hostTransfer)
{
    transferStarted(m_UploadResourceList, id, spaceID, resourceID, hostTransfer);
}

void CTransferManager::uploadStopped(const QByteArray& resourceID)
{
    bool changed = false;
    {
        QMutexLocker locker(&m_Mutex);
        auto it = m_UploadResourceList.find(resourceID);
        if (it != m_UploadResourceList.end() && it->isActive()) {
            // The time of the stop is recorded as the last activity; the entry stays listed as
            // waiting.
            it->time = nowMs();
            it->active = false;
            it->hostTransfer.clear();
            changed = true;
        }
    }
    if (changed)
        emit activeTransfersChanged();
    // The history is refreshed even if the upload was unlisted or not running.
    history()->updateByResourceID(resourceID);
}

void CTransferManager::releaseUpload(const QByteArray& resourceID)
{
    QList<int> versionIDs;
    {
        QMutexLocker locker(&m_Mutex);
        m_UploadResourceList.remove(resourceID);
        // The waiting versions are copied before the removal that would lose them, all under one
        // lock, so no reader finds the upload gone but its versions still delayed.
        versionIDs = m_DelayedUploadList.values(resourceID);
        m_DelayedUploadList.remove(resourceID);
    }
    // The versions that waited on the blob are shown anew.
    CDBAPI api;
    for (int versionID : qAsConst(versionIDs)) {
        // Read anew from the database; versions that cannot be read or are not valid are left out
        // without stopping the others.
        CDBQuery query = api.getVersion(quint32(versionID));
        CDBVersion version;
        if (query.isActive() && query.next() && version.readFromQuery(query) && version.isValid(true))
            emit versionEntryChanged(version);
    }
    emit transferCountChanged();
    emit activeTransfersChanged();
}

bool CTransferManager::uploadFinished(int type, int id, const QByteArray& resourceID)
{
    // The lists are released first, whatever the transaction then does. A false result therefore
    // speaks of the database and the history, not of the entry, which is gone either way.
    releaseUpload(resourceID);
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBAPI api;
    // For this type the snapshot that belongs to the resource moves on one phase as well: 1
    // becomes 2, and 3 becomes 4. If it cannot be read or is empty, the call fails before anything
    // is committed.
    if (type == 3) {
        CDBQuery query = api.getSnapshotByResourceID(resourceID);
        CDBSnapshot dbSnapshot;
        const bool ok = query.isActive() && query.next() && dbSnapshot.readFromQuery(query);
        if (!ok || dbSnapshot.isEmpty()) {
            KX_ASSERT(ok && !dbSnapshot.isEmpty());
            return false;
        }
        const int phase = dbSnapshot.getPhase();
        if (phase == 1 || phase == 3) {
            if (!api.setSnapshotPhase(dbSnapshot.getID(), phase + 1))
                return false;
        } else {
            // Any other phase is unexpected; past the assertion it is left as it is and the upload
            // row is still removed.
            KX_ASSERT(false);
        }
    }
    // The chain stops at the first failure, so the commit is reached only when the queue row is
    // deleted and the history has accepted the end.
    if (!api.deleteTransferOut(quint32(id)) || !history()->uploadFinished(resourceID) || !transaction.commit())
        return false;
    return true;
}

bool CTransferManager::delayUpload(const QByteArray& resourceID)
{
    // Fetched before the mutex is taken, since it may read the database. Each version is then
    // filed under the resource until releaseUpload takes them out. With no versions the upload
    // leaves its list and isUploadDelayed stays false.
    const QVector<int> versionIDs = getVersionIDs(resourceID, true);
    {
        QMutexLocker locker(&m_Mutex);
        m_UploadResourceList.remove(resourceID);
        for (int versionID : versionIDs)
            m_DelayedUploadList.insert(resourceID, versionID);
    }
    emit activeTransfersChanged();
    emit transferCountChanged();
    return history()->delayByResourceID(resourceID);
}

// ---- Progress

void CTransferManager::setProgress(const QByteArray& resourceID, qint64 done, qint64 total)
{
    {
        QMutexLocker locker(&m_Mutex);
        auto up = m_UploadResourceList.find(resourceID);
        // The pointer leads into the hash, so it may be used only while the mutex is held.
        CTransferEntry* entry = up != m_UploadResourceList.end() ? &*up : nullptr;
        if (!entry) {
            auto down = m_DownloadResourceList.find(resourceID);
            entry = down != m_DownloadResourceList.end() ? &*down : nullptr;
        }
        if (entry) {
            entry->bytesDone = done;
            entry->bytesTotal = total;
        }
    }
    // Emitted even when the resource is in neither list; a listener that then asks getProgress
    // receives -2.
    emit doProgressChanged(resourceID);
}

// ---- For the tests of the layers below

QList<CTransferManager::Upload> CTransferManager::uploads() const
{
    QList<QPair<QByteArray, int>> order;
    QMutexLocker locker(&m_Mutex);
    for (auto it = m_UploadResourceList.cbegin(); it != m_UploadResourceList.cend(); ++it)
        order << qMakePair(it.key(), it->id);
    QList<Upload> result;
    for (const QByteArray& resource : sortedResources(order)) {
        // The lock is held from collecting the keys to here, so each key is still present. On a
        // const hash operator[] returns a copy, which the reference keeps alive for this round of
        // the loop.
        const CTransferEntry& entry = m_UploadResourceList[resource];
        result << Upload {quint32(entry.id), entry.spaceID, resource, entry.time};
    }
    return result;
}

void CTransferManager::clearUploads()
{
    QMutexLocker locker(&m_Mutex);
    m_UploadResourceList.clear();
}

QList<CTransferManager::Download> CTransferManager::downloads() const
{
    QMutexLocker locker(&m_Mutex);
    QList<Download> result;
    // In hash order, not by row ID as uploads gives them, so a comparison should not rely on the
    // sequence.
    for (auto it = m_DownloadResourceList.cbegin(); it != m_DownloadResourceList.cend(); ++it)
        result << Download {it->spaceID, it.key()};
    return result;
}

void CTransferManager::clearDownloads()
{
    QMutexLocker locker(&m_Mutex);
    m_DownloadResourceList.clear();
}

void CTransferManager::setRefuseDownloads(bool refuse)
{
    QMutexLocker locker(&m_Mutex);
    m_RefuseDownloads = refuse;
}

void CTransferManager::setDownloadActive(const QByteArray& resourceID, bool active)
{
    QMutexLocker locker(&m_Mutex);
    // operator[] adds a missing resource with ID 0 and Space 0, so a list request for a particular
    // Space does not return it. No signal is emitted.
    m_DownloadResourceList[resourceID].active = active;
}

QList<QByteArray> CTransferManager::abortedTransfers() const
{
    QMutexLocker locker(&m_Mutex);
    return m_AbortedTransfers;
}

void CTransferManager::clearAbortedTransfers()
{
    QMutexLocker locker(&m_Mutex);
    m_AbortedTransfers.clear();
}

// ---- Hooks

namespace {

// Holds no state and asks for the instance in each call, so registering the hooks does not yet
// create the manager; the first forwarded call does, unless it exists already.
class CTransferManagerHooks final : public IUploadRegistry,
                                    public IBlobDownloader,
                                    public IDownloadState,
                                    public IResourceTransferState,
                                    public ITransferControl
{
public:
    void addUpload(quint32 rowId, quint32 spaceId, const QByteArray& globalId, double createTime) override
    {
        CTransferManager::instance()->addQueuedUpload(int(rowId), spaceId, globalId, createTime);
    }
    bool downloadBlob(quint32 spaceID, const QByteArray& resourceID, qint64 size) override
    {
        // Always asks for the downloader to be woken. Without the queued output the caller cannot
        // tell a new request from one that was passed over: both return true.
        return CTransferManager::instance()->downloadBlob(spaceID, resourceID, size, true, nullptr);
    }
    bool isDownloadActive(const QByteArray& resourceID) override
    {
        return CTransferManager::instance()->isDownloadRunning(resourceID);
    }
    void abortTransfer(const QByteArray& resourceID) override
    {
        CTransferManager::instance()->abortTransfer(resourceID);
    }
    int getResourceTransferState(const QByteArray& resourceID) const override
    {
        return CTransferManager::instance()->getTransferState(resourceID);
    }
    double getResourceLastActivityTime(const QByteArray& resourceID) const override
    {
        return CTransferManager::instance()->getTransferTime(resourceID);
    }
    void abortTransfersOfSpace(quint32 spaceID) override
    {
        // Space 0 would stop every Space's transfers.
        if (spaceID != 0)
            CTransferManager::instance()->abortSpaceTransfers(spaceID);
    }
    void resetPackageErrorsOfSpace(quint32 spaceID) override
    {
        CTransferManager::instance()->resetSpaceErrors(spaceID);
    }
    void removeTransfersOfSpace(quint32 spaceID, bool resetPackageErrors) override
    {
        CTransferManager::instance()->removeSpace(spaceID, resetPackageErrors);
    }
};

} // namespace

void CTransferManager::registerHook()
{
    // One object serves all five interfaces. It is created once and not deleted, so the registered
    // pointers stay valid until the process ends, and a repeated call registers the same object
    // again.
    static CTransferManagerHooks* const s_Hooks = new CTransferManagerHooks();
    IUploadRegistry::setHook(s_Hooks);
    IBlobDownloader::setHook(s_Hooks);
    IDownloadState::setHook(s_Hooks);
    IResourceTransferState::setHook(s_Hooks);
    ITransferControl::setHook(s_Hooks);
}
