#include "transfer/CDownloaderTask.h"

#include <limits>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QVector>

#include "CGlobal.h"
#include "CSerialJobs.h"
#include "CLog.h"
#include "core/CDiskFreeSpaceCheck.h"
#include "core/CHistory.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "sync/CArchiveManager.h"
#include "sync/CCacheNames.h"
#include "sync/CGuiEventManager.h"
#include "sync/CResourceReservation.h"
#include "sync/CStoredPackages.h"
#include "sync/CVersionCache.h"
#include "sync/CWorkingCacheManager.h"
#include "transfer/CBlobDownloads.h"
#include "transfer/CHostTransfer.h"

namespace {
// Network errors of the request engine.
constexpr int kOperationCancelled = 5;
constexpr int kContentNotFound = 203;
// The hosting server's "not found in the store".
constexpr int kStoreNotFound = ATransfer::eHostServerErrorS3AccessFailed;
// Package error status of each outcome.
constexpr int kStatusOK = 0;
constexpr int kStatusNotFound = 1;
constexpr int kStatusUnusable = 2;
// After stored blobs the offline copies wait this long when more rows follow;
// a run that got through all its rows, or that ends without going on at once,
// starts them at once, so that the folder fills as soon as its content is here.
constexpr qint64 kOfflineDelayMs = 60000;

CTransferManager::CDownloadOutcome outcomeOf(int code)
{
    CTransferManager::CDownloadOutcome outcome;
    outcome.error = code;
    outcome.code = 0;
    outcome.flag = true;
    return outcome;
}

qint64 saturatedDouble(qint64 value)
{
    if (value <= 0)
        return 0;
    return value > std::numeric_limits<qint64>::max() / 2 ? std::numeric_limits<qint64>::max() : 2 * value;
}
} // namespace

CDownloaderTask::CDownloaderTask(quint32 spaceID)
    : QObject(nullptr)
    , CSpaceTask(kTypeCode, int(spaceID), QStringLiteral("CDownloaderTask"),
                 QCoreApplication::translate("CDownloaderTask", "Downloading"), kExpiryMs)
{
}

CDownloaderTask::~CDownloaderTask() = default;

bool CDownloaderTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && CNetworkState::instance()->getSyncState() == CNetworkStateTypes::eSyncOnline && space->canDownload();
}

qint64 CDownloaderTask::cacheReservation(qint64 size)
{
    return qMax(saturatedDouble(size), kMinCacheReservation);
}

qint64 CDownloaderTask::failureDelay(bool retrySoon, qint64 failedMs)
{
    const qint64 base = retrySoon ? kRetrySoonMs : kRetryMs;
    return qMin(qMax(base, saturatedDouble(failedMs)), kMaxRetryMs);
}

bool CDownloaderTask::removeTransferInFile(const QByteArray& resourceID) const
{
    // Only a plain name can be a file of the folder; nothing else was written.
    if (!CCacheNames::isValidFileName(QString::fromLatin1(resourceID)))
        return true;
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        return false;
    const QString file = space->getTransferInPath(QString::fromLatin1(resourceID)).toString();
    if (!QFile::exists(file))
        return true;
    if (QFile::remove(file))
        return true;
    LOG_WARNING << "Cannot remove the downloaded blob" << file;
    return false;
}

bool CDownloaderTask::finishDownload(quint32 id, const QByteArray& resourceID, int errorStatus,
                                     const CTransferManager::CDownloadOutcome& outcome)
{
    return finishDownloads({Finished{id, resourceID, errorStatus, outcome}});
}

