// The thread's network managers, one per set of credentials: engines with
// other credentials, and a refused proxy login, leave the requests in flight
// of other engines alone, and no engine meets another's credentials.
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

#include "CSettingData.h"
#include "NetworkTestUtil.h"
#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "QmTinyproxy.h"
#include "TransferTestUtil.h"
#include "transfer/CNetworkAccessManagers.h"
#include "transfer/CNetworkSettings.h"
#include "transfer/CProxyCredentials.h"

namespace {

QString basic(const QByteArray& userAndPassword)
{
    return QStringLiteral("Basic ") + QString::fromLatin1(userAndPassword.toBase64());
}

// An engine with a request URL and credentials, and a generous time-out of
// its own: a request that hangs is caught by the test's wait, not ended by it.
std::unique_ptr<QmEngineRunner> engineFor(const QString& url, const QString& user = QString(),
    const QString& password = QString())
{
    auto runner = std::make_unique<QmEngineRunner>();
    runner->engine.setRequestUrl(CTransferUrl(url));
    runner->engine.setCredentials(user, password);
    runner->engine.setTimeoutInterval(3600000);
    runner->engine.setProgressTimeout(3600000);
    return runner;
}

TEST(NetworkManagers, OnePerOwnerKeptWhileHeldAndRetiredOnesGoWhenLetGo)
{
    QNetworkAccessManager* anonymous = CNetworkAccessManagers::forCurrentThread();
    EXPECT_EQ(CNetworkAccessManagers::acquire(QByteArray()), anonymous);
    CNetworkAccessManagers::release(anonymous);

    QNetworkAccessManager* first = CNetworkAccessManagers::acquire("owner-1");
    EXPECT_NE(first, anonymous);
    EXPECT_EQ(CNetworkAccessManagers::acquire("owner-1"), first);
    QNetworkAccessManager* second = CNetworkAccessManagers::acquire("owner-2");
    EXPECT_NE(second, first);
    EXPECT_NE(second->findChild<CProxyCredentials*>(), nullptr);
    EXPECT_EQ(second->redirectPolicy(), QNetworkRequest::ManualRedirectPolicy);

    // Retired: the owner gets a fresh manager, the old one stays while held.
    QPointer<QNetworkAccessManager> retired = first;
    EXPECT_TRUE(CNetworkAccessManagers::retire(first));
    QNetworkAccessManager* fresh = CNetworkAccessManagers::acquire("owner-1");
    EXPECT_NE(fresh, first);
    CNetworkAccessManagers::release(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(retired.isNull());
    CNetworkAccessManagers::release(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(retired.isNull());
    QNetworkAccessManager own;
    EXPECT_FALSE(CNetworkAccessManagers::retire(&own));

    // Held managers are never taken away, however many owners come.
    const int extra = CNetworkAccessManagers::kMaxPerThread + 2;
    QList<QPointer<QNetworkAccessManager>> held;
    for (int i = 0; i < extra; ++i)
        held << CNetworkAccessManagers::acquire("many-" + QByteArray::number(i));
    EXPECT_GE(CNetworkAccessManagers::countForCurrentThread(), extra + 1);
    for (int i = 0; i < extra; ++i)
        EXPECT_EQ(CNetworkAccessManagers::acquire("many-" + QByteArray::number(i)), held.at(i)) << i;
    // Let go, they shrink back to the bound, the least recently used going first.
    for (int round = 0; round < 2; ++round) {
        for (const QPointer<QNetworkAccessManager>& manager : qAsConst(held))
            CNetworkAccessManagers::release(manager);
    }
    CNetworkAccessManagers::release(second);
    CNetworkAccessManagers::release(fresh);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(CNetworkAccessManagers::countForCurrentThread(), CNetworkAccessManagers::kMaxPerThread);
    EXPECT_TRUE(held.first().isNull());
    EXPECT_FALSE(held.last().isNull());
    EXPECT_EQ(CNetworkAccessManagers::forCurrentThread(), anonymous);
}

class HttpEngineManagersTest : public ::testing::Test
{
protected:
    HttpEngineManagersTest()
        : credentialsGuard({ESetting::ProxyCredentials})
    {
        settings()->resetSetting(ESetting::ProxyCredentials);
    }
    void TearDown() override
    {
        // Nothing held back outlives the test.
        server.releaseHeld();
    }
    // The application-wide proxy, as the network settings apply it: a
    // re-application on the way (a setting reset) keeps it.
    static QNetworkProxy applicationProxy(quint16 port)
    {
        const CIniFileSettings::ProxyConfig config
            = qmProxyConfig(CIniFileSettings::EManualProxy, QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(CNetworkSettings::storeProxySettings(config));
        // The save's own queued re-application runs before this one.
        QCoreApplication::processEvents();
        CNetworkSettings::instance()->reinit();
        return config.proxy;
    }

    QmSettingsGuard credentialsGuard;
    QmScriptedHttpServer server;
};

// Two engines with other credentials on one thread, the first with a request
// the server holds: the second's requests, and those of an engine without
// credentials, go their way; the held one ends normally once let go; each
// request brought its own engine's credentials or none.
TEST_F(HttpEngineManagersTest, OtherCredentialsLeaveARequestInFlightAlone)
{
    ASSERT_TRUE(server.start());
    QmScriptedHttpServer::Script slow = QmScriptedHttpServer::reply(200, "slow");
    slow.basicAuth = "ann:first secret";
    // Every answer past the login is held; the challenge before it is not.
    slow.fault = QmScriptedHttpServer::eHold;
    server.script(QStringLiteral("/a/slow"), slow);
    QmScriptedHttpServer::Script other = QmScriptedHttpServer::reply(200, "other");
    other.basicAuth = "bob:second secret";
    server.script(QStringLiteral("/b/file"), other);
    server.script(QStringLiteral("/open"), QmScriptedHttpServer::reply(200, "open"));

    auto ann = engineFor(server.baseUrl() + QStringLiteral("/a/slow"), QStringLiteral("ann"),
        QStringLiteral("first secret"));
    ann->engine.get();
    ASSERT_TRUE(qmWaitFor([&] { return server.heldCount() == 1; }));

    auto bob = engineFor(server.baseUrl() + QStringLiteral("/b/file"), QStringLiteral("bob"),
        QStringLiteral("second secret"));
    auto nobody = engineFor(server.baseUrl() + QStringLiteral("/open"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(bob->run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_FALSE(bob->lastError) << bob->engine.getErrorText().toStdString();
        EXPECT_EQ(bob->engine.readAll(), "other");
        ASSERT_TRUE(nobody->run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_FALSE(nobody->lastError) << nobody->engine.getErrorText().toStdString();
        EXPECT_EQ(nobody->engine.readAll(), "open");
    }
    EXPECT_EQ(ann->finishedCount, 0);

    server.releaseHeld();
    ASSERT_TRUE(qmWaitFor([&] { return ann->finishedCount == 1; })) << "the held request never ended";
    EXPECT_FALSE(ann->lastError) << ann->engine.getErrorText().toStdString();
    EXPECT_EQ(ann->engine.getHttpStatusCode(), 200);
    EXPECT_EQ(ann->engine.readAll(), "slow");
    // Once more for each, now that every manager has answered its server.
    slow.fault = QmScriptedHttpServer::eNoFault;
    server.script(QStringLiteral("/a/slow"), slow);
    ASSERT_TRUE(ann->run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_EQ(ann->engine.readAll(), "slow");
    ASSERT_TRUE(nobody->run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_EQ(nobody->engine.readAll(), "open");

    const QHash<QString, QString> own = {{QStringLiteral("/a/slow"), basic("ann:first secret")},
        {QStringLiteral("/b/file"), basic("bob:second secret")}, {QStringLiteral("/open"), QString()}};
    int answered = 0;
    for (const QmScriptedHttpServer::Request& request : server.requests()) {
        const QString authorization = request.headers.value(QStringLiteral("authorization"));
        ASSERT_TRUE(own.contains(request.target)) << request.target.toStdString();
        if (!authorization.isEmpty())
            ++answered;
        EXPECT_TRUE(authorization.isEmpty() || authorization == own.value(request.target))
            << request.target.toStdString() << " brought " << authorization.toStdString();
    }
    EXPECT_GE(answered, 5);
}

// The proxy's password changes while an engine's request through it is held
// by the server behind; another engine on the same manager is refused. The
// held request ends normally once let go, and after the user's new answer the
// refused credentials are not sent again.
TEST_F(HttpEngineManagersTest, ARefusedProxyLoginLeavesTheManagersOtherRequestsAlone)
{
    QmProxySettingsScope scope;
    ASSERT_TRUE(server.start());
    QmScriptedHttpServer::Script slow = QmScriptedHttpServer::reply(200, "slow");
    slow.proxyAuth = "pu:old";
    // Every answer past the login is held; the challenge before it is not.
    slow.fault = QmScriptedHttpServer::eHold;
    server.script(QStringLiteral("/slow"), slow);
    QmScriptedHttpServer::Script behind = QmScriptedHttpServer::reply(200, "through");
    behind.proxyAuth = "pu:old";
    server.script(QStringLiteral("*"), behind);
    const QNetworkProxy proxy = applicationProxy(server.port());
    ASSERT_TRUE(CProxyCredentials::instance()->setCredentials(proxy, QStringLiteral("pu"), QStringLiteral("old")));

    auto first = engineFor(QStringLiteral("http://far.example/slow"));
    first->engine.get();
    ASSERT_TRUE(qmWaitFor([&] { return server.heldCount() == 1; }));

    behind.proxyAuth = "pu:new";
    server.script(QStringLiteral("*"), behind);
    auto second = engineFor(QStringLiteral("http://far.example/file"));
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(second->run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_TRUE(second->lastError);
        EXPECT_EQ(second->engine.getNetworkError(), int(QNetworkReply::ProxyAuthenticationRequiredError));
        EXPECT_GE(log.count(QStringLiteral("wrong proxy credentials supplied")), 1);
    }
    const int refusedAt = server.requestCount();
    ASSERT_TRUE(CProxyCredentials::instance()->setCredentials(proxy, QStringLiteral("pu"), QStringLiteral("new")));
    ASSERT_TRUE(second->run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_FALSE(second->lastError) << second->engine.getErrorText().toStdString();
    EXPECT_EQ(second->engine.readAll(), "through");
    EXPECT_EQ(first->finishedCount, 0);

    server.releaseHeld();
    ASSERT_TRUE(qmWaitFor([&] { return first->finishedCount == 1; })) << "the held request never ended";
    EXPECT_FALSE(first->lastError) << first->engine.getErrorText().toStdString();
    EXPECT_EQ(first->engine.readAll(), "slow");

    // After the refusal: the old password never again, at most one 407
    // before the new one was offered.
    const QList<QmScriptedHttpServer::Request> requests = server.requests();
    int unanswered = 0;
    for (int i = refusedAt; i < requests.size(); ++i) {
        const QString given = requests.at(i).headers.value(QStringLiteral("proxy-authorization"));
        EXPECT_NE(given, basic("pu:old")) << i;
        if (given.isEmpty())
            ++unanswered;
    }
    EXPECT_LE(unanswered, 1);
    EXPECT_LE(requests.size() - refusedAt, 2);
}

// tinyproxy asks for a login nobody stored while another engine's request on
// the same manager, to a server reached without the proxy, is held: that
// request ends normally, and the login the user then gives lets the next
// request through to the server behind the proxy.
TEST_F(HttpEngineManagersTest, TinyproxyAsksForALoginWhileAnotherRequestIsInFlight)
{
    if (!QmTinyproxy::isInstalled())
        GTEST_SKIP() << "tinyproxy is not installed (scripts/setup-deps.sh installs it)";
    QmProxySettingsScope scope;
    ASSERT_TRUE(server.start());
    QmTinyproxy tinyproxy;
    ASSERT_TRUE(tinyproxy.start(QStringLiteral("proxyuser"), QStringLiteral("proxysecret"), server.port()))
        << tinyproxy.output().toStdString();
    QmScriptedHttpServer::Script slow = QmScriptedHttpServer::reply(200, "slow");
    slow.fault = QmScriptedHttpServer::eHold;
    server.script(QStringLiteral("/slow"), slow);
    server.script(QStringLiteral("/file"), QmScriptedHttpServer::reply(200, "through"));
    // Qt sends nothing for this machine's own addresses through the
    // application's proxy: those go straight to the server.
    const QNetworkProxy proxy = applicationProxy(tinyproxy.port());

    auto direct = engineFor(QStringLiteral("http://127.0.0.1:%1/slow").arg(server.port()));
    direct->engine.get();
    ASSERT_TRUE(qmWaitFor([&] { return server.heldCount() == 1; }));

    auto proxied = engineFor(QStringLiteral("http://far.example/file"));
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(proxied->run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_TRUE(proxied->lastError);
        EXPECT_EQ(proxied->engine.getNetworkError(), int(QNetworkReply::ProxyAuthenticationRequiredError));
        EXPECT_EQ(log.count(QStringLiteral("requesting proxy credentials")), 1);
    }
    EXPECT_EQ(server.requestCount(), 1);
    ASSERT_TRUE(CProxyCredentials::instance()->setCredentials(proxy, QStringLiteral("proxyuser"),
        QStringLiteral("proxysecret")));
    ASSERT_TRUE(proxied->run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_FALSE(proxied->lastError) << proxied->engine.getErrorText().toStdString();
    EXPECT_EQ(proxied->engine.readAll(), "through");
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(direct->finishedCount, 0);

    server.releaseHeld();
    ASSERT_TRUE(qmWaitFor([&] { return direct->finishedCount == 1; })) << "the held request never ended";
    EXPECT_FALSE(direct->lastError) << direct->engine.getErrorText().toStdString();
    EXPECT_EQ(direct->engine.readAll(), "slow");
}

} // namespace
