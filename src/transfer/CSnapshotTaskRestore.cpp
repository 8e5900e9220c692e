/*
 * Restores a joining or recovering Space from its most recent Synced snapshot, or sends it on to
 * read the whole log if there is none. loadMostRecentSnapshot picks the snapshot; loadSnapshot
 * fetches the package through downloadSnapshot if the archive lacks it, copies it out, compares it
 * with the announcement and has it loaded. Failures are counted per package and per snapshot in
 * two maps. Once a count ends an attempt for good, the finish methods set DownloadFailed or
 * LoadFailed, and the next run's selection passes over that snapshot.
 */
#include "transfer/CSnapshotTask.h"

#include "CGlobal.h"
#include "CLog.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/ISnapshotFiles.h"
#include "db/CDBAPI.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CResourceReservation.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"
#include "transfer/CHostTransfer.h"

namespace {
// Failures of a download that say the package is not there.
constexpr int kContentNotFound = 203;
// This one is compared with the host server's error code, while the other two are compared with
// the network status.
constexpr int kStoreNotFound = -4;
constexpr int kOperationCancelled = 5;
} // namespace

// An announced size of 1 MiB gives 2 MiB and is raised to 4 MiB; 10 MiB gives 20 MiB. Twice the
// size leaves room for the downloaded file and the archive's copy, which exist side by side until
// finishDownload removes the first.
qint64 CSnapshotTask::downloadReservation(qint64 size)
{
    // Sizes are at most kMaxSnapshotSize (checked when read), so twice the
    // size stays far inside 64 bits.
    return qMax<qint64>(kMinDownloadReservation, 2 * qBound<qint64>(0, size, kMaxSnapshotSize));
}

// True means that the phase is done with, either by a loaded snapshot or by moving the Space on to
// its log. After false the task has to come back.
bool CSnapshotTask::loadMostRecentSnapshot()
{
    if (!checkRunnable(false, true, true))
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        return false;
    const quint32 phase = space->getPhase();
    // The Space has left the snapshot phases in the meantime; the task is scheduled at once so
    // that it can act on the new phase.
    if (phase != CSpace::P_JOINING_FROM_SNAPSHOT && phase != CSpace::P_RECOVERING_FROM_SNAPSHOT) {
        scheduleAsap(0, false);
        return false;
    }
    // Snapshots marked DownloadFailed or LoadFailed are not Synced any more, so each final failure
    // leads to the next candidate and in the end to the empty result handled below.
    CDBSnapshot snapshot = getMostRecentSnapshot({CSnapshotPhase::Synced});
    if (settings()->getBool(ESetting::EnableLoadSnapshot) && !snapshot.isEmpty()) {
        const bool ok = loadSnapshot(snapshot);
        if (!checkRunnable(false, true, true))
            return false;
        if (!ok) {
            scheduleIn(kShortRetryMs);
            return false;
        }
        return true;
    }
    // No usable snapshot: the Space reads its whole log instead.
    const quint32 next = phase == CSpace::P_JOINING_FROM_SNAPSHOT ? CSpace::P_JOINING : CSpace::P_RECOVERING;
    bool changed = false;
    if (!space->setPhaseAndOptions(next, CSpace::PhaseOptions(), false, &changed)) {
        scheduleIn(kShortRetryMs);
        return false;
    }
    // The other tasks are woken only if the phase really changed.
    if (changed) {
        if (CTask* phaseTask = spaceManager()->phaseTask())
            phaseTask->scheduleAsap(0, false);
        space->updateTaskStates(false);
    }
    return true;
}

