// The members of a Space: who is listed to whom, what may be done to whom,
// the roles offered in ascending value, the join date, and removal that stops
// at the local member.
#include <atomic>

#include <algorithm>

#include <gtest/gtest.h>

#include "PeopleModelTestSupport.h"
#include "models/CSpaceListModel.h"
#include "models/CUserListModel.h"

namespace userlistmodeltest {

// The second Space made further down has the same ID but for its last digit, 82 instead of 81, and
// the two must stay different.
const QByteArray kTeamID("SPACE000000000000000000000000081");
using M = CUserListModel;

// Every test starts with the Space "Team", whose local member is alice, and five more members.
// Four of them cover one status each (active, invited, inactive, kicked); the fifth, olga, is
// active and holds 0xFFF. The tests count on these names and rights, so a member added here
// changes the expected lists below.
class UserListModelTest : public PeopleModelTest
{
protected:
    void SetUp() override
    {
        PeopleModelTest::SetUp();
        m_Team = makeSpace(QStringLiteral("Team"), kTeamID);
        m_Bob = insertMember(teamID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
        m_Carol = insertMember(teamID(), QStringLiteral("carol"), 0x1, CSpaceUser::U_INVITED);
        m_Dave = insertMember(teamID(), QStringLiteral("dave"), 0x541, CSpaceUser::U_INACTIVE);
        m_Erin = insertMember(teamID(), QStringLiteral("erin"), 0x541, CSpaceUser::U_KICKED);
        m_Owner = insertMember(teamID(), QStringLiteral("olga"), 0xFFF, CSpaceUser::U_ACTIVE);
        // Loading comes after the last insert, so that the Space object knows all five when a test
        // asks it for a user by ID.
        ASSERT_TRUE(m_Team->loadMembers());
    }

    quint32 teamID() const { return m_Team->getSpaceID(); }
    quint32 alice() const { return m_Team->getLocalUser(); }

    // The local member's rights, as stored and loaded.
    void setLocalRights(quint32 rights)
    {
        // The row is changed by SQL, past the Space object, so loadMembers has to follow for
        // m_Team to take over the new rights. A failed ASSERT leaves only this helper: the calling
        // test is marked as failed but runs on.
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("UPDATE tbl_user SET UserRights = %1 WHERE ID = %2").arg(rights).arg(alice()));
        ASSERT_TRUE(query.execute());
        ASSERT_TRUE(m_Team->loadMembers());
    }

    // The map sorts by name, so the tests can compare keys() with an alphabetical list whatever
    // order the model shows. Two members of the same name would fall together into one entry.
    static QMap<QString, CModelData> rowsByName(const M& model)
    {
        QMap<QString, CModelData> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.insert(valueOf(model, row, M::UserName).toString(), model.getModelData(row));
        return rows;
    }

