/*
 * Checks how a CSpace keeps its state through root folder checks, changes of mode, flags and
 * phase, reloads and wipe-outs. The tests build a Space from a seed, drive it through its own
 * methods and compare what it holds in memory with its database row, and where it matters with the
 * disk, the task queue, the signals or the event tables. SpaceUpkeepTest adds a real root folder,
 * and SpaceOfflineFlagTest builds on that with file rows. Failures are forced from outside, by a
 * dropped table, a refusing trigger or a deleted row, to see that the old state stays. What is
 * changed behind regServer() and archiveManager() is put back by local destructors, so an early
 * ASSERT exit restores it too.
 */
#include "SpaceStateTestUtil.h"

#include <atomic>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceTask.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "core/IVersionCacheHook.h"
#include "sync/CArchiveManager.h"
#include "sync/CDelayedEventManager.h"
#include "sync/CGenerateEvent.h"
#include "sync/CGuiEventManager.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"
#include "sync/CVersionCache.h"
#include "system/CFolderDecorationWin.h"

namespace {

// A Space whose root is a folder of the test.
class SpaceUpkeepTest : public SpaceStateTest
{
protected:
    // Makes the folder before the Space, so that the seed names a root that exists. The checks are
    // EXPECTs because an ASSERT cannot be used in a function that returns a value. A second call
    // in the same test gives another Space on the same folder.
    QSharedPointer<CSpace> makeRootedSpace()
    {
        m_Root = m_Dir.path() + QStringLiteral("/Team");
        EXPECT_TRUE(QDir().mkpath(m_Root));
        SpaceStateSeed seed;
        seed.spaceRoot = m_Root;
        return makeSpace(seed);
    }

    // Counts the rows for all Spaces together. A query that fails gives -1, so a missing table is
    // never mistaken for an empty queue.
    static int eventOutRows()
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_eventout"));
        return q.execute() && q.next() ? q.value(0).toInt() : -1;
    }

    QmTestDir m_Dir;
    // Empty until makeRootedSpace() has run; tests that call makeSpace() directly must not build
    // paths from it.
    QString m_Root;
};

TEST_F(SpaceUpkeepTest, RootCheckFollowsPhaseAndFolder)
{
    struct Case
    {
        quint32 phase;
        bool rootExists;
        // In the first five rows this is the opposite of flagAfter, so the check has to change the
        // flag itself to pass. The last row starts clear and must stay clear although the folder
        // is missing.
        bool flagBefore;
        bool result;
        // For example, P_ACTIVE without a folder starts with the flag clear: the check returns
        // false and leaves EF_PathNotFound set. P_ARCHIVED without a folder starts with it set:
        // the check returns true and the flag is gone.
        bool flagAfter;
    };
    const Case cases[] = {
        {CSpace::P_ACTIVE, true, true, true, false},
        {CSpace::P_ACTIVE, false, false, false, true},
        {CSpace::P_JOINING, false, false, false, true},
        {CSpace::P_JOINING_FROM_SNAPSHOT, true, true, true, false},
        // Phases without a folder need none: the flag goes, the folder is not looked at.
        {CSpace::P_ARCHIVED, false, true, true, false},
        {CSpace::P_USER_LEAVING_ARC, false, false, true, false},
    };
    QSharedPointer<CSpace> space = makeRootedSpace();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " exists " << c.rootExists);
        // Each case starts from a Space that has not seen its folder yet: a
        // folder made again after the last case would count as replaced.
        space->record().Phase = CSpace::P_ARCHIVED;
        space->checkSpaceRoot(true, false);
        if (c.rootExists) {
            ASSERT_TRUE(QDir().mkpath(m_Root));
        } else {
            // Succeeds as well when the folder is already gone, which happens where two cases
            // without a folder follow each other.
            ASSERT_TRUE(QDir(m_Root).removeRecursively());
        }
        // The phase under test is set after the folder is in place, since the reset above needs a
        // phase that does not look at the folder.
        space->record().Phase = c.phase;
        if (c.flagBefore) {
            space->setErrorFlag(CSpace::EF_PathNotFound);
        } else {
            space->clearErrorFlag(CSpace::EF_PathNotFound);
        }
        EXPECT_EQ(space->checkSpaceRoot(true, false), c.result);
        EXPECT_EQ((space->getErrorFlags() & CSpace::EF_PathNotFound) != 0, c.flagAfter);
        // A missing root is never looked for elsewhere.
        EXPECT_EQ(space->getSpaceRoot().toString(), m_Root);
    }
}