bool CDownloaderTask::finishDownloads(const QVector<Finished>& rows)
{
    QVector<Finished> ready;
    for (const Finished& row : rows) {
        if (removeTransferInFile(row.resourceID))
            ready.append(row);
    }
    if (ready.isEmpty())
        return rows.isEmpty();
    const QSharedPointer<CSpace> space = taskSpace();
    const quint32 spaceID = quint32(spaceNumber());
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        for (const Finished& row : qAsConst(ready)) {
            if (!api.deleteRows(QStringLiteral("tbl_transferload"), QStringLiteral("ID"), row.id)
                || !api.setPackageErrorStatus(row.resourceID, row.errorStatus)
                || !CTransferManager::instance()->downloadFinished(spaceID, row.resourceID, row.errorStatus,
                                                                   row.outcome))
                return false;
        }
        if (!transaction.commit())
            return false;
    }
    for (const Finished& row : qAsConst(ready)) {
        CGuiEventManager::ofSpace(spaceID)->blobDownloadFinished(row.resourceID, row.errorStatus == kStatusOK);
        m_Failures.remove(row.resourceID);
        if (m_Corrupt.remove(row.resourceID) && m_Corrupt.isEmpty() && space)
            space->clearErrorFlag(CSpace::EF_DecryptionError);
    }
    return ready.size() == rows.size();
}

bool CDownloaderTask::handleFailedDownload(int rowCount, quint32 id, const QByteArray& resourceID, qint64 size,
                                           bool unusable, bool notFound, bool cancelled)
{
    const int count = ++m_Failures[resourceID];
    const bool giveUp = notFound && count >= 2;
    const QSharedPointer<CSpace> space = taskSpace();
    const bool enabled = space && space->isTransferEnabled();
    if ((cancelled && enabled) || giveUp) {
        if (cancelled)
            return finishDownload(id, resourceID, kStatusOK, outcomeOf(eCancelled));
        return finishDownload(id, resourceID, kStatusNotFound, outcomeOf(eNotFound));
    }
    if (unusable) {
        // A blob that does not decrypt to the versions asked for is never
        // stored and never given up: it is fetched again with back-off (the
        // server may heal, or a man in the middle go), and until then the
        // Space shows the error instead of "synced".
        LOG_WARNING << "Corrupt download, fetched again later" << spaceNumber() << resourceID << count;
        m_Corrupt.insert(resourceID);
        if (space)
            space->setErrorFlag(CSpace::EF_DecryptionError);
        if (!removeTransferInFile(resourceID))
            return false;
    }
    // Behind the other rows, unless every row has failed already.
    if (rowCount > m_Failures.size())
        return CTransferManager::instance()->requeueDownload(int(id), quint32(spaceNumber()), resourceID, size);
    return false;
}

bool CDownloaderTask::storeFetched(const QSharedPointer<CSpace>& space, int rowCount, const Row& row,
                                   CStoredPackages* group, Stored* stored)
{
    // Only a blob that decrypts to the versions asked for is stored.
    stored->tried = true;
    const qint64 delayMs = rowCount >= 2 ? kOfflineDelayMs : 0;
    stored->ok = archiveManager()->copyInAndDecrypt(space->getSpaceID(), row.resourceID, group == nullptr, delayMs,
                                                    &stored->unusable, &stored->writeFailed, group);
    return stored->ok;
}

std::unique_ptr<CIntakeCheck> CDownloaderTask::prepareFetched(const QSharedPointer<CSpace>& space,
                                                              CPackageIntake& intake, Stored* stored)
{
    stored->tried = true;
    return archiveManager()->prepareIntakeCheck(space->getSpaceID(), intake, &stored->unusable,
                                                &stored->writeFailed);
}

void CDownloaderTask::checkFetched(CIntakeCheck& check, CStoredPackages* group, Stored* stored)
{
    // Only a package that holds the versions asked for is stored.
    stored->ok = check.cache && check.cache->checkIntake(check, group);
    stored->unusable = stored->unusable || check.discard;
    stored->writeFailed = stored->writeFailed || check.writeFailed;
}

