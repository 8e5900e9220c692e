// Logging in against the registration test servers: connecting a device,
// e-mail addresses for user names, redirects to the user's own server, the
// stored registration with its password checks and distributor rule.
#include <gtest/gtest.h>

#include "RegTestSupport.h"
#include "RegServerCom/ILoginStatusListener.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

// Counts the notifications, so a test can tell that a login reported its status.
class LoginTestListener final : public ILoginStatusListener
{
public:
    bool loginStatusChanged() override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

// Starts each test with a device in its pre-login state and two running servers, RegOne from the
// base class and RegTwo from here. Bob alone has a password set on the server; other accounts log
// in with a plain "pw".
class LoginTest : public RegTransportTest
{
protected:
    void SetUp() override
    {
        RegTransportTest::SetUp();
        // The hook is a plain pointer to a fixture member, so TearDown has to clear it before the
        // fixture is destroyed.
        ILoginStatusListener::setHook(&m_Listener);
        m_Other = std::make_unique<QmRegTestServer>(QStringLiteral("RegTwo"));
        ASSERT_TRUE(m_Other->start());
        regTestRemoveKey(m_Other->keyName());
        // A device before its first login: the pre-login state names both servers.
        m_Login = std::make_unique<CRegServer>();
        // Joining the two list groups lets a login that starts at RegOne find RegTwo when it is
        // redirected there.
        ASSERT_TRUE(m_Login->setPreLoginState(QStringLiteral("acme"), m_Server->listGroup() + m_Other->listGroup(),
                                              QStringLiteral("RegOne"), QStringLiteral("test")));
        m_Login->savePreLoginState();
        m_Server->addAccount(QStringLiteral("bob"), QStringLiteral("bob@example.org"));
        m_Server->setAccountPassword(QStringLiteral("bob"), CRegServer::md5Password(QStringLiteral("bobs secret")));
    }
    void TearDown() override
    {
        ILoginStatusListener::setHook(nullptr);
        m_Other.reset();
        RegTransportTest::TearDown();
    }

    // Runs one login with fresh outputs, so an assertion can't pass on a phrase or web address
    // left by an earlier call. Returns 0 or a negative code. Passing candidates changes the code
    // when an e-mail address belongs to several users.
    int login(const QString& user, const QString& password, QStringList* candidates = nullptr,
              const QString& server = QStringLiteral("RegOne"), const QString& temporaryPassword = QString())
    {
        m_Phrase = CPhrase();
        m_WebAddress = QStringLiteral("untouched");
        return m_Login->login(server, QStringLiteral("acme"), user, QString(), password, QString(), QString(),
                              temporaryPassword, false, &m_WebAddress, &m_Phrase, candidates);
    }

    // Lists the user names of the connect requests a server received, in request order. They are
    // cut out as text: "<username>carol</username>" becomes "carol</username>" and then "carol". A
    // request without the tag would still add an entry, an empty one.
    QStringList connects(QmRegTestServer* server) const
    {
        QStringList users;
        for (const auto& request : commandRequests(server)) {
            if (request.command == QLatin1String("connect"))
                users.append(bodyOf(request).section(QStringLiteral("<username>"), 1).section(QLatin1Char('<'), 0, 0));
        }
        return users;
    }

    // Logs bob in and activates the registration (status 5).
    void bobLoggedIn()
    {
        ASSERT_EQ(login(QStringLiteral("bob"), QStringLiteral("bobs secret")), 0);
        // Login alone ends in eNotActivated. The tests of the local password check need the
        // activated and saved registration.
        m_Login->setActivated(true);
        ASSERT_TRUE(m_Login->saveRegistrationData(false));
        ASSERT_EQ(m_Login->getLoginStatus(), CRegServer::eLoggedIn);
        // Drops the connect made here, so that an empty connects() list later proves that no
        // further one was sent.
        m_Server->clearRequests();
    }

