// Lock levels of a Space and of a server: nesting of the write side, the
// database lock that type 3 takes and keeps for nested levels, scoped and
// shared unlockers, and threads that mix all of them with transactions.
#include <random>
#include <thread>
#include <vector>

#include "CLocking.h"
#include "QmDeadlockWatch.h"
#include "QmTestDatabase.h"
#include "QmJoiningThread.h"
#include "SpaceManagerTestUtil.h"
#include "core/CServer.h"
#include "core/CSpaceLocker.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"

class SpaceLockTest : public SpaceManagerTestBase
{
protected:
    static int databaseLockCount()
    {
        CLocking& lock = CLocking::databaseLock();
        return lock.isLockedByCurrentThread() ? lock.lockCount() : 0;
    }
};

TEST_F(SpaceLockTest, WriteReadWriteNestsForItsThreadAndBlocksOthers)
{
    const QSharedPointer<CSpace> space = addTestSpace(51, QStringLiteral("/data/51"));
    space->lock(2, "first.cpp", 10);
    space->lock(1, "second.cpp", 20);
    space->lock(2, "third.cpp", 30);
    EXPECT_EQ(space->writeDepth(), 3);
    EXPECT_TRUE(space->isLockedForWriteByCurrentThread());
    // Only the outermost writer is recorded.
    EXPECT_EQ(space->lockHolder(), QStringLiteral("first.cpp:10"));

    std::atomic<bool> readerIn{false};
    QmJoiningThread reader(
        [&] {
            QSharedPointer<CSpace> other = spaceManager()->getSpace(51, 1, __FILE__, __LINE__);
            readerIn = true;
            CSpaceUnlocker unlocker(other);
        },
        [&] {
            while (space->writeDepth() > 0)
                space->unlock();
        });
    ASSERT_TRUE(reader.waitUntilBlocked());
    space->unlock();
    space->unlock();
    EXPECT_EQ(space->writeDepth(), 1);
    EXPECT_FALSE(readerIn.load());
    space->unlock();
    EXPECT_EQ(space->writeDepth(), 0);
    EXPECT_FALSE(space->isLockedForWriteByCurrentThread());
    EXPECT_TRUE(space->lockHolder().isEmpty());
    reader.join();
    EXPECT_TRUE(readerIn.load());
}

TEST_F(SpaceLockTest, ReadLevelsRecordNoHolder)
{
    const QSharedPointer<CSpace> space = addTestSpace(52, QStringLiteral("/data/52"));
    space->lock(1, "reader.cpp", 5);
    EXPECT_TRUE(space->lockHolder().isEmpty());
    EXPECT_EQ(space->writeDepth(), 0);
    // A second reader on another thread gets in beside the first.
    QmJoiningThread other([&] {
        space->lock(1, "other.cpp", 6);
        space->unlock();
    });
    other.join();
    space->unlock();
    {
        CSpaceLocker locker(space.data(), 2, 77, "writer.cpp");
        EXPECT_EQ(space->lockHolder(), QStringLiteral("writer.cpp:77"));
        CSpaceLocker nested(space.data(), 2, 88, "nested.cpp");
        EXPECT_EQ(space->lockHolder(), QStringLiteral("writer.cpp:77"));
    }
    EXPECT_TRUE(space->lockHolder().isEmpty());
    // A null Space makes the locker a no-op.
    CSpaceLocker none(nullptr, 2, 1);
}

