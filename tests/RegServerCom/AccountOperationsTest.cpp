// The account operations of the registration client: the rules for names and
// passwords, the password check, the account data of "getinfo" and
// "setinfo", the removal of a device, the web-page addresses, the proposed
// device name and the key store's start.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUrlQuery>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "RegTestSupport.h"
#include "RegServerCom/CPublicUserData.h"
#include "core/CGlobalIDGenerator.h"
#include "fs/CFSVolumeInfo.h"

namespace {

struct NameCase
{
    const char* complexity;
    QString name;
    bool accepted;
    int phrase;
    const char* argument;
};

} // namespace

class AccountRulesTest : public AccountTest
{
protected:
    void useComplexity(const char* complexity)
    {
        ASSERT_TRUE(qmWriteFile(iniPath(), QByteArray("[Settings]\nreg-name-complexity = ") + complexity + "\n"));
        load({});
    }
};

TEST_F(AccountRulesTest, UserNamesFollowTheConfiguredComplexity)
{
    const NameCase cases[] = {
        {"basic-ascii", QStringLiteral("kim.o-k_2"), true, 0, ""},
        {"basic-ascii", QStringLiteral("kim o"), false, 66, ""},
        {"basic-ascii", QString(), false, 66, ""},
        {"basic-ascii", QStringLiteral("k\u00e4the"), false, 66, ""},
        {"non-space-ascii", QStringLiteral("kim!#"), true, 0, ""},
        {"non-space-ascii", QString(), true, 0, ""},
        {"non-space-ascii", QStringLiteral("kim o"), false, 67, ""},
        {"non-space-ascii", QStringLiteral("k\u00e4the"), false, 68, ""},
        {"non-space-ascii", QStringLiteral("kim$"), false, 71, ""},
        {"printable-unicode", QStringLiteral("k\u00e4the"), true, 0, ""},
        {"printable-unicode", QStringLiteral("kim\tx"), false, 69, "9"},
        {"printable-unicode", QStringLiteral("kim\u200bx"), false, 70, "200b"},
        {"printable-unicode", QStringLiteral("k\u00e4the;"), false, 71, ""},
        {"basic-ascii", QStringLiteral("kim;"), false, 66, ""},
    };
    for (const NameCase& c : cases) {
        useComplexity(c.complexity);
        CPhrase phrase;
        EXPECT_EQ(CRegServer::validateUserName(c.name, &phrase), c.accepted) << c.complexity << " " << qPrintable(c.name);
        EXPECT_EQ(phrase.id, c.phrase) << c.complexity << " " << qPrintable(c.name);
        EXPECT_EQ(phrase.argument, QString::fromLatin1(c.argument)) << qPrintable(c.name);
    }
}

TEST_F(AccountRulesTest, PasswordRules)
{
    struct PasswordCase
    {
        int kind; // 0 password strict, 1 password lax, 2 confirmation, 3 temporary
        QString value;
        QString other;
        bool accepted;
        int phrase;
        QString argument;
    };
    const PasswordCase cases[] = {
        {0, QString(), QString(), false, 137, QString()},
        {0, QStringLiteral("abc"), QString(), false, 138, QStringLiteral("8")},
        {0, QStringLiteral("abcdefgh"), QString(), true, 0, QString()},
        {1, QStringLiteral("abc"), QString(), true, 0, QString()},
        {1, QString(), QString(), false, 137, QString()},
        {2, QString(), QStringLiteral("secret"), false, 139, QString()},
        {2, QStringLiteral("secreT"), QStringLiteral("secret"), false, 140, QString()},
        {2, QStringLiteral("secret"), QStringLiteral("secret"), true, 0, QString()},
        {3, QStringLiteral("abcd"), QString(), true, 0, QString()},
        {3, QStringLiteral("abc"), QString(), false, 142, QString()},
        {3, QString(), QString(), false, 141, QString()},
    };
    for (const PasswordCase& c : cases) {
        CPhrase phrase;
        bool accepted = false;
        switch (c.kind) {
        case 0: accepted = CRegServer::validatePassword(c.value, &phrase, true); break;
        case 1: accepted = CRegServer::validatePassword(c.value, &phrase, false); break;
        case 2: accepted = CRegServer::validatePasswordConfirmation(c.value, c.other, &phrase); break;
        default: accepted = CRegServer::validateTemporaryPassword(c.value, &phrase); break;
        }
        EXPECT_EQ(accepted, c.accepted) << c.kind << " " << qPrintable(c.value);
        EXPECT_EQ(phrase.id, c.phrase) << c.kind << " " << qPrintable(c.value);
        EXPECT_EQ(phrase.argument, c.argument) << c.kind << " " << qPrintable(c.value);
    }
}

