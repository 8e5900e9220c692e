#include "transfer/CDownloaderTask.h"

#include <limits>

#include <QCoreApplication>
#include <QFile>
#include <QVector>

#include "CGlobal.h"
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
#include "sync/CWorkingCacheManager.h"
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
// After a stored blob the offline copies wait this long when more rows follow;
// a run that got through all its rows starts them at once, so that the folder
// fills as soon as its content is here.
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
    if (!removeTransferInFile(resourceID))
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    const quint32 spaceID = quint32(spaceNumber());
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        if (!api.deleteRows(QStringLiteral("tbl_transferload"), QStringLiteral("ID"), id)
            || !api.setPackageErrorStatus(resourceID, errorStatus)
            || !CTransferManager::instance()->downloadFinished(spaceID, resourceID, errorStatus, outcome)
            || !transaction.commit())
            return false;
    }
    CGuiEventManager::ofSpace(spaceID)->blobDownloadFinished(resourceID, errorStatus == kStatusOK);
    m_Failures.remove(resourceID);
    if (m_Corrupt.remove(resourceID) && m_Corrupt.isEmpty() && space)
        space->clearErrorFlag(CSpace::EF_DecryptionError);
    return true;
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
    bool anyFailed = false;
    bool retrySoon = false;
    qint64 failedMs = 0;

    // The rows as they are now: a row moved to the end comes in a later run.
    struct Row
    {
        quint32 id;
        QByteArray resourceID;
        qint64 size;
    };
    QVector<Row> queued;
    {
        CDBQuery rows = CDBAPI().getTransfersLoadOfSpace(spaceID);
        while (rows.isActive() && rows.next())
            queued.append({rows.getUInt(QStringLiteral("ID")), rows.getByteArray(QStringLiteral("ResourceID")),
                           rows.getInt64(QStringLiteral("Size"))});
    }
    const int rowCount = queued.size();
    bool storedAny = false;
    int handled = 0;
    for (const Row& row : qAsConst(queued)) {
        if (!goOn)
            break;
        if (!checkRunnable(false, true, true))
            return;
        const quint32 id = row.id;
        const QByteArray& resourceID = row.resourceID;
        const qint64 size = row.size;

        // The name becomes a file of the incoming-transfer folder and of the
        // version cache: a row that could never be stored is given up at once.
        if (!CCacheNames::isValidID(resourceID)) {
            LOG_WARNING << "Dropped a download with an unusable resource name" << spaceID << id;
            if (!finishDownload(id, resourceID, kStatusUnusable, outcomeOf(eUnusable)))
                anyFailed = true;
            ++handled;
            continue;
        }
        CResourceReservation reservation(resourceID);
        if (!reservation.isConfirmed()) {
            anyFailed = true;
            break;
        }
        retrySoon = false;
        bool attempted = false;
        bool unusable = false;
        bool notFound = false;
        bool cancelled = false;
        bool failed = false;
        bool cacheReserved = false;
        bool writeFailed = false;
        bool stored = archiveManager()->exists(spaceID, resourceID);
        if (!stored) {
            if (!workingCacheManager()->confirmReservation(this, cacheReservation(size),
                                                           CWorkingCacheManager::eKindTransfer))
                break; // the manager wakes the task when there is room
            cacheReserved = true;
            attempted = true;
            CTransferManager::instance()->downloadStarted(int(id), spaceID, resourceID, &transfer);
            const qint64 started = m_Clock.nowMs();
            const bool ok = transfer.downloadBlob(QString::fromLatin1(resourceID), QString::fromLatin1(resourceID),
                                                  space->getSpaceURL(), space->getTransferInPath(QString()),
                                                  int(space->getSpaceServerFlags()), spaceID);
            failedMs = ok ? 0 : m_Clock.nowMs() - started;
            const ATransfer result = transfer.getResult();
            space->printDebugResult(result);
            if (ok) {
                stored = archiveManager()->copyInAndDecrypt(spaceID, resourceID, true,
                                                            rowCount >= 2 ? kOfflineDelayMs : 0, &unusable,
                                                            &writeFailed);
                storedAny = storedAny || stored;
                // A full disk: the blob stays for another try once there is
                // room, which the free-space watch reports.
                if (!stored && writeFailed && !unusable) {
                    CTransferManager::instance()->downloadStopped(resourceID);
                    failed = true;
                    if (diskFreeSpaceCheckExists())
                        diskFreeSpaceCheck()->task()->scheduleAsap(0, false);
                }
            } else {
                CTransferManager::instance()->downloadStopped(resourceID);
                const int network = result.getStatus().m_NetworkError;
                if (network == kContentNotFound || result.errorCode == kStoreNotFound) {
                    notFound = true;
                } else if (network == kOperationCancelled && transfer.abortRequested()
                           && space->isTransferEnabled()) {
                    // Only a stop somebody asked for is a cancellation: the
                    // engine ends an oversized or over-long answer the same
                    // way, and that blob is fetched again.
                    cancelled = true;
                } else {
                    failed = true;
                    retrySoon = transfer.isError();
                }
            }
        }
        bool outcome = true;
        if (stored)
            outcome = finishDownload(id, resourceID, kStatusOK, outcomeOf(eStored));
        else if (failed)
            outcome = false;
        else
            outcome = handleFailedDownload(rowCount, id, resourceID, size, unusable, notFound, cancelled);
        if (!outcome)
            anyFailed = true;
        goOn = attempted ? outcome : true;
        if (cacheReserved)
            workingCacheManager()->releaseReservation(this);
        ++handled;
        if (attempted && m_Clock.nowMs() - runStarted > kExpiryMs)
            break;
    }

    if (storedAny && handled == rowCount && rowCount >= 2)
        space->scheduleOfflineAvailableSpaceTask(0);

    if (rowCount == 0)
        scheduleIn(kIdleMs);
    else if (isWaitingForCache())
        return;
    else if (!anyFailed)
        scheduleAsap(0, false);
    else
        scheduleIn(failureDelay(retrySoon, failedMs));
}
