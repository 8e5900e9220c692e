// Member look-ups of a Space and the default device of an event sender the
// Space does not know yet.

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "SpaceMemberTestUtil.h"
#include "core/CUserAddress.h"
#include "core/CUserDevice.h"
#include "core/CUserManager.h"

// Checks how a Space finds its members by name, e-mail address or device, and what it creates when
// an event comes from an unknown device. Tests write addresses, members and devices to the
// database and then call loadMembers(), so that the Space sees those rows. The helpers return the
// new IDs, which the tests compare with the look-up results. Where nothing may be created, table
// row counts from before and after are compared.
class SpaceMemberLookupTest : public SpaceMemberTest
{
protected:
    void SetUp() override
    {
        SpaceMemberTest::SetUp();
        // Comes after the base set-up and before any helper runs, because makeLocalMemberInBook
        // looks alice up in the loaded book.
        userManager()->loadAddressBook();
    }

    // The local member "alice" on the address the loaded book holds for her.
    void makeLocalMemberInBook(quint32 rights)
    {
        const quint32 self = userManager()->findAddressID(QStringLiteral("alice"), QString());
        // A failed assertion here leaves only this helper, not the test that called it; the local
        // member is then not set up, and the test goes on.
        ASSERT_NE(self, 0u);
        m_LocalUser = addMember(self, CSpaceUser::U_ACTIVE, rights);
        m_LocalDevice = addDevice(m_LocalUser, QStringLiteral("A0000000000000000000000000000001"), 0, 1);
        // Adding the rows does not make them local. The Space's record has to name the member and
        // the device as its own.
        m_Space->record().LocalUser = m_LocalUser;
        m_Space->record().LocalDevice = m_LocalDevice;
    }

    // Returns the member's ID, not the address ID. Name or e-mail address may be empty, which
    // gives members that can be found by only one of the two.
    quint32 memberWith(const QString& name, const QString& email, int status, quint32 rights = 0x541)
    {
        quint32 address = 0;
        // EXPECT and not ASSERT, since the fatal form needs a function that returns void.
        EXPECT_TRUE(userManager()->addOrUpdateAddress(name, QString(), email, 0, &address));
        return addMember(address, status, rights);
    }
};

TEST_F(SpaceMemberLookupTest, NamesMatchWithCaseAndEmailAddressesWithout)
{
    makeLocalMemberInBook(0x7FF);
    const quint32 bob = memberWith(QStringLiteral("bob"), QString(), CSpaceUser::U_ACTIVE);
    const quint32 dora = memberWith(QString(), QStringLiteral("Dora@Example.org"), CSpaceUser::U_INVITED);
    const quint32 named = memberWith(QStringLiteral("doro"), QStringLiteral("dora@example.org"), CSpaceUser::U_ACTIVE);
    const quint32 device = addDevice(bob, QStringLiteral("B0000000000000000000000000000001"));
    ASSERT_TRUE(m_Space->loadMembers());

    // Checked for null first and fatally, because the next line dereferences the result of the
    // same look-up.
    ASSERT_NE(m_Space->getUserByRegName(QStringLiteral("bob")), nullptr);
    EXPECT_EQ(m_Space->getUserByRegName(QStringLiteral("bob"))->getID(), bob);
    EXPECT_EQ(m_Space->getUserByRegName(QStringLiteral("Bob")), nullptr);
    ASSERT_NE(m_Space->getUserByEmail(QStringLiteral("DORA@example.ORG")), nullptr);
    EXPECT_EQ(m_Space->getUserByEmail(QStringLiteral("DORA@example.ORG"))->getID(), dora);
    EXPECT_NE(m_Space->getUserByEmail(QStringLiteral("dora@example.org"))->getID(), named);
    ASSERT_NE(m_Space->getUserByRegNameOrEmail(QString(), QStringLiteral("dora@EXAMPLE.org")), nullptr);
    EXPECT_EQ(m_Space->getUserByRegNameOrEmail(QString(), QStringLiteral("dora@EXAMPLE.org"))->getID(), dora);
    EXPECT_EQ(m_Space->getUserByRegNameOrEmail(QStringLiteral("doro"), QString())->getID(), named);
    EXPECT_EQ(m_Space->getUserByRegNameOrEmail(QStringLiteral("nobody"), QString()), nullptr);
    ASSERT_NE(m_Space->getUserByDeviceID(device), nullptr);
    EXPECT_EQ(m_Space->getUserByDeviceID(device)->getID(), bob);
    // An ID that no device has gives a null pointer, not some default member.
    EXPECT_EQ(m_Space->getUserByDeviceID(device + 100), nullptr);

    // Started only now, so the single logged "::" belongs to the look-up of "a::b", which is
    // refused with a null result.
    QmLogCapture log;
    EXPECT_EQ(m_Space->getUserByRegName(QStringLiteral("a::b")), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("::")), 1);
}

