// "login" and "performExternalAuthentication" through the API's TCP endpoint
// with the program's own registration client talking to the registration
// test server: the device connects, is activated and gets a session.
#include <gtest/gtest.h>

#include <memory>

#include <QHostAddress>
#include <QTcpServer>

#include "../RegServerCom/RegTestSupport.h"
#include "ApiTestUtil.h"
#include "QmTestHttpServer.h"
#include "CJson.h"
#include "CSettingSources.h"
#include "CSettings.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CLoginThrottle.h"
#include "api/QHttpConnection.h"

namespace apireglogintest {

const QString kBobSecret = QStringLiteral("bobs secret");

class ApiRegServerLogin : public RegTransportTest
{
protected:
    void SetUp() override
    {
        RegTransportTest::SetUp();
        CLoginThrottle::instance()->clear();
        CApiLogin::setInstance(nullptr);
        // The process's registration client before its first login, naming
        // the test server.
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        ASSERT_TRUE(regServer()->setPreLoginState(QStringLiteral("acme"), preLoginList(),
                                                  preLoginName(), QStringLiteral("test")));
        regServer()->savePreLoginState();
        m_Server->addAccount(QStringLiteral("bob"), QStringLiteral("bob@example.org"));
        m_Server->setAccountPassword(QStringLiteral("bob"), CRegServer::md5Password(kBobSecret));

        settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
        settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("ApiRegLogin"));
        ASSERT_TRUE(m_Api->start([](CHttpApi& a) { return a.startTcp(); }));
    }

    void TearDown() override
    {
        m_Api.reset();
        regServer()->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
        settings()->resetSetting(ESetting::HttpApiType);
        settings()->resetSetting(ESetting::HttpApiPort);
        CLoginThrottle::instance()->clear();
        RegTransportTest::TearDown();
    }

