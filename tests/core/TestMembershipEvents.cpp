// Membership events from the log: joins, rights and meta data as other
// devices send them, and what a sender without the right cannot change.

#include "MembershipTestUtil.h"
#include "QmLogCapture.h"

namespace {
// Device IDs of the two remote members. An event names its sending device with such an ID, and a
// member's device is looked up by it, so an event and the member it belongs to must use the same
// constant.
const QString kBobPeer = QStringLiteral("B1000000000000000000000000000001");
const QString kCarolPeer = QStringLiteral("C1000000000000000000000000000001");
} // namespace

// The joiner is unknown to the space, so the one event has to create both the member and its
// device. Repeating it must find both again.
TEST_F(MembershipTest, JoinOfANewDeviceAddsMemberAndDevice)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    const quint32 id = space->getSpaceID();
    const quint32 owner = space->getSpaceOwner();
    // The spy has to exist before the join, as it records just the signals emitted after its
    // construction.
    QSignalSpy added(CSwitchBoard::instance(), &CSwitchBoard::doUserAdded);

    ASSERT_TRUE(userManager()->handleJoinSpace(id, joinFrom(kBobPeer, QStringLiteral("bob"), 0x541)));
    const CSpaceUser* bob = member(*space, QStringLiteral("bob"));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->getUserStatus(), quint32(CSpaceUser::U_ACTIVE));
    EXPECT_EQ(quint32(bob->getUserRights()), 0x541u); // an unknown joiner keeps its declared word
    const CUserDevice* device = bob->getDeviceByGlobalID(kBobPeer);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getRegServerDeviceID(), 77u);
    EXPECT_EQ(device->getDeviceName(), QStringLiteral("desk"));
    // This space already has an owner, so a joiner does not take over that role.
    EXPECT_EQ(space->getSpaceOwner(), owner);
    EXPECT_EQ(hubCount(added, id), 1);

    // The same join again changes nothing and announces nothing.
    ASSERT_TRUE(userManager()->handleJoinSpace(id, joinFrom(kBobPeer, QStringLiteral("bob"), 0x541)));
    // The pointer fetched before the repeated join is used again here, so the repeat must keep the
    // member object and not replace it.
    EXPECT_EQ(bob->getDevices().size(), 1);
    EXPECT_EQ(hubCount(added, id), 1);
    EXPECT_TRUE(eventsOut(id).isEmpty());
}

// With owner 0 the joiner does not keep the word it declares: 0x541 goes in and 0x7FF comes out,
// which adds the bits 0x2BE.
TEST_F(MembershipTest, FirstJoinerOfASpaceWithoutOwnerBecomesItsOwner)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x541);
    const quint32 id = space->getSpaceID();
    // The owner is cleared in the database and in the loaded record, so that both agree on 0
    // whichever of them the join reads.
    ASSERT_TRUE(CDBAPI().updateSpaceColumn(id, QStringLiteral("SpaceOwner"), 0u));
    space->record().SpaceOwner = 0;
    ASSERT_TRUE(userManager()->handleJoinSpace(id, joinFrom(kBobPeer, QStringLiteral("bob"), 0x541)));
    const CSpaceUser* bob = member(*space, QStringLiteral("bob"));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(space->getSpaceOwner(), bob->getID());
    EXPECT_EQ(quint32(bob->getUserRights()), 0x7FFu);
}

// The invited address and the joining user are two member entries. The invitation's word moves to
// the joining one, and the address entry is closed.
TEST_F(MembershipTest, JoinTakesOverAnInvitationByEmail)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    const quint32 id = space->getSpaceID();
    ASSERT_TRUE(userManager()->inviteUser(
        id, QString(), QString(), QStringLiteral("bob@example.org"), QDateTime::currentDateTimeUtc(), false, 0x753, 0));
    // The ID is kept from before the join, so that the later check looks at the invitation's own
    // entry whatever an email lookup would find by then.
    const quint32 emailMember = space->getUserByEmail(QStringLiteral("bob@example.org"))->getID();
    QSignalSpy removed(CSwitchBoard::instance(), &CSwitchBoard::doUserRemoved);

    QmLogCapture log;
    ASSERT_TRUE(userManager()->handleJoinSpace(id, joinFrom(kBobPeer, QStringLiteral("bob"), 0x001)));
    // The join declares 0x001, but the inviter granted 0x753, and the invitation's word wins.
    EXPECT_EQ(rightsOf(*space, QStringLiteral("bob")), 0x753u);
    // The replaced entry stays in the space as a kicked member, so its ID still resolves. It is
    // announced as removed once.
    EXPECT_EQ(space->getUser(emailMember)->getUserStatus(), quint32(CSpaceUser::U_KICKED));
    EXPECT_EQ(hubCount(removed, id), 1);
}

