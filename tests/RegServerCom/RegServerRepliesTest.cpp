#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QString>

#include "AccountTestSupport.h"
#include "CXMLReader.h"
#include "CPhrase.h"
#include "RegServerCom/CLoginSharedData.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/ILoginStatusListener.h"

class RegServerRepliesTest : public AccountDatabaseTest
{
protected:
    // A saved login that is activated (status 5).
    static void registerLogin(CRegServer& server)
    {
        server.setUserName(QStringLiteral("kim"));
        server.setDeviceID(7);
        server.setMD5Password(CRegServer::md5Password(QStringLiteral("secret")));
        server.setActivated(true);
        server.setDefaultToLogin(false);
        ASSERT_TRUE(server.saveRegistrationData(false));
        ASSERT_EQ(server.getLoginStatus(), CRegServer::eLoggedIn);
    }

    static int reply(CRegServer& server, const QString& text, CPhrase* phrase, QString* url = nullptr,
                     QString* serverName = nullptr, const QString& md5 = QString())
    {
        return server.handleRegistrationReply(text, QStringLiteral("RegOne"), QStringLiteral("acme"),
                                              QStringLiteral("kim"), QStringLiteral("cookie"),
                                              QStringLiteral("secret"), md5, QStringLiteral("given shadow"),
                                              QStringLiteral("kim@example.com"), true, false, url, serverName,
                                              phrase);
    }
};


TEST_F(RegServerRepliesTest, ResultCodesGivePhrasesAndTheirChanges)
{
    struct Case
    {
        int code;
        const char* argument;
        bool passwordFlag;
        int phrase;
        const char* phraseArgument;
        int statusAfter; // of a logged-in record
    };
    const Case cases[] = {
        {0, "", false, 0, "", 5},
        {-1, "", false, 77, "", 5},
        {-1, "ann", false, 78, "ann", 5},
        {-2, "other", false, 79, "", 5},
        {-2, "kim", false, 79, "", 0},
        {-3, "kim", false, 53, "", 5},
        {-3, "kim", true, 53, "", 2},
        {-13, "", false, 88, "", 5},
        {-13, "ann", false, 89, "ann", 5},
        {-18, "", false, 90, "", 5},
        {-25, "", false, 145, "", 2},
        {-1000, "", false, 103, "", 1},
        {-1006, "", false, 109, "", 5},
        {-2005, "", false, 109, "", 5},
        {-1008, "", false, 111, "", 0},
        {-1011, "", false, 114, "", 5},
        {-1011, "kim@example.com", false, 113, "kim@example.com", 5},
        {-1014, "", false, 118, "", 5},
        {-1017, "", false, 115, "", 5},
        {-1022, "X7", false, 128, "X7", 5},
        {-2002, "", false, 121, "", 5},
        {-24957, "", false, 133, "", 5},
        {-25010, "", false, 178, "", 5},
        {-12345, "", false, 134, "-12345", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.argument);
        RegServerForgotten server;
        registerLogin(server);
        CPhrase phrase;
        EXPECT_EQ(server.resultToPhrase(c.code, QString::fromUtf8(c.argument), &phrase, c.passwordFlag), c.code);
        EXPECT_EQ(phrase.id, c.phrase);
        EXPECT_EQ(phrase.argument, QString::fromUtf8(c.phraseArgument));
        if (c.phrase != 0) {
            EXPECT_FALSE(phrase.text().isEmpty());
        }
        EXPECT_EQ(server.getLoginStatus(), c.statusAfter);
        if (c.code == -1008) {
            EXPECT_TRUE(server.data()->m_DefaultToLogin);
        }
        if (c.code == -2 && c.statusAfter == 0) {
            EXPECT_FALSE(server.data()->m_DefaultToLogin);
        }
    }
}

TEST_F(RegServerRepliesTest, AnUnknownCodeKeepsTheCallersPhrase)
{
    CRegServer server;
    CPhrase phrase(50);
    EXPECT_EQ(server.resultToPhrase(-12345, QString(), &phrase, false), -12345);
    EXPECT_EQ(phrase.id, 50);
    EXPECT_EQ(server.resultToPhrase(-3, QString(), nullptr, false), -3);
}

