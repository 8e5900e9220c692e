// Around the login, against the registration test servers: the pre-login of a
// provider code, registering and activating a user, the temporary password,
// the activation e-mail and the record of the user's own depot.
#include <gtest/gtest.h>

#include <atomic>

#include "CSettingData.h"
#include "CSettings.h"
#include "RegTestSupport.h"
#include "RegServerCom/CPublicUserData.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CServer.h"
#include "core/CSpaceManager.h"
#include "cryptography/CEncryptedXMLWriter.h"

namespace {

// The access data of a depot as the registration server keeps it.
QByteArray depotData(const QString& url)
{
    CEncryptedXMLWriter writer;
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeTextElement(QStringLiteral("RepositoryName"), QStringLiteral("depot"));
    writer.writeTextElement(QStringLiteral("globalDepotID"),
                            QString::fromLatin1(CGlobalIDGenerator::instance()->generate()));
    writer.writeTextElement(QStringLiteral("HostUrl"), url);
    writer.writeEndElement();
    writer.writeEndDocument();
    CStaticMasterCrypter crypter;
    QByteArray data;
    EXPECT_TRUE(writer.writeEncrypted(&data, &crypter));
    return data;
}

// Each test names its user differently, so that no record of an earlier
// test can stand for its own.
QString uniqueUser(const char* stem)
{
    static std::atomic<int> s_Counter{0};
    return QStringLiteral("%1%2x%3").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid()).arg(++s_Counter);
}

} // namespace

class RegistrationFlowTest : public RegTransportTest
{
protected:
    void SetUp() override
    {
        RegTransportTest::SetUp();
        m_Other = std::make_unique<QmRegTestServer>(QStringLiteral("RegTwo"));
        ASSERT_TRUE(m_Other->start());
        regTestRemoveKey(m_Other->keyName());
        m_Login = std::make_unique<CRegServer>();
        ASSERT_TRUE(m_Login->setPreLoginState(QStringLiteral("acme"), m_Server->listGroup() + m_Other->listGroup(),
                                              QStringLiteral("RegOne"), QStringLiteral("test")));
        m_Login->savePreLoginState();
    }
    void TearDown() override
    {
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        spaceManager()->loadServers(); // no login now: the registry empties
        m_Other.reset();
        RegTransportTest::TearDown();
    }

    // The server records belong to the process's login and are sealed for its user.
    static constexpr quint32 kProcessRegistration = 7;
    static void processUser(const QString& user)
    {
        regServer()->setLogin(kProcessRegistration, user, QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        spaceManager()->loadServers();
    }

    QString serverUrlOf(const QString& title) const
    {
        QSharedPointer<CServer> server = spaceManager()->findServerByName(title);
        if (!server)
            return QString();
        const QString url = server->getServerURL().asString();
        server->unlock();
        return url;
    }

    std::unique_ptr<QmRegTestServer> m_Other;
    CPhrase m_Phrase;
    QString m_WebAddress;
};

TEST_F(RegistrationFlowTest, PreLoginOnAServerWithoutTheCommandTakesTheCode)
{
    m_Server->setPrimaryCode(QStringLiteral("prelogin"), -30001); // the command is not offered
    bool applied = true;
    EXPECT_TRUE(m_Login->preLogin(QStringLiteral("PROMO1"), &applied, &m_WebAddress, &m_Phrase));
    EXPECT_FALSE(applied);
    EXPECT_TRUE(m_Phrase.isEmpty());
    EXPECT_EQ(m_Login->getDistributor(), QStringLiteral("PROMO1"));
    EXPECT_EQ(m_Login->getPreLoginDistributor(), QStringLiteral("PROMO1"));
}

TEST_F(RegistrationFlowTest, PreLoginFollowsTheCodesServerAndAppliesItsSettings)
{
    m_Server->setReply(QStringLiteral("prelogin"), "<intresult>-13</intresult><servername>RegTwo</servername>");
    m_Other->setReply(QStringLiteral("prelogin"),
                      "<intresult>0</intresult><distributor>partner</distributor>"
                      "<clientsettings>reg-name-complexity=printable-unicode</clientsettings>");
    bool applied = false;
    EXPECT_TRUE(m_Login->preLogin(QStringLiteral("PARTNER"), &applied, &m_WebAddress, &m_Phrase));
    EXPECT_TRUE(applied);
    EXPECT_EQ(m_Login->getDistributor(), QStringLiteral("partner"));
    EXPECT_EQ(m_Login->getRegServerName(), QStringLiteral("RegTwo"));
    EXPECT_EQ(settings()->getInt(ESetting::RegNameComplexity), 2);
    EXPECT_EQ(sentCommands(m_Other.get()), QStringList({QStringLiteral("prelogin")}));
    const QString body = bodyOf(commandRequests(m_Other.get()).first());
    EXPECT_TRUE(body.contains(QLatin1String("<userdist>PARTNER</userdist>"))) << qPrintable(body);
}

TEST_F(RegistrationFlowTest, AnUnresolvedProviderCodeIsRefused)
{
    m_Server->setReply(QStringLiteral("prelogin"), "<intresult>0</intresult>");
    bool applied = true;
    EXPECT_FALSE(m_Login->preLogin(QStringLiteral("NOPE"), &applied, &m_WebAddress, &m_Phrase));
    EXPECT_FALSE(applied);
    EXPECT_EQ(m_Phrase.id, 128);
    EXPECT_EQ(m_Phrase.argument, QStringLiteral("NOPE"));
    // Without a code the server's answer stands as it is.
    EXPECT_TRUE(m_Login->preLogin(QString(), &applied, &m_WebAddress, &m_Phrase));
}

TEST_F(RegistrationFlowTest, RegisterThenActivate)
{
    const QString user = uniqueUser("newbie");
    processUser(user);
    EXPECT_EQ(m_Login->registerUser(user, QStringLiteral("long enough"), QStringLiteral("n@example.org"),
                                    QStringLiteral("ad"), &m_WebAddress, &m_Phrase),
              0)
        << m_Phrase.id;
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eNotActivated);
    EXPECT_EQ(m_Login->data()->m_UserEmail, QStringLiteral("n@example.org"));
    EXPECT_EQ(m_Login->data()->m_DefaultToLogin, false);
    const QString body = bodyOf(commandRequests().last());
    EXPECT_TRUE(body.contains(CRegServer::md5Password(QStringLiteral("long enough")))) << qPrintable(body);
    EXPECT_FALSE(body.contains(QLatin1String("long enough")));

