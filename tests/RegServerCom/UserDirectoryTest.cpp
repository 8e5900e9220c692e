// The address book's user directory as the program registers it: the own
// profile, look-ups and profile reloads go through the process's
// registration client to the registration test server.
#include <gtest/gtest.h>

#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CUserDirectory.h"
#include "RegTestSupport.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "core/ILoginDataHook.h"
#include "core/IUserDirectoryHook.h"
#include "db/CDBAPI.h"

// Calls the user manager and the user directory hook the way the program does and checks that the
// answers come from the registration client's login or from the test server. SetUp logs the
// process's client in with a known profile and loads the address book. Tests then add the own
// entry, look users up or refresh a stored profile, and use sentCommands() to see whether the
// server was asked. The client and the hooks are shared by the whole process, so TearDown has to
// undo the login and put the former login hook back.
class UserDirectoryTest : public RegTransportTest
{
protected:
    void SetUp() override
    {
        RegTransportTest::SetUp();
        // Read before the client is logged in, so that TearDown restores the hook that was in
        // place before the test.
        m_PreviousLogin = ILoginDataHook::hook();
        m_Client = loginProcessClient([](CLoginSharedData& d) {
            d.m_MD5PassWd = QStringLiteral("md5hash");
            d.m_ProfileName = QStringLiteral("Alice Example");
            d.m_ProfilePhone = QStringLiteral("+1 555 0100");
            d.m_ProfileNotes = QStringLiteral("Climbs on Sundays");
            d.m_PubDataSecret = QStringLiteral("alice-secret");
        });
        ASSERT_NE(m_Client, nullptr);
        userManager()->loadAddressBook();
    }

    void TearDown() override
    {
        // The client outlives the test, so registration, names and profile texts are emptied by
        // hand; otherwise Alice's data would still be there for the next test.
        m_Client->setLogin(0, QString(), QString(), 0);
        m_Client->modify([](CLoginSharedData& d) {
            d.m_UserEmail.clear();
            d.m_ProfileName.clear();
            d.m_ProfilePhone.clear();
            d.m_ProfileNotes.clear();
            d.m_PubDataSecret.clear();
        });
        ILoginDataHook::setHook(m_PreviousLogin);
        RegTransportTest::TearDown();
    }

    // Points to the process's client. The fixture does not own it and must not delete it.
    CRegServer* m_Client = nullptr;
    ILoginDataHook* m_PreviousLogin = nullptr;
};

TEST_F(UserDirectoryTest, TheProgramsStartRegistersTheClientsDirectory)
{
    // The test entry starts the layers as the program does.
    ASSERT_NE(dynamic_cast<CUserDirectory*>(IUserDirectoryHook::hook()), nullptr);
    // The own entry takes the login's address; its profile is the login's.
    ASSERT_TRUE(userManager()->addSelf());
    // From here the stored address-book entry is checked; further down the same login is read
    // directly through the hook.
    const CUserAddress self = userManager()->getAddressByRegName(QStringLiteral("alice"));
    EXPECT_EQ(self.getRegEmail(), QStringLiteral("alice@example.org"));
    EXPECT_EQ(self.getFullName(), QStringLiteral("Alice Example"));
    EXPECT_EQ(self.getPhone(), QStringLiteral("+1 555 0100"));
    const CLoginProfile profile = IUserDirectoryHook::hook()->loginProfile();
    EXPECT_EQ(profile.publicSecret, QStringLiteral("alice-secret"));
    // The fixture sets no device name, so the test can only ask that there is one.
    EXPECT_FALSE(profile.deviceName.isEmpty());
    // The notes of the member profile, and the name the login shows.
    EXPECT_EQ(profile.notes, QStringLiteral("Climbs on Sundays"));
    // The shown name is the user name "alice", not the full name "Alice Example" from the profile.
    EXPECT_EQ(profile.displayName, QStringLiteral("alice"));
}

