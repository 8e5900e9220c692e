// Network settings: proxy answers of scripts, applying each stored proxy
// type, loading scripts over http, https and from files, the one re-read
// timer, and nothing at all while the client quits.
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "CSwitchBoard.h"
#include "NetworkTestUtil.h"
#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CAutoConfigProxyFactory.h"
#include "transfer/CNetworkSettings.h"

namespace {

struct ProxyAnswerCase {
    const char* answer;
    QList<QNetworkProxy> expected;
    int warnings;
};

QNetworkProxy proxyEntry(const QString& host, quint16 port, const QString& user = QString(), const QString& password = QString())
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, host, port, user, password);
}

const QNetworkProxy kNoProxyEntry(QNetworkProxy::NoProxy);

TEST(AutoConfigProxyFactory, AnswersBecomeProxiesInTheScriptsOrder)
{
    const ProxyAnswerCase cases[] = {
        {"PROXY p1:3128; PROXY p2:8080; DIRECT", {proxyEntry("p1", 3128), proxyEntry("p2", 8080), kNoProxyEntry}, 0},
        {"DIRECT;", {kNoProxyEntry}, 1},
        {"proxy p1:3128", {kNoProxyEntry}, 1},
        {"SOCKS s:1080", {kNoProxyEntry}, 1},
        {"SOCKS s:1080; PROXY p1:1", {proxyEntry("p1", 1)}, 1},
        {"", {kNoProxyEntry}, 1},
        // Without a port the HTTP port, not the 65535 of an unset one.
        {"PROXY gate.example", {proxyEntry("gate.example", 80)}, 0},
        {"PROXY us%20er:pa%3Bss@gate:81", {proxyEntry("gate", 81, "us er", "pa;ss")}, 0},
        {"  PROXY   p3:9  ;DIRECT", {proxyEntry("p3", 9), kNoProxyEntry}, 0},
        // A proxy without a host is no proxy.
        {"PROXY :8080", {kNoProxyEntry}, 1},
    };
    for (const ProxyAnswerCase& c : cases) {
        SCOPED_TRACE(c.answer);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const QList<QNetworkProxy> proxies = CAutoConfigProxyFactory::parseAnswer(QString::fromUtf8(c.answer));
        ASSERT_EQ(proxies.size(), c.expected.size());
        for (int i = 0; i < proxies.size(); ++i) {
            EXPECT_EQ(proxies[i].type(), c.expected[i].type()) << i;
            EXPECT_EQ(proxies[i].hostName(), c.expected[i].hostName()) << i;
            EXPECT_EQ(proxies[i].port(), c.expected[i].port()) << i;
            EXPECT_EQ(proxies[i].user(), c.expected[i].user()) << i;
            EXPECT_EQ(proxies[i].password(), c.expected[i].password()) << i;
        }
        EXPECT_EQ(log.count(QStringLiteral("unsupported proxy")), c.warnings);
    }
}

TEST(AutoConfigProxyFactory, QueriesRunTheScriptAndReportItsFailures)
{
    CAutoConfigProxyFactory none;
    EXPECT_EQ(none.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://a/")))).first().type(),
        QNetworkProxy::NoProxy);

    CAutoConfigProxyFactory factory;
    factory.setScript(QStringLiteral("function FindProxyForURL(url, host) {"
                                     " if (isInNet(host, '10.0.0.0', '255.0.0.0')) return 'PROXY near:3128';"
                                     " if (shExpMatch(url, '*/throw')) throw new Error('boom');"
                                     " return 'DIRECT'; }"));
    const QList<QNetworkProxy> near = factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://10.1.2.3/"))));
    ASSERT_EQ(near.size(), 1);
    EXPECT_EQ(near.first().hostName(), QStringLiteral("near"));
    EXPECT_EQ(factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://192.0.2.1/")))).first().type(),
        QNetworkProxy::NoProxy);
    EXPECT_FALSE(factory.hasFailed());
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://192.0.2.1/throw")))).first().type(),
        QNetworkProxy::NoProxy);
    EXPECT_TRUE(factory.hasFailed());
    EXPECT_TRUE(log.contains(QStringLiteral("Got an invalid reply when calling")));

    // Whatever is thrown is a failure, never an answer.
    factory.setScript(QStringLiteral("function FindProxyForURL(url, host) { throw 'PROXY thrown:1'; }"));
    EXPECT_EQ(factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://a/")))).first().type(),
        QNetworkProxy::NoProxy);
    EXPECT_TRUE(factory.hasFailed());
    EXPECT_TRUE(log.contains(QStringLiteral("PROXY thrown:1")));

    // A new script starts without the old one's failure; a broken one reports at once.
    factory.setScript(QStringLiteral("function FindProxyForURL(url, host) { return 'DIRECT'; }"));
    EXPECT_FALSE(factory.hasFailed());
    factory.setScript(QStringLiteral("function FindProxyForURL(url, host) { return 'DIRECT'; "));
    EXPECT_TRUE(factory.hasFailed());
    factory.setScript(QStringLiteral("var nothing = 1;"));
    factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://a/"))));
    EXPECT_TRUE(factory.hasFailed());
}

