/*
 * Puts CLocking, a write lock that counts its owner's nested calls, under contention from real
 * threads. Atomics carry the handshakes between the threads, so each check is made at a known
 * moment: a lock is held, a thread is blocked or a read has begun. The second callable given to a
 * QmJoiningThread lifts whatever its body may be waiting for, so that the thread can be joined
 * even when a test stops early.
 */
#include <atomic>
#include <thread>

#include <QThread>
#include <gtest/gtest.h>

#include "CLocking.h"
#include "QmJoiningThread.h"
#include "QmTestUtil.h"

TEST(CLocking, NestedWriteLockIsReleasedOnlyByTheLastUnlock)
{
    CLocking lock;
    lock.lock();
    lock.lock();
    EXPECT_EQ(lock.lockCount(), 2);
    lock.unlock();
    // The depth went from 2 to 1, so this thread is still the owner.
    EXPECT_TRUE(lock.isLockedByCurrentThread());

    std::atomic<bool> acquired{false};
    QmJoiningThread other(
        [&] {
            lock.lock();
            acquired = true;
            lock.unlock();
        },
        [&] {
            // Gives back however many levels are still held, be it two, one or none.
            while (lock.isLockedByCurrentThread())
                lock.unlock();
        });
    // Only once the thread is known to wait does a false flag mean that it was kept out. Before
    // that it could simply not have started yet.
    ASSERT_TRUE(other.waitUntilBlocked());
    EXPECT_FALSE(acquired.load()); // still held by the first thread
    lock.unlock();
    EXPECT_TRUE(qmWaitFor([&] { return acquired.load(); }));
    other.join();
    EXPECT_FALSE(lock.isLockedByCurrentThread());
    EXPECT_EQ(lock.lockCount(), 0);
}

TEST(CLocking, ReaderUnlockLeavesOwnerAndCountAlone)
{
    CLocking lock(QReadWriteLock::Recursive);
    std::atomic<bool> reading{false};
    std::atomic<bool> release{false};
    QmJoiningThread reader(
        [&] {
            // Goes straight to the inner lock, past the owner and the count. The unlock() below
            // must then give back a read lock from a thread that is not the owner.
            lock.readWriteLock().lockForRead();
            reading = true;
            qmWaitFor([&] { return release.load(); });
            lock.unlock();
        },
        [&] { release = true; });
    ASSERT_TRUE(qmWaitFor([&] { return reading.load(); }));
    EXPECT_EQ(lock.lockCount(), 0);
    release = true;
    reader.join();
    // A read lock left behind would block this call for good.
    lock.lock(); // the read side was given back
    EXPECT_EQ(lock.lockCount(), 1);
    lock.unlock();
}

TEST(CLocking, OwnerReadsUnderItsWriteLockByCounting)
{
    CLocking lock(QReadWriteLock::Recursive);
    lock.lock();
    // QReadWriteLock cannot grant a read lock to the thread that holds it for writing, so this
    // must be counted as one more level: 1 becomes 2, and two unlocks are due.
    lock.lockForRead();
    EXPECT_EQ(lock.lockCount(), 2);
    lock.unlock();
    lock.unlock();
    EXPECT_FALSE(lock.isLockedByCurrentThread());
}

TEST(CLocking, DatabaseLockIsOneProcessWideInstance)
{
    EXPECT_EQ(&CLocking::databaseLock(), &CLocking::databaseLock());
    CLocking::lockDatabaseForWrite();
    CLocking::lockDatabaseForWrite();
    EXPECT_EQ(CLocking::databaseLock().lockCount(), 2);
    // The instance outlives the test, so both levels have to be given back here.
    CLocking::unlockDatabase();
    CLocking::unlockDatabase();
    EXPECT_FALSE(CLocking::databaseLock().isLockedByCurrentThread());
}

TEST(CLocking, ManyThreadsIncrementUnderTheLock)
{
    CLocking lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                lock.lock();
                lock.lock();
                // A plain int, guarded by the lock alone. Four threads with 2000 rounds each give
                // 8000, and a lost update would leave less.
                ++counter;
                lock.unlock();
                lock.unlock();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 8000);
}

// A writer that lets the lock go and takes it again at once, over and over,
// keeps neither another writer nor a reader out: the one that waits comes
// next.
TEST(CLocking, AWriterTakingTheLockBackToBackLetsTheWaitingIn)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader" : "writer");
        CLocking lock(QReadWriteLock::Recursive);
        std::atomic<bool> stop {false};
        std::atomic<bool> holding {false};
        std::atomic<bool> goOn {false};
        std::atomic<int> rounds {0};
        QmJoiningThread busy(
            [&] {
                while (!stop.load()) {
                    lock.lock();
                    // Holds the lock once, until the other thread waits for it.
                    if (++rounds == 50) {
                        // In round 50 the busy thread keeps the lock until goOn, which gives the
                        // other thread time to queue up behind it.
                        holding = true;
                        qmWaitFor([&] { return goOn.load(); });
                    }
                    lock.unlock();
                }
            },
            [&] {
                goOn = true;
                stop = true;
            });
        ASSERT_TRUE(qmWaitFor([&] { return holding.load(); }));
        std::atomic<int> seen {-1};
        QmJoiningThread waiting(
            [&] {
                if (reader)
                    lock.lockForRead();
                else
                    lock.lock();
                // rounds grows only under the lock and is read here under it, so the value is
                // exact: 50 means that the busy thread did not get in between, 51 that it did
                // once.
                seen = rounds.load();
                lock.unlock();
            },
            [&] { goOn = true; });
        ASSERT_TRUE(waiting.waitUntilBlocked());
        goOn = true;
        waiting.join();
        // Set only after the waiting thread is done, so the busy one competes for the lock all the
        // while.
        stop = true;
        busy.join();
        // The busy writer's next round came after the waiting one.
        EXPECT_EQ(seen.load(), 50);
    }
}
