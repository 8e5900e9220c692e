// How the HTTP engine ends requests: time-outs, errors, aborts, lost
// managers, server log-ins, redirects, certificates and hostile answers; no
// reply ends twice.
#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmQtWarningTrap.h"
#include "CSwitchBoard.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CCertificatePins.h"
#include <QNetworkAccessManager>

#include "transfer/CNetworkAccessManagers.h"

namespace {

class HttpEngineBehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    // No reply ends twice (the network library warns when one does).
    void TearDown() override { EXPECT_EQ(endedTwice.count(), 0) << "a network reply was ended twice"; }
    CTransferUrl url(const QString& path, const QString& userInfo = QString()) const
    {
        return CTransferUrl(QStringLiteral("http://") + userInfo + QStringLiteral("127.0.0.1:%1").arg(server.port()) + path);
    }
    bool waitForRequests(int count) const
    {
        return qmWaitFor([&] { return server.requestCount() >= count; });
    }

    QmQtWarningTrap endedTwice {QStringLiteral("this method must only be called once")};
    QmScriptedHttpServer server;
    QmEngineRunner runner;
};

TEST_F(HttpEngineBehaviourTest, TimeOutBeforeAnyProgress)
{
    QmScriptedHttpServer::Script stall;
    stall.fault = QmScriptedHttpServer::eStall;
    server.script(QStringLiteral("/stall"), stall);
    runner.engine.setRequestUrl(url(QStringLiteral("/stall")));
    runner.engine.setTimeoutInterval(300);
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_TRUE(runner.lastError);
    EXPECT_EQ(runner.engine.getNetworkError(), int(QNetworkReply::TimeoutError));
    EXPECT_EQ(runner.engine.getErrorText(), QStringLiteral("Timeout"));
    EXPECT_EQ(runner.engine.getErrorInfo().m_PhraseId, 201);
    EXPECT_TRUE(runner.engine.readAll().isEmpty());
}

TEST_F(HttpEngineBehaviourTest, TimeOutBetweenProgressReports)
{
    QmScriptedHttpServer::Script half = QmScriptedHttpServer::reply(200, QByteArray(200000, 'x'));
    half.fault = QmScriptedHttpServer::eStallMidBody;
    server.script(QStringLiteral("/half"), half);
    runner.engine.setRequestUrl(url(QStringLiteral("/half")));
    runner.engine.setProgressTimeout(300);
    QSignalSpy progress(&runner.engine, &CHTTPImpl::downloadProgress);
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_TRUE(runner.lastError);
    EXPECT_GT(progress.count(), 0);
    EXPECT_EQ(runner.engine.getNetworkError(), int(QNetworkReply::TimeoutError));
}

TEST_F(HttpEngineBehaviourTest, NotFoundNeverReachesTheCallersDevice)
{
    server.script(QStringLiteral("/missing"), QmScriptedHttpServer::reply(404, "no such blob here"));
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    runner.engine.setRequestUrl(url(QStringLiteral("/missing")));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(runner.run([&](CHTTPImpl& e) { e.get(CHTTPImpl::CDownloadRange(), &device); }));
    EXPECT_EQ(runner.engine.getHttpStatusCode(), 404);
    EXPECT_TRUE(device.data().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("won't write anything into external buffer")));
}

TEST_F(HttpEngineBehaviourTest, RangeNotSatisfiableAbortsTheDownload)
{
    server.script(QStringLiteral("/range"), QmScriptedHttpServer::reply(416, QByteArray(5000, 'r')));
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    runner.engine.setRequestUrl(url(QStringLiteral("/range")));
    QmLogCapture quiet;
    ASSERT_TRUE(runner.run([&](CHTTPImpl& e) { e.get(CHTTPImpl::CDownloadRange {100, 10}, &device); }));
    EXPECT_TRUE(runner.lastError);
    EXPECT_EQ(runner.engine.getNetworkError(), int(QNetworkReply::OperationCanceledError));
    EXPECT_TRUE(device.data().isEmpty());
}