TEST_F(MembershipTest, JoinDependsOnThePhaseAndTheMembersStatus)
{
    QmLogCapture log;
    {
        // Archived: only the address is recorded.
        QSharedPointer<CSpace> space = spaceWithAlice(0x7FF, CSpace::P_ARCHIVED);
        // True means that the event is dealt with, not that a member was added. The checks after
        // it tell the two apart.
        ASSERT_TRUE(
            userManager()->handleJoinSpace(space->getSpaceID(), joinFrom(kBobPeer, QStringLiteral("bob"), 0x541)));
        EXPECT_EQ(member(*space, QStringLiteral("bob")), nullptr);
        EXPECT_NE(userManager()->findAddressID(QStringLiteral("bob"), QString()), 0u);
    }
    {
        // A kicked member's new device is refused, and the event is done.
        QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
        // The empty peer ID leaves bob without a device. An empty device list after the join
        // therefore shows that the event's device was not attached to him.
        addPeer(*space, QStringLiteral("bob"), 0x541, QString(), CSpaceUser::U_KICKED);
        ASSERT_TRUE(
            userManager()->handleJoinSpace(space->getSpaceID(), joinFrom(kBobPeer, QStringLiteral("bob"), 0x541)));
        EXPECT_EQ(statusOf(*space, QStringLiteral("bob")), quint32(CSpaceUser::U_KICKED));
        EXPECT_TRUE(member(*space, QStringLiteral("bob"))->getDevices().isEmpty());
    }
    {
        // The own join read back ends joining.
        QSharedPointer<CSpace> space = spaceWithAlice(0x541, CSpace::P_JOINING);
        // The event carries this device's own global ID, which marks it as the own join coming
        // back from the log and not as another device's.
        CEvent own = joinFrom(
            space->getLocalDeviceGlobalID(), QStringLiteral("alice"), 0x541, QStringLiteral("alice@example.org"));
        ASSERT_TRUE(userManager()->handleJoinSpace(space->getSpaceID(), own));
        EXPECT_EQ(space->getPhase(), quint32(CSpace::P_UNPURGE_SPACE_IN_FS));
    }
}

// Each row sends one word from carol to bob. A sender may not hand out bits it lacks: 0x7FF from a
// holder of 0x75B asks for the extra bits 0x0A4, and 0xFFF from a holder of 0x7FF for 0x800, so
// both are refused.
TEST_F(MembershipTest, RightsApplyOnlyFromAnEntitledSender)
{
    // sender's word, target's status, the word sent, whether it applies
    const struct
    {
        quint32 senderRights;
        int targetStatus;
        quint32 rights;
        bool applies;
    } cases[] = {
        {0x7FF, CSpaceUser::U_ACTIVE, 0x753, true}, // change-rights bit
        {0x7FF, CSpaceUser::U_ACTIVE, 0x001, true},
        {0x541, CSpaceUser::U_ACTIVE, 0x753, false}, // no change-rights bit
        {0x541, CSpaceUser::U_ACTIVE, 0x001, false},
        {0x7FF, CSpaceUser::U_ACTIVE, 0xFFF, false}, // the Master-User bit from an administrator
        {0xFFF, CSpaceUser::U_ACTIVE, 0xFFF, true},
        {0x75B, CSpaceUser::U_ACTIVE, 0x7FF, false}, // more than the sender holds
        {0x543, CSpaceUser::U_INVITED, 0x541, true}, // the inviter sets the invitation's word
        {0x543, CSpaceUser::U_INVITED, 0x543, true},
        {0x543, CSpaceUser::U_ACTIVE, 0x541, false}, // but not a present member's
        {0x543, CSpaceUser::U_INVITED, 0x7FF, false},
    };
    QmLogCapture log;
    for (const auto& c : cases) {
        // A fresh space for each row keeps the members and words of one case out of the next.
        QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
        addPeer(*space, QStringLiteral("carol"), c.senderRights, kCarolPeer);
        // Bob starts with 0x101, a word that no row sends, so an ignored change cannot be mistaken
        // for an applied one.
        addPeer(*space, QStringLiteral("bob"), 0x101, kBobPeer, c.targetStatus);
        // A refused word still counts as done: the queue goes on.
        EXPECT_TRUE(userManager()->handleSetUserData(
            space->getSpaceID(), rightsFrom(kCarolPeer, QStringLiteral("carol"), QStringLiteral("bob"), c.rights)));
        EXPECT_EQ(rightsOf(*space, QStringLiteral("bob")), c.applies ? c.rights : 0x101u)
            << Qt::hex << c.senderRights << " " << c.rights;
    }
}

