/*
 * Decides which of a Space's background tasks may run and starts or stops them accordingly. The
 * gates combine login state, phase, error flags and snapshot flags; the schedule methods ask a
 * gate and drop the request when it is closed. Nothing remembers a dropped request, so after a
 * change to a gate's inputs the update methods must run: they schedule each task whose gate is
 * open and detach the others. Database commit triggers enter through scheduleTaskOfKind.
 */
#include "core/CSpace.h"

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CScanJob.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"
#include "core/ILoginDataHook.h"

namespace {

// Task kinds a database commit trigger may name (the tasks' type codes).
enum EGateTaskKind {
    eKindArchiver = 2,
    eKindDelayedArchiver = 5,
    eKindDelayedSynchronizer = 6,
    eKindDownloader = 8,
    eKindMessageBuilder = 14,
    eKindScanner = 18,
    eKindStatisticsPoller = 22,
    eKindSynchronizer = 23,
    eKindTransferOut = 24,
    eKindTransferDelete = 25
};

// The scan a commit trigger asks for.
constexpr int kTriggerScanType = CScanJob::ST_Internal;

// The leaving phases count as well, so a Space on its way out can still sync and delete on the
// server. A phase not listed here closes syncing, log and statistics polling and server deletion,
// so a new phase that needs them must be added.
bool gateInTransferPhases(quint32 phase)
{
    switch (phase) {
    case CSpace::P_JOINING:
    case CSpace::P_RECOVERING:
    case CSpace::P_ACTIVE:
    case CSpace::P_USER_LEAVING_ARC:
    case CSpace::P_USER_LEAVING_ARC_DELINFS:
    case CSpace::P_USER_LEAVING_DEL:
    case CSpace::P_USER_LEAVING_DEL_DELINFS:
    case CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS:
    case CSpace::P_UNPURGING_SPACE_IN_FS:
    case CSpace::P_UNPURGING_SPACE_FROM_BACKUP:
    case CSpace::P_JOINING_FROM_SNAPSHOT:
    case CSpace::P_RECOVERING_FROM_SNAPSHOT:
        return true;
    default:
        return false;
    }
}

// Includes the two phases that start from a snapshot, although canPollLog is closed in them.
bool gateInSnapshotPhases(quint32 phase)
{
    return CSpace::isActivePhase(phase) || phase == CSpace::P_JOINING_FROM_SNAPSHOT
        || phase == CSpace::P_RECOVERING_FROM_SNAPSHOT;
}

bool gateFileSystemFeatureOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

// Schedules at once when the gate is open, else takes the task out of its
// queue and its coordinator.
void gateScheduleOrDetach(CSpaceTask* task, bool open)
{
    if (!task)
        return;
    if (open)
        task->scheduleAsap(0, false);
    else
        task->detach();
}

} // namespace

// ---- Gates --------------------------------------------------------------------
// They read single atomics of the record and the login data and take no lock,
// so every task thread may ask them under any Space lock or none.

bool CSpace::canRunAnyTask() const
{
    // Every other gate builds on this one, so losing the login, the activation or the transfer
    // switch closes them all.
    return LoginData::isLoginUsable() && m_Record->Activated.load() && m_Record->TransferEnabled.load();
}

namespace {

constexpr quint32 kRootErrors = CSpace::EF_PathNotFound | CSpace::EF_RootReplaced;

} // namespace

bool CSpace::canWorkOnFolder() const
{
    return canWorkOnFolderBut(0);
}

// Takes the error bits in "ignored" out of the blocking set; all other conditions still apply.
// With 0, each of the four errors blocks.
bool CSpace::canWorkOnFolderBut(quint32 ignored) const
{
    constexpr quint32 blocking = EF_PathNotFound | EF_RootReplaced | EF_NoFreeDiskSpace | EF_DataVolumeFull;
    return gateFileSystemFeatureOn() && canRunAnyTask() && CSpace::isActivePhase(m_Record->Phase.load())
        && m_Record->Mode.load() == M_Normal && !m_Record->ReadOnly.load()
        && (m_Record->ErrorFlags.load() & blocking & ~ignored) == 0;
}

