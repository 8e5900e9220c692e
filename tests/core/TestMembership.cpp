// Membership operations of this device: creator and local member, kicks,
// leaving and invitations, with the rows and events they leave behind.

#include "MembershipTestUtil.h"
#include "QmLogCapture.h"

namespace {
// Device IDs that stand for the senders of events. The first letter is the member's initial; the
// IDs starting with X used in the tests are not added to any Space and play the unknown device.
const QString kBobDevice = QStringLiteral("B0000000000000000000000000000001");
const QString kCarolDevice = QStringLiteral("C0000000000000000000000000000001");
const QString kDaveDevice = QStringLiteral("D0000000000000000000000000000001");
const QString kErinDevice = QStringLiteral("E0000000000000000000000000000001");
const QString kFrankDevice = QStringLiteral("F0000000000000000000000000000001");
} // namespace

// Follows one joining Space through its stages: the creator is entered, the local member joins
// with a new device, joins again with the stored one, and finally fails to queue its join. The
// steps build on each other, so their order matters.
TEST_F(MembershipTest, CreatorAndLocalMemberEnterTheSpace)
{
    SpaceStateSeed seed;
    seed.phase = CSpace::P_JOINING;
    QSharedPointer<CSpace> space = makeSpace(seed);
    const quint32 id = space->getSpaceID();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);

    // No creator named: nothing is written.
    quint32 creator = 99;
    // Name and registration server are both needed. If either is empty, the call counts as
    // successful but adds no member.
    EXPECT_TRUE(userManager()->addCreatorUser(id, time, QString(), QStringLiteral("reg.example"), &creator));
    EXPECT_TRUE(userManager()->addCreatorUser(id, time, QStringLiteral("carol"), QString(), &creator));
    // The variable began as 99, so the 0 was written by the call: it means that no creator was
    // added.
    EXPECT_EQ(creator, 0u);
    EXPECT_EQ(memberRows(id), 0);

    ASSERT_TRUE(
        userManager()->addCreatorUser(id, time, QStringLiteral("carol"), QStringLiteral("reg.example"), &creator));
    ASSERT_NE(creator, 0u);
    EXPECT_EQ(space->getSpaceCreator(), creator);
    // The creator is entered without a device of its own and stays inactive, unlike the local
    // member added further down.
    EXPECT_EQ(statusOf(*space, QStringLiteral("carol")), quint32(CSpaceUser::U_INACTIVE));
    // The creator holds the administrator's word; a device that has not
    // joined announces nothing, as no event could name it as the sender.
    EXPECT_EQ(rightsOf(*space, QStringLiteral("carol")), 0x7FFu);
    EXPECT_TRUE(eventsOut(id).isEmpty());
    {
        QmLogCapture log;
        CEvent unsigned_(CEventType::ET_LeaveSpace);
        unsigned_.header.initialize(int(id));
        // Queuing an event directly is refused too while the Space has no local device. The event
        // itself names no sender, so there is nothing to send it under.
        EXPECT_FALSE(spaceManager()->insertEventOut(*space, unsigned_, 0, 0, 0, QString(), QString(), true));
        EXPECT_TRUE(eventsOut(id).isEmpty());
    }

    // Set up before the local member is added, so that the signal is counted; the second join
    // below must leave the count at one.
    QSignalSpy added(CSwitchBoard::instance(), &CSwitchBoard::doUserAdded);
    quint32 local = 0;
    ASSERT_TRUE(userManager()->addLocalUser(id, time, 0x001, true, &local));
    ASSERT_NE(local, 0u);
    EXPECT_EQ(space->getLocalUser(), local);
    EXPECT_EQ(statusOf(*space, QStringLiteral("alice")), quint32(CSpaceUser::U_ACTIVE));
    EXPECT_TRUE(space->isReadOnly()); // no change right
    const QString device = space->getLocalDeviceGlobalID();
    ASSERT_EQ(device.size(), 32);
    // The device is looked up by its number within the Space, below its member. The 32 characters
    // checked above are its global ID, which events carry as the sender.
    const CUserDevice* record = space->getUser(local)->getDevice(space->getLocalDevice());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getDeviceCatagory(), 1u);
    EXPECT_EQ(record->getDeviceType(), CUserManager::localDeviceType());
    EXPECT_EQ(hubCount(added, id), 1);

    // The rights first, then the join under the new device.
    QList<CEvent> events = eventsOut(id);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].getEventType(), quint32(CEventType::ET_SetUserData));
    EXPECT_EQ(events[0].setUserData.getUserName(), QStringLiteral("alice"));
    EXPECT_EQ(events[0].setUserData.getUserRights(), 0x001u);
    EXPECT_EQ(events[1].getEventType(), quint32(CEventType::ET_JoinSpace));
    EXPECT_EQ(QString::fromLatin1(events[1].getUserGlobalID()), device);
    EXPECT_EQ(events[1].joinSpace.getRegistrationEmail(), QStringLiteral("alice@example.org"));
    // The rights travel twice, in the rights event and in the join, and the two must agree.
    EXPECT_EQ(events[1].joinSpace.getUserRights(), 0x001u);
    // The event carries the time passed by the caller, not the moment it was queued.
    EXPECT_EQ(events[1].getEventTime(), time);

    // Again on a Space that has its device: the stored device joins again,
    // no member is added and nothing is announced.
    clearEventsOut(id);
    quint32 again = 5;
    // Success does not mean that a member was added: the call returns true, but the output goes
    // from 5 to 0. A caller must not take that 0 for a member's ID.
    ASSERT_TRUE(userManager()->addLocalUser(id, time, 0x001, false, &again));
    EXPECT_EQ(again, 0u);
    // The creator carol and the local member alice, as before the second call.
    EXPECT_EQ(memberRows(id), 2);
    events = eventsOut(id);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(QString::fromLatin1(events[0].getUserGlobalID()), device);
    EXPECT_EQ(hubCount(added, id), 1);

    // A join that cannot be queued fails the call, and nothing half-queued stays.
    clearEventsOut(id);
    // The trigger refuses every insert into the outgoing queue. The queue was emptied just before,
    // so any event found afterwards would be left over from the failed call.
    ASSERT_TRUE(CDBQuery::makeUncachedQuery(
        QStringLiteral(
            "CREATE TRIGGER fail_join BEFORE INSERT ON tbl_eventout BEGIN SELECT RAISE(ABORT, 'refused'); END"))
                    .execute());
    QmLogCapture log;
    EXPECT_FALSE(userManager()->addLocalUser(id, time, 0x001, true, nullptr));
    EXPECT_TRUE(eventsOut(id).isEmpty());
}