// An answer that failed already (an HTTP error, its report on its way from
// the network thread) is aborted the moment its head arrives, and once more
// after: the request ends once, as aborted, its status still readable, and
// the network library never reports a second end of the reply.
TEST_F(HttpEngineBehaviourTest, AbortingAFailedAnswerEndsItOnce)
{
    server.script(QStringLiteral("/gone"), QmScriptedHttpServer::reply(404, "no such page"));
    server.script(QStringLiteral("/next"), QmScriptedHttpServer::reply(200, "next"));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        runner.engine.setRequestUrl(url(QStringLiteral("/gone")));
        const QMetaObject::Connection abortAtHead = QObject::connect(
            &runner.engine, &CHTTPImpl::metaDataChanged, &runner.engine, [this] { runner.engine.abort(); });
        const int before = runner.finishedCount;
        ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
        QObject::disconnect(abortAtHead);
        runner.engine.abort();
        EXPECT_EQ(runner.finishedCount, before + 1);
        EXPECT_TRUE(runner.lastError);
        EXPECT_EQ(runner.engine.getNetworkError(), int(QNetworkReply::OperationCanceledError));
        EXPECT_EQ(runner.engine.getHttpStatusCode(), 404);
        // The reply let go finishes on the network thread meanwhile; the
        // engine's next request is its own.
        runner.engine.setRequestUrl(url(QStringLiteral("/next")));
        ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_FALSE(runner.lastError);
        EXPECT_EQ(runner.engine.readAll(), QByteArray("next"));
    }
}