TEST_F(UserDirectoryTest, ALookUpStoresTheOneUserTheServerFinds)
{
    // Carol exists only on the server, so the look-up cannot be answered from the address book.
    m_Server->addAccount(QStringLiteral("carol"), QStringLiteral("carol@example.org"));
    quint32 id = 0;
    ASSERT_TRUE(userManager()->lookUpUser(QStringLiteral("carol"), &id));
    ASSERT_NE(id, 0u);
    const CUserAddress carol = userManager()->getAddress(id);
    EXPECT_EQ(carol.getUserRegName(), QStringLiteral("carol"));
    EXPECT_EQ(carol.getRegEmail(), QStringLiteral("carol@example.org"));
    EXPECT_EQ(carol.getRegServerName(), QStringLiteral("RegOne"));
    EXPECT_TRUE(sentCommands().contains(QStringLiteral("search")));

    // The variable still holds Carol's ID at this point; a failed look-up has to set it back to 0,
    // so that a caller cannot go on with the previous user.
    EXPECT_FALSE(userManager()->lookUpUser(QStringLiteral("nobody"), &id));
    EXPECT_EQ(id, 0u);
}

TEST_F(UserDirectoryTest, AProfileIsReloadedFromItsRegistrationServer)
{
    // The public data is packed and encrypted before it is given to the server, so the refresh has
    // to decrypt and unpack it to get at the name and phone.
    CPublicUserData published;
    published.m_FullName = QStringLiteral("Dave Example");
    published.m_Phone = QStringLiteral("0123");
    m_Server->setPublicData(602, 5, QStringLiteral("dave@new.example"),
                            CRegistration::encryptPublicUserData(published.packPublicUserData().toUtf8()));
    quint32 id = 0;
    // The stored entry shares only user ID 602 with the published data. It has version 1, an older
    // e-mail address and neither full name nor phone, so the values checked below can only come
    // from the server.
    ASSERT_TRUE(CDBAPI().insertAddress(m_Client->registrationID(), QStringLiteral("dave"), QStringLiteral("RegOne"),
                                       QStringLiteral("dave@example.org"), CUserAddress::A_CheckForModification,
                                       QStringLiteral("<?xml version=\"1.0\"?><Profile><UserID>602</UserID>"
                                                      "<PubDataSecret>s</PubDataSecret><PubMod>1</PubMod></Profile>"),
                                       &id));
    // The refresh works on the loaded address book, which does not know a row inserted directly
    // into the database until it is loaded.
    userManager()->loadAddressBook();
    ASSERT_TRUE(userManager()->refreshAddressProfile(id));
    const CUserAddress dave = userManager()->getAddress(id);
    EXPECT_EQ(dave.getFullName(), QStringLiteral("Dave Example"));
    EXPECT_EQ(dave.getPhone(), QStringLiteral("0123"));
    EXPECT_EQ(dave.getRegEmail(), QStringLiteral("dave@new.example"));
    EXPECT_EQ(dave.getPubMod(), 5u);
    EXPECT_TRUE(sentCommands().contains(QStringLiteral("getPublicUserData")));
}

TEST_F(UserDirectoryTest, WithoutALoginNothingIsAsked)
{
    // Registration 0 with empty names is the logged-out state, the same one TearDown sets.
    m_Client->setLogin(0, QString(), QString(), 0);
    IUserDirectoryHook* directory = IUserDirectoryHook::hook();
    QList<CUserLookupEntry> entries;
    // Without a login both calls return eNoClient instead of an empty result, so a caller can tell
    // "not asked" from "not found".
    EXPECT_EQ(directory->lookUpUser(QStringLiteral("carol"), &entries), int(IUserDirectoryHook::eNoClient));
    CPublicProfileReply reply;
    EXPECT_EQ(directory->getPublicUserData(QStringLiteral("RegOne"), 602, QStringLiteral("s"), &reply),
              int(IUserDirectoryHook::eNoClient));
    EXPECT_TRUE(directory->loginProfile().email.isEmpty());
    // The test clears no requests beforehand, so the login made in SetUp must not have left a
    // command here either.
    EXPECT_TRUE(sentCommands().isEmpty());
}
