/*
 * Sends the queued outgoing transfers of one Space to its server, one pass over the queue per run.
 * A pass loads the queue into memory and works through it in order: each row is claimed, its file
 * checked or rebuilt, then uploaded, while neighbouring WebDAV blobs may go up as a group. Sent
 * messages collect in m_Sent and their rows are deleted in batches, so a batch has to be settled
 * before a row of another kind is handled. A Pass object carries success, parking and failure time
 * from the upload methods to finishPass, which picks the next start. m_Transfer points at a local
 * object of the running pass, so the upload methods work only inside it.
 */
#include "transfer/CTransferOutTask.h"

#include <vector>

#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSerialJobs.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CAESVerify.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBFile.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersion.h"
#include "db/DBTransferTypes.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/CResourceReservation.h"
#include "sync/CVersionCache.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"
#include "transfer/CDavBlobUploads.h"
#include "transfer/CHostTransfer.h"
#include "transfer/CTransferManager.h"

namespace {

// The zero point is the first call in the process, so a single reading means nothing; callers use
// the difference of two. The timer is a function-local static, whose initialisation is
// thread-safe.
qint64 monotonicMs()
{
    static QElapsedTimer s_Timer = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return s_Timer.elapsed();
}

// Returns 0 for a missing file as well as for an empty one, so callers have to look at exists to
// tell them apart. The pointer is written unconditionally and must not be null.
qint64 fileSize(const CPath& file, bool* exists)
{
    const QFileInfo info(file.toString());
    *exists = info.exists();
    return *exists ? info.size() : 0;
}

} // namespace

CTransferOutTask::CTransferOutTask(quint32 spaceID)
    : CSpaceTask(kTypeCode, static_cast<int>(spaceID), QStringLiteral("CTransferOutTask"), QString(), NoTimeLimit)
{
}

CTransferOutTask::~CTransferOutTask() = default;

// Replaces the time source for measuring uploads, single or grouped. An empty function brings
// monotonicMs back. The age of a batch of sent messages is measured with monotonicMs regardless of
// this clock.
void CTransferOutTask::setClock(Clock clock)
{
    m_Clock = std::move(clock);
}

// The hook runs in uploadMessage right after the server took a message, before its queue row is
// deleted. If that deletion fails, the message goes again and the hook can be called twice for one
// globalID.
void CTransferOutTask::setUploadedHook(std::function<void(int type, const QByteArray& globalID)> hook)
{
    m_UploadedHook = std::move(hook);
}

bool CTransferOutTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && CNetworkState::instance()->getSyncState() == CNetworkStateTypes::eSyncOnline && space->canSync();
}

// A connection failure waits twice as long as the failed call took, but at least
// kConnectionRetryMs and at most kMaxRetryMs: a call that failed after 4000 ms gives 8000 ms if
// that lies between the two. Other failures start at kMaxRetryMs, and the cap keeps them there.
qint64 CTransferOutTask::backOffDelay(qint64 failedMs, bool connectionFailure)
{
    qint64 delay = connectionFailure ? kConnectionRetryMs : kMaxRetryMs;
    // A negative duration counts as 0. Doubling is done unsigned because twice the largest qint64
    // still fits into a quint64, where the signed product would overflow.
    const quint64 twice = 2 * static_cast<quint64>(qMax<qint64>(failedMs, 0));
    if (twice > static_cast<quint64>(delay))
        delay = static_cast<qint64>(qMin<quint64>(twice, kMaxRetryMs));
    return delay;
}

// m_LastDelay is negative until the run makes its first request. Requests of 500, 200 and 300 ms
// leave 200 in it, though each of them is still passed on to the scheduler.
void CTransferOutTask::requestDelay(qint64 delayMs)
{
    // Requests of one run merge as the queue merges them: the earliest wins.
    if (m_LastDelay.load() < 0 || delayMs < m_LastDelay.load())
        m_LastDelay = delayMs;
    if (delayMs == 0)
        scheduleAsap(0, false);
    else
        scheduleIn(delayMs);
}

