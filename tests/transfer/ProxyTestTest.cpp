// The proxy test: configurations that need no request, scripts that cannot
// be read or fail, a login portal, and real proxying through tinyproxy,
// plain and with Basic authentication.
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

#include "CSettingData.h"
#include "NetworkTestUtil.h"
#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "QmTinyproxy.h"
#include "TransferTestUtil.h"
#include "transfer/CProxyCredentials.h"
#include "transfer/CProxyTest.h"

namespace {

// The body that makes a ping count as answered; the login portal below also replies with 200 and
// fails on its content.
const QByteArray kPingReply = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ping>pong</ping>";

class ProxyTestTest : public ::testing::Test
{
protected:
    ProxyTestTest()
        : credentialsGuard({ESetting::ProxyCredentials})
    {
        settings()->resetSetting(ESetting::ProxyCredentials);
        EXPECT_TRUE(server.start());
        server.script(QStringLiteral("/ping.xml"), QmScriptedHttpServer::reply(200, kPingReply));
        // Built here and not in the member list, since the address needs the port that the server
        // has only after start.
        ping.reset(new QmPingUrl(server.baseUrl() + QStringLiteral("/ping.xml")));
    }

    // Runs one test and waits for its one end.
    CProxyTest::ProxyTestResult run(const CIniFileSettings::ProxyConfig& config)
    {
        // The spy is connected before the start, so an end reported from within startTest is
        // caught as well.
        QSignalSpy finished(&test, &CProxyTest::doTestFinished);
        test.startTest(config);
        EXPECT_TRUE(qmWaitFor([&] { return finished.count() > 0; }));
        // Gives a second end signal the chance to arrive before the count is compared with 1.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1);
        // EXPECT does not stop the function, so after a timeout the list can be empty and first()
        // must not be reached.
        if (finished.isEmpty())
            return CProxyTest::NotStarted;
        EXPECT_EQ(finished.first().at(1).toString(), test.getMessage());
        return finished.first().at(0).value<CProxyTest::ProxyTestResult>();
    }
    QString writePac(const QString& name, const QByteArray& script)
    {
        const QString path = scope.dir().filePath(name);
        EXPECT_TRUE(qmWriteFile(path, script));
        return path;
    }
    static CIniFileSettings::ProxyConfig pac(const QString& location)
    {
        return qmProxyConfig(CIniFileSettings::EPacFile, QString(), 0, location);
    }
    static CIniFileSettings::ProxyConfig manual(quint16 port)
    {
        return qmProxyConfig(CIniFileSettings::EManualProxy, QStringLiteral("127.0.0.1"), port);
    }

    QmProxySettingsScope scope;
    QmSettingsGuard credentialsGuard;
    QmScriptedHttpServer server;
    std::unique_ptr<QmPingUrl> ping;
    // Declared last and so destroyed first, while the server, the ping address and the settings it
    // works with still exist.
    CProxyTest test;
};

TEST_F(ProxyTestTest, NoProxyPassesWithoutARequest)
{
    QSignalSpy status(&test, &CProxyTest::doStatusChanged);
    EXPECT_FALSE(test.property("status").toBool());
    EXPECT_EQ(run(qmProxyConfig(CIniFileSettings::ENoProxy)), CProxyTest::CompletedOK);
    EXPECT_TRUE(test.getMessage().isEmpty());
    EXPECT_TRUE(test.property("status").toBool());
    EXPECT_EQ(server.requestCount(), 0);
    // One run changes the status twice: to Running, then to its result.
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).value<CProxyTest::ProxyTestResult>(), CProxyTest::Running);

    // Directly, the ping goes to the server itself.
    EXPECT_EQ(run(qmProxyConfig(CIniFileSettings::EFindProxy)), CProxyTest::CompletedOK);
    // The run without a proxy sent nothing, so this one request belongs to the second run.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(server.requests().first().target.contains(QStringLiteral("pb-id=")));
}

