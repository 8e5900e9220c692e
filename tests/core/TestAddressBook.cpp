// The address-book record: rows, profile text, public secrets, profile
// refresh from the registration server, names and icon classes.

#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmLogCapture.h"
#include "SpaceMemberTestUtil.h"
#include "UserDirectoryStandIn.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"

namespace {

// Resets one setting when the scope ends. Because this happens in the destructor, a failed ASSERT
// that returns early from the test body still resets it, and the next test doesn't inherit the
// value. It can't be copied, since each copy would reset the setting again.
class SettingGuard
{
public:
    explicit SettingGuard(int id) : m_ID(id) {}
    ~SettingGuard() { settings()->resetSetting(m_ID); }
    SettingGuard(const SettingGuard&) = delete;
    SettingGuard& operator=(const SettingGuard&) = delete;

private:
    int m_ID;
};

} // namespace

// The tests compare two views of one address: the object they changed and a new object from
// loadRow(). Only the second shows what reached tbl_addressbook, so a change made in memory alone
// becomes visible as a difference.
class AddressBookTest : public SpaceMemberTest
{
protected:
    // Builds a new record from the stored row on every call. next() has to come before
    // loadFromDB(), because it positions the query on the row that is read.
    static CUserAddress loadRow(quint32 id)
    {
        CUserAddress address;
        CDBQuery row = CDBAPI().selectRowsOfSpace(QStringLiteral("tbl_addressbook"), QStringLiteral("ID"), id,
                                                  QString(), 0, 0);
        EXPECT_TRUE(row.next());
        address.loadFromDB(row);
        return address;
    }

    // A stored address whose profile can be refreshed: number 77, secret s3.
    quint32 addRefreshable(const QString& name)
    {
        // This object is never stored under its own ID 0. It only turns the secret text into
        // profile XML: "3:77:s3" is read as PrivMod 3, UserID 77 and secret "s3", and
        // profileToXml() carries these into the row below.
        CUserAddress address(0, name, QStringLiteral("reg.example"), name + QStringLiteral("@example.org"));
        EXPECT_TRUE(address.setPublicSecret(QStringLiteral("3:77:s3")));
        quint32 id = 0;
        // The row starts with A_CheckForModification set, so a test can tell a refresh that
        // cleared the flag from one that left it alone.
        EXPECT_TRUE(CDBAPI().insertAddress(kRegistrationID, name, QStringLiteral("reg.example"),
                                           name + QStringLiteral("@example.org"), CUserAddress::A_CheckForModification,
                                           address.profileToXml(), &id));
        return id;
    }

    // Answers the profile and picture requests. Tests set its profile and error fields before a
    // call and read its request, download and removal lists afterwards. The lists start empty for
    // each test, as gtest builds a new fixture every time.
    UserDirectoryStandIn m_Directory;
};

TEST_F(AddressBookTest, RowsLoadWithTheDefaultServerAndTheirProfile)
{
    const quint32 alice = addAddress(QStringLiteral("alice"));
    const quint32 mailOnly = addAddress(QString(), QStringLiteral("m@example.org"));
    const QString profile = QStringLiteral("<?xml version=\"1.0\"?><Profile><UserID>42</UserID><PrivMod>3</PrivMod>"
                                           "<PubDataSecret>sec</PubDataSecret><FullName>Al Ice</FullName></Profile>");
    const quint32 withProfile = addAddress(QStringLiteral("carol"), QString(), profile);

    EXPECT_EQ(loadRow(alice).getRegServerName(), QStringLiteral("QuillmereMaster"));
    // The default server goes with a user name. A record that has only an e-mail address keeps an
    // empty server name.
    EXPECT_TRUE(loadRow(mailOnly).getRegServerName().isEmpty());
    EXPECT_EQ(CUserAddress(0, QStringLiteral("x"), QString(), QString()).getRegServerName(),
              QStringLiteral("QuillmereMaster"));

    const CUserAddress carol = loadRow(withProfile);
    EXPECT_EQ(carol.getUserID(), 42u);
    EXPECT_EQ(carol.getPrivMod(), 3u);
    EXPECT_EQ(carol.getPubDataSecret(), QStringLiteral("sec"));
    EXPECT_EQ(carol.getFullName(), QStringLiteral("Al Ice"));
    // The seeded profile has no phone element, and that reads as a null string, not an empty one.
    // The copy below must keep this difference after a round trip.
    EXPECT_TRUE(carol.getPhone().isNull());

    // The written profile reads back the same.
    CUserAddress copy;
    copy.loadUserProfileFromDB(carol.profileToXml());
    EXPECT_TRUE(carol.profileToXml().startsWith(QStringLiteral("<?xml")));
    // Compares two written texts, not the seeded one, so the layout the writer chooses doesn't
    // matter as long as it is stable.
    EXPECT_EQ(copy.profileToXml(), carol.profileToXml());
    EXPECT_EQ(copy.getFullName(), QStringLiteral("Al Ice"));
    EXPECT_TRUE(copy.getPhone().isNull());
}