void CTransferOutTask::performTask()
{
    Pass pass;
    m_LastDelay = -1;
    // Leaving here, or through the stopped flag further down, requests no new start.
    if (!checkRunnable(false, true, true))
        return;
    const QSharedPointer<CSpace> space = taskSpace();
    std::vector<Row> rows;
    {
        // The rows are copied out and the query ends with this block, before the first upload, so
        // no read cursor stays open while rows are deleted during long transfers.
        CDBQuery query = CDBAPI().getTransfersOutOfSpace(space->getSpaceID());
        if (!query.isActive()) {
            // Not readable now: tried again after the back-off.
            pass.ok = false;
        }
        while (query.next()) {
            Row row;
            row.id = query.getUInt(QStringLiteral("ID"));
            row.type = query.getInt(QStringLiteral("Type"));
            row.globalID = query.getByteArray(QStringLiteral("GlobalID"));
            row.blobMD5 = query.getByteArray(QStringLiteral("BlobMD5"));
            const QByteArray eventBytes = query.getByteArray(QStringLiteral("Event"));
            // A row without event bytes keeps its default event, which is why the publish code
            // tests isValid() before acting on it.
            if (!eventBytes.isEmpty()) {
                QDataStream stream(eventBytes);
                row.event.load(stream);
            }
            // A metadata change is the one kind that sends no file; handleRow skips the file
            // checks for it.
            row.fileRequired = row.type != DB_TRANSFEROUT_PUBLISHMETA;
            rows.push_back(std::move(row));
        }
    }
    if (rows.empty()) {
        // A failed read is reported as one row, because finishPass takes a count of 0 for an empty
        // queue and would go idle instead of backing off.
        finishPass(pass.ok ? 0 : 1, pass);
        return;
    }
    CHostTransfer transfer(CHostTransfer::eUploadProgress);
    // Valid until it is set to null after the loop. The loop is left by break and not by return,
    // so the pointer cannot outlive the local object.
    m_Transfer = &transfer;
    bool stopped = false;
    for (size_t index = 0; index < rows.size(); ++index) {
        Row& row = rows[index];
        if (!pass.ok)
            break;
        // Asked again before each row or group, so going offline or losing the right to sync ends
        // the pass between uploads.
        if (!checkRunnable(false, true, true)) {
            stopped = true;
            break;
        }
        const bool message = row.type == DB_TRANSFEROUT_MESSAGE || row.type == DB_TRANSFEROUT_SNAPSHOTMESSAGE;
        // Rows parked by this pass are no longer in the queue.
        if (pass.parked && !message)
            continue;
        // Other rows commit on their own (and may move queue rows): the sent
        // messages before them are settled first.
        if (!message && !commitSentRows(space)) {
            pass.ok = false;
            break;
        }
        if (isParallelBlob(space, row)) {
            // The blobs that follow one another in the queue go up together;
            // the next message waits for all of them.
            size_t end = index + 1;
            // end is one past the last neighbour that may join, at most kMaxBlobsTogether rows
            // from index. With blobs at 2 to 5 and a message at 6, end becomes 6.
            while (end < rows.size() && end - index < kMaxBlobsTogether && isParallelBlob(space, rows[end]))
                ++end;
            if (end - index > 1) {
                // The call returns the first row it did not take, and the loop's ++index then
                // lands on it: a result of 6 sets index to 5, then 6. If no row was taken at index
                // 0, the subtraction wraps and the increment wraps back; pass.ok is false in that
                // case, so the loop ends.
                index = uploadBlobsTogether(space, rows, index, end, pass) - 1;
                continue;
            }
        }
        row.file = space->getTransferOutPath(QString::fromLatin1(row.globalID));
        handleRow(space, row, pass);
        // The working cache reservation made while rebuilding a file has to last through the
        // upload, so it is given back here and not in the rebuild method.
        row.cache.reset();
    }
    // Runs after a break as well: messages already on the server should lose their rows even when
    // a later row failed or the task has to stop.
    if (!commitSentRows(space))
        pass.ok = false;
    m_Transfer = nullptr;
    // Its protocol objects belong to this thread; the next pass may run on another.
    m_BlobUploads.reset();
    // The pass ends with its sent files gone from the disk.
    if (m_Unlinks)
        m_Unlinks->waitAll();
    if (stopped)
        return;
    finishPass(static_cast<int>(rows.size()), pass);
}

// Handles one row outside a group. pass.ok tells the loop whether to go on; a row that is
// postponed or waits for the working cache simply stays in the queue.
void CTransferOutTask::handleRow(const QSharedPointer<CSpace>& space, Row& row, Pass& pass)
{
    // A blob whose versions are all deleted is booked as complete without being sent. Snapshot
    // blobs are not tested for this.
    if (row.type == DB_TRANSFEROUT_BLOB && checkIsCancelUploadBlob(space, row.globalID)) {
        pass.ok = handleBlobUploadComplete(space, row.file, row.id, row.globalID, row.type, true);
        return;
    }
    // Held until this method returns, so the resource stays claimed while its file is checked,
    // rebuilt and uploaded.
    CResourceReservation claim(row.globalID);
    if (!claim.isConfirmed()) {
        LOG_INFO << "resource in use elsewhere, upload postponed" << space->getSpaceID() << row.globalID;
        pass.ok = false;
        return;
    }
    if (row.fileRequired)
        checkFile(space, row, pass);
    if (!pass.ok || isWaitingForCache())
        return;
    bool exists = false;
    // The disk is asked again because checkFile may have removed an empty file or created a
    // missing one.
    const qint64 size = row.fileRequired ? fileSize(row.file, &exists) : 0;
    if (row.fileRequired && !exists) {
        dropVanishedRow(space, row, pass);
        return;
    }
    switch (row.type) {
    case DB_TRANSFEROUT_BLOB:
    case DB_TRANSFEROUT_SNAPSHOTBLOB: uploadBlob(space, row, size, pass); break;
    case DB_TRANSFEROUT_MESSAGE:
    case DB_TRANSFEROUT_SNAPSHOTMESSAGE: uploadMessage(space, row, size, pass); break;
    case DB_TRANSFEROUT_PUBLISHBLOB:
    case DB_TRANSFEROUT_PUBLISHMETA: uploadPublication(space, row, size, pass); break;
    default:
        // A row of an unknown kind would stop the queue for good.
        LOG_WARNING << "removing a transfer row of unknown type" << row.type << row.id << row.globalID;
        pass.ok = CDBAPI().deleteTransferOut(row.id);
        return;
    }
    space->printDebugResult(m_Transfer->getResult());
}