// The account operations against the registration test server.
class AccountServerTest : public RegTransportTest
{
protected:
    // The server's exception code for a wrong password (-3 on the client).
    static constexpr int kWrongPassword = -30101;

    static QString pictureID() { return QString::fromLatin1(CGlobalIDGenerator::instance()->generate()); }

    // A getinfo answer with the given elements and public data.
    void answerGetInfo(const QByteArray& elements, const CPublicUserData* publicData = nullptr)
    {
        QByteArray inner = "<intresult>0</intresult>" + elements;
        if (publicData) {
            const QByteArray sealed
                = CRegistration::encryptPublicUserData(publicData->packPublicUserData().toUtf8()).toBase64();
            inner += "<pubuserdata>" + sealed + "</pubuserdata>";
        }
        m_Server->setReply(QStringLiteral("getinfo"), inner);
    }

    // A saved, activated login of alice with the given password (status 5).
    void loggedIn(const QString& password)
    {
        setLogin([&](CLoginSharedData& d) {
            d.m_MD5PassWd = CRegServer::md5Password(password);
            d.m_SHA256PassWd = CRegServer::sha256Password(password);
            d.m_Activated = true;
        });
        ASSERT_TRUE(m_Login->saveRegistrationData(false));
        ASSERT_EQ(m_Login->getLoginStatus(), CRegServer::eLoggedIn);
    }
};

TEST_F(AccountServerTest, APasswordOfALoggedInUserIsCheckedLocally)
{
    loggedIn(QStringLiteral("correct horse"));
    // A hash stored in upper case still matches the same password.
    setLogin([](CLoginSharedData& d) { d.m_MD5PassWd = d.m_MD5PassWd.toUpper(); });
    CPhrase phrase;
    EXPECT_EQ(m_Login->checkIfPasswordCorrect(QStringLiteral("Alice"), QStringLiteral("correct horse"), QString(),
                                              &phrase, true),
              0);
    EXPECT_TRUE(phrase.isEmpty());
    EXPECT_EQ(m_Login->checkIfPasswordCorrect(QStringLiteral("alice"), QStringLiteral("wrong"), QString(), &phrase,
                                              true),
              -3);
    EXPECT_EQ(phrase.id, 53);
    EXPECT_TRUE(m_Login->checkLocalPassword(QStringLiteral("ALICE"), QStringLiteral("correct horse")));
    EXPECT_FALSE(m_Login->checkLocalPassword(QStringLiteral("bob"), QStringLiteral("correct horse")));
    EXPECT_FALSE(m_Login->checkLocalPassword(QStringLiteral("alice"), QStringLiteral("Correct horse")));
    EXPECT_TRUE(commandRequests().isEmpty());
}

TEST_F(AccountServerTest, APasswordCheckWithoutARegistrationFails)
{
    loggedIn(QStringLiteral("pw"));
    CPhrase phrase;
    m_Login->setLoginCompleted(true); // another user cannot be looked up now
    EXPECT_EQ(m_Login->checkIfPasswordCorrect(QStringLiteral("bob"), QStringLiteral("pw"), QString(), &phrase, true),
              -1001);
    setLogin([](CLoginSharedData& d) { d.m_DeviceID = 0; });
    phrase = CPhrase();
    EXPECT_EQ(m_Login->checkIfPasswordCorrect(QStringLiteral("alice"), QStringLiteral("pw"), QString(), &phrase, true),
              -1001);
    EXPECT_EQ(phrase.id, 76);
}

