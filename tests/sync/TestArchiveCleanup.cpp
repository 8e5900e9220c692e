// The clean-up of the version cache: the amount to free, the status of a
// package from its versions, the passes that free packages in order, and the
// junk removal and measuring that leave restored versions alone.

#include <QFileInfo>
#include <atomic>

#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "VersionCacheTestUtil.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "sync/CCleanupArchiveTask.h"
#include "sync/CFindActualCacheSize.h"
#include "sync/CRemoveArchiveJunkTask.h"

namespace {

// The tasks run on the test's thread, always allowed to go on.
class CleanupRun : public CCleanupArchiveTask
{
public:
    using CCleanupArchiveTask::CCleanupArchiveTask;
    using CCleanupArchiveTask::setAmounts;

protected:
    bool keepGoing() override { return true; }
};

class JunkRun : public CRemoveArchiveJunkTask
{
public:
    using CRemoveArchiveJunkTask::CRemoveArchiveJunkTask;

protected:
    bool keepGoing() override { return true; }
};

class MeasureRun : public CFindActualCacheSize
{
public:
    using CFindActualCacheSize::CFindActualCacheSize;

protected:
    bool keepGoing() override { return true; }
};

// Runs one insert and returns the ID of its row, so that a caller can link further rows to it.
// Values are bound by position from 0, in the order of the question marks in the statement. A
// failed insert gives 0, and the callers here don't test for it: they notice only through their
// later expectations.
quint32 cleanupInsert(const QString& sql, const QVariantList& values)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bind(i, values.at(i));
    if (!query.execute())
        return 0;
    quint32 id = 0;
    query.getLastInsertRowID(&id);
    return id;
}

} // namespace

// Points the process-wide archive manager at the test's own archive and registers an active Space
// there, so the tasks under test find their packages through the same managers as in the program.
// Whatever is changed in those managers outlives a test, which is why TearDown has to undo it.
class ArchiveCleanup : public VersionCacheTestBase
{
protected:
    void SetUp() override
    {
        VersionCacheTestBase::SetUp();
        // Read before setPaths replaces it; TearDown could not restore the path otherwise.
        m_SavedArchive = archiveManager()->getArchivePath();
        archiveManager()->setPaths(CPath(m_Archive), CPath());
        m_Space = QSharedPointer<CSpace>::create(vctest::kSpaceID);
        m_Space->record().GlobalID = vctest::spaceGlobalID();
        m_Space->record().Phase = CSpace::P_ACTIVE;
        spaceManager()->addSpace(m_Space);
        // Drops a cache that an earlier test may have left under the same Space number, since it
        // could belong to another archive folder.
        archiveManager()->forgetVersionCache(vctest::kSpaceID);
    }

    void TearDown() override
    {
        // The cache and the Space go while the test's archive path is still set; only then does
        // the manager get its former path back, and the base class is torn down last.
        archiveManager()->forgetVersionCache(vctest::kSpaceID);
        spaceManager()->forgetSpace(vctest::kSpaceID);
        archiveManager()->setPaths(m_SavedArchive, CPath());
        archiveManager()->reloadPaths();
        VersionCacheTestBase::TearDown();
    }