TEST(AutoConfigProxyFactory, EachThreadRunsItsOwnEngine)
{
    CAutoConfigProxyFactory factory;
    factory.setScript(QStringLiteral("var calls = 0; function FindProxyForURL(url, host) {"
                                     " calls++; return 'PROXY p' + calls + ':1'; }"));
    const QNetworkProxyQuery query(QUrl(QStringLiteral("http://a/")));
    EXPECT_EQ(factory.queryProxy(query).first().hostName(), QStringLiteral("p1"));
    QString other;
    std::unique_ptr<QThread> thread(QThread::create([&] { other = factory.queryProxy(query).first().hostName(); }));
    thread->start();
    thread->wait();
    // The other thread's engine counts from the start.
    EXPECT_EQ(other, QStringLiteral("p1"));
    EXPECT_EQ(factory.queryProxy(query).first().hostName(), QStringLiteral("p2"));
}

class NetworkSettingsTest : public ::testing::Test
{
protected:
    CNetworkSettings* net = CNetworkSettings::instance();

    void store(const CIniFileSettings::ProxyConfig& config)
    {
        ASSERT_TRUE(CNetworkSettings::storeProxySettings(config));
        // The save's own queued reinit runs before the test's.
        QCoreApplication::processEvents();
    }
    QString writePac(const QString& name, const QByteArray& script)
    {
        const QString path = scope.dir().filePath(name);
        EXPECT_TRUE(qmWriteFile(path, script));
        return path;
    }

    QmProxySettingsScope scope;
};

TEST_F(NetworkSettingsTest, EachTypeIsAppliedApplicationWide)
{
    QSignalSpy changed(net, &CNetworkSettings::networkSettingsChanged);
    store(qmProxyConfig(CIniFileSettings::EManualProxy, QStringLiteral("192.0.2.9"), 3128));
    net->reinit();
    EXPECT_EQ(qmApplicationProxyFor().hostName(), QStringLiteral("192.0.2.9"));
    EXPECT_EQ(qmApplicationProxyFor().port(), 3128);
    EXPECT_FALSE(net->pacTimer().isActive());

    store(qmProxyConfig(CIniFileSettings::ENoProxy));
    net->reinit();
    EXPECT_EQ(qmApplicationProxyFor().type(), QNetworkProxy::NoProxy);

    const QString pac = writePac(QStringLiteral("proxy.pac"),
        "function FindProxyForURL(url, host) { return host == '203.0.113.5' ? 'PROXY viapac:8081' : 'DIRECT'; }");
    store(qmProxyConfig(CIniFileSettings::EPacFile, QString(), 0, QStringLiteral("File://") + pac));
    net->reinit();
    EXPECT_EQ(qmApplicationProxyFor().hostName(), QStringLiteral("viapac"));
    EXPECT_EQ(qmApplicationProxyFor(QStringLiteral("http://198.51.100.1/")).type(), QNetworkProxy::NoProxy);
    EXPECT_TRUE(net->pacTimer().isActive());
    EXPECT_EQ(net->pacTimer().interval(), CNetworkSettings::kPacReloadMs);
    // Every completed reinit is announced, also through the hub.
    EXPECT_GE(changed.count(), 3);
    QSignalSpy hub(CSwitchBoard::instance(), &CSwitchBoard::networkSettingsChanged);
    net->reinit();
    EXPECT_TRUE(qmWaitFor([&] { return hub.count() >= 1; }));
}