TEST_F(SpaceUpkeepTest, MissingRootClosesScanningAndArchiving)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    // Together with the cleared read-only state this makes canArchive() true at the start;
    // otherwise the later false would say nothing about the missing root.
    space->record().Activated = true;
    space->setReadOnly(false);
    ASSERT_TRUE(space->canArchive());
    ASSERT_TRUE(QDir(m_Root).removeRecursively());
    // The gates are asked after a check has seen the loss: removing the folder is not by itself
    // expected to close them here.
    EXPECT_FALSE(space->checkSpaceRoot(false, false));
    EXPECT_FALSE(space->canScan());
    EXPECT_FALSE(space->canArchive());
    ASSERT_TRUE(QDir().mkpath(m_Root));
    // The same check opens archiving again once the folder is back, with no reload and no other
    // call in between.
    EXPECT_TRUE(space->checkSpaceRoot(false, false));
    EXPECT_TRUE(space->canArchive());
}

TEST_F(SpaceUpkeepTest, DecorationOnlyForAnActiveSpaceWithoutErrors)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    const QString marker = m_Root + QLatin1Char('/') + CFolderDecorationWin::decorationFileName();
    // The folder does exist here, so it is the error flag alone that must keep the marker file
    // away.
    space->setErrorFlag(CSpace::EF_PathNotFound);
    space->decorateSpaceFolder();
    EXPECT_FALSE(QFileInfo::exists(marker));

    space->clearErrorFlag(CSpace::EF_PathNotFound);
    // With the flag cleared, the mode is the one obstacle left. Each step lifts one obstacle, and
    // the marker may appear only after the last.
    space->record().Mode = CSpace::M_Archived;
    space->decorateSpaceFolder();
    EXPECT_FALSE(QFileInfo::exists(marker));

    space->record().Mode = CSpace::M_Normal;
    space->decorateSpaceFolder();
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(SpaceUpkeepTest, DecorationWaitsForTheFolderAndLogsNothing)
{
    // A new Space's member comes before its folder: the decoration is left
    // to the folder's creation, with no error on the way.
    QSharedPointer<CSpace> space = makeRootedSpace();
    ASSERT_TRUE(QDir(m_Root).removeRecursively());
    const QString marker = m_Root + QLatin1Char('/') + CFolderDecorationWin::decorationFileName();
    {
        // The capture covers just this one call, so that messages from the setup or from the
        // later, successful decoration cannot disturb the two checks.
        QmLogCapture log;
        space->decorateSpaceFolder();
        EXPECT_FALSE(log.contains(QStringLiteral("nothing to decorate")));
        EXPECT_FALSE(log.contains(QStringLiteral("failed to decorate")));
    }
    // Decorating must not create the missing root as a side effect; making the folder belongs to
    // another step.
    EXPECT_FALSE(QFileInfo::exists(m_Root));

    ASSERT_TRUE(QDir().mkpath(m_Root));
    space->decorateSpaceFolder();
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(SpaceUpkeepTest, ModeAndServerVersionCountRoundTrip)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    const quint32 id = space->getSpaceID();
    // The spy lives for the whole test, so the counts below add up: 1 after the mode change, still
    // 1 after the repeated mode, 2 after the version count.
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    EXPECT_TRUE(space->setMode(CSpace::M_Archived));
    EXPECT_EQ(column(id, QStringLiteral("Mode")).toInt(), int(CSpace::M_Archived));
    EXPECT_EQ(space->getMode(), int(CSpace::M_Archived));
    EXPECT_EQ(hubCount(modified, id), 1);

    // Unchanged values write and announce nothing.
    EXPECT_TRUE(space->setMode(CSpace::M_Archived));
    EXPECT_EQ(hubCount(modified, id), 1);

    // With false as the second argument the count is stored and announced locally, but no outgoing
    // event is queued, as the zero rows below show.
    EXPECT_TRUE(space->setServerVersionCount(9, false));
    EXPECT_EQ(column(id, QStringLiteral("ServerVersionCount")).toInt(), 9);
    EXPECT_EQ(space->getServerVersionCount(), 9);
    EXPECT_EQ(eventOutRows(), 0);
    EXPECT_EQ(hubCount(modified, id), 2);
}

