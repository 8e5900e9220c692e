#include <QDateTime>
#include <QVariantMap>

#include "QmLogCapture.h"
#include "SpaceTaskTestUtil.h"
#include "core/CRightMap.h"
#include "core/CSpaceTrashExpiry.h"
#include "core/CSpaceUser.h"
#include "core/ITrashPurger.h"

// The event engine as the trash expiry sees it: builds what the test set up
// and reports the group states the test chose.
class TrashTestPurger : public ITrashPurger
{
public:
    bool buildFinalDeleteEvents(CSpace&, const QDateTime& cutOff, QByteArray* groupID, QVariantMap* items) override
    {
        ++builds;
        lastCutOff = cutOff;
        if (nextItems.isEmpty())
            return false;
        *groupID = nextGroup;
        *items = nextItems;
        return true;
    }
    int groupState(CSpace&, const QByteArray& groupID) override { return states.value(groupID, eGroupUnknown); }
    void withdrawItems(CSpace&, const QVariantMap& items) override { withdrawn.append(items); }

    int builds = 0;
    QDateTime lastCutOff;
    QByteArray nextGroup = "group-1";
    QVariantMap nextItems {{QStringLiteral("17"), QStringLiteral("old.txt")}};
    QMap<QByteArray, int> states;
    QList<QVariantMap> withdrawn;
};

// The local member with the rights of the test's choice.
class TrashTestUser : public CSpaceUser
{
public:
    TrashTestUser(quint32 id, quint32 rights)
    {
        m_ID = id;
        m_UserRights = CRightMap::ERightFlags(rights);
    }
};

class SpaceTrashExpiryTest : public SpaceTaskTest
{
protected:
    void SetUp() override
    {
        SpaceTaskTest::SetUp();
        ITrashPurger::setHook(&m_Purger);
    }
    void TearDown() override
    {
        ITrashPurger::setHook(nullptr);
        SpaceTaskTest::TearDown();
    }

    CSpaceTrashExpiry& expiry() { return m_Space->record().TrashExpiry; }

    // Makes the local member one with the given rights; whether the Space reports them.
    bool setLocalRights(quint32 rights)
    {
        CSpaceRecord& r = m_Space->record();
        r.LocalUser = 1;
        delete r.Members.take(1);
        r.Members.insert(1, new TrashTestUser(1, rights));
        return (m_Space->getLocalUserRights() & rights) == rights;
    }

    TrashTestPurger m_Purger;
};

#define QM_REQUIRE_DELETE_FINALLY_RIGHT() ASSERT_TRUE(setLocalRights(CRightMap::eFileDeleteFinally))

TEST_F(SpaceTrashExpiryTest, NoDaysNoPurge)
{
    setLocalRights(CRightMap::eAllRights);
    EXPECT_FALSE(m_Space->isTrashExpiryDue());
    EXPECT_FALSE(m_Space->prepareTrashExpiry());
    EXPECT_EQ(m_Purger.builds, 0);
}

// The days come from the database and from other members: a negative number
// would put the cut-off into the future and purge the whole trash.
TEST_F(SpaceTrashExpiryTest, NegativeDaysMeanNoPurge)
{
    setLocalRights(CRightMap::eAllRights);
    expiry().setDays(-30);
    EXPECT_EQ(expiry().days(), 0);
    EXPECT_FALSE(m_Space->isTrashExpiryDue());
    EXPECT_FALSE(m_Space->prepareTrashExpiry());
    EXPECT_EQ(m_Purger.builds, 0);
}

TEST_F(SpaceTrashExpiryTest, FirstCheckIsDueAtOnceTheNextOneLater)
{
    expiry().setDays(7);
    EXPECT_TRUE(m_Space->isTrashExpiryDue());
    EXPECT_FALSE(m_Space->isTrashExpiryDue());
    // A change of the days makes the next check due at once.
    expiry().setDays(8);
    EXPECT_TRUE(m_Space->isTrashExpiryDue());
    EXPECT_FALSE(m_Space->isTrashExpiryDue());
    expiry().setDays(8);
    EXPECT_FALSE(m_Space->isTrashExpiryDue());
}