bool CSnapshotTask::loadSnapshot(CDBSnapshot& snapshot)
{
    if (!snapshot.isValid(true)) {
        kxPrintAssert("snapshot.isValid()", __FILE__, __LINE__);
        return false;
    }
    if (snapshot.getPhase() == CSnapshotPhase::DownloadFailed)
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    ISnapshotFiles* files = ISnapshotFiles::hook();
    if (!space)
        return false;
    // A package that an earlier run stored in the archive is not downloaded again.
    if (!archiveManager()->exists(snapshot.getSpaceID(), snapshot.getResourceID()) && !downloadSnapshot(snapshot))
        return false;
    const CPath path = files->snapshotFilePath(space.data(), this, snapshot.getGlobalID());
    if (path.isEmpty() || !checkRunnable(false, true, true))
        return false;
    QByteArray fingerprint;
    qint64 size = 0;
    if (!archiveManager()->copyOut(snapshot.getSpaceID(), snapshot.getResourceID(), snapshot.getGlobalID(), path,
                                   &fingerprint, &size, true))
        return false;
    // A size of 0 or an empty fingerprint does not count as a match, even if the announcement says
    // the same. checkEvent lets a size of 0 through, so it is stopped here.
    const bool matches = size && size == snapshot.getSize() && !fingerprint.isEmpty()
        && fingerprint == snapshot.getFingerprint();
    if (!matches) {
        // A package that is not what the snapshot announced will not become
        // right by trying again: it counts as a failed load.
        LOG_CRITICAL << "snapshot package differs from its announcement" << snapshot.getGlobalID() << size
                     << snapshot.getSize();
        CFile::remove(path);
        countLoadFailure(snapshot);
        return false;
    }
    // A successful load still has to move the Space out of its snapshot phase; if finishLoad
    // cannot do that, the snapshot does not count as loaded.
    if (files->load(space.data(), this, snapshot.getGlobalID()))
        return finishLoad(snapshot, true, false) && snapshot.getPhase() != CSnapshotPhase::LoadFailed;
    countLoadFailure(snapshot);
    return false;
}

bool CSnapshotTask::downloadSnapshot(CDBSnapshot& snapshot)
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!snapshot.isValid(true)) {
        kxPrintAssert("snapshot.isValid()", __FILE__, __LINE__);
        return false;
    }
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    const quint32 spaceID = space->getSpaceID();
    const QByteArray resourceID = snapshot.getResourceID();
    CHostTransfer transfer(0);
    // The claim is taken on the package's ID before the archive is asked, so the answer holds
    // while this download runs. Without it the task waits for kRetryMs.
    CResourceReservation claim(resourceID);
    if (!claim.isConfirmed()) {
        scheduleIn(kRetryMs);
        return false;
    }
    if (archiveManager()->exists(spaceID, resourceID)) {
        finishDownload(snapshot, true, false);
        return false;
    }
    CWorkingCacheReservation cache(this, downloadReservation(snapshot.getSize()), CWorkingCacheManager::eKindTransfer);
    if (!cache.isConfirmed())
        return false;
    const QString name = QString::fromLatin1(resourceID);
    // The package has the same name on the server and in the incoming folder, where finishDownload
    // and countDownloadFailure look for it.
    const bool downloaded = transfer.downloadBlob(name, name, space->getSpaceURL(), space->getTransferInPath(QString()),
                                                  int(space->getSpaceServerFlags()), spaceID);
    const ATransfer result = transfer.getResult();
    space->printDebugResult(result);
    bool notFound = false;
    bool cancelled = false;
    bool damaged = false;
    if (!downloaded) {
        const int network = result.getStatus().m_NetworkError;
        if (network == kContentNotFound || result.getHostServerErrorCode() == kStoreNotFound)
            notFound = true;
        else if (network == kOperationCancelled)
            cancelled = true;
        else {
            // Counted nowhere: tried again after the short delay. What the
            // failed request left in the incoming folder (a web page, a cut
            // body) goes now, not with the next download.
            finishDownload(snapshot, false, false);
            return false;
        }
    } else {
        // Taking the package into the archive also decrypts it, and damaged reports whether the
        // content was at fault. A failure without that mark is counted, but does not by itself end
        // the snapshot.
        if (archiveManager()->copyInAndDecrypt(spaceID, resourceID, false, 0, &damaged))
            return finishDownload(snapshot, true, false);
    }
    const bool counted = countDownloadFailure(snapshot, damaged, notFound, cancelled);
    return counted && downloaded;
}