TEST_F(NetworkSettingsTest, FindProxyTakesTheSystemsHttpProxyAndSavesIt)
{
    QmPingUrl ping(QStringLiteral("http://203.0.113.7/ping.xml"));
    qputenv("http_proxy", "http://192.0.2.44:8118");
    qunsetenv("no_proxy");
    EXPECT_EQ(net->findSystemProxy().hostName(), QStringLiteral("192.0.2.44"));
    store(qmProxyConfig(CIniFileSettings::EFindProxy));
    net->reinit();
    EXPECT_EQ(CNetworkSettings::storedProxySettings().proxy.hostName(), QStringLiteral("192.0.2.44"));
    EXPECT_EQ(CNetworkSettings::storedProxySettings().proxy.port(), 8118);
    EXPECT_EQ(CNetworkSettings::storedProxySettings().mode, CIniFileSettings::EFindProxy);
    EXPECT_EQ(qmApplicationProxyFor().hostName(), QStringLiteral("192.0.2.44"));

    // The ping host is exempt: the system answers no proxy, so none is stored.
    qputenv("no_proxy", "203.0.113.7");
    EXPECT_EQ(net->findSystemProxy().type(), QNetworkProxy::NoProxy);
    net->reinit();
    QCoreApplication::processEvents();
    EXPECT_TRUE(CNetworkSettings::storedProxySettings().proxy.hostName().isEmpty());
    EXPECT_EQ(CNetworkSettings::storedProxySettings().proxy.port(), 0);
}

TEST_F(NetworkSettingsTest, AScriptThatCannotBeReadFallsBackToTheSystemProxy)
{
    qputenv("http_proxy", "http://192.0.2.45:8119");
    QmLogCapture log(QmLogCapture::eAdmitAll);
    store(qmProxyConfig(CIniFileSettings::EPacFile, QString(), 0, scope.dir().filePath(QStringLiteral("missing.pac"))));
    net->reinit();
    EXPECT_TRUE(log.contains(QStringLiteral("failed to read local pac file")));
    EXPECT_EQ(qmApplicationProxyFor().hostName(), QStringLiteral("192.0.2.45"));
    EXPECT_EQ(net->pacTimer().interval(), CNetworkSettings::kPacRetryMs);
    EXPECT_TRUE(net->pacTimer().isActive());
}

TEST_F(NetworkSettingsTest, RepeatedReinitKeepsOneTimerThatStopsOutsideScriptMode)
{
    const QString pac = writePac(QStringLiteral("p.pac"), "function FindProxyForURL(u, h) { return 'DIRECT'; }");
    store(qmProxyConfig(CIniFileSettings::EPacFile, QString(), 0, pac));
    for (int i = 0; i < 5; ++i)
        net->reinit();
    QCoreApplication::processEvents();
    EXPECT_EQ(net->findChildren<QTimer*>().size(), 1);
    EXPECT_TRUE(net->pacTimer().isActive());
    EXPECT_GT(net->pacTimer().remainingTime(), CNetworkSettings::kPacReloadMs - 60000);

    store(qmProxyConfig(CIniFileSettings::ENoProxy));
    net->reinit();
    EXPECT_FALSE(net->pacTimer().isActive());
    EXPECT_EQ(net->findChildren<QTimer*>().size(), 1);
}