// Ends a row whose file is missing and was not rebuilt. Left in place, it would come up again in
// each pass. If the removal fails, pass.ok becomes false and the pass ends.
void CTransferOutTask::dropVanishedRow(const QSharedPointer<CSpace>& space, const Row& row, Pass& pass)
{
    KX_ASSERT(false);
    LOG_WARNING << "something went Wrong. There is nothing to upload anymore" << row.id << row.globalID;
    if (row.type == DB_TRANSFEROUT_BLOB || row.type == DB_TRANSFEROUT_SNAPSHOTBLOB) {
        archiveManager()->uploadComplete(space->getSpaceID(), row.globalID);
        pass.ok = CTransferManager::instance()->uploadFinished(row.type, static_cast<int>(row.id), row.globalID);
        return;
    }
    pass.ok = CDBAPI().deleteTransferOut(row.id);
}

// Reports no result about the file itself: afterwards it either exists or it doesn't, and the
// caller looks. pass.ok turns false only if a blob could not be rebuilt for a reason other than
// its package being gone.
void CTransferOutTask::checkFile(const QSharedPointer<CSpace>& space, Row& row, Pass& pass)
{
    const QFileInfo info(row.file.toString());
    // An empty file is deleted so that it counts as missing below and a blob or published copy
    // gets rebuilt.
    if (info.exists() && info.size() == 0) {
        LOG_CRITICAL << "Try to upload 0 Bytes" << row.globalID << row.type;
        CFile::remove(row.file);
    } else if (info.exists() && info.size() < 0) {
        LOG_CRITICAL << "error reading size" << row.globalID << row.type << row.file.toString();
    }
    // The static call reads the disk afresh, whereas info may still hold the cached state from
    // before the removal.
    if (QFileInfo::exists(row.file.toString()))
        return;
    // Messages have no source to be rebuilt from, so they are only logged here and their rows are
    // dropped by the caller.
    switch (row.type) {
    case DB_TRANSFEROUT_MESSAGE: LOG_CRITICAL << "message file missing" << row.globalID; break;
    case DB_TRANSFEROUT_SNAPSHOTMESSAGE: LOG_CRITICAL << "snapshot message file missing" << row.globalID; break;
    case DB_TRANSFEROUT_BLOB:
    case DB_TRANSFEROUT_SNAPSHOTBLOB: rebuildBlob(space, row, pass); break;
    case DB_TRANSFEROUT_PUBLISHBLOB: rebuildPublishedCopy(space, row); break;
    default: break;
    }
}

// Encrypts the package from the version cache into the outgoing file again. The steps depend on
// their order: reserve space, write, book the real size, verify, and only then store the new MD5.
void CTransferOutTask::rebuildBlob(const QSharedPointer<CSpace>& space, Row& row, Pass& pass)
{
    LOG_WARNING << "re-creating missing blob" << row.globalID;
    const QSharedPointer<CVersionCache> cache = archiveManager()->versionCache(space->getSpaceID());
    const qint64 packageSize = cache ? cache->packageSize(row.globalID) : 0;
    // One percent is added to the package size for the encrypted file: 1,000,000 bytes reserve
    // 1,010,000. Without a cache, or with a negative size, the estimate is 0.
    const qint64 estimate = static_cast<qint64>(static_cast<double>(qMax<qint64>(packageSize, 0)) * 1.01);
    row.cache = std::make_unique<CWorkingCacheReservation>(this, estimate, CWorkingCacheManager::eKindTransfer);
    if (!row.cache->isConfirmed())
        return; // parked: the working cache wakes the task
    QByteArray newMD5;
    bool exists = false;
    qint64 written = 0;
    if (!cache || !cache->copyOutAndEncrypt(row.globalID, &newMD5, &exists, &written) || !exists) {
        LOG_WARNING << "failed to copyOutAndEncrypt blob. File finally deleted?" << row.globalID;
        // A package that is gone lets the pass go on; the row is then dropped.
        pass.ok = cache && !exists;
        return;
    }
    // Replaces the estimate with the bytes really written.
    row.cache->adjust(row.cache->size(), written, 0);
    if (!verifyBlobFile(row.file)) {
        LOG_CRITICAL << "recreated blob is corrupt" << row.globalID;
        CFile::remove(row.file);
        // CFile::remove does no bookkeeping, unlike removeOutgoingFile, so the bytes booked by
        // adjust are taken off here.
        workingCacheManager()->decreaseTransferSizes(0, written, 0);
        pass.ok = false;
        return;
    }
    // The upload sends row.blobMD5 along with the file, so the stored value and the one in memory
    // both have to change to that of the new file.
    if (!CDBAPI().setTransferOutBlobMD5(row.id, newMD5)) {
        LOG_CRITICAL << "failed to prepare blob" << row.globalID;
        pass.ok = false;
        return;
    }
    LOG_DEBUG << "recreated missing blob" << row.globalID << row.blobMD5.toHex() << newMD5.toHex();
    row.blobMD5 = newMD5;
}