    // A file with one version whose content lies in the package.
    quint32 addVersion(const QByteArray& package, int fileFlags, int versionFlags, bool current, bool inFolder)
    {
        const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
        // The file row comes first because the version row needs its ID. The file's own links to
        // the version can only be filled in afterwards, by the update below.
        const quint32 file = cleanupInsert(
            QStringLiteral("INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name) "
                           "VALUES (?, 1, ?, ?, '/', ?)"),
            {vctest::kSpaceID, now, fileFlags, QStringLiteral("f%1").arg(++m_Files)});
        // The package ID goes into ResourceID, which ties the version to its package. The GlobalID
        // is built from the same counter as the file name, so the third call gives f3 and entry
        // 5003, and no two versions share an ID.
        const quint32 version = cleanupInsert(
            QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, "
                           "ResourceID) VALUES (?, ?, 1, ?, ?, ?, ?)"),
            {vctest::kSpaceID, file, now, versionFlags, vctest::entryName(5000 + m_Files), package});
        CDBQuery update = CDBQuery::makeCachedQuery(
            QStringLiteral("UPDATE tbl_file SET CurrentVersionID = ?, CurrentVersionIDInFS = ? WHERE ID = ?"));
        // An old version is made by pointing the file at an ID that is not this version's: version
        // 5 gives 1005. No second version row is needed for it.
        update.bind(0, current ? version : version + 1000);
        // 0 means that the folder holds no version of the file; it is independent of which version
        // is current.
        update.bind(1, inFolder ? version : 0);
        update.bind(2, file);
        EXPECT_TRUE(update.execute());
        return version;
    }

    CPath m_SavedArchive;
    // Shared with the Space manager from SetUp until TearDown makes it forget the Space.
    QSharedPointer<CSpace> m_Space;
    // Goes up with each addVersion call and keeps file names and version IDs distinct within a
    // test.
    int m_Files = 0;
};

TEST_F(ArchiveCleanup, AmountToFreeFollowsTheLimits)
{
    struct Case
    {
        const char* name;
        qint64 cleanable, nonCleanable, versionCacheLimit, workingLimit, available, transferOut, transferIn;
        qint64 expected;
    };
    // The cache is brought down to 90 % of its limit: 300000000 - 225000000 = 75000000. With only
    // 10000000 cleanable, that is all that can go. The working space is brought up to 60 % of its
    // limit: 450000000 - 300000000 = 150000000. In the last row the shortage is the same, but the
    // cleanable bytes and both transfer amounts together give just 1000 + 2000 + 3000 = 6000.
    const Case cases[] = {
        {"within both limits", 100, 0, 250000000, 750000000, 700000000, 0, 0, 0},
        {"cache down to 90 % of its share", 300000000, 0, 250000000, 750000000, 700000000, 0, 0, 75000000},
        {"excess capped by the cleanable", 10000000, 290000000, 250000000, 750000000, 700000000, 0, 0, 10000000},
        {"working space up to 60 %", 400000000, 0, 500000000, 750000000, 300000000, 0, 0, 150000000},
        {"shortage capped by what can go", 1000, 0, 500000000, 750000000, 300000000, 2000, 3000, 6000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCleanupArchiveTask::amountToFreeFor(c.cleanable, c.nonCleanable, 0, c.versionCacheLimit,
                                                       c.workingLimit, c.available, c.transferOut, c.transferIn),
                  c.expected)
            << c.name;
    }
}

