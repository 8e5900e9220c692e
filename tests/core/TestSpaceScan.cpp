/*
 * Exercises the scan bookkeeping of a Space: which scan kinds it accepts, how requests merge, when
 * the scanner task is queued, and how change notifications and rescan errors ask for scans. A
 * request goes through addScanJob, which raises the current and pending kinds and queues the
 * scanner; beginScan empties the pending kind, and endScan either queues what was requested
 * meanwhile or drops it. Tests play the scanner by hand, so a task must be detached before a new
 * queueing can be observed. Many also zero both scan kinds, because equal current and pending
 * kinds make a later request do nothing. The last test runs these paths from several threads at
 * once.
 */
#include <QDateTime>

#include "CSettings.h"
#include "QmDeadlockWatch.h"
#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "SpaceTaskTestUtil.h"
#include "core/CRescanErrorInfo.h"
#include "core/CScanJob.h"
#include "core/CTaskQueue.h"

namespace {

CPath scanTestPath(const char* name)
{
    return CPath(QStringLiteral("/data/Scans/%1").arg(QLatin1String(name)));
}

} // namespace

// Gives the scan tests short access to the scanner task and to the two scan kinds. The Space
// starts in automatic mode, which the tests rely on unless they set ScanMode themselves.
class SpaceScanTest : public SpaceTaskTest
{
protected:
    CSpaceTask* scanner() const { return task(CSpace::TS_Scanner); }
    // The kind the scanner is queued for or is running.
    int current() const { return m_Space->getCurrentScanJob().type(); }
    // The kind requested so far; while a scan runs it collects what came in after the start.
    int pending() const { return m_Space->getPendingScanJob().type(); }

    // The scanner task took its job from the queue and started.
    void startScan()
    {
        // Detaching comes first, so that a later queued() can be true only through a new request.
        scanner()->detach();
        m_Space->beginScan();
    }
};

TEST_F(SpaceScanTest, ScanModeDecidesWhichJobsAreAccepted)
{
    struct Case
    {
        int type;
        bool automatic;
        bool periodic;
    };
    // Interval and API change scans belong to periodic mode and file system change scans to
    // automatic mode, while the larger kinds pass in both. The row for the initial scan also
    // depends on the scan settings the fixture starts with.
    const Case cases[] = {
        {CScanJob::ST_None, false, false},
        {CScanJob::ST_Interval, false, true},
        {CScanJob::ST_FSChange, true, false},
        {CScanJob::ST_APIChange, false, true},
        {CScanJob::ST_Internal, true, true},
        {CScanJob::ST_Initial, true, true},
        {CScanJob::ST_Error, true, true},
        {CScanJob::ST_Manual, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CScanJob::toString(c.type).toStdString());
        m_Space->record().ScanMode = CSpace::SM_Automatic;
        EXPECT_EQ(m_Space->acceptsScanJob(CScanJob(c.type)), c.automatic);
        m_Space->record().ScanMode = CSpace::SM_Periodic;
        EXPECT_EQ(m_Space->acceptsScanJob(CScanJob(c.type)), c.periodic);
    }

    // Capturing starts after the table, so the count below covers just the three calls that
    // follow.
    QmLogCapture log;
    m_Space->record().ScanMode = CSpace::SM_Automatic;
    // Kinds 8 and -1 are unknown, and so is scan mode 2 further down. Each is refused with one
    // reported assertion, which makes three.
    EXPECT_FALSE(m_Space->acceptsScanJob(CScanJob(8)));
    EXPECT_FALSE(m_Space->acceptsScanJob(CScanJob(-1)));
    m_Space->record().ScanMode = 2;
    EXPECT_FALSE(m_Space->acceptsScanJob(CScanJob(CScanJob::ST_Manual)));
    EXPECT_EQ(log.count(QStringLiteral("ASSERT")), 3);
}