TEST_F(SpaceLockTest, DatabaseLevelsOfTypeThree)
{
    const QSharedPointer<CSpace> space = addTestSpace(53, QStringLiteral("/data/53"));
    ASSERT_EQ(databaseLockCount(), 0);

    // Type 3 twice: the second gives its extra database level back at once.
    space->lock(3, __FILE__, __LINE__);
    space->lock(3, __FILE__, __LINE__);
    EXPECT_EQ(databaseLockCount(), 1);
    EXPECT_EQ(space->databaseLevelCount(), 2);
    space->unlock();
    EXPECT_EQ(databaseLockCount(), 1);
    space->unlock();
    EXPECT_EQ(databaseLockCount(), 0);
    EXPECT_EQ(space->databaseLevelCount(), 0);

    // Read and write levels inside type 3 keep the database lock until the
    // type-3 level ends.
    space->lock(3, __FILE__, __LINE__);
    space->lock(1, __FILE__, __LINE__);
    space->lock(2, __FILE__, __LINE__);
    EXPECT_EQ(space->databaseLevelCount(), 3);
    EXPECT_EQ(space->writeDepth(), 3);
    space->unlock();
    space->unlock();
    EXPECT_EQ(space->databaseLevelCount(), 1);
    EXPECT_EQ(databaseLockCount(), 1);
    space->unlock();
    EXPECT_EQ(databaseLockCount(), 0);
    EXPECT_EQ(space->writeDepth(), 0);

    // Inside an open transaction type 3 adds one database level and gives it
    // back; the transaction keeps its own.
    {
        CDBTransactionGuard transaction;
        ASSERT_TRUE(transaction.begin());
        const int held = databaseLockCount();
        ASSERT_GE(held, 1);
        space->lock(3, __FILE__, __LINE__);
        EXPECT_EQ(databaseLockCount(), held + 1);
        space->unlock();
        EXPECT_EQ(databaseLockCount(), held);
        EXPECT_TRUE(transaction.commit());
    }
    EXPECT_EQ(databaseLockCount(), 0);
}

TEST_F(SpaceLockTest, TypeThreeWaitsForAnotherThreadsTransaction)
{
    const QSharedPointer<CSpace> space = addTestSpace(54, QStringLiteral("/data/54"));
    CDBTransactionGuard transaction;
    ASSERT_TRUE(transaction.begin());
    std::atomic<bool> locked{false};
    QmJoiningThread writer(
        [&] {
            QSharedPointer<CSpace> s = spaceManager()->getSpace(54, 3, __FILE__, __LINE__);
            locked = true;
            CSpaceUnlocker unlocker(s);
        },
        [&] { transaction.commit(); });
    ASSERT_TRUE(writer.waitUntilBlocked());
    EXPECT_FALSE(locked.load());
    // The waiting thread holds no Space lock yet: this thread may take it.
    space->lock(2, __FILE__, __LINE__);
    space->unlock();
    ASSERT_TRUE(transaction.commit());
    writer.join();
    EXPECT_TRUE(locked.load());
}

TEST_F(SpaceLockTest, LockHandleCopiesShareOneLevel)
{
    const QSharedPointer<CSpace> space = addTestSpace(55, QStringLiteral("/data/55"));
    {
        CSpaceLockHandle first(spaceManager()->getSpace(55, 2, __FILE__, __LINE__));
        ASSERT_EQ(first.data(), space.data());
        {
            CSpaceLockHandle copy = first;
            CSpaceLockHandle assigned;
            assigned = copy;
            EXPECT_EQ(assigned.data(), space.data());
            EXPECT_EQ(space->writeDepth(), 1);
        }
        // The copies went; the first one still holds the level.
        EXPECT_EQ(space->writeDepth(), 1);
    }
    EXPECT_EQ(space->writeDepth(), 0);
    EXPECT_TRUE(CSpaceLockHandle(QSharedPointer<CSpace>()).isNull());

    // A handle keeps its Space alive after the Space left the registry, and
    // releases the level before it lets the Space go.
    addTestSpace(56, QStringLiteral("/data/56"));
    CSpaceLockHandle handle(spaceManager()->getSpace(56, 2, __FILE__, __LINE__));
    spaceManager()->forgetSpace(56);
    EXPECT_EQ(handle->getSpaceID(), 56u);
    EXPECT_EQ(handle->writeDepth(), 1);
}

TEST_F(SpaceLockTest, ServerLockHandlesAreRecursiveAndExclusive)
{
    auto server = QSharedPointer<CServer>::create(3);
    server->lock(__FILE__, __LINE__);
    server->lock(__FILE__, __LINE__);
    EXPECT_EQ(server->lockDepth(), 2);
    std::atomic<bool> otherIn{false};
    CServerLockHandle first(server);
    QmJoiningThread other(
        [&] {
            server->lock(__FILE__, __LINE__);
            otherIn = true;
            server->unlock();
        },
        [&] {
            while (server->lockDepth() > 0)
                server->unlock();
        });
    ASSERT_TRUE(other.waitUntilBlocked());
    {
        CServerLockHandle copy = first;
        CServerUnlocker inner(server.data(), server);
    }
    // One level is left, held by the first handle and not by its copy.
    EXPECT_EQ(server->lockDepth(), 1);
    EXPECT_FALSE(otherIn.load());
    first = CServerLockHandle();
    other.join();
    EXPECT_TRUE(otherIn.load());
    EXPECT_EQ(server->lockDepth(), 0);
}