// The owner of an archived Space becomes its local user without joining: no device is created, the
// member stays inactive and no event goes out.
TEST_F(MembershipTest, ArchiveOwnerEntersInactiveWithoutDevice)
{
    SpaceStateSeed seed;
    seed.phase = CSpace::P_ARCHIVED;
    QSharedPointer<CSpace> space = makeSpace(seed);
    quint32 local = 0;
    ASSERT_TRUE(
        userManager()->addLocalUserInactive(space->getSpaceID(), QDateTime::currentDateTimeUtc(), 0x7FF, &local));
    EXPECT_EQ(space->getLocalUser(), local);
    // Zero stands for no local device, the same state in which the joining Space above could not
    // queue an event.
    EXPECT_EQ(space->getLocalDevice(), 0u);
    EXPECT_EQ(statusOf(*space, QStringLiteral("alice")), quint32(CSpaceUser::U_INACTIVE));
    EXPECT_TRUE(eventsOut(space->getSpaceID()).isEmpty());
}

// Compares the two ways a kick arrives, kickUser for a call on this device and handleKickUser for
// an event from the log. Both refuse the same senders but report it differently.
TEST_F(MembershipTest, KickNeedsAnActiveSenderWithTheRemoveRight)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    addPeer(*space, QStringLiteral("bob"), 0x541, kBobDevice);
    addPeer(*space, QStringLiteral("carol"), 0x7FF, kCarolDevice);
    // Dave's rights hold one bit more than the 0x7FF of the others, 0x800. He is the target that
    // even carol, who may remove members, cannot kick.
    addPeer(*space, QStringLiteral("dave"), 0xFFF, kDaveDevice);
    addPeer(*space, QStringLiteral("erin"), 0x7FF, kErinDevice, CSpaceUser::U_INACTIVE);
    // Frank is still active while his device has left; erin is the opposite, an inactive member.
    // Together they show that the status of the member and that of the sending device are both
    // checked.
    addPeer(*space, QStringLiteral("frank"), 0x7FF, kFrankDevice, CSpaceUser::U_ACTIVE, 4);
    const quint32 id = space->getSpaceID();

    const struct
    {
        QString sender;
        const char* target;
        // What handleKickUser must return for the refused kick; kickUser must return false in
        // every case.
        bool doneFromLog;
    } refused[] = {
        {QStringLiteral("X0000000000000000000000000000001"), "bob", false}, // unknown device
        {kFrankDevice, "bob", true}, // the device has left
        {kErinDevice, "bob", true}, // the member has left
        {kBobDevice, "carol", true}, // no remove right
        {kCarolDevice, "dave", true}, // the Master-User stays
    };
    QmLogCapture log;
    for (const auto& c : refused) {
        const QString target = QString::fromLatin1(c.target);
        // Read before both calls, so the comparison at the end of the loop covers the local kick
        // and the one from the log.
        const quint32 before = statusOf(*space, target);
        // A local caller learns of the refusal; the same kick from the log
        // counts as done so that the events behind it still apply, unless
        // its device is not one of the Space's: that one is not applied.
        EXPECT_FALSE(userManager()->kickUser(
            c.sender, id, target, QStringLiteral("reg.example"), QString(), QDateTime::currentDateTimeUtc(), true))
            << c.target;
        EXPECT_EQ(userManager()->handleKickUser(id, kickFrom(c.sender, QString(), target)), c.doneFromLog)
            << c.target;
        EXPECT_EQ(statusOf(*space, target), before) << c.target;
    }
    EXPECT_TRUE(eventsOut(id).isEmpty());

    // An entitled kick: the member and all its devices are out.
    ASSERT_TRUE(
        userManager()->handleKickUser(id, kickFrom(kCarolDevice, QStringLiteral("carol"), QStringLiteral("bob"))));
    const CSpaceUser* bob = member(*space, QStringLiteral("bob"));
    EXPECT_EQ(bob->getUserStatus(), quint32(CSpaceUser::U_KICKED));
    // The kick is carried through to the devices: bob's must now read 5, whereas frank's departed
    // device was seeded with 4.
    for (const CUserDevice* device : bob->getDevices())
        EXPECT_EQ(device->getDeviceStatus(), 5u);
    EXPECT_TRUE(eventsOut(id).isEmpty()); // an incoming kick is not announced again

    // Kicking someone who never was a member records the kick.
    ASSERT_TRUE(userManager()->kickUser(kCarolDevice, id, QStringLiteral("zed"), QStringLiteral("reg.example"),
        QStringLiteral("zed@example.org"), QDateTime::currentDateTimeUtc(), true));
    // A member row is created just to hold the kick, with no rights.
    EXPECT_EQ(statusOf(*space, QStringLiteral("zed")), quint32(CSpaceUser::U_KICKED));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("zed")), 0u);
    // This kick was made locally, so it is announced, unlike the incoming one before it. The queue
    // was empty until here, and no rights event goes along with the kick.
    EXPECT_EQ(eventTypes(id), QList<quint32> {CEventType::ET_KickUser});
}