// The initial scan runs for an imported Space, or when scanning at start is
// enabled both in the settings and for the Space.
TEST_F(SpaceScanTest, InitialScanNeedsImportOrTheScanOption)
{
    struct Case
    {
        quint32 phase;
        bool scanEnabled;
        int options;
        bool accepted;
    };
    // Option value 2 is refused although it is not zero, so the scan option is more than a test
    // for any value. The import phase passes with the setting and the option both off.
    const Case cases[] = {
        {CSpace::P_ACTIVE, true, 1, true},
        {CSpace::P_ACTIVE, true, 0, false},
        {CSpace::P_ACTIVE, false, 1, false},
        {CSpace::P_ACTIVE, true, 2, false},
        {CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS, false, 0, true},
    };
    // The destructor restores the setting also when an ASSERT leaves the test early, so later
    // tests do not inherit it.
    struct SettingReset
    {
        ~SettingReset() { settings()->resetSetting(ESetting::ScanEnabled); }
    } reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.scanEnabled << " " << c.options);
        m_Space->record().Phase = c.phase;
        m_Space->record().ScanOptions = c.options;
        ASSERT_TRUE(settings()->setSetting(ESetting::ScanEnabled, c.scanEnabled));
        EXPECT_EQ(m_Space->acceptsScanJob(CScanJob(CScanJob::ST_Initial)), c.accepted);
    }
}

TEST_F(SpaceScanTest, RequestsMergeIntoTheLargestKind)
{
    // The second argument is a delay in milliseconds; 0 puts the task into the queue for immediate
    // work.
    m_Space->addScanJob(CScanJob(CScanJob::ST_FSChange), 0);
    ASSERT_TRUE(queued(CSpace::TS_Scanner));
    EXPECT_EQ(scanner()->currentInfo().getQueueType(), CTaskQueue::ScanAsap);
    EXPECT_EQ(scanner()->currentInfo().getPriority(), CTaskQueueInfo::PriorityHigh);
    EXPECT_EQ(current(), CScanJob::ST_FSChange);

    // Internal outranks the file system change already waiting, so it replaces that kind in both
    // places instead of queueing a second scan.
    m_Space->addScanJob(CScanJob(CScanJob::ST_Internal), 0);
    EXPECT_EQ(current(), CScanJob::ST_Internal);
    EXPECT_EQ(pending(), CScanJob::ST_Internal);
    // A smaller kind changes nothing; the task keeps its high priority.
    m_Space->addScanJob(CScanJob(CScanJob::ST_FSChange), 0);
    EXPECT_EQ(current(), CScanJob::ST_Internal);
    EXPECT_EQ(scanner()->currentInfo().getPriority(), CTaskQueueInfo::PriorityHigh);
    // A refused kind changes nothing either.
    m_Space->addScanJob(CScanJob(CScanJob::ST_Interval), 0);
    // Interval scans are not accepted in automatic mode, so the request ends before it can merge.
    EXPECT_EQ(pending(), CScanJob::ST_Internal);
}

TEST_F(SpaceScanTest, NonUrgentScansQueueAtNormalPriorityOrLater)
{
    m_Space->addScanJob(CScanJob(CScanJob::ST_Internal), 0);
    // An internal scan is not urgent and gets normal priority, unlike the file system change scan
    // in the test above.
    EXPECT_EQ(scanner()->currentInfo().getPriority(), CTaskQueueInfo::PriorityNormal);
    scanner()->detach();
    // Without this reset the next request would find equal kinds and schedule nothing.
    m_Space->record().CurrentScanType = m_Space->record().PendingScanType = 0;

    // Read before the call, so the planned time cannot lie below this value plus the ten minutes
    // of delay.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    m_Space->addScanJob(CScanJob(CScanJob::ST_Internal), 600000);
    EXPECT_EQ(scanner()->currentInfo().getQueueType(), CTaskQueue::Sched);
    EXPECT_GE(scanner()->currentInfo().getExecTime(), before + 600000);
}