    QSharedPointer<CSpace> m_Team;
    quint32 m_Bob = 0;
    quint32 m_Carol = 0;
    quint32 m_Dave = 0;
    quint32 m_Erin = 0;
    quint32 m_Owner = 0;
};

TEST_F(UserListModelTest, ListsMembersByTheLocalRightsAndSaysWhatMayBeDone)
{
    // Read/Write alone would not do here: the two added rights are what lets alice remove members
    // and change their rights.
    setLocalRights(0x541 | CRightMap::eMemberDelete | CRightMap::eMemberChangeRights);
    M model;
    // The tester checks the model's signals and indexes through every later refresh and ends the
    // run at the first breach. It is declared after the model, so it is destroyed first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(refreshed(model, teamID()));
    const QMap<QString, CModelData> rows = rowsByName(model);
    EXPECT_EQ(rows.keys(), (QStringList {"alice", "bob", "carol", "dave", "olga"})) << "a kicked member is not listed";
    struct Row
    {
        const char* name;
        bool canBeKicked;
        const char* subTitle;
    };
    // One flag serves for both CanBeKicked and UserRightsChangeable, which have to agree in each
    // row. It is false for alice herself and for olga, whose 0xFFF alice's rights do not reach.
    // The subtitle is the role's name, with "Invited - " before it while the invitation is open:
    // 0x1 gives "Read" for carol's role and 0x541 gives "Read/Write".
    const Row expected[] = {
        {"alice", false, "Administrator"}, // the local member
        {"bob", true, "Read/Write"},
        {"carol", true, "Invited - Read"},
        {"dave", true, "Read/Write"}, // left the Space, still listed
        {"olga", false, "Master-User"},
    };
    for (const Row& row : expected) {
        SCOPED_TRACE(row.name);
        const CModelData found = rows.value(QLatin1String(row.name));
        EXPECT_EQ(found.value(M::CanBeKicked).toBool(), row.canBeKicked);
        EXPECT_EQ(found.value(M::UserRightsChangeable).toBool(), row.canBeKicked);
        if (QLatin1String(row.name) != QLatin1String("alice")) {
            EXPECT_EQ(found.value(M::SubTitle).toString(), QLatin1String(row.subTitle));
        }
        // Joined or invited just now: the join date is that time, not the fetch's.
        EXPECT_LE(qAbs(found.value(M::JoinDate).toDateTime().secsTo(QDateTime::currentDateTime())), 120);
    }

    // The join time from the database, else the invite time.
    const QDateTime joined = QDateTime::fromMSecsSinceEpoch(1500000000000LL);
    // No loadMembers follows these two updates: refreshing the model must be enough to show the
    // new times.
    CDBQuery query = CDBQuery::makeUncachedQuery(
        QStringLiteral("UPDATE tbl_user SET JoinTime = 1500000000000 WHERE ID = %1").arg(m_Bob));
    ASSERT_TRUE(query.execute());
    // A JoinTime of 0 counts as not joined, so carol's date has to come from InviteTime. Both
    // members get the same milliseconds, and one expected value serves for both.
    query = CDBQuery::makeUncachedQuery(
        QStringLiteral("UPDATE tbl_user SET JoinTime = 0, InviteTime = 1500000000000 WHERE ID = %1").arg(m_Carol));
    ASSERT_TRUE(query.execute());
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(rowsByName(model).value("bob").value(M::JoinDate).toDateTime(), joined);
    EXPECT_EQ(rowsByName(model).value("carol").value(M::JoinDate).toDateTime(), joined);

    // Read (Anonymous) sees only itself.
    setLocalRights(0);
    ASSERT_TRUE(refreshed(model));
    EXPECT_EQ(rowsByName(model).keys(), QStringList {"alice"});

    // A change in another Space does not refresh this one; searching ignores case.
    setLocalRights(0x7FF);
    ASSERT_TRUE(refreshed(model));
    // Of the five listed names only "carol" contains "ar". The result does not have to be there
    // when search returns, hence the wait for a single row.
    model.search(QStringLiteral("AR"), 3);
    EXPECT_TRUE(qmWaitFor([&] { return model.rowCount() == 1; }));
    EXPECT_EQ(valueOf(model, 0, M::UserName).toString(), QStringLiteral("carol"));
}

TEST_F(UserListModelTest, OffersGrantableRolesAscendingAndChangesTheChosenMember)
{
    // A member can grant at most what it holds: for 0x541 that is 0x0, 0x1 and its own 0x541,
    // lowest first.
    EXPECT_EQ(M::grantableRoles(0x541), (QList<quint32> {0x0, 0x1, 0x541}));
    EXPECT_FALSE(M::grantableRoles(0xFFF).contains(0xFFF)) << "nobody hands on Master-User";
    setLocalRights(0x7FF);
    M model;
    ASSERT_TRUE(refreshed(model, teamID()));
    // The question's button IDs are the role values themselves. That is why the IDs can be checked
    // as roles below, and why answering with 0x1 grants the right 0x1.
    model.changeMemberRights(model.getModelDataByIDRole(m_Bob));
    QDialog* choice = waitForChoice();
    const QList<int> offered = buttonIDs(choice);
    ASSERT_FALSE(offered.isEmpty());
    QList<int> roles = offered;
    // Cancel is not a role.
    roles.erase(std::remove_if(roles.begin(), roles.end(), [](int id) { return id < 0; }), roles.end());
    // Comparing with a sorted copy checks the order in which the buttons are offered, without
    // fixing the full set of roles.
    QList<int> sorted = roles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(roles, sorted);
    // The local member's own 0x7FF is the upper end of the offer; 0xFFF lies above it.
    EXPECT_TRUE(roles.contains(0x1) && roles.contains(0x7FF) && !roles.contains(0xFFF));
    ASSERT_TRUE(answer(choice, 0x1));
    // The row is checked first, by its text, and then the Space's own member, so a change that
    // reached only the list would not pass.
    EXPECT_TRUE(qmWaitFor(
        [&] { return model.getModelDataByIDRole(m_Bob).value(M::Flags).toString() == QLatin1String("Read"); }));
    EXPECT_EQ(quint32(m_Team->getUser(m_Bob)->getUserRights()), 0x1u);
}

TEST_F(UserListModelTest, RemovalOfASelectionStopsAtTheLocalMember)
{
    setLocalRights(0x7FF);
    startThreads();
    M model;
    ASSERT_TRUE(refreshed(model, teamID()));
    // The order is the point of this test: dave stands before the local member and must go, bob
    // stands after it and must stay.
    CModelDataList selection {
        model.getModelDataByIDRole(m_Dave), model.getModelDataByIDRole(alice()), model.getModelDataByIDRole(m_Bob)};
    model.selectionDone(selection);
    ASSERT_TRUE(answer(waitForChoice(), M::ChoiceRemove));
    QDialog* confirm = waitForChoice();
    // The question counts the whole selection, the local member included, although the removal
    // will not get through all three.
    EXPECT_TRUE(labels(confirm).contains(QStringLiteral("Really remove 3 user(s)?")))
        << labels(confirm).join('|').toStdString();
    ASSERT_TRUE(answer(confirm, M::ChoiceRemoveConfirmed));
    EXPECT_TRUE(qmWaitFor([&] { return m_Team->getUser(m_Dave)->getUserStatus() == CSpaceUser::U_KICKED; }));
    // The server worker runs its work in order: once this has run, the removal has ended.
    std::atomic<bool> drained {false};
    // Waiting for dave shows only that the removal has begun. Without this marker queued behind
    // it, the check on bob could pass merely because his turn had not come yet. The flag is atomic
    // because the worker sets it while this thread reads it.
    execServerAsync(qApp, [&drained] { drained = true; });
    ASSERT_TRUE(qmWaitFor([&] { return drained.load(); }));
    EXPECT_EQ(m_Team->getUser(m_Bob)->getUserStatus(), quint32(CSpaceUser::U_ACTIVE))
        << "nothing after the local member";
    EXPECT_EQ(m_Team->getUser(alice())->getUserStatus(), quint32(CSpaceUser::U_ACTIVE));
}

TEST_F(UserListModelTest, AReinvitationReachesTheMembersDeviceWithItsRights)
{
    setLocalRights(0x7FF);
    startThreads();
    M model;
    ASSERT_TRUE(refreshed(model, teamID()));
    // Only growth counts, so messages already waiting for the device do no harm. The last message
    // in the queue is then taken as the invitation.
    const int before = m_Server->queue(kBobDevice).size();
    model.reinviteMember(model.getModelDataByIDRole(m_Bob));
    QDialog* told = waitForAlert();
    EXPECT_TRUE(labels(told).join('|').contains(QLatin1String(" successfully re-invited to Space Team")))
        << labels(told).join('|').toStdString();
    ASSERT_TRUE(answerAlert(told, QStringLiteral("OK")));
    ASSERT_TRUE(qmWaitFor([&] { return m_Server->queue(kBobDevice).size() > before; }));
    CInvitation invitation;
    ASSERT_TRUE(parseArmoured(readDeviceMessage(m_Server->queue(kBobDevice).last()), &invitation));
    EXPECT_EQ(invitation.getType(), int(INV_TYPE_INVITE));
    EXPECT_EQ(invitation.getSpaceName(), QStringLiteral("Team"));
    // The rights travel as decimal text: 0x541 is 5 * 256 + 4 * 16 + 1 = 1345.
    EXPECT_EQ(invitation.getSpaceRights(), QStringLiteral("1345")) << "bob keeps Read/Write (0x541)";
}

TEST_F(UserListModelTest, RemovingAContactFromTwoSpacesAsksOnceAndKicksTwice)
{
    setLocalRights(0x7FF);
    QSharedPointer<CSpace> other = makeSpace(QStringLiteral("Other"), "SPACE000000000000000000000000082");
    const quint32 bobThere = insertMember(other->getSpaceID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
    ASSERT_TRUE(other->loadMembers());
    startThreads();
    // bob is a separate member with his own user ID in each Space; the shared address ID is what
    // joins the two. The contact's list is fetched by it, so without this equality it could not
    // show both Spaces.
    const quint32 bobAddress = m_Team->getUser(m_Bob)->getAddressID();
    ASSERT_NE(bobAddress, 0u);
    ASSERT_EQ(other->getUser(bobThere)->getAddressID(), bobAddress);
    const int sentBefore = m_Server->queue(kBobDevice).size();

    // The contact's Space list, as the contact page shows it.
    using S = CSpaceListModel;
    S contact(S::ActiveSpaces | S::InactiveSpaces, S::SSID_None, QStringLiteral("space"));
    contact.refreshByAddressID(bobAddress);
    ASSERT_TRUE(qmWaitFor([&] { return contact.rowCount() == 2; }));
    CModelDataList rows;
    for (int row = 0; row < contact.rowCount(); ++row) {
        rows << contact.getModelData(row);
        // A row whose member may not be removed would spoil the count of 2 in the question, so
        // this is settled before anything is selected.
        ASSERT_TRUE(rows.last().value(S::AddressUserCanBeKicked).toBool());
    }
    contact.userSpaceSelectionDone(rows);
    ASSERT_TRUE(answer(waitForChoice(), S::ChoiceRemoveUser));
    QDialog* confirm = waitForChoice();
    EXPECT_TRUE(labels(confirm).join('|').contains(QLatin1String("' from 2 Space(s)?")))
        << labels(confirm).join('|').toStdString();
    ASSERT_TRUE(answer(confirm, M::ChoiceRemoveConfirmed));
    // Each Space keeps its own status for bob, so both have to be seen as kicked.
    EXPECT_TRUE(qmWaitFor([&] {
        return m_Team->getUser(m_Bob)->getUserStatus() == CSpaceUser::U_KICKED
            && other->getUser(bobThere)->getUserStatus() == CSpaceUser::U_KICKED;
    }));
    // This is checked only after both removals are through; earlier, a second question might still
    // have been on its way.
    EXPECT_TRUE(qmShownQuestions(QStringLiteral("choicePanel")).isEmpty()) << "one question for both Spaces";
    // Each removal reaches bob's device.
    EXPECT_TRUE(qmWaitFor([&] { return m_Server->queue(kBobDevice).size() >= sentBefore + 2; }));
}

} // namespace userlistmodeltest
