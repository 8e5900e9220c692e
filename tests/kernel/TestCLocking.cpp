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
    EXPECT_TRUE(lock.isLockedByCurrentThread());

    std::atomic<bool> acquired{false};
    QmJoiningThread other(
        [&] {
            lock.lock();
            acquired = true;
            lock.unlock();
        },
        [&] {
            while (lock.isLockedByCurrentThread())
                lock.unlock();
        });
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
    lock.lock(); // the read side was given back
    EXPECT_EQ(lock.lockCount(), 1);
    lock.unlock();
}

TEST(CLocking, OwnerReadsUnderItsWriteLockByCounting)
{
    CLocking lock(QReadWriteLock::Recursive);
    lock.lock();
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