// Has no Pass to report to. On each early return the file stays missing, and the caller then
// either drops the row or, while the task waits for the working cache, keeps it.
void CTransferOutTask::rebuildPublishedCopy(const QSharedPointer<CSpace>& space, Row& row)
{
    LOG_CRITICAL << "publish blob missing" << row.globalID;
    CEvent& event = row.event;
    if (!event.isValid() || event.setPublishData.getVersionGlobalID() != row.globalID
        || event.setPublishData.getPublishName().isEmpty()) {
        KX_ASSERT(event.isValid() && event.setPublishData.getVersionGlobalID() == row.globalID);
        return; // the row is dropped as having nothing to upload
    }
    bool ok = false;
    const CDBVersion version = CDBVersion::getVersionByGlobalID(row.globalID, &ok);
    if (!ok || !version.isValid(true)) {
        KX_ASSERT(false);
        return;
    }
    const CDBFile file = CDBFile::getFileByID(version.getFileID(), &ok);
    if (!ok || !file.isValid(true)) {
        KX_ASSERT(false);
        return;
    }
    row.cache = std::make_unique<CWorkingCacheReservation>(this, version.getSize(), CWorkingCacheManager::eKindTransfer);
    if (!row.cache->isConfirmed())
        return;
    CFSDBOperations operations(space.data(), this);
    if (operations.getBlob(version, file, row.file, false))
        row.cache->adjust(row.cache->size(), version.getSize(), 0);
}

// Runs one upload call and records what backOffDelay needs. failedMs is 0 after success and the
// length of the call after a failure; connectionFailure is written only on failure.
bool CTransferOutTask::timedUpload(Pass& pass, const std::function<bool()>& call)
{
    // The conditional yields a temporary Clock, which lives as long as the reference bound to it.
    const Clock& clock = m_Clock ? m_Clock : Clock(&monotonicMs);
    const qint64 start = clock();
    const bool ok = call();
    if (ok) {
        pass.failedMs = 0;
    } else {
        pass.failedMs = clock() - start;
        pass.connectionFailure = m_Transfer->isError();
    }
    return ok;
}

void CTransferOutTask::uploadBlob(const QSharedPointer<CSpace>& space, const Row& row, qint64 size, Pass& pass)
{
    CTransferManager::instance()->uploadStarted(static_cast<int>(row.id), space->getSpaceID(), row.globalID, m_Transfer);
    const bool uploaded = timedUpload(pass, [&] {
        return m_Transfer->uploadBlob(QString::fromLatin1(row.globalID), row.file, space->getSpaceURL(), row.blobMD5,
                                      static_cast<int>(space->getSpaceServerFlags()), space->getSpaceID());
    });
    const ATransfer result = m_Transfer->getResult();
    // On a repeated checksum error this deletes the file, so that the next pass finds it missing
    // and rebuilds it.
    checkBrokenTOutFile(result, row.globalID, row.file, size, true);
    // The call stands left of the || on purpose: the other way round, a pass already marked as
    // parked would skip it.
    pass.parked = handleServerOutOfSpace(space, result) || pass.parked;
    bool success = uploaded;
    if (uploaded)
        LOG_TRACE << "Blob Uploaded:" << space->getSpaceID() << row.globalID << row.blobMD5.toHex();
    else
        success = row.type == DB_TRANSFEROUT_BLOB && checkIsCancelUploadBlob(space, row.globalID);
    pass.ok = handleBlobUploadComplete(space, row.file, row.id, row.globalID, row.type, success);
    // A parked row has left the queue: the messages behind it go on.
    if (pass.parked)
        pass.ok = true;
    space->setNetworkError(result, nullptr, 0);
}

bool CTransferOutTask::isParallelBlob(const QSharedPointer<CSpace>& space, const Row& row)
{
    return (row.type == DB_TRANSFEROUT_BLOB || row.type == DB_TRANSFEROUT_SNAPSHOTBLOB)
        && space->getSpaceURL().getType() == CTransferUrl::eDAV;
}