TEST_F(HttpEngineBehaviourTest, AbortAndLostManagerEndTheRequest)
{
    QmScriptedHttpServer::Script stall;
    stall.fault = QmScriptedHttpServer::eStall;
    server.script(QStringLiteral("/stall"), stall);
    runner.engine.setRequestUrl(url(QStringLiteral("/stall")));
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(runner.run([&](CHTTPImpl& e) {
            e.get();
            ASSERT_TRUE(waitForRequests(1));
            e.abort();
        }));
        EXPECT_TRUE(runner.lastError);
        EXPECT_EQ(runner.engine.getNetworkError(), int(QNetworkReply::OperationCanceledError));
        EXPECT_TRUE(log.contains(QStringLiteral("aborted")));
    }
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(runner.run([&](CHTTPImpl& e) {
            e.get();
            ASSERT_TRUE(waitForRequests(2));
            CNetworkAccessManagers::releaseAll();
            // What the thread's event loop does with the released manager.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }));
        EXPECT_TRUE(runner.lastError);
        EXPECT_EQ(runner.engine.getNetworkError(), 99);
        EXPECT_EQ(runner.engine.getErrorInfo().m_PhraseId, 200);
        EXPECT_TRUE(log.contains(QStringLiteral("deleting active request")));
    }
    // The thread gets a fresh manager for its next engine.
    QmEngineRunner fresh;
    server.script(QStringLiteral("/ok"), QmScriptedHttpServer::reply(200, "fine"));
    fresh.engine.setRequestUrl(url(QStringLiteral("/ok")));
    ASSERT_TRUE(fresh.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_FALSE(fresh.lastError);
    EXPECT_EQ(fresh.engine.readAll(), QByteArray("fine"));
}

TEST_F(HttpEngineBehaviourTest, ServerLogInIsAnsweredOnce)
{
    QmScriptedHttpServer::Script guarded = QmScriptedHttpServer::reply(200, "inside");
    guarded.basicAuth = "reader:right";
    server.script(QStringLiteral("/files"), guarded);
    struct Case
    {
        const char* user;
        const char* password;
        bool admitted;
        int requests;
        const char* logged;
    };
    const Case cases[] = {
        {"reader", "right", true, 2, nullptr},
        {"reader", "wrong", false, 2, "wrong credentials supplied"},
        {"", "", false, 1, "no credentials supplied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        QmEngineRunner each;
        each.engine.setRequestUrl(url(QStringLiteral("/files")));
        each.engine.setCredentials(QLatin1String(c.user), QLatin1String(c.password));
        const int before = server.requestCount();
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(each.run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_EQ(each.engine.getHttpStatusCode() == 200, c.admitted);
        EXPECT_EQ(server.requestCount() - before, c.requests);
        if (c.logged) {
            EXPECT_EQ(log.count(QLatin1String(c.logged)), 1);
        }
        if (c.admitted) {
            EXPECT_EQ(each.engine.readAll(), QByteArray("inside"));
        }
    }
}

TEST_F(HttpEngineBehaviourTest, RedirectsWithAndWithoutThePathTest)
{
    struct Case
    {
        const char* from;
        const char* location;
        bool withPathTest;
        bool withoutPathTest;
        const char* target;
    };
    const Case cases[] = {
        {"/a/b/c", "/x/y", false, true, "/x/y"},
        {"/a/c", "/x/y/c", true, true, "/x/y/c"},
        {"/a/b", "/x/y", true, true, "/x/y"},
        {"/a/b", "z", true, true, "/a/z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        server.script(QLatin1String(c.from),
            QmScriptedHttpServer::reply(302, QByteArray(), {{QStringLiteral("Location"), QLatin1String(c.location)}}));
        for (bool pathTest : {true, false}) {
            QmEngineRunner each;
            const CTransferUrl start(QStringLiteral("kx2://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(c.from)));
            each.engine.setRequestUrl(start);
            QmLogCapture quiet;
            ASSERT_TRUE(each.run([](CHTTPImpl& e) { e.get(); }));
            EXPECT_EQ(each.engine.getHttpStatusCode(), 302);
            const bool followed = each.engine.followRedirect(pathTest);
            EXPECT_EQ(followed, pathTest ? c.withPathTest : c.withoutPathTest);
            if (followed) {
                EXPECT_EQ(each.engine.getRequestUrl().getUrl().path(), QLatin1String(c.target));
                EXPECT_EQ(each.engine.getRequestUrl().getType(), CTransferUrl::eKX2);
            } else {
                EXPECT_EQ(each.engine.getRequestUrl(), start);
            }
        }
    }
}

TEST_F(HttpEngineBehaviourTest, RedirectToAnotherHostGetsNoCredentials)
{
    // "localhost" is another host than "127.0.0.1", though the same server.
    server.script(QStringLiteral("/away"),
        QmScriptedHttpServer::reply(
            302, QByteArray(), {{QStringLiteral("Location"), QStringLiteral("http://localhost:%1/files").arg(server.port())}}));
    QmScriptedHttpServer::Script guarded = QmScriptedHttpServer::reply(200, "inside");
    guarded.basicAuth = "reader:right";
    server.script(QStringLiteral("/files"), guarded);
    runner.engine.setRequestUrl(url(QStringLiteral("/away"), QStringLiteral("reader:right@")));
    runner.engine.setCredentials(QStringLiteral("reader"), QStringLiteral("right"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
    ASSERT_TRUE(runner.engine.followRedirect(true));
    EXPECT_TRUE(runner.engine.getRequestUrl().getUserName().isEmpty());
    const int before = server.requestCount();
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_NE(runner.engine.getHttpStatusCode(), 200);
    for (int i = before; i < server.requestCount(); ++i)
        EXPECT_FALSE(server.requests().at(i).headers.contains(QStringLiteral("authorization")));
    EXPECT_TRUE(log.contains(QStringLiteral("no credentials supplied")));
}

TEST_F(HttpEngineBehaviourTest, UntrustedLengthHeaders)
{
    struct Case
    {
        QList<QPair<QString, QString>> headers;
        qint64 total;
        bool known;
    };
    const QList<Case> cases = {
        {{{"Content-Range", "bytes 0-1/100"}}, 100, true},
        {{{"Content-Range", "bytes 0-1/-5"}}, 0, false},
        {{{"Content-Range", "bytes 0-1/*"}}, 0, false},
        {{{"P1Length", "77"}}, 77, true},
        {{{"P1Length", "-1"}}, 0, false},
        {{{"P1Length", "12abc"}}, 0, false},
        {{{"P1Length", "99999999999999999999999"}}, 0, false},
        {{}, 2, true}, // Content-Length of the body "ok"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.isEmpty() ? std::string("none") : c.headers.first().second.toStdString());
        server.script(QStringLiteral("/len"), QmScriptedHttpServer::reply(200, "ok", c.headers));
        QmEngineRunner each;
        each.engine.setRequestUrl(url(QStringLiteral("/len")));
        ASSERT_TRUE(each.run([](CHTTPImpl& e) { e.get(); }));
        bool known = !c.known;
        EXPECT_EQ(each.engine.getTotalLength(&known), c.total);
        EXPECT_EQ(known, c.known);
    }
}

TEST_F(HttpEngineBehaviourTest, OwnBufferStopsAt64MiB)
{
    QmTestDir dir;
    const QString big = dir.filePath(QStringLiteral("big"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(CHTTPImpl::kMaxBufferedBody + 1));
    }
    QmScriptedHttpServer::Script stream;
    stream.filePath = big;
    server.script(QStringLiteral("/big"), stream);
    runner.engine.setRequestUrl(url(QStringLiteral("/big")));
    QmLogCapture quiet;
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_TRUE(runner.lastError);
    EXPECT_TRUE(runner.engine.getErrorText().contains(QStringLiteral("64 MiB")));
    EXPECT_LE(runner.engine.readAll().size(), CHTTPImpl::kMaxBufferedBody);
}

TEST_F(HttpEngineBehaviourTest, CredentialsReachNoErrorTextAndNoLog)
{
    server.script(QStringLiteral("/gone"), QmScriptedHttpServer::reply(500, "boom"));
    runner.engine.setRequestUrl(url(QStringLiteral("/gone"), QStringLiteral("marker-user:marker-pass@")));
    runner.engine.setCredentials(QStringLiteral("marker-user"), QStringLiteral("marker-pass"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_TRUE(runner.lastError);
    QString debugForm;
    QDebug(&debugForm) << runner.engine.getStatus() << runner.engine.getRequestUrl();
    const QString everything = runner.engine.getErrorText() + debugForm + log.text();
    EXPECT_FALSE(everything.contains(QStringLiteral("marker"))) << qPrintable(everything);
    EXPECT_FALSE(runner.engine.getErrorText().isEmpty());

    struct Case
    {
        const char* text;
        const char* sanitized;
    };
    const Case cases[] = {
        {"Error transferring http://marker-user:marker-pass@h.example:81/p?q=1#frag - server replied: x",
            "Error transferring http://h.example:81/p%3Fq=1%23frag - server replied: x"},
        {"at kx2s://marker-user@host.example/s/ now", "at https://host.example/s/ now"},
        {"odd https://marker-user:pa@ss@h.example/x", "odd https://h.example/x"},
        {"plain words  stay", "plain words  stay"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHTTPImpl::sanitizeErrorText(QString::fromUtf8(c.text)), QString::fromUtf8(c.sanitized));
}

class HttpEngineTlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.script(QStringLiteral("*"), QmScriptedHttpServer::reply(200, "secure"));
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(server.caCertificatePath());
        ASSERT_FALSE(certificates.isEmpty());
        digest = certificates.first().digest(QCryptographicHash::Sha256);
    }
    void TearDown() override
    {
        CCertificatePins::instance()->unpin(QStringLiteral("localhost"), server.port());
        // No TLS connection outlives the test's server.
        CNetworkAccessManagers::forCurrentThread()->clearAccessCache();
    }

    QmScriptedHttpServer server {true};
    QByteArray digest;
};

TEST_F(HttpEngineTlsTest, UnverifiedCertificatesAreRefusedUnlessPinned)
{
    struct Case
    {
        const char* name;
        bool pin;
        bool pinTheRightOne;
        bool admitted;
    };
    const Case cases[] = {
        {"self-signed", false, false, false},
        {"pinned", true, true, true},
        {"changed since pinned", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCertificatePins::instance()->unpin(QStringLiteral("localhost"), server.port());
        // A certificate shows on a new connection: none is kept from the last case.
        CNetworkAccessManagers::forCurrentThread()->clearAccessCache();
        if (c.pin)
            CCertificatePins::instance()->pin(QStringLiteral("localhost"), server.port(),
                c.pinTheRightOne ? digest : QCryptographicHash::hash("another", QCryptographicHash::Sha256));
        QSignalSpy refused(CSwitchBoard::instance(), &CSwitchBoard::doCertificateRefused);
        QmEngineRunner each;
        each.engine.setRequestUrl(CTransferUrl(QStringLiteral("kx2s://localhost:%1/s").arg(server.port())));
        QmLogCapture quiet;
        ASSERT_TRUE(each.run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_EQ(!each.lastError, c.admitted);
        if (c.admitted) {
            EXPECT_EQ(each.engine.readAll(), QByteArray("secure"));
            EXPECT_EQ(refused.count(), 0);
            continue;
        }
        EXPECT_TRUE(each.engine.getErrorText().contains(QStringLiteral("localhost:%1").arg(server.port())))
            << qPrintable(each.engine.getErrorText());
        EXPECT_TRUE(each.engine.getErrorText().contains(QStringLiteral("self-signed"), Qt::CaseInsensitive))
            << qPrintable(each.engine.getErrorText());
        ASSERT_TRUE(qmWaitFor([&] { return refused.count() > 0; }));
        EXPECT_EQ(refused.first().at(0).toString(), QStringLiteral("localhost"));
        EXPECT_EQ(refused.first().at(1).toInt(), int(server.port()));
        EXPECT_EQ(refused.first().at(2).toByteArray(), digest);
    }
}

TEST_F(HttpEngineTlsTest, RedirectFromHttpsToHttpIsRefused)
{
    CCertificatePins::instance()->pin(QStringLiteral("localhost"), server.port(), digest);
    server.script(QStringLiteral("/down"),
        QmScriptedHttpServer::reply(301, QByteArray(), {{QStringLiteral("Location"), QStringLiteral("http://localhost:1/down")}}));
    QmEngineRunner each;
    each.engine.setRequestUrl(CTransferUrl(QStringLiteral("https://localhost:%1/down").arg(server.port())));
    ASSERT_TRUE(each.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_EQ(each.engine.getHttpStatusCode(), 301);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_FALSE(each.engine.followRedirect(true));
    EXPECT_FALSE(each.engine.followRedirect(false));
    EXPECT_EQ(each.engine.getRequestUrl().getScheme(), QStringLiteral("https"));
}

} // namespace
