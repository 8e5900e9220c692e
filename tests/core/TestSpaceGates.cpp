/*
 * Checks when the tasks of a Space may be queued. Most tests open every gate, change one condition
 * on the Space record or the shared server registration, and compare the queued slots with an
 * expected bit mask. They cover the general update, the individual scheduling calls, the numbered
 * kinds of a commit trigger and the gate check at run time. A queued task stays in the mask, so
 * the table tests detach their tasks before the next case.
 */
#include <functional>

#include <QDateTime>

#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "SpaceTaskTestUtil.h"
#include "core/CRescanErrorInfo.h"
#include "core/CSpaceStubTask.h"
#include "core/CTaskQueue.h"

namespace {

// One bit for each task slot, so that a set of tasks fits into an int and can be combined and
// compared as a whole.
constexpr int kMB = qmSlotBit(CSpace::TS_MessageBuilder);
constexpr int kTO = qmSlotBit(CSpace::TS_TransferOut);
constexpr int kLP = qmSlotBit(CSpace::TS_LogPoller);
constexpr int kSP = qmSlotBit(CSpace::TS_StatisticsPoller);
constexpr int kTD = qmSlotBit(CSpace::TS_TransferDelete);
constexpr int kSY = qmSlotBit(CSpace::TS_Synchronizer);
constexpr int kDS = qmSlotBit(CSpace::TS_DelayedSynchronizer);
constexpr int kDL = qmSlotBit(CSpace::TS_Downloader);
constexpr int kSN = qmSlotBit(CSpace::TS_Snapshot);
constexpr int kOA = qmSlotBit(CSpace::TS_OfflineAvailable);
constexpr int kAR = qmSlotBit(CSpace::TS_Archiver);
constexpr int kDA = qmSlotBit(CSpace::TS_DelayedArchiver);
constexpr int kSC = qmSlotBit(CSpace::TS_Scanner);
// Not a task: the directory watch gate, which the manager asks.
constexpr int kWatch = 1 << CSpace::TS_Count;

// The log poller is left out of this group because the two snapshot phases close it while these
// four stay open.
constexpr int kSync = kMB | kTO | kSY | kDS;
// Work on the local folder. A read-only Space, an archived one or a missing path closes all four
// together.
constexpr int kFolder = kAR | kDA | kSC | kWatch;
// The wipe-out task is missing here because updateTaskStates is not expected to queue it; the
// tests look at it separately.
constexpr int kAll = kSync | kLP | kSP | kTD | kDL | kSN | kOA | kFolder;

struct GateCase
{
    const char* name;
    // Applied to a Space whose tasks are all queued, so a closed gate has to show itself by a task
    // being detached.
    std::function<void(CSpace&)> change;
    int open; // tasks queued after updateTaskStates, plus kWatch when the watch may run
};

void setPhase(CSpace& space, quint32 phase)
{
    space.record().Phase = phase;
}

// Rows that look alike differ on purpose. A full data volume closes the downloader, while missing
// disk space leaves it open. A requested snapshot closes the offline and scanner tasks; a drained
// log closes the log poller as well, and pending rescan errors keep the scanner open. Periodic
// scanning closes only the watch and leaves the scanner queued.
const GateCase kGateCases[] = {
    {"all open", [](CSpace&) {}, kAll},
    {"account disabled", [](CSpace&) { regServer()->setAccountDisabled(true); }, 0},
    {"device wiped out", [](CSpace&) { regServer()->setDeviceWipedOut(true); }, 0},
    {"not activated", [](CSpace& s) { s.record().Activated = false; }, 0},
    {"transfer off", [](CSpace& s) { s.record().TransferEnabled = false; }, 0},
    {"logged out", [](CSpace&) { regServer()->setLogin(4711, QString(), QString(), ILoginDataHook::eNotRegistered); },
        kAll & ~kSP},
    {"import phase", [](CSpace& s) { setPhase(s, CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS); }, kAll},
    {"joining from snapshot", [](CSpace& s) { setPhase(s, CSpace::P_JOINING_FROM_SNAPSHOT); }, kSync | kSP | kTD | kSN},
    {"recovering from snapshot", [](CSpace& s) { setPhase(s, CSpace::P_RECOVERING_FROM_SNAPSHOT); },
        kSync | kSP | kTD | kSN},
    {"unpurging in folder", [](CSpace& s) { setPhase(s, CSpace::P_UNPURGING_SPACE_IN_FS); },
        kSync | kLP | kSP | kTD | kDL | kOA},
    {"unpurging from backup", [](CSpace& s) { setPhase(s, CSpace::P_UNPURGING_SPACE_FROM_BACKUP); },
        kSync | kLP | kSP | kTD | kDL | kOA},
    {"joining", [](CSpace& s) { setPhase(s, CSpace::P_JOINING); }, kSync | kLP | kSP | kTD},
    {"leaving", [](CSpace& s) { setPhase(s, CSpace::P_USER_LEAVING_DEL_DELINFS); }, kSync | kLP | kSP | kTD},
    {"archived phase", [](CSpace& s) { setPhase(s, CSpace::P_ARCHIVED); }, 0},
    {"deleted phase", [](CSpace& s) { setPhase(s, CSpace::P_DELETED); }, 0},
    {"archived mode", [](CSpace& s) { s.record().Mode = CSpace::M_Archived; }, kAll & ~kFolder},
    {"read-only", [](CSpace& s) { s.record().ReadOnly = true; }, kAll & ~kFolder},
    {"data volume full", [](CSpace& s) { s.record().ErrorFlags = CSpace::EF_DataVolumeFull; }, kAll & ~kFolder & ~kDL},
    {"no free disk space", [](CSpace& s) { s.record().ErrorFlags = CSpace::EF_NoFreeDiskSpace; }, kAll & ~kFolder},
    {"path not found", [](CSpace& s) { s.record().ErrorFlags = CSpace::EF_PathNotFound; }, kAll & ~kFolder},
    {"network and key errors",
        [](CSpace& s) { s.record().ErrorFlags = CSpace::EF_NetworkError | CSpace::EF_SpaceKeyUnreadable; }, kAll},
    {"snapshot in progress", [](CSpace& s) { s.record().SnapshotInProgress = true; }, kSP | kTD | kDL | kSN | kWatch},
    {"snapshot requested", [](CSpace& s) { s.record().SnapshotRequested = true; }, kAll & ~kOA & ~kSC},
    {"snapshot requested, log drained",
        [](CSpace& s) {
            // Differs from the row before only in the second flag, so the log poller's closing can
            // be put down to that flag.
            s.record().SnapshotRequested = true;
            s.record().LogDrainedForSnapshot = true;
        },
        kAll & ~kOA & ~kSC & ~kLP},
    {"snapshot requested with rescan errors",
        [](CSpace& s) {
            // The request alone would close the scanner. One recorded rescan error is enough to
            // keep it open, while the offline task stays closed.
            s.record().SnapshotRequested = true;
            s.record().RescanErrors.set(CRescanErrorInfo(CPath(QStringLiteral("/data/Gates/a.txt")), "md5",
                CRescanErrorInfo::NotAFile, s.task(CSpace::TS_Archiver)));
        },
        kAll & ~kOA},
    {"periodic scans", [](CSpace& s) { s.record().ScanMode = CSpace::SM_Periodic; }, kAll & ~kWatch},
};

// Turns a mask into task names, so that a failed comparison prints which tasks differ and not two
// numbers. The loop covers the wipe-out slot too, so that task would show up if it were queued by
// mistake.
QString maskText(int mask)
{
    QStringList names;
    for (int slot = 0; slot < CSpace::TS_Count; ++slot) {
        if (mask & qmSlotBit(slot)) {
            names << CSpace::taskClassName(slot);
        }
    }
    if (mask & kWatch) {
        names << QStringLiteral("watch");
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

class SpaceGatesTest : public SpaceTaskTest
{
protected:
    // The watch is not a task and never appears in queuedMask, so the Space is asked directly and
    // the answer is added as one more bit.
    int openMask() const { return queuedMask() | (m_Space->canWatchFolder() ? kWatch : 0); }
};

// Every task is queued first; then one condition changes and updateTaskStates
// must queue exactly the tasks whose gate is open and detach the others.
TEST_F(SpaceGatesTest, UpdateTaskStatesFollowsEveryGate)
{
    for (const GateCase& c : kGateCases) {
        SCOPED_TRACE(c.name);
        openAllGates(*m_Space);
        m_Space->updateTaskStates(false);
        // Stops the test if any task is missing at the start. Otherwise a task that was never
        // queued would look as if the change had detached it.
        ASSERT_EQ(maskText(openMask()), maskText(kAll));

        c.change(*m_Space);
        m_Space->updateTaskStates(false);
        EXPECT_EQ(maskText(openMask()), maskText(c.open));
        EXPECT_FALSE(queued(CSpace::TS_WipeOutSpace));

        // Back to the start for the next case.
        regServer()->setAccountDisabled(false);
        // The registration is shared state, not part of the Space, so account, wipe-out and login
        // are put back one by one whichever case has just run.
        regServer()->setDeviceWipedOut(false);
        regServer()->setLogin(4711, QString(), QString(), ILoginDataHook::eLoggedIn);
        m_Space->record().RescanErrors.clear();
        // Emptying the queues makes the next case's first update queue each task again, so that
        // nothing left over satisfies its starting check.
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            task(slot)->detach();
        CSpaceRecord& r = m_Space->record();
        // Clears the remembered scan types along with the detached scanner, so that the next case
        // does not start with a scan left over from this one.
        r.CurrentScanType = r.PendingScanType = r.LastScanType = 0;
    }
}

TEST_F(SpaceGatesTest, TasksGoToTheirOwnQueuesAtNormalPriority)
{
    m_Space->updateTaskStates(false);
    for (int slot = 0; slot < CSpace::TS_Count; ++slot) {
        // updateTaskStates leaves this slot unqueued, so there is no queue information to compare.
        if (slot == CSpace::TS_WipeOutSpace) {
            continue;
        }
        SCOPED_TRACE(CSpace::taskClassName(slot).toStdString());
        const CTaskQueueInfo info = task(slot)->currentInfo();
        // Only the scanner and the offline task have queues of their own; the other slots share
        // the general one.
        const int expectedQueue = slot == CSpace::TS_Scanner ? CTaskQueue::ScanAsap
            : slot == CSpace::TS_OfflineAvailable            ? CTaskQueue::OfflineAvailableAsap
                                                             : CTaskQueue::Asap;
        EXPECT_EQ(info.getQueueType(), expectedQueue);
        // Zero stands for a task without a set start time. Tasks scheduled with a delay carry a
        // time in milliseconds instead.
        EXPECT_EQ(info.getExecTime(), 0);
        EXPECT_EQ(info.getPriority(), 0);
    }
    // The first scan of a Space is the initial one.
    EXPECT_EQ(m_Space->getCurrentScanJob().type(), CScanJob::ST_Initial);
}

TEST_F(SpaceGatesTest, WipeOutTaskKeepsItsPlaceWhenEveryGateCloses)
{
    // The wipe-out task is scheduled directly, since the update does not queue it.
    task(CSpace::TS_WipeOutSpace)->scheduleAsap(0, false);
    m_Space->updateTaskStates(false);
    regServer()->setAccountDisabled(true);
    m_Space->updateTaskStates(false);
    // Comparing the whole mask proves two things at once: the disabled account detached every
    // other task, and the wipe-out task stayed.
    EXPECT_EQ(queuedMask(), qmSlotBit(CSpace::TS_WipeOutSpace));
}

// The scanner task re-evaluates its Space with skipScanner: its own state stays.
TEST_F(SpaceGatesTest, SkippingTheScannerLeavesItsStateAlone)
{
    m_Space->updateTaskStates(false);
    ASSERT_TRUE(queued(CSpace::TS_Scanner));
    m_Space->record().ReadOnly = true;
    // Read-only closes the scanner's gate too, but the argument true exempts the scanner from the
    // update. The archiver, closed by the same condition, is detached and shows that the update
    // did run.
    m_Space->updateTaskStates(true);
    EXPECT_TRUE(queued(CSpace::TS_Scanner));
    EXPECT_EQ(m_Space->getCurrentScanJob().type(), CScanJob::ST_Initial);
    EXPECT_FALSE(queued(CSpace::TS_Archiver));

    // The same record without the exemption: now the scanner goes, and its current and pending
    // scan jobs are dropped with it.
    m_Space->updateTaskStates(false);
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
    EXPECT_EQ(m_Space->getCurrentScanJob().type(), CScanJob::ST_None);
    EXPECT_EQ(m_Space->getPendingScanJob().type(), CScanJob::ST_None);
}

// Each scheduling operation queues its task only while its gate is open; a
// closed gate leaves a queued task where it is.
TEST_F(SpaceGatesTest, SchedulingOperationsAskTheirGate)
{
    struct Case
    {
        const char* name;
        std::function<void(CSpace&)> schedule;
        int slot;
        std::function<void(CSpace&)> close;
        int queueType;
    };
    // Each closer must shut the gate of the task it is paired with. A running snapshot closes the
    // synchronizing tasks and the log poller but leaves transfer delete open, which is why that
    // task is paired with closeAll.
    const auto closeSync = [](CSpace& s) { s.record().SnapshotInProgress = true; };
    const auto closeAll = [](CSpace& s) { s.record().TransferEnabled = false; };
    const auto closeFolder = [](CSpace& s) { s.record().ReadOnly = true; };
    const auto closeDownload = [](CSpace& s) { s.record().ErrorFlags = CSpace::EF_DataVolumeFull; };
    const auto closeOffline = [](CSpace& s) { s.record().SnapshotRequested = true; };
    // The joining phase keeps the synchronizing tasks open but not the snapshot task, which needs
    // a snapshot phase or an active one.
    const auto closeSnapshot = [](CSpace& s) { s.record().Phase = CSpace::P_JOINING; };
    const Case cases[] = {
        {"message builder", [](CSpace& s) { s.scheduleMessageBuilderTask(); }, CSpace::TS_MessageBuilder, closeSync,
            CTaskQueue::Asap},
        {"transfer out", [](CSpace& s) { s.scheduleTransferOutTask(); }, CSpace::TS_TransferOut, closeSync,
            CTaskQueue::Asap},
        {"delayed synchronizer", [](CSpace& s) { s.scheduleDelayedSynchronizerTask(); }, CSpace::TS_DelayedSynchronizer,
            closeSync, CTaskQueue::Asap},
        {"downloader", [](CSpace& s) { s.scheduleDownloaderTask(); }, CSpace::TS_Downloader, closeDownload,
            CTaskQueue::Asap},
        {"delayed archiver", [](CSpace& s) { s.scheduleDelayedArchiverTask(); }, CSpace::TS_DelayedArchiver,
            closeFolder, CTaskQueue::Asap},
        {"snapshot", [](CSpace& s) { s.scheduleSnapshotTask(); }, CSpace::TS_Snapshot, closeSnapshot, CTaskQueue::Asap},
        {"transfer delete", [](CSpace& s) { s.scheduleTransferDeleteTask(); }, CSpace::TS_TransferDelete, closeAll,
            CTaskQueue::Asap},
        {"transfer delete later", [](CSpace& s) { s.scheduleTransferDeleteTaskIn(600000); }, CSpace::TS_TransferDelete,
            closeAll, CTaskQueue::Sched},
        {"log poller", [](CSpace& s) { s.scheduleLogPollerTask(); }, CSpace::TS_LogPoller, closeSync, CTaskQueue::Asap},
        {"offline", [](CSpace& s) { s.scheduleOfflineAvailableSpaceTaskAsap(); }, CSpace::TS_OfflineAvailable,
            closeOffline, CTaskQueue::OfflineAvailableAsap},
        {"offline later", [](CSpace& s) { s.scheduleOfflineAvailableSpaceTask(600000); }, CSpace::TS_OfflineAvailable,
            closeOffline, CTaskQueue::Sched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAllGates(*m_Space);
        c.close(*m_Space);
        c.schedule(*m_Space);
        // With the gate closed the call must have no effect at all, so the whole mask is compared
        // and not just the task's own bit.
        EXPECT_EQ(queuedMask(), 0);

        openAllGates(*m_Space);
        // Taken before the call, so the start time must be at least this plus 600000 ms however
        // slowly the test runs. There is no upper bound for the same reason.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        c.schedule(*m_Space);
        EXPECT_EQ(queuedMask(), qmSlotBit(c.slot));
        const CTaskQueueInfo info = task(c.slot)->currentInfo();
        EXPECT_EQ(info.getQueueType(), c.queueType);
        if (c.queueType == CTaskQueue::Sched) {
            EXPECT_GE(info.getExecTime(), before + 600000);
        } else {
            EXPECT_EQ(info.getExecTime(), 0);
        }
        // Leaves the queues empty, which the closed-gate check of the next case relies on.
        task(c.slot)->detach();
    }
}

TEST_F(SpaceGatesTest, OfflineSchedulingIsLogged)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    m_Space->scheduleOfflineAvailableSpaceTaskAsap();
    // The delay has to appear in the message, so the log entry of a delayed call can be told from
    // that of an immediate one.
    m_Space->scheduleOfflineAvailableSpaceTask(1234);
    EXPECT_TRUE(log.contains({QStringLiteral("[Info]"), QStringLiteral("scheduleOfflineAvailableSpaceTaskAsap")}));
    EXPECT_TRUE(log.contains({QStringLiteral("[Info]"), QStringLiteral("scheduleOfflineAvailableSpaceTask - 1234")}));
}

// The task kinds a database commit trigger names, at once and after a delay.
TEST_F(SpaceGatesTest, CommitTriggerKindsScheduleTheirTask)
{
    struct Case
    {
        // A number of its own, not the slot index; this table fixes which task each number stands
        // for.
        int kind;
        int slot;
        std::function<void(CSpace&)> close;
    };
    const auto closeSync = [](CSpace& s) { s.record().SnapshotInProgress = true; };
    const auto closeFolder = [](CSpace& s) { s.record().ReadOnly = true; };
    const auto closeDownload = [](CSpace& s) { s.record().ErrorFlags = CSpace::EF_DataVolumeFull; };
    const auto closeStatistics
        = [](CSpace&) { regServer()->setLogin(4711, QString(), QString(), ILoginDataHook::eNotRegistered); };
    // The archived phase closes every gate. It is used here because the other closers in this test
    // leave transfer delete open.
    const auto closeDelete = [](CSpace& s) { s.record().Phase = CSpace::P_ARCHIVED; };
    const Case cases[] = {
        {2, CSpace::TS_Archiver, closeFolder},
        {5, CSpace::TS_DelayedArchiver, closeFolder},
        {6, CSpace::TS_DelayedSynchronizer, closeSync},
        {8, CSpace::TS_Downloader, closeDownload},
        {14, CSpace::TS_MessageBuilder, closeSync},
        {18, CSpace::TS_Scanner, closeFolder},
        {22, CSpace::TS_StatisticsPoller, closeStatistics},
        {23, CSpace::TS_Synchronizer, closeSync},
        {24, CSpace::TS_TransferOut, closeSync},
        {25, CSpace::TS_TransferDelete, closeDelete},
    };
    for (const Case& c : cases) {
        for (int mode : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << mode);
            // Mode 1 queues at once and is given no delay; mode 0 goes to the timed queue with a
            // delay of 600000 ms.
            const qint64 delay = mode == 0 ? 600000 : 0;
            openAllGates(*m_Space);
            c.close(*m_Space);
            m_Space->scheduleTaskOfKind(c.kind, mode, delay);
            EXPECT_EQ(queuedMask(), 0);

            openAllGates(*m_Space);
            // The statistics case closes its gate by logging out, which is not part of the Space
            // record, so the login is restored before the open half.
            regServer()->setLogin(4711, QString(), QString(), ILoginDataHook::eLoggedIn);
            const qint64 before = QDateTime::currentMSecsSinceEpoch();
            m_Space->scheduleTaskOfKind(c.kind, mode, delay);
            EXPECT_EQ(queuedMask(), qmSlotBit(c.slot));
            const CTaskQueueInfo info = task(c.slot)->currentInfo();
            if (mode == 0) {
                EXPECT_EQ(info.getQueueType(), CTaskQueue::Sched);
                EXPECT_GE(info.getExecTime(), before + delay);
            } else {
                EXPECT_EQ(info.getExecTime(), 0);
                EXPECT_EQ(info.getPriority(), 0);
            }
            if (c.kind == 18) {
                // A scan asked for by a trigger is an internal one, unlike the initial scan that
                // updateTaskStates starts on a new Space.
                EXPECT_EQ(m_Space->getCurrentScanJob().type(), CScanJob::ST_Internal);
            }
            task(c.slot)->detach();
            CSpaceRecord& r = m_Space->record();
            // Each kind runs twice. Without this the scan job from mode 1 would still be set when
            // mode 0 begins.
            r.CurrentScanType = r.PendingScanType = 0;
        }
    }
    // Other kinds and modes do nothing.
    for (int kind : {0, 13, 29, 31, 33, 99}) {
        m_Space->scheduleTaskOfKind(kind, 1, 0);
    }
    // All gates are open here, so the unsupported mode is the only reason for the known kinds not
    // to be queued.
    openAllGates(*m_Space);
    for (const Case& c : cases) {
        for (int mode : {-1, 2})
            m_Space->scheduleTaskOfKind(c.kind, mode, 0);
    }
    // One check covers both loops, because anything queued by either of them would still be in the
    // mask.
    EXPECT_EQ(queuedMask(), 0);
}

// Spaces on a hosting server with the newer protocol are polled together by
// the manager's multi-log task instead of their own log poller.
TEST_F(SpaceGatesTest, NewerHostingProtocolPollsThroughTheMultiLogTask)
{
    m_Space->record().SpaceURL = CTransferUrl(QByteArray("kx2://host.example.org/spaces/91"));
    m_Space->record().HostProtocolCapability = 1;
    // A nonzero value, so that the reset to 0 by the scheduling call can be seen below.
    m_Space->record().MultiLogDueTime = 12345;
    ASSERT_TRUE(settings()->setSetting(ESetting::EnableKxpv3, true));
    // Resets the setting even when an ASSERT ends the test early, so that it does not reach other
    // tests.
    struct SettingReset
    {
        ~SettingReset() { settings()->resetSetting(ESetting::EnableKxpv3); }
    } reset;
    ASSERT_FALSE(m_Space->getSpaceURL().isEmpty());
    // Confirms that the address, capability and setting together select the newer protocol before
    // the scheduling is judged.
    ASSERT_TRUE(m_Space->useHostProtocolV3());

    m_Space->scheduleLogPollerTask();
    EXPECT_TRUE(spaceManager()->multiLogTask()->isQueued());
    EXPECT_FALSE(queued(CSpace::TS_LogPoller));
    EXPECT_EQ(m_Space->record().MultiLogDueTime.load(), 0);

    // Any of the three conditions missing: the Space's own poller.
    spaceManager()->multiLogTask()->detach();
    // Only the capability is taken away; address and setting stay. That alone must send the
    // polling back to the Space's own task.
    m_Space->record().HostProtocolCapability = 0;
    EXPECT_FALSE(m_Space->useHostProtocolV3());
    m_Space->scheduleLogPollerTask();
    EXPECT_FALSE(spaceManager()->multiLogTask()->isQueued());
    EXPECT_TRUE(queued(CSpace::TS_LogPoller));
}

// A task asks its gate again when it runs: scheduled past a closed gate it
// does no work.
TEST_F(SpaceGatesTest, TasksAskTheirGateWhenTheyRun)
{
    // Counting runs is possible only with the stub, so the test is skipped when the slot holds
    // another kind of task.
    auto* synchronizer = dynamic_cast<CSpaceStubTask*>(task(CSpace::TS_Synchronizer));
    if (!synchronizer) {
        GTEST_SKIP() << "the synchronizer is a real task in this build";
    }
    // From here on queued tasks are really carried out, so the test has to wait for their state to
    // change and cannot just look at the queue.
    taskManager()->startThreads();
    m_Space->record().TransferEnabled = false;
    // Scheduling on the task itself goes past the gate that the Space's own scheduling calls ask,
    // so the task does get its turn.
    synchronizer->scheduleAsap(0, false);
    // The count may be read only after the task has left the queue and is not running; before
    // that, 0 would say nothing.
    ASSERT_TRUE(qmWaitFor([&] { return !synchronizer->isQueued() && !synchronizer->isRunning(); }));
    EXPECT_EQ(synchronizer->runCount(), 0);

    m_Space->record().TransferEnabled = true;
    synchronizer->scheduleAsap(0, false);
    // With the gate open the same call must lead to one run. Waiting for its end as well keeps the
    // test from finishing while the task is still at work.
    ASSERT_TRUE(qmWaitFor([&] { return synchronizer->runCount() == 1 && !synchronizer->isRunning(); }));
}