TEST_F(SpaceScanTest, EqualKindsScheduleNothing)
{
    m_Space->addScanJob(CScanJob(CScanJob::ST_Internal), 0);
    // Only the queue entry goes away; the current and pending kinds both stay at Internal, which
    // is the state under test.
    scanner()->detach();
    // Scheduling compares the two kinds, not the queue, so a missing queue entry alone does not
    // bring the scanner back.
    m_Space->scheduleScan(0);
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
    m_Space->addScanJob(CScanJob(CScanJob::ST_Internal), 0);
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
}

// A request during a scan only raises the pending kind; when the scan ends the
// request runs unless the finished scan covered it. An error or manual scan
// asked for during a scan is never covered: the scan may have passed the
// place in question before the request came.
TEST_F(SpaceScanTest, RequestDuringAScanRunsAfterItUnlessCovered)
{
    struct Case
    {
        int mode;
        int finished;
        int requested;
        bool runs;
    };
    const int A = CSpace::SM_Automatic;
    const int P = CSpace::SM_Periodic;
    // Rank alone does not decide coverage. A file system change ranks below an internal scan when
    // requests merge, yet a finished internal scan does not cover it and it runs afterwards. An
    // interval scan likewise leaves an API change open.
    const Case cases[] = {
        {A, CScanJob::ST_Internal, CScanJob::ST_Internal, false},
        {A, CScanJob::ST_Internal, CScanJob::ST_Initial, false},
        {A, CScanJob::ST_Manual, CScanJob::ST_Internal, false},
        {A, CScanJob::ST_Error, CScanJob::ST_Initial, false},
        {P, CScanJob::ST_Interval, CScanJob::ST_Interval, false},
        {P, CScanJob::ST_Manual, CScanJob::ST_Interval, false},
        {A, CScanJob::ST_Internal, CScanJob::ST_FSChange, true},
        {A, CScanJob::ST_FSChange, CScanJob::ST_Internal, true},
        {P, CScanJob::ST_Interval, CScanJob::ST_APIChange, true},
        {A, CScanJob::ST_Internal, CScanJob::ST_Manual, true},
        {A, CScanJob::ST_Manual, CScanJob::ST_Manual, true},
        {A, CScanJob::ST_Internal, CScanJob::ST_Error, true},
        {A, CScanJob::ST_Error, CScanJob::ST_Error, true},
        {P, CScanJob::ST_Interval, CScanJob::ST_Manual, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "mode " << c.mode << " finished " << c.finished << " requested " << c.requested);
        m_Space->record().ScanMode = c.mode;
        // Each round depends on the one before having left both kinds at None; the ASSERT below
        // stops the test if something was carried over.
        m_Space->addScanJob(CScanJob(c.finished), 0);
        ASSERT_EQ(current(), c.finished);
        startScan();
        // Starting the scan consumes the pending kind, so whatever shows up there afterwards was
        // asked for during the scan.
        EXPECT_EQ(pending(), CScanJob::ST_None);

        m_Space->addScanJob(CScanJob(c.requested), 0);
        // The running scan must not be queued a second time; the request waits in the pending kind
        // alone.
        EXPECT_FALSE(queued(CSpace::TS_Scanner));
        EXPECT_EQ(pending(), c.requested);

        m_Space->endScan();
        EXPECT_EQ(m_Space->record().LastScanType, c.finished);
        EXPECT_EQ(queued(CSpace::TS_Scanner), c.runs);
        // For a finished Internal and a requested Manual scan, endScan queues the scanner and
        // current becomes Manual. With Initial requested instead, the queue stays empty and
        // current returns to None.
        EXPECT_EQ(current(), c.runs ? c.requested : CScanJob::ST_None);
        if (c.runs) {
            EXPECT_EQ(scanner()->currentInfo().getPriority(),
                CScanJob::isUrgent(c.requested) ? CTaskQueueInfo::PriorityHigh : CTaskQueueInfo::PriorityNormal);
            // The follow-up scan runs and ends with nothing left.
            startScan();
            m_Space->endScan();
        }
        // Holds for both outcomes, since a follow-up scan has been played through by now.
        EXPECT_FALSE(queued(CSpace::TS_Scanner));
        EXPECT_EQ(current(), CScanJob::ST_None);
        EXPECT_EQ(pending(), CScanJob::ST_None);
    }
}