TEST_F(SpaceUpkeepTest, SentServerVersionCountQueuesOneEventWithItsHistoryRow)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    giveLocalDevice(*space);
    const quint32 id = space->getSpaceID();
    ASSERT_EQ(eventOutRows(), 0);
    EXPECT_TRUE(space->setServerVersionCount(12, true));
    EXPECT_EQ(eventOutRows(), 1);
    EXPECT_EQ(column(id, QStringLiteral("ServerVersionCount")).toInt(), 12);
    // The count is already 12, so the call succeeds without queuing anything and the table keeps
    // its one row.
    EXPECT_TRUE(space->setServerVersionCount(12, true));
    EXPECT_EQ(eventOutRows(), 1);

    // A queue that fails keeps the count as it was, in the row and in memory.
    CDBQuery drop = CDBQuery::makeUncachedQuery(QStringLiteral("DROP TABLE tbl_eventout"));
    // Without the table the outgoing event cannot be stored, which makes the next call fail
    // halfway. eventOutRows() is of no use from here on, as it would return -1.
    ASSERT_TRUE(drop.execute());
    // 13 must not survive anywhere: a count stored without its event would leave this device with
    // a value that was never queued for the others.
    EXPECT_FALSE(space->setServerVersionCount(13, true));
    EXPECT_EQ(column(id, QStringLiteral("ServerVersionCount")).toInt(), 12);
    EXPECT_EQ(space->getServerVersionCount(), 12);
}

TEST_F(SpaceUpkeepTest, SnapshotPhaseEndsInJoiningOrRecovering)
{
    struct Case
    {
        quint32 from;
        quint32 to;
    };
    for (const Case& c : {Case{CSpace::P_JOINING_FROM_SNAPSHOT, CSpace::P_JOINING},
                          Case{CSpace::P_RECOVERING_FROM_SNAPSHOT, CSpace::P_RECOVERING}}) {
        SpaceStateSeed seed;
        seed.phase = c.from;
        QSharedPointer<CSpace> space = makeSpace(seed);
        const quint32 id = space->getSpaceID();
        // An empty log position is refused. The Space must stay in its snapshot phase, because the
        // next call on the same object still has to succeed.
        EXPECT_FALSE(space->finishSnapshotPhase(QString()));
        EXPECT_TRUE(space->finishSnapshotPhase(QStringLiteral("4:10:0")));
        EXPECT_EQ(space->getPhase(), c.to);
        // The low 16 bits of the column are what is compared with the phase; the value in memory
        // is compared whole.
        EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt() & 0xFFFF, c.to);
        EXPECT_EQ(column(id, QStringLiteral("LogPosition")).toString(), QStringLiteral("4:10:0"));
        EXPECT_EQ(space->getLogPositionText(), QByteArray("4:10:0"));
    }
    // An active Space is in no snapshot phase.
    QSharedPointer<CSpace> active = makeSpace();
    // The position is the same one that was accepted above, so the refusal comes from the phase.
    EXPECT_FALSE(active->finishSnapshotPhase(QStringLiteral("4:10:0")));
    EXPECT_EQ(active->getPhase(), quint32(CSpace::P_ACTIVE));
}

} // namespace