    LoginTestListener m_Listener;
    std::unique_ptr<QmRegTestServer> m_Other;
    CPhrase m_Phrase;
    QString m_WebAddress;
};

// A login that returns 0 isn't complete yet: the account data and both password hashes are stored,
// but the status is still eNotActivated.
TEST_F(LoginTest, ConnectingStoresTheAccountNotYetActivated)
{
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("bobs secret")), 0);
    EXPECT_TRUE(m_Phrase.isEmpty());
    const auto d = m_Login->data();
    EXPECT_EQ(d->m_UserName, QStringLiteral("bob"));
    EXPECT_EQ(d->m_RegServerName, QStringLiteral("RegOne"));
    EXPECT_GE(d->m_DeviceID, 9000u);
    EXPECT_EQ(d->m_ShadowKey, QStringLiteral("shadow-bob"));
    EXPECT_EQ(d->m_AuthenticationCode, QStringLiteral("auth-bob"));
    EXPECT_EQ(d->m_MD5PassWd, CRegServer::md5Password(QStringLiteral("bobs secret")));
    EXPECT_EQ(d->m_SHA256PassWd, CRegServer::sha256Password(QStringLiteral("bobs secret")));
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eNotActivated);
    EXPECT_GE(m_Listener.calls, 1);

    // What the device sent: the hash, its name and platform, never the password.
    const auto sent = commandRequests();
    ASSERT_EQ(sent.size(), 1);
    const QString body = bodyOf(sent.first());
    EXPECT_TRUE(body.contains(CRegServer::md5Password(QStringLiteral("bobs secret"))));
    EXPECT_TRUE(body.contains(QStringLiteral("<devicename>") + getDefaultDeviceName())) << qPrintable(body);
    EXPECT_TRUE(body.contains(QLatin1String("<platform>Linux</platform>"))) << qPrintable(body);
    EXPECT_FALSE(body.contains(QLatin1String("bobs secret")));
}

TEST_F(LoginTest, RefusalsLeaveTheDeviceUnregistered)
{
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("wrong")), -3);
    EXPECT_EQ(m_Phrase.id, 53);
    EXPECT_EQ(login(QStringLiteral("nobody"), QStringLiteral("pw")), -2);
    EXPECT_EQ(m_Phrase.id, 79);
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eNotRegistered);
    // A name that is no e-mail address is not looked up.
    EXPECT_FALSE(m_Server->commands().contains(QStringLiteral("lookupemail")));
    // Both calls return the given code unchanged and send no request: -2 because "nobody" is no
    // address, -7 although "a@b" looks like one. An address alone is thus not enough for a lookup;
    // the code counts as well.
    EXPECT_EQ(m_Login->lookupUsersByEmail(-2, QStringLiteral("nobody"), &m_Phrase, nullptr), -2);
    EXPECT_EQ(m_Login->lookupUsersByEmail(-7, QStringLiteral("a@b"), &m_Phrase, nullptr), -7);
    EXPECT_FALSE(m_Server->commands().contains(QStringLiteral("lookupemail")));
}

// The address is first tried as a user name, as typed. When that fails, the lookup finds carol as
// its one owner and a second connect goes out under her name. User name and address are stored in
// separate fields.
TEST_F(LoginTest, AnEmailAddressOfOneUserLogsThatUserIn)
{
    m_Server->addAccount(QStringLiteral("carol"), QStringLiteral("carol@example.org"));
    EXPECT_EQ(login(QStringLiteral("carol@example.org"), QStringLiteral("pw")), 0);
    EXPECT_EQ(m_Login->getUserName(), QStringLiteral("carol"));
    EXPECT_EQ(m_Login->data()->m_UserEmail, QStringLiteral("carol@example.org"));
    EXPECT_EQ(sentCommands(),
              QStringList({QStringLiteral("connect"), QStringLiteral("lookupemail"), QStringLiteral("connect")}));
    EXPECT_EQ(connects(m_Server.get()),
              QStringList({QStringLiteral("carol@example.org"), QStringLiteral("carol")}));
}

TEST_F(LoginTest, AnEmailAddressOfTwoUsersAsksWhichOne)
{
    m_Server->addAccount(QStringLiteral("dave"), QStringLiteral("shared@example.org"));
    m_Server->addAccount(QStringLiteral("erin"), QStringLiteral("shared@example.org"));
    QStringList candidates;
    EXPECT_EQ(login(QStringLiteral("shared@example.org"), QStringLiteral("pw"), &candidates), -1011);
    EXPECT_EQ(m_Phrase.id, 113);
    EXPECT_EQ(m_Phrase.argument, QStringLiteral("shared@example.org"));
    candidates.sort();
    EXPECT_EQ(candidates, QStringList({QStringLiteral("dave"), QStringLiteral("erin")}));

    // Without a list the names can't be handed back, so the same ambiguity gives another code and
    // another phrase.
    EXPECT_EQ(login(QStringLiteral("shared@example.org"), QStringLiteral("pw")), -1017);
    EXPECT_EQ(m_Phrase.id, 115);
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eNotRegistered);
}