TEST_F(AddressBookTest, ProfileTextThatIsNotXmlLeavesTheProfileEmpty)
{
    QmLogCapture log;
    CUserAddress address;
    // The text breaks off inside FullName, after a complete UserID element. The number must still
    // stay 0 below: a text that fails to parse is dropped as a whole, with no fields taken from
    // its readable start.
    address.loadUserProfileFromDB(QStringLiteral("<Profile><UserID>5</UserID><FullName>x"));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to parse the file into a DOM tree:->")));
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot load user profile data.")));
    EXPECT_EQ(address.getUserID(), 0u);
    EXPECT_TRUE(address.getFullName().isNull());
}

TEST_F(AddressBookTest, FlagsAreWrittenOnlyWhenTheyChange)
{
    CUserAddress address = loadRow(addAddress(QStringLiteral("bob")));
    // The second argument asks for the change to be written to the row as well. With false, as at
    // the end of this test, only the object changes.
    EXPECT_TRUE(address.setAddressFlag(CUserAddress::A_Invisible, true));
    EXPECT_EQ(storedColumn(QStringLiteral("tbl_addressbook"), QStringLiteral("AddressFlags"), address.getID()), 1u);

    // Already set: no database access, so even a missing table is no failure.
    ASSERT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DROP TABLE tbl_addressbook")).execute());
    // Starts after the table is gone, so the log holds only what the following calls report. If
    // the first call tried to write, it would fail and log the message.
    QmLogCapture log;
    // False here means that nothing changed. The failed write below returns false too, so the log
    // is what tells the two apart.
    EXPECT_FALSE(address.setAddressFlag(CUserAddress::A_Invisible, true));
    EXPECT_FALSE(log.contains(QStringLiteral("Unabled to set user flags")));
    // A write that fails leaves the record as it was.
    EXPECT_FALSE(address.unsetAddressFlag(CUserAddress::A_Invisible, true));
    EXPECT_TRUE(log.contains(QStringLiteral("Unabled to set user flags")));
    // The bit is still set after the failed write, so object and row can't drift apart.
    EXPECT_EQ(address.getAddressFlags(), 1u);
    // Succeeds without the table, because a change in memory only needs no database.
    EXPECT_TRUE(address.unsetAddressFlag(CUserAddress::A_Invisible, false));
    EXPECT_EQ(address.getAddressFlags(), 0u);
}