TEST_F(SpaceTrashExpiryTest, WithoutTheRightNothingIsBuilt)
{
    setLocalRights(CRightMap::eAdministrator & ~CRightMap::eFileDeleteFinally);
    expiry().setDays(7);
    ASSERT_TRUE(m_Space->isTrashExpiryDue());
    QmLogCapture log;
    EXPECT_FALSE(m_Space->prepareTrashExpiry());
    EXPECT_EQ(m_Purger.builds, 0);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(m_Space->getLocalUserRights() & CRightMap::eFileDeleteFinally)")));
    // Nothing was started, so the next check is due at once.
    EXPECT_TRUE(m_Space->isTrashExpiryDue());
}

TEST_F(SpaceTrashExpiryTest, NothingToPurgeMakesTheNextCheckDueAtOnce)
{
    QM_REQUIRE_DELETE_FINALLY_RIGHT();
    m_Purger.nextItems.clear();
    expiry().setDays(7);
    ASSERT_TRUE(m_Space->isTrashExpiryDue());
    const QDateTime before = QDateTime::currentDateTimeUtc();
    EXPECT_FALSE(m_Space->prepareTrashExpiry());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(m_Purger.builds, 1);
    EXPECT_GE(m_Purger.lastCutOff, before.addDays(-7));
    EXPECT_LE(m_Purger.lastCutOff, after.addDays(-7));
    EXPECT_TRUE(m_Space->isTrashExpiryDue());
}

TEST_F(SpaceTrashExpiryTest, AnOpenGroupBlocksFurtherPurgesUntilItEnds)
{
    QM_REQUIRE_DELETE_FINALLY_RIGHT();
    struct Case
    {
        int endState;
        bool skipsOneCheck; // a successful purge still counts for the check that sees it end
    };
    const Case cases[] = {{ITrashPurger::eGroupSucceeded, true}, {ITrashPurger::eGroupFailed, false},
        {ITrashPurger::eGroupUnknown, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endState);
        m_Purger.builds = 0;
        expiry().setDays(0);
        expiry().setDays(7);
        ASSERT_TRUE(m_Space->isTrashExpiryDue());
        ASSERT_TRUE(m_Space->prepareTrashExpiry());
        m_Purger.states[m_Purger.nextGroup] = ITrashPurger::eGroupOpen;
        EXPECT_TRUE(expiry().isPending());
        EXPECT_FALSE(m_Space->isTrashExpiryDue());
        EXPECT_FALSE(m_Space->prepareTrashExpiry());
        EXPECT_EQ(m_Purger.builds, 1);

        m_Purger.states[m_Purger.nextGroup] = c.endState;
        EXPECT_EQ(m_Space->isTrashExpiryDue(), !c.skipsOneCheck);
        EXPECT_FALSE(expiry().isPending());
        if (c.skipsOneCheck) {
            EXPECT_TRUE(m_Space->isTrashExpiryDue());
        }
        EXPECT_TRUE(m_Purger.withdrawn.isEmpty());
    }
}

TEST_F(SpaceTrashExpiryTest, MoreDaysWithdrawThePendingPurgeFewerKeepIt)
{
    QM_REQUIRE_DELETE_FINALLY_RIGHT();
    m_Purger.states[m_Purger.nextGroup] = ITrashPurger::eGroupOpen;
    expiry().setDays(30);
    ASSERT_TRUE(m_Space->prepareTrashExpiry());

    expiry().setDays(7);
    EXPECT_TRUE(expiry().isPending());
    EXPECT_TRUE(m_Purger.withdrawn.isEmpty());

    expiry().setDays(30);
    EXPECT_FALSE(expiry().isPending());
    ASSERT_EQ(m_Purger.withdrawn.size(), 1);
    EXPECT_EQ(m_Purger.withdrawn.first(), m_Purger.nextItems);

    // Switching the expiry off withdraws as well.
    ASSERT_TRUE(m_Space->prepareTrashExpiry());
    expiry().setDays(0);
    EXPECT_FALSE(expiry().isPending());
    EXPECT_EQ(m_Purger.withdrawn.size(), 2);
    EXPECT_FALSE(expiry().cancel());
}

// The phase task checks under the read lock and prepares under the write
// lock; the expiry may be switched off in between. Nothing may be purged then:
// with no days the cut-off would be now and the whole trash would go.
TEST_F(SpaceTrashExpiryTest, SwitchedOffBetweenCheckAndPrepareBuildsNothing)
{
    QM_REQUIRE_DELETE_FINALLY_RIGHT();
    expiry().setDays(7);
    ASSERT_TRUE(m_Space->isTrashExpiryDue());
    expiry().setDays(0);
    EXPECT_FALSE(m_Space->prepareTrashExpiry());
    EXPECT_EQ(m_Purger.builds, 0);
}