TEST_F(LoginTest, AUserOfAnotherServerIsFollowedOnce)
{
    // RegOne only knows where frank belongs; the account itself is on RegTwo, which the login has
    // to store as his server.
    m_Server->setAccountHome(QStringLiteral("frank"), QStringLiteral("RegTwo"));
    m_Other->addAccount(QStringLiteral("frank"));
    EXPECT_EQ(login(QStringLiteral("frank"), QStringLiteral("pw")), 0);
    EXPECT_EQ(m_Login->getRegServerName(), QStringLiteral("RegTwo"));
    EXPECT_EQ(connects(m_Other.get()), QStringList({QStringLiteral("frank")}));

    // Two servers that name each other: the second redirect is not followed.
    m_Other->setAccountHome(QStringLiteral("gina"), QStringLiteral("RegOne"));
    m_Server->setAccountHome(QStringLiteral("gina"), QStringLiteral("RegTwo"));
    m_Login->resetToPreLogin();
    // The path is RegOne, redirect to RegTwo, redirect back to RegOne, end with -13. One connect
    // per server proves that the loop stops at the second redirect.
    EXPECT_EQ(login(QStringLiteral("gina"), QStringLiteral("pw")), -13);
    EXPECT_EQ(m_Phrase.id, 89);
    EXPECT_EQ(connects(m_Other.get()).count(QStringLiteral("gina")), 1);
    EXPECT_EQ(connects(m_Server.get()).count(QStringLiteral("gina")), 1);
}

// A redirect to the same server uses up the one that is followed: hugo connects twice to RegOne,
// then the second redirect ends the login.
TEST_F(LoginTest, AServerThatRedirectsToItselfEndsTheLogin)
{
    m_Server->setAccountHome(QStringLiteral("hugo"), QStringLiteral("RegOne"));
    EXPECT_EQ(login(QStringLiteral("hugo"), QStringLiteral("pw")), -13);
    EXPECT_EQ(connects(m_Server.get()), QStringList({QStringLiteral("hugo"), QStringLiteral("hugo")}));
}

// For the user of an activated registration the password is compared with the stored data. "BOB"
// still counts as bob, since his wrong password gives -3 without a connect. That refusal leaves
// the status at eLoggedIn.
TEST_F(LoginTest, TheStoredUserChecksThePasswordWithoutConnecting)
{
    bobLoggedIn();
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("bobs secret")), 0);
    EXPECT_EQ(login(QStringLiteral("BOB"), QStringLiteral("other")), -3);
    EXPECT_EQ(m_Phrase.id, 53);
    EXPECT_EQ(connects(m_Server.get()), QStringList());
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eLoggedIn);
}

TEST_F(LoginTest, AClientOfAnotherDistributorIsSentToTheDownloadPage)
{
    useDistributor("");
    const QString own = settings()->getDistributorCode();
    ASSERT_FALSE(own.isEmpty());
    // The download address is built from the redirector-url line, so the device needs a server
    // list that contains it.
    ASSERT_TRUE(m_Login->setRegServerListFromServer(m_Server->listGroup()
                                                        + "redirector-url=https://pages.example.org/r\n",
                                                    QStringLiteral("RegOne"), QStringLiteral("test")));
    bobLoggedIn();
    // An empty list or a lone asterisk, with or without spaces, admits the client. Otherwise its
    // own code has to be a whole entry: the last list holds the code in lower case with an "x"
    // after it, and a matching beginning isn't enough.
    const struct
    {
        QString allowed;
        int result;
    } cases[] = {{QStringLiteral("other, more"), -18},
                 {QString(), 0},
                 {QStringLiteral("*"), 0},
                 {QStringLiteral(" * "), 0},
                 {QStringLiteral("other,") + own, 0},
                 {QStringLiteral("other,") + own.toLower() + QStringLiteral("x"), -18}};
    for (const auto& c : cases) {
        m_Login->setDistributorsAllowed(c.allowed);
        EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("bobs secret")), c.result) << qPrintable(c.allowed);
        // The right password doesn't help a refused client. Only the two ends of the page address
        // are checked, not the query between them.
        if (c.result == -18) {
            EXPECT_EQ(m_Phrase.id, 90) << qPrintable(c.allowed);
            EXPECT_TRUE(m_WebAddress.startsWith(QLatin1String("https://pages.example.org/r?")))
                << qPrintable(m_WebAddress);
            EXPECT_TRUE(m_WebAddress.endsWith(QLatin1String("&page=download"))) << qPrintable(m_WebAddress);
        } else {
            EXPECT_TRUE(m_Phrase.isEmpty()) << qPrintable(c.allowed);
        }
    }
    EXPECT_EQ(connects(m_Server.get()), QStringList());
}