// Threads take read, write and type-3 levels of several Spaces through the
// registry, alone and inside transactions, in the orders the system uses.
// They run in a child process so that a deadlock fails the test.
TEST(SpaceLockOrder, ThreadsMixingLockTypesAndTransactionsNeverDeadlock)
{
    QmTestDir dir;
    const QString path = dir.path();
    const QmChildRun result = qmRunWithDatabaseInChild(path, [] {
        {
            CDBQuery create = CDBQuery::makeUncachedQuery(
                QStringLiteral("CREATE TABLE t_lockorder (ID INTEGER PRIMARY KEY AUTOINCREMENT, SpaceID INTEGER)"));
            if (!create.execute())
                return 2;
        }
        constexpr quint32 kFirst = 601;
        constexpr int kSpaces = 4;
        for (int s = 0; s < kSpaces; ++s)
            spaceManager()->addSpace(QSharedPointer<CSpace>::create(kFirst + s));

        constexpr int kThreads = 6;
        constexpr int kRounds = 150;
        std::atomic<int> failures{0};
        std::atomic<int> writes{0};
        auto insertRow = [&](quint32 spaceID) {
            CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO t_lockorder (SpaceID) VALUES (?)"));
            insert.bind(0, spaceID);
            if (insert.execute())
                ++writes;
            else
                ++failures;
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                std::mt19937 random(1000 + t);
                for (int round = 0; round < kRounds; ++round) {
                    const quint32 id = kFirst + random() % kSpaces;
                    switch (random() % 6) {
                    case 0: { // read
                        QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 1, __FILE__, __LINE__);
                        CSpaceUnlocker unlocker(space);
                        space->getSpaceRoot();
                        break;
                    }
                    case 1: { // write with a nested read
                        QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 2, __FILE__, __LINE__);
                        CSpaceUnlocker unlocker(space);
                        QSharedPointer<CSpace> again = spaceManager()->getSpace(id, 1, __FILE__, __LINE__);
                        CSpaceUnlocker inner(again);
                        break;
                    }
                    case 2: { // type 3 with a row written
                        QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 3, __FILE__, __LINE__);
                        CSpaceUnlocker unlocker(space);
                        insertRow(id);
                        break;
                    }
                    case 3: { // a transaction, then type 3 inside it
                        CDBTransactionGuard transaction;
                        if (!transaction.begin()) {
                            ++failures;
                            break;
                        }
                        {
                            QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 3, __FILE__, __LINE__);
                            CSpaceUnlocker unlocker(space);
                            insertRow(id);
                        }
                        if (!transaction.commit())
                            ++failures;
                        break;
                    }
                    case 4: { // type 3 with nested levels and a nested transaction
                        QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 3, __FILE__, __LINE__);
                        CSpaceUnlocker unlocker(space);
                        QSharedPointer<CSpace> again = spaceManager()->getSpace(id, 2, __FILE__, __LINE__);
                        CSpaceUnlocker inner(again);
                        CDBTransactionGuard transaction;
                        if (!transaction.begin() || (insertRow(id), !transaction.commit()))
                            ++failures;
                        break;
                    }
                    default: { // a transaction and a write level inside it
                        CDBTransactionGuard transaction;
                        if (!transaction.begin()) {
                            ++failures;
                            break;
                        }
                        {
                            QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 2, __FILE__, __LINE__);
                            CSpaceUnlocker unlocker(space);
                            insertRow(id);
                        }
                        if (!transaction.commit())
                            ++failures;
                        break;
                    }
                    }
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        if (failures.load() != 0)
            return 3;
        CDBQuery count = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM t_lockorder"));
        if (!count.execute() || count.getFirstInt() != writes.load())
            return 4;
        for (int s = 0; s < kSpaces; ++s) {
            QSharedPointer<CSpace> space = spaceManager()->getSpace(kFirst + s);
            if (!space || space->writeDepth() != 0 || space->databaseLevelCount() != 0)
                return 5;
            spaceManager()->forgetSpace(kFirst + s);
        }
        return CLocking::databaseLock().isLockedByCurrentThread() ? 6 : 0;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}