namespace {

// Adds file rows to the fixture. Its tests use makeSpace() without a root folder, since the marks
// they check are bits in tbl_file.
class SpaceOfflineFlagTest : public SpaceUpkeepTest
{
protected:
    // The global ID joins the Space's ID and the name, so "a.txt" in Space 3 becomes "3-a.txt" and
    // the same name can be used in several Spaces. Within one Space a name should be inserted
    // once. The file starts with the Visible flag alone, that is, unmarked.
    static quint32 insertFile(quint32 spaceID, const QString& name)
    {
        quint32 fileID = 0;
        const QByteArray globalID = QByteArray::number(spaceID) + '-' + name.toUtf8();
        EXPECT_TRUE(CDBAPI().insertFile(spaceID, 0, 0, 0, 1, QStringLiteral("/"), name, globalID, 0, 0, 0,
                                        CDBFileFlag::Visible, 0, 0, &fileID));
        return fileID;
    }

    // Reads the bit from the row itself. The result is also false when the row is missing or the
    // query fails.
    static bool isMarked(quint32 fileID)
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT Flags FROM tbl_file WHERE ID = %1").arg(fileID));
        return q.execute() && q.next() && (q.value(0).toInt() & CDBFileFlag::OfflineAvailable) != 0;
    }
};

TEST_F(SpaceOfflineFlagTest, MarksFilesOnlyInFilePhasesOfANormalSpace)
{
    struct Case
    {
        quint32 phase;
        int mode;
        // Whether setFlags(1) reaches the file row. The Space's own Flags column and getFlags()
        // become 1 in every case, even where the file stays unmarked.
        bool marked;
    };
    const Case cases[] = {
        {CSpace::P_ACTIVE, CSpace::M_Normal, true},
        {CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS, CSpace::M_Normal, true},
        {CSpace::P_UNPURGING_SPACE_IN_FS, CSpace::M_Normal, true},
        {CSpace::P_UNPURGING_SPACE_FROM_BACKUP, CSpace::M_Normal, true},
        {CSpace::P_USER_LEAVING_ARC, CSpace::M_Normal, false},
        {CSpace::P_ACTIVE, CSpace::M_Archived, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " mode " << c.mode);
        SpaceStateSeed seed;
        seed.phase = c.phase;
        seed.mode = c.mode;
        QSharedPointer<CSpace> space = makeSpace(seed);
        const quint32 file = insertFile(space->getSpaceID(), QStringLiteral("a.txt"));
        EXPECT_TRUE(space->setFlags(1));
        EXPECT_EQ(column(space->getSpaceID(), QStringLiteral("Flags")).toInt(), 1);
        EXPECT_EQ(space->getFlags(), 1);
        EXPECT_EQ(isMarked(file), c.marked);
        // Taking the flag back must leave the file unmarked in all cases, whether or not it had
        // been marked before.
        EXPECT_TRUE(space->setFlags(0));
        EXPECT_FALSE(isMarked(file));
    }
}