bool CDownloaderTask::settleFetch(const QSharedPointer<CSpace>& space, int rowCount, const Row& row,
                                  const Fetched& fetched, RunState& run, CStoredPackages* group, bool* pending,
                                  const Stored* storedBefore)
{
    bool unusable = false;
    bool notFound = false;
    bool cancelled = false;
    bool failed = false;
    bool writeFailed = false;
    bool stored = false;
    run.failedMs = fetched.ok ? 0 : fetched.tookMs;
    space->printDebugResult(fetched.result);
    if (fetched.ok) {
        Stored outcome;
        if (storedBefore && storedBefore->tried)
            outcome = *storedBefore;
        else
            storeFetched(space, rowCount, row, group, &outcome);
        stored = outcome.ok;
        unusable = outcome.unusable;
        writeFailed = outcome.writeFailed;
        run.storedAny = run.storedAny || stored;
        if (stored && group) {
            *pending = true;
            return true;
        }
        // A full disk: the blob stays for another try once there is room,
        // which the free-space watch reports.
        if (!stored && writeFailed && !unusable) {
            CTransferManager::instance()->downloadStopped(row.resourceID);
            failed = true;
            if (diskFreeSpaceCheckExists())
                diskFreeSpaceCheck()->task()->scheduleAsap(0, false);
        }
    } else {
        CTransferManager::instance()->downloadStopped(row.resourceID);
        const int network = fetched.result.getStatus().m_NetworkError;
        if (network == kContentNotFound || fetched.result.errorCode == kStoreNotFound) {
            notFound = true;
        } else if (network == kOperationCancelled && fetched.abortRequested && space->isTransferEnabled()) {
            // Only a stop somebody asked for is a cancellation: the engine
            // ends an oversized or over-long answer the same way, and that
            // blob is fetched again.
            cancelled = true;
        } else {
            failed = true;
            run.retrySoon = fetched.connectionError;
        }
    }
    if (stored)
        return finishDownload(row.id, row.resourceID, kStatusOK, outcomeOf(eStored));
    if (failed)
        return false;
    return handleFailedDownload(rowCount, row.id, row.resourceID, row.size, unusable, notFound, cancelled);
}

