// The user manager: the cached address book over the real table, its
// signals, visibility modes, public secrets, user look-ups and the member
// look-ups by Space.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CLockOrder.h"
#include "CSwitchBoard.h"
#include "QmLogCapture.h"
#include "SpaceMemberTestUtil.h"
#include "UserDirectoryStandIn.h"
#include "core/CSpaceLocker.h"
#include "core/CUserAddress.h"
#include "core/CUserDevice.h"
#include "core/CUserManager.h"

// Every test starts with alice logged in and her book loaded, so the address table already holds
// one row, her own. Row counts in the tests include it.
class UserManagerTest : public SpaceMemberTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the login's email, because the load builds alice's own
        // entry from the login profile. Processing events at the end delivers signals posted by
        // the load before a test attaches its spies.
        SpaceMemberTest::SetUp();
        m_Directory.login.email = QStringLiteral("alice@example.org");
        userManager()->loadAddressBook();
        QCoreApplication::processEvents();
    }

    // The local member "alice" on the address the loaded book holds for her.
    void makeLocalMemberInBook(quint32 rights)
    {
        // Reuses the entry made by the load instead of inserting a second alice. A failed ASSERT
        // leaves this helper but not the calling test.
        const quint32 self = userManager()->findAddressID(QStringLiteral("alice"), QString());
        ASSERT_NE(self, 0u);
        m_LocalUser = addMember(self, CSpaceUser::U_ACTIVE, rights);
        m_LocalDevice = addDevice(m_LocalUser, QStringLiteral("A0000000000000000000000000000001"), 0, 1);
        // Tells the Space which member and device are its own. Tests call loadMembers afterwards,
        // so that the Space also sees the rows written here.
        m_Space->record().LocalUser = m_LocalUser;
        m_Space->record().LocalDevice = m_LocalDevice;
    }

    // Reads the table past the cache, so a test can tell a stored change from one that reached
    // memory alone.
    static quint32 storedFlags(quint32 id)
    {
        return storedColumn(QStringLiteral("tbl_addressbook"), QStringLiteral("AddressFlags"), id);
    }

    // Adds or updates an entry and returns its ID. The check inside is an EXPECT because the
    // ASSERT forms cannot be used in a function that returns a value; on failure the caller gets
    // whatever ID the call left.
    static quint32 add(const QString& name, const QString& email, int mode, bool* written = nullptr,
                       const QString& secret = QString())
    {
        quint32 id = 0;
        EXPECT_TRUE(userManager()->addOrUpdateAddress(name, QString(), email, mode, &id, written, false, false,
                                                      secret));
        return id;
    }

    // Registers itself as the directory hook when constructed. As a fixture member it exists
    // before SetUp runs, so the first load already finds it.
    UserDirectoryStandIn m_Directory;
};