TEST(UserAddressTextTest, PlaceholderNamesEmailAddressesAndNameWithEmail)
{
    // A placeholder is a dollar sign, at least four capitals or digits, a dash and at least four
    // digits. Most false cases miss by one detail: "$ABC-1234" has three characters before the
    // dash, "$ABCD-123" three digits after it, and "$ABCD-12a4" a letter among the digits.
    const struct
    {
        const char* text;
        bool placeholder;
    } names[] = {{"$AB12-1234", true},  {"$ABCDEF-00001", true}, {"$ab12-1234", false}, {"$ABC-1234", false},
                 {"$ABCD-123", false},  {"$ABCD-12a4", false},   {"ABCDE-12345", false}, {"", false}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isPlaceholderUserName(QString::fromLatin1(c.text)), c.placeholder);
    }

    // There must be text before the at sign, and the part after it needs a dot with text in front.
    // In "a.b@example" the only dot is before the at sign, so it doesn't count.
    const struct
    {
        const char* text;
        bool valid;
    } emails[] = {{"a@b.c", true}, {"first.last@example.org", true}, {"no-at.example.org", false},
                  {"a.b@example", false}, {"@b.c", false}, {"a@.c", false}, {"", false}};
    for (const auto& c : emails) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isValidEmailAddress(QString::fromLatin1(c.text)), c.valid);
    }

    // The e-mail address stands alone when the name adds nothing: it is empty, a placeholder, or
    // the same address in other letter case. Otherwise it follows the name in angle brackets.
    const struct
    {
        const char* name;
        const char* email;
        const char* result;
    } formats[] = {{"Bob", "", "Bob"},
                   {"", "b@x.org", "b@x.org"},
                   {"$QXRT-4711", "b@x.org", "b@x.org"},
                   {"B@X.ORG", "b@x.org", "b@x.org"},
                   {"Bob", "b@x.org", "Bob <b@x.org>"}};
    for (const auto& c : formats) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(formatNameAndEmail(QString::fromLatin1(c.name), QString::fromLatin1(c.email)),
                  QString::fromLatin1(c.result));
    }
}

TEST(UserAddressTextTest, PublicSecretsApplyOnlyNewerWellFormedValues)
{
    // The order is PrivMod, UserID, secret. A PrivMod of 0 or a missing secret gives an empty text
    // instead of a partial one.
    EXPECT_EQ(CUserAddress::makePublicSecret(9, 77, QStringLiteral("s")), QStringLiteral("9:77:s"));
    EXPECT_TRUE(CUserAddress::makePublicSecret(0, 77, QStringLiteral("s")).isEmpty());
    EXPECT_TRUE(CUserAddress::makePublicSecret(9, 77, QString()).isEmpty());

    // One character over the limit, the shortest secret that must be refused for its length.
    const QString longSecret(CUserAddress::kMaxSecretLength + 1, QLatin1Char('k'));
    // The number and the secret are judged separately. "5:77:s" is older than PrivMod 7, so the
    // secret stays "old", yet UserID becomes 77 and the call reports a change. "9:5:old" brings
    // the same number and secret, so even the higher PrivMod isn't taken. "9:77" has no secret and
    // changes the number only, and a fourth part, as in "9:77:s:extra", is ignored.
    const struct
    {
        QString text;
        bool changed;
        quint64 userID;
        quint64 privMod;
        const char* secret;
    } cases[] = {
        // Start: PrivMod 7, UserID 5, secret "old".
        {QStringLiteral("5:77:s"), true, 77, 7, "old"},
        {QStringLiteral("9:77:s"), true, 77, 9, "s"},
        {QStringLiteral("0:77:s"), false, 5, 7, "old"},
        {QStringLiteral("9:5:old"), false, 5, 7, "old"},
        {QStringLiteral("no colon"), false, 5, 7, "old"},
        {QStringLiteral("9:77"), true, 77, 7, "old"},
        {QStringLiteral("9:77:s:extra"), true, 77, 9, "s"},
        // Malformed texts from peers change nothing at all.
        {QStringLiteral("9: 77:s"), false, 5, 7, "old"},
        {QStringLiteral("+9:77:s"), false, 5, 7, "old"},
        {QStringLiteral("9:77:s\nX"), false, 5, 7, "old"},
        {QStringLiteral("9:99999999999999999999999:s"), false, 5, 7, "old"},
        {QStringLiteral("9:77:") + longSecret, false, 5, 7, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.text.left(40)));
        CUserAddress address;
        // Every case needs its own record. After a case that raised PrivMod to 9, the later "9:"
        // texts would no longer be newer.
        ASSERT_TRUE(address.setPublicSecret(QStringLiteral("7:5:old")));
        EXPECT_EQ(address.setPublicSecret(c.text), c.changed);
        EXPECT_EQ(address.getUserID(), c.userID);
        EXPECT_EQ(address.getPrivMod(), c.privMod);
        EXPECT_EQ(address.getPubDataSecret(), QString::fromLatin1(c.secret));
    }
}