// Feeds evaluateStatus with version rows alone; no package row is inserted here. With several
// versions one of them decides for the package: an old version beside a current one gives 2
// instead of 1, and a plain version missing from the folder turns 7 into 4.
TEST_F(ArchiveCleanup, StatusOfAPackageFollowsItsVersions)
{
    CleanupRun task(archiveManager());
    struct VersionRow
    {
        int fileFlags;
        int versionFlags;
        bool current;
        bool inFolder;
    };
    struct Case
    {
        const char* name;
        QList<VersionRow> versions;
        int status; // given to the evaluation
        int expected;
    };
    // Set in every row, so the cases differ only in the bits added to it and in the two links of
    // the file.
    const int visible = 0x4;
    const Case cases[] = {
        {"no version", {}, 6, 0},
        {"current in the folder", {{visible, 0, true, true}}, 6, 1},
        {"current and old", {{visible, 0, true, true}, {visible, 0, false, true}}, 6, 2},
        {"current of a trashed file", {{visible | 0x2, 0, true, false}}, 6, 2},
        {"current of a virtual file", {{visible | 0x20, 0, true, false}}, 6, 3},
        {"current not in the folder", {{visible, 0, true, false}}, 6, 4},
        {"offline-available version", {{visible, 0x10, true, true}}, 6, 7},
        {"offline file not in the folder", {{visible | 0x80, 0, true, false}}, 6, 7},
        {"offline then not in folder", {{visible | 0x80, 0, true, false}, {visible, 0, true, false}}, 6, 4},
        {"remote stays", {{visible, 0, true, true}}, 8, 8},
        {"new stays", {{visible, 0, true, true}}, 5, 5},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own package ID, from 101 upwards, so that the versions of one case are
        // not counted in the next. The recent package below uses 99, outside that range.
        const QByteArray package = vctest::entryName(100 + ++n);
        for (const VersionRow& v : c.versions)
            addVersion(package, v.fileFlags, v.versionFlags, v.current, v.inFolder);
        // The time passed lies a day back, so the versions decide. With the present time, as in
        // the last check, status 6 stays although the same version would otherwise give 1.
        EXPECT_EQ(task.evaluateStatus(package, c.status, QDateTime::currentDateTimeUtc().addDays(-1)), c.expected)
            << c.name;
    }
    // A recently used download keeps its status.
    const QByteArray recent = vctest::entryName(99);
    addVersion(recent, visible, 0, true, true);
    EXPECT_EQ(task.evaluateStatus(recent, 6, QDateTime::currentDateTimeUtc()), 6);
}

TEST_F(ArchiveCleanup, PassesFreeTheLeastNeededFirstAndTotalsMatchAReload)
{
    // Four ended packages with versions that make them 1 (in folder),
    // 2 (old), 4 (not in folder) and 7 (offline), and one new package.
    const int visible = 0x4;
    struct Shape
    {
        int fileFlags;
        int versionFlags;
        bool current;
        bool inFolder;
        int expected;
    };
    const Shape shapes[] = {{visible, 0, false, true, 2}, {visible, 0, true, true, 1}, {visible, 0, true, false, 4},
                          {visible | 0x80, 0, true, false, 7}};
    QList<QByteArray> packages;
    qint64 sizes[4] = {};
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const QByteArray package = add(++n, 4000);
        ASSERT_FALSE(package.isEmpty());
        ASSERT_TRUE(m_Cache->endPackage(package, false));
        // Without the upload the package would stay new, as the fifth one does, and could not be
        // freed.
        ASSERT_TRUE(archiveManager()->uploadComplete(vctest::kSpaceID, package));
        // Old enough to be evaluated.
        CDBQuery age = CDBQuery::makeCachedQuery(
            QStringLiteral("UPDATE tbl_package SET StatusUpdateTime = 1000, AccessTime = ? WHERE ResourceID = ?"));
        // The access times rise with the index, so the order in the table is also the order of
        // last use.
        age.bind(0, 2000.0 + i);
        age.bind(1, package);
        ASSERT_TRUE(age.execute());
        addVersion(package, shapes[i].fileFlags, shapes[i].versionFlags, shapes[i].current, shapes[i].inFolder);
        // The size is read from the package's row, the same figure the clean-up is expected to
        // count when it frees the package.
        vctest::packageStatus(package, &sizes[i]);
        packages << package;
    }
    const QByteArray fresh = add(++n, 4000);
    ASSERT_TRUE(m_Cache->endPackage(fresh, false));
    // Starts the running totals from the database, so that the later comparisons show only what
    // the clean-up booked.
    ASSERT_TRUE(archiveManager()->loadPackageTotals(true));

    // Enough for two: the package in the folder goes in pass 1, the old
    // version in pass 2; the others only get their status.
    CleanupRun task(archiveManager());
    // The amount is exactly the size of the two packages that should go. A wrong order of passes
    // would spend it on another package and show in the statuses below.
    task.setAmounts(0, sizes[0] + sizes[1]);
    ASSERT_TRUE(task.process());
    EXPECT_EQ(vctest::packageStatus(packages[0]), CVersionCache::S_REMOTE);
    EXPECT_EQ(vctest::packageStatus(packages[1]), CVersionCache::S_REMOTE);
    EXPECT_EQ(vctest::packageStatus(packages[2]), CVersionCache::S_UPLOADED);
    EXPECT_EQ(vctest::packageStatus(packages[3]), CVersionCache::S_OFFLINE);
    EXPECT_EQ(task.freedSoFar(), sizes[0] + sizes[1]);
    EXPECT_FALSE(QFileInfo::exists(m_Cache->packagePath(packages[0], false).toString()));
    {
        // Taken before the reload, which overwrites the running totals. Equal figures mean that
        // every freed package was booked out with its right size.
        const ArchiveManagerSizeInfo running = archiveManager()->getSizeInfo();
        ASSERT_TRUE(archiveManager()->loadPackageTotals(true));
        EXPECT_EQ(running.cleanableSize, archiveManager()->getSizeInfo().cleanableSize);
        EXPECT_EQ(running.nonCleanableSize, archiveManager()->getSizeInfo().nonCleanableSize);
    }
    // Asking for everything frees all but the offline and the new package.
    task.setAmounts(0, 1000000000);
    ASSERT_TRUE(task.process());
    EXPECT_EQ(vctest::packageStatus(packages[2]), CVersionCache::S_REMOTE);
    EXPECT_EQ(vctest::packageStatus(packages[3]), CVersionCache::S_OFFLINE);
    EXPECT_EQ(vctest::packageStatus(fresh), CVersionCache::S_NEW);
    EXPECT_TRUE(QFileInfo::exists(m_Cache->packagePath(packages[3], false).toString()));
    const ArchiveManagerSizeInfo running = archiveManager()->getSizeInfo();
    ASSERT_TRUE(archiveManager()->loadPackageTotals(true));
    EXPECT_EQ(running.cleanableSize, archiveManager()->getSizeInfo().cleanableSize);
    EXPECT_EQ(running.nonCleanableSize, archiveManager()->getSizeInfo().nonCleanableSize);
}