TEST_F(MembershipTest, SendersAreKnownByDeviceOrBeforeTheirJoinByName)
{
    QmLogCapture log;
    // Alice holds just 0x541 here, which makes her the unentitled sender further down.
    QSharedPointer<CSpace> space = spaceWithAlice(0x541);
    const quint32 id = space->getSpaceID();
    // The creator announces its own word before its first device joins.
    quint32 creator = 0;
    ASSERT_TRUE(userManager()->addCreatorUser(
        id, QDateTime::currentDateTimeUtc(), QStringLiteral("carol"), QStringLiteral("reg.example"), &creator));
    // Carol has no device yet, so her peer ID matches nobody and the creator is recognised by
    // name. This exception lets her raise her own word to 0x7FF.
    ASSERT_TRUE(userManager()->handleSetUserData(
        id, rightsFrom(kCarolPeer, QStringLiteral("carol"), QStringLiteral("carol"), 0x7FF)));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("carol")), 0x7FFu);
    // From here on carol has a known device, and her name alone no longer identifies her as a
    // sender.
    ASSERT_TRUE(userManager()->handleJoinSpace(id, joinFrom(kCarolPeer, QStringLiteral("carol"), 0x7FF)));
    EXPECT_EQ(statusOf(*space, QStringLiteral("carol")), quint32(CSpaceUser::U_ACTIVE));

    // Anyone else's word for itself is ignored, and so is an unknown device
    // using the name of a member that has joined.
    addPeer(*space, QStringLiteral("bob"), 0x541, QString(), CSpaceUser::U_INVITED);
    // Bob has no device either, but he is an invited member and not the creator, so the match by
    // name gives him no right to raise himself.
    ASSERT_TRUE(userManager()->handleSetUserData(
        id, rightsFrom(kBobPeer, QStringLiteral("bob"), QStringLiteral("bob"), 0x7FF)));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("bob")), 0x541u);
    // The claimed name belongs to a member with 0x7FF, whose own device could make this change.
    // The refusal therefore rests on the unknown device ID.
    ASSERT_TRUE(userManager()->handleSetUserData(id,
        rightsFrom(QStringLiteral("X1000000000000000000000000000009"), QStringLiteral("carol"), QStringLiteral("bob"),
            0x7FF)));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("bob")), 0x541u);

    // A member the event creates gets no word from an unentitled sender.
    ASSERT_TRUE(userManager()->handleSetUserData(
        id, rightsFrom(space->getLocalDeviceGlobalID(), QStringLiteral("alice"), QStringLiteral("zed"), 0x541)));
    // The event is not dropped as a whole: zed is created as an active member, and just the word
    // is withheld, leaving 0.
    EXPECT_EQ(statusOf(*space, QStringLiteral("zed")), quint32(CSpaceUser::U_ACTIVE));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("zed")), 0u);
    ASSERT_TRUE(userManager()->handleSetUserData(
        id, rightsFrom(kCarolPeer, QStringLiteral("carol"), QStringLiteral("yves"), 0x541)));
    // The same kind of event from carol's known device also sets the word, since she holds 0x7FF.
    EXPECT_EQ(rightsOf(*space, QStringLiteral("yves")), 0x541u);
}

TEST_F(MembershipTest, TheLastAdministratorKeepsItsWord)
{
    // Alice gets 0x541 so that carol is the one member with 0x7FF. With an administrator's word
    // for alice, carol's step down would not be the last one.
    QSharedPointer<CSpace> space = spaceWithAlice(0x541);
    const quint32 id = space->getSpaceID();
    addPeer(*space, QStringLiteral("carol"), 0x7FF, kCarolPeer);
    // The capture has to start before the event is handled, because the message it is searched for
    // is written during that call.
    QmLogCapture log;
    ASSERT_TRUE(userManager()->handleSetUserData(
        id, rightsFrom(kCarolPeer, QStringLiteral("carol"), QStringLiteral("carol"), 0x541)));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("carol")), 0x7FFu);
    EXPECT_TRUE(log.contains(QStringLiteral("Ignoring remove last Admin")));

    // With a second administrator the word may go.
    addPeer(*space, QStringLiteral("dave"), 0x7FF, QStringLiteral("D1000000000000000000000000000001"));
    // This repeats the event refused above. Dave's 0x7FF is the one difference, so the refusal
    // depended on the number of administrators and not on carol changing her own word.
    ASSERT_TRUE(userManager()->handleSetUserData(
        id, rightsFrom(kCarolPeer, QStringLiteral("carol"), QStringLiteral("carol"), 0x541)));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("carol")), 0x541u);
}