// True when a root error is the only thing that stops work on the folder. With EF_PathNotFound
// alone the bit is masked out and the answer is true; with EF_NoFreeDiskSpace set as well, that
// bit still blocks and the answer is false.
bool CSpace::waitsForRoot() const
{
    // Whatever the scan mode: a folder scanned periodically is looked at as
    // well until its root error ends.
    return (m_Record->ErrorFlags.load() & kRootErrors) != 0 && canWorkOnFolderBut(kRootErrors);
}

bool CSpace::canSync() const
{
    return canRunAnyTask() && !m_Record->SnapshotInProgress.load() && gateInTransferPhases(m_Record->Phase.load());
}

bool CSpace::canPollLog() const
{
    // The phase is read once so that both phase tests below judge the same value, even if another
    // thread changes it in between.
    const quint32 phase = m_Record->Phase.load();
    if (!canRunAnyTask() || m_Record->SnapshotInProgress.load() || !gateInTransferPhases(phase))
        return false;
    if (phase == P_JOINING_FROM_SNAPSHOT || phase == P_RECOVERING_FROM_SNAPSHOT)
        return false;
    // A requested snapshot does not stop polling by itself: the log is still read until it is
    // marked as drained, and only then does the gate close.
    return !(m_Record->SnapshotRequested.load() && m_Record->LogDrainedForSnapshot.load());
}

// Stricter than the other transfer gates: a usable login is not enough, the status must be exactly
// eLoggedIn. A running snapshot does not matter.
bool CSpace::canPollStatistics() const
{
    return LoginData::loginStatus() == ILoginDataHook::eLoggedIn && canRunAnyTask()
        && gateInTransferPhases(m_Record->Phase.load());
}

// The same conditions as canSync without the snapshot flag, so deletions on the server go on while
// a snapshot is in progress.
bool CSpace::canDeleteOnServer() const
{
    return canRunAnyTask() && gateInTransferPhases(m_Record->Phase.load());
}

// Of the folder errors only a full data volume blocks; a missing root or a read-only Space does
// not close this gate.
bool CSpace::canDownload() const
{
    return canRunAnyTask() && CSpace::isFilePhase(m_Record->Phase.load())
        && (m_Record->ErrorFlags.load() & EF_DataVolumeFull) == 0;
}

bool CSpace::canScan() const
{
    if (!canWorkOnFolder() || m_Record->SnapshotInProgress.load())
        return false;
    // While a snapshot waits, only a scan that resolves rescan errors runs.
    return !m_Record->SnapshotRequested.load() || hasAnyRescanErrors();
}

bool CSpace::canArchive() const
{
    return canWorkOnFolder() && !m_Record->SnapshotInProgress.load();
}

bool CSpace::canWatchFolder() const
{
    return canWorkOnFolder() && m_Record->ScanMode.load() == SM_Automatic;
}

// Closes as soon as a snapshot is requested, whereas canSync stays open until the snapshot is in
// progress.
bool CSpace::canMakeOfflineAvailable() const
{
    return canRunAnyTask() && CSpace::isFilePhase(m_Record->Phase.load()) && !m_Record->SnapshotRequested.load()
        && !m_Record->SnapshotInProgress.load();
}

// Does not look at SnapshotInProgress: if it did, an update of the task states during a snapshot
// would detach the snapshot task itself.
bool CSpace::canSnapshot() const
{
    return canRunAnyTask() && gateInSnapshotPhases(m_Record->Phase.load());
}

// ---- Scheduling -----------------------------------------------------------------

void CSpace::scheduleMessageBuilderTask()
{
    if (canSync())
        task(TS_MessageBuilder)->scheduleAsap(0, false);
}

void CSpace::scheduleTransferOutTask()
{
    if (canSync())
        task(TS_TransferOut)->scheduleAsap(0, false);
}

void CSpace::scheduleDelayedSynchronizerTask()
{
    if (canSync())
        task(TS_DelayedSynchronizer)->scheduleAsap(0, false);
}

void CSpace::scheduleDownloaderTask()
{
    if (canDownload())
        task(TS_Downloader)->scheduleAsap(0, false);
}