TEST_F(RegServerRepliesTest, FaultyRepliesAreRefused)
{
    struct Case
    {
        const char* reply;
        int result;
        int phrase;
    };
    const Case cases[] = {
        {"abc", -1006, 73},
        {"<reply><status>abc</status></reply>", -1006, 74},
        {"<reply></reply>", -1006, 74},
        {"<reply><status>-14</status></reply>", -14, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CRegServer server;
        CPhrase phrase;
        EXPECT_EQ(reply(server, QString::fromUtf8(c.reply), &phrase), c.result);
        EXPECT_EQ(phrase.id, c.phrase);
        EXPECT_EQ(server.getRegistrationID(), 0u);
        EXPECT_TRUE(server.getUserName().isEmpty());
    }
}

TEST_F(RegServerRepliesTest, OversizedAccountValuesAreRefused)
{
    const QByteArray big(4 * 1024 + 1, 'x');
    for (const char* element : {"authenticationcode", "shadowkey", "distributor"}) {
        SCOPED_TRACE(element);
        CRegServer server;
        CPhrase phrase;
        const QByteArray text = QByteArray("<reply><status>0</status><userid>5</userid><deviceid>6</deviceid><")
            + element + ">" + big + "</" + element + "></reply>";
        EXPECT_EQ(reply(server, QString::fromUtf8(text), &phrase), -1006);
        EXPECT_EQ(phrase.id, 73);
        EXPECT_EQ(server.getRegistrationID(), 0u);
        EXPECT_EQ(server.getDeviceID(), 0u);
    }
}

TEST_F(RegServerRepliesTest, ARedirectNamesTheOtherServer)
{
    CRegServer server;
    CPhrase phrase;
    QString url;
    QString serverName;
    EXPECT_EQ(reply(server,
                    QStringLiteral("<reply><status>-13</status><url>https://two.example/</url>"
                                   "<servername>RegTwo</servername></reply>"),
                    &phrase, &url, &serverName),
              -13);
    EXPECT_EQ(phrase.id, 89);
    EXPECT_EQ(phrase.argument, QStringLiteral("kim"));
    EXPECT_EQ(url, QStringLiteral("https://two.example/"));
    EXPECT_EQ(serverName, QStringLiteral("RegTwo"));
}

TEST_F(RegServerRepliesTest, SuccessStoresTheAccountNotYetActivated)
{
    CRegServer server;
    server.setActivated(true);
    CPhrase phrase;
    ASSERT_EQ(reply(server,
                    QStringLiteral("<reply><status>0</status><userid>41</userid><deviceid>42</deviceid>"
                                   "<authenticationcode>auth</authenticationcode><shadowkey>new shadow</shadowkey>"
                                   "</reply>"),
                    &phrase),
              0);
    EXPECT_EQ(server.getLoginStatus(), CRegServer::eNotActivated);
    EXPECT_NE(server.getRegistrationID(), 0u);
    const QSharedDataPointer<CLoginSharedData> d = server.data();
    EXPECT_EQ(d->m_UserID, 41u);
    EXPECT_EQ(d->m_DeviceID, 42u);
    EXPECT_EQ(d->m_UserName, QStringLiteral("kim"));
    EXPECT_EQ(d->m_RegServerName, QStringLiteral("RegOne"));
    EXPECT_EQ(d->m_Distributor, QStringLiteral("acme"));
    EXPECT_EQ(d->m_AuthenticationCode, QStringLiteral("auth"));
    EXPECT_EQ(d->m_ShadowKey, QStringLiteral("new shadow"));
    EXPECT_EQ(d->m_MD5PassWd, CRegServer::md5Password(QStringLiteral("secret")));
    EXPECT_EQ(d->m_SHA256PassWd, CRegServer::sha256Password(QStringLiteral("secret")));
    EXPECT_EQ(d->m_AuthServiceCookie, QStringLiteral("cookie"));
    EXPECT_TRUE(d->m_DefaultToLogin);
}

TEST_F(RegServerRepliesTest, SuccessWithoutIdentifiersStaysUnregistered)
{
    CRegServer server;
    CPhrase phrase;
    ASSERT_EQ(reply(server, QStringLiteral("<reply><status>0</status></reply>"), &phrase, nullptr, nullptr,
                    QStringLiteral("given-hash")),
              0);
    EXPECT_EQ(server.data()->m_DeviceID, 0u);
    EXPECT_EQ(server.data()->m_UserID, 0u);
    EXPECT_EQ(server.getShadowKey(), QStringLiteral("given shadow"));
    EXPECT_EQ(server.getMD5Password(), QStringLiteral("given-hash"));
    EXPECT_EQ(server.getLoginStatus(), CRegServer::eNotRegistered);
}

TEST_F(RegServerRepliesTest, AFailedSaveKeepsTheRecordAndSaysInternalError)
{
    CRegServer server;
    registerLogin(server);
    CPhrase phrase;
    // A reply for an empty user name cannot be saved.
    EXPECT_EQ(server.handleRegistrationReply(QStringLiteral("<reply><status>0</status><deviceid>9</deviceid></reply>"),
                                             QStringLiteral("RegOne"), QString(), QString(), QString(),
                                             QStringLiteral("pw"), QString(), QString(), QString(), false, false,
                                             nullptr, nullptr, &phrase),
              -2002);
    EXPECT_EQ(phrase.id, 121);
    EXPECT_EQ(server.getUserName(), QStringLiteral("kim"));
    EXPECT_EQ(server.getDeviceID(), 7u);
    EXPECT_EQ(server.getLoginStatus(), CRegServer::eLoggedIn);
    EXPECT_FALSE(server.isInTransaction());
}

TEST_F(RegServerRepliesTest, PasswordHashesAreSalted)
{
    const QString empty = CRegServer::md5Password(QString());
    EXPECT_EQ(empty, QString::fromLatin1(QCryptographicHash::hash("xorvekmilt", QCryptographicHash::Md5).toHex()));
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    for (const QString& password : {QString(), QStringLiteral("secret"), QStringLiteral("pässwörd ✓")})
        EXPECT_TRUE(hex.match(CRegServer::md5Password(password)).hasMatch());
    EXPECT_EQ(CRegServer::sha256Password(QStringLiteral("pw")),
              QCryptographicHash::hash("pwxorvekmilt", QCryptographicHash::Sha256));
}

TEST_F(RegServerRepliesTest, PollerReadsTheReplyStatus)
{
    struct Case
    {
        const char* reply;
        int result;
    };
    const Case cases[] = {{"<reply><status>0</status></reply>", 0},
                          {"<reply><status>-25</status></reply>", -25},
                          {"<reply><other/></reply>", -1001},
                          {"<reply><status>zero</status></reply>", -1006}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CXMLReader reader;
        ASSERT_TRUE(reader.loadInXMLByString(QString::fromUtf8(c.reply)));
        EXPECT_EQ(CRegServer::checkAndLogError(reader), c.result);
    }
}
