// Notices to the members of a Space through the registration server: kick,
// revoke, leave, Space deleted and depot changed.
#include "InvitationTestSupport.h"
#include "RegServerCom/CInvitationHooks.h"

namespace {

// Sends Space notices through the login client and checks three places: the requests the server
// received, the messages queued for a device, and the member's status in the loaded Space. SetUp
// creates one Space under this global ID, and the tests add members to it. Requests are cleared
// once the members exist, so that commands() shows only what the notice caused. Invited members
// are dealt with by a revoke, active ones by a message to their devices, and the local status
// follows separately.
const QByteArray kNoticeSpaceID("SPACE000000000000000000000000009");

} // namespace

class SpaceNoticeTest : public InvitationTest
{
protected:
    void SetUp() override
    {
        InvitationTest::SetUp();
        m_Space = makeSpace(QStringLiteral("Team"), kNoticeSpaceID);
        m_SpaceID = m_Space->getSpaceID();
    }

    // A member of the Space with its status and rights, loaded.
    quint32 addMember(const QString& name, quint32 rights, int status)
    {
        // The member is written to the database first; loadMembers() then brings it into the Space
        // object, where statusOf() looks for it.
        const quint32 id = insertMember(m_SpaceID, name, rights, status);
        EXPECT_TRUE(m_Space->loadMembers());
        return id;
    }

    // Leaves out the key requests, so that the expected lists name only the commands of the notice
    // itself and do not depend on when a key is fetched.
    QStringList commands() const
    {
        QStringList found = sentCommands();
        found.removeAll(QStringLiteral("getkey"));
        return found;
    }

    // An unknown user gives 0xFFFFFFFF instead of a null access, a value that none of the expected
    // states here equals.
    quint32 statusOf(quint32 userID) const
    {
        const CSpaceUser* user = m_Space->getUser(userID);
        return user ? user->getUserStatus() : 0xFFFFFFFFu;
    }

    QSharedPointer<CSpace> m_Space;
    quint32 m_SpaceID = 0;
};

TEST_F(SpaceNoticeTest, MasterUserIsKeptUnlessForced)
{
    // The master carries the rights 0xFFF, while the ordinary members in the next test have 0x541.
    const quint32 master = addMember(QStringLiteral("bob"), 0xFFF, CSpaceUser::U_ACTIVE);
    m_Server->clearRequests();
    QmLogCapture log;
    int status = -1;
    QString name;
    // The last argument is the force flag. Without it the master is refused before anything
    // reaches the server.
    EXPECT_FALSE(m_Login->sendKickUser(m_SpaceID, master, &status, &name, false));
    EXPECT_TRUE(log.contains(QStringLiteral("attempt to kick the master-user:")));
    EXPECT_TRUE(commands().isEmpty());

    // Forced: the revoke is sent and, as it succeeded, no kick message; the
    // answer is the local kick's.
    m_Login->sendKickUser(m_SpaceID, master, &status, &name, true);
    EXPECT_EQ(name, QStringLiteral("bob"));
    // The status handed back is the one the member had before the kick, from which a caller can
    // tell whom it has removed.
    EXPECT_EQ(status, int(CSpaceUser::U_ACTIVE));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("revoke")});
    EXPECT_TRUE(m_Server->queue(kBobDevice).isEmpty());
}

TEST_F(SpaceNoticeTest, InvitedMemberIsRevokedAndActiveMemberIsTold)
{
    const quint32 invited = addMember(QStringLiteral("carol"), 0x541, CSpaceUser::U_INVITED);
    const quint32 active = addMember(QStringLiteral("bob"), 0x541, CSpaceUser::U_ACTIVE);
    m_Server->clearRequests();
    int status = -1;
    QString name;
    // An invited member has not joined yet, so the invitation is revoked and no kick message is
    // queued. The call reports U_INVITED although the member ends as U_KICKED.
    EXPECT_TRUE(m_Login->sendKickUser(m_SpaceID, invited, &status, &name, false));
    EXPECT_EQ(status, int(CSpaceUser::U_INVITED));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("revoke")});
    QString hash;
    // The revoke names its target by a hash made from the global Space ID and the user name; the
    // test builds the same hash to find it in the request.
    CRegServer::makeRecipientHash(QString::fromLatin1(kNoticeSpaceID), QStringLiteral("carol"), hash);
    EXPECT_TRUE(commandRequests().last().plain.contains(hash));
    EXPECT_TRUE(m_Server->queue(kCarolDevice).isEmpty());
    EXPECT_EQ(statusOf(invited), quint32(CSpaceUser::U_KICKED));

    // An active member gets the kick document on each device, and a refusal
    // by the server does not stop the local kick.
    m_Server->clearRequests();
    EXPECT_TRUE(m_Login->sendKickUser(m_SpaceID, active, &status, &name, false));
    // An active member has no invitation to revoke: the devices are looked up first, then the
    // message is sent to them.
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("getdeviceid"), QStringLiteral("send")}));
    const auto toBob = m_Server->queue(kBobDevice);
    ASSERT_EQ(toBob.size(), 1);
    EXPECT_EQ(toBob[0].mtype, QStringLiteral("kick-user"));
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(toBob[0]), &body));
    // The document opens with command 104 and the device of the sender, here Alice's.
    EXPECT_TRUE(body.startsWith(QStringLiteral("<Command>104</Command><GlobalDeviceID>")
                                + QLatin1String(kAliceDevice) + QStringLiteral("</GlobalDeviceID>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<KickUserName>bob</KickUserName>")));
    EXPECT_EQ(statusOf(active), quint32(CSpaceUser::U_KICKED));
}