    // The server confirms: the account data is applied, the picture fetched
    // and the depot's record made.
    const QString picture = QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
    m_Server->setUserBlob(picture, QStringLiteral("profile-picture"), CRegistration::encryptUserBlob("img"));
    CPublicUserData publicData;
    publicData.m_ProfilePic = picture;
    m_Server->setReply(QStringLiteral("getinfo"),
                       "<intresult>0</intresult><pubdatasecret>pds</pubdatasecret><pubuserdata>"
                           + CRegistration::encryptPublicUserData(publicData.packPublicUserData().toUtf8()).toBase64()
                           + "</pubuserdata>");
    m_Server->setRepository(depotData(QStringLiteral("kx2://depot.example.org/one")));
    m_Phrase = CPhrase(50);
    EXPECT_EQ(m_Login->checkIfRegistrationActivated(&m_Phrase), 0);
    EXPECT_TRUE(m_Phrase.isEmpty());
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eLoggedIn);
    EXPECT_EQ(m_Login->getShadowKey(), QStringLiteral("fresh-shadow"));
    EXPECT_EQ(m_Login->getProfilePic(), picture);
    EXPECT_TRUE(CPublicUserData::hasProfilePicture(picture));
    EXPECT_FALSE(serverUrlOf(m_Login->cloudServerTitle()).isEmpty());
    EXPECT_TRUE(m_Login->cloudServerTitle().startsWith(user));

    // Activated: no further request.
    const int sent = m_Server->requestCount();
    EXPECT_EQ(m_Login->checkIfRegistrationActivated(&m_Phrase), 0);
    EXPECT_EQ(m_Server->requestCount(), sent);
}

TEST_F(RegistrationFlowTest, RegistrationRefusals)
{
    load({QStringLiteral("--enable-registration=false")});
    if (!settings()->getBool(ESetting::EnableRegistration)) {
        EXPECT_EQ(m_Login->registerUser(QStringLiteral("x"), QStringLiteral("pw"), QString(), QString(),
                                        &m_WebAddress, &m_Phrase),
                  -1001);
        EXPECT_EQ(m_Phrase.id, 60);
        EXPECT_EQ(m_Server->requestCount(), 0);
    }
    load({});
    m_Server->addAccount(QStringLiteral("taken"));
    EXPECT_EQ(m_Login->registerUser(QStringLiteral("taken"), QStringLiteral("pw"), QString(), QString(),
                                    &m_WebAddress, &m_Phrase),
              -1);
    EXPECT_EQ(m_Phrase.id, 78);
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eNotRegistered);

    // The user registered and logged in here is told to log in.
    const QString user = uniqueUser("here");
    ASSERT_EQ(m_Login->registerUser(user, QStringLiteral("pw"), QString(), QString(), &m_WebAddress, &m_Phrase), 0);
    m_Login->setActivated(true);
    EXPECT_EQ(m_Login->registerUser(user, QStringLiteral("pw"), QString(), QString(), &m_WebAddress, &m_Phrase), -1);
    EXPECT_EQ(m_Phrase.id, 61);
}