// Alice starts as the only member whose rights make her an administrator; bob's 0x541 is not
// enough. Once carol joins with 0x7FF there are two, and alice is no longer the last.
TEST_F(SpaceMemberLookupTest, LastAdministratorCreatorAndOwner)
{
    makeLocalMemberInBook(0xFFF);
    const quint32 bob = memberWith(QStringLiteral("bob"), QString(), CSpaceUser::U_ACTIVE, 0x541);
    ASSERT_TRUE(m_Space->loadMembers());
    m_Space->record().SpaceCreator = m_LocalUser;
    m_Space->record().SpaceOwner = bob;
    EXPECT_TRUE(m_Space->isLastAdministrator(m_LocalUser));
    EXPECT_FALSE(m_Space->isLastAdministrator(bob));
    EXPECT_EQ(m_Space->getCreatorName(false), QStringLiteral("alice"));
    EXPECT_EQ(m_Space->getOwnerName(true), QStringLiteral("bob"));
    EXPECT_EQ(m_Space->getCreatorRegServerName(), QStringLiteral("QuillmereMaster"));

    memberWith(QStringLiteral("carol"), QString(), CSpaceUser::U_ACTIVE, 0x7FF);
    // Carol exists only in the database until the members are loaded again; without this the next
    // check would still see the old list.
    ASSERT_TRUE(m_Space->loadMembers());
    EXPECT_FALSE(m_Space->isLastAdministrator(m_LocalUser));
    // No member has this ID. The owner's name is then empty, so a record pointing to an unknown
    // member is tolerated.
    m_Space->record().SpaceOwner = 9999;
    EXPECT_TRUE(m_Space->getOwnerName(false).isEmpty());
}

// The request is 0 only when the phase is one of the two active ones and the lowest rights bit is
// set. 0x540 is 0x541 without that bit and gives 3; 0x7FF has the bit, but phase 2 still gives 3.
TEST_F(SpaceMemberLookupTest, AddressFlagRequestByPhaseAndReadRight)
{
    const struct
    {
        quint32 phase;
        quint32 rights;
        int request;
    } cases[] = {{CSpace::P_ACTIVE, 0x1, 0}, {CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS, 0x541, 0},
                 {CSpace::P_ACTIVE, 0x540, 3}, {2, 0x7FF, 3}};
    makeLocalMemberInBook(0x1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        // The rights go through the database and a reload, while the phase is set directly in the
        // record below. Both have to be in place before the request is asked for.
        ASSERT_TRUE(CDBAPI().setUserStatusAndRights(m_LocalUser, CSpaceUser::U_ACTIVE,
                                                    QDateTime::currentDateTimeUtc(), c.rights));
        ASSERT_TRUE(m_Space->loadMembers());
        m_Space->record().Phase = c.phase;
        EXPECT_EQ(m_Space->getAddressFlagRequest(), c.request);
    }
}