TEST_F(UserManagerTest, LoadingReadsTheRowsOfTheLoginAndAddsSelf)
{
    // Set-up loaded the book of alice: her own entry was added.
    const quint32 self = userManager()->findAddressID(QStringLiteral("alice"), QString());
    ASSERT_NE(self, 0u);
    EXPECT_EQ(userManager()->getAddress(self).getRegEmail(), QStringLiteral("alice@example.org"));
    EXPECT_EQ(userManager()->getAddress(self).getRegServerName(), QStringLiteral("QuillmereMaster"));

    const quint32 bob = addAddress(QStringLiteral("bob"), QStringLiteral("bob@example.org"));
    quint32 foreign = 0;
    // A row of another registration: it counts in the table but must stay out of the loaded book.
    ASSERT_TRUE(CDBAPI().insertAddress(kRegistrationID + 1, QStringLiteral("zed"), QString(), QString(), 0, QString(),
                                       &foreign));
    QSignalSpy updated(CSwitchBoard::instance(), &CSwitchBoard::doAddressUpdated);
    QSignalSpy added(CSwitchBoard::instance(), &CSwitchBoard::doAddressAdded);
    EXPECT_EQ(userManager()->findAddressID(QStringLiteral("bob"), QString()), 0u); // not loaded yet
    userManager()->loadAddressBook();
    EXPECT_EQ(userManager()->findAddressID(QStringLiteral("bob"), QString()), bob);
    EXPECT_EQ(userManager()->findAddressID(QStringLiteral("zed"), QString()), 0u);
    EXPECT_EQ(userManager()->getAddressIDs(), (QList<quint32>{self, bob}));
    // Loaded rows, here alice and bob, are announced as updated; the added signal is kept for
    // entries the load has to create, such as carol below.
    EXPECT_TRUE(qmWaitFor([&] { return updated.count() >= 2; }));
    EXPECT_EQ(added.count(), 0);
    // Alice, bob and the foreign zed. Loading again did not insert alice a second time.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_addressbook")), 3);

    // Another user of the same registration gets an entry of its own.
    regServer()->setLogin(kRegistrationID, QStringLiteral("carol"), QStringLiteral("reg.example"), 5);
    userManager()->loadAddressBook();
    const quint32 carol = userManager()->findAddressID(QStringLiteral("carol"), QString());
    ASSERT_NE(carol, 0u);
    EXPECT_EQ(userManager()->getAddress(carol).getRegServerName(), QStringLiteral("reg.example"));
    EXPECT_TRUE(qmWaitFor([&] { return added.count() == 1; }));

    // Logged out: an empty book, and nothing is added.
    regServer()->setLogin(0, QString(), QString(), 0);
    userManager()->loadAddressBook();
    EXPECT_TRUE(userManager()->getAddresses().isEmpty());
    // The three rows from before plus carol: logging out empties the cache and leaves the table
    // alone.
    EXPECT_EQ(rowCount(QStringLiteral("tbl_addressbook")), 4);
}

// Email addresses match without regard to letter case, registered names match exactly. An entry
// with a name is also kept apart from one that has just the email address, even when the addresses
// are equal.
TEST_F(UserManagerTest, LetterCaseRulesOfNamesAndEmailAddresses)
{
    const quint32 mail = add(QString(), QStringLiteral("Dora@Example.org"), 0);
    EXPECT_EQ(add(QString(), QStringLiteral("dora@example.ORG"), 0), mail);
    const quint32 named = add(QStringLiteral("dora"), QStringLiteral("dora@example.org"), 0);
    EXPECT_NE(named, mail);
    const quint32 otherCase = add(QStringLiteral("Dora"), QString(), 0);
    EXPECT_NE(otherCase, named);
    EXPECT_EQ(userManager()->findAddressID(QStringLiteral("dora"), QString()), named);
    EXPECT_EQ(userManager()->findAddressID(QStringLiteral("DORA"), QString()), 0u);
    // Both look-ups by email return the entry without a name, although the named "dora" carries
    // the same address.
    EXPECT_EQ(userManager()->findAddressID(QString(), QStringLiteral("DORA@example.org")), mail);
    EXPECT_EQ(userManager()->getAddressByEmail(QStringLiteral("DORA@EXAMPLE.ORG")).getID(), mail);
    EXPECT_EQ(userManager()->getAddressByRegName(QStringLiteral("Dora")).getID(), otherCase);
    // No server name was given when this entry was added; the default one is reported.
    EXPECT_EQ(userManager()->getAddress(named).getRegServerName(), QStringLiteral("QuillmereMaster"));
}

TEST_F(UserManagerTest, UnchangedValuesWriteNothing)
{
    bool written = false;
    const quint32 id = add(QStringLiteral("bob"), QStringLiteral("b@example.org"), 0, &written);
    EXPECT_TRUE(written);
    QCoreApplication::processEvents();
    QSignalSpy updated(CSwitchBoard::instance(), &CSwitchBoard::doAddressUpdated);
    // The stored row is changed behind the cache: an unchanged call leaves it.
    ASSERT_TRUE(CDBAPI().setAddressFlags(id, 0x10));
    // Mode 2 keeps the visibility, and name and email equal the cached ones, so there is nothing
    // to write. The 0x10 set directly in the table survives; writing the cached flags back would
    // have erased it.
    EXPECT_EQ(add(QStringLiteral("bob"), QStringLiteral("b@example.org"), 2, &written), id);
    EXPECT_FALSE(written);
    EXPECT_EQ(storedFlags(id), 0x10u);
    // Delivers any posted signal first, as otherwise a count of 0 would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(updated.count(), 0);

    // The entry is found by its name, so a new email address updates it under the same ID and
    // sends one signal.
    EXPECT_EQ(add(QStringLiteral("bob"), QStringLiteral("new@example.org"), 2, &written), id);
    EXPECT_TRUE(written);
    EXPECT_EQ(userManager()->getAddress(id).getRegEmail(), QStringLiteral("new@example.org"));
    EXPECT_TRUE(qmWaitFor([&] { return updated.count() == 1; }));
}