TEST_F(NetworkSettingsTest, NothingHappensWhileTheClientQuits)
{
    store(qmProxyConfig(CIniFileSettings::EManualProxy, QStringLiteral("192.0.2.10"), 1000));
    net->reinit();
    QSignalSpy changed(net, &CNetworkSettings::networkSettingsChanged);
    {
        QmQuitting quitting;
        // The save's own reinit comes while quitting too.
        store(qmProxyConfig(CIniFileSettings::ENoProxy));
        net->reinit();
        net->onReinitPac();
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(qmApplicationProxyFor().hostName(), QStringLiteral("192.0.2.10"));
}

TEST_F(NetworkSettingsTest, ScriptsOverHttpAreCachedUntilCleared)
{
    QmScriptedHttpServer server;
    ASSERT_TRUE(server.start());
    server.script(QStringLiteral("/proxy.pac"),
        QmScriptedHttpServer::reply(200, "function FindProxyForURL(u, h) { return 'PROXY fromhttp:1'; }"));
    server.script(QStringLiteral("/empty.pac"), QmScriptedHttpServer::reply(200));
    server.script(QStringLiteral("/gone.pac"), QmScriptedHttpServer::reply(404, "<html>not here</html>"));
    const QNetworkProxyQuery query(QUrl(QStringLiteral("http://203.0.113.5/")));
    // The scheme is compared ignoring case.
    const QString location = server.baseUrl().replace(QStringLiteral("http://"), QStringLiteral("HTTP://"))
        + QStringLiteral("/proxy.pac");
    std::unique_ptr<CAutoConfigProxyFactory> factory(net->getProxyFactoryForPacfile(location));
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->queryProxy(query).first().hostName(), QStringLiteral("fromhttp"));
    factory.reset(net->getProxyFactoryForPacfile(location));
    ASSERT_TRUE(factory);
    EXPECT_EQ(server.requestCount(), 1);
    net->clearPacCache();
    factory.reset(net->getProxyFactoryForPacfile(location));
    EXPECT_EQ(server.requestCount(), 2);

    // An empty script is cached and answers no proxy.
    factory.reset(net->getProxyFactoryForPacfile(server.baseUrl() + QStringLiteral("/empty.pac")));
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->queryProxy(query).first().type(), QNetworkProxy::NoProxy);

    // An error page is no script, and a failure caches nothing.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_FALSE(net->getProxyFactoryForPacfile(server.baseUrl() + QStringLiteral("/gone.pac")));
    EXPECT_FALSE(net->getProxyFactoryForPacfile(server.baseUrl() + QStringLiteral("/gone.pac")));
    EXPECT_EQ(server.requestCount(), 5);
}

TEST_F(NetworkSettingsTest, AnHttpsScriptNeedsACertificateThatVerifies)
{
    QmScriptedHttpServer server(true);
    ASSERT_TRUE(server.start());
    server.script(QStringLiteral("/proxy.pac"),
        QmScriptedHttpServer::reply(200, "function FindProxyForURL(u, h) { return 'PROXY fromhttps:1'; }"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_FALSE(net->getProxyFactoryForPacfile(server.baseUrl() + QStringLiteral("/proxy.pac")));
}

TEST_F(NetworkSettingsTest, TheEnginesOwnManagerUsesTheScript)
{
    const QString pac = writePac(QStringLiteral("own.pac"), "function FindProxyForURL(u, h) { return 'PROXY 127.0.0.1:9'; }");
    CHTTPImpl engine;
    engine.setProxyConfiguration(CIniFileSettings::EPacFile, QNetworkProxy(), pac);
    QNetworkAccessManager* manager = engine.findChild<QNetworkAccessManager*>();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(manager->proxyFactory());
    const QList<QNetworkProxy> proxies
        = manager->proxyFactory()->queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://127.0.0.1/"))));
    EXPECT_EQ(proxies.first().port(), 9);
}

} // namespace

namespace {

TEST(EngineProxyConfiguration, ANewConfigurationDropsTheFinishedReplyOfTheOldManager)
{
    QmScriptedHttpServer server;
    ASSERT_TRUE(server.start());
    server.script(QStringLiteral("/x"), QmScriptedHttpServer::reply(200, "body", {{QStringLiteral("X-Mark"), QStringLiteral("1")}}));
    QmEngineRunner runner;
    runner.engine.setProxyConfiguration(CIniFileSettings::ENoProxy, QNetworkProxy(QNetworkProxy::NoProxy));
    runner.engine.setRequestUrl(CTransferUrl(server.baseUrl() + QStringLiteral("/x")));
    ASSERT_TRUE(runner.run([](CHTTPImpl& engine) { engine.get(); }));
    EXPECT_EQ(runner.engine.getRawHeader("X-Mark"), QStringLiteral("1"));
    // The old manager and its replies go; the engine reads nothing of them.
    runner.engine.setProxyConfiguration(CIniFileSettings::ENoProxy, QNetworkProxy(QNetworkProxy::NoProxy));
    EXPECT_TRUE(runner.engine.getRawHeader("X-Mark").isEmpty());
    EXPECT_FALSE(runner.engine.getRedirectionTarget().isValid());
    ASSERT_TRUE(runner.run([](CHTTPImpl& engine) { engine.get(); }));
    EXPECT_EQ(runner.engine.getHttpStatusCode(), 200);
}

} // namespace