// Goes from senders that get nothing to senders that get a device: known device, unknown device
// without a name, kicked member, member who left, stranger. The row count taken first is compared
// after the refusals and before the first creation.
TEST_F(SpaceMemberLookupTest, SenderDevicesAreCreatedOnlyForMembersThatMaySend)
{
    makeLocalMemberInBook(0x7FF);
    const quint32 kicked = memberWith(QStringLiteral("eve"), QString(), CSpaceUser::U_KICKED);
    const quint32 left = memberWith(QStringLiteral("lea"), QString(), CSpaceUser::U_INACTIVE);
    const quint32 known = memberWith(QStringLiteral("bob"), QString(), CSpaceUser::U_ACTIVE);
    const quint32 knownDevice = addDevice(known, QStringLiteral("B0000000000000000000000000000001"));
    ASSERT_TRUE(m_Space->loadMembers());
    const int devicesBefore = rowCount(QStringLiteral("tbl_device"));

    // A known device is found by its ID alone, so the empty user name does no harm here.
    EXPECT_EQ(m_Space->getDeviceIDByDeviceGlobalID(QStringLiteral("B0000000000000000000000000000001"), QString()),
              knownDevice);
    // Unknown device without a user name: nothing is made.
    EXPECT_EQ(m_Space->getDeviceIDByDeviceGlobalID(QStringLiteral("C0000000000000000000000000000001"), QString()), 0u);
    // A kicked sender gets no device.
    {
        QmLogCapture log;
        EXPECT_EQ(m_Space->getDeviceIDByDeviceGlobalID(QStringLiteral("E0000000000000000000000000000001"),
                                                       QStringLiteral("eve")),
                  0u);
        EXPECT_TRUE(log.contains(QStringLiteral("The user has been kicked:")));
    }
    // Three look-ups have passed and no device row was added. The check has to stand before lea's
    // look-up, which does add one.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_device")), devicesBefore);
    EXPECT_EQ(m_Space->getUser(kicked)->getUserStatus(), quint32(CSpaceUser::U_KICKED));

    // A member that had left is active again before its device is added.
    const quint32 leaDevice =
        m_Space->getDeviceIDByDeviceGlobalID(QStringLiteral("L0000000000000000000000000000001"), QStringLiteral("lea"));
    ASSERT_NE(leaDevice, 0u);
    EXPECT_EQ(m_Space->getUser(left)->getUserStatus(), quint32(CSpaceUser::U_ACTIVE));
    EXPECT_EQ(m_Space->getUserByDeviceID(leaDevice)->getID(), left);
    // The same device ID without a name now answers the device just made, so the creation was
    // registered with the Space and is not repeated.
    EXPECT_EQ(m_Space->getDeviceIDByDeviceGlobalID(QStringLiteral("L0000000000000000000000000000001"), QString()),
              leaDevice);

    // A stranger gets an address, a member and the default device.
    const quint32 zedDevice =
        m_Space->getDeviceIDByDeviceGlobalID(QStringLiteral("Z0000000000000000000000000000001"), QStringLiteral("zed"));
    ASSERT_NE(zedDevice, 0u);
    const CSpaceUser* zed = m_Space->getUserByDeviceID(zedDevice);
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(zed->getUserRegName(), QStringLiteral("zed"));
    EXPECT_EQ(zed->getUserStatus(), quint32(CSpaceUser::U_ACTIVE));
    // The stranger becomes an active member but holds no rights: being seen as a sender grants
    // nothing.
    EXPECT_EQ(quint32(zed->getUserRights()), 0u);
    // The member refers to the address the book finds under the same name, so member and address
    // book agree on who zed is.
    EXPECT_EQ(zed->getAddressID(), userManager()->findAddressID(QStringLiteral("zed"), QString()));
    ASSERT_NE(zed->getDevice(zedDevice), nullptr);
    EXPECT_EQ(zed->getDevice(zedDevice)->getDeviceCatagory(), 3u);
    // Met in a Space the user may read: visible.
    EXPECT_EQ(userManager()->getAddress(zed->getAddressID()).getAddressFlags() & CUserAddress::A_Invisible, 0u);
}

// Each call pairs one over-long value with an acceptable one, so the limit on the device ID and
// the limit on the name are tested separately.
TEST_F(SpaceMemberLookupTest, SenderDevicesWithOverLongValuesAreNotCreated)
{
    makeLocalMemberInBook(0x7FF);
    ASSERT_TRUE(m_Space->loadMembers());
    const int devicesBefore = rowCount(QStringLiteral("tbl_device"));
    const int usersBefore = rowCount(QStringLiteral("tbl_user"));
    // One character above the limit, the shortest text that has to be refused.
    const QString longID(CUserAddress::kMaxNameLength + 1, QLatin1Char('A'));
    const QString longName(CUserAddress::kMaxNameLength + 1, QLatin1Char('n'));
    QmLogCapture log;
    EXPECT_EQ(m_Space->getDeviceIDByDeviceGlobalID(longID, QStringLiteral("zed")), 0u);
    EXPECT_EQ(m_Space->getDeviceIDByDeviceGlobalID(QStringLiteral("Z0000000000000000000000000000002"), longName), 0u);
    EXPECT_EQ(rowCount(QStringLiteral("tbl_device")), devicesBefore);
    // Users are counted as well as devices, because a refusal that came after the member was added
    // would leave a member without a device.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_user")), usersBefore);
}