// Returns the index of the first row not taken. Rows that were cancelled or dropped count as
// taken. Only the transfers run together; checks before and booking after go row by row in queue
// order.
size_t CTransferOutTask::uploadBlobsTogether(const QSharedPointer<CSpace>& space, std::vector<Row>& rows,
                                             size_t first, size_t end, Pass& pass)
{
    // Each row is checked as a single upload checks it; the first row that
    // cannot go ends the group, and the pass after the group (as a single
    // failure ends it), while the rows before it still go up.
    struct Ready
    {
        size_t index;
        qint64 size;
        // Kept in the vector so that the claims last through the uploads and the booking, until
        // the method returns.
        std::unique_ptr<CResourceReservation> claim;
    };
    std::vector<Ready> ready;
    std::vector<CDavBlobUploads::CItem> items;
    bool stop = false;
    size_t next = first;
    // continue still advances next, so a finished row is passed over, and stop takes effect after
    // that step. break leaves next on the row that could not go.
    for (; next < end && !stop; ++next) {
        Row& row = rows[next];
        row.file = space->getTransferOutPath(QString::fromLatin1(row.globalID));
        if (row.type == DB_TRANSFEROUT_BLOB && checkIsCancelUploadBlob(space, row.globalID)) {
            pass.ok = handleBlobUploadComplete(space, row.file, row.id, row.globalID, row.type, true);
            stop = !pass.ok;
            continue;
        }
        auto claim = std::make_unique<CResourceReservation>(row.globalID);
        if (!claim->isConfirmed()) {
            LOG_INFO << "resource in use elsewhere, upload postponed" << space->getSpaceID() << row.globalID;
            pass.ok = false;
            break;
        }
        checkFile(space, row, pass);
        if (!pass.ok || isWaitingForCache())
            break;
        bool exists = false;
        const qint64 size = fileSize(row.file, &exists);
        if (!exists) {
            dropVanishedRow(space, row, pass);
            stop = !pass.ok;
            continue;
        }
        CTransferManager::instance()->uploadStarted(static_cast<int>(row.id), space->getSpaceID(), row.globalID,
                                                    m_Transfer);
        CDavBlobUploads::CItem item;
        item.source = row.file;
        item.blobName = row.file.fileName();
        items.push_back(item);
        // items and ready grow in step, so items[i] belongs to rows[ready[i].index]. If first is 3
        // and row 4 was cancelled, items 0 and 1 stand for rows 3 and 5.
        ready.push_back(Ready{next, size, std::move(claim)});
    }
    // Remembered before the uploads, because booking can set pass.ok to false for reasons of its
    // own.
    const bool checksFailed = !pass.ok || isWaitingForCache();
    if (!items.empty()) {
        // Created for the first group and reused by later groups of the same pass.
        if (!m_BlobUploads)
            m_BlobUploads = std::make_unique<CDavBlobUploads>();
        const Clock& clock = m_Clock ? m_Clock : Clock(&monotonicMs);
        const qint64 start = clock();
        m_BlobUploads->run(space->getSpaceURL(), items);
        const qint64 took = clock() - start;
        bool allOk = true;
        // The group's rows are booked in one transaction: a synced commit a
        // blob would keep the next group waiting longer than its uploads. A
        // blob file goes only once its row is gone for good; should the
        // commit fail, every row of the group stays queued with its file.
        CDBTransactionGuard booking;
        // If no transaction could be started, booked is false and handleBlobUploadComplete deletes
        // each sent file itself, with no list to work off later.
        bool booked = booking.begin();
        std::vector<CPath> sentFiles;
        for (size_t i = 0; i < items.size(); ++i) {
            const Row& row = rows[ready[i].index];
            const ATransfer& result = items[i].result;
            checkBrokenTOutFile(result, row.globalID, row.file, ready[i].size, true);
            bool success = items[i].ok;
            if (success) {
                LOG_TRACE << "Blob Uploaded:" << space->getSpaceID() << row.globalID << row.blobMD5.toHex();
            } else {
                success = row.type == DB_TRANSFEROUT_BLOB && checkIsCancelUploadBlob(space, row.globalID);
                if (allOk) {
                    // The back-off follows the first failure, as after a single upload.
                    const CHttpStatus status = result.getStatus();
                    // The duration is that of the whole group: if one of four blobs fails and the
                    // run took 6000 ms, failedMs is 6000.
                    pass.failedMs = took;
                    // Counts as a connection failure only when there was a network error and no
                    // HTTP status, meaning that no answer came from the server.
                    pass.connectionFailure = result.isError() && status.m_HttpStatus == 0 && status.m_NetworkError != 0;
                }
                allOk = false;
            }
            // A failed blob doesn't hold back its neighbours: their rows are still booked, while
            // its own stays queued and ends the pass.
            if (!handleBlobUploadComplete(space, row.file, row.id, row.globalID, row.type, success,
                                          booked ? &sentFiles : nullptr))
                pass.ok = false;
            space->setNetworkError(result, nullptr, 0);
        }
        if (booked && !booking.commit()) {
            LOG_WARNING << "uploaded blobs stay queued and go again:" << sentFiles.size() << "rows of Space"
                        << space->getSpaceID();
            booked = false;
            pass.ok = false;
            // The package states booked before the rollback are read afresh.
            archiveManager()->loadPackageTotals(true);
        }
        if (booked) {
            for (const CPath& file : sentFiles)
                retireSentBlobFile(file);
        }
        if (allOk && !checksFailed)
            pass.failedMs = 0;
    }
    // The row at next, where a break left the loop, is not included: its reservation lasts until
    // performTask gives up the rows.
    for (size_t i = first; i < next && i < end; ++i)
        rows[i].cache.reset();
    // Ends the pass even if the blobs sent before the unready row went well. When the cause is the
    // working cache, finishPass sees that first and starts no back-off.
    if (checksFailed)
        pass.ok = false;
    return next;
}