// The local member is marked as kicked in each of these phases, but the phase decides whether the
// Space moves on to deletion and what the handler returns.
TEST_F(MembershipTest, KickOfTheLocalMemberFollowsThePhase)
{
    const struct
    {
        quint32 phase;
        bool result;
        quint32 phaseAfter;
    } cases[] = {
        {CSpace::P_ACTIVE, true, CSpace::P_KICKED_DELETE_DELINFS},
        {CSpace::P_USER_LEAVING_ARC, true, CSpace::P_KICKED_DELETE_DELINFS},
        {CSpace::P_JOINING, true, CSpace::P_JOINING},
        {CSpace::P_WIPEING_OUT, false, CSpace::P_WIPEING_OUT},
    };
    QmLogCapture log;
    for (const auto& c : cases) {
        // Each case needs a Space of its own, because the kick changes both the phase and alice's
        // status.
        QSharedPointer<CSpace> space = spaceWithAlice(0x541, c.phase);
        addPeer(*space, QStringLiteral("carol"), 0x7FF, kCarolDevice);
        EXPECT_EQ(userManager()->handleKickUser(
                      space->getSpaceID(), kickFrom(kCarolDevice, QStringLiteral("carol"), QStringLiteral("alice"))),
            c.result)
            << c.phase;
        EXPECT_EQ(space->getPhase(), c.phaseAfter) << c.phase;
        // Holds for the wiped Space as well: the false result does not mean that the member was
        // left untouched.
        EXPECT_EQ(statusOf(*space, QStringLiteral("alice")), quint32(CSpaceUser::U_KICKED)) << c.phase;
        // The phase must also be in the database row, not just in the object in memory.
        EXPECT_EQ(column(space->getSpaceID(), QStringLiteral("Phase")).toUInt(), c.phaseAfter);
    }
}