TEST_F(SpaceScanTest, EndOfScanDropsTheRequestWhenScanningClosed)
{
    m_Space->addScanJob(CScanJob(CScanJob::ST_Internal), 0);
    startScan();
    m_Space->addScanJob(CScanJob(CScanJob::ST_Manual), 0);
    // The error flag closes scanning while the scan is still running, so endScan finds a request
    // it may no longer queue.
    m_Space->record().ErrorFlags = CSpace::EF_NoFreeDiskSpace;
    m_Space->endScan();
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
    EXPECT_EQ(pending(), CScanJob::ST_None);
    // The running mark is cleared even though the follow-up was dropped; otherwise the Space would
    // look busy from then on.
    EXPECT_FALSE(m_Space->record().Scanning.load());
}

TEST_F(SpaceScanTest, ScannerStateFollowsTheScanGate)
{
    // A Space whose initial scan has not been done asks for that one first.
    m_Space->updateScannerState();
    EXPECT_EQ(current(), CScanJob::ST_Initial);
    // Leaves a path in the buffer, so that the end of the test can show it being thrown away.
    ASSERT_TRUE(m_Space->addNotifications({scanTestPath("a")}));
    scanner()->detach();
    m_Space->record().CurrentScanType = m_Space->record().PendingScanType = 0;

    // From here on an update of the state asks for an internal scan instead of the initial one.
    m_Space->setInitialScanDone();
    m_Space->updateScannerState();
    EXPECT_EQ(current(), CScanJob::ST_Internal);
    EXPECT_TRUE(queued(CSpace::TS_Scanner));

    // Archiving closes the gate: the update takes the scanner out of the queue, resets the current
    // and last kinds and empties the notification buffer.
    m_Space->record().Mode = CSpace::M_Archived;
    m_Space->updateScannerState();
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
    EXPECT_EQ(current(), CScanJob::ST_None);
    EXPECT_EQ(m_Space->record().LastScanType, 0);
    EXPECT_FALSE(m_Space->hasNotifications());
}

TEST_F(SpaceScanTest, NotificationsAreKeptOnceAndAskForAnFSChangeScan)
{
    EXPECT_FALSE(m_Space->hasNotifications());
    // The result tells whether at least one path was new. Here a and b are new and the second a is
    // ignored.
    EXPECT_TRUE(m_Space->addNotifications({scanTestPath("a"), scanTestPath("b"), scanTestPath("a")}));
    EXPECT_EQ(current(), CScanJob::ST_FSChange);
    EXPECT_EQ(scanner()->currentInfo().getPriority(), CTaskQueueInfo::PriorityHigh);
    // A path that is still buffered counts as known, so nothing is added.
    EXPECT_FALSE(m_Space->addNotifications({scanTestPath("b")}));

    // Only empty paths: nothing added, but the buffered ones still ask for a scan.
    scanner()->detach();
    m_Space->record().CurrentScanType = m_Space->record().PendingScanType = 0;
    // The return value and the scan request are separate matters: false here does not mean that no
    // scan was queued.
    EXPECT_FALSE(m_Space->addNotifications({CPath(), CPath()}));
    EXPECT_TRUE(queued(CSpace::TS_Scanner));

    EXPECT_TRUE(m_Space->hasNotifications());
    const QList<CPath> taken = m_Space->takeNotifications();
    // Paths come back in the order in which they were added, with the repeated one at its first
    // position.
    EXPECT_EQ(taken, (QList<CPath> {scanTestPath("a"), scanTestPath("b")}));
    EXPECT_FALSE(m_Space->hasNotifications());
    // Taking empties the buffer, so a second call returns an empty list and no path is handed out
    // twice.
    EXPECT_TRUE(m_Space->takeNotifications().isEmpty());

    // Empty paths into an empty buffer ask for nothing.
    scanner()->detach();
    m_Space->record().CurrentScanType = m_Space->record().PendingScanType = 0;
    EXPECT_FALSE(m_Space->addNotifications({CPath()}));
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
}

