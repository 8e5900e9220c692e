// The hosting server's writing session: key codes, liveness on an injected
// clock and the engine's session headers against a server in hosting mode.
#include <gtest/gtest.h>

#include <QNetworkRequest>

#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CKX2Session.h"

namespace {

const QByteArray kPassword = "00112233445566778899aabbccddeeff";

class HostingSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CKX2Session::setClock([this] { return m_Now; });
    }
    void TearDown() override { CKX2Session::setClock(nullptr); }
    static CTransferUrl spaceUrl(const char* path)
    {
        return CTransferUrl(QStringLiteral("kx2://7:%1@h.example%2").arg(QLatin1String(kPassword), QLatin1String(path)));
    }

    qint64 m_Now = 1000;
};

TEST_F(HostingSessionTest, KeyCodeMixesChallengeAndPassword)
{
    struct Case
    {
        QByteArray challengeHex;
        QByteArray passwordHex;
    };
    const Case cases[] = {
        {"0102030405060708", kPassword}, // shorter challenge: the rest is the password itself
        {"00112233445566778899aabbccddeeff", kPassword}, // every byte XORs to 0 and becomes 1
        {"ffffffffffffffffffffffffffffffffffffffff", kPassword}, // longer challenge: cut to the key
        {"0102", "zz0a1b"}, // non-hexadecimal characters are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.challengeHex.constData());
        CKX2Session session(CTransferUrl(QStringLiteral("kx2://7:%1@h.example/s/").arg(QLatin1String(c.passwordHex))));
        session.takeReplyState("sid", c.challengeHex, 200, QStringLiteral("POST"));
        const QByteArray code = session.generateKeyCode();
        EXPECT_EQ(code.size(), 32);
        EXPECT_EQ(code, code.toUpper());
        EXPECT_EQ(code, QmScriptedHttpServer::keyCode(c.challengeHex, c.passwordHex));
    }
}

TEST_F(HostingSessionTest, ReplyStateRules)
{
    CKX2Session session(spaceUrl("/s/log/7"));
    session.takeReplyState("first", "0a0b", 200, QStringLiteral("GET"));
    session.takeReplyState("second", "0c0d", 200, QStringLiteral("GET"));
    EXPECT_EQ(session.sessionId(), QByteArray("first"));
    EXPECT_EQ(session.challenge(), QByteArray::fromHex("0c0d"));
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        session.takeReplyState("x", "0e0f0", 200, QStringLiteral("GET"));
        session.takeReplyState("x", "0e0g", 200, QStringLiteral("GET"));
        EXPECT_EQ(session.challenge(), QByteArray::fromHex("0c0d")) << "a challenge that is not whole hex is ignored";
        EXPECT_EQ(log.count(QStringLiteral("not hexadecimal")), 2);
    }
    session.takeReplyState(QByteArray(), "1111", 500, QStringLiteral("get"));
    EXPECT_TRUE(session.isLive()) << "a failed GET keeps the session";
    EXPECT_EQ(session.challenge(), QByteArray::fromHex("1111"));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    session.takeReplyState(QByteArray(), "2222", 500, QStringLiteral("PUT"));
    EXPECT_TRUE(log.contains(QStringLiteral("unexpected nextcode")));
    EXPECT_FALSE(session.isLive());
    EXPECT_TRUE(session.sessionId().isEmpty());
    EXPECT_TRUE(session.challenge().isEmpty());
    EXPECT_EQ(session.challengeTime(), -1);
}

TEST_F(HostingSessionTest, MissingSessionIsCriticalOnlyWhereOneIsRequired)
{
    struct Case
    {
        const char* what;
        bool required;
        int criticals;
    };
    const Case cases[] = {
        {"a writing request", true, 1},
        {"a request that proves itself", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CKX2Session session(spaceUrl("/s/"));
        QNetworkRequest request;
        QmLogCapture log(QmLogCapture::eAdmitAll);
        session.process(request, c.required);
        EXPECT_EQ(log.count(QStringLiteral("no session")), c.criticals);
        // The key code goes out either way (an empty session is no header at
        // all); the server judges the request.
        EXPECT_FALSE(request.hasRawHeader("P1Session"));
        EXPECT_EQ(request.rawHeader("P1KeyCode").size(), 32);
    }
}

TEST_F(HostingSessionTest, LivenessOnTheMonotonicClock)
{
    QList<CKX2Session*> sessions;
    CKX2Session* first = CKX2Session::getSession(sessions, spaceUrl("/s/log/7"));
    first->takeReplyState("sid", "0102", 200, QStringLiteral("GET"));
    m_Now += 15000;
    first->takeReplyState("sid", "0304", 200, QStringLiteral("GET"));
    m_Now += CKX2Session::kMaxChallengeAgeMs;
    EXPECT_EQ(CKX2Session::getSession(sessions, spaceUrl("/s/log/8")), first) << "same folder, same session";
    EXPECT_NE(CKX2Session::getSession(sessions, spaceUrl("/s/log/")), first) << "the folder URL is another one";
    EXPECT_TRUE(CKX2Session::findSession(sessions, spaceUrl("/s/log/9")).isLive());
    m_Now += 1;
    EXPECT_FALSE(CKX2Session::findSession(sessions, spaceUrl("/s/log/9")).isLive());
    CKX2Session* next = CKX2Session::getSession(sessions, spaceUrl("/s/log/9"));
    EXPECT_TRUE(next->sessionId().isEmpty()) << "the old session was dropped";
    EXPECT_EQ(sessions.size(), 1);
    qDeleteAll(sessions);
}

TEST_F(HostingSessionTest, EngineLogsInAndProvesThePassword)
{
    QmScriptedHttpServer server;
    server.setHosting(kPassword);
    server.script(QStringLiteral("*"), QmScriptedHttpServer::reply(200, "<?xml version=\"1.0\"?><r/>"));
    ASSERT_TRUE(server.start());
    QmEngineRunner runner;
    const CTransferUrl url(
        QStringLiteral("kx2://7:%1@127.0.0.1:%2/s/blob/b1").arg(QLatin1String(kPassword)).arg(server.port()));
    runner.engine.setRequestUrl(url);
    EXPECT_FALSE(runner.engine.hasValidSession());
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.post(QByteArray("LOGIN\r\n")); }));
    EXPECT_TRUE(runner.engine.hasValidSession());

    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.hostServerPut(QByteArray("blob"), QByteArray(), 0); }));
    EXPECT_EQ(runner.engine.getHttpStatusCode(), 200);
    EXPECT_TRUE(server.requests().last().keyCodeAccepted);
    EXPECT_EQ(server.requests().last().headers.value(QStringLiteral("p1session")), QStringLiteral("session-1"));

    // A later challenge is answered too, then time runs out.
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.hostServerPost(QByteArray("CMD")); }));
    EXPECT_TRUE(server.requests().last().keyCodeAccepted);
    m_Now += CKX2Session::kMaxChallengeAgeMs + 1;
    EXPECT_FALSE(runner.engine.hasValidSession());

    // A refused write ends the session at once.
    m_Now += 1;
    QmLogCapture quiet;
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.hostServerPut(QByteArray("blob"), QByteArray(), 0); }));
    EXPECT_EQ(runner.engine.getHttpStatusCode(), 403);
    EXPECT_FALSE(runner.engine.hasValidSession());
}

} // namespace