// The second argument of leaveSpace selects the leaving phase: false gives P_USER_LEAVING_ARC,
// true gives P_USER_LEAVING_ARC_DELINFS.
TEST_F(MembershipTest, LeavingAnnouncesOnceAndMovesToTheLeavingPhase)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    const quint32 id = space->getSpaceID();
    ASSERT_TRUE(userManager()->leaveSpace(id, false));
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_USER_LEAVING_ARC));
    ASSERT_TRUE(userManager()->leaveSpace(id, true)); // already leaving: nothing more
    // The second call asked for the other variant, yet the phase chosen by the first one stands.
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_USER_LEAVING_ARC));
    const QList<CEvent> events = eventsOut(id);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].getEventType(), quint32(CEventType::ET_LeaveSpace));
    // The leave names the local device as its sender. The same event is handed to handleLeaveSpace
    // below, where this ID marks it as the device's own.
    EXPECT_EQ(QString::fromLatin1(events[0].getUserGlobalID()), space->getLocalDeviceGlobalID());

    // Uses a fresh Space because the first one is already leaving and would ignore the different
    // argument.
    QSharedPointer<CSpace> other = spaceWithAlice(0x7FF);
    ASSERT_TRUE(userManager()->leaveSpace(other->getSpaceID(), true));
    EXPECT_EQ(other->getPhase(), quint32(CSpace::P_USER_LEAVING_ARC_DELINFS));

    // Reading its own leave back, the device has left.
    ASSERT_TRUE(userManager()->handleLeaveSpace(id, events[0]));
    // Leaving takes two steps: leaveSpace queues the event and sets the leaving phase, and the
    // Space counts as left once that event has been read back.
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_USER_LEFT_ARCHIVE));
    EXPECT_EQ(statusOf(*space, QStringLiteral("alice")), quint32(CSpaceUser::U_INACTIVE));
}