TEST_F(AccountServerTest, ARefusedRemoteCheckRestoresBothHashes)
{
    loggedIn(QStringLiteral("old password"));
    setLogin([](CLoginSharedData& d) { d.m_PasswordWrong = true; });
    ASSERT_TRUE(m_Login->saveRegistrationData(false));
    const QString md5 = m_Login->getMD5Password();
    const QByteArray sha = m_Login->getSHA256Password();

    m_Server->setPrimaryCode(QStringLiteral("isActivated"), kWrongPassword);
    CPhrase phrase;
    EXPECT_EQ(m_Login->checkIfPasswordCorrect(QStringLiteral("alice"), QStringLiteral("typo"), QString(), &phrase,
                                              true),
              -3);
    EXPECT_EQ(phrase.id, 53);
    EXPECT_EQ(m_Login->getMD5Password(), md5);
    EXPECT_EQ(m_Login->getSHA256Password(), sha);
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::ePasswordWrong);

    // The server accepts the new password: it replaces the pair and the
    // account is logged in with the server's shadow key.
    phrase = CPhrase();
    EXPECT_EQ(m_Login->checkIfPasswordCorrect(QStringLiteral("alice"), QStringLiteral("new password"), QString(),
                                              &phrase, true),
              0);
    EXPECT_EQ(m_Login->getMD5Password(), CRegServer::md5Password(QStringLiteral("new password")));
    EXPECT_EQ(m_Login->getSHA256Password(), CRegServer::sha256Password(QStringLiteral("new password")));
    EXPECT_EQ(m_Login->getShadowKey(), QStringLiteral("fresh-shadow"));
    EXPECT_EQ(m_Login->getLoginStatus(), CRegServer::eLoggedIn);
    // The request carried the hash of the password under test.
    const auto requests = commandRequests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().plain.contains(CRegServer::md5Password(QStringLiteral("new password"))));
}

TEST_F(AccountServerTest, GetInfoStoresTheAccountAndFetchesThePicture)
{
    const QString picture = pictureID();
    const QByteArray image("\x89PNG picture bytes", 18);
    m_Server->setUserBlob(picture, QStringLiteral("profile-picture"), CRegistration::encryptUserBlob(image));
    CPublicUserData publicData;
    publicData.m_ProfilePic = picture;
    publicData.m_FullName = QStringLiteral("Alice Example");
    publicData.m_Initials = QStringLiteral("AE");
    answerGetInfo("<username>alice</username><email>alice@example.org</email><distributor>acme</distributor>"
                  "<authenticationcode>code-7</authenticationcode><distributorsallowed>acme,other</distributorsallowed>"
                  "<privmod>-5</privmod><pubdatasecret>pds</pubdatasecret><pubmod>42</pubmod>",
                  &publicData);
    ASSERT_TRUE(m_Login->saveRegistrationData(false));
    int profileChanges = 0;
    QObject::connect(m_Login.get(), &CRegistrationData::doProfileChanged, [&profileChanges] { ++profileChanges; });

    ASSERT_EQ(m_Login->getRegistrationInfo(), 0);
    const auto d = m_Login->data();
    EXPECT_EQ(d->m_UserEmail, QStringLiteral("alice@example.org"));
    EXPECT_EQ(d->m_Distributor, QStringLiteral("acme"));
    EXPECT_EQ(d->m_AuthenticationCode, QStringLiteral("code-7"));
    EXPECT_EQ(d->m_DistributorsAllowed, QStringLiteral("acme,other"));
    EXPECT_EQ(qint64(d->m_PrivMod), -5);
    EXPECT_EQ(d->m_PubMod, 42u);
    EXPECT_EQ(d->m_PubDataSecret, QStringLiteral("pds"));
    EXPECT_EQ(d->m_ProfilePic, picture);
    EXPECT_EQ(d->m_ProfileName, QStringLiteral("Alice Example"));
    EXPECT_EQ(d->m_Initials, QStringLiteral("AE"));
    EXPECT_EQ(profileChanges, 1);
    EXPECT_EQ(CPublicUserData().loadProfilePicture(picture), image);
    EXPECT_TRUE(commandRequests().last().plain.contains(QLatin1String("pds")));
}