// Has three outcomes: success clears the failure count, failedCompletely also marks the snapshot
// DownloadFailed, and neither of them just removes the file and keeps the count.
bool CSnapshotTask::finishDownload(CDBSnapshot& snapshot, bool success, bool failedCompletely)
{
    if (success && failedCompletely) {
        kxPrintAssert("(!success || !failedCompletely)", __FILE__, __LINE__);
        return false;
    }
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    if (!snapshot.isValid(true)) {
        kxPrintAssert("snapshot.isValid()", __FILE__, __LINE__);
        return false;
    }
    const CPath downloaded = space->getTransferInPath(QString::fromLatin1(snapshot.getResourceID()));
    // The file goes first. If it cannot be removed, phase and count stay as they are, and the
    // caller gets false.
    if (CFile::exists(downloaded) && !CFile::remove(downloaded))
        return false;
    if (!success && !failedCompletely)
        return true;
    if (failedCompletely && !setPhase(snapshot, CSnapshotPhase::DownloadFailed))
        return false;
    m_DownloadFailures.remove(snapshot.getResourceID());
    return true;
}

bool CSnapshotTask::countDownloadFailure(CDBSnapshot& snapshot, bool damaged, bool notFound, bool cancelled)
{
    // A package not yet in the map starts at 0, so its first failure gives 1. The kinds share one
    // count: a failed copy into the archive followed by a missing package makes 2 and ends the
    // snapshot.
    const int count = ++m_DownloadFailures[snapshot.getResourceID()];
    // A cancelled download ends the snapshot at once; a damaged or missing
    // package gets a second try. A time-out is not a cancel (the HTTP engine
    // reports it as a time-out), so a slow link only counts as "other". The
    // Space loses nothing either way: the next older snapshot, or the log
    // itself, brings it to the same state.
    if (cancelled || ((damaged || notFound) && count >= 2))
        return finishDownload(snapshot, false, true);
    // Below the limit the damaged file is removed, so that the second try starts from a fresh
    // download.
    if (damaged) {
        const QSharedPointer<CSpace> space = taskSpace();
        if (!space)
            return false;
        const CPath downloaded = space->getTransferInPath(QString::fromLatin1(snapshot.getResourceID()));
        if (CFile::exists(downloaded) && !CFile::remove(downloaded))
            return false;
    }
    return true;
}

// Takes the same two flags as finishDownload. Success hands the Space the snapshot's log position,
// and a complete failure clears what was loaded.
bool CSnapshotTask::finishLoad(CDBSnapshot& snapshot, bool success, bool failedCompletely)
{
    if (success && failedCompletely) {
        kxPrintAssert("(!success || !failedCompletely)", __FILE__, __LINE__);
        return false;
    }
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    if (!snapshot.isValid(true)) {
        kxPrintAssert("snapshot.isValid()", __FILE__, __LINE__);
        return false;
    }
    // Comes before the count is cleared: if the Space cannot leave its snapshot phase, the load is
    // not finished and the count stays.
    if (success && !space->finishSnapshotPhase(snapshot.getSpaceLogPosition()))
        return false;
    if (!success && !failedCompletely)
        return true;
    if (failedCompletely) {
        // A failed load may have left part of the content behind. Those rows go before the phase
        // is set; if they cannot be deleted, the snapshot is not marked LoadFailed.
        if (!CDBAPI().deleteSpaceContentRows(space->getSpaceID()) || !setPhase(snapshot, CSnapshotPhase::LoadFailed))
            return false;
    }
    m_LoadFailures.remove(snapshot.getGlobalID());
    return true;
}

bool CSnapshotTask::countLoadFailure(CDBSnapshot& snapshot)
{
    // The first failure only counts and the second ends the snapshot. A package that differs from
    // its announcement and a load that failed count alike, so one of each is enough.
    const int count = ++m_LoadFailures[snapshot.getGlobalID()];
    if (count < 2)
        return true;
    return finishLoad(snapshot, false, true);
}
