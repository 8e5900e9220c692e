// The server test: the encrypted ping of a personal hosting server with the
// server's scripted answers, URL types without a test, and WebDAV servers.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "QmApacheDav.h"
#include "QmBrokenDavServer.h"
#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"
#include "misc/ATransfer.h"
#include "transfer/CServerTest.h"

namespace {

// Every URL of the fixture carries this password and the scripted answers are encrypted with it.
// The tests also search error text and log for it, where it must not turn up.
const QString kServerPassword = QStringLiteral("hosting pass");

// The key is the MD5 digest of the password's UTF-8 bytes. A failed encryption marks the test as
// failed but doesn't stop it, so the caller still gets whatever is in the output buffer.
QByteArray encryptedFor(const QString& password, const QByteArray& plain)
{
    QByteArray out;
    EXPECT_TRUE(CSAESWrapper::encryptWithKey(1, plain, CHash::md5(password.toUtf8()), out));
    return out;
}

// Builds the unencrypted XML with which the server reports a problem. The two numbers are
// independent: the cases below set either the error code with status 0, or a status flag with
// error code 0.
QByteArray hostReply(int status, int code)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><quillmere><status>" + QByteArray::number(status)
        + "</status><errorcode>" + QByteArray::number(code) + "</errorcode></quillmere>";
}

// Runs a test and waits for its one testFinished().
bool runServerTest(CServerTest& test, CTransferUrl url, bool existing)
{
    // The spy has to exist before startTest(), or a testFinished() emitted during that call would
    // go uncounted.
    QSignalSpy finished(&test, &CServerTest::testFinished);
    test.startTest(url, existing);
    if (!qmWaitFor([&] { return finished.count() > 0; }))
        return false;
    // One more pass through the event loop lets a queued second testFinished() arrive, so the
    // count below catches a test that ends twice.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    return finished.count() == 1;
}

class ServerPingTest : public ::testing::Test
{
protected:
    // ASSERT macros can't be used in a constructor, so a server that fails to start is only
    // recorded here and the test body still runs.
    ServerPingTest() { EXPECT_TRUE(server.start()); }
    CTransferUrl url(int type = CTransferUrl::eKXP) const
    {
        QUrl address(server.baseUrl() + QStringLiteral("/hosting/"));
        address.setUserName(QStringLiteral("owner"));
        address.setPassword(kServerPassword);
        CTransferUrl result(address);
        result.setType(type);
        return result;
    }

    // googletest builds a new fixture for each test, so the request counts below cover one test's
    // traffic only.
    QmScriptedHttpServer server;
};

// `existing` goes to startTest() and tells a server already known from a new one; `phrase` is the
// expected error phrase, 0 when the test succeeds.
struct PingCase {
    const char* what;
    QByteArray body;
    bool existing;
    int status;
    int phrase;
};

TEST_F(ServerPingTest, AnswersOfTheHostingServer)
{
    const QByteArray good = encryptedFor(kServerPassword, "<?xml version='1.0'?><quillmere><pong/></quillmere>");
    // The same wrong-password answer counts as success for a known server and as failure for a new
    // one. For reported errors the expected phrase comes from ATransfer's own mapping, so the
    // table follows changes to it.
    const PingCase cases[] = {
        {"encrypted with the password", good, false, CServerTest::Succeeded, 0},
        {"empty", QByteArray(), false, CServerTest::Failed, CServerTest::kPhraseEmptyResponse},
        {"empty, known server", QByteArray(), true, CServerTest::Failed, CServerTest::kPhraseEmptyResponse},
        {"another key", encryptedFor(QStringLiteral("other"), "<x/>"), false, CServerTest::Failed,
            CServerTest::kPhraseNotDecrypted},
        {"wrong password, known server", hostReply(0, CServerTest::kWrongPasswordCode), true, CServerTest::Succeeded, 0},
        {"wrong password, new server", hostReply(0, CServerTest::kWrongPasswordCode), false, CServerTest::Failed,
            ATransfer::errorCodeToMessage(CServerTest::kWrongPasswordCode).m_PhraseId},
        {"status flags", hostReply(ATransfer::eHostServerStatusMaintenance, 0), true, CServerTest::Failed,
            ATransfer::statusToMessage(ATransfer::eHostServerStatusMaintenance).m_PhraseId},
    };
    for (const PingCase& c : cases) {
        SCOPED_TRACE(c.what);
        server.script(QStringLiteral("/hosting/"), QmScriptedHttpServer::reply(200, c.body));
        CServerTest test;
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(runServerTest(test, url(), c.existing));
        EXPECT_EQ(test.getStatus(), c.status);
        EXPECT_EQ(test.getError().m_PhraseId, c.phrase);
        // Error text must be there exactly when the test failed.
        EXPECT_EQ(test.getErrorText().isEmpty(), c.status == CServerTest::Succeeded);
    }
    // Every ping was posted encrypted with the password's digest, with a fresh request id.
    const QList<QmScriptedHttpServer::Request> requests = server.requests();
    // Seven cases must give seven requests: an answer that fails the test is not followed by a
    // second ping.
    ASSERT_EQ(requests.size(), int(sizeof(cases) / sizeof(cases[0])));
    QByteArray plain;
    ASSERT_TRUE(CSAESWrapper::decryptWithPassword(requests.first().body, kServerPassword, plain));
    // Only the start is compared, because the request time that follows differs from run to run.
    EXPECT_TRUE(plain.startsWith("<?xml version='1.0' encoding='utf-8'?><quillmere><version>1000</version>"
                                 "<command>ping</command><requesttime>"));
    EXPECT_TRUE(requests.first().target.contains(QStringLiteral("pb-id=tt")));
    EXPECT_EQ(requests.first().method, QStringLiteral("POST"));
}