void CSpace::scheduleDelayedArchiverTask()
{
    if (canArchive())
        task(TS_DelayedArchiver)->scheduleAsap(0, false);
}

void CSpace::scheduleSnapshotTask()
{
    if (canSnapshot())
        task(TS_Snapshot)->scheduleAsap(0, false);
}

void CSpace::scheduleTransferDeleteTask()
{
    if (canDeleteOnServer())
        task(TS_TransferDelete)->scheduleAsap(0, false);
}

void CSpace::scheduleTransferDeleteTaskIn(qint64 ms)
{
    if (canDeleteOnServer())
        task(TS_TransferDelete)->scheduleIn(ms);
}

void CSpace::scheduleLogPollerTask()
{
    if (!canPollLog())
        return;
    // Set to due before the shared task is woken, so that its next run finds this Space. The
    // Space's own log poller is not scheduled on this path.
    if (useHostProtocolV3()) {
        // The manager's multi-log task polls every due Space in one go.
        m_Record->MultiLogDueTime = 0;
        if (CTask* multiLog = spaceManager()->multiLogTask())
            multiLog->scheduleAsap(0, false);
        return;
    }
    task(TS_LogPoller)->scheduleAsap(0, false);
}

void CSpace::scheduleOfflineAvailableSpaceTaskAsap()
{
    if (!canMakeOfflineAvailable())
        return;
    LOG_INFO << "scheduleOfflineAvailableSpaceTaskAsap";
    task(TS_OfflineAvailable)->scheduleAsap(0, false);
}

void CSpace::scheduleOfflineAvailableSpaceTask(qint64 ms)
{
    if (!canMakeOfflineAvailable())
        return;
    LOG_INFO << QStringLiteral("scheduleOfflineAvailableSpaceTask - %1").arg(ms);
    task(TS_OfflineAvailable)->scheduleIn(ms);
}

// Schedules or detaches each server-side task by its own gate. Tasks with an open gate are
// scheduled at once, even if they had been set to run later.
void CSpace::updateTransferTaskStates()
{
    gateScheduleOrDetach(task(TS_MessageBuilder), canSync());
    gateScheduleOrDetach(task(TS_TransferOut), canSync());
    gateScheduleOrDetach(task(TS_LogPoller), canPollLog());
    gateScheduleOrDetach(task(TS_StatisticsPoller), canPollStatistics());
    gateScheduleOrDetach(task(TS_TransferDelete), canDeleteOnServer());
    gateScheduleOrDetach(task(TS_Downloader), canDownload());
    gateScheduleOrDetach(task(TS_Snapshot), canSnapshot());
    // The line for TS_LogPoller handles only this Space's own task. With the V3 protocol the
    // manager's multi-log task must be woken too; it serves other Spaces as well, so it is not
    // detached here when the gate is closed.
    if (useHostProtocolV3() && canPollLog())
        scheduleLogPollerTask();
}

void CSpace::updateArchiverTaskStates(bool skipScanner)
{
    // With the feature off, nothing here is touched: neither the scanner and archivers nor the
    // folder watch.
    if (!gateFileSystemFeatureOn())
        return;
    // skipScanner leaves the scanner's state as it is; the archivers and the watch are still
    // brought up to date.
    if (!skipScanner)
        updateScannerState();
    const bool archive = canArchive();
    gateScheduleOrDetach(task(TS_Archiver), archive);
    gateScheduleOrDetach(task(TS_DelayedArchiver), archive);
    if (m_Record->Activated.load())
        spaceManager()->updateSpaceWatch(getSpaceID());
}

// Brings the Space's tasks in line with the gates after a change that may affect several of them,
// such as a new phase.
void CSpace::updateTaskStates(bool skipScanner)
{
    // The wipe-out task is left alone: it runs whatever the gates say.
    updateTransferTaskStates();
    gateScheduleOrDetach(task(TS_Synchronizer), canSync());
    gateScheduleOrDetach(task(TS_DelayedSynchronizer), canSync());
    updateArchiverTaskStates(skipScanner);
    gateScheduleOrDetach(task(TS_Snapshot), canSnapshot());
    gateScheduleOrDetach(task(TS_OfflineAvailable), canMakeOfflineAvailable());
}