TEST_F(AccountServerTest, GetInfoRefusesHostileValues)
{
    ASSERT_TRUE(m_Login->saveRegistrationData(false));
    const auto before = m_Login->data();
    struct Case
    {
        const char* what;
        QByteArray elements;
        int result;
    };
    const Case cases[] = {
        {"client settings over 64 KiB", "<clientsettings>" + QByteArray(64 * 1024 + 1, 'a') + "</clientsettings>",
         -1006},
        {"user name over 4 KiB", "<username>" + QByteArray(4 * 1024 + 1, 'u') + "</username>", -1006},
        {"authentication code over 4 KiB", "<authenticationcode>" + QByteArray(5000, 'c') + "</authenticationcode>",
         -1006},
    };
    for (const Case& c : cases) {
        answerGetInfo(c.elements);
        EXPECT_EQ(m_Login->getRegistrationInfo(), c.result) << c.what;
        const auto after = m_Login->data();
        EXPECT_EQ(after->m_UserName, before->m_UserName) << c.what;
        EXPECT_EQ(after->m_ClientSettings, before->m_ClientSettings) << c.what;
        EXPECT_EQ(after->m_AuthenticationCode, before->m_AuthenticationCode) << c.what;
    }
    // Client settings up to their limit are taken.
    answerGetInfo("<clientsettings>" + QByteArray(60 * 1024, 'a') + "</clientsettings>");
    EXPECT_EQ(m_Login->getRegistrationInfo(), 0);
    EXPECT_EQ(m_Login->data()->m_ClientSettings.size(), 60 * 1024);

    m_Server->setFault(QmRegTestServer::eNonXml);
    EXPECT_NE(m_Login->getRegistrationInfo(), 0);
}

TEST_F(AccountServerTest, GetInfoDropsAPictureIDThatIsNoGlobalIdentifier)
{
    ASSERT_TRUE(m_Login->saveRegistrationData(false));
    QTemporaryDir outside;
    const QString escape = QStringLiteral("../../") + QDir(outside.path()).dirName() + QStringLiteral("/x");
    m_Server->setUserBlob(escape, QStringLiteral("profile-picture"), CRegistration::encryptUserBlob("evil"));
    CPublicUserData publicData;
    publicData.m_ProfilePic = escape;
    publicData.m_FullName = QStringLiteral("Mallory");
    answerGetInfo("<pubdatasecret>pds</pubdatasecret>", &publicData);
    EXPECT_EQ(m_Login->getRegistrationInfo(), 0);
    EXPECT_TRUE(m_Login->getProfilePic().isEmpty());
    EXPECT_EQ(m_Login->getProfileName(), QStringLiteral("Mallory"));
    EXPECT_FALSE(m_Server->commands().contains(QStringLiteral("getUserBlob")));
}

TEST_F(AccountServerTest, SetInfoSendsThePublicDataAndPicture)
{
    const QString picture = pictureID();
    ASSERT_TRUE(CPublicUserData::saveProfilePicture(picture, "picture"));
    CPublicUserData publicData;
    publicData.m_ProfilePic = picture;
    publicData.m_FullName = QStringLiteral("Alice & Co");
    EXPECT_EQ(m_Login->sendUserInfo(QStringLiteral("de"), true, publicData), 0);
    const QString body = bodyOf(commandRequests().last());
    EXPECT_TRUE(body.contains(QLatin1String("<language>de</language>"))) << qPrintable(body);
    EXPECT_TRUE(body.contains(QLatin1String("<pubuserdata>"))) << qPrintable(body);
    EXPECT_TRUE(body.contains(picture)) << qPrintable(body);
    // The server keeps the picture: another fetch of it gives the same bytes.
    auto registration = client();
    QByteArray fetched;
    EXPECT_EQ(registration->getUserBlob(QStringLiteral("pds"), picture, &fetched), 0);
    EXPECT_EQ(fetched, QByteArray("picture"));
}

