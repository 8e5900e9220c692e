/*
 * Runs the CDBAPI calls for invitations, address book entries, members, devices and user meta
 * values against a schema that a DbSchemaEnvironment sets up at the start of the test. Rows go in
 * through the API, which hands back their ids through out-parameters, and those ids feed the later
 * updates, page reads and checks. Results are read back either through the API's own list queries
 * or with a direct SELECT, which shows stored NULLs and columns that the lists may not carry.
 * Steps within a test build on each other, so moving one changes what the later expectations see.
 * Calls that are expected to fail mostly run inside a DbLogCapture scope.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"

namespace {
// Times are small UTC millisecond counts, so a stored time can be compared directly:
// timeOfMemberTest(1000) is expected back from a column as 1000.0.
QDateTime timeOfMemberTest(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QVariant userColumnOfMemberTest(quint32 id, const char* column)
{
    return dbValue(QStringLiteral("SELECT %1 FROM tbl_user WHERE ID = %2").arg(QLatin1String(column)).arg(id));
}
} // namespace

// The fourth argument of insertInvitation is the id of an invitation to replace, with 0 when there
// is none.
TEST(DbMember, InvitationsReplaceAndRead)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 first = 0, second = 0;
    ASSERT_TRUE(api.insertInvitation(1, 10, QStringLiteral("<invite/>"), 0, &first));
    EXPECT_GT(first, 0u);
    // Names the first invitation as the one to replace. The list for 1 must then hold the second
    // alone, although the two were inserted with different numbers, 10 and 11.
    ASSERT_TRUE(api.insertInvitation(1, 11, QStringLiteral("<invite2/>"), first, &second));
    CDBQuery list = api.getInvitations(1);
    EXPECT_EQ(dbIdsOf(list), QList<quint32>{second});
    ASSERT_TRUE(api.setInvitationRead(second));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT `Read` FROM tbl_invitation WHERE ID = %1").arg(second)).toInt(), 1);

    // A failing insert keeps the invitation it was to replace.
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TRIGGER h9_no_invite BEFORE INSERT ON tbl_invitation BEGIN SELECT "
                                      "RAISE(ABORT, 'no'); END")));
    // Starts at 77 so that the 0 expected below proves the failed insert wrote to the
    // out-parameter instead of leaving it alone.
    quint32 third = 77;
    DbLogCapture log;
    EXPECT_FALSE(api.insertInvitation(1, 12, QStringLiteral("x"), second, &third));
    EXPECT_EQ(third, 0u);
    // If the old row were removed before the insert and not restored, this list would be empty.
    // Removal and insert have to succeed or fail together.
    CDBQuery kept = api.getInvitations(1);
    EXPECT_EQ(dbIdsOf(kept), QList<quint32>{second});
    // The trigger fires on INSERT, so it does not get in the way of this delete.
    ASSERT_TRUE(api.deleteInvitation(second));
    CDBQuery none = api.getInvitations(1);
    EXPECT_FALSE(none.next());
}

// Entries a, b and c belong to registration 1 and d to registration 2. They differ in name, server
// and flags so that each later check can tell which rows a call touched.
TEST(DbMember, AddressBookEntriesFlagsAndMarks)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(api.insertAddress(1, QStringLiteral("ann"), QStringLiteral("srv-b"), QStringLiteral("a@x"), 0,
                                  QStringLiteral("p"), &a));
    // Entry b passes null strings and entry c passes empty ones. Both forms must be stored as
    // NULL, which the two checks below confirm for a name and for an e-mail. Both inserts succeed
    // under the same registration, so missing names do not clash.
    ASSERT_TRUE(api.insertAddress(1, QString(), QStringLiteral("srv-a"), QString(), 0, QString(), &b));
    ASSERT_TRUE(api.insertAddress(1, QStringLiteral(""), QStringLiteral("srv-c"), QStringLiteral(""), 1, QString(), &c));
    EXPECT_TRUE(dbValue(QStringLiteral("SELECT UserRegName FROM tbl_addressbook WHERE ID = %1").arg(b)).isNull());
    EXPECT_TRUE(dbValue(QStringLiteral("SELECT RegEmail FROM tbl_addressbook WHERE ID = %1").arg(c)).isNull());
    {
        DbLogCapture log;
        // The name "ann" is already taken within registration 1, so this fails even though the
        // server differs. The same name under registration 2 is accepted right after, which makes
        // the name unique per registration.
        EXPECT_FALSE(api.insertAddress(1, QStringLiteral("ann"), QString(), QString(), 0, QString(), &d));
        EXPECT_EQ(d, 0u);
    }
    ASSERT_TRUE(api.insertAddress(2, QStringLiteral("ann"), QString(), QString(), 0, QString(), &d));

    // Entry a goes from flags 0 to 4. Entry c already has flags 1 and keeps them, becoming neither
    // 4 nor 5, and d stays at 0 because it belongs to registration 2.
    ASSERT_TRUE(api.markAddressesOfRegistration(1));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT AddressFlags FROM tbl_addressbook WHERE ID = %1").arg(a)).toInt(), 4);
    EXPECT_EQ(dbValue(QStringLiteral("SELECT AddressFlags FROM tbl_addressbook WHERE ID = %1").arg(c)).toInt(), 1);
    EXPECT_EQ(dbValue(QStringLiteral("SELECT AddressFlags FROM tbl_addressbook WHERE ID = %1").arg(d)).toInt(), 0);
    CDBQuery names = api.getAddressServerNames(1);
    // The order follows the server name, not the id: b is at srv-a and a at srv-b. Entry c at
    // srv-c, whose flags are 1, is not listed.
    EXPECT_EQ(dbIdsOf(names), (QList<quint32>{b, a}));

    // Without the two optional pointers the update must leave flags and profile alone, so 4 and
    // "p" are still expected below, while the null e-mail replaces "a@x" with NULL.
    ASSERT_TRUE(api.updateAddress(a, QStringLiteral("anne"), QStringLiteral("srv"), QString()));
    CDBQuery book = api.getAddressBook(1);
    // Shows that the loop really met entry a. Without it the test would pass with no check made if
    // the row were missing from the book.
    bool seen = false;
    while (book.next()) {
        if (book.getUInt(QStringLiteral("ID")) != a)
            continue;
        seen = true;
        EXPECT_EQ(book.getString(QStringLiteral("UserRegName")), QStringLiteral("anne"));
        EXPECT_TRUE(book.value(QStringLiteral("RegEmail")).isNull());
        EXPECT_EQ(book.getInt(QStringLiteral("AddressFlags")), 4);
        EXPECT_EQ(book.getString(QStringLiteral("UserProfile")), QStringLiteral("p"));
    }
    EXPECT_TRUE(seen);
    const int flags = 2;
    const QString profile = QStringLiteral("q");
    // With the pointers given, flags and profile are written too, and the flags go from 4 to 2.
    ASSERT_TRUE(api.updateAddress(a, QStringLiteral("anne"), QStringLiteral("srv"), QString(), &flags, &profile));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT AddressFlags FROM tbl_addressbook WHERE ID = %1").arg(a)).toInt(), 2);
    // Replaces the flags instead of adding to them: 2 becomes 8, not 10.
    ASSERT_TRUE(api.setAddressFlags(a, 8));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT AddressFlags FROM tbl_addressbook WHERE ID = %1").arg(a)).toInt(), 8);
}

TEST(DbMember, MembersStatusTimesAndPaging)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    // The member list is later expected to give a non-empty UserRegName for its rows, so the
    // members here refer to real address entries.
    quint32 addr[4] = {};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(api.insertAddress(1, QStringLiteral("u%1").arg(i), QStringLiteral("s"), QString(), 0, QString(), &addr[i]));
    quint32 u1 = 0, u2 = 0, u3 = 0, other = 0;
    // The status decides which column gets the time. Status 0 puts 1000 into JoinTime for u1, and
    // status 2 puts 2000 into InviteTime for u2.
    ASSERT_TRUE(api.insertUser(5, addr[0], 0, timeOfMemberTest(1000), 0xFFF, &u1));
    ASSERT_TRUE(api.insertUser(5, addr[1], 2, timeOfMemberTest(2000), 1, &u2));
    // The trailing true keeps the status time from being written: JoinTime stays NULL although the
    // status is 0, while LastActiveTime still gets 3000.
    ASSERT_TRUE(api.insertUser(5, addr[2], 0, timeOfMemberTest(3000), 1, &u3, true));
    ASSERT_TRUE(api.insertUser(6, addr[3], 0, timeOfMemberTest(4000), 1, &other));
    EXPECT_EQ(userColumnOfMemberTest(u1, "JoinTime").toDouble(), 1000.0);
    EXPECT_EQ(userColumnOfMemberTest(u2, "InviteTime").toDouble(), 2000.0);
    EXPECT_TRUE(userColumnOfMemberTest(u3, "JoinTime").isNull());
    EXPECT_EQ(userColumnOfMemberTest(u3, "LastActiveTime").toDouble(), 3000.0);
    quint32 dup = 5;
    {
        DbLogCapture log;
        // Address addr[0] is already a member of space 5, so the insert fails and dup goes from 5
        // to 0.
        EXPECT_FALSE(api.insertUser(5, addr[0], 0, timeOfMemberTest(1), 0, &dup));
        EXPECT_EQ(dup, 0u);
    }

    // Status 4 stamps LeaveTime and LastActiveTime with 5000 and must not disturb the JoinTime of
    // 1000 from the insert.
    ASSERT_TRUE(api.setUserStatus(u1, 4, timeOfMemberTest(5000)));
    EXPECT_EQ(userColumnOfMemberTest(u1, "LeaveTime").toDouble(), 5000.0);
    EXPECT_EQ(userColumnOfMemberTest(u1, "LastActiveTime").toDouble(), 5000.0);
    EXPECT_EQ(userColumnOfMemberTest(u1, "JoinTime").toDouble(), 1000.0);
    {
        DbLogCapture log;
        // The change to status 3 is refused, and the row must keep the 4 it had.
        EXPECT_FALSE(api.setUserStatus(u1, 3, timeOfMemberTest(6000)));
    }
    EXPECT_EQ(userColumnOfMemberTest(u1, "UserStatus").toInt(), 4);
    ASSERT_TRUE(api.setUserStatusAndRights(u2, 0, timeOfMemberTest(7000), 3));
    EXPECT_EQ(userColumnOfMemberTest(u2, "JoinTime").toDouble(), 7000.0);
    EXPECT_EQ(userColumnOfMemberTest(u2, "UserRights").toInt(), 3);
    // The trailing true works as it does for insertUser: status 5 is stored, but KickTime is not
    // stamped.
    ASSERT_TRUE(api.setUserStatusAndRights(u2, 5, timeOfMemberTest(8000), 4, true));
    EXPECT_TRUE(userColumnOfMemberTest(u2, "KickTime").isNull());
    EXPECT_EQ(userColumnOfMemberTest(u2, "UserStatus").toInt(), 5);
    ASSERT_TRUE(api.setUserColumn(u2, QStringLiteral("UserRights"), 9u));
    EXPECT_EQ(userColumnOfMemberTest(u2, "UserRights").toInt(), 9);

    // The invalid QDateTime ends up in KickTime. An update stores it as 0.0 and not as NULL, so
    // both checks below are needed.
    ASSERT_TRUE(api.updateUser(u3, 0, timeOfMemberTest(1), timeOfMemberTest(2), timeOfMemberTest(3), QDateTime(),
                               timeOfMemberTest(5), 7));
    EXPECT_EQ(userColumnOfMemberTest(u3, "KickTime").toDouble(), 0.0);
    EXPECT_FALSE(userColumnOfMemberTest(u3, "KickTime").isNull());
    quint32 withTimes = 0;
    // Inserting with explicit times treats invalid values differently per column: KickTime becomes
    // NULL, but LastActiveTime becomes 0.0.
    ASSERT_TRUE(api.insertUserWithTimes(7, addr[0], 0, timeOfMemberTest(1), QDateTime(), QDateTime(), QDateTime(),
                                        QDateTime(), 1, &withTimes));
    EXPECT_TRUE(userColumnOfMemberTest(withTimes, "KickTime").isNull());
    EXPECT_EQ(userColumnOfMemberTest(withTimes, "LastActiveTime").toDouble(), 0.0);

    // A limit of 0 means no limit, and a last id of 0 starts from the beginning.
    CDBQuery all = api.getUsersOfSpace(5, 0, 0);
    QList<quint32> ids;
    while (all.next()) {
        ids << all.getUInt(QStringLiteral("ID"));
        EXPECT_FALSE(all.getString(QStringLiteral("UserRegName")).isEmpty());
    }
    EXPECT_EQ(ids, (QList<quint32>{u1, u2, u3}));
    CDBQuery page = api.getUsersOfSpace(5, 1, u1);
    EXPECT_EQ(dbIdsOf(page).size(), 1);
    // The last id is exclusive: going on after u2 yields u3 alone, although up to five rows are
    // allowed.
    CDBQuery page2 = api.getUsersOfSpace(5, 5, u2);
    EXPECT_EQ(dbIdsOf(page2), QList<quint32>{u3});
    CDBQuery addresses = api.getAddressesOfSpace(5, 0, addr[0]);
    EXPECT_EQ(dbIdsOf(addresses), (QList<quint32>{addr[1], addr[2]}));

    // The bound is inclusive, since other was inserted at exactly 4000 and is listed. Member u1
    // last changed at 5000 and u2 at 7000 or later. Member u3 drops out because updateUser above
    // rewrote its times to 5 or less.
    CDBQuery changed = api.getUsersChangedSince({5, 6}, timeOfMemberTest(4000));
    EXPECT_EQ(dbIdsOf(changed), (QList<quint32>{u1, u2, other}));
    // An empty list of spaces matches no member, not all of them.
    CDBQuery noSpaces = api.getUsersChangedSince({}, timeOfMemberTest(0));
    EXPECT_FALSE(noSpaces.next());
    // Status 6 hides a member from the changed list, even though its change at 9000 lies far past
    // the bound of 0.
    ASSERT_TRUE(api.setUserStatus(other, 6, timeOfMemberTest(9000)));
    CDBQuery notInSpace = api.getUsersChangedSince({6}, timeOfMemberTest(0));
    EXPECT_FALSE(notInSpace.next());
}

TEST(DbMember, DevicesAndMetaValuesPageOnPairs)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 u1 = 0, u2 = 0;
    ASSERT_TRUE(api.insertUser(5, 1, 0, timeOfMemberTest(1), 0, &u1));
    ASSERT_TRUE(api.insertUser(5, 2, 0, timeOfMemberTest(1), 0, &u2));
    quint32 d[5] = {};
    // Devices of u2 and u1 are inserted alternately, so the order of device ids differs from the
    // order by user. The page checks below depend on that.
    ASSERT_TRUE(api.insertDevice(u2, QStringLiteral("dA"), 0, 11, timeOfMemberTest(100), 1, QStringLiteral("PC"),
                                 QStringLiteral("linux"), &d[0]));
    ASSERT_TRUE(api.insertDevice(u1, QStringLiteral("dB"), 4, 12, timeOfMemberTest(200), 1, QString(), QString(), &d[1]));
    ASSERT_TRUE(api.insertDevice(u2, QStringLiteral("dC"), 0, 13, timeOfMemberTest(300), 2, QString(), QString(), &d[2]));
    {
        DbLogCapture log;
        // A category of 0 is logged as a failed check, but the device is inserted all the same.
        // The searched text has to match the spelling in the message.
        ASSERT_TRUE(api.insertDevice(u1, QStringLiteral("dD"), 0, 14, timeOfMemberTest(400), 0, QString(), QString(), &d[3]));
        EXPECT_TRUE(log.contains(QStringLiteral("catagory != 0")));
        EXPECT_FALSE(api.insertDevice(u1, QStringLiteral("dD"), 0, 14, timeOfMemberTest(400), 1, QString(), QString(), &d[4]));
        EXPECT_EQ(d[4], 0u);
    }
    // An invalid leave time stays NULL here, whereas insertDevice with status 4 stamped LeaveTime
    // with 200 for d[1].
    ASSERT_TRUE(api.insertDeviceWithTimes(u1, QStringLiteral("dE"), 0, 15, timeOfMemberTest(1), QDateTime(), QDateTime(),
                                          timeOfMemberTest(2), 1, QString(), QString(), &d[4]));
    EXPECT_TRUE(dbValue(QStringLiteral("SELECT LeaveTime FROM tbl_device WHERE ID = %1").arg(d[4])).isNull());
    EXPECT_EQ(dbValue(QStringLiteral("SELECT LeaveTime FROM tbl_device WHERE ID = %1").arg(d[1])).toDouble(), 200.0);

    CDBQuery ofUser = api.getDevicesOfUser(u1);
    EXPECT_EQ(dbIdsOf(ofUser), (QList<quint32>{d[1], d[3], d[4]}));
    CDBQuery first = api.getDevicesOfSpace(5, 0, 0, 0);
    EXPECT_EQ(dbIdsOf(first), (QList<quint32>{d[1], d[3], d[4], d[0], d[2]}));
    // Pages continue after the pair of user and device. After (u1, d[3]) come d[4] of u1 and then
    // d[0] of u2. Comparing device ids alone would lose d[0], whose id is lower than that of d[3].
    CDBQuery next = api.getDevicesOfSpace(5, 2, u1, d[3]);
    EXPECT_EQ(dbIdsOf(next), (QList<quint32>{d[4], d[0]}));

    ASSERT_TRUE(api.setDeviceStatus(d[0], 5, timeOfMemberTest(900)));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT KickTime FROM tbl_device WHERE ID = %1").arg(d[0])).toDouble(), 900.0);
    {
        DbLogCapture log;
        EXPECT_FALSE(api.setDeviceStatus(d[0], 2, timeOfMemberTest(950)));
    }
    EXPECT_EQ(dbValue(QStringLiteral("SELECT DeviceStatus FROM tbl_device WHERE ID = %1").arg(d[0])).toInt(), 5);

    // The list names the devices to keep, so d[1] and d[4] go and d[3] stays.
    ASSERT_TRUE(api.deleteOtherDevicesOfUser(u1, {d[3]}));
    CDBQuery left = api.getDevicesOfUser(u1);
    EXPECT_EQ(dbIdsOf(left), QList<quint32>{d[3]});
    // An empty keep list deletes all devices of the user.
    ASSERT_TRUE(api.deleteOtherDevicesOfUser(u1, {}));
    CDBQuery none = api.getDevicesOfUser(u1);
    EXPECT_FALSE(none.next());

    quint32 m[3] = {};
    ASSERT_TRUE(api.insertUserMeta(u2, QStringLiteral("a"), QStringLiteral("1"), &m[0]));
    ASSERT_TRUE(api.insertUserMeta(u1, QStringLiteral("b"), QStringLiteral("2"), &m[1]));
    ASSERT_TRUE(api.insertUserMeta(u2, QStringLiteral("c"), QStringLiteral("3"), &m[2]));
    ASSERT_TRUE(api.setUserMetaValue(m[1], QStringLiteral("22")));
    CDBQuery metaOfUser = api.getUserMetaOfUser(u1);
    ASSERT_TRUE(metaOfUser.next());
    EXPECT_EQ(metaOfUser.getString(QStringLiteral("UserMetaValue")), QStringLiteral("22"));
    // Meta values page on pairs as well: after (u1, m[1]) both values of u2 follow, including
    // m[0], which was inserted before m[1].
    CDBQuery metaPage = api.getUserMetaOfSpace(5, 0, u1, m[1]);
    EXPECT_EQ(dbIdsOf(metaPage), (QList<quint32>{m[0], m[2]}));
    CDBQuery anyOne = api.getUserMetaOfSpace(5, 1, 0, 0);
    EXPECT_EQ(dbIdsOf(anyOne).size(), 1);
}