TEST_F(SpaceOfflineFlagTest, ColumnAndFileMarksChangeTogetherOrNotAtAll)
{
    QSharedPointer<CSpace> space = makeSpace();
    // The file is needed for the failure: an SQLite trigger fires per updated row, so without a
    // file the update would change nothing and pass.
    const quint32 file = insertFile(space->getSpaceID(), QStringLiteral("a.txt"));
    CDBQuery trigger = CDBQuery::makeUncachedQuery(QStringLiteral(
        "CREATE TRIGGER fail_file_flags BEFORE UPDATE OF Flags ON tbl_file BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // From now on any update of tbl_file that sets Flags is aborted, while the Space's own row can
    // still be written. That splits the change in two, and setFlags() has to undo or hold back the
    // part that would have worked.
    ASSERT_TRUE(trigger.execute());
    EXPECT_FALSE(space->setFlags(1));
    EXPECT_EQ(column(space->getSpaceID(), QStringLiteral("Flags")).toInt(), 0);
    // The value in memory may change only once the database has taken both parts.
    EXPECT_EQ(space->getFlags(), 0);
    EXPECT_FALSE(isMarked(file));
}

TEST_F(SpaceUpkeepTest, ReloadReadsTheRowIntoAFreshRunTimeState)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    // The error flag, the error code and the snapshot request are run-time state; the reload must
    // reset them, not carry them over.
    space->setErrorFlag(CSpace::EF_DecryptionError);
    space->setErrorCode(ATransfer::HS_Locked, 1);
    space->record().SnapshotRequested = true;
    // Written straight to the row, past the Space object, so the new name can show up only through
    // the reload.
    ASSERT_TRUE(setColumn(id, QStringLiteral("OriginalName"), QStringLiteral("Renamed")));
    ASSERT_TRUE(setColumn(id, QStringLiteral("SpaceRoot"), QString()));

    EXPECT_TRUE(space->reloadFromDB());
    EXPECT_EQ(space->getSpaceName(), QStringLiteral("Renamed"));
    EXPECT_EQ(space->getErrorFlags(), 0u);
    EXPECT_EQ(space->getErrorCode(1), 0u);
    EXPECT_FALSE(space->record().SnapshotRequested.load());
    EXPECT_TRUE(space->isActivated());

    // A Space whose row is gone keeps what it has.
    CDBQuery drop = CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_space WHERE ID = %1").arg(id));
    // With the row deleted the reload has nothing to read. It must report that and not leave a
    // half-emptied record behind: the name stays "Renamed".
    ASSERT_TRUE(drop.execute());
    EXPECT_FALSE(space->reloadFromDB());
    EXPECT_EQ(space->getSpaceName(), QStringLiteral("Renamed"));
}

TEST_F(SpaceUpkeepTest, WipeOutResetsOnceAndLeavesAWipedOutSpaceAlone)
{
    QSharedPointer<CSpace> space = makeSpace();
    const quint32 id = space->getSpaceID();
    regServer()->setDeviceWipedOut(true);
    // Takes the wiped-out mark back when the test ends, also when an ASSERT leaves it early;
    // otherwise later tests in the same process could see it.
    struct Restore
    {
        ~Restore() { regServer()->setDeviceWipedOut(false); }
    } restore;

    EXPECT_TRUE(space->wipeOut());
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_WIPEING_OUT));
    EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt() & 0xFFFF, quint32(CSpace::P_WIPEING_OUT));
    EXPECT_TRUE(space->getOriginalName().isEmpty());
    CSpaceTask* wipeTask = space->task(CSpace::TS_WipeOutSpace);
    EXPECT_TRUE(wipeTask->isQueued());
    // Takes the task off the queue, so that the next isQueued() tells what the next wipeOut() did
    // and not what was left from this one.
    wipeTask->detach();

    // Again in phase 200: nothing is reset again; the task comes back later.
    EXPECT_TRUE(space->wipeOut());
    EXPECT_TRUE(wipeTask->isQueued());
    wipeTask->detach();

    // Phase 201 is the end.
    ASSERT_TRUE(setColumn(id, QStringLiteral("Phase"), quint32(CSpace::P_WIPED_OUT)));
    // Row and memory are moved to the end phase together, so wipeOut() finds the same phase
    // whichever of them it looks at.
    space->record().Phase = CSpace::P_WIPED_OUT;
    EXPECT_TRUE(space->wipeOut());
    EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt() & 0xFFFF, quint32(CSpace::P_WIPED_OUT));
    // The task was detached above, so false means that this call did not queue it again.
    EXPECT_FALSE(wipeTask->isQueued());
}

} // namespace

namespace {

// Task gates read the record without the Space's lock while another thread
// reloads it: the record must stay the same object.
TEST_F(SpaceUpkeepTest, GatesReadTheRecordWhileItIsReloaded)
{
    QSharedPointer<CSpace> space = makeSpace();
    // Both atomics and the Space are declared before the reader, whose lambdas hold them by
    // reference, so they are destroyed after it.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    // The second lambda ends the loop of the first by setting the stop flag. The gates' results
    // are not looked at: the point is that they can be called at any moment of a reload.
    QmJoiningThread reader([&] {
        while (!stop.load()) {
            space->canSync();
            space->canScan();
            space->getSpaceStatusText();
            ++reads;
        }
    }, [&] { stop = true; });
    // Waits for the first full pass, so that the reloads run against a reader that is already at
    // work and not against a thread still starting.
    ASSERT_TRUE(qmWaitFor([&] { return reads.load() > 0; }));
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(space->reloadFromDB());
}

} // namespace