TEST_F(AccountServerTest, RemovingADeviceToleratesTheCodesOfAGoneDevice)
{
    const QString key = makeKeyName(kDevice, QStringLiteral("RegOne"));
    // The server's exception codes and the client codes they stand for.
    struct Case
    {
        int primary;
        int code;
        bool removed;
    };
    const Case cases[] = {{0, 0, true},           {-24915, -10, true},  {-24903, -1008, true},
                          {-30126, -25, true},    {-30101, -3, true},   {-30100, -2, true},
                          {-30104, -1, false},    {-24950, -24950, false}};
    for (const Case& c : cases) {
        // The device key exists again, and the server knows it.
        const auto keys = regTestPublicKeys(key);
        m_Server->addDevice(QStringLiteral("alice"), kDevice, keys.first, keys.second);
        ASSERT_TRUE(regTestHasKey(key));
        if (c.primary != 0)
            m_Server->setPrimaryCode(QStringLiteral("remove"), c.primary);
        EXPECT_EQ(m_Login->removeRegistration(m_Login.get()), c.removed) << c.code;
        EXPECT_EQ(regTestHasKey(key), !c.removed) << c.code;
        EXPECT_EQ(m_Server->commands().last(), QStringLiteral("remove")) << c.code;
    }
    // Without a device nothing is sent.
    const int sent = m_Server->requestCount();
    CRegistrationData unregistered;
    EXPECT_TRUE(m_Login->removeRegistration(&unregistered));
    EXPECT_EQ(m_Server->requestCount(), sent);
}