TEST_F(MembershipTest, MetaDataIsStoredAndOverLongValuesAreRefused)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    const quint32 id = space->getSpaceID();
    addPeer(*space, QStringLiteral("bob"), 0x541, kBobPeer);
    // Bob is both sender and target: a member with 0x541 may set its own meta data although that
    // word lacks the change-rights bit.
    CEvent event = eventFrom(CEventType::ET_SetUserData, kBobPeer, QStringLiteral("bob"));
    event.setUserData.setUserName(QStringLiteral("bob"));
    event.setUserData.setUserMetaData(CMetaData(QStringLiteral("com.quillmere.phone"), QStringLiteral("555")));
    ASSERT_TRUE(userManager()->handleSetUserData(id, event));
    EXPECT_EQ(member(*space, QStringLiteral("bob"))->getMetaValue(QStringLiteral("com.quillmere.phone")),
        QStringLiteral("555"));

    QmLogCapture log;
    // The event is reused with just the value changed, one character above the limit. It counts as
    // handled, and the stored 555 must survive, neither cut off nor emptied.
    event.setUserData.setUserMetaData(
        CMetaData(QStringLiteral("com.quillmere.phone"), QString(CUserAddress::kMaxProfileTextLength + 1, 'x')));
    EXPECT_TRUE(userManager()->handleSetUserData(id, event));
    EXPECT_EQ(member(*space, QStringLiteral("bob"))->getMetaValue(QStringLiteral("com.quillmere.phone")),
        QStringLiteral("555"));

    // A second device ID is used, so an accepted join would raise bob's device count to 2. The
    // name, one character too long, must leave it at 1.
    CEvent join = joinFrom(QStringLiteral("B1000000000000000000000000000002"), QStringLiteral("bob"), 0x541);
    join.joinSpace.setDeviceName(QString(CUserAddress::kMaxNameLength + 1, 'd'));
    EXPECT_TRUE(userManager()->handleJoinSpace(id, join));
    EXPECT_EQ(member(*space, QStringLiteral("bob"))->getDevices().size(), 1);
}

// The first two rows differ in the single bit 0x002 (0x543 against 0x541). The last two hold that
// bit but fail on the sender's status, so both conditions have to be met.
TEST_F(MembershipTest, InvitationsApplyOnlyFromAMemberThatMayInvite)
{
    // sender's word, sender's status, whether the invitation applies
    const struct
    {
        quint32 senderRights;
        int senderStatus;
        bool applies;
    } cases[] = {
        {0x543, CSpaceUser::U_ACTIVE, true}, // the invite bit
        {0x541, CSpaceUser::U_ACTIVE, false}, // no invite bit
        {0x543, CSpaceUser::U_KICKED, false}, // a removed member
        {0x543, CSpaceUser::U_INACTIVE, false}, // a member that left
    };
    QmLogCapture log;
    for (const auto& c : cases) {
        // The first row does add mallet, so a shared space would make the later rows find him
        // there and fail.
        QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
        // Carol is given her device in the kicked and inactive rows too, so the sender has an
        // entry to match and the status decides.
        addPeer(*space, QStringLiteral("carol"), c.senderRights, kCarolPeer, c.senderStatus);
        CEvent invite = eventFrom(CEventType::ET_InviteUser, kCarolPeer, QStringLiteral("carol"));
        invite.inviteUser.setUserName(QStringLiteral("mallet"));
        invite.inviteUser.setRegServerName(QStringLiteral("reg.example"));
        // A refused invitation still counts as done: the queue goes on.
        EXPECT_TRUE(userManager()->handleInviteUser(space->getSpaceID(), invite));
        EXPECT_EQ(member(*space, QStringLiteral("mallet")) != nullptr, c.applies)
            << Qt::hex << c.senderRights << " " << c.senderStatus;
    }
    // From an unknown device nobody is invited either.
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    // Neither the device ID nor the name belongs to a member, so no fallback by name can find a
    // sender whose rights would count.
    CEvent invite = eventFrom(CEventType::ET_InviteUser, QStringLiteral("X1000000000000000000000000000009"),
                              QStringLiteral("nobody"));
    invite.inviteUser.setUserName(QStringLiteral("mallet"));
    EXPECT_TRUE(userManager()->handleInviteUser(space->getSpaceID(), invite));
    EXPECT_EQ(member(*space, QStringLiteral("mallet")), nullptr);
}
