/*
 * Makes a Space's snapshot, queues it for sending and retires the snapshots it replaces.
 * createSnapshot has the file written, copies it into the archive and inserts a row in phase New
 * that carries the serialized create event. sendSnapshot encrypts a block of events into a message
 * file and queues that, with the archived package if a snapshot is given. checkDeleteOldSnapshots
 * starts once the current snapshot is Uploaded_And_Synced and sends its delete events through
 * sendSnapshot without a package. The methods share the archive, the working cache and the
 * snapshot rows, and report an unfinished step with false.
 */
#include "transfer/CSnapshotTask.h"

#include <QDateTime>
#include <QFileInfo>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CVersionNumber.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CSpace.h"
#include "core/ISnapshotFiles.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CResourceReservation.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"
#include "transfer/CHostTransfer.h"
#include "transfer/CMessageCrypter.h"
#include "transfer/CTransferOutTask.h"

namespace {
// The server's answer that it has no such package.
bool isMissingBlob(const ATransfer& result)
{
    // Either answer is enough: the network status and the host server's own error code are
    // separate fields, and a missing package may show in just one of them.
    return result.getStatus().m_NetworkError == 203
        || result.getHostServerErrorCode() == ATransfer::eHostServerErrorS3AccessFailed;
}

// Gives -1 for a file that does not exist, so callers can tell it from an empty one. They clamp
// the value to 0 or refuse anything not above 0.
qint64 fileSize(const CPath& path)
{
    const QFileInfo info(path.toString());
    return info.exists() ? info.size() : -1;
}
} // namespace

qint64 CSnapshotTask::creationReservation(const CDBSnapshot& mostRecent, qint64 databaseFileSize)
{
    // A last snapshot of 1000 bytes reserves 1100. A last size of 0 or less gives 0 without
    // falling back to the database file, and createSnapshot refuses a zero estimate.
    if (!mostRecent.isEmpty())
        return qint64(double(qMax<qint64>(mostRecent.getSize(), 0)) * 1.1);
    // A database file of 1000 bytes reserves 500; a missing one arrives as -1, is clamped and
    // gives 0.
    return qint64(double(qMax<qint64>(databaseFileSize, 0)) * 0.5);
}

