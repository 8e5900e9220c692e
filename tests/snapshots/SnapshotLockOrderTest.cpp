// Storing a snapshot reads a Space's members under the Space's lock. A thread
// that holds the database lock and then asks for that Space's lock (a setting
// of the Space, a membership event, a member command) must not wait forever
// for the store, nor the store for it: the store takes the database lock
// first. The race runs in a fresh run of this binary, so that a deadlock
// fails the test instead of hanging it.
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QProcess>

#include "CLocking.h"
#include "QmDeadlockWatch.h"
#include "SnapshotSpaceFixture.h"

namespace {

// Run only by the test below, in a child process.
TEST_F(SnapshotSpaceTest, DISABLED_StoreWhileAnotherThreadHoldsTheDatabaseLockAndWantsTheSpace)
{
    makeSource(10);
    std::atomic<pid_t> storerID{0};
    std::atomic<bool> go{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> stored{false};

    std::thread storer([&] {
        // The thread's connection is opened (which runs statements) before
        // the race starts.
        CDBQuery warmUp = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_space"));
        warmUp.execute();
        storerID = qmCurrentThreadId();
        while (!go.load())
            std::this_thread::yield();
        CSnapshot snapshot(m_SourceSpace.data());
        stored = snapshot.store();
        finished = true;
    });
    while (storerID.load() == 0)
        std::this_thread::yield();
    // The holder (this thread) takes the database lock before the store starts.
    CLocking::lockDatabaseForWrite();
    go = true;
    // The store runs until it waits for the database lock; then the holder
    // asks for the Space. A store that held the Space's lock meanwhile would
    // wait for the holder, and the holder for it.
    while (!finished.load() && !qmThreadSleeps(storerID.load()))
        std::this_thread::yield();
    m_SourceSpace->lock(2, __FILE__, __LINE__);
    m_SourceSpace->unlock();
    CLocking::unlockDatabase();
    storer.join();
    EXPECT_TRUE(stored.load());
}

TEST(SnapshotLockOrder, StoreDoesNotDeadlockWithAThreadThatHoldsTheDatabaseLock)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SnapshotSpaceTest.DISABLED_StoreWhileAnotherThreadHoldsTheDatabaseLockAndWantsTheSpace"),
                 QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_repeat=1"),
                 QStringLiteral("--gtest_shuffle=0")});
    ASSERT_TRUE(child.waitForStarted(60000)) << child.errorString().toStdString();
    // Generous: the child ends in well under a second unless it deadlocked.
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished(60000);
        FAIL() << "the snapshot store and a thread holding the database lock deadlocked; the child was killed "
                  "after five minutes:\n"
               << child.readAll().constData();
    }
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

} // namespace
