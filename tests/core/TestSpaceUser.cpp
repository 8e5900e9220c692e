/*
 * Checks how a Space's members, devices, rights, meta entries and display names stay in step
 * between the database rows, the loaded objects and the queue of outgoing events. Tests typically
 * seed rows, call loadMembers() to build the objects, make one change through the member or the
 * Space, and then compare the stored column, the object, the queued events and the doUserModified
 * signal. Tests that add member, device or meta rows after seeding load again before they read
 * them. Failure cases matter as much as success: a refused change has to leave all of these places
 * as they were.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmLogCapture.h"
#include "SpaceMemberTestUtil.h"
#include "core/CSpaceDeviceTable.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"

namespace {

const QString kMemberBobDevice1 = QStringLiteral("B0000000000000000000000000000001");
const QString kMemberBobDevice2 = QStringLiteral("B0000000000000000000000000000002");
// Hung on carol, not bob, in the tests that seed it, so a look-up that finds it where carol does
// not belong gives away a leaked row.
const QString kMemberBobDevice3 = QStringLiteral("B0000000000000000000000000000003");

// A fixed instant in UTC, so a stored time can be compared for equality whatever the clock or time
// zone of the machine.
QDateTime memberTestTime()
{
    return QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
}

// Restores a setting when the test ends.
class MemberSettingGuard
{
public:
    // Only remembers the ID. Nothing is read or changed here, so the guard can be made before the
    // setting is written.
    explicit MemberSettingGuard(int id)
        : m_ID(id)
    {
    }
    // Runs even when an ASSERT_ macro returns early from the test body, which a reset on the last
    // line of the test would miss. It resets the setting and does not put back a value read
    // earlier.
    ~MemberSettingGuard() { settings()->resetSetting(m_ID); }
    // A copy would reset the setting once more at the end of its own scope.
    MemberSettingGuard(const MemberSettingGuard&) = delete;
    MemberSettingGuard& operator=(const MemberSettingGuard&) = delete;

private:
    int m_ID;
};

} // namespace

// Adds a second member, bob, to the base fixture. It keeps row IDs instead of object pointers,
// because loadMembers() rebuilds the member map and a kept pointer could outlive its object.
class SpaceUserTest : public SpaceMemberTest
{
protected:
    // alice is the local member; bob a member with two devices and meta rows.
    void seedTwoMembers(quint32 localRights = 0x7FF, quint32 bobRights = 0x541)
    {
        makeLocalMember(localRights);
        // The order is fixed by the IDs: the member row needs the address ID, and the device rows
        // need the member ID.
        m_BobAddress = addAddress(QStringLiteral("bob"), QStringLiteral("bob@example.org"));
        m_Bob = addMember(m_BobAddress, CSpaceUser::U_ACTIVE, bobRights);
        // The last two arguments are the device status and the registration-server number. Status
        // 0 is active and 4 is not, so bob starts with one active device, number 5, and one
        // inactive device, number 6.
        m_BobDevice1 = addDevice(m_Bob, kMemberBobDevice1, 0, 5);
        m_BobDevice2 = addDevice(m_Bob, kMemberBobDevice2, 4, 6);
        // A failed ASSERT_ here records the failure but leaves only this helper; the calling test
        // still runs on.
        ASSERT_TRUE(m_Space->loadMembers());
    }

    // Looks the member up on each call, so it gives the current object after a reload too.
    CSpaceUser* bob() const { return m_Space->getUser(m_Bob); }

    // These stay 0 until seedTwoMembers() has run. GoogleTest builds a new fixture object for each
    // test, so no ID carries over.
    quint32 m_BobAddress = 0;
    quint32 m_Bob = 0;
    quint32 m_BobDevice1 = 0;
    quint32 m_BobDevice2 = 0;
};

// Seeds by hand instead of calling seedTwoMembers(), because bob has to be an invited member with
// meta rows at the time of the load.
TEST_F(SpaceUserTest, LoadsMembersWithDevicesMetaAndDeviceTable)
{
    makeLocalMember(0x7FF);
    const quint32 bobAddress = addAddress(QStringLiteral("bob"), QStringLiteral("bob@example.org"));
    const quint32 bobID = addMember(bobAddress, CSpaceUser::U_INVITED, 0x541);
    const quint32 device1 = addDevice(bobID, kMemberBobDevice1, 0, 5);
    const quint32 device2 = addDevice(bobID, kMemberBobDevice2, 4, 6);
    // The two name rows differ only in case and hold different values, which lets the checks below
    // tell which row feeds getMetaName() and which feeds getMetaValue().
    addMeta(bobID, QStringLiteral("com.quillmere.name"), QStringLiteral("Bobby"));
    addMeta(bobID, QStringLiteral("COM.QUILLMERE.NAME"), QStringLiteral("Robert"));
    addMeta(bobID, QStringLiteral("com.quillmere.phone"), QStringLiteral("555"));
    // A member of another Space stays out.
    const quint32 carolID = addMember(addAddress(QStringLiteral("carol")), 0, 0x1, kSpaceID + 1);
    addDevice(carolID, kMemberBobDevice3, 0, 7);

    ASSERT_TRUE(m_Space->loadMembers());
    // Loading again rebuilds the map and the device table instead of adding.
    ASSERT_TRUE(m_Space->loadMembers());

    // Compares the whole key list: after two loads there are still two members, and carol, who
    // belongs to kSpaceID + 1, is not among them.
    EXPECT_EQ(m_Space->getUsers().keys(), QList<quint32>({m_LocalUser, bobID}));
    const CSpaceUser* bobUser = m_Space->getUser(bobID);
    ASSERT_NE(bobUser, nullptr);
    EXPECT_EQ(bobUser->getUserSpaceID(), kSpaceID);
    EXPECT_EQ(bobUser->getAddressID(), bobAddress);
    EXPECT_EQ(bobUser->getUserRegName(), QStringLiteral("bob"));
    EXPECT_EQ(bobUser->getUserStatus(), quint32(CSpaceUser::U_INVITED));
    EXPECT_EQ(quint32(bobUser->getUserRights()), 0x541u);
    EXPECT_EQ(bobUser->getRegEmail(), QStringLiteral("bob@example.org"));
    // The last name row read wins; look-ups ignore case and take the first entry.
    EXPECT_EQ(bobUser->getMetaName(), QStringLiteral("Robert"));
    EXPECT_EQ(bobUser->getMetaValue(QStringLiteral("Com.Quillmere.Name")), QStringLiteral("Bobby"));
    EXPECT_EQ(bobUser->getMetaValue(QStringLiteral("COM.QUILLMERE.PHONE")), QStringLiteral("555"));
    // Checks isNull() and not isEmpty(), since a missing key gives a null string, while an entry
    // stored with an empty text could pass as empty.
    EXPECT_TRUE(bobUser->getMetaValue(QStringLiteral("com.quillmere.notes")).isNull());

    EXPECT_EQ(bobUser->getDevices().keys(), QList<quint32>({device1, device2}));
    ASSERT_NE(bobUser->getDeviceByGlobalID(kMemberBobDevice2), nullptr);
    EXPECT_EQ(bobUser->getDeviceByGlobalID(kMemberBobDevice2)->getRegServerDeviceID(), 6u);
    EXPECT_EQ(bobUser->getDeviceByGlobalID(kMemberBobDevice2)->getDeviceUserID(), bobID);
    EXPECT_EQ(bobUser->getDevice(device1)->getDeviceName(), QStringLiteral("laptop"));
    EXPECT_TRUE(bobUser->getDevice(device1)->getLastActiveTime().isValid());
    // Both devices are in the list and can be found, but only device 1 has status 0, so the count
    // is 1.
    EXPECT_EQ(bobUser->getActiveDeviceCount(), 1);

    CDeviceMember member;
    EXPECT_TRUE(m_Space->findDeviceMember(kMemberBobDevice2, &member));
    // The parentheses around the braces are needed: the preprocessor would otherwise split the
    // macro argument at the comma between bobID and device2.
    EXPECT_TRUE(member == (CDeviceMember{bobID, device2}));
    EXPECT_FALSE(m_Space->findDeviceMember(kMemberBobDevice3, &member));
    EXPECT_EQ(m_Space->getDeviceGlobalID(device1), kMemberBobDevice1);
    EXPECT_EQ(m_Space->getLocalDeviceGlobalID(), QStringLiteral("A0000000000000000000000000000001"));
    EXPECT_EQ(quint32(m_Space->getLocalUserRights()), 0x7FFu);

    // A member loaded on its own reads the same as one of the whole Space.
    CDBQuery rows = CDBAPI().getUsersOfSpace(kSpaceID, 0, 0);
    // A table of its own keeps these single loads apart from the Space's device table. It collects
    // the devices of every member in the loop and is checked afterwards.
    CSpaceDeviceTable ownTable;
    int loadedAlone = 0;
    while (rows.next()) {
        CSpaceUser alone;
        ASSERT_TRUE(alone.loadFromDB(rows, &ownTable));
        const CSpaceUser* together = m_Space->getUser(alone.getID());
        ASSERT_NE(together, nullptr);
        EXPECT_EQ(alone.getUserRegName(), together->getUserRegName());
        EXPECT_EQ(alone.getUserRights(), together->getUserRights());
        EXPECT_EQ(alone.getMetaName(), together->getMetaName());
        EXPECT_EQ(alone.getDevices().keys(), together->getDevices().keys());
        EXPECT_EQ(alone.getMetaValue(QStringLiteral("com.quillmere.name")),
                  together->getMetaValue(QStringLiteral("com.quillmere.name")));
        ++loadedAlone;
    }
    // Without this count a query that returned no rows would pass, because none of the comparisons
    // in the loop would run. The two are the local member and bob.
    EXPECT_EQ(loadedAlone, 2);
    EXPECT_TRUE(ownTable.findDevice(kMemberBobDevice2) == (CDeviceMember{bobID, device2}));

    // Event headers name the owner of a device through the user manager.
    QString owner;
    EXPECT_TRUE(userManager()->findUserNameByDeviceGlobalID(int(kSpaceID), kMemberBobDevice2, owner));
    EXPECT_EQ(owner, QStringLiteral("bob"));
    EXPECT_FALSE(userManager()->findUserNameByDeviceGlobalID(int(kSpaceID), kMemberBobDevice3, owner));
    // The look-up is bound to a Space: the device that led to bob a moment ago is unknown under
    // the next Space ID.
    EXPECT_FALSE(userManager()->findUserNameByDeviceGlobalID(int(kSpaceID) + 1, kMemberBobDevice2, owner));
    EXPECT_EQ(userManager()->getAddress(bobAddress).getRegEmail(), QStringLiteral("bob@example.org"));
    // An unknown address ID gives an address object whose own ID is 0, so callers can test for
    // that.
    EXPECT_EQ(userManager()->getAddress(99999).getID(), 0u);

    // No local member: no rights and no local device.
    m_Space->record().LocalUser = 0;
    // LocalUser was cleared in the loaded record alone, with no reload, so both calls have to read
    // it when asked: the rights drop from 0x7FF to 0.
    EXPECT_EQ(quint32(m_Space->getLocalUserRights()), 0u);
    EXPECT_TRUE(m_Space->getLocalDeviceGlobalID().isEmpty());
}

// Status 6 alone raises the assertion. 3, 7 and 1000 give the same empty text silently, so the
// text by itself cannot tell these cases apart.
TEST_F(SpaceUserTest, StatusTexts)
{
    const struct
    {
        quint32 status;
        const char* text;
        bool asserts;
    } cases[] = {
        {0, "Joined Space", false}, {1, "Invited via email", false}, {2, "Invited", false}, {3, "", false},
        {4, "Left Space", false},   {5, "Kicked", false},            {6, "", true},         {7, "", false},
        {1000, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Made anew in each round, so the assertion logged for 6 is not still in the log when 7 is
        // checked.
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_EQ(CSpaceUser::getStatusText(c.status), QString::fromLatin1(c.text));
        // Compares with the expected flag in both directions, so an assertion raised for an
        // ordinary status fails the test as well.
        EXPECT_EQ(log.hasAssert(QStringLiteral("false")), c.asserts);
    }
}

TEST_F(SpaceUserTest, RightsChangeQueuesOneSetUserDataEvent)
{
    seedTwoMembers();
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doUserModified);

    // The second argument asks for an event. The word goes from 0x541 to 0x753, a real change, and
    // has to show up in the column, the object, the event and the signal.
    ASSERT_TRUE(bob()->setUserRights(m_Space.data(), true, CRightMap::ERightFlags(0x753)));
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserRights"), m_Bob), 0x753u);
    EXPECT_EQ(quint32(bob()->getUserRights()), 0x753u);
    const QList<CEvent> events = eventsOut();
    ASSERT_EQ(events.size(), 1);
    const CEvent& event = events.first();
    EXPECT_EQ(event.getEventType(), quint32(CEventType::ET_SetUserData));
    EXPECT_TRUE(event.setUserData.hasUserRights());
    EXPECT_EQ(event.setUserData.getUserRights(), 0x753u);
    EXPECT_EQ(event.setUserData.getUserName(), QStringLiteral("bob"));
    // 0x753 lacks the feature bit, so the attribute has to be absent altogether; 0xFFF below
    // carries the bit and sets it to 1.
    EXPECT_FALSE(event.hasValue(CEventAttributeBase::AK_RequiredFeatureID));
    // Written by the local device of the Space.
    EXPECT_EQ(event.getUserGlobalID(), QByteArray("A0000000000000000000000000000001"));
    EXPECT_EQ(event.getUserName(), QStringLiteral("alice"));
    // Waits because the signal need not have reached the spy by the time setUserRights() returns.
    ASSERT_TRUE(qmWaitFor([&] { return modified.count() >= 1; }));
    EXPECT_EQ(modified.first().at(0).toUInt(), kSpaceID);
    EXPECT_EQ(modified.first().at(1).toUInt(), m_Bob);

    // The feature bit asks the receivers for the newer feature level.
    ASSERT_TRUE(bob()->setUserRights(m_Space.data(), true, CRightMap::ERightFlags(0xFFF)));
    // eventsOut() gives the whole queue, oldest first, so the second change makes it two long and
    // last() is the new event.
    const QList<CEvent> after = eventsOut();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.last().getUInt(CEventAttributeBase::AK_RequiredFeatureID), 1u);
}

TEST_F(SpaceUserTest, InviteeWithoutAccountIsNamedByEmailInTheEvent)
{
    seedTwoMembers();
    // This address has an e-mail but no registered name, so the e-mail is all the event can use to
    // say whom it is about.
    const quint32 invitee = addMember(addAddress(QString(), QStringLiteral("dora@example.org")),
                                      CSpaceUser::U_INVITED_NOT_REGISTERED, 0x1);
    // The member came after seedTwoMembers() had loaded, so getUser() needs another load to find
    // it.
    ASSERT_TRUE(m_Space->loadMembers());
    ASSERT_TRUE(m_Space->getUser(invitee)->setUserRights(m_Space.data(), true, CRightMap::ERightFlags(0x541)));
    const QList<CEvent> events = eventsOut();
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events.first().setUserData.getUserName().isEmpty());
    EXPECT_EQ(events.first().setUserData.getRegistrationEmail(), QStringLiteral("dora@example.org"));
}

TEST_F(SpaceUserTest, UnchangedOrMasterUserRightsChangeNothing)
{
    // Bob gets 0xFFF, the word of a Master-User, and alice 0x7FF, the same word she is given again
    // below.
    seedTwoMembers(0x7FF, 0xFFF);
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doUserModified);
    // A Master-User keeps his word whatever is asked.
    EXPECT_TRUE(bob()->setUserRights(m_Space.data(), true, CRightMap::ERightFlags(0x001)));
    // The call returns true although the word stays 0xFFF and does not drop to 0x001, so a caller
    // cannot read true as "changed".
    EXPECT_EQ(quint32(bob()->getUserRights()), 0xFFFu);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserRights"), m_Bob), 0xFFFu);
    // The same word again.
    CSpaceUser* alice = m_Space->getUser(m_LocalUser);
    EXPECT_TRUE(alice->setUserRights(m_Space.data(), true, CRightMap::ERightFlags(0x7FF)));
    // Both calls asked for an event, so the empty queue shows that a change without effect is
    // dropped before anything is queued.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_eventout")), 0);
    // Uses the drained count, because a plain count() could be 0 merely because the signal had yet
    // to arrive.
    EXPECT_EQ(drainUserModified(modified), 0);
    // Without a Space nothing happens.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    // A null Space logs an assertion and returns false before the word is touched: 0x1 was asked
    // for, 0x7FF remains.
    EXPECT_FALSE(alice->setUserRights(nullptr, false, CRightMap::ERightFlags(0x1)));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("space")));
    EXPECT_EQ(quint32(alice->getUserRights()), 0x7FFu);
}

// A rights or meta change whose event cannot be queued must not leave the new
// value in the database (where the next start would load it) while the
// other devices never learn of it.
TEST_F(SpaceUserTest, FailedEventQueueChangesNeitherDatabaseNorMember)
{
    seedTwoMembers();
    // Name and phone get a stored entry while notes gets none, so the three meta changes below go
    // through update, delete and insert.
    addMeta(m_Bob, QStringLiteral("com.quillmere.name"), QStringLiteral("Bobby"));
    addMeta(m_Bob, QStringLiteral("com.quillmere.phone"), QStringLiteral("555"));
    ASSERT_TRUE(m_Space->loadMembers());
    // With the table gone no event can be stored, so every change that asks for one has to fail.
    // The load comes first, so the members are in place.
    ASSERT_TRUE(dropEventOutTable());
    // Taken before the changes and equal to 2. An insert that stayed behind would make it 3, a
    // delete 1.
    const int metaRows = rowCount(QStringLiteral("tbl_usermeta"));
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doUserModified);
    QmLogCapture log(QmLogCapture::eAdmitAll);

    EXPECT_FALSE(bob()->setUserRights(m_Space.data(), true, CRightMap::ERightFlags(0x753)));
    // The column and the object are checked separately, since either could keep 0x753 while the
    // other went back to 0x541.
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserRights"), m_Bob), 0x541u);
    EXPECT_EQ(quint32(bob()->getUserRights()), 0x541u);

    const struct
    {
        const char* name;
        const char* value;
    } metaChanges[] = {
        {"com.quillmere.name", "Robert"},   // update, and the meta name
        {"com.quillmere.phone", ""},        // delete
        {"com.quillmere.notes", "a note"},  // insert
    };
    for (const auto& c : metaChanges) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(bob()->setUserMetaData(m_Space.data(), true, QString::fromLatin1(c.name),
                                            QString::fromLatin1(c.value)));
    }
    EXPECT_EQ(rowCount(QStringLiteral("tbl_usermeta")), metaRows);
    EXPECT_EQ(bob()->getMetaName(), QStringLiteral("Bobby"));
    EXPECT_EQ(bob()->getMetaValue(QStringLiteral("com.quillmere.name")), QStringLiteral("Bobby"));
    EXPECT_EQ(bob()->getMetaValue(QStringLiteral("com.quillmere.phone")), QStringLiteral("555"));
    EXPECT_TRUE(bob()->getMetaValue(QStringLiteral("com.quillmere.notes")).isNull());
    // Reads the rows again, so the checks that follow show what the database holds and not just an
    // object that was left alone.
    ASSERT_TRUE(m_Space->loadMembers());
    EXPECT_EQ(bob()->getMetaName(), QStringLiteral("Bobby"));
    EXPECT_EQ(bob()->getMetaValue(QStringLiteral("com.quillmere.phone")), QStringLiteral("555"));
    // A refused change must not announce itself either, or listeners would refresh for nothing.
    EXPECT_EQ(drainUserModified(modified), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to insert an event?")));
}

TEST_F(SpaceUserTest, MemberWithoutNameOrEmailCannotSendAChange)
{
    seedTwoMembers();
    // With neither a name nor an e-mail in the address, an event could not say which member it
    // concerns.
    const quint32 nobody = addMember(addAddress(QString(), QString()), CSpaceUser::U_INVITED, 0x1);
    ASSERT_TRUE(m_Space->loadMembers());
    CSpaceUser* user = m_Space->getUser(nobody);
    ASSERT_NE(user, nullptr);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_FALSE(user->setUserRights(m_Space.data(), true, CRightMap::ERightFlags(0x541)));
    EXPECT_FALSE(user->setUserMetaData(m_Space.data(), true, QStringLiteral("com.quillmere.name"), QStringLiteral("N")));
    // Matches the text of the asserted condition: one of the two identifiers is enough, and here
    // both are empty.
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(!reg_user_name.isEmpty() || !reg_email.isEmpty())")));
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserRights"), nobody), 0x1u);
    EXPECT_EQ(quint32(user->getUserRights()), 0x1u);
    // seedTwoMembers() adds no meta rows, so 0 means the refused name entry was not left in the
    // table.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_usermeta")), 0);
    EXPECT_TRUE(user->getMetaName().isEmpty());
    // Without an event the change is made.
    EXPECT_TRUE(user->setUserRights(m_Space.data(), false, CRightMap::ERightFlags(0x541)));
    // The same change from 0x1 to 0x541 that was refused above goes through once no event has to
    // name the member.
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserRights"), nobody), 0x541u);
}

TEST_F(SpaceUserTest, LocalMemberRightsDecideReadOnly)
{
    // Alice starts at 0x541, and each step below differs from the word before it, so no step is
    // skipped as an unchanged word.
    seedTwoMembers(0x541);
    CSpaceUser* alice = m_Space->getUser(m_LocalUser);
    // 0x541 and 0x141 differ only in bit 0x400, which makes it the deciding one here: 0x7FF and
    // 0x541 have it and leave the Space writable, 0x001 and 0x141 lack it and make it read-only.
    const struct
    {
        quint32 rights;
        bool readOnly;
    } steps[] = {{0x001, true}, {0x7FF, false}, {0x541, false}, {0x141, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.rights);
        ASSERT_TRUE(alice->setUserRights(m_Space.data(), false, CRightMap::ERightFlags(s.rights)));
        // The flag has to follow the new word at once, with no reload in between.
        EXPECT_EQ(m_Space->isReadOnly(), s.readOnly);
        EXPECT_EQ(quint32(m_Space->getLocalUserRights()), s.rights);
    }
    // Another member's word leaves the Space as it is.
    ASSERT_TRUE(bob()->setUserRights(m_Space.data(), false, CRightMap::ERightFlags(0x001)));
    EXPECT_TRUE(m_Space->isReadOnly());
    // The loop left the Space read-only, where bob's 0x001 could not show much. So alice makes it
    // writable again, and bob then gets 0x141, a word that would make the Space read-only if it
    // were hers.
    ASSERT_TRUE(alice->setUserRights(m_Space.data(), false, CRightMap::ERightFlags(0x541)));
    ASSERT_TRUE(bob()->setUserRights(m_Space.data(), false, CRightMap::ERightFlags(0x141)));
    EXPECT_FALSE(m_Space->isReadOnly());
}

TEST_F(SpaceUserTest, MetaDataWritesFollowTheStoredEntries)
{
    seedTwoMembers();
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doUserModified);
    // The steps run in order and build on each other: the table holds 0, 1, 1, 1, 2 and then 1
    // rows. signalCount is what one step adds, not the running total.
    const struct
    {
        const char* name;
        const char* value; // nullptr: an empty value
        int rows;          // tbl_usermeta rows afterwards
        const char* storedName;
        const char* metaName;
        int signalCount;
    } steps[] = {
        {"com.quillmere.phone", nullptr, 0, nullptr, "", 0},                      // nothing to delete
        {"com.quillmere.name", "Bob", 1, "com.quillmere.name", "Bob", 1},         // insert
        {"COM.QUILLMERE.NAME", "Robert", 1, "com.quillmere.name", "Robert", 1},   // update, name kept
        {"com.quillmere.name", "Robert", 1, "com.quillmere.name", "Robert", 0},   // unchanged
        {"com.quillmere.phone", "555", 2, "com.quillmere.phone", "Robert", 1},    // insert
        {"Com.Quillmere.Name", nullptr, 1, nullptr, "", 1},                       // delete
    };
    int expectedSignals = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(QStringLiteral("%1=%2").arg(QLatin1String(s.name), QLatin1String(s.value ? s.value : "")).toStdString());
        // The null string stands for an empty value, which deletes the entry if there is one and
        // otherwise does nothing and still succeeds.
        const QString value = s.value ? QString::fromLatin1(s.value) : QString();
        ASSERT_TRUE(bob()->setUserMetaData(m_Space.data(), false, QString::fromLatin1(s.name), value));
        EXPECT_EQ(rowCount(QStringLiteral("tbl_usermeta")), s.rows);
        EXPECT_EQ(bob()->getMetaName(), QString::fromLatin1(s.metaName));
        // The look-up ignores case, so an update written in capitals finds the entry stored in
        // lower case; the stored spelling therefore needs its own check.
        const CUserMeta* entry = bob()->findMeta(QString::fromLatin1(s.name));
        if (s.storedName) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->getUserMetaName(), QString::fromLatin1(s.storedName));
            EXPECT_EQ(entry->getUserMetaValue(), value);
            EXPECT_EQ(entry->getSpaceID(), kSpaceID);
        } else {
            EXPECT_EQ(entry, nullptr);
        }
        expectedSignals += s.signalCount;
        // The spy is not cleared between steps, so the sum is compared: it goes 0, 1, 2, 2, 3, 4,
        // and the unchanged value in the fourth step adds nothing.
        EXPECT_EQ(drainUserModified(modified), expectedSignals);
    }
    // What is stored loads back the same.
    ASSERT_TRUE(m_Space->loadMembers());
    EXPECT_EQ(bob()->getMetaValue(QStringLiteral("com.quillmere.phone")), QStringLiteral("555"));
    EXPECT_TRUE(bob()->getMetaName().isEmpty());
    // Every change above passed false for the event, so the queue stays empty although the rows
    // were written.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_eventout")), 0);
}

TEST_F(SpaceUserTest, MetaChangesQueueOneEventEach)
{
    seedTwoMembers();
    // Takes no event flag and queues by itself, one event for each of the five values.
    ASSERT_TRUE(bob()->setContactMetaData(m_Space.data(), QStringLiteral("Bob"), QStringLiteral("b@example.org"),
                                          QStringLiteral("555"), QStringLiteral("556"), QStringLiteral("notes")));
    ASSERT_TRUE(bob()->setUserMetaData(m_Space.data(), true, QStringLiteral("com.quillmere.phone"), QString()));
    const QList<CEvent> events = eventsOut();
    // The expected keys in queue order, matched by index with the values below. Phone appears
    // twice: first set to 555, then deleted, which is sent as an empty value.
    const QStringList keys = {QStringLiteral("com.quillmere.name"),  QStringLiteral("com.quillmere.email"),
                              QStringLiteral("com.quillmere.phone"), QStringLiteral("com.quillmere.mobile"),
                              QStringLiteral("com.quillmere.notes"), QStringLiteral("com.quillmere.phone")};
    const QStringList values = {QStringLiteral("Bob"), QStringLiteral("b@example.org"), QStringLiteral("555"),
                                QStringLiteral("556"), QStringLiteral("notes"),         QString()};
    // Has to be an ASSERT_, since the loop indexes both lists by the number of events.
    ASSERT_EQ(events.size(), keys.size());
    for (int i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events.at(i).getEventType(), quint32(CEventType::ET_SetUserData));
        EXPECT_EQ(events.at(i).setUserData.getUserName(), QStringLiteral("bob"));
        // Rights and meta changes share one event type, so the missing rights tell that only the
        // meta entry is meant.
        EXPECT_FALSE(events.at(i).setUserData.hasUserRights());
        const CMetaData meta = events.at(i).setUserData.getUserMetaData();
        EXPECT_EQ(meta.getKey(), keys.at(i));
        EXPECT_EQ(meta.getValue().toString(), values.at(i));
    }
    EXPECT_EQ(bob()->getMetaName(), QStringLiteral("Bob"));
    // Five entries were inserted and the phone was deleted again, which leaves four.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_usermeta")), 4);
}

TEST_F(SpaceUserTest, ActivatingADeviceRetiresOtherRecordsOfItsNumber)
{
    seedTwoMembers();
    // Sets up the three cases: an inactive record of number 42 to activate, an active record of
    // the same number that has to give way, and an active one of number 43 that must stay.
    const quint32 old42 = addDevice(m_Bob, QStringLiteral("B0000000000000000000000000000042"), 4, 42);
    const quint32 other42 = addDevice(m_Bob, QStringLiteral("B0000000000000000000000000000043"), 0, 42);
    const quint32 other43 = addDevice(m_Bob, QStringLiteral("B0000000000000000000000000000044"), 0, 43);
    ASSERT_TRUE(m_Space->loadMembers());

    // Starts at -1, a value no count can have, so an output that was not written cannot pass.
    int active = -1;
    ASSERT_TRUE(m_Space->setDeviceStatus(m_Bob, old42, 0, memberTestTime(), &active));
    EXPECT_EQ(bob()->getDevice(old42)->getDeviceStatus(), 0u);
    // Within a member only one device of a given number stays active: old42 goes to 0 and other42
    // therefore to 4, in the object here and in the row below.
    EXPECT_EQ(bob()->getDevice(other42)->getDeviceStatus(), 4u);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_device"), QStringLiteral("DeviceStatus"), other42), 4u);
    EXPECT_EQ(bob()->getDevice(other43)->getDeviceStatus(), 0u);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_device"), QStringLiteral("DeviceStatus"), other43), 0u);
    // Devices 1 (number 5), old42 and other43 are active.
    EXPECT_EQ(active, 3);

    // Both IDs have to match: an unknown device of bob is refused, and so is a real device under
    // an unknown member.
    EXPECT_FALSE(m_Space->setDeviceStatus(m_Bob, 99999, 0, memberTestTime(), &active));
    EXPECT_FALSE(m_Space->setDeviceStatus(99999, old42, 0, memberTestTime(), &active));
}

// Devices made for senders of incoming events carry no registration-server
// number (0); they are different devices and stay active side by side.
TEST_F(SpaceUserTest, DevicesWithoutNumberDoNotRetireEachOther)
{
    seedTwoMembers();
    const quint32 first = addDevice(m_Bob, QStringLiteral("B0000000000000000000000000000050"), 0, 0);
    ASSERT_TRUE(m_Space->loadMembers());
    quint32 second = 0;
    // Added through the Space and not as a bare row, since this is the path that retires active
    // devices sharing a number. Both records have number 0 here, which must not count as a match.
    ASSERT_TRUE(m_Space->addDevice(m_Bob, QStringLiteral("B0000000000000000000000000000051"), 0, 0, memberTestTime(), 3,
                                   QString(), QStringLiteral("0"), &second));
    EXPECT_EQ(bob()->getDevice(first)->getDeviceStatus(), 0u);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_device"), QStringLiteral("DeviceStatus"), first), 0u);
    EXPECT_EQ(bob()->getDevice(second)->getDeviceStatus(), 0u);
}

TEST_F(SpaceUserTest, SpaceAddsDevicesThatCanBeFoundAgain)
{
    seedTwoMembers();
    const int devices = rowCount(QStringLiteral("tbl_device"));
    const QString globalID = QStringLiteral("B0000000000000000000000000000060");
    quint32 deviceID = 0;
    // Number 5 is also that of bob's active first device, so this one call adds a record and
    // retires another.
    ASSERT_TRUE(m_Space->addDevice(m_Bob, globalID, 0, 5, memberTestTime(), 3, QStringLiteral("phone"),
                                   QStringLiteral("android"), &deviceID));
    ASSERT_NE(deviceID, 0u);
    CDeviceMember member;
    EXPECT_TRUE(m_Space->findDeviceMember(globalID, &member));
    EXPECT_TRUE(member == (CDeviceMember{m_Bob, deviceID}));
    EXPECT_EQ(m_Space->getDeviceGlobalID(deviceID), globalID);
    // The earlier active device with number 5 is retired.
    EXPECT_EQ(bob()->getDevice(m_BobDevice1)->getDeviceStatus(), 4u);
    // Just one more row: the retired device keeps its record and only its status changes.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_device")), devices + 1);

    const struct
    {
        const char* what;
        quint32 userID;
        QString globalID;
    } refused[] = {
        {"no global ID", m_Bob, QString()},
        {"unknown member", 99999, QStringLiteral("B0000000000000000000000000000061")},
        {"global ID the member has", m_Bob, globalID},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        // Starts at 7 so that the 0 expected below proves the call clears the output when it
        // fails.
        quint32 id = 7;
        QmLogCapture log; // the duplicate row is logged by the database layer
        EXPECT_FALSE(
            m_Space->addDevice(r.userID, r.globalID, 0, 5, memberTestTime(), 3, QString(), QStringLiteral("0"), &id));
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(rowCount(QStringLiteral("tbl_device")), devices + 1);
    }
    // The refused duplicate must not have dropped or replaced the entry: the global ID still leads
    // to the first record.
    EXPECT_TRUE(m_Space->findDeviceMember(globalID, &member));
    EXPECT_TRUE(member == (CDeviceMember{m_Bob, deviceID}));
}

TEST_F(SpaceUserTest, AddOrUpdateUserInsertsOrUpdatesByAddress)
{
    seedTwoMembers();
    const quint32 carolAddress = addAddress(QStringLiteral("carol"));
    quint32 carol = 0;
    // No member has this address yet, so a row is inserted. The new member can be fetched right
    // away without loadMembers().
    ASSERT_TRUE(m_Space->addOrUpdateUser(carolAddress, QStringLiteral("carol"), CSpaceUser::U_INVITED, memberTestTime(),
                                         0x541, &carol));
    ASSERT_NE(m_Space->getUser(carol), nullptr);
    EXPECT_EQ(m_Space->getUser(carol)->getUserRegName(), QStringLiteral("carol"));
    EXPECT_EQ(m_Space->getUser(carol)->getAddressID(), carolAddress);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserStatus"), carol), 2u);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserSpaceID"), carol), kSpaceID);

    // The local member's row is updated in place.
    const quint32 aliceAddress = m_Space->getUser(m_LocalUser)->getAddressID();
    quint32 same = 0;
    // Alice's address already has a member, so her row is found by the address, its rights go from
    // 0x7FF to 0xFFF, and the output is her existing ID.
    ASSERT_TRUE(m_Space->addOrUpdateUser(aliceAddress, QStringLiteral("alice"), CSpaceUser::U_ACTIVE, memberTestTime(),
                                         0xFFF, &same));
    EXPECT_EQ(same, m_LocalUser);
    EXPECT_EQ(quint32(m_Space->getLocalUserRights()), 0xFFFu);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserRights"), m_LocalUser), 0xFFFu);

    // Any other member is updated too, with an assertion.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(m_Space->addOrUpdateUser(carolAddress, QStringLiteral("carol"), CSpaceUser::U_ACTIVE, memberTestTime(),
                                         0x1, &same));
    EXPECT_EQ(same, carol);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(user_id == getSpaceCreator()) || (user_id == getLocalUser())")));
    EXPECT_EQ(m_Space->getUser(carol)->getUserStatus(), 0u);
    // Alice, bob and carol: the two updates added no second member for the same address.
    EXPECT_EQ(m_Space->getUsers().size(), 3);
}

TEST_F(SpaceUserTest, UserStatusIsStoredWithItsTime)
{
    seedTwoMembers();
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doUserModified);
    ASSERT_TRUE(m_Space->setUserStatus(m_Bob, CSpaceUser::U_KICKED, memberTestTime()));
    EXPECT_EQ(bob()->getUserStatus(), 5u);
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserStatus"), m_Bob), 5u);
    CDBQuery kick = CDBQuery::makeCachedQuery(QStringLiteral("SELECT KickTime FROM tbl_user WHERE ID = ?"));
    kick.bind(0, m_Bob);
    // The && keeps the order: next() is called only once execute() has succeeded.
    ASSERT_TRUE(kick.execute() && kick.next());
    // Exact equality holds, because the time is a whole number of milliseconds far below 2^53,
    // which a double represents without rounding.
    EXPECT_EQ(kick.value(0).toDouble(), dateTimeToMSecsDouble(memberTestTime()));
    // The same status again writes and signals nothing.
    ASSERT_TRUE(m_Space->setUserStatus(m_Bob, CSpaceUser::U_KICKED, memberTestTime().addSecs(5)));
    // The total covers both calls. The second one passed a time five seconds later, but the
    // unchanged status decides, so it adds no signal.
    EXPECT_EQ(drainUserModified(modified), 1);
    EXPECT_FALSE(m_Space->setUserStatus(99999, CSpaceUser::U_ACTIVE, memberTestTime()));
}

TEST_F(SpaceUserTest, ResetAfterClearKeepsOnlyCreatorAndLocalMember)
{
    seedTwoMembers();
    // Carol is neither the creator nor the local member, so she and her device have to be gone
    // after the reset.
    const quint32 carol = addMember(addAddress(QStringLiteral("carol")), CSpaceUser::U_ACTIVE, 0x1);
    addDevice(carol, kMemberBobDevice3, 0, 9);
    ASSERT_TRUE(m_Space->loadMembers());
    // Makes bob the creator in the loaded record, so that creator and local member are two
    // different members to keep.
    m_Space->record().SpaceCreator = m_Bob;
    // This and the quota values are set to something other than their defaults, as the reset could
    // not be seen otherwise.
    m_Space->record().ErrorText = QStringLiteral("some error");
    m_Space->record().HostQuota.hostUseHttps = 1;
    m_Space->record().HostQuota.spaceDisk = QStringLiteral("12");
    QSignalSpy spaceModified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);

    m_Space->resetMembersAfterClear();

    EXPECT_EQ(m_Space->getUsers().keys(), QList<quint32>({m_LocalUser, m_Bob}));
    for (quint32 id : {m_LocalUser, m_Bob}) {
        SCOPED_TRACE(id);
        // Status 4 is "Left Space": the two kept members stay as rows but no longer count as
        // joined.
        EXPECT_EQ(m_Space->getUser(id)->getUserStatus(), 4u);
        EXPECT_TRUE(m_Space->getUser(id)->getDevices().isEmpty());
        EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserStatus"), id), 4u);
    }
    CDeviceMember member;
    // Covers the devices of the kept members as well as carol's, so the device table has to be
    // emptied and not just trimmed.
    for (const QString& globalID : {kMemberBobDevice1, kMemberBobDevice3, QStringLiteral("A0000000000000000000000000000001")})
        EXPECT_FALSE(m_Space->findDeviceMember(globalID, &member));
    EXPECT_TRUE(m_Space->record().ErrorText.isEmpty());
    EXPECT_TRUE(m_Space->record().HostQuota == CHostQuotaInfo());
    EXPECT_TRUE(qmWaitFor([&] { return spaceModified.count() >= 1; }));
}

TEST_F(SpaceUserTest, OthersAreAnonymousWithoutTheMemberViewRight)
{
    seedTwoMembers(0x000);
    // Whether the Space is known to the registry or not: no member view.
    EXPECT_EQ(bob()->getDisplayName(kSpaceID), QStringLiteral("User #%1").arg(m_BobAddress));
    EXPECT_EQ(bob()->getDisplayName(kSpaceID + 50), QStringLiteral("User #%1").arg(m_BobAddress));
    // A member without the right still sees the own name; only the others are hidden.
    EXPECT_EQ(m_Space->getUser(m_LocalUser)->getDisplayName(kSpaceID), QStringLiteral("alice"));
    EXPECT_EQ(m_Space->getUser(m_LocalUser)->getDisplayName(kSpaceID + 50), QStringLiteral("alice"));
}

TEST_F(SpaceUserTest, DisplayNamesWithTheMemberViewRight)
{
    // Adds just bit 0x001 to the empty word of the test above, which is enough to show names.
    seedTwoMembers(0x001);
    // The profile belongs to the address and gives eve a full name, while bob gets his from a meta
    // entry, so both sources are covered.
    const QString profile = QStringLiteral(
        "<?xml version=\"1.0\"?><Profile><UserID>4</UserID><FullName>Eve Example</FullName></Profile>");
    const quint32 placeholder = addMember(addAddress(QStringLiteral("$QXRT-4711"), QStringLiteral("q@example.org")));
    const quint32 placeholderNoMail = addMember(addAddress(QStringLiteral("$ABCD-1234")));
    const quint32 mailOnly = addMember(addAddress(QString(), QStringLiteral("m@example.org")));
    const quint32 eve = addMember(addAddress(QStringLiteral("eve"), QString(), profile));
    addMeta(m_Bob, QStringLiteral("com.quillmere.name"), QStringLiteral("Bobby"));
    ASSERT_TRUE(m_Space->loadMembers());

    // A placeholder name gives way to the e-mail and is shown itself only if there is none. The
    // full-name setting changes just bob and eve, as the other three have no full name.
    const struct
    {
        quint32 user;
        const char* plain;
        const char* fullNames;
    } cases[] = {
        {m_Bob, "bob", "Bobby"},
        {placeholder, "q@example.org", "q@example.org"},
        {placeholderNoMail, "$ABCD-1234", "$ABCD-1234"},
        {mailOnly, "m@example.org", "m@example.org"},
        {eve, "eve", "Eve Example"},
    };
    // Runs while the setting still has its default, so it has to come before the setting is
    // switched on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(m_Space->getUser(c.user)->getDisplayName(kSpaceID), QString::fromLatin1(c.plain));
    }
    // Made before the setting is written, so a failure in the lines below cannot leave it on for
    // later tests.
    MemberSettingGuard guard(ESetting::DisplayFullName);
    ASSERT_TRUE(settings()->setSetting(ESetting::DisplayFullName, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullNames);
        // The same objects give other names without a reload, so the setting has to be read at the
        // time of the call.
        EXPECT_EQ(m_Space->getUser(c.user)->getDisplayName(kSpaceID), QString::fromLatin1(c.fullNames));
    }
}

TEST_F(SpaceUserTest, ContactInfoPrefersTheAddressProfile)
{
    seedTwoMembers();
    // A set but empty full name counts; a missing phone falls back to the meta entry.
    const QString profile = QStringLiteral(
        "<?xml version=\"1.0\"?><Profile><FullName></FullName><Mobile>777</Mobile></Profile>");
    const quint32 eve = addMember(addAddress(QStringLiteral("eve"), QString(), profile));
    // Both members get the same five entries, so any difference between their contacts comes from
    // the address.
    for (quint32 id : {m_Bob, eve}) {
        addMeta(id, QStringLiteral("com.quillmere.name"), QStringLiteral("Meta Name"));
        addMeta(id, QStringLiteral("com.quillmere.email"), QStringLiteral("meta@example.org"));
        addMeta(id, QStringLiteral("com.quillmere.phone"), QStringLiteral("111"));
        addMeta(id, QStringLiteral("com.quillmere.mobile"), QStringLiteral("222"));
        addMeta(id, QStringLiteral("com.quillmere.notes"), QStringLiteral("notes"));
    }
    ASSERT_TRUE(m_Space->loadMembers());

    const CUserContact bobContact = bob()->getContactInfo();
    EXPECT_EQ(bobContact.name, QStringLiteral("Meta Name"));
    // Bob's address has an e-mail, which wins over the meta entry; eve's has none, so hers comes
    // from the meta entry.
    EXPECT_EQ(bobContact.email, QStringLiteral("bob@example.org"));
    EXPECT_EQ(bobContact.phone, QStringLiteral("111"));
    EXPECT_EQ(bobContact.mobile, QStringLiteral("222"));
    EXPECT_EQ(bobContact.notes, QStringLiteral("notes"));

    const CUserContact eveContact = m_Space->getUser(eve)->getContactInfo();
    // The profile has the element with no text. That counts as set, so "Meta Name" must not stand
    // in for it.
    EXPECT_TRUE(eveContact.name.isEmpty());
    EXPECT_EQ(eveContact.email, QStringLiteral("meta@example.org"));
    EXPECT_EQ(eveContact.phone, QStringLiteral("111"));
    // The profile's 777 wins over the 222 of the meta entry, while the phone, missing from the
    // profile, came from the meta entry.
    EXPECT_EQ(eveContact.mobile, QStringLiteral("777"));

    // A named address without server is on the default server; an e-mail
    // address has none and the login's server stands in.
    EXPECT_EQ(bob()->getRegServerName(), QStringLiteral("QuillmereMaster"));
    const quint32 mailOnly = addMember(addAddress(QString(), QStringLiteral("m@example.org")));
    ASSERT_TRUE(m_Space->loadMembers());
    // Set after the members were loaded, so the fallback has to read the login when the server
    // name is asked for.
    regServer()->setLogin(kRegistrationID, QStringLiteral("alice"), QStringLiteral("OtherServer"), 5);
    EXPECT_EQ(m_Space->getUser(mailOnly)->getRegServerName(), QStringLiteral("OtherServer"));
}

// A plain TEST without the fixture, since the check is a static function of the name and needs no
// Space or database.
TEST(UserAddressTest, PlaceholderUserNames)
{
    // The accepted names have a dollar sign, four or six capitals or digits, a dash, and four or
    // five digits. The others break one part each, such as three characters before the dash in
    // "$ABC-1234", three digits after it in "$ABCD-123", or a lower-case letter.
    const struct
    {
        const char* name;
        bool placeholder;
    } cases[] = {
        {"$AB12-1234", true},  {"$ABCDEF-00001", true}, {"$ab12-1234", false}, {"$ABC-1234", false},
        {"$ABCD-123", false},  {"$ABCD-12a4", false},   {"ABCDE-12345", false}, {"$ABCD1234", false},
        {"", false},           {"$ABCD-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CUserAddress::isPlaceholderUserName(QString::fromLatin1(c.name)), c.placeholder);
    }
}