// All three must hold: a KX2 address, the setting, and a host capability of exactly 1. With any
// other capability value the Space polls with its own log poller.
bool CSpace::useHostProtocolV3() const
{
    return getSpaceURL().type() == CTransferUrl::eKX2 && settings()->getBool(ESetting::EnableKxpv3)
        && m_Record->HostProtocolCapability.load() == 1;
}

// Mode 1 schedules at once and ignores the delay, mode 0 schedules after the delay in
// milliseconds, and other modes do nothing. Kind 8 with mode 0 and delay 5000 finds the
// downloader's row, asks canDownload and calls scheduleIn(5000); with mode 1 it goes through
// scheduleDownloaderTask. Unknown kinds are ignored.
void CSpace::scheduleTaskOfKind(int taskKind, int mode, qint64 delay)
{
    if (mode == 1) {
        switch (taskKind) {
        case eKindArchiver:
            if (canArchive())
                task(TS_Archiver)->scheduleAsap(0, false);
            break;
        case eKindDelayedArchiver: scheduleDelayedArchiverTask(); break;
        case eKindDelayedSynchronizer: scheduleDelayedSynchronizerTask(); break;
        case eKindDownloader: scheduleDownloaderTask(); break;
        case eKindMessageBuilder: scheduleMessageBuilderTask(); break;
        case eKindScanner: addScanJob(CScanJob(kTriggerScanType), 0); break;
        case eKindStatisticsPoller:
            if (canPollStatistics())
                task(TS_StatisticsPoller)->scheduleAsap(0, false);
            break;
        case eKindSynchronizer:
            if (canSync())
                task(TS_Synchronizer)->scheduleAsap(0, false);
            break;
        case eKindTransferOut: scheduleTransferOutTask(); break;
        case eKindTransferDelete: scheduleTransferDeleteTask(); break;
        default: break;
        }
        return;
    }
    if (mode != 0)
        return;
    struct Delayed
    {
        int kind;
        int slot;
        bool (CSpace::*gate)() const;
    };
    // Pairs each trigger code with its task slot and gate. The codes and the TS_ slots are
    // separate numberings, so a new kind needs a row here and a case in the switch above. Scanner
    // and transfer-delete have no row because their own methods take the delay.
    static const Delayed delayed[] = {
        {eKindArchiver, TS_Archiver, &CSpace::canArchive},
        {eKindDelayedArchiver, TS_DelayedArchiver, &CSpace::canArchive},
        {eKindDelayedSynchronizer, TS_DelayedSynchronizer, &CSpace::canSync},
        {eKindDownloader, TS_Downloader, &CSpace::canDownload},
        {eKindMessageBuilder, TS_MessageBuilder, &CSpace::canSync},
        {eKindStatisticsPoller, TS_StatisticsPoller, &CSpace::canPollStatistics},
        {eKindSynchronizer, TS_Synchronizer, &CSpace::canSync},
        {eKindTransferOut, TS_TransferOut, &CSpace::canSync},
    };
    if (taskKind == eKindScanner) {
        addScanJob(CScanJob(kTriggerScanType), delay);
        return;
    }
    if (taskKind == eKindTransferDelete) {
        scheduleTransferDeleteTaskIn(delay);
        return;
    }
    for (const Delayed& entry : delayed) {
        if (entry.kind == taskKind) {
            // The gate is asked now, not when the delay ends; if it is closed, the request is
            // dropped.
            if ((this->*entry.gate)())
                task(entry.slot)->scheduleIn(delay);
            return;
        }
    }
}

// ---- Trash expiry -----------------------------------------------------------------

bool CSpace::isTrashExpiryDue()
{
    // Only the phase task asks, so two checks never overlap; a change of the
    // days takes the write lock and excludes the check.
    CSpaceLocker locker(this, 1, __LINE__);
    return m_Record->TrashExpiry.isDue();
}

bool CSpace::prepareTrashExpiry()
{
    // The locker stays in scope until prepare() has returned, so the whole step runs under the
    // Space lock, unlike the gates.
    CSpaceLocker locker(this, 3, __LINE__);
    return m_Record->TrashExpiry.prepare();
}