    // One POST with a JSON body over TCP; the answer.
    ApiReply post(const QByteArray& target, const QVariantMap& body, const QByteArray& headers = QByteArray())
    {
        const QByteArray json = jsonSerialize(body);
        const quint16 port = m_Api->api()->port();
        ApiRawClient client;
        client.adopt(ApiRawClient::connectTcp(port));
        EXPECT_TRUE(client.send("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                                + "\r\nContent-Type: application/json\r\n" + headers
                                + "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json));
        const QList<ApiReply> replies = client.waitForReplies(1);
        EXPECT_EQ(replies.size(), 1) << target.constData();
        return replies.value(0);
    }

    static QVariantMap jsonOf(const ApiReply& reply) { return jsonParse(QString::fromUtf8(reply.body)).toMap(); }

    static QByteArray cookieOf(const ApiReply& reply)
    {
        const QByteArray cookie = reply.header("Set-Cookie");
        return cookie.startsWith("SessionID=") ? cookie.left(cookie.indexOf(';')) : QByteArray();
    }

    // The pre-login state names the test server.
    virtual QByteArray preLoginList() const { return m_Server->listGroup(); }
    virtual QString preLoginName() const { return QStringLiteral("RegOne"); }

    std::unique_ptr<CHttpApiThread> m_Api;
};

// A fresh device whose pre-login state names a registration server nobody
// runs: the user names the real one by its address.
class ApiRegServerChoice : public ApiRegServerLogin
{
protected:
    QByteArray preLoginList() const override
    {
        return "[Nowhere]\nreg-server-url=http://127.0.0.1:1/reg/\n";
    }
    QString preLoginName() const override { return QStringLiteral("Nowhere"); }

    // A login with an address; the answer.
    QVariantMap loginAt(const QString& address)
    {
        const ApiReply reply = post("/api/login",
            {{"username", "bob"}, {"password", kBobSecret}, {"regServerUrl", address}});
        return jsonOf(reply);
    }
};

} // namespace apireglogintest

using namespace apireglogintest;

TEST_F(ApiRegServerLogin, LoginConnectsTheDeviceThenChecksLocally)
{
    // A wrong password: the server refuses, nothing is registered.
    ApiReply reply = post("/api/login", {{"username", "bob"}, {"password", "wrong"}});
    QVariantMap answer = jsonOf(reply);
    EXPECT_EQ(answer.value("error").toInt(), 21) << reply.body.constData();
    EXPECT_FALSE(answer.value("error_message").toString().isEmpty());
    EXPECT_TRUE(cookieOf(reply).isEmpty());
    EXPECT_EQ(regServer()->getRegistrationID(), 0u);
    EXPECT_EQ(m_Server->commands().count(QStringLiteral("connect")), 1);

    // The right one: connect, activation check, a session.
    reply = post("/api/login", {{"username", "bob"}, {"password", kBobSecret}});
    answer = jsonOf(reply);
    EXPECT_EQ(reply.status, 200) << reply.body.constData();
    EXPECT_TRUE(answer.value("result").toBool());
    EXPECT_EQ(answer.value("apiUrl").toString(), QStringLiteral("/api/"));
    const QByteArray cookie = cookieOf(reply);
    EXPECT_FALSE(cookie.isEmpty());
    EXPECT_EQ(m_Server->commands().count(QStringLiteral("connect")), 2);
    EXPECT_TRUE(m_Server->commands().contains(QStringLiteral("isActivated")));
    EXPECT_EQ(regServer()->getLoginStatus(), CRegServer::eLoggedIn);
    EXPECT_EQ(regServer()->getUserName(), QStringLiteral("bob"));
    EXPECT_NE(regServer()->getRegistrationID(), 0u);

    // The session opens what needs a login.
    reply = post("/api/about", {}, "Cookie: " + cookie + "\r\n");
    EXPECT_EQ(reply.status, 200) << reply.body.constData();

    // Now logged in, the device checks the password itself: the server hears nothing.
    m_Server->clearRequests();
    reply = post("/api/login", {{"username", "BOB"}, {"password", "wrong"}});
    EXPECT_EQ(jsonOf(reply).value("error").toInt(), 51) << reply.body.constData();
    reply = post("/api/login", {{"username", "BOB"}, {"password", kBobSecret}});
    EXPECT_TRUE(jsonOf(reply).value("result").toBool()) << reply.body.constData();
    EXPECT_EQ(m_Server->requestCount(), 0);
}

TEST_F(ApiRegServerLogin, ExternalAuthenticationThroughTheServer)
{
    // The provider's token is refused: the message and the address to try again.
    m_Server->setReply(QStringLiteral("authenticate"), "<status>-3</status><url>https://provider.example/again</url>");
    ApiReply reply = post("/web/performExternalAuthentication", {{"authToken", "stale"}});
    QVariantMap answer = jsonOf(reply);
    EXPECT_FALSE(answer.value("result").toBool()) << reply.body.constData();
    EXPECT_FALSE(answer.value("result_message").toString().isEmpty());
    EXPECT_EQ(answer.value("redirectUrl").toString(), QStringLiteral("https://provider.example/again"));
    EXPECT_TRUE(cookieOf(reply).isEmpty());
    EXPECT_EQ(regServer()->getRegistrationID(), 0u);

    // A good token names bob with his password hash: the device connects as bob.
    m_Server->setReply(QStringLiteral("authenticate"),
                       "<status>0</status><username>bob</username><md5password>"
                           + CRegServer::md5Password(kBobSecret).toUtf8()
                           + "</md5password><shadowkey>shadow-bob</shadowkey>");
    reply = post("/web/performExternalAuthentication",
                 {{"authToken", "fresh"}, {"fullName", "Bob Builder"}, {"eMail", "bob@example.org"}});
    answer = jsonOf(reply);
    EXPECT_TRUE(answer.value("result").toBool()) << reply.body.constData();
    EXPECT_FALSE(answer.value("apiUrl").toString().isEmpty());
    EXPECT_FALSE(cookieOf(reply).isEmpty());
    EXPECT_EQ(regServer()->getUserName(), QStringLiteral("bob"));
    EXPECT_NE(regServer()->getRegistrationID(), 0u);
    const QStringList commands = m_Server->commands();
    EXPECT_LT(commands.indexOf(QStringLiteral("authenticate")), commands.lastIndexOf(QStringLiteral("connect")));
}

TEST_F(ApiRegServerChoice, TheAddressGivenWithTheLoginNamesTheServer)
{
    const QVariantMap answer = loginAt(m_Server->serviceUrl());
    EXPECT_TRUE(answer.value("result").toBool()) << jsonSerialize(answer).constData();
    EXPECT_EQ(regServer()->getLoginStatus(), CRegServer::eLoggedIn);
    EXPECT_EQ(regServer()->getRegServerName(), QStringLiteral("RegOne"));
    EXPECT_TRUE(m_Server->commands().contains(QStringLiteral("getRegServerList")));
    EXPECT_TRUE(m_Server->commands().contains(QStringLiteral("connect")));
}

// The server's name comes from its key; a list it gives must name it so,
// with the address it was reached at. A refused choice leaves no key under
// that name and the device on the server it had.
TEST_F(ApiRegServerChoice, TheServersKeyAndListAgreeOnItsName)
{
    const QByteArray address = m_Server->serviceUrl().toUtf8();
    const struct
    {
        const char* what;
        QByteArray list;
        bool chosen;
    } rows[] = {
        {"another server only", "[Other]\nreg-server-url=http://127.0.0.1:1/reg/\n", false},
        {"the address under another name", "[Other]\nreg-server-url=" + address + "\n", false},
        {"the server beside another", "[Other]\nreg-server-url=http://127.0.0.1:1/reg/\n" + m_Server->listGroup(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_Server->setServerList(row.list);
        const QVariantMap answer = loginAt(m_Server->serviceUrl());
        EXPECT_EQ(answer.value("result").toBool(), row.chosen) << jsonSerialize(answer).constData();
        EXPECT_EQ(regTestHasKey(m_Server->keyName()), row.chosen);
        if (row.chosen) {
            EXPECT_EQ(regServer()->getRegServerName(), QStringLiteral("RegOne"));
            EXPECT_EQ(regServer()->getLoginStatus(), CRegServer::eLoggedIn);
            continue;
        }
        EXPECT_TRUE(answer.value("error_phrase").toString().contains(QLatin1String("it is no registration server")));
        EXPECT_EQ(regServer()->getRegServerName(), QStringLiteral("Nowhere"));
        EXPECT_FALSE(m_Server->commands().contains(QStringLiteral("connect")));
    }
}

// A key whose name cannot name a server in a list is no registration
// server's: nothing encrypted is sent for it.
TEST_F(ApiRegServerChoice, AKeyThatNamesNoServerIsRefused)
{
    for (const QString& name : {QStringLiteral("Reg/One"), QStringLiteral("Reg=One"), QStringLiteral(" RegOne")}) {
        SCOPED_TRACE(name.toStdString());
        QmRegTestServer odd(name);
        ASSERT_TRUE(odd.start());
        const QVariantMap answer = loginAt(odd.serviceUrl());
        EXPECT_FALSE(answer.value("result").toBool());
        EXPECT_TRUE(answer.value("error_phrase").toString().contains(QLatin1String("it is no registration server")))
            << jsonSerialize(answer).constData();
        EXPECT_FALSE(odd.commands().contains(QStringLiteral("getRegServerList")));
        EXPECT_FALSE(regTestHasKey(odd.keyName()));
        EXPECT_EQ(regServer()->getRegServerName(), QStringLiteral("Nowhere"));
    }
}

// The login as the program has it, with an address on its command line.
class CommandLineLogin : public CApiLogin
{
public:
    explicit CommandLineLogin(const QString& address)
        : m_Address(address)
    { }
    QString regServerAddress() const override { return m_Address; }

private:
    QString m_Address;
};

TEST_F(ApiRegServerChoice, TheCommandLineNamesTheServerWhenTheLoginGivesNone)
{
    CommandLineLogin login(m_Server->serviceUrl());
    CApiLogin::setInstance(&login);
    const ApiReply reply = post("/api/login", {{"username", "bob"}, {"password", kBobSecret}});
    CApiLogin::setInstance(nullptr);
    EXPECT_TRUE(jsonOf(reply).value("result").toBool()) << reply.body.constData();
    EXPECT_EQ(regServer()->getRegServerName(), QStringLiteral("RegOne"));
}

TEST(RegistrationServerArgument, TheLastOptionWins)
{
    EXPECT_EQ(registrationServerArgument({QStringLiteral("Quillmere"), QStringLiteral("--log-level=debug")}), QString());
    EXPECT_EQ(registrationServerArgument({QStringLiteral("--registration-server=http://a/reg/"),
                  QStringLiteral("--registration-server= http://b/reg/ ")}),
        QStringLiteral("http://b/reg/"));
}

TEST_F(ApiRegServerChoice, AnAddressThatLeadsNowhereIsASentence)
{
    // A web server that is no registration server, and a port nobody listens on.
    QmTestHttpServer other;
    other.route(QStringLiteral("/"), [](QHttpRequest*, QHttpResponse* response) {
        QmTestHttpServer::reply(response, 404, "<html><body>Not here</body></html>", QStringLiteral("text/html"));
    });
    ASSERT_TRUE(other.start());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedUrl = QStringLiteral("http://127.0.0.1:%1/reg/").arg(closed.serverPort());
    closed.close();

    const struct
    {
        QString address;
        const char* phrase;
    } rows[] = {
        {closedUrl, "No registration server answers at"},
        {other.baseUrl() + QStringLiteral("/reg/"), "it is no registration server"},
        {QStringLiteral("reg.example.org"), "is no address of a registration server"},
        {QStringLiteral("ftp://127.0.0.1/reg/"), "is no address of a registration server"},
        {QStringLiteral("http://user:secret@127.0.0.1/reg/"), "is no address of a registration server"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        const QVariantMap answer = loginAt(row.address);
        EXPECT_FALSE(answer.value("result").toBool());
        EXPECT_EQ(answer.value("error").toInt(), 21);
        EXPECT_TRUE(answer.value("error_phrase").toString().contains(QLatin1String(row.phrase)))
            << jsonSerialize(answer).constData();
        EXPECT_EQ(answer.value("error_message"), answer.value("error_phrase"));
        EXPECT_EQ(regServer()->getRegistrationID(), 0u);
        // The device still names the server it had.
        EXPECT_EQ(regServer()->getRegServerName(), QStringLiteral("Nowhere"));
    }
    EXPECT_FALSE(m_Server->commands().contains(QStringLiteral("connect")));
}

TEST_F(ApiRegServerLogin, AWrongPasswordOfALoggedInDeviceIsASentence)
{
    ApiReply reply = post("/api/login", {{"username", "bob"}, {"password", kBobSecret}});
    ASSERT_TRUE(jsonOf(reply).value("result").toBool()) << reply.body.constData();
    reply = post("/api/login", {{"username", "bob"}, {"password", "wrong"}});
    const QVariantMap answer = jsonOf(reply);
    EXPECT_EQ(answer.value("error").toInt(), 51);
    EXPECT_EQ(answer.value("error_phrase").toString(), QStringLiteral("The user name or the password is wrong."));
    EXPECT_EQ(answer.value("error_message").toString(), QStringLiteral("The user name or the password is wrong."));
}