namespace {

// The engine state of a Space, which lives above it: a reload puts parked
// incoming events back and ends the open GUI event groups; a wipe-out drops
// the live generation of the Space's file cache.
// How many descriptors of this process have the file open.
int openDescriptorsOf(const QString& path)
{
    // Uses the Linux /proc file system, where each entry of /proc/self/fd links to what the
    // descriptor has open. The canonical path is needed because those links hold resolved paths.
    // For a file that does not exist it is empty and the count is 0.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        // Without the test for an empty target, a missing file would match entries whose link
        // target comes back empty as well.
        if (!target.isEmpty() && QFileInfo(it.filePath()).symLinkTarget() == target)
            ++count;
    }
    return count;
}

// The journal of the package a Space's version cache writes into stays open
// between additions; a wipe-out, and the stop for every Space, close it, so
// that nothing of it is held while the Space's rows and files go or the
// program ends.
TEST_F(SpaceUpkeepTest, TheOpenPackageClosesAtAWipeOutAndAtTheStop)
{
    const QString archive = m_Dir.path() + QStringLiteral("/versionCache");
    // Read before setPaths() replaces it; Restore puts it back at the end of the test, while the
    // test's folder still exists.
    const CPath savedArchive = archiveManager()->getArchivePath();
    archiveManager()->setPaths(CPath(archive), CPath());
    struct Restore
    {
        CPath archive;
        ~Restore()
        {
            archiveManager()->setPaths(archive, CPath());
            archiveManager()->reloadPaths();
        }
    } restore {savedArchive};
    const QString source = m_Dir.path() + QStringLiteral("/source.bin");
    ASSERT_TRUE(qmWriteFile(source, QByteArray(3000, 'q')));

    // Two Spaces with an open package each: the stop closes both.
    QList<QSharedPointer<CSpace>> spaces;
    QStringList journals;
    for (const QByteArray& globalID : {QByteArray("SPACE0000000000000000000000000C1"),
             QByteArray("SPACE0000000000000000000000000C2")}) {
        SpaceStateSeed seed;
        seed.globalID = globalID;
        const QSharedPointer<CSpace> space = makeSpace(seed);
        // Drops what the manager may still hold under this ID, so that the cache opened next
        // belongs to this Space and to the archive path set above.
        archiveManager()->forgetVersionCache(space->getSpaceID());
        IVersionCacheHook::hook()->openVersionCache(space);
        const QSharedPointer<CVersionCache> cache = archiveManager()->versionCache(space->getSpaceID());
        ASSERT_TRUE(cache);
        QByteArray package;
        QByteArray md5;
        QString why;
        ASSERT_TRUE(cache->copyIn(nullptr, CPath(source), QByteArray(32, '1'), &package, &md5, false, &why))
            << why.toStdString();
        // The package log lies in a folder named after the Space's global ID, so the two Spaces
        // have separate journals that can be counted separately.
        const QString journal = archive + QLatin1Char('/') + QString::fromLatin1(globalID) + QStringLiteral("/package-log");
        // One descriptor after copyIn() has returned shows that the journal stays open between
        // additions. This also guards the zero checks below: a wrong path would count 0 here and
        // fail at once.
        EXPECT_EQ(openDescriptorsOf(journal), 1);
        spaces << space;
        journals << journal;
    }
    spaceManager()->shutdownSpaces();
    for (const QString& journal : qAsConst(journals))
        EXPECT_EQ(openDescriptorsOf(journal), 0) << journal.toStdString();

    // A wipe-out closes its Space's package; the other Space's stays open.
    for (const QSharedPointer<CSpace>& space : qAsConst(spaces)) {
        // The stop closed the journals but did not end the caches: another addition must work and
        // open the journal again, which gives the wipe-out something to close.
        QByteArray package;
        QByteArray md5;
        ASSERT_TRUE(archiveManager()->versionCache(space->getSpaceID())
                        ->copyIn(nullptr, CPath(source), QByteArray(32, '2'), &package, &md5, false));
    }
    EXPECT_EQ(openDescriptorsOf(journals[0]), 1);
    EXPECT_EQ(openDescriptorsOf(journals[1]), 1);
    QmLogCapture log;
    EXPECT_TRUE(spaces[0]->wipeOut());
    EXPECT_EQ(openDescriptorsOf(journals[0]), 0);
    EXPECT_EQ(openDescriptorsOf(journals[1]), 1);
    // Closes the journal that is still open and forgets both caches before Restore changes the
    // archive path and before the test's folder goes.
    for (const QSharedPointer<CSpace>& space : qAsConst(spaces)) {
        IVersionCacheHook::hook()->closeOpenPackage(space->getSpaceID());
        archiveManager()->forgetVersionCache(space->getSpaceID());
    }
}

