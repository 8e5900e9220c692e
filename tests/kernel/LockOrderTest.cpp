// The run-time lock-order checks: the database lock taken under a Space's
// lock, and a wait for another thread's event loop under either lock, are
// reported with both locks named; the right order is not.
#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include "CLockOrder.h"
#include "CLocking.h"

namespace {

QStringList& reports()
{
    static QStringList s_Reports;
    return s_Reports;
}

void recordReport(const QString& message)
{
    reports() << message;
}

class LockOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CLockOrder::isEnabled())
            GTEST_SKIP() << "the lock-order checks are off in this build";
        reports().clear();
        m_Previous = CLockOrder::setViolationHandler(&recordReport);
    }

    void TearDown() override
    {
        if (CLockOrder::isEnabled())
            CLockOrder::setViolationHandler(m_Previous);
    }

    CLockOrder::ViolationHandler m_Previous = nullptr;
};

TEST_F(LockOrderTest, DatabaseLockUnderASpaceLockIsReportedWithBothLocks)
{
    CLockOrder::tookSpaceLock(7, "/src/core/CSomeSpaceUser.cpp", 12);
    CLocking::lockDatabaseForWrite();
    CLocking::unlockDatabase();
    CLockOrder::releasedSpaceLock();
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().contains(QStringLiteral("the database lock"))) << reports().first().toStdString();
    EXPECT_TRUE(reports().first().contains(QStringLiteral("Space 7 (taken at CSomeSpaceUser.cpp:12)")))
        << reports().first().toStdString();
    EXPECT_EQ(CLockOrder::databaseLevels(), 0);
    EXPECT_EQ(CLockOrder::spaceLevels(), 0);
}

TEST_F(LockOrderTest, DatabaseReadUnderASpaceLockIsReported)
{
    CLockOrder::tookSpaceLock(8, "CReader.cpp", 3);
    CLocking::databaseLock().lockForRead();
    CLocking::databaseLock().unlock();
    CLockOrder::releasedSpaceLock();
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().contains(QStringLiteral("Space 8"))) << reports().first().toStdString();
}

TEST_F(LockOrderTest, DatabaseLockFirstThenSpaceThenDatabaseAgainIsInOrder)
{
    CLocking::lockDatabaseForWrite();
    CLockOrder::tookSpaceLock(9, "CWriter.cpp", 5);
    // A statement under both: the database lock is this thread's already.
    CLocking::lockDatabaseForWrite();
    CLocking::unlockDatabase();
    CLocking::databaseLock().lockForRead();
    CLocking::databaseLock().unlock();
    CLockOrder::releasedSpaceLock();
    CLocking::unlockDatabase();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CLockOrder::databaseLevels(), 0);
}

TEST_F(LockOrderTest, OtherLocksAreNotCounted)
{
    CLockOrder::tookSpaceLock(10, "CWriter.cpp", 6);
    CLocking other;
    other.lock();
    other.lockForRead();
    other.unlock();
    other.unlock();
    CLockOrder::releasedSpaceLock();
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(CLockOrder::databaseLevels(), 0);
}

TEST_F(LockOrderTest, WaitForAnotherThreadUnderALockIsReported)
{
    QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
    EXPECT_TRUE(reports().isEmpty());

    CLocking::lockDatabaseForWrite();
    QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
    CLockOrder::tookSpaceLock(11, "CWaiter.cpp", 7);
    QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
    CLockOrder::releasedSpaceLock();
    CLocking::unlockDatabase();
    ASSERT_EQ(reports().size(), 2);
    EXPECT_TRUE(reports().at(0).contains(QStringLiteral("a nested network event loop starts at LockOrderTest.cpp:")))
        << reports().at(0).toStdString();
    EXPECT_TRUE(reports().at(0).contains(QStringLiteral("holds the database lock;"))) << reports().at(0).toStdString();
    EXPECT_TRUE(reports().at(1).contains(QStringLiteral("a blocking queued call")));
    EXPECT_TRUE(reports().at(1).contains(
        QStringLiteral("holds the database lock and the lock of Space 11 (taken at CWaiter.cpp:7)")))
        << reports().at(1).toStdString();
}

// Without a handler of its own a violation ends the process with its message,
// so that no test can pass over one.
TEST(LockOrderDeathTest, AViolationEndsTheProcessNamingBothLocks)
{
    if (!CLockOrder::isEnabled())
        GTEST_SKIP() << "the lock-order checks are off in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CLockOrder::setViolationHandler(nullptr);
            qunsetenv("QM_LOCK_ORDER_REPORT_ONLY");
            CLockOrder::tookSpaceLock(12, "CDying.cpp", 40);
            CLocking::lockDatabaseForWrite();
        },
        R"(LOCK ORDER VIOLATION: the database lock is taken while this thread holds the lock of Space 12 \(taken at CDying\.cpp:40\))");
}

} // namespace