TEST_F(ServerPingTest, ARefusedConnectionFailsWithTheRequestsText)
{
    CTransferUrl refused = url();
    QUrl address = refused.getUrl();
    // Nothing listens on a free port, so the connection is refused before any answer can come.
    address.setPort(QmServerProcess::freePort());
    refused = CTransferUrl(address);
    // The URL was rebuilt from the bare QUrl, so the type that url() had set must be set again.
    refused.setType(CTransferUrl::eKXP);
    CServerTest test;
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(runServerTest(test, refused, false));
    EXPECT_EQ(test.getStatus(), CServerTest::Failed);
    EXPECT_FALSE(test.getErrorText().isEmpty());
    EXPECT_FALSE(test.getErrorText().contains(kServerPassword));
}

// The older type is still pinged and leaves a warning in the log; the types without a test must
// still report their end, once and as a failure.
TEST_F(ServerPingTest, TheOlderTypeWarnsAndRunsOtherTypesFailOnce)
{
    server.script(QStringLiteral("/hosting/"),
        QmScriptedHttpServer::reply(200, encryptedFor(kServerPassword, "<quillmere/>")));
    {
        CServerTest test;
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(runServerTest(test, url(CTransferUrl::eKX2), false));
        EXPECT_EQ(test.getStatus(), CServerTest::Succeeded);
        EXPECT_TRUE(log.contains(QStringLiteral("wrong type for kxps test: TransferUrl::eKX2")));
        EXPECT_FALSE(log.contains(kServerPassword));
    }
    for (int type : {int(CTransferUrl::eNone), int(CTransferUrl::eKX1)}) {
        SCOPED_TRACE(type);
        CServerTest test;
        QmLogCapture log(QmLogCapture::eAdmitAll);
        ASSERT_TRUE(runServerTest(test, url(type), false));
        EXPECT_EQ(test.getStatus(), CServerTest::Failed);
        EXPECT_EQ(test.getError().m_PhraseId, CServerTest::kPhraseUnreachable);
    }
    // The one request is the older type's ping; the two runs in the loop ended without contacting
    // the server.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ServerPingTest, ALateAnswerAfterTheEndChangesNothing)
{
    server.script(QStringLiteral("/hosting/"), QmScriptedHttpServer::reply(200, QByteArray()));
    CServerTest test;
    ASSERT_TRUE(runServerTest(test, url(), false));
    ASSERT_EQ(test.getStatus(), CServerTest::Failed);
    // This spy starts after the first run has ended, so it counts only what the late call emits.
    QSignalSpy finished(&test, &CServerTest::testFinished);
    // Calling the handler directly plays the late answer; the phrase of the first failure has to
    // survive it.
    test.onKXPSTestFinished(false);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(test.getError().m_PhraseId, CServerTest::kPhraseEmptyResponse);
}

TEST(ServerWebDavTest, ApachePassesAndABrokenServerFailsOnce)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    ASSERT_TRUE(apache.start(QStringLiteral("davuser"), QStringLiteral("pw")));
    QUrl address(apache.davUrl());
    address.setUserName(QStringLiteral("davuser"));
    address.setPassword(QStringLiteral("pw"));
    CTransferUrl dav(address);
    dav.setType(CTransferUrl::eDAV);
    CServerTest test;
    ASSERT_TRUE(runServerTest(test, dav, false));
    EXPECT_EQ(test.getStatus(), CServerTest::Succeeded);
    EXPECT_TRUE(test.getErrorText().isEmpty());

    // The broken server is set up on Apache's port and differs in how it treats MOVE, so the same
    // credentials work and the failure comes from that behaviour.
    QmBrokenDavServer broken(apache.port(), QmBrokenDavServer::eMoveOverwrites);
    ASSERT_TRUE(broken.start());
    CTransferUrl brokenUrl(QUrl(broken.url(address.toString())));
    brokenUrl.setType(CTransferUrl::eDAV);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(runServerTest(test, brokenUrl, false));
    EXPECT_EQ(test.getStatus(), CServerTest::Failed);
    // A WebDAV server that misbehaves gets the same phrase as a URL type without a test.
    EXPECT_EQ(test.getError().m_PhraseId, CServerTest::kPhraseUnreachable);
    // The same object runs again after a failure.
    ASSERT_TRUE(runServerTest(test, dav, false));
    EXPECT_EQ(test.getStatus(), CServerTest::Succeeded);
}

} // namespace