TEST_F(LoginTest, ATemporaryPasswordSetsTheNewOne)
{
    bobLoggedIn();
    m_Login->markPasswordWrong(true, QString());
    ASSERT_EQ(m_Login->getLoginStatus(), CRegServer::ePasswordWrong);
    m_Server->setReply(QStringLiteral("setpasswordbytmp"), "<intresult>0</intresult><shadowkey>tmp-shadow</shadowkey>");
    // Two passwords take part: "brand new" is the one to set, "t3mp" authorises the change. On
    // success the new hash and the shadow key from the reply are stored, and the status returns to
    // eLoggedIn.
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("brand new"), nullptr, QStringLiteral("RegOne"),
                    QStringLiteral("t3mp")),
              0);
    EXPECT_EQ(m_Login->getMD5Password(), CRegServer::md5Password(QStringLiteral("brand new")));
    EXPECT_EQ(m_Login->getShadowKey(), QStringLiteral("tmp-shadow"));
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eLoggedIn);
    const QString body = bodyOf(commandRequests().last());
    EXPECT_TRUE(body.contains(QLatin1String("<tmppassword>t3mp</tmppassword>"))) << qPrintable(body);

    // A refused temporary password changes nothing.
    m_Login->markPasswordWrong(true, QString());
    // This server code reaches the caller as -3, the same result as a wrong password at connect.
    m_Server->setPrimaryCode(QStringLiteral("setpasswordbytmp"), -30101); // a wrong password
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("another"), nullptr, QStringLiteral("RegOne"),
                    QStringLiteral("t3mp")),
              -3);
    // The stored hash must still be that of "brand new", not of the refused "another".
    EXPECT_EQ(m_Login->getMD5Password(), CRegServer::md5Password(QStringLiteral("brand new")));
}

TEST_F(LoginTest, AnUnknownServerEndsTheLogin)
{
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("bobs secret"), nullptr, QStringLiteral("Nowhere")), -1018);
    EXPECT_EQ(m_Phrase.id, 136);
    EXPECT_TRUE(m_Login->checkRegServerKnown(QStringLiteral("RegTwo"), &m_Phrase));
    // Lets RegOne hand out a list with just its own group, so a refreshed list doesn't contain
    // "Elsewhere" either.
    m_Server->setServerList(m_Server->listGroup());
    EXPECT_FALSE(m_Login->checkRegServerKnown(QStringLiteral("Elsewhere"), &m_Phrase));
    EXPECT_TRUE(m_Phrase.id == 58 || m_Phrase.id == 59) << m_Phrase.id;
    EXPECT_EQ(m_Phrase.argument, QStringLiteral("Elsewhere"));
}

// While the first user's login is not completed (not yet activated, or
// disabled), a second user's login gets a registration row of its own: the
// first user's row, under whose ID its Spaces, address book, invitations and
// jobs are kept, still names the first user.
TEST_F(LoginTest, ASecondUsersLoginLeavesTheFirstRegistrationIntact)
{
    // Each case has its own pair of users, because the accounts stay on the server from one pass
    // to the next.
    const struct
    {
        const char* what;
        const char* first;
        const char* second;
        bool disabled;
        int status;
    } cases[] = {{"not activated", "dora", "erin", false, CRegServer::eNotActivated},
                 {"disabled", "fred", "gina", true, CRegServer::eUserDisabled}};
    // Reads the row through a new CRegServer, so the answer comes from the database and not from
    // what m_Login holds in memory. The failure marker equals no user name used here, so the
    // comparison fails visibly.
    const auto storedUser = [](quint32 id) {
        CRegServer reader;
        CPhrase error;
        CDBQuery row = CDBAPI().getRegistrations(id);
        if (!row.next() || !reader.loadRegistrationRow(row, &error))
            return QStringLiteral("<unreadable>");
        return reader.getUserName();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Server->addAccount(QLatin1String(c.first));
        m_Server->addAccount(QLatin1String(c.second));
        m_Login = std::make_unique<CRegServer>();
        ASSERT_TRUE(m_Login->setPreLoginState(QStringLiteral("acme"), m_Server->listGroup(), QStringLiteral("RegOne"),
                                              QStringLiteral("test")));
        m_Login->savePreLoginState();
        ASSERT_EQ(login(QLatin1String(c.first), QStringLiteral("pw")), 0);
        if (c.disabled) {
            m_Login->setActivated(true);
            m_Login->markUserDisabled(true);
            ASSERT_TRUE(m_Login->saveRegistrationData(false));
        }
        ASSERT_EQ(m_Login->getLoginStatus(), c.status);
        // Taken before the second login, since m_Login then moves on to another row.
        const quint32 firstRow = m_Login->registrationID();
        ASSERT_NE(firstRow, 0u);

        // Uses the same object without going back to the pre-login state, the situation in which
        // the first row could be overwritten.
        ASSERT_EQ(login(QLatin1String(c.second), QStringLiteral("pw")), 0);
        EXPECT_EQ(m_Login->getUserName(), QLatin1String(c.second));
        EXPECT_NE(m_Login->registrationID(), firstRow);
        EXPECT_EQ(storedUser(firstRow), QLatin1String(c.first));
        EXPECT_EQ(storedUser(m_Login->registrationID()), QLatin1String(c.second));
    }
}