// Before a login there is no registration server to ask: the test pings the
// built-in address (here through a proxy that answers for it).
TEST_F(ProxyTestTest, WithoutARegistrationServerTheBuiltInAddressIsPinged)
{
    QmPingUrl none {QString()};
    QmScriptedHttpServer proxy;
    ASSERT_TRUE(proxy.start());
    proxy.script(QStringLiteral("*"), QmScriptedHttpServer::reply(200, kPingReply));
    EXPECT_EQ(run(manual(proxy.port())), CProxyTest::CompletedOK) << qPrintable(test.getMessage());
    EXPECT_EQ(server.requestCount(), 0);
    ASSERT_EQ(proxy.requestCount(), 1);
    // A client sends a proxy the absolute URL in the request line, so scheme and host can be read
    // from the target. The host is only checked for being present, which leaves the built-in
    // address free to change.
    const QUrl asked(proxy.requests().first().target);
    EXPECT_EQ(asked.scheme(), QStringLiteral("http"));
    EXPECT_FALSE(asked.host().isEmpty());
    EXPECT_EQ(asked.path(), QStringLiteral("/ping.xml"));
}

TEST_F(ProxyTestTest, ScriptsThatCannotBeReadOrFail)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(run(pac(QString())), CProxyTest::UnknownError);
    EXPECT_EQ(test.getMessage(), QStringLiteral("Empty Proxy Configuration URI"));

    EXPECT_EQ(run(pac(scope.dir().filePath(QStringLiteral("missing.pac")))), CProxyTest::CouldNotReadPacFile);
    EXPECT_EQ(test.getMessage(), QStringLiteral("Could not read Pac File"));

    QmScriptedHttpServer tls(true);
    ASSERT_TRUE(tls.start());
    // The script itself is valid and would answer DIRECT, so the failure expected next comes from
    // fetching it, not from running it.
    tls.script(QStringLiteral("/p.pac"), QmScriptedHttpServer::reply(200, "function FindProxyForURL(u, h) { return 'DIRECT'; }"));
    EXPECT_EQ(run(pac(tls.baseUrl() + QStringLiteral("/p.pac"))), CProxyTest::CouldNotReadPacFile);

    EXPECT_EQ(run(pac(writePac(QStringLiteral("throws.pac"), "function FindProxyForURL(u, h) { throw 'no'; }"))),
        CProxyTest::RequestProxyFailed);
    // The message names the host of the ping address, the one the script was asked about, not
    // where the script lies.
    EXPECT_EQ(test.getMessage(), QStringLiteral("Failed to request proxy for \"127.0.0.1\""));
    // A script that loads but does not define the function ends the same way as one that throws.
    EXPECT_EQ(run(pac(writePac(QStringLiteral("none.pac"), "var x = 1;"))), CProxyTest::RequestProxyFailed);
    // None of the five runs got as far as the ping.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ProxyTestTest, EachTestReadsTheScriptAgain)
{
    const QString path = writePac(QStringLiteral("changing.pac"), "function FindProxyForURL(u, h) { return 'DIRECT'; }");
    EXPECT_EQ(run(pac(path)), CProxyTest::CompletedOK);
    // The path stays the same and only the content changes: a script kept from the first run would
    // still answer DIRECT and complete.
    ASSERT_TRUE(qmWriteFile(path, "function FindProxyForURL(u, h) { throw 'changed'; }"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(run(pac(path)), CProxyTest::RequestProxyFailed);
}

TEST_F(ProxyTestTest, ALoginPortalIsAnUnknownWebSite)
{
    QmScriptedHttpServer portal;
    ASSERT_TRUE(portal.start());
    // The portal answers any target with status 200, so the status cannot tell it from the real
    // server; the body has to.
    portal.script(QStringLiteral("*"),
        QmScriptedHttpServer::reply(200, "<!DOCTYPE html><html><body>Please log in</body></html>",
            {{QStringLiteral("Content-Type"), QStringLiteral("text/html")}}));
    EXPECT_EQ(run(manual(portal.port())), CProxyTest::UnknownWebSite);
    EXPECT_EQ(test.getMessage(), QStringLiteral("Quillmere has been redirected to an unknown website"));
    EXPECT_EQ(server.requestCount(), 0);
    // A lower bound, as the number of requests a run makes to the portal is not part of what is
    // tested.
    EXPECT_GE(portal.requestCount(), 1);
}

TEST_F(ProxyTestTest, ThroughTinyproxyManuallyAndByScript)
{
    if (!QmTinyproxy::isInstalled())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/setup-deps.sh installs it)";
    QmTinyproxy proxy;
    ASSERT_TRUE(proxy.start()) << proxy.output().toStdString();
    const QByteArray script = "function FindProxyForURL(u, h) { return 'PROXY 127.0.0.1:"
        + QByteArray::number(proxy.port()) + "'; }";
    server.script(QStringLiteral("/proxy.pac"), QmScriptedHttpServer::reply(200, script));
    // The system's proxy comes from the environment.
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
    qunsetenv("no_proxy");
    // Four ways to name the same proxy: from the system, by hand, by a script over HTTP and by a
    // script in a local file.
    const CIniFileSettings::ProxyConfig configs[] = {
        qmProxyConfig(CIniFileSettings::EFindProxy),
        manual(proxy.port()),
        pac(server.baseUrl() + QStringLiteral("/proxy.pac")),
        pac(QStringLiteral("file://") + writePac(QStringLiteral("local.pac"), script)),
    };
    int proxied = 0;
    for (const CIniFileSettings::ProxyConfig& config : configs) {
        SCOPED_TRACE(config.mode);
        EXPECT_EQ(run(config), CProxyTest::CompletedOK) << test.getMessage().toStdString();
        ++proxied;
        // Every ping went through the proxy, which logs each request.
        EXPECT_TRUE(qmWaitFor([&] { return proxy.output().count(QStringLiteral("/ping.xml")) >= proxied; }))
            << proxy.output().toStdString();
    }
    EXPECT_TRUE(test.getMessage().isEmpty());
}

TEST_F(ProxyTestTest, TinyproxyWithBasicAuthentication)
{
    if (!QmTinyproxy::isInstalled())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/setup-deps.sh installs it)";
    QmTinyproxy proxy;
    ASSERT_TRUE(proxy.start(QStringLiteral("proxyuser"), QStringLiteral("proxysecret"))) << proxy.output().toStdString();
    // Must have the host and port that manual() configures, as the credentials are found by these
    // two.
    const QNetworkProxy entry(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port());

    EXPECT_EQ(run(manual(proxy.port())), CProxyTest::ProxyAuthenticationRequiredError);
    EXPECT_EQ(test.getHttpStatus().m_NetworkError, 105);
    EXPECT_FALSE(test.getMessage().isEmpty());

    ASSERT_TRUE(CProxyCredentials::instance()->setCredentials(entry, QStringLiteral("proxyuser"), QStringLiteral("proxysecret")));
    EXPECT_EQ(run(manual(proxy.port())), CProxyTest::CompletedOK) << test.getMessage().toStdString();

    // Replaces the working pair under the same key, so the next run sends a password the proxy
    // refuses.
    ASSERT_TRUE(CProxyCredentials::instance()->setCredentials(entry, QStringLiteral("proxyuser"), QStringLiteral("wrong")));
    // Opened only now, so the count below covers the last run alone.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(run(manual(proxy.port())), CProxyTest::ProxyAuthenticationRequiredError) << test.getMessage().toStdString() << " " << test.getHttpStatus().m_NetworkError << " " << test.getHttpStatus().m_HttpStatus;
    EXPECT_EQ(log.count(QStringLiteral("wrong proxy credentials supplied")), 1);
    // Of the three runs only the one with the right password was let through to the server.
    EXPECT_EQ(server.requestCount(), 1);
}

} // namespace