TEST_F(SpaceScanTest, PeriodicSpacesBufferChangesWithoutAScan)
{
    // Periodic mode refuses the file system change scan that a notification asks for, but the path
    // itself must still be kept for the next scan.
    m_Space->record().ScanMode = CSpace::SM_Periodic;
    EXPECT_TRUE(m_Space->addNotifications({scanTestPath("a")}));
    EXPECT_TRUE(m_Space->hasNotifications());
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
}

// The buffer is emptied by the scanner under the read lock while other
// readers ask it; adding goes on under the write lock meanwhile.
TEST_F(SpaceScanTest, NotificationsSurviveConcurrentReadersAndWriters)
{
    m_Space->record().ScanMode = CSpace::SM_Periodic; // no scans in between
    constexpr int kPaths = 400;
    std::atomic<int> taken {0};
    // Cleared after the last path is added. The taker therefore stops only when no more can come
    // and the buffer is empty.
    std::atomic<bool> adding {true};
    {
        // The threads are joined at the end of this block, before the locals they use by reference
        // are read again or go away.
        QmJoiningThread adder([&] {
            // All 400 paths differ. A repeated one could be dropped as a duplicate and would spoil
            // the count.
            for (int i = 0; i < kPaths; ++i)
                m_Space->addNotifications({CPath(QStringLiteral("/data/Scans/%1").arg(i))});
            adding = false;
        });
        QmJoiningThread reader([&] {
            while (adding.load())
                m_Space->hasNotifications();
        });
        QmJoiningThread taker([&] {
            while (adding.load() || m_Space->hasNotifications())
                taken += m_Space->takeNotifications().size();
        });
    }
    // Counts whatever is still buffered after the threads have ended. A total above 400 would mean
    // a path was taken twice, one below that a path was lost.
    taken += m_Space->takeNotifications().size();
    EXPECT_EQ(taken.load(), kPaths);
}

// ---- Rescan errors --------------------------------------------------------------

class RescanErrorListTest : public SpaceScanTest
{
protected:
    // Builds an entry for a path below the common test folder; the slot selects the task of the
    // fixture's Space that reports the error.
    CRescanErrorInfo error(const char* path, const QByteArray& md5, CRescanErrorInfo::Error kind, int slot) const
    {
        return CRescanErrorInfo(scanTestPath(path), md5, kind, task(slot));
    }
};