bool CSnapshotTask::createSnapshot(const CDBSnapshot& mostRecent)
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space || !checkRunnable(false, true, true))
        return false;
    // Read before the file is written: if the Space's log moves on during the store, the event
    // still announces the earlier position and does not claim events the file may lack.
    const QByteArray logPosition = space->getLogPositionText();
    if (logPosition.isEmpty()) {
        kxPrintAssert("!spaceLogPos.isNull()", __FILE__, __LINE__);
        return false;
    }
    const qint64 estimate = creationReservation(mostRecent, fileSize(CPath(settings()->getDatabaseFilePath())));
    if (estimate <= 0) {
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    CWorkingCacheReservation cache(this, estimate, CWorkingCacheManager::eKindImport);
    if (!cache.isConfirmed())
        return false; // the working-cache manager wakes the task when there is room

    // The store hook fills in both: the ID that names the snapshot from here on, and the path of a
    // temporary file that this method has to remove.
    QByteArray snapshotID;
    CPath path;
    const bool stored = ISnapshotFiles::hook()->store(space.data(), this, &snapshotID, &path);
    if (!checkRunnable(false, true, true))
        return false;
    if (!stored) {
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    const qint64 size = fileSize(path);
    if (size <= 0) {
        CFile::remove(path);
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    // Asked again before the copy into the archive, which may be long; the temporary file has to
    // go on this exit too.
    if (!checkRunnable(false, true, true)) {
        CFile::remove(path);
        return false;
    }
    QByteArray resourceID;
    QByteArray fingerprint;
    const bool copied = archiveManager()->copyIn(space->getSpaceID(), path, snapshotID, &resourceID, &fingerprint, true);
    // Removed whether or not the copy succeeded: after a success the archive holds the package,
    // after a failure the next run stores a new file under a new path and ID.
    CFile::remove(path);
    if (!copied) {
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }

    CEvent event(CEventType::ET_CreateSnapshot);
    event.header.initialize(int(space->getSpaceID()));
    event.createSnapshot.setSnapshotGlobalID(snapshotID);
    event.createSnapshot.setResourceGlobalID(resourceID);
    event.createSnapshot.setSnapshotCreatorID(space->getLocalDeviceGlobalID().toLatin1());
    event.createSnapshot.setEventTime(QDateTime::currentDateTimeUtc());
    event.createSnapshot.setSpaceLogPosition(logPosition);
    event.createSnapshot.setKernelVersion(CVersionNumber().toFullString());
    event.createSnapshot.setDatabaseVersion(kDatabaseVersion);
    event.createSnapshot.setFileSize(size);
    event.createSnapshot.setFileFingerPrint(fingerprint);

    // The row is built from the event itself, so what this device stores and what it announces to
    // the others cannot differ. Space, phase and the serialized event are added by hand.
    CDBSnapshot snapshot = CDBSnapshot::fromCreateSnapshotEvent(event.createSnapshot);
    snapshot.setSpaceID(space->getSpaceID());
    snapshot.setSnapshotPhase(CSnapshotPhase::New);
    snapshot.setEvent(event.serialize());
    if (!snapshot.isValid(false) || !snapshot.insert()) {
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    LOG_INFO << "snapshot created" << space->getSpaceID() << snapshotID << resourceID << size;
    return true;
}

bool CSnapshotTask::sendSnapshot(const QByteArray& events, const CDBSnapshot& snapshot)
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    const quint32 spaceID = space->getSpaceID();
    // An empty snapshot means that the events travel alone, as the delete events do; every package
    // step below is then skipped.
    const bool withPackage = !snapshot.isEmpty();
    // One percent is added for what encryption puts around the events: 1000 bytes of events
    // reserve 1010. The product is cut to whole bytes, so 50 bytes stay 50.
    const qint64 messageEstimate = qint64(double(events.size()) * 1.01);
    const qint64 packageEstimate = withPackage ? qint64(double(qMax<qint64>(snapshot.getSize(), 0)) * 1.01) : 0;
    CWorkingCacheReservation cache(this, messageEstimate + packageEstimate, CWorkingCacheManager::eKindTransfer);
    if (!cache.isConfirmed())
        return false;

    // The new ID names the message file, the claim and the queued transfer alike, which is how the
    // three are matched.
    const QByteArray messageID = CGlobalIDGenerator::instance()->generate();
    const CPath path = space->getTransferOutPath(QString::fromLatin1(messageID));
    CResourceReservation claim(messageID);
    if (messageID.isEmpty() || !claim.isConfirmed()) {
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    {
        CFile file;
        if (!CMessageCrypter(file).encryptAndWriteMessageFile(space->getSpaceKey(), events, path)) {
            scheduleIn(kRetryMs);
            kxPrintAssert("false", __FILE__, __LINE__);
            return false;
        }
    }
    const qint64 messageSize = qMax<qint64>(fileSize(path), 0);
    // The estimate for the message gives way to the file's real size. The cap keeps the figure
    // from exceeding what the reservation holds.
    cache.adjust(qMin(messageEstimate, cache.size()), 0, messageSize);

    QByteArray blobMD5;
    if (withPackage) {
        CResourceReservation packageClaim(snapshot.getResourceID());
        if (!packageClaim.isConfirmed()) {
            scheduleIn(kRetryMs);
            return false;
        }
        quint32 queuedType = 0;
        // A package that already stands in the outgoing queue must not be queued a second time;
        // the task looks again after kRetryMs.
        if (CDBAPI().getTransferOutByGlobalID(spaceID, snapshot.getResourceID(), &queuedType)) {
            scheduleIn(kRetryMs);
            kxPrintAssert("false", __FILE__, __LINE__);
            return false;
        }
        bool ready = false;
        qint64 uploadSize = 0;
        if (!archiveManager()->prepareForUpload(spaceID, snapshot.getResourceID(), &blobMD5, &ready, &uploadSize)) {
            LOG_CRITICAL << "failed to prepareForUpload" << spaceID << snapshot.getResourceID();
            CFile::remove(path);
            scheduleIn(kRetryMs);
            return false;
        }
        // The same exchange for the package part; a package that is not ready counts with 0 bytes.
        cache.adjust(qMin(packageEstimate, cache.size()), ready ? qMax<qint64>(uploadSize, 0) : 0, 0);
        if (!ready) {
            scheduleIn(kRetryMs);
            kxPrintAssert("false", __FILE__, __LINE__);
            return false;
        }
    }
    CDBAPI api;
    // Message and package are queued by one call, so the announcement is not queued without its
    // package. The message claim is passed along to be released with the commit.
    if (!CResourceReservation::releaseOnCommit({&claim}, [&] {
            return api.queueSnapshotTransfers(spaceID, messageID,
                                              withPackage ? snapshot.getResourceID() : QByteArray(), blobMD5);
        })) {
        // Nothing was queued, so no transfer would ever pick up this message file; the next
        // attempt writes one under a new ID.
        CFile::remove(path);
        scheduleIn(kRetryMs);
        return false;
    }
    // Set after queueing has succeeded. processCreateSnapshot counts on this phase when the event
    // is read back from the log.
    if (withPackage)
        api.setSnapshotPhase(snapshot.getID(), CSnapshotPhase::Uploading);
    // A transfer task with a retry pending keeps its own delay; waking it here would cut that wait
    // short.
    const auto* transferOut = dynamic_cast<const CTransferOutTask*>(space->task(CSpace::TS_TransferOut));
    if (!transferOut || !transferOut->isRetryPending())
        space->scheduleTransferOutTask();
    return true;
}

bool CSnapshotTask::checkDeleteOldSnapshots(const CDBSnapshot& current)
{
    const QSharedPointer<CSpace> space = taskSpace();
    // True means that there is nothing to do, not that something was deleted. Until the current
    // snapshot is both uploaded and read back from the log, the older ones are still needed.
    if (!space || current.isEmpty() || current.getPhase() != CSnapshotPhase::Uploaded_And_Synced)
        return true;
    const quint32 spaceID = space->getSpaceID();
    // Only declared here: the transaction begins after the loop, so that no database transaction
    // stays open during the server requests.
    CDBTransactionGuard guard;
    // Deleting and Deleted are not in the list, so a snapshot whose deletion has been announced is
    // not taken up again.
    const QList<CDBSnapshot> known = CDBSnapshot::getSnapshotsOfSpace(spaceID,
        {CSnapshotPhase::New, CSnapshotPhase::Uploading, CSnapshotPhase::Uploaded, CSnapshotPhase::Synced,
         CSnapshotPhase::Uploaded_And_Synced, CSnapshotPhase::DownloadFailed, CSnapshotPhase::LoadFailed});
    CHostTransfer transfer(3);
    const CTransferUrl url = space->getSpaceURL();
    QList<CDBSnapshot> deleted;
    for (const CDBSnapshot& old : known) {
        if (old.getID() == current.getID()) {
            if (old.getPhase() != CSnapshotPhase::Uploaded_And_Synced)
                kxPrintAssert("snapshot.getPhase() == CSnapshot::Uploaded_And_Synced", __FILE__, __LINE__);
            continue;
        }
        bool removed = transfer.deleteBlobs(url, QString::fromLatin1(old.getResourceID()),
                                            int(space->getSpaceServerFlags()), spaceID);
        // A package the server no longer has is deleted all the same.
        if (!removed && isMissingBlob(transfer.getResult()))
            removed = true;
        if (!removed) {
            space->printDebugResult(transfer.getResult());
            LOG_CRITICAL << "DELETE FAILED" << space->getSpaceURL().asString(CTransferUrl::eErrorText)
                         << old.getResourceID();
        }
        // The local copy goes even if the server refused the deletion. If the local deletion
        // fails, the snapshot is left out of this round and keeps its phase, so a later call finds
        // it again.
        if (archiveManager()->exists(spaceID, old.getResourceID())
            && !archiveManager()->deleteBlob(spaceID, old.getResourceID(), true)) {
            LOG_CRITICAL << "failed to delete blob from archive:" << spaceID << old.getResourceID();
            continue;
        }
        // Only packages gone from the server are announced as deleted. If the database part below
        // fails, the next call finds them missing there and still announces them.
        if (removed)
            deleted << old;
    }
    if (deleted.isEmpty())
        return true;
    if (!guard.begin()) {
        scheduleIn(kRetryMs);
        return false;
    }
    CDBAPI api;
    QByteArray events;
    // All delete events are joined into one block and sent as a single message. Each phase change
    // belongs to the same transaction, so a snapshot is not left in Deleting without its event
    // being queued.
    for (const CDBSnapshot& old : qAsConst(deleted)) {
        CEvent event(CEventType::ET_DeleteSnapshot);
        event.header.initialize(int(spaceID));
        event.deleteSnapshot.setSnapshotGlobalID(old.getGlobalID());
        event.deleteSnapshot.setSnapshotDeleterID(space->getLocalDeviceGlobalID().toLatin1());
        event.setEventTime(QDateTime::currentDateTimeUtc());
        const QByteArray global = event.serializeGlobal();
        if (global.isEmpty() || !api.setSnapshotPhase(old.getID(), CSnapshotPhase::Deleting)) {
            scheduleIn(kRetryMs);
            kxPrintAssert("false", __FILE__, __LINE__);
            return false; // the guard rolls back
        }
        events += global;
    }
    // Returning before the commit also takes back the Deleting phases set above, so the same
    // snapshots are selected next time.
    if (!sendSnapshot(events, CDBSnapshot()))
        return false;
    if (!guard.commit()) {
        scheduleIn(kRetryMs);
        return false;
    }
    return true;
}