TEST_F(SpaceNoticeTest, LeavingOnesOwnSpaceSendsAtMostARevoke)
{
    // Zero would mean that the Space has no local user, and the calls below would then have no
    // member to act on.
    const quint32 self = m_Space->getLocalUser();
    ASSERT_NE(self, 0u);
    m_Server->clearRequests();
    CInvitationHooks hooks(m_Login.get());
    // Leaving without force succeeds, but it sends nothing and leaves the own status active.
    EXPECT_TRUE(hooks.sendKickUser(m_SpaceID));
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(statusOf(self), quint32(CSpaceUser::U_ACTIVE));

    // Forced, the revoke goes out with the own-Space flag; a refused revoke fails.
    m_Server->setPrimaryCode(QStringLiteral("revoke"), -1001);
    // Status and name may be null when the caller does not need them. After the refused revoke the
    // member stays active, so a later attempt starts from the same state.
    EXPECT_FALSE(m_Login->sendKickUser(m_SpaceID, self, nullptr, nullptr, true));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("revoke")});
    EXPECT_EQ(statusOf(self), quint32(CSpaceUser::U_ACTIVE));
}

TEST_F(SpaceNoticeTest, SpaceDeletedCountsGoneUsersAsTold)
{
    struct Case
    {
        int code;
        bool told;
    };
    // The code is the server's answer to the device look-up. With -10 and -24903 there is nobody
    // left to tell, which counts as done; -1001 is a real failure and gives false.
    for (const Case& c : {Case{0, true}, Case{-10, true}, Case{-24903, true}, Case{-1001, false}}) {
        m_Server->clearRequests();
        deviceIdAnswers(c.code);
        EXPECT_EQ(m_Login->sendSpaceDeleted(QStringLiteral("bob"), QStringLiteral("RegOne"), m_Space), c.told) << c.code;
    }
    const auto toBob = m_Server->queue(kBobDevice);
    // Four calls but one message: only the look-up answered with 0 led to a send. That was the
    // first case, so clearing the requests leaves the device queue alone.
    ASSERT_EQ(toBob.size(), 1);
    EXPECT_EQ(toBob[0].mtype, QStringLiteral("space-deleted-on-server"));
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(toBob[0]), &body));
    EXPECT_EQ(body, QStringLiteral("<Command>105</Command><GlobalDeviceID>") + QLatin1String(kAliceDevice)
                        + QStringLiteral("</GlobalDeviceID><UserName>alice</UserName><RegServerName>RegOne"
                                         "</RegServerName><GlobalSpaceID>")
                        + QLatin1String(kNoticeSpaceID) + QStringLiteral("</GlobalSpaceID>"));
}

TEST_F(SpaceNoticeTest, DepotChangeSkipsAddressesWithoutUserName)
{
    quint32 emailOnly = 0;
    // An entry with an e-mail address but neither user name nor registration server, so it has no
    // devices to send to.
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QString(), QString(), QStringLiteral("eve@example.org"), 0,
                                                  &emailOnly));
    quint32 bob = 0;
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("bob"), QStringLiteral("RegOne"),
                                                  QStringLiteral("bob@example.org"), 0, &bob));
    m_Server->clearRequests();
    // A preset value shows that the call itself empties the name when it skips an address.
    QString user = QStringLiteral("unset");
    QmLogCapture log;
    // Skipping counts as success, so a caller working through a list of members is not stopped by
    // such an entry.
    EXPECT_TRUE(m_Login->sendDepotDataChanged(int(emailOnly), QStringLiteral("DEPOT1"), QStringLiteral("https://h/"),
                                              100, {QStringLiteral("S1")}, &user));
    EXPECT_TRUE(user.isEmpty());
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Changes to email users, should have been filtered out")));

    EXPECT_TRUE(m_Login->sendDepotDataChanged(int(bob), QStringLiteral("DEPOT1"), QStringLiteral("https://h/"), 100,
                                              {QStringLiteral("S1"), QStringLiteral("S2")}, &user));
    EXPECT_EQ(user, QStringLiteral("bob"));
    const auto toBob = m_Server->queue(kBobDevice);
    ASSERT_EQ(toBob.size(), 1);
    EXPECT_EQ(toBob[0].mtype, QStringLiteral("depot-change"));
    // The notice covers several Spaces at once, so the message is not tied to the hash of one.
    EXPECT_TRUE(toBob[0].spaceHash.isEmpty());
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(toBob[0]), &body));
    // The Space IDs are joined with a comma, S1 and S2 becoming "S1,S2", and the page size is
    // written as plain decimal.
    EXPECT_EQ(body, QStringLiteral("<Command>107</Command><GlobalServerID>DEPOT1</GlobalServerID><ServerURL>"
                                   "https://h/</ServerURL><LogPageSize>100</LogPageSize><GlobalSpaceIds>S1,S2"
                                   "</GlobalSpaceIds>"));
}
