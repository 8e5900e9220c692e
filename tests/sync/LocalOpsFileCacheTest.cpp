// The Space file cache: files moved out of the folder under their version's
// global ID and taken back, generations dropped and cleaned up.

#include <QDir>

#include "LocalOpsTestUtil.h"
#include "db/EventLevels.h"
#include "fs/CFSInfo.h"
#include "sync/CCleanupSpaceFileCacheTask.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

namespace {

// Makes a version ID of 32 characters: "v" and the number padded with zeros to 31 digits, so
// vid(1) is "v", thirty zeros and "1". The small "v" lets a test see that the cache stores names
// in capitals.
QByteArray vid(int n)
{
    return QStringLiteral("v%1").arg(n, 31, 10, QLatin1Char('0')).toLatin1();
}

// A cleanup that is told to stop from the start. It shows that a run that was cut short neither
// forgets the waiting Spaces nor removes their folders.
class StoppedCleanup : public CCleanupSpaceFileCacheTask
{
public:
    using CCleanupSpaceFileCacheTask::CCleanupSpaceFileCacheTask;

protected:
    bool keepGoing() override { return false; }
};

// The counterpart that may run to its end. performTask is called directly in the test, so the
// answer of keepGoing must not depend on a running task queue.
class RunningCleanup : public CCleanupSpaceFileCacheTask
{
public:
    using CCleanupSpaceFileCacheTask::CCleanupSpaceFileCacheTask;

protected:
    bool keepGoing() override { return true; }
};

} // namespace

// Fixture around the cache of one Space, which lives in ".tmp$" inside the Space folder. Files
// enter the generation named "current"; invalidate renames that whole folder to "invalid" or a
// numbered variant, and a later cleanup deletes the renamed ones. A put therefore has to come
// before an invalidate that is meant to have an effect.
class SpaceFileCache : public LocalOpsTest
{
protected:
    void SetUp() override
    {
        LocalOpsTest::SetUp();
        m_Cache = spaceFileCacheManager()->getSpaceFileCache(spaceID());
        // A fatal check, because the tests use m_Cache without asking again; when it fails, the
        // test body is not run.
        ASSERT_TRUE(m_Cache);
    }
    void TearDown() override
    {
        // The shared pointer is released first, otherwise the fixture would keep the cache object
        // alive beyond forgetSpace.
        m_Cache.reset();
        spaceFileCacheManager()->forgetSpace(spaceID());
        // A test can end while its Space is still listed for cleanup, for instance after a failed
        // assertion, and the entry would then be met by the next cleanup run.
        spaceFileCacheManager()->removePendingSpaceID(spaceID());
        LocalOpsTest::TearDown();
    }
    // Without an argument this is the root of the cache; an argument such as "/invalid" has to
    // bring its own leading slash.
    QString cacheDir(const QString& rest = QString()) const { return abs(QStringLiteral("/.tmp$") + rest); }

    QSharedPointer<CSpaceFileCache> m_Cache;
};