TEST_F(AddressBookTest, ProfileRefreshTakesTheAnswerAndClearsTheCheckFlag)
{
    const quint32 id = addRefreshable(QStringLiteral("bob"));
    CUserAddress address = loadRow(id);
    ASSERT_TRUE(address.isRefreshable());

    m_Directory.profile.pubMod = 12;
    m_Directory.profile.email = QStringLiteral("bob@new.example");
    m_Directory.profile.hasData = true;
    m_Directory.profile.fullName = QStringLiteral("Bob Builder");
    m_Directory.profile.picture = QStringLiteral("bob.png");
    bool changed = false;
    EXPECT_TRUE(address.loadUserProfile(&changed));
    EXPECT_TRUE(changed);
    // The request is built from the record's server, number and secret, which is why a record
    // lacking them can't be refreshed.
    EXPECT_EQ(m_Directory.profileRequests, QStringList{QStringLiteral("reg.example/77/s3")});
    EXPECT_EQ(m_Directory.downloads, QStringList{QStringLiteral("bob.png")});
    EXPECT_EQ(address.getAddressFlags() & CUserAddress::A_CheckForModification, 0u);

    // Reads the row again to show that the refresh stored its result and didn't only update the
    // object.
    const CUserAddress stored = loadRow(id);
    EXPECT_EQ(stored.getRegEmail(), QStringLiteral("bob@new.example"));
    EXPECT_EQ(stored.getFullName(), QStringLiteral("Bob Builder"));
    EXPECT_EQ(stored.getPubMod(), 12u);
    EXPECT_EQ(stored.getPubDataSecret(), QStringLiteral("s3"));
    EXPECT_EQ(stored.getAddressFlags() & CUserAddress::A_CheckForModification, 0u);
    EXPECT_EQ(stored.getProfilePictureUrl(), QStringLiteral("file:///pictures/bob.png"));

    // The same answer again changes nothing but still clears a set flag.
    CUserAddress again = loadRow(id);
    ASSERT_TRUE(again.setAddressFlag(CUserAddress::A_CheckForModification, true));
    EXPECT_TRUE(again.loadUserProfile(&changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(loadRow(id).getAddressFlags() & CUserAddress::A_CheckForModification, 0u);

    // A new picture replaces the old file.
    m_Directory.profile.picture = QStringLiteral("bob2.png");
    // pubMod is still 12 here, so a different picture name counts as a change without a higher
    // number.
    EXPECT_TRUE(again.loadUserProfile(&changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(m_Directory.removals, QStringList{QStringLiteral("bob.png")});
    EXPECT_EQ(m_Directory.downloads.last(), QStringLiteral("bob2.png"));
}

TEST_F(AddressBookTest, ProfileRefreshFailures)
{
    const quint32 id = addRefreshable(QStringLiteral("bob"));

    // Closed port: no answer, nothing changes.
    {
        QmLogCapture log;
        CUserAddress address = loadRow(id);
        m_Directory.profileError = IUserDirectoryHook::eClosedPort;
        // Starts as true so that the check can see the failed call set it to false.
        bool changed = true;
        EXPECT_FALSE(address.loadUserProfile(&changed));
        EXPECT_FALSE(changed);
        EXPECT_TRUE(log.contains(QStringList{QStringLiteral("Failed to load user profile"), QStringLiteral("-2000")}));
        // The flag stays in the row after a failure, so the address remains marked for a later
        // refresh.
        EXPECT_NE(loadRow(id).getAddressFlags() & CUserAddress::A_CheckForModification, 0u);
    }
    m_Directory.profileError = IUserDirectoryHook::eOk;

    // A record without number or secret is not asked for.
    CUserAddress plain = loadRow(addAddress(QStringLiteral("carol")));
    bool changed = true;
    EXPECT_FALSE(plain.loadUserProfile(&changed));
    EXPECT_FALSE(changed);
    // The one request is the failed one from the closed port case, so the plain record caused
    // none.
    EXPECT_EQ(m_Directory.profileRequests.size(), 1);

    // A picture rejected for its secret drops the secret from the record only.
    CUserAddress address = loadRow(id);
    m_Directory.profile.pubMod = 2;
    m_Directory.profile.hasData = true;
    m_Directory.profile.picture = QStringLiteral("b.png");
    m_Directory.pictureError = IUserDirectoryHook::eRejectedSecret;
    // The profile itself was accepted, so the refresh succeeds although the picture was refused.
    // The object loses its secret while the row keeps "s3", and a record loaded later starts with
    // it again.
    EXPECT_TRUE(address.loadUserProfile(&changed));
    EXPECT_TRUE(address.getPubDataSecret().isEmpty());
    EXPECT_EQ(loadRow(id).getPubDataSecret(), QStringLiteral("s3"));
}

TEST_F(AddressBookTest, OnlyPlainPictureNamesBecomeFileNames)
{
    const quint32 id = addRefreshable(QStringLiteral("bob"));
    // Covers both kinds of path separator, two dots alone or inside a name, and a control
    // character. The hex escape ends before the y, which is not a hex digit.
    const char* const unsafe[] = {"../evil.png", "a/b.png", "a\\b.png", "..", "x\x01y.png", "a..b"};
    for (const char* name : unsafe) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CUserAddress::isPlainFileName(QString::fromLatin1(name)));
        CUserAddress address = loadRow(id);
        m_Directory.profile.pubMod = 5;
        m_Directory.profile.hasData = true;
        m_Directory.profile.picture = QString::fromLatin1(name);
        bool changed = false;
        // A refused picture name doesn't fail the refresh. The rest of the answer is taken and the
        // picture stays empty.
        EXPECT_TRUE(address.loadUserProfile(&changed));
        EXPECT_TRUE(address.getProfilePicture().isEmpty());
        EXPECT_TRUE(address.getProfilePictureUrl().isEmpty());
    }
    // Checked after the loop, so it holds for every name in the list: a refused name leads to
    // neither a download nor a removal.
    EXPECT_TRUE(m_Directory.downloads.isEmpty());
    EXPECT_TRUE(m_Directory.removals.isEmpty());
    EXPECT_TRUE(CUserAddress::isPlainFileName(QStringLiteral("bob-1.png")));
}

TEST_F(AddressBookTest, OverLongProfileAnswersAreRefused)
{
    const quint32 id = addRefreshable(QStringLiteral("bob"));
    CUserAddress address = loadRow(id);
    m_Directory.profile.pubMod = 5;
    m_Directory.profile.hasData = true;
    // One character over the limit. Unlike a bad picture name, an over-long text refuses the whole
    // answer, so the row's full name stays null.
    m_Directory.profile.fullName = QString(CUserAddress::kMaxProfileTextLength + 1, QLatin1Char('n'));
    bool changed = true;
    EXPECT_FALSE(address.loadUserProfile(&changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(loadRow(id).getFullName().isNull());
}

TEST_F(AddressBookTest, DisplayNamesOfPlaceholdersAndFullNames)
{
    // With A_DupEmail, the placeholder's part between dollar sign and dash goes in front of the
    // address: "$QXRT-4711" gives "QXRT". Without the flag the address stands alone.
    CUserAddress withFlag(3, QStringLiteral("$QXRT-4711"), QString(), QStringLiteral("q@example.org"),
                          CUserAddress::A_DupEmail);
    EXPECT_EQ(withFlag.getDisplayName(), QStringLiteral("QXRT <q@example.org>"));
    CUserAddress withoutFlag(3, QStringLiteral("$QXRT-4711"), QString(), QStringLiteral("q@example.org"));
    EXPECT_EQ(withoutFlag.getDisplayName(), QStringLiteral("q@example.org"));
    EXPECT_EQ(CUserAddress(4, QString(), QString(), QStringLiteral("m@example.org")).getDisplayName(),
              QStringLiteral("m@example.org"));
    EXPECT_EQ(CUserAddress(5, QStringLiteral("bob"), QString(), QStringLiteral("b@example.org")).getDisplayName(),
              QStringLiteral("bob"));

    // With full names on: the profile's name, else the names members publish.
    makeLocalMember(0x7FF);
    const quint32 bobAddress = addAddress(QStringLiteral("bob"));
    const quint32 bob = addMember(bobAddress);
    addMeta(bob, QStringLiteral("com.quillmere.name"), QStringLiteral("Bobby"));
    // The member and its published name have to be in the database before this call, which loads
    // them into the Space.
    ASSERT_TRUE(m_Space->loadMembers());
    // Created before the setting is changed, so the reset also happens if the ASSERT on the next
    // line fails.
    SettingGuard guard(ESetting::DisplayFullName);
    ASSERT_TRUE(settings()->setSetting(ESetting::DisplayFullName, true));
    // Bob's own profile has no full name, so the name he publishes as a member is used instead of
    // "bob".
    EXPECT_EQ(loadRow(bobAddress).getDisplayName(), QStringLiteral("Bobby"));
    m_Directory.login.fullName = QStringLiteral("Alice Liddell");
    // The local user's name comes from the login data. The address is found through the Space's
    // member, since makeLocalMember() created its row.
    const CUserAddress self = loadRow(m_Space->getUser(m_LocalUser)->getAddressID());
    EXPECT_TRUE(self.isLocalUser());
    EXPECT_EQ(self.getDisplayName(), QStringLiteral("Alice Liddell"));
}

TEST_F(AddressBookTest, AddressTypeOverTheSpaces)
{
    makeLocalMember(0x7FF);
    // The type depends on an address's memberships in all Spaces together, so the cases need a
    // second one.
    QSharedPointer<CSpace> second = QSharedPointer<CSpace>::create(kSpaceID + 1);
    spaceManager()->addSpace(second);
    // Takes the second Space out of the manager even if an ASSERT ends the test early. The manager
    // outlives the test, and later tests would otherwise find this Space and its members.
    struct SpaceGuard
    {
        quint32 id;
        ~SpaceGuard() { spaceManager()->removeSpace(id); }
    } guard{kSpaceID + 1};
    const quint32 invitedTwice = addAddress(QStringLiteral("bob"));
    const quint32 mixed = addAddress(QStringLiteral("carol"));
    const quint32 unregistered = addAddress(QStringLiteral("dora"));
    const quint32 gone = addAddress(QStringLiteral("eve"));
    const quint32 stranger = addAddress(QStringLiteral("frank"));
    addMember(invitedTwice, CSpaceUser::U_INVITED);
    addMember(invitedTwice, CSpaceUser::U_INVITED, 0x541, kSpaceID + 1);
    addMember(mixed, CSpaceUser::U_INVITED);
    addMember(mixed, CSpaceUser::U_ACTIVE, 0x541, kSpaceID + 1);
    addMember(unregistered, CSpaceUser::U_INVITED_NOT_REGISTERED);
    // A kicked membership must not hide the open invitation in the first Space, so this address
    // still counts as type 2.
    addMember(unregistered, CSpaceUser::U_KICKED, 0x541, kSpaceID + 1);
    addMember(gone, CSpaceUser::U_INACTIVE);
    ASSERT_TRUE(m_Space->loadMembers());
    ASSERT_TRUE(second->loadMembers());

    // Type 3 needs invitations only: one active membership, as in mixed, brings it down to 0. An
    // inactive member and an address that is in no Space give 0 as well.
    const struct
    {
        quint32 address;
        int type;
    } cases[] = {{invitedTwice, 3}, {mixed, 0}, {unregistered, 2}, {gone, 0}, {stranger, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(loadRow(c.address).getAddressType(), c.type);
    }
    // Without a user name the result is 2, with no membership needed.
    EXPECT_EQ(CUserAddress(0, QString(), QString(), QStringLiteral("m@x.org")).getAddressType(), 2);
    EXPECT_EQ(loadRow(m_Space->getUser(m_LocalUser)->getAddressID()).getAddressType(), 1);
}