TEST_F(RescanErrorListTest, OneEntryPerPathAndTask)
{
    CRescanErrorList list;
    list.set(error("a", "m1", CRescanErrorInfo::NotAFile, CSpace::TS_Archiver));
    // Same path and same task, so the entry is replaced: m1 with NotAFile becomes m2 with
    // FileExists.
    list.set(error("a", "m2", CRescanErrorInfo::FileExists, CSpace::TS_Archiver));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.entries().first().eventMD5(), QByteArray("m2"));
    EXPECT_EQ(list.entries().first().error(), CRescanErrorInfo::FileExists);

    list.set(error("a", "m3", CRescanErrorInfo::NotAFile, CSpace::TS_Synchronizer));
    list.set(error("b", "m4", CRescanErrorInfo::NotADirectory, CSpace::TS_Archiver));
    // Path and task together form the key: a with the archiver, a with the synchronizer and b with
    // the archiver make three.
    EXPECT_EQ(list.size(), 3);
    EXPECT_TRUE(list.contains(scanTestPath("b")));
    EXPECT_FALSE(list.contains(scanTestPath("c")));
    EXPECT_TRUE(list.contains(task(CSpace::TS_Synchronizer), "m3"));
    // The digest m3 exists, but it was reported by the other task, so both parts must match.
    EXPECT_FALSE(list.contains(task(CSpace::TS_Archiver), "m3"));

    // Drops both archiver entries, for a and for b, and leaves the synchronizer's m3.
    list.unset(task(CSpace::TS_Archiver));
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.containsTask(task(CSpace::TS_Synchronizer)));
    EXPECT_FALSE(list.containsTask(task(CSpace::TS_Archiver)));
    // An unknown digest removes nothing, even though the task has an entry.
    list.unset(task(CSpace::TS_Synchronizer), "other");
    EXPECT_EQ(list.size(), 1);
    list.unset(task(CSpace::TS_Synchronizer), "m3");
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(RescanErrorListTest, MissingArgumentsAreRefusedAndReported)
{
    CRescanErrorList list;
    QmLogCapture log;
    // A null entry is refused and reported, and the list stays empty.
    list.set(CRescanErrorInfo());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!error.isNull()")));
    EXPECT_FALSE(list.contains(CPath()));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!pathAndName.isEmpty()")));
    EXPECT_FALSE(list.contains(nullptr, "m"));
    // An empty digest breaks the same condition as the missing task above. It does not fall back
    // to removing all entries of the task.
    list.unset(task(CSpace::TS_Archiver), QByteArray());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("task && !eventMD5.isEmpty()")));
    EXPECT_FALSE(list.containsTask(nullptr));
    list.unset(nullptr);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("task")));
}

TEST_F(RescanErrorListTest, TextsNameKindTaskAndDigest)
{
    const CRescanErrorInfo info
        = error("a", QByteArray::fromHex("0aff"), CRescanErrorInfo::NotIdenticFile, CSpace::TS_Archiver);
    // The digest is printed as upper-case hex, so the bytes 0a ff appear as 0AFF.
    EXPECT_EQ(info.toString(),
        QStringLiteral("P: /data/Scans/a E: CRescanErrorInfo::Error (NotIdenticFile) T: %1 "
                       "EMD5: 0AFF")
            .arg(task(CSpace::TS_Archiver)->name()));
    // Without a task and a digest the labels stay and their values are empty, which leaves two
    // spaces after T.
    EXPECT_EQ(CRescanErrorInfo(scanTestPath("a"), "", CRescanErrorInfo::None, nullptr).toString(),
        QStringLiteral("P: /data/Scans/a E: CRescanErrorInfo::Error (None) T:  EMD5: "));
    // A value without a name is printed as its number.
    EXPECT_EQ(CRescanErrorInfo::errorToString(12), QStringLiteral("CRescanErrorInfo::Error (12)"));
    EXPECT_EQ(CScanJob::toString(CScanJob::ST_Manual), QStringLiteral("CScanJob::ScanType (ST_Manual)"));
    EXPECT_EQ(CScanJob::toString(9), QStringLiteral("CScanJob::ScanType (9)"));
    EXPECT_TRUE(CRescanErrorInfo().isNull());
    // A set error kind is enough to make an entry count, even with no path, digest or task.
    EXPECT_FALSE(CRescanErrorInfo(CPath(), "", CRescanErrorInfo::NotAFile, nullptr).isNull());
}