int CDownloaderTask::fetchTogether(const QSharedPointer<CSpace>& space, const QVector<Row>& rows, int first,
                                   RunState& run)
{
    const quint32 spaceID = space->getSpaceID();
    // The rows that follow one another and need a download, each claimed as
    // a single download claims it; the first that does not fit ends the group.
    std::vector<std::unique_ptr<CResourceReservation>> claims;
    QVector<int> group;
    QVector<qint64> room; // the room the first n + 1 rows need
    for (int index = first; index < rows.size() && group.size() < kGroupRows; ++index) {
        const Row& row = rows.at(index);
        if (!CCacheNames::isValidID(row.resourceID))
            break;
        auto claim = std::make_unique<CResourceReservation>(row.resourceID);
        if (!claim->isConfirmed() || archiveManager()->exists(spaceID, row.resourceID))
            break;
        claims.push_back(std::move(claim));
        group.append(index);
        const qint64 before = room.isEmpty() ? 0 : room.last();
        room.append(qMin(before + cacheReservation(row.size), std::numeric_limits<qint64>::max() / 2));
    }
    if (group.size() < 2)
        return 0;
    // Room for all of them, else for as many as go at once, or the first
    // goes alone (and waits for room).
    if (!workingCacheManager()->confirmReservation(this, room.last(), CWorkingCacheManager::eKindTransfer)) {
        if (group.size() <= CBlobDownloads::kInFlight)
            return 0;
        group.resize(CBlobDownloads::kInFlight);
        if (!workingCacheManager()->confirmReservation(this, room.at(group.size() - 1),
                                                       CWorkingCacheManager::eKindTransfer))
            return 0;
    }

    // Each blob is decrypted into its package as it comes in (no blob file);
    // the intakes outlive the downloads that write into them.
    std::vector<std::unique_ptr<CPackageIntake>> intakes;
    CBlobDownloads downloads;
    std::vector<CBlobDownloads::CItem> items;
    for (int index : qAsConst(group)) {
        const Row& row = rows.at(index);
        CBlobDownloads::CItem item;
        item.blobName = QString::fromLatin1(row.resourceID);
        item.resourceID = row.resourceID;
        item.rowID = int(row.id);
        item.spaceID = spaceID;
        intakes.push_back(archiveManager()->openPackageIntake(spaceID, row.resourceID));
        item.destination = intakes.back().get();
        items.push_back(item);
    }
    // Each blob that arrives whole is ended on this thread, then checked
    // into its package on a helper thread while the others still come in
    // (one check after another); the packages are recorded together at the
    // end, once every check has ended.
    CStoredPackages stored;
    std::vector<Stored> outcomes(items.size());
    std::vector<std::unique_ptr<CIntakeCheck>> checks(items.size());
    const qint64 started = m_Clock.nowMs();
    {
        CSerialJobs checking("package-checks");
        downloads.run(space->getSpaceURL(), space->getTransferInPath(QString()), items, [&](size_t i) {
            checks[i] = prepareFetched(space, *intakes[i], &outcomes[i]);
            if (checks[i])
                checking.run([&check = *checks[i], &stored, &outcome = outcomes[i]] {
                    checkFetched(check, &stored, &outcome);
                });
        });
    }
    const qint64 took = m_Clock.nowMs() - started;

    // Settled in ID order, each as after a single download, except that the
    // stored packages are recorded and their rows finished together at the
    // end; a row that fails ends the run after the group.
    QVector<Row> storedRows;
    bool allSettled = true;
    bool failedBefore = false;
    qint64 firstFailedMs = 0;
    bool firstRetrySoon = false;
    run.retrySoon = false;
    for (int i = 0; i < group.size(); ++i) {
        const CBlobDownloads::CItem& item = items.at(size_t(i));
        Fetched fetched;
        fetched.ok = item.ok;
        fetched.result = item.result;
        fetched.abortRequested = downloads.abortRequested();
        fetched.connectionError = CHostTransfer::isConnectionError(item.result);
        fetched.tookMs = took;
        bool pending = false;
        if (!settleFetch(space, rows.size(), rows.at(group.at(i)), fetched, run, &stored, &pending,
                         &outcomes[size_t(i)])) {
            run.anyFailed = true;
            allSettled = false;
        }
        if (pending)
            storedRows.append(rows.at(group.at(i)));
        // The back-off follows the group's first failed request.
        if (failedBefore) {
            run.failedMs = firstFailedMs;
            run.retrySoon = firstRetrySoon;
        } else if (!fetched.ok) {
            failedBefore = true;
            firstFailedMs = run.failedMs;
            firstRetrySoon = run.retrySoon;
        }
    }
    if (!storedRows.isEmpty() && !recordStored(space, rows.size(), storedRows, stored)) {
        run.anyFailed = true;
        allSettled = false;
    }
    workingCacheManager()->releaseReservation(this);
    return allSettled ? group.size() : -group.size();
}

bool CDownloaderTask::recordStored(const QSharedPointer<CSpace>& space, int rowCount, const QVector<Row>& stored,
                                   CStoredPackages& group)
{
    // Each package's content is on the disk; its name follows with its
    // folder, and only then is it recorded, and its row finished after that.
    bool allSynced = false;
    const std::vector<CStoredPackages::Entry> packages = group.syncAndTake(&allSynced);
    if (packages.empty() || !archiveManager()->addPackagesToDB(space->getSpaceID(), packages))
        return false;
    // While rows follow, the offline copies wait a minute (or for the end of
    // the run, which starts them at once), so they do not run between blobs.
    space->scheduleOfflineAvailableSpaceTask(rowCount >= 2 ? kOfflineDelayMs : 0);
    QVector<Finished> finished;
    for (const Row& row : stored) {
        for (const CStoredPackages::Entry& package : packages) {
            if (package.packageID == row.resourceID) {
                finished.append(Finished{row.id, row.resourceID, kStatusOK, outcomeOf(eStored)});
                break;
            }
        }
    }
    return finishDownloads(finished) && finished.size() == stored.size();
}

