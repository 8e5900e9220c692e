// The people about to be invited: duplicates by case, names and addresses the
// directory does not know, rights answers that find their own entry, and
// invitations that reach the invited account.
#include <algorithm>

#include <gtest/gtest.h>

#include "PeopleModelTestSupport.h"
#include "models/CInviteNewMemberListModel.h"

namespace invitenewmemberlistmodeltest {

using M = CInviteNewMemberListModel;
const QByteArray kTeamID("SPACE000000000000000000000000101");

// Each test starts with a Space whose members besides alice are bob, carol and dave, all active
// and with the same rights, so any entry that differs later was changed by the test.
class InviteNewMemberListModelTest : public PeopleModelTest
{
protected:
    void SetUp() override
    {
        PeopleModelTest::SetUp();
        m_Team = makeSpace(QStringLiteral("Team"), kTeamID);
        insertMember(m_Team->getSpaceID(), QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
        insertMember(m_Team->getSpaceID(), QStringLiteral("carol"), 0x541, CSpaceUser::U_ACTIVE);
        insertMember(m_Team->getSpaceID(), QStringLiteral("dave"), 0x541, CSpaceUser::U_ACTIVE);
        // The members above went straight into the database; the Space object learns of them only
        // through this load.
        ASSERT_TRUE(m_Team->loadMembers());
    }

    // Names come in row order, so an index into this list can be used as a row number of the
    // model.
    static QStringList userNames(const M& model)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << valueOf(model, row, M::UserName).toString();
        return names;
    }
    // Waits until the list shows that many settled rows.
    static bool settled(const M& model, int rows)
    {
        // The row count alone is not enough, since an entry can be listed while its directory
        // search is still running.
        return qmWaitFor([&] { return model.rowCount() == rows && model.searchesCompletedSuccessfully(); });
    }

    QSharedPointer<CSpace> m_Team;
};

TEST_F(InviteNewMemberListModelTest, CaseDuplicatesUnknownNamesAndUnknownAddresses)
{
    startThreads();
    M model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSpaceID(m_Team->getSpaceID());
    model.add(QStringLiteral("bob"));
    ASSERT_TRUE(settled(model, 1));
    model.add(QStringLiteral("BOB"));
    model.add(QStringLiteral(" Bob@Example.org "));
    ASSERT_TRUE(refreshed(model));
    // "BOB" and the address with capitals and surrounding blanks both lead to the account already
    // listed, so three additions give one row.
    EXPECT_EQ(userNames(model), QStringList {"bob"}) << "a name differing in case adds nothing";

    model.add(QStringLiteral("zed"));
    QDialog* alert = waitForAlert();
    EXPECT_TRUE(labels(alert).contains(QStringLiteral("User \"zed\" is unknown.")));
    ASSERT_TRUE(answerAlert(alert, QStringLiteral("OK")));
    EXPECT_TRUE(settled(model, 1)) << "the unknown name leaves no entry";

    model.add(QStringLiteral("nobody@example.net"));
    // Unlike an unknown name, an unknown address stays as an entry with its search completed,
    // since it can still be invited by mail.
    ASSERT_TRUE(settled(model, 2));
    const CModelData mail = model.getModelData(1);
    EXPECT_EQ(mail.value(M::Email).toString(), QStringLiteral("nobody@example.net"));
    EXPECT_EQ(mail.value(M::SearchCompleted).toInt(), 1);
    EXPECT_NE(mail.value(M::EntryID), model.getModelData(0).value(M::EntryID)) << "each entry has its own number";
}

TEST_F(InviteNewMemberListModelTest, ARightsAnswerChangesOnlyTheEntryItWasAskedFor)
{
    M model;
    model.setSpaceID(m_Team->getSpaceID());
    model.addAllSpaceMembers();
    // Three inserted members plus alice, whom the set-up does not insert itself.
    ASSERT_TRUE(settled(model, 4));
    EXPECT_EQ(userNames(model), (QStringList {"alice", "bob", "carol", "dave"}));

    const int carol = userNames(model).indexOf(QStringLiteral("carol"));
    model.changeMemberRights(carol);
    QDialog* choice = waitForChoice();
    QList<int> roles = buttonIDs(choice);
    // Cancel is not a role.
    roles.erase(std::remove_if(roles.begin(), roles.end(), [](int id) { return id < 0; }), roles.end());
    QList<int> sorted = roles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(roles, sorted) << "roles in ascending value";
    // carol goes while the question is open: the answer changes nobody else.
    model.removeMember(carol);
    // The rows were alice, bob, carol, dave. With carol gone, dave moves into row 2, the row the
    // open question was asked for, so an answer applied by row number would change his rights.
    ASSERT_TRUE(settled(model, 3));
    ASSERT_TRUE(answer(choice, 0x1));
    ASSERT_TRUE(refreshed(model));
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(valueOf(model, row, M::Flags).toString(), QStringLiteral("Read/Write")) << row;

    // The same answer for an entry that is still there changes it.
    model.changeMemberRights(1);
    ASSERT_TRUE(answer(waitForChoice(), 0x1));
    // Row 1 is bob. His text turns to "Read" while alice in row 0 keeps "Read/Write", so the
    // answer touches one entry only.
    EXPECT_TRUE(qmWaitFor([&] { return valueOf(model, 1, M::Flags).toString() == QLatin1String("Read"); }));
    EXPECT_EQ(valueOf(model, 0, M::Flags).toString(), QStringLiteral("Read/Write"));
}

TEST_F(InviteNewMemberListModelTest, InviteNowReachesTheOtherAccountAndKeepsThePassword)
{
    startThreads();
    M model;
    model.setSpaceID(m_Team->getSpaceID());
    model.setPassword(QStringLiteral("secret"));
    model.add(QStringLiteral("carol"));
    ASSERT_TRUE(settled(model, 1));
    // Taken before inviting, so that growth of the queue proves a new message and the last one in
    // it can be read as the invitation.
    const int before = m_Server->queue(kCarolDevice).size();
    model.inviteNow(QStringLiteral("Please join my Space."));
    // Sending empties the list but leaves the password, so further people can be invited to the
    // same Space with it.
    ASSERT_TRUE(settled(model, 0));
    EXPECT_EQ(model.password(), QStringLiteral("secret"));
    ASSERT_TRUE(qmWaitFor([&] { return m_Server->queue(kCarolDevice).size() > before; }));
    CInvitation invitation;
    ASSERT_TRUE(parseArmoured(readDeviceMessage(m_Server->queue(kCarolDevice).last()), &invitation));
    EXPECT_EQ(invitation.getType(), int(INV_TYPE_INVITE_ENCRYPTED));
    // The type alone shows only that the invitation is protected; decrypting proves that it was
    // done with the password set on the model.
    EXPECT_TRUE(invitation.decryptWithPassword(QStringLiteral("secret")));

    // A new Space clears the list and the password.
    QSignalSpy password(&model, &M::passwordChanged);
    // Gives the change of Space an entry to clear. The spy was created after the password was set,
    // so the single signal expected below is the clearing.
    model.add(QStringLiteral("bob"));
    ASSERT_TRUE(settled(model, 1));
    model.setSpaceID(m_Team->getSpaceID() + 1000);
    EXPECT_EQ(password.count(), 1);
    EXPECT_TRUE(model.password().isEmpty());
    EXPECT_TRUE(settled(model, 0));
}

} // namespace invitenewmemberlistmodeltest