// Follows one version through the cache: put twice, refused or confirmed at an occupied target,
// and finally moved out. The order counts, since each step relies on the cached file that the step
// before left.
TEST_F(SpaceFileCache, FilesGoInAndComeBack)
{
    writeFile(QStringLiteral("/a.txt"), "first", 1600000000000LL);
    ASSERT_TRUE(m_Cache->putFile(CPath(abs(QStringLiteral("/a.txt"))), vid(1)));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/a.txt"))));
    EXPECT_TRUE(m_Cache->containsFile(vid(1)));
    const QString cached = m_Cache->getVersionPath(vid(1)).toString();
    // The subfolder matches the first two characters of the ID in capitals: vid(1) begins with
    // "v0", so the file lies in "current/V0/" under the whole ID in capitals.
    EXPECT_EQ(cached, cacheDir(QStringLiteral("/current/V0/")) + QString::fromLatin1(vid(1).toUpper()));
    EXPECT_TRUE(CFSInfo(CPath(cached)).getAttributes() & CFSInfo::Hidden);

    // The same version cached again replaces the old file.
    writeFile(QStringLiteral("/a.txt"), "second");
    ASSERT_TRUE(m_Cache->putFile(CPath(abs(QStringLiteral("/a.txt"))), vid(1)));
    EXPECT_EQ(qmReadFile(cached), QByteArray("second"));

    // A target with other content: nothing moves. The same content: true,
    // and the cached file stays.
    writeFile(QStringLiteral("/b.txt"), "different");
    EXPECT_FALSE(m_Cache->takeFile(vid(1), CPath(abs(QStringLiteral("/b.txt")))));
    writeFile(QStringLiteral("/b.txt"), "second");
    EXPECT_TRUE(m_Cache->takeFile(vid(1), CPath(abs(QStringLiteral("/b.txt")))));
    EXPECT_TRUE(m_Cache->containsFile(vid(1)));
    makeDir(QStringLiteral("/folder"));
    // A folder at the target is neither free space nor a file to compare with, so the take fails
    // and the cached file stays for the next step.
    EXPECT_FALSE(m_Cache->takeFile(vid(1), CPath(abs(QStringLiteral("/folder")))));
    // A missing target receives the file with its times.
    EXPECT_TRUE(m_Cache->takeFile(vid(1), CPath(abs(QStringLiteral("/c.txt")))));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/c.txt"))), QByteArray("second"));
    EXPECT_FALSE(m_Cache->containsFile(vid(1)));
    // The take to c.txt moved the file out, so the same version cannot be taken a second time.
    EXPECT_FALSE(m_Cache->takeFile(vid(1), CPath(abs(QStringLiteral("/d.txt")))));
}

// A version ID becomes part of a path on disk, so an ID of the wrong form has to be turned down
// before a path is built from it: putFile fails and getVersionPath returns an empty path.
TEST_F(SpaceFileCache, PeerVersionIDsAndLinksNeverLeadOutside)
{
    const QString outside = m_Data.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(QStringLiteral("/a.txt"), "keep me");
    // The first ID climbs upwards but has 32 characters like one from vid(), so checking the
    // length alone is not enough. The second is too short, and the last one hides a slash among
    // its digits.
    for (const QByteArray& bad : {QByteArray("../../../../etc/passwd000000000x"), QByteArray("short"),
                                  QByteArray("v0000000000000000000000000000/01")}) {
        EXPECT_FALSE(m_Cache->putFile(CPath(abs(QStringLiteral("/a.txt"))), bad)) << bad.constData();
        EXPECT_TRUE(m_Cache->getVersionPath(bad).isEmpty());
    }
    // ".tmp$" planted as a link to a folder outside the Space.
    ASSERT_TRUE(QFile::link(outside, cacheDir()));
    // The ID is well formed this time, so the refusal comes from the link. The refused puts above
    // left no ".tmp$" behind, which is why that name was free for it.
    EXPECT_FALSE(m_Cache->putFile(CPath(abs(QStringLiteral("/a.txt"))), vid(2)));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/a.txt"))), QByteArray("keep me"));
    // An empty folder proves that not even "current" was created behind the link.
    EXPECT_TRUE(QDir(outside).isEmpty());
    ASSERT_TRUE(qmWriteFile(outside + QStringLiteral("/precious"), "x"));
    // Removing the cache takes away the link as an entry and does not descend into the folder it
    // names.
    EXPECT_TRUE(m_Cache->removeCache());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/precious")));
    EXPECT_FALSE(QFileInfo(cacheDir()).isSymLink());
}

// invalidate gives the whole generation a new name in one step, and removeInvalidFolders does the
// deleting later. The root ".tmp$" goes together with the last generation in it.
TEST_F(SpaceFileCache, GenerationsAreDroppedAndCleanedUp)
{
    // Without "current" nothing is renamed.
    EXPECT_TRUE(m_Cache->invalidate());
    // An invalidate with nothing cached succeeds, and it does not create the root either.
    EXPECT_FALSE(QFile::exists(cacheDir()));

    writeFile(QStringLiteral("/a.txt"), "a");
    ASSERT_TRUE(m_Cache->putFile(CPath(abs(QStringLiteral("/a.txt"))), vid(1)));
    ASSERT_TRUE(QDir().mkpath(cacheDir(QStringLiteral("/invalid"))));
    // With "invalid" and "invalid_1" both taken, the next free name is "invalid_2", where the
    // check below looks for the renamed V0 folder.
    ASSERT_TRUE(QDir().mkpath(cacheDir(QStringLiteral("/invalid_1"))));
    ASSERT_TRUE(m_Cache->invalidate());
    EXPECT_TRUE(QFile::exists(cacheDir(QStringLiteral("/invalid_2/V0"))));
    EXPECT_FALSE(QFile::exists(cacheDir(QStringLiteral("/current"))));

    // A fresh "current" keeps the root while the dropped ones go.
    writeFile(QStringLiteral("/b.txt"), "b");
    ASSERT_TRUE(m_Cache->putFile(CPath(abs(QStringLiteral("/b.txt"))), vid(2)));
    EXPECT_TRUE(m_Cache->removeInvalidFolders());
    // Hidden entries are listed too, otherwise a leftover with the hidden attribute would go
    // unnoticed.
    EXPECT_EQ(QDir(cacheDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("current")});
    ASSERT_TRUE(m_Cache->invalidate());
    // Now no "current" is left, so the root has to go with the dropped generation.
    EXPECT_TRUE(m_Cache->removeInvalidFolders());
    EXPECT_FALSE(QFile::exists(cacheDir()));
}