void CDownloaderTask::performTask()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return;
    }
    if (!history()->checkHistoryInitialized()) {
        kxPrintAssert("history()->checkHistoryInitialized()", __FILE__, __LINE__);
        return;
    }
    const quint32 spaceID = space->getSpaceID();
    const qint64 runStarted = m_Clock.nowMs();
    CHostTransfer transfer(CHostTransfer::eDownloadProgress);
    bool goOn = true;
    RunState run;

    // The rows as they are now: a row moved to the end comes in a later run.
    QVector<Row> queued;
    {
        CDBQuery rows = CDBAPI().getTransfersLoadOfSpace(spaceID);
        while (rows.isActive() && rows.next())
            queued.append({rows.getUInt(QStringLiteral("ID")), rows.getByteArray(QStringLiteral("ResourceID")),
                           rows.getInt64(QStringLiteral("Size"))});
    }
    const int rowCount = queued.size();
    // Blobs of the command protocol come one at a time through its own requests.
    const CTransferUrl spaceUrl = space->getSpaceURL();
    const bool together = CBlobDownloads::supports(spaceUrl)
        && !CHostTransfer::commandProtocolWanted(spaceUrl.getType(), spaceID, false);
    int handled = 0;
    for (int index = 0; index < rowCount && goOn;) {
        if (!checkRunnable(false, true, true))
            return;
        const Row& row = queued.at(index);
        const quint32 id = row.id;
        const QByteArray& resourceID = row.resourceID;

        // The name becomes a file of the incoming-transfer folder and of the
        // version cache: a row that could never be stored is given up at once.
        if (!CCacheNames::isValidID(resourceID)) {
            LOG_WARNING << "Dropped a download with an unusable resource name" << spaceID << id;
            if (!finishDownload(id, resourceID, kStatusUnusable, outcomeOf(eUnusable)))
                run.anyFailed = true;
            ++handled;
            ++index;
            continue;
        }
        if (together) {
            const int done = fetchTogether(space, queued, index, run);
            if (done != 0) {
                handled += qAbs(done);
                index += qAbs(done);
                goOn = done > 0;
                if (m_Clock.nowMs() - runStarted > kExpiryMs)
                    break;
                continue;
            }
        }
        CResourceReservation reservation(resourceID);
        if (!reservation.isConfirmed()) {
            run.anyFailed = true;
            break;
        }
        run.retrySoon = false;
        bool outcome = true;
        bool attempted = false;
        if (archiveManager()->exists(spaceID, resourceID)) {
            outcome = finishDownload(id, resourceID, kStatusOK, outcomeOf(eStored));
        } else {
            if (!workingCacheManager()->confirmReservation(this, cacheReservation(row.size),
                                                           CWorkingCacheManager::eKindTransfer))
                break; // the manager wakes the task when there is room
            attempted = true;
            CTransferManager::instance()->downloadStarted(int(id), spaceID, resourceID, &transfer);
            const qint64 started = m_Clock.nowMs();
            Fetched fetched;
            fetched.ok = transfer.downloadBlob(QString::fromLatin1(resourceID), QString::fromLatin1(resourceID),
                                               space->getSpaceURL(), space->getTransferInPath(QString()),
                                               int(space->getSpaceServerFlags()), spaceID);
            fetched.tookMs = m_Clock.nowMs() - started;
            fetched.result = transfer.getResult();
            fetched.abortRequested = transfer.abortRequested();
            fetched.connectionError = transfer.isError();
            outcome = settleFetch(space, rowCount, row, fetched, run);
            workingCacheManager()->releaseReservation(this);
        }
        if (!outcome)
            run.anyFailed = true;
        goOn = attempted ? outcome : true;
        ++handled;
        ++index;
        if (attempted && m_Clock.nowMs() - runStarted > kExpiryMs)
            break;
    }

    // Blobs stored while rows followed left the offline copies waiting; a run
    // that is not followed by another at once starts them now, so the folder
    // does not wait for the delay behind a back-off or a wait for room.
    const bool goesOnAtOnce = handled < rowCount && !run.anyFailed && !isWaitingForCache();
    if (run.storedAny && rowCount >= 2 && !goesOnAtOnce)
        space->scheduleOfflineAvailableSpaceTask(0);

    if (rowCount == 0)
        scheduleIn(kIdleMs);
    else if (isWaitingForCache())
        return;
    else if (!run.anyFailed)
        scheduleAsap(0, false);
    else
        scheduleIn(failureDelay(run.retrySoon, run.failedMs));
}