TEST_F(RescanErrorListTest, SpaceQueuesOneErrorScanPerNewPath)
{
    m_Space->setRescanError(error("a", "m1", CRescanErrorInfo::FileExists, CSpace::TS_Archiver));
    EXPECT_TRUE(m_Space->hasAnyRescanErrors());
    EXPECT_EQ(current(), CScanJob::ST_Error);
    EXPECT_EQ(task(CSpace::TS_Scanner)->currentInfo().getPriority(), CTaskQueueInfo::PriorityHigh);

    task(CSpace::TS_Scanner)->detach();
    // Puts the scan state back to idle, so that the next call shows by itself whether it asks for
    // a scan.
    m_Space->record().CurrentScanType = m_Space->record().PendingScanType = 0;
    // Path a already has an error from the archiver. The second task adds its own entry but no new
    // scan, since one scan covers the path for both.
    m_Space->setRescanError(error("a", "m2", CRescanErrorInfo::FileExists, CSpace::TS_Synchronizer));
    EXPECT_FALSE(queued(CSpace::TS_Scanner));
    m_Space->setRescanError(error("b", "m3", CRescanErrorInfo::FileExists, CSpace::TS_Synchronizer));
    EXPECT_TRUE(queued(CSpace::TS_Scanner));

    EXPECT_TRUE(m_Space->hasRescanError(task(CSpace::TS_Synchronizer), "m3"));
    EXPECT_TRUE(m_Space->hasRescanErrorsOfTask(task(CSpace::TS_Archiver)));
    // Removes both synchronizer entries, m2 on a and m3 on b, so only the archiver's m1 is left
    // for the call by digest.
    m_Space->clearRescanErrors(task(CSpace::TS_Synchronizer));
    EXPECT_FALSE(m_Space->hasRescanErrorsOfTask(task(CSpace::TS_Synchronizer)));
    m_Space->clearRescanError(task(CSpace::TS_Archiver), "m1");
    EXPECT_FALSE(m_Space->hasAnyRescanErrors());
}

// Watch, scanner, tasks and the phase task work on one Space at the same time,
// each with its own lock levels; none may wait for another for ever.
TEST_F(SpaceScanTest, ConcurrentScanBookkeepingNeverDeadlocks)
{
    QSharedPointer<CSpace> space = m_Space;
    // The pointer is captured by value and keeps the Space alive for the whole run. The outcome is
    // judged from the returned result alone.
    const QmChildRun result = qmRunInChild([space] {
        constexpr int kRounds = 300;
        {
            QmJoiningThread watch([&] {
                // Only 17 different paths occur, so the calls meet both buffered and fresh ones
                // while the scanner thread keeps emptying the buffer.
                for (int i = 0; i < kRounds; ++i)
                    space->addNotifications({CPath(QStringLiteral("/data/Scans/w%1").arg(i % 17))});
            });
            QmJoiningThread scanner([&] {
                for (int i = 0; i < kRounds; ++i) {
                    space->beginScan();
                    space->takeNotifications();
                    space->endScan();
                }
            });
            QmJoiningThread errors([&] {
                for (int i = 0; i < kRounds; ++i) {
                    // Each round sets an error, which can ask for a scan, and then clears the
                    // task's errors, so this thread competes with the scanner thread for the scan
                    // state.
                    CSpaceTask* archiver = space->task(CSpace::TS_Archiver);
                    space->setRescanError(CRescanErrorInfo(CPath(QStringLiteral("/data/Scans/e%1").arg(i % 5)),
                        QByteArray::number(i), CRescanErrorInfo::NotAFile, archiver));
                    space->clearRescanErrors(archiver);
                }
            });
            QmJoiningThread states([&] {
                for (int i = 0; i < kRounds; ++i) {
                    // The remainders 3 and 7 make the flags change independently; both are set
                    // together in every 21st round, starting with round 0.
                    space->record().SnapshotRequested = (i % 3) == 0;
                    space->record().ReadOnly = (i % 7) == 0;
                    space->updateTaskStates(i % 2 == 0);
                    space->isTrashExpiryDue();
                    space->prepareTrashExpiry();
                }
            });
        }
        // The threads have been joined at the end of the block above, so nothing changes the flags
        // after this.
        space->record().ReadOnly = false;
        space->record().SnapshotRequested = false;
        return 0;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}