TEST_F(ArchiveCleanup, JunkGoesRestoredVersionsStay)
{
    const QByteArray package = add(1, 3000);
    ASSERT_TRUE(m_Cache->endPackage(package, false));
    const QString spaceFolder = m_Archive + QLatin1Char('/') + QString::fromLatin1(vctest::spaceGlobalID());
    struct Case
    {
        QString path;
        bool junk;
    };
    // Four entries are junk, 4000 bytes in all. A file with a package-like name is still junk when
    // it has no record, as under ZZ, and so is everything in the folder of an unknown Space.
    const Case files[] = {
        {m_Cache->packagePath(package, false).toString(), false},
        {spaceFolder + QStringLiteral("/package-log"), false},
        {spaceFolder + QStringLiteral("/ZZ/") + QString::fromLatin1(vctest::entryName(31)), true},
        {spaceFolder + QStringLiteral("/stray.txt"), true},
        {m_Archive + QStringLiteral("/OTHERSPACE0000000000000000000000/AB/") + QString::fromLatin1(vctest::entryName(32)),
         true},
        {m_Archive + QStringLiteral("/loose.bin"), true},
        {m_Archive + QStringLiteral("/restoredVersions/report.pdf"), false},
        {m_Archive + QStringLiteral("/restoredVersions/sub/old.doc"), false},
        {m_Archive + QStringLiteral("/toDelete/Junk_1/x"), false},
    };
    archiveManager()->junkRemovalFinished();
    qint64 junkBytes = 0;
    for (const Case& c : files) {
        // The real package exists already and must not be overwritten, because its entry is read
        // back at the end.
        if (!QFileInfo::exists(c.path)) {
            ASSERT_TRUE(qmWriteFile(c.path, QByteArray(1000, 'j')));
        }
        if (c.junk)
            junkBytes += 1000;
    }
    archiveManager()->setMeasuringAllowed(true);
    MeasureRun measure(archiveManager());
    measure.performTask();
    // Measuring comes first: it finds the amount that the junk removal then counts down to 0.
    EXPECT_EQ(archiveManager()->junkToRemove(), junkBytes);
    JunkRun junk(archiveManager());
    junk.performTask();
    for (const Case& c : files)
        EXPECT_EQ(QFileInfo::exists(c.path), !c.junk) << c.path.toStdString();
    EXPECT_EQ(junk.removedSize(), junkBytes);
    EXPECT_EQ(archiveManager()->junkToRemove(), 0);
    EXPECT_TRUE(readsBack(package, 1, 3000));
}