// A leave event removes one device. Bob has two, so he stays active after the first event and
// becomes inactive with the second.
TEST_F(MembershipTest, LeaveOfAnotherDeviceEndsTheMemberWithItsLastDevice)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    const quint32 id = space->getSpaceID();
    const quint32 bob = addPeer(*space, QStringLiteral("bob"), 0x541, kBobDevice);
    quint32 second = 0;
    ASSERT_TRUE(space->addDevice(bob, QStringLiteral("B0000000000000000000000000000002"), 0, 9,
        QDateTime::currentDateTimeUtc(), 1, QStringLiteral("phone"), QStringLiteral("x"), &second));
    ASSERT_TRUE(
        userManager()->handleLeaveSpace(id, eventFrom(CEventType::ET_LeaveSpace, kBobDevice, QStringLiteral("bob"))));
    EXPECT_EQ(statusOf(*space, QStringLiteral("bob")), quint32(CSpaceUser::U_ACTIVE));
    ASSERT_TRUE(userManager()->handleLeaveSpace(id,
        eventFrom(
            CEventType::ET_LeaveSpace, QStringLiteral("B0000000000000000000000000000002"), QStringLiteral("bob"))));
    EXPECT_EQ(statusOf(*space, QStringLiteral("bob")), quint32(CSpaceUser::U_INACTIVE));
    // The device that left is not the local one, so the Space itself carries on.
    EXPECT_EQ(space->getPhase(), quint32(CSpace::P_ACTIVE));
    QmLogCapture log;
    // A leave from an unknown device counts as done, whereas handleKickUser returns false for a
    // kick from one.
    EXPECT_TRUE(userManager()->handleLeaveSpace(id,
        eventFrom(
            CEventType::ET_LeaveSpace, QStringLiteral("X0000000000000000000000000000009"), QStringLiteral("zed"))));
}

// Covers three kinds of invitation: a new user by name, a member who is already active, and
// someone known by e-mail address alone.
TEST_F(MembershipTest, InvitationsQueueTheInviteAndTheRights)
{
    QSharedPointer<CSpace> space = spaceWithAlice(0x7FF);
    const quint32 id = space->getSpaceID();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    quint32 bob = 0;
    ASSERT_TRUE(userManager()->inviteUser(id, QStringLiteral("bob"), QStringLiteral("reg.example"),
        QStringLiteral("bob@example.org"), time, true, 0x541, 0, &bob));
    ASSERT_NE(bob, 0u);
    EXPECT_EQ(statusOf(*space, QStringLiteral("bob")), quint32(CSpaceUser::U_INVITED));
    EXPECT_EQ(rightsOf(*space, QStringLiteral("bob")), 0x541u);
    QList<CEvent> events = eventsOut(id);
    // The invitation comes first and the rights second. The checks below address the events by
    // that position.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].getEventType(), quint32(CEventType::ET_InviteUser));
    EXPECT_EQ(events[0].inviteUser.getUserName(), QStringLiteral("bob"));
    EXPECT_EQ(events[1].setUserData.getUserRights(), 0x541u);
    EXPECT_EQ(events[1].getEventTime(), time);

    // An active member keeps its status; the events are queued all the same.
    clearEventsOut(id);
    addPeer(*space, QStringLiteral("carol"), 0x541, kCarolDevice);
    ASSERT_TRUE(userManager()->inviteUser(
        id, QStringLiteral("carol"), QStringLiteral("reg.example"), QString(), time, true, 0x753, 0));
    // An invitation must not set an active member back to INVITED.
    EXPECT_EQ(statusOf(*space, QStringLiteral("carol")), quint32(CSpaceUser::U_ACTIVE));
    EXPECT_EQ(eventsOut(id).size(), 2);

    // Invited by e-mail only.
    ASSERT_TRUE(
        userManager()->inviteUser(id, QString(), QString(), QStringLiteral("dora@example.org"), time, false, 0x541, 0));
    // The address was stored in small letters and is looked up with DORA in capitals, so the
    // search has to ignore case.
    const CSpaceUser* dora = space->getUserByEmail(QStringLiteral("DORA@example.org"));
    ASSERT_NE(dora, nullptr);
    // Without a name and a registration server, the member gets a status of its own instead of
    // INVITED.
    EXPECT_EQ(dora->getUserStatus(), quint32(CSpaceUser::U_INVITED_NOT_REGISTERED));

    QmLogCapture log;
    // With no name and no address there is nobody to invite, and the call fails. This differs from
    // addCreatorUser, which treats a missing name as success.
    EXPECT_FALSE(userManager()->inviteUser(id, QString(), QString(), QString(), time, true, 0x541, 0));
}