TEST_F(AccountServerTest, TheMessageFetchGoesToTheLoginsServer)
{
    m_Server->queueMessage(kDevice, QStringLiteral("note"), QStringLiteral("hello"));
    int result = -1;
    const QString reply = m_Login->getMessage(QStringLiteral("acme"), QStringLiteral("desktop"),
                                              QStringLiteral("Linux"), 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(reply.contains(QLatin1String("hello"))) << qPrintable(reply);
}

// ---- Web pages

class WebPageTest : public AccountServerTest
{
protected:
    void SetUp() override
    {
        AccountServerTest::SetUp();
        ASSERT_TRUE(m_Login->setRegServerListFromServer(
            m_Server->listGroup() + "redirector-url=https://pages.example.org/redirect\n", QStringLiteral("RegOne"),
            QStringLiteral("test")));
        ASSERT_EQ(redirector(), QStringLiteral("https://pages.example.org/redirect"));
    }
    QString redirector() const { return m_Login->getRedirectorUrl(QStringLiteral("RegOne")).asString(); }
};

TEST_F(WebPageTest, PagesCarryLanguageDistributorAndPlatform)
{
    setLogin([](CLoginSharedData& d) { d.m_Distributor = QStringLiteral("acme"); });
    const QString base = QStringLiteral("%1?lang=%2&distr=acme&platf=Linux")
                             .arg(redirector(), QString::fromLatin1(QUrl::toPercentEncoding(
                                                    CRegistration::currentLocaleName())));
    EXPECT_EQ(m_Login->getWebPageUrl(0, 0, 0, QString(), QString(), QString()), base);
    EXPECT_EQ(m_Login->getWebPageUrl(CRegServer::ePageForum, 640, 0, QString(), QString(), QString()),
              base + QStringLiteral("&page=forum"));
    EXPECT_EQ(m_Login->getWebPageUrl(CRegServer::ePageRegister, 640, 480, QString(), QString(), QStringLiteral("c1")),
              base + QStringLiteral("&size=640x480&cookie=c1&page=register"));
    const struct
    {
        int page;
        const char* parameter;
    } pages[] = {{2, "&page=tutorials"}, {3, "&page=faq"},          {5, "&page=login"},
                 {6, "&page=userinviteuser"}, {9, "&page=lostpassword"}, {10, "&page=changeemail"},
                 {11, "&page=download"}, {13, "&page=help"},       {4, ""}, {7, ""}};
    for (const auto& p : pages)
        EXPECT_EQ(m_Login->getWebPageUrl(p.page, 0, 0, QString(), QString(), QString()),
                  base + QLatin1String(p.parameter))
            << p.page;
    // The login record's cookie stands in for a missing one.
    setLogin([](CLoginSharedData& d) { d.m_AuthServiceCookie = QStringLiteral("stored"); });
    EXPECT_EQ(m_Login->getWebPageUrl(0, 0, 0, QString(), QString(), QString()), base + QStringLiteral("&cookie=stored"));
}

TEST_F(WebPageTest, ValuesAreEncodedAndTheProviderPageIsTheProgramsOwn)
{
    // A value cannot add parameters of its own.
    const QString url = m_Login->getWebPageUrl(0, 0, 0, QString(), QStringLiteral("a&page=evil b"),
                                               QStringLiteral("x=1&lang=zz#f"));
    const QUrlQuery query(QUrl(url).query());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("distr"), QUrl::FullyDecoded), QStringLiteral("a&page=evil b"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("cookie"), QUrl::FullyDecoded), QStringLiteral("x=1&lang=zz#f"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("page")));
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("lang")).size(), 1);

    // Page 12 names the program's distributor, not the caller's.
    const QString provider = m_Login->getWebPageUrl(CRegServer::ePageProviderInfo, 0, 0, QStringLiteral("RegOne"),
                                                    QStringLiteral("caller"), QString());
    EXPECT_FALSE(provider.contains(QLatin1String("caller")));
    EXPECT_TRUE(provider.contains(QStringLiteral("distr=")
                                  + QString::fromLatin1(QUrl::toPercentEncoding(settings()->getDistributorCode()))
                                  + QLatin1Char('&')))
        << qPrintable(provider);
    EXPECT_TRUE(provider.endsWith(QLatin1String("&page=providerinfo")));
}

// ---- Device name and key store

TEST_F(AccountRulesTest, TheDeviceNameIsTheHostOrThePortableVolume)
{
    const QString name = getDefaultDeviceName();
    EXPECT_FALSE(name.isEmpty());
    if (!QSysInfo::machineHostName().trimmed().isEmpty()) {
        EXPECT_EQ(name, QSysInfo::machineHostName().trimmed());
    }

    load({QStringLiteral("--installation-type=PortableApps")});
    const QString portable = getDefaultDeviceName();
    EXPECT_EQ(portable,
              QStringLiteral("USB_")
                  + QString::number(CFSVolumeInfo(CSettings::getExecutablePath()).getSerialNumber()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^USB_[0-9]+$")).match(portable).hasMatch()) << qPrintable(portable);
}

TEST_F(AccountRulesTest, AFailingKeyStoreStartIsLoggedAndSurvived)
{
    // A folder where the key file should be cannot be read as one.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("XRGM.Keys/inner")));
    XRGMCache broken;
    broken.setFilePath(CPath(folder.filePath(QStringLiteral("XRGM.Keys"))));
    QmLogCapture log;
    EXPECT_FALSE(CRegServer::initXRGM(&broken));
    EXPECT_TRUE(log.text().contains(QLatin1String("Unable to initialize XRGM, Error:"))) << qPrintable(log.text());

    // Without a path the store goes into the program's home.
    XRGMCache fresh;
    EXPECT_TRUE(CRegServer::initXRGM(&fresh));
    EXPECT_EQ(fresh.filePath(), CPath(settings()->resolve(QStringLiteral("@quillmere_home/XRGM.Keys"))));
}