// Mode 0 shows an entry and mode 1 hides it, whether old or new. Modes 2 and 3 leave an existing
// entry as it is and differ for a new one: 2 makes it visible, 3 hidden. The unlisted value 7
// behaves like 2.
TEST_F(UserManagerTest, VisibilityModes)
{
    const struct
    {
        int mode;
        bool existingInvisible;
        bool invisibleAfter; // existing entry
        bool newInvisible; // new entry
    } cases[] = {{0, true, false, false}, {1, false, true, true}, {2, true, true, false},
                 {2, false, false, false}, {3, false, false, true}, {3, true, true, true},
                 {7, true, true, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const QString name = QStringLiteral("user%1").arg(++n);
        // Modes 0 and 1 bring the existing entry into its starting state; the call after it
        // applies the mode under test.
        const quint32 existing = add(name, QString(), c.existingInvisible ? 1 : 0);
        add(name, QString(), c.mode);
        // Bit 1 of the flags means hidden. Cache and table are both checked, since a change has to
        // reach the two of them.
        EXPECT_EQ((userManager()->getAddress(existing).getAddressFlags() & 1) != 0, c.invisibleAfter);
        EXPECT_EQ((storedFlags(existing) & 1) != 0, c.invisibleAfter);
        const quint32 fresh = add(name + QStringLiteral("-new"), QString(), c.mode);
        EXPECT_EQ((storedFlags(fresh) & 1) != 0, c.newInvisible);
    }
    // Only visible entries are listed, filtered by display name.
    const QList<CUserAddress> visible = userManager()->getVisibleAddresses(QStringLiteral("USER4"));
    ASSERT_EQ(visible.size(), 2);
    EXPECT_EQ(visible.at(0).getUserRegName(), QStringLiteral("user4"));
}

TEST_F(UserManagerTest, ANewPublicSecretMarksTheProfileForRefresh)
{
    const quint32 id = add(QStringLiteral("bob"), QString(), 0);
    EXPECT_EQ(storedFlags(id) & CUserAddress::A_CheckForModification, 0u);
    bool written = false;
    // The text has three parts: the middle one, 77, becomes the user ID and the last one, "sec",
    // the secret. Mode 2 leaves the visibility alone, so the secret is the one change.
    add(QStringLiteral("bob"), QString(), 2, &written, QStringLiteral("4:77:sec"));
    EXPECT_TRUE(written);
    EXPECT_NE(storedFlags(id) & CUserAddress::A_CheckForModification, 0u);
    EXPECT_EQ(m_Directory.refreshRequests, 1);
    const CUserAddress cached = userManager()->getAddress(id);
    EXPECT_EQ(cached.getPubDataSecret(), QStringLiteral("sec"));
    EXPECT_EQ(userManager()->findAddressIDByUserID(77), id);

    // The same secret again is no change; a new one on a new entry also asks.
    add(QStringLiteral("bob"), QString(), 2, &written, QStringLiteral("4:77:sec"));
    EXPECT_FALSE(written);
    const quint32 carol = add(QStringLiteral("carol"), QString(), 0, &written, QStringLiteral("1:78:c"));
    EXPECT_NE(storedFlags(carol) & CUserAddress::A_CheckForModification, 0u);
    // One request for bob and one for carol; repeating bob's secret in between did not ask again.
    EXPECT_EQ(m_Directory.refreshRequests, 2);

    // The profile refresh through the manager stores the answer.
    m_Directory.profile.pubMod = 3;
    m_Directory.profile.hasData = true;
    m_Directory.profile.fullName = QStringLiteral("Carol C");
    EXPECT_TRUE(userManager()->refreshAddressProfile(carol));
    EXPECT_EQ(userManager()->getAddressFullName(carol), QStringLiteral("Carol C"));
    // A completed refresh clears the mark, otherwise the same profile would be due again.
    EXPECT_EQ(storedFlags(carol) & CUserAddress::A_CheckForModification, 0u);

    // updateAddressProfile stores a newer secret without touching the flags.
    EXPECT_TRUE(userManager()->updateAddressProfile(carol, QStringLiteral("2:78:c2")));
    EXPECT_EQ(userManager()->getAddress(carol).getPubDataSecret(), QStringLiteral("c2"));
    // An ID with no entry is refused instead of creating one.
    EXPECT_FALSE(userManager()->updateAddressProfile(9999, QStringLiteral("2:78:c2")));
}

TEST_F(UserManagerTest, OverLongPeerValuesAreRefused)
{
    // One character over the limit, the shortest name that must be refused.
    const QString longName(CUserAddress::kMaxNameLength + 1, QLatin1Char('n'));
    const QString longMail = QString(CUserAddress::kMaxEmailLength, QLatin1Char('m')) + QStringLiteral("@x.org");
    // Starts at 1 so that the 0 checked below must have been written by the refused calls.
    quint32 id = 1;
    EXPECT_FALSE(userManager()->addOrUpdateAddress(longName, QString(), QString(), 0, &id));
    EXPECT_FALSE(userManager()->addOrUpdateAddress(QStringLiteral("bob"), longName, QString(), 0, &id));
    EXPECT_FALSE(userManager()->addOrUpdateAddress(QString(), QString(), longMail, 0, &id));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(rowCount(QStringLiteral("tbl_addressbook")), 1); // self only
    {
        // A call with neither name nor email is an error of the caller: besides returning false it
        // logs an assertion, and the capture has to exist before the call to see it.
        QmLogCapture log;
        EXPECT_FALSE(userManager()->addOrUpdateAddress(QString(), QString(), QString(), 0, &id));
        EXPECT_TRUE(log.hasAssert(QStringLiteral("!user_reg_name.isEmpty() || !user_reg_email.isEmpty()")));
    }
}

TEST_F(UserManagerTest, UserLookUpTakesExactlyOneMatchingEntry)
{
    const quint32 known = add(QStringLiteral("bob"), QString(), 0);
    quint32 id = 0;
    EXPECT_TRUE(userManager()->lookUpUser(QStringLiteral("bob"), &id));
    EXPECT_EQ(id, known);
    // A user already in the book is answered from there, without asking the directory.
    EXPECT_TRUE(m_Directory.lookups.isEmpty());

    const CUserLookupEntry carol{QStringLiteral("carol"), QStringLiteral("reg.example"),
                                 QStringLiteral("carol@example.org"), true};
    const CUserLookupEntry carl{QStringLiteral("carl"), QStringLiteral("reg.example"),
                                QStringLiteral("carl@example.org"), false};
    // A look-up succeeds on a reply without error that holds exactly one entry, with the name
    // asked for. The successful row must stay last: it puts carol into the book, and a later row
    // would then be answered from there, whatever the script says.
    const struct
    {
        int error;
        QList<CUserLookupEntry> entries;
        bool found;
    } cases[] = {{0, {}, false},
                 {0, {carl}, false}, // a different name
                 {0, {carol, carl}, false},
                 {IUserDirectoryHook::eClosedPort, {carol}, false},
                 {0, {carol}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.size());
        QmLogCapture log;
        m_Directory.lookupError = c.error;
        m_Directory.lookupEntries = c.entries;
        // A value the call cannot produce by accident, so the 0 expected on failure must come from
        // the call.
        id = 99;
        EXPECT_EQ(userManager()->lookUpUser(QStringLiteral("carol"), &id), c.found);
        if (c.found) {
            EXPECT_NE(id, 0u);
            EXPECT_EQ(userManager()->getAddress(id).getRegEmail(), QStringLiteral("carol@example.org"));
            // A user found this way is stored but hidden, so looking somebody up does not add to
            // the visible list.
            EXPECT_EQ(storedFlags(id) & CUserAddress::A_Invisible, 1u);
        } else {
            EXPECT_EQ(id, 0u);
            // The message carries the directory's error code, so a reply refused for its entries
            // is logged with 0.
            EXPECT_TRUE(log.contains(QStringLiteral("Failed to lookup user: carol Error: %1").arg(c.error)));
        }
    }
}

TEST_F(UserManagerTest, MembersOfASpaceByNameDeviceAndAddress)
{
    makeLocalMemberInBook(0x7FF);
    // Mode 3 hides new entries, the starting point for making them visible at the end of this
    // test.
    const quint32 bobAddress = add(QStringLiteral("bob"), QStringLiteral("bob@example.org"), 3);
    const quint32 bob = addMember(bobAddress, CSpaceUser::U_ACTIVE);
    const quint32 bobDevice = addDevice(bob, QStringLiteral("B0000000000000000000000000000001"));
    // Has no registered name, so the display name falls back to the email address.
    const quint32 dora = addMember(add(QString(), QStringLiteral("dora@example.org"), 3), CSpaceUser::U_INVITED);
    const quint32 eveAddress = add(QStringLiteral("eve"), QString(), 3);
    addMember(eveAddress, CSpaceUser::U_KICKED);
    // Members and devices were written straight to the table; the Space knows them once it has
    // loaded them.
    ASSERT_TRUE(m_Space->loadMembers());

    QString text;
    EXPECT_TRUE(userManager()->getMemberUserName(kSpaceID, bob, text));
    EXPECT_EQ(text, QStringLiteral("bob"));
    // An unknown Space gives false here, and likewise in the last check of this test.
    EXPECT_FALSE(userManager()->getMemberUserName(kSpaceID + 9, bob, text));
    EXPECT_EQ(userManager()->getMemberDisplayNameText(kSpaceID, dora), QStringLiteral("dora@example.org"));
    quint32 userID = 0;
    EXPECT_TRUE(userManager()->getUserIDByRegName(kSpaceID, QStringLiteral("bob"), userID));
    EXPECT_EQ(userID, bob);
    EXPECT_TRUE(userManager()->getUserIDByDeviceID(kSpaceID, bobDevice, userID));
    EXPECT_EQ(userID, bob);
    EXPECT_EQ(userManager()->getUserNameForDevice(kSpaceID, bobDevice), QStringLiteral("bob"));
    // Device 0 stands for no device and yields an empty name.
    EXPECT_TRUE(userManager()->getUserNameForDevice(kSpaceID, 0).isEmpty());
    EXPECT_EQ(userManager()->getAddressOfDevice(kSpaceID, bobDevice).getID(), bobAddress);
    EXPECT_TRUE(userManager()->getUserNameForDeviceGlobalID(kSpaceID, QStringLiteral("B0000000000000000000000000000001"),
                                                            text));
    CUserDevice device;
    EXPECT_TRUE(userManager()->findDeviceByGlobalID(kSpaceID, QStringLiteral("B0000000000000000000000000000001"),
                                                    &device));
    EXPECT_EQ(device.getID(), bobDevice);
    QList<QPair<QString, QString>> active;
    // Active members alone are listed: dora is just invited and eve is kicked, so neither counts.
    EXPECT_TRUE(userManager()->getActiveUserNames(kSpaceID, active));
    EXPECT_EQ(active.size(), 2); // alice and bob
    // A name that no member has is returned unchanged, so a caller always has something to show.
    EXPECT_EQ(userManager()->getDisplayNameByRegName(kSpaceID, QStringLiteral("nobody")), QStringLiteral("nobody"));
    // For a name of this "$" form the given alternative text is shown instead of the name.
    EXPECT_EQ(userManager()->getDisplayNameForRegName(QStringLiteral("$ABCD-1234"), QStringLiteral("Guest")),
              QStringLiteral("Guest"));

    // Members the Space can read become visible; kicked ones stay hidden.
    EXPECT_TRUE(userManager()->makeSpaceAddressesVisible(kSpaceID));
    EXPECT_EQ(storedFlags(bobAddress) & 1, 0u);
    EXPECT_EQ(storedFlags(eveAddress) & 1, 1u);
    EXPECT_FALSE(userManager()->makeSpaceAddressesVisible(kSpaceID + 9));
}

namespace {
// Collected at file scope, because the handler below is a free function without access to the test
// object.
QStringList s_UserManagerOrderReports;
void userManagerRecordReport(const QString& message)
{
    s_UserManagerOrderReports << message;
}
} // namespace

// A member's name is asked for while the Space is locked (a file's creator in
// a listing): the look-up runs no statement then, whether the book was loaded
// or a row came in after the load. A thread that held the database lock and
// wanted the Space would otherwise wait on it forever.
TEST_F(UserManagerTest, NamesUnderASpaceLockRunNoStatement)
{
    // With the checks off nothing would be reported, and the empty list at the end would pass
    // without proving anything.
    if (!CLockOrder::isEnabled())
        GTEST_SKIP() << "the lock-order checks are off in this build";
    makeLocalMemberInBook(0x7FF);
    const quint32 bobAddress = add(QStringLiteral("bob"), QStringLiteral("bob@example.org"), 3);
    const quint32 bob = addMember(bobAddress);
    const quint32 bobDevice = addDevice(bob, QStringLiteral("B0000000000000000000000000000001"));
    // A row only the table holds: stored after the book was loaded.
    const quint32 carolAddress = addAddress(QStringLiteral("carol"), QStringLiteral("carol@example.org"));
    const quint32 carol = addMember(carolAddress);
    const quint32 carolDevice = addDevice(carol, QStringLiteral("C0000000000000000000000000000001"));
    ASSERT_TRUE(m_Space->loadMembers());

    s_UserManagerOrderReports.clear();
    // Replaces the handler for the calls below, so violations are collected and judged at the end
    // of the test.
    const CLockOrder::ViolationHandler previous = CLockOrder::setViolationHandler(&userManagerRecordReport);
    EXPECT_EQ(userManager()->getUserNameForDevice(kSpaceID, bobDevice), QStringLiteral("bob"));
    // Carol is missing from the loaded book, yet her name is available once the Space has loaded
    // its members.
    EXPECT_EQ(userManager()->getUserNameForDevice(kSpaceID, carolDevice), QStringLiteral("carol"));
    {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(kSpaceID, 1, __FILE__, __LINE__);
        ASSERT_TRUE(space);
        // Gives the Space's lock back at the end of this block; the check after the block relies
        // on it.
        CSpaceUnlocker unlocker(space);
        EXPECT_TRUE(CLockOrder::holdsSpaceLock());
        EXPECT_EQ(userManager()->getAddress(bobAddress).getRegEmail(), QStringLiteral("bob@example.org"));
        // The cache has no entry for her, and under the lock the table may not be read, so the
        // answer is an empty address with ID 0. The name answered above did not bring her into the
        // cache.
        EXPECT_EQ(userManager()->getAddress(carolAddress).getID(), 0u);
    }
    EXPECT_FALSE(CLockOrder::holdsSpaceLock());
    CLockOrder::setViolationHandler(previous);
    EXPECT_TRUE(s_UserManagerOrderReports.isEmpty()) << qPrintable(s_UserManagerOrderReports.join(QLatin1Char('\n')));
}

// Without the right to view members, the others appear by number although their names are in the
// book. The local member is exempt and sees the own name.
TEST_F(UserManagerTest, OthersAreUsersByNumberWithoutTheMemberViewRight)
{
    makeLocalMemberInBook(0x540);
    const quint32 bobAddress = add(QStringLiteral("bob"), QString(), 0);
    const quint32 bob = addMember(bobAddress);
    ASSERT_TRUE(m_Space->loadMembers());
    // The number shown is the address ID, not the member's ID in the Space.
    EXPECT_EQ(userManager()->getMemberDisplayNameText(kSpaceID, bob), QStringLiteral("User #%1").arg(bobAddress));
    EXPECT_EQ(userManager()->getMemberDisplayNameText(kSpaceID, m_LocalUser), QStringLiteral("alice"));
}

TEST_F(UserManagerTest, MarkingForModificationCheckSkipsInvisibleEntries)
{
    const quint32 visible = add(QStringLiteral("bob"), QString(), 0);
    const quint32 hidden = add(QStringLiteral("carol"), QString(), 1);
    // Bit 4 is the mark. It is set in table and cache alike, and hidden entries are passed over in
    // both.
    userManager()->markAddressesForModificationCheck();
    EXPECT_NE(storedFlags(visible) & 4, 0u);
    EXPECT_EQ(storedFlags(hidden) & 4, 0u);
    EXPECT_NE(userManager()->getAddress(visible).getAddressFlags() & 4, 0u);
    EXPECT_EQ(userManager()->getAddress(hidden).getAddressFlags() & 4, 0u);
    userManager()->unsetAddressFlag(visible, 4);
    EXPECT_EQ(storedFlags(visible) & 4, 0u);
}

TEST_F(UserManagerTest, MemberRightsChangeOnlyWithinTheLocalMembersRoles)
{
    const quint32 bob = addMember(add(QStringLiteral("bob"), QString(), 0), CSpaceUser::U_ACTIVE, 0x541);
    // Each row gives the local member's rights, the member to change, the rights asked for, and
    // the outcome. The refusals have different causes: 0x123 lies within the local 0x7FF and fails
    // because it is no role, while 0xFFF has the bit 0x800 that 0x7FF lacks.
    const struct
    {
        quint32 localRights;
        quint32 target; // 0: bob, 1: the local member
        quint32 rights;
        bool result;
        // Bob's rights after the call. For the local member the loop compares with localRights
        // instead.
        quint32 stored;
    } cases[] = {
        {0x7FF, 0, 0x753, true, 0x753},
        {0x7FF, 0, 0x123, false, 0x541}, // no role
        {0x7FF, 0, 0xFFF, false, 0x541}, // Master-User is never handed on
        {0x753, 0, 0x541, false, 0x541}, // lacks the change-rights bit
        {0x7FF, 1, 0x541, false, 0x7FF}, // an administrator keeps its own word
    };
    makeLocalMemberInBook(0x7FF);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        // Both members are written back to their starting rights for each row, as the first row
        // leaves bob with 0x753. The Space has to load its members again, or it would judge by the
        // rights of the row before.
        ASSERT_TRUE(CDBAPI().setUserStatusAndRights(m_LocalUser, CSpaceUser::U_ACTIVE,
                                                    QDateTime::currentDateTimeUtc(), c.localRights));
        ASSERT_TRUE(CDBAPI().setUserStatusAndRights(bob, CSpaceUser::U_ACTIVE, QDateTime::currentDateTimeUtc(), 0x541));
        ASSERT_TRUE(m_Space->loadMembers());
        const quint32 target = c.target == 0 ? bob : m_LocalUser;
        // Events pile up over the rows, so the difference is checked: a change sends one, a
        // refusal none.
        const int eventsBefore = eventsOut().size();
        EXPECT_EQ(userManager()->setMemberRights(kSpaceID, target, c.rights), c.result);
        EXPECT_EQ(storedColumn(QStringLiteral("tbl_user"), QStringLiteral("UserRights"), target),
                  c.target == 0 ? c.stored : c.localRights);
        EXPECT_EQ(eventsOut().size(), eventsBefore + (c.result ? 1 : 0));
    }
    // A member that does not exist counts as success, while an unknown Space is a failure.
    EXPECT_TRUE(userManager()->setMemberRights(kSpaceID, 9999, 0x541));
    EXPECT_FALSE(userManager()->setMemberRights(kSpaceID + 9, bob, 0x541));
}