void CTransferOutTask::uploadMessage(const QSharedPointer<CSpace>& space, const Row& row, qint64 size, Pass& pass)
{
    const bool snapshot = row.type == DB_TRANSFEROUT_SNAPSHOTMESSAGE;
    const CTransferUrl url = space->getSpaceURL();
    // Snapshot messages are appended by the position in the snapshot log, other messages by that
    // in the normal log.
    const QString position =
        QString::fromLatin1(snapshot ? space->getSnapshotLogPositionText() : space->getLogPositionText());
    const auto logPos = m_Transfer->createLogPos(url, position, static_cast<int>(space->getLogPageSize()));
    bool ok = timedUpload(pass, [&] {
        return m_Transfer->putLog(QString::fromLatin1(row.globalID), row.file, url, logPos,
                                  static_cast<int>(space->getSpaceServerFlags()), space->getSpaceID(),
                                  snapshot ? 2 : 1);
    });
    // timedUpload writes this only on failure. Setting it after success too keeps an old value
    // from steering the back-off when the rename or the commit below fails.
    pass.connectionFailure = m_Transfer->isError();
    const ATransfer result = m_Transfer->getResult();
    checkBrokenTOutFile(result, row.globalID, row.file, size, false);
    if (ok) {
        LOG_TRACE << "Message Uploaded:" << space->getSpaceID() << row.globalID;
        if (m_UploadedHook)
            m_UploadedHook(row.type, row.globalID);
        // A WebDAV Space reads its own messages back from the incoming folder.
        CPath readBack;
        if (url.getType() == CTransferUrl::eDAV) {
            readBack = space->getTransferInPath(QString::fromLatin1(row.globalID));
            // If the rename fails, the message isn't added to m_Sent: its row stays queued and the
            // pass ends as failed.
            ok = CFile::rename(row.file, readBack);
        }
        m_WrongChecksumCount.remove(row.globalID);
        if (ok) {
            // One synced commit a row would cost more than the request itself.
            if (m_Sent.empty())
                m_FirstSentMs = monotonicMs();
            m_Sent.push_back(Sent{row.id, row.file, snapshot, readBack});
            // The age is tested only when a message is added. A batch that stays small and young
            // is settled by performTask, before a row of another kind or at the end of the pass.
            if (static_cast<int>(m_Sent.size()) >= kMaxSentBatch || monotonicMs() - m_FirstSentMs >= kMaxSentBatchMs)
                ok = commitSentRows(space);
        }
    }
    pass.ok = ok;
    space->setNetworkError(result, nullptr, 0);
}

// Deletes the rows of the collected messages in one transaction, then their files. Returns true
// when there was nothing to settle.
bool CTransferOutTask::commitSentRows(const QSharedPointer<CSpace>& space)
{
    if (m_Sent.empty())
        return true;
    std::vector<Sent> sent;
    // The list is emptied before the outcome is known. After a failure the rows are still in the
    // database, and a later pass reads and sends them again.
    sent.swap(m_Sent);
    {
        CDBTransactionGuard guard;
        bool ok = guard.begin();
        for (const Sent& s : sent)
            ok = ok && CDBAPI().deleteTransferOut(s.id);
        if (!ok || !guard.commit()) {
            LOG_WARNING << "sent messages stay queued and go again:" << sent.size() << "rows of Space"
                        << space->getSpaceID();
            return false; // rolled back by the guard
        }
    }
    bool snapshot = false;
    bool log = false;
    // Files go only after the commit. An interruption in between leaves a stray file, whereas the
    // reverse order could leave a queued row with nothing to send.
    for (const Sent& s : sent) {
        if (QFileInfo::exists(s.file.toString()))
            removeOutgoingFile(s.file, false);
        // The uploaded message is on the server and its row is gone: its
        // copy must not stay on disk.
        if (!s.readBack.isEmpty() && QFileInfo::exists(s.readBack.toString()))
            removeOutgoingFile(s.readBack, false);
        snapshot = snapshot || s.snapshot;
        log = log || !s.snapshot;
    }
    // Each follow-up task is scheduled at most once a batch: three normal messages and one
    // snapshot message start both tasks once.
    if (snapshot)
        space->scheduleSnapshotTask();
    if (log)
        space->scheduleLogPollerTask();
    return true;
}