// The progress counters are written by the running tasks while the interface,
// the working cache and the other tasks read them on other threads: both
// sides run at once (a race detector sees any unguarded access).
TEST_F(ArchiveCleanup, CountersHoldUnderConcurrentUse)
{
    const QString junkFolder = m_Archive + QStringLiteral("/loose");
    archiveManager()->junkRemovalFinished();
    archiveManager()->setMeasuringAllowed(true);
    CleanupRun cleanup(archiveManager());
    MeasureRun measure(archiveManager());
    JunkRun junk(archiveManager());
    QmLogCapture quiet;
    constexpr int kRounds = 20;
    constexpr int kFiles = 10;
    // Both loops run until there are 20 rounds and 1000 reads. Neither side can finish early and
    // leave the other running alone, so the accesses do overlap.
    std::atomic<int> rounds {0};
    std::atomic<int> reads {0};
    std::atomic<bool> writeFailed {false};
    {
        // Junk outside any Space's folder: found without the database.
        QmJoiningThread tasks([&] {
            // The condition is tested only between rounds. The last round therefore always ends
            // with a junk removal, which the checks after the join rely on.
            for (int round = 0; round < kRounds || reads.load() < 1000; ++round) {
                for (int i = 0; i < kFiles; ++i) {
                    // The previous round removed these files, so each round writes its 10 files of
                    // 100 bytes anew. A failure is only noted here and reported on the test's
                    // thread after the join.
                    if (!qmWriteFile(junkFolder + QStringLiteral("/j%1").arg(i), QByteArray(100, 'j')))
                        writeFailed = true;
                }
                measure.performTask();
                cleanup.setAmounts(round, 2 * qint64(round));
                junk.performTask();
                ++rounds;
            }
        });
        while (rounds.load() < kRounds || reads.load() < 1000) {
            const ArchiveManagerSizeInfo info = archiveManager()->getSizeInfo();
            // Measuring and removal change this figure while it is read, so it may dip below 0,
            // but by no more than one round's 1000 bytes.
            EXPECT_GE(info.junkSize, -kFiles * 100);
            EXPECT_GE(junk.removedSize(), 0);
            EXPECT_GE(measure.measuredSize(), 0);
            EXPECT_GE(cleanup.freedSoFar(), 0);
            EXPECT_GE(cleanup.amountToFree(), 0);
            (void)archiveManager()->junkToRemove();
            (void)archiveManager()->getCurrentArchiveSize();
            // The clean-up reports on its own thread while junk goes on the other.
            archiveManager()->setCleanupProgress(reads.load(), 2 * qint64(reads.load()));
            ++reads;
        }
        // The final figures are settled only once the tasks have ended; the checks below must not
        // come before this.
        tasks.join();
    }
    // The progress set by the reading loop would otherwise stay in the shared manager for later
    // tests.
    archiveManager()->setCleanupProgress(0, 0);
    EXPECT_FALSE(writeFailed.load());
    EXPECT_FALSE(QFileInfo::exists(junkFolder));
    // Just one round's bytes, 10 * 100 = 1000, not the sum of all rounds: the task starts counting
    // afresh at each run.
    EXPECT_EQ(junk.removedSize(), kFiles * 100);
    EXPECT_EQ(archiveManager()->junkToRemove(), 0);
    EXPECT_EQ(archiveManager()->getSizeInfo().junkSize, 0);
}