TEST_F(RegistrationFlowTest, TheDepotRecordIsFetchedOnceUnlessForced)
{
    const QString user = uniqueUser("depot");
    processUser(user);
    setLogin([&](CLoginSharedData& d) {
        d.m_UserName = user;
        d.m_RegServerName = QStringLiteral("RegOne");
        d.m_DeviceID = kDevice;
        d.m_MD5PassWd = QStringLiteral("md5hash");
    });
    EXPECT_EQ(m_Login->cloudServerTitle(), user + QStringLiteral("'s Quillmere Server"));
    m_Server->setRepository(depotData(QStringLiteral("kx2://depot.example.org/a")));
    EXPECT_TRUE(m_Login->getMyCloudServer(false));
    EXPECT_TRUE(serverUrlOf(m_Login->cloudServerTitle()).contains(QLatin1String("depot.example.org/a")));
    EXPECT_EQ(m_Server->commands().count(QStringLiteral("getrepository")), 1);

    EXPECT_TRUE(m_Login->getMyCloudServer(false));
    EXPECT_EQ(m_Server->commands().count(QStringLiteral("getrepository")), 1);

    m_Server->setRepository(depotData(QStringLiteral("kx2://depot.example.org/b")));
    EXPECT_TRUE(m_Login->getMyCloudServer(true));
    EXPECT_EQ(m_Server->commands().count(QStringLiteral("getrepository")), 2);
    EXPECT_TRUE(serverUrlOf(m_Login->cloudServerTitle()).contains(QLatin1String("depot.example.org/b")));

    // Without depot data, or without a device, nothing is made.
    setLogin([&](CLoginSharedData& d) { d.m_UserName = uniqueUser("nodepot"); });
    m_Server->setRepository(QByteArray());
    EXPECT_FALSE(m_Login->getMyCloudServer(false));
    setLogin([](CLoginSharedData& d) { d.m_DeviceID = 0; });
    const int sent = m_Server->requestCount();
    EXPECT_FALSE(m_Login->getMyCloudServer(false));
    EXPECT_EQ(m_Server->requestCount(), sent);
}

TEST_F(RegistrationFlowTest, TemporaryPasswordAndActivationEmail)
{
    m_Server->addAccount(QStringLiteral("ivy"), QStringLiteral("ivy@example.org"));
    m_Server->setReply(QStringLiteral("sendPasswd"), "<intresult>-13</intresult><servername>RegTwo</servername>");
    m_Other->setReply(QStringLiteral("sendPasswd"), "<intresult>-13</intresult><servername>RegOne</servername>");
    EXPECT_EQ(m_Login->requestTemporaryPassword(QStringLiteral("ivy"), &m_WebAddress, &m_Phrase, nullptr), -13);
    // Servers naming each other are asked once each.
    EXPECT_EQ(m_Server->commands().count(QStringLiteral("sendPasswd")), 1);
    EXPECT_EQ(m_Other->commands().count(QStringLiteral("sendPasswd")), 1);

    m_Other->setReply(QStringLiteral("sendPasswd"), "<intresult>0</intresult>");
    EXPECT_EQ(m_Login->requestTemporaryPassword(QStringLiteral("ivy"), &m_WebAddress, &m_Phrase, nullptr), 0);

    setLogin([](CLoginSharedData& d) { d.m_RegServerName = QStringLiteral("RegOne"); });
    int result = 1;
    EXPECT_TRUE(m_Login->requestActivationEmail(&result));
    EXPECT_EQ(result, 0);
    m_Server->setPrimaryCode(QStringLiteral("getactivation"), -30000); // access denied
    EXPECT_FALSE(m_Login->requestActivationEmail(nullptr));
    m_Server->setPrimaryCode(QStringLiteral("getactivation"), -30000); // access denied
    EXPECT_FALSE(m_Login->requestActivationEmail(&result));
    EXPECT_EQ(result, -1013);
}
