#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "QmDeadlockWatch.h"
#include "QmTestDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "db/EventLevels.h"

TEST(EventLevels, NeverCountedSpaceIsNotIdle)
{
    EventLevels levels(5);
    quint32 mark = 99;
    EXPECT_FALSE(levels.checkIdle(1, &mark));
    EXPECT_EQ(mark, 99u);
    EXPECT_EQ(levels.sumCounters(1, {1, 5}), 0);
    levels.setCount(1, 0, 0);
    EXPECT_GE(levels.sumCounters(1, {1, 5}), 1); // outgoing queues never counted
}

TEST(EventLevels, SetCountMarksOnlyWhenSomethingChanged)
{
    EventLevels levels(5);
    levels.setCount(1, 2, 0); // -1 -> 0: marks
    EXPECT_EQ(levels.levelsOf(1).m_HistoryMark, 5u);
    levels.raiseHistoryID(9);
    levels.setCount(1, 2, 0); // 0 -> 0: unchanged mark
    EXPECT_EQ(levels.levelsOf(1).m_HistoryMark, 5u);
    levels.setCount(1, 2, 3);
    EXPECT_EQ(levels.levelsOf(1).m_HistoryMark, 9u);
}

TEST(EventLevels, IncrementAndIdle)
{
    EventLevels levels(3);
    levels.increment(2, 1);
    EXPECT_EQ(levels.levelsOf(2).m_Counters[1], 1); // -1 becomes 1, not 0
    levels.increment(2, 1);
    EXPECT_EQ(levels.levelsOf(2).m_Counters[1], 2);
    for (int slot : {0, 1, 2, 3, 5})
        levels.setCount(2, slot, 0);
    quint32 mark = 0;
    EXPECT_TRUE(levels.checkIdle(2, &mark)); // slot 4 has no queue and never blocks idleness
    EXPECT_EQ(mark, 3u);
    EXPECT_TRUE(levels.checkIdle(2, &mark));
    EXPECT_EQ(mark, 0u); // handed back once
    levels.removeSpace(2);
    EXPECT_FALSE(levels.checkIdle(2, &mark));
}

TEST(EventLevels, HistoryIdOnlyRises)
{
    EventLevels levels(10);
    levels.raiseHistoryID(4);
    EXPECT_EQ(levels.currentHistoryID(), 10u);
    levels.raiseHistoryID(11);
    EXPECT_EQ(levels.currentHistoryID(), 11u);
}

TEST(EventLevels, ConcurrentIncrements)
{
    EventLevels levels(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                levels.increment(7, 5);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(levels.sumCounters(7, {5}), 4000);
}

TEST(EventLevels, InstanceReadsTheHighestHistoryRow)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE tbl_history (ID INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER)")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_history (v) VALUES (1)")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_history (v) VALUES (2)")));
    // The singleton reads this number when it is first made (possibly by an
    // earlier test, so only the reading itself is checked here).
    EXPECT_EQ(CDBAPI().getMaxHistoryID(), 2u);
    EventLevels* levels = EventLevels::instance();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(EventLevels::instance(), levels);
}

// The first use of the levels reads the database. A thread that makes them
// first while another thread holds the database lock in a transaction, and
// that other thread then asks for the levels too (as an insert into a queue
// does), must not deadlock: the read waits without holding any mutex.
TEST(EventLevels, FirstUseWhileAnotherThreadHoldsTheDatabaseLock)
{
    QmTestDir dir;
    const QString path = dir.path();
    const QmChildRun result = qmRunWithDatabaseInChild(path, [] {
        if (!dbExec(QStringLiteral("CREATE TABLE tbl_history (ID INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER)")) ||
            !dbExec(QStringLiteral("INSERT INTO tbl_history (v) VALUES (1)")))
            return 2;
        delete EventLevels::instance(); // made again at the next use

        std::atomic<bool> ready{false};
        std::atomic<bool> go{false};
        std::atomic<pid_t> firstId{0};
        std::atomic<EventLevels*> firstResult{nullptr};
        std::thread first([&] {
            CDBAPI().getMaxHistoryID(); // opens this thread's connection
            firstId = qmCurrentThreadId();
            ready = true;
            while (!go.load())
                std::this_thread::yield();
            firstResult = EventLevels::instance();
        });
        while (!ready.load())
            std::this_thread::yield();
        EventLevels* levels = nullptr;
        bool firstSlept = false;
        {
            CDBTransactionGuard transaction;
            if (!transaction.begin()) {
                go = true;
                first.join();
                return 3;
            }
            go = true;
            // The first thread now waits for the database lock.
            firstSlept = qmWaitUntilThreadSleeps(firstId.load());
            levels = EventLevels::instance();
            levels->increment(1, 0);
            transaction.commit();
        }
        first.join();
        if (!firstSlept)
            return 4;
        if (!levels || firstResult.load() != levels)
            return 5;
        CDBConnectionPool::removeAll();
        dataBase()->shutDown();
        return levels->currentHistoryID() == 1 ? 0 : 6;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}