void CTransferOutTask::uploadPublication(const QSharedPointer<CSpace>& space, const Row& row, qint64 size, Pass& pass)
{
    CEvent event = row.event;
    CSetPublishDataEvent& publish = event.setPublishData;
    bool ok = false;
    const CDBVersion version = CDBVersion::getVersionByGlobalID(row.globalID, &ok);
    // A failed database read says nothing about the version, so the row is kept and the pass
    // fails. Only a successful read without a valid version leads to the removal below.
    if (!ok) {
        pass.ok = false;
        return;
    }
    // A row that can never be sent would stop the queue for good: it goes.
    const bool publishes = event.isValid() && publish.isPublished();
    const bool changesMeta = event.isValid() && (publish.hasPublishExpiryTime() || publish.hasPublishFlags());
    if (!version.isValid(true) || (!publishes && !changesMeta) || publish.getVersionGlobalID() != row.globalID
        || publish.getPublishName().isEmpty()) {
        LOG_WARNING << "removing a publish row that cannot be sent" << space->getSpaceID() << row.id << row.globalID
                    << (version.isValid(true) ? "(nothing to publish)" : "(version gone)");
        pass.ok = CDBAPI().deleteTransferOut(row.id);
        if (pass.ok && row.fileRequired && QFileInfo::exists(row.file.toString()))
            removeOutgoingFile(row.file, true);
        return;
    }
    KX_ASSERT(row.fileRequired == publishes);
    // An invalid QDateTime stands for no expiry time.
    const QDateTime expiry = publish.hasPublishExpiryTime() ? publish.getPublishExpiryTime() : QDateTime();
    QString password;
    const QByteArray passwordBytes = publish.hasPublishPassword() ? publish.getPublishPassword() : QByteArray();
    if (!passwordBytes.isEmpty()) {
        QByteArray clear;
        const bool decrypted = CUserDataCrypter(LoginData::userName()).decrypt(passwordBytes, clear);
        KX_ASSERT(decrypted);
        if (decrypted)
            password = QString::fromUtf8(clear);
    }
    const int flags = static_cast<int>(space->getSpaceServerFlags());
    const qint64 restoreID = static_cast<qint64>(space->getRestoreID());
    if (publishes) {
        KX_ASSERT(row.type == DB_TRANSFEROUT_PUBLISHBLOB);
        ok = timedUpload(pass, [&] {
            return m_Transfer->publishBlob(row.file, space->getSpaceURL(), QString::fromLatin1(row.globalID),
                                           publish.getPublishName(), row.blobMD5, password, expiry, flags,
                                           space->getSpaceID(), restoreID);
        });
        const ATransfer result = m_Transfer->getResult();
        checkBrokenTOutFile(result, row.globalID, row.file, size, true);
        pass.parked = handleServerOutOfSpace(space, result) || pass.parked;
        if (ok) {
            LOG_TRACE << "Publish Blob Uploaded:" << space->getSpaceID() << row.globalID << row.blobMD5.toHex();
            // The row is deleted before the file, so a failed deletion leaves the row with its
            // file still there for another try.
            ok = CDBAPI().deleteTransferOut(row.id);
            if (ok && QFileInfo::exists(row.file.toString()))
                removeOutgoingFile(row.file, true);
        }
    } else {
        KX_ASSERT(row.type == DB_TRANSFEROUT_PUBLISHMETA);
        ok = timedUpload(pass, [&] {
            return m_Transfer->setPublishMeta(space->getSpaceID(), space->getSpaceURL(), row.globalID,
                                              publish.getPublishName(), flags, publish.hasPublishPassword(), password,
                                              publish.hasPublishExpiryTime(), expiry, restoreID);
        });
        pass.parked = handleServerOutOfSpace(space, m_Transfer->getResult()) || pass.parked;
        if (ok) {
            LOG_TRACE << "Publish Meta Changed:" << space->getSpaceID() << row.globalID;
            ok = CDBAPI().deleteTransferOut(row.id);
        }
    }
    pass.ok = ok;
    space->setNetworkError(m_Transfer->getResult(), nullptr, 0);
}

// Chooses the next start. After a good pass the task runs again at once to pick up rows queued
// meanwhile: three rows sent give a delay of 0, the following pass finds none and asks for
// kIdleMs. A failed pass backs off and sets m_RetryPending.
void CTransferOutTask::finishPass(int rows, const Pass& pass)
{
    if (rows < 1 || !checkRunnable(false, true, true)) {
        m_RetryPending = false;
        requestDelay(kIdleMs);
        return;
    }
    if (isWaitingForCache())
        return; // the working cache wakes the task
    if (pass.ok) {
        m_RetryPending = false;
        requestDelay(0);
        return;
    }
    m_RetryPending = true;
    requestDelay(backOffDelay(pass.failedMs, pass.connectionFailure));
}

// Deletes a file and takes its size off the working cache's books: a blob of 5000 bytes is passed
// as (0, 5000, 0), a message of 300 bytes as (0, 0, 300).
void CTransferOutTask::removeOutgoingFile(const CPath& file, bool blob)
{
    // Has to be read before the removal. If the removal fails, the sizes stay as they are, since
    // the file still takes up the space.
    const qint64 size = QFileInfo(file.toString()).size();
    CFile handle(file);
    if (!handle.remove()) {
        LOG_CRITICAL << "Error" << handle.CFSErrorInfo::errorString() << "deleting" << file.toString();
        return;
    }
    workingCacheManager()->decreaseTransferSizes(0, blob ? size : 0, blob ? 0 : size);
}

// Moves a sent blob file out of the way with a quick rename and leaves the slower deletion to a
// job queue, which performTask waits for at its end. To be called only once the row's deletion is
// committed.
void CTransferOutTask::retireSentBlobFile(const CPath& file)
{
    const QFileInfo info(file.toString());
    if (!info.exists())
        return;
    const qint64 size = info.size();
    CPath retired = file;
    retired.setName(QStringLiteral(".~sent-") + file.fileName());
    // If the rename fails, the file is deleted directly. removeOutgoingFile does the size
    // bookkeeping itself, hence the return before the decrease below.
    if (!CFile::rename(file, retired)) {
        removeOutgoingFile(file, true);
        return;
    }
    workingCacheManager()->decreaseTransferSizes(0, size, 0);
    if (!m_Unlinks)
        m_Unlinks = std::make_unique<CSerialJobs>("sent-file-unlink");
    // The path is captured by value because the job may run after this method has returned.
    m_Unlinks->run([retired] {
        if (!CFile::remove(retired))
            LOG_WARNING << "An uploaded file could not be deleted; it goes at the next start:" << retired.toString();
    });
}

// The first checksum error is let pass and the same file is tried again; from the second on, a
// blob's file is deleted so that it gets rebuilt. The count survives that, so a rebuilt file goes
// at its first error (count 3). Message files are never deleted here, just logged at counts 2, 4
// and so on.
void CTransferOutTask::checkBrokenTOutFile(const ATransfer& result, const QByteArray& globalID, const CPath& file,
                                           qint64 size, bool isBlob)
{
    Q_UNUSED(size);
    if (result.errorCode != ATransfer::eHostServerErrorChecksumFailedOnMD5
        && result.errorCode != ATransfer::eHostServerErrorChecksumFailedOnPost)
        return;
    const int count = ++m_WrongChecksumCount[globalID];
    if (count < 2)
        return;
    if (isBlob) {
        LOG_INFO << "got" << count << "times wrong MD5. removing" << file.toString();
        removeOutgoingFile(file, true);
    } else if (count % 2 == 0) {
        LOG_INFO << "got" << count << "times wrong message checksum: " << file.toString();
    }
}