TEST_F(SpaceUpkeepTest, ReloadAndWipeOutResetTheEngineState)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    const quint32 id = space->getSpaceID();

    CEvent parked(CEvent::ET_CreateDirectory);
    parked.setUserGlobalID(QByteArray("U0000000000000000000000000000002"));
    parked.setUserName(QStringLiteral("bob"));
    parked.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    parked.setString(CEvent::Key::AK_FilePath, QStringLiteral("/"));
    parked.setString(CEvent::Key::AK_FileName, QStringLiteral("d"));
    ASSERT_TRUE(CDBAPI().insertEventIn(id, parked.serialize(), 1));
    {
        CDBQuery rows = CDBAPI().getEventsIn(id, 1);
        ASSERT_TRUE(rows.next());
        // The event must carry the ID its row was given, because the check after the reload
        // compares the row that comes back with this ID.
        parked.header.setEventID(rows.getUInt(QStringLiteral("ID")));
    }
    const QSharedPointer<CDelayedEventManager> delayed = CDelayedEventManager::ofSpace(space);
    ASSERT_TRUE(delayed->add(parked));
    // Parking takes the event out of the incoming rows, so a row found after the reload can only
    // have been put back by it.
    EXPECT_FALSE(CDBAPI().getEventsIn(id, 1).next());

    CEvent gui(CEvent::ET_CreateDirectory);
    gui.setString(CEvent::Key::AK_FilePath, QStringLiteral("/"));
    gui.setString(CEvent::Key::AK_FileName, QStringLiteral("g"));
    gui.header.setEventOrigin(CEventType::EO_Gui);
    // The group is what the GUI manager tracks. "G1" is open after the event is added and has to
    // be eGroupFailed after the reload, so that whoever waits for it learns that it ended.
    gui.header.setEventGroupGlobalID("G1");
    gui.header.setEventID(1);
    CGenerateEvent::EventItem item;
    item.spaceID = id;
    item.event = gui;
    const QSharedPointer<CGuiEventManager> groups = CGuiEventManager::ofSpace(id);
    ASSERT_EQ(groups->addEvents({item}).size(), 1);
    EXPECT_EQ(groups->groupState("G1"), CGuiEventManager::eGroupOpen);

    ASSERT_TRUE(space->reloadFromDB());
    CDBQuery back = CDBAPI().getEventsIn(id, 1);
    ASSERT_TRUE(back.next());
    // The event returns under its old ID and not as a new row with a fresh one.
    EXPECT_EQ(back.getUInt(QStringLiteral("ID")), parked.getUInt(CEvent::Key::AK_EventID));
    EXPECT_EQ(groups->groupState("G1"), CGuiEventManager::eGroupFailed);
    EXPECT_FALSE(groups->hasEvents());

    const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(id);
    ASSERT_TRUE(cache);
    // The path is kept as a value before the wipe-out, since afterwards the cache could no longer
    // be asked for the generation that was dropped.
    const CPath current = cache->getCurrentPath(true);
    ASSERT_TRUE(QFileInfo(current.toString()).isDir());
    QmLogCapture log;
    EXPECT_TRUE(space->wipeOut());
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_WIPEING_OUT));
    EXPECT_FALSE(QFileInfo::exists(current.toString()));
    // The root folder itself survives the wipe-out, with the "invalid" folder below its ".tmp$"
    // folder.
    EXPECT_TRUE(QFileInfo(m_Root + QStringLiteral("/.tmp$/invalid")).isDir());
}

} // namespace
