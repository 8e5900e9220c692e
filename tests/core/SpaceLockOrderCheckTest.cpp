// The lock-order checks on real Spaces: a statement run under a Space's lock
// alone is reported with the Space and the site of its lock; under a lock of
// type 3 (the database lock first) it is in order.
#include <QStringList>

#include "CLockOrder.h"
#include "SpaceManagerTestUtil.h"
#include "core/CSpaceLocker.h"
#include "db/CDBQuery.h"

namespace {

QStringList& spaceLockReports()
{
    static QStringList s_Reports;
    return s_Reports;
}

void recordSpaceLockReport(const QString& message)
{
    spaceLockReports() << message;
}

class SpaceLockOrderCheckTest : public SpaceManagerTestBase
{
protected:
    void SetUp() override
    {
        if (!CLockOrder::isEnabled())
            GTEST_SKIP() << "the lock-order checks are off in this build";
        SpaceManagerTestBase::SetUp();
        spaceLockReports().clear();
        m_Previous = CLockOrder::setViolationHandler(&recordSpaceLockReport);
    }

    void TearDown() override
    {
        if (!CLockOrder::isEnabled())
            return;
        CLockOrder::setViolationHandler(m_Previous);
        SpaceManagerTestBase::TearDown();
    }

    static bool runStatement()
    {
        CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_space"));
        return query.execute();
    }

    CLockOrder::ViolationHandler m_Previous = nullptr;
};

TEST_F(SpaceLockOrderCheckTest, StatementUnderASpaceWriteLockIsReported)
{
    const QSharedPointer<CSpace> space = addTestSpace(61, QStringLiteral("/data/61"));
    {
        CSpaceLocker locker(space.data(), 2, 4321, "CSpaceUserOfTest.cpp");
        EXPECT_TRUE(runStatement());
    }
    ASSERT_EQ(spaceLockReports().size(), 1);
    EXPECT_TRUE(spaceLockReports().first().contains(
        QStringLiteral("the database lock is taken while this thread holds the lock of Space 61 "
                       "(taken at CSpaceUserOfTest.cpp:4321)")))
        << spaceLockReports().first().toStdString();
    EXPECT_EQ(CLockOrder::spaceLevels(), 0);
    EXPECT_EQ(CLockOrder::databaseLevels(), 0);
}

TEST_F(SpaceLockOrderCheckTest, StatementUnderASpaceReadLockIsReported)
{
    const QSharedPointer<CSpace> space = addTestSpace(62, QStringLiteral("/data/62"));
    {
        CSpaceLocker locker(space.data(), 1, 77, "CSpaceReaderOfTest.cpp");
        EXPECT_TRUE(runStatement());
    }
    ASSERT_EQ(spaceLockReports().size(), 1);
    EXPECT_TRUE(spaceLockReports().first().contains(QStringLiteral("Space 62 (taken at CSpaceReaderOfTest.cpp:77)")))
        << spaceLockReports().first().toStdString();
}

TEST_F(SpaceLockOrderCheckTest, StatementsUnderTheDatabaseLockFirstAreInOrder)
{
    const QSharedPointer<CSpace> space = addTestSpace(63, QStringLiteral("/data/63"));
    {
        CSpaceLocker outer(space.data(), 3, __LINE__);
        EXPECT_TRUE(runStatement());
        CSpaceLocker inner(space.data(), 2, __LINE__);
        EXPECT_TRUE(runStatement());
        EXPECT_EQ(CLockOrder::spaceLevels(), 2);
    }
    const QSharedPointer<CSpace> locked = spaceManager()->getSpace(63, 3, __FILE__, __LINE__);
    ASSERT_TRUE(locked);
    EXPECT_TRUE(runStatement());
    CSpaceUnlocker unlocker(locked);
    unlocker.release();
    EXPECT_TRUE(spaceLockReports().isEmpty()) << spaceLockReports().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CLockOrder::spaceLevels(), 0);
    EXPECT_EQ(CLockOrder::databaseLevels(), 0);
}

} // namespace