// The end of the log is the moment when the cached files are no longer needed, but only if the
// Space has no work queued. Dropping the generation is quick; the deletion is left to the cleanup
// task, which finds the Space through the pending list.
TEST_F(SpaceFileCache, EndOfLogDropsTheGenerationOnlyWhenIdleAndTheTaskCleansUp)
{
    writeFile(QStringLiteral("/a.txt"), "a");
    ASSERT_TRUE(m_Cache->putFile(CPath(abs(QStringLiteral("/a.txt"))), vid(1)));
    // Clears what is known about the queues of this Space. An unknown count must not be taken for
    // zero.
    EventLevels::instance()->removeSpace(spaceID());
    // Queues not counted yet: not idle, nothing happens.
    spaceFileCacheManager()->reachedEndOfLog(spaceID());
    EXPECT_TRUE(m_Cache->containsFile(vid(1)));
    EXPECT_FALSE(spaceFileCacheManager()->getPendingSpaceIDs().contains(spaceID()));
    // Slot 4 is left out on purpose: the Space counts as idle without it, as the following call
    // shows.
    for (int slot : {0, 1, 2, 3, 5})
        EventLevels::instance()->setCount(spaceID(), slot, 0);
    spaceFileCacheManager()->reachedEndOfLog(spaceID());
    EXPECT_FALSE(m_Cache->containsFile(vid(1)));
    // The files are only renamed at this point; they stay on disk until the cleanup has run.
    EXPECT_TRUE(QFile::exists(cacheDir(QStringLiteral("/invalid"))));
    EXPECT_TRUE(spaceFileCacheManager()->getPendingSpaceIDs().contains(spaceID()));

    // A stopped run keeps the list as it is.
    StoppedCleanup stopped(spaceFileCacheManager());
    stopped.performTask();
    EXPECT_TRUE(spaceFileCacheManager()->getPendingSpaceIDs().contains(spaceID()));
    EXPECT_TRUE(QFile::exists(cacheDir(QStringLiteral("/invalid"))));
    // Uses the pending entry and the "invalid" folder that the stopped run left untouched.
    RunningCleanup running(spaceFileCacheManager());
    running.performTask();
    EXPECT_FALSE(spaceFileCacheManager()->getPendingSpaceIDs().contains(spaceID()));
    EXPECT_FALSE(QFile::exists(cacheDir()));
    CTask::cancelAll();
    // The counts are held by a global instance, so the zeros set above are taken out again for the
    // tests that follow.
    EventLevels::instance()->removeSpace(spaceID());
}

TEST_F(SpaceFileCache, NoCacheWhileTheFileSystemFeaturesAreOff)
{
    // The setting is shared by the whole process, so its value is kept and put back. The check in
    // between does not end the test when it fails, which makes sure that the value is restored.
    const int before = settings()->scanQueueFlagState();
    settings()->setScanQueueFlagState(0);
    EXPECT_FALSE(spaceFileCacheManager()->getSpaceFileCache(spaceID()));
    settings()->setScanQueueFlagState(before);
    EXPECT_TRUE(spaceFileCacheManager()->getSpaceFileCache(spaceID()));
    // An ID that belongs to no Space gives null as well, even with the features switched on.
    EXPECT_FALSE(spaceFileCacheManager()->getSpaceFileCache(spaceID() + 100000));
}