// True only if each version found for the blob is deleted: with one deleted and one live version
// the upload goes on. No version IDs, a failed query or an empty result also give false, so in
// doubt the blob is sent.
bool CTransferOutTask::checkIsCancelUploadBlob(const QSharedPointer<CSpace>& space, const QByteArray& globalID)
{
    const QVector<int> ids = CTransferManager::instance()->getVersionIDs(globalID, true);
    QList<quint32> versionIDs;
    for (int id : ids)
        versionIDs << static_cast<quint32>(id);
    bool ok = false;
    QList<CDBVersion> versions;
    if (!versionIDs.isEmpty()) {
        CDBQuery query = CDBAPI().getVersionsByIDs(versionIDs);
        versions = CDBVersion::listFromQuery(query, &ok);
    }
    if (versionIDs.isEmpty() || !ok || versions.isEmpty()) {
        KX_ASSERT(!versions.isEmpty());
        return false;
    }
    for (const CDBVersion& version : qAsConst(versions)) {
        const bool deleted = (version.getFlags() & 0x1) != 0
            || (version.getDeleteTime().isValid() && version.getDeleterID() != 0);
        if (!deleted)
            return false;
    }
    LOG_INFO << "Canceling Blob upload" << space->getSpaceID() << globalID << ids;
    return true;
}

// Books the end of an upload. With sentFiles given, the file is only listed, and the caller has to
// delete it after its commit; without it, the file is deleted here.
bool CTransferOutTask::handleBlobUploadComplete(const QSharedPointer<CSpace>& space, const CPath& file, quint32 rowID,
                                                const QByteArray& globalID, int type, bool success,
                                                std::vector<CPath>* sentFiles)
{
    if (success) {
        m_WrongChecksumCount.remove(globalID);
        // The && keeps uploadFinished from running when the archive manager did not accept the
        // completion. The upload is then reported as stopped, just like a failed one.
        success = archiveManager()->uploadComplete(space->getSpaceID(), globalID)
            && CTransferManager::instance()->uploadFinished(type, static_cast<int>(rowID), globalID);
    }
    if (!success) {
        CTransferManager::instance()->uploadStopped(globalID);
        return false;
    }
    if (sentFiles)
        sentFiles->push_back(file);
    else if (QFileInfo::exists(file.toString()))
        removeOutgoingFile(file, true);
    return true;
}

// Parks the uploads of the Spaces sharing the depot when a blob request came back without an error
// but with the out-of-disk-space status. Returns true only after the move is committed; on false
// the rows keep their place in the queue.
bool CTransferOutTask::handleServerOutOfSpace(const QSharedPointer<CSpace>& space, const ATransfer& result)
{
    if (result.job != ATransfer::ePutBlob || result.errorCode != 0 || result.protocolError != 0
        || (result.getHostServerStatus() & ATransfer::eHostServerStatusOutOfDiskSpace) == 0)
        return false;
    // Without a depot the Space stands alone on its server.
    const QByteArray depot = space->getDepotGlobalID();
    const QList<quint32> spaceIDs =
        depot.isEmpty() ? QList<quint32>{space->getSpaceID()} : spaceManager()->getSpaceIDsOfDepot(depot);
    QList<quint32> parked;
    for (quint32 id : spaceIDs) {
        if (const QSharedPointer<CSpace> other = spaceManager()->getSpace(id)) {
            other->setErrorCode(result.getHostServerStatus(), 0);
            parked << id;
        }
    }
    // If the Space manager knows none of the listed Spaces, at least the current one is parked.
    if (parked.isEmpty())
        parked << space->getSpaceID();
    CDBTransactionGuard guard;
    if (!guard.begin()) {
        kxPrintAssert("guard.begin()", __FILE__, __LINE__);
        return false;
    }
    QList<QByteArray> moved;
    if (!CDBAPI().moveTransfersOut(true, parked, &moved))
        return false; // rolled back by the guard
    for (const QByteArray& globalID : qAsConst(moved))
        CTransferManager::instance()->delayUpload(globalID);
    if (!guard.commit()) {
        kxPrintAssert("guard.commit()", __FILE__, __LINE__);
        return false;
    }
    LOG_WARNING << "hosting server out of disk space: uploads of the depot parked" << parked;
    // The messages go on at once.
    scheduleAsap(0, false);
    return true;
}

// Checks the encrypted file with the key of its Space. Without a Space there is no key, and the
// result is false, which rebuildBlob treats like a corrupt file.
bool CTransferOutTask::verifyBlobFile(const CPath& path) const
{
    // Outside a run the task holds no Space of its own.
    QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        space = spaceManager()->getSpace(static_cast<quint32>(spaceNumber()));
    if (!space)
        return false;
    CAESVerify verify;
    return verify.verifyBlob(space->getSpaceKey(), path.toString());
}
