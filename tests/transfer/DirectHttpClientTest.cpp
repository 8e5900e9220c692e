// The direct HTTP client of the command protocol's blocks against a raw
// loopback server that answers exactly the bytes a case scripts: bodies by
// length, in chunks or up to the end of the connection, interim answers,
// broken and oversized answers, kept connections the server closes, bodies
// streamed to a sink, and the abort from a progress report.

#include <QBuffer>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslCertificate>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmQueuedAnswerServer.h"
#include "QmScriptedHttpServer.h"
#include "transfer/CCertificatePins.h"
#include "transfer/CDirectHttpClient.h"

namespace {

using RawServer = QmQueuedAnswerServer;

// The bound on an answer's body that the runs below pass: 1 MiB, 1048576 bytes or hex 100000. The
// case "chunks above the bound" spells its chunk size 100001 as text, so a new value here needs
// that text changed as well.
const qint64 kMaxBody = 1024 * 1024;

TEST(DirectHttpClientTest, AnswersOfEveryShapeAreRead)
{
    // One scripted answer and what must come of it. With close set, the server ends the connection
    // after the answer; "until the end" depends on that, because with neither a length nor chunks
    // only the end of the connection ends the body. An error of 0 means no network error.
    struct Case {
        const char* name;
        QByteArray answer;
        bool close;
        int status;
        QByteArray body;
        int error;
    };
    // A redirection is handed back as it came, with status 302 and no error, and is not followed.
    // The chunked case also carries a chunk extension (;x=y) and a trailer line (A: b), neither of
    // which may show up in the body.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: application/json\r\n\r\nhello", false, 200,
            "hello", 0},
        {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=y\r\n world\r\n0\r\nA: b\r\n\r\n",
            false, 200, "hello world", 0},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false,
            200, "ok", 0},
        {"until the end", "HTTP/1.0 200 OK\r\n\r\nto the end", true, 200, "to the end", 0},
        {"missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnone", false, 404, "none",
            QNetworkReply::ContentNotFoundError},
        {"too large", "HTTP/1.1 413 Too Large\r\nContent-Length: 0\r\n\r\n", false, 413, "",
            QNetworkReply::UnknownContentError},
        {"server error", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", false, 500, "",
            QNetworkReply::InternalServerError},
        {"redirection", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", false, 302, "", 0},
    };
    // A new server and a new client for each case, so no kept connection or leftover byte of one
    // case can reach the next.
    for (const Case& c : cases) {
        RawServer server;
        server.push(c.answer, c.close);
        CDirectHttpClient client;
        const auto answer = client.run("GET", server.url(QStringLiteral("/a/b~1/c?d=2")), QByteArray(), kMaxBody);
        EXPECT_EQ(answer.httpStatus, c.status) << c.name;
        EXPECT_EQ(answer.networkError, c.error) << c.name;
        EXPECT_EQ(answer.body, c.body) << c.name;
        // A network error and failed() are not the same: 413 reports UnknownContentError and still
        // does not count as failed, while 404 and 500 do.
        EXPECT_EQ(answer.failed(), c.error != 0 && c.error != QNetworkReply::UnknownContentError) << c.name;
        // One request per case: neither the interim 100 nor the 302 may cause a second one.
        ASSERT_EQ(server.heads().size(), 1) << c.name;
        // The path and query must go out exactly as given, with the tilde and the question mark
        // unescaped, and the Host line must carry the port.
        EXPECT_TRUE(server.heads().first().startsWith(
            "GET /a/b~1/c?d=2 HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"))
            << c.name;
    }
}

TEST(DirectHttpClientTest, BrokenOrOversizedAnswersFail)
{
    struct Case {
        const char* name;
        QByteArray answer;
        int status;
        int error;
    };
    // The status tells how far the answer got. It stays 0 when the head itself is rejected, even
    // after a good status line as in "bad length" and "two lengths", and it is 200 when only the
    // body breaks. "above the bound" sends no body at all, so the announced length alone must end
    // it as cancelled; otherwise the close would show up as RemoteHostClosedError, as it does in
    // "cut body", where 9 of 100 bytes arrive.
    const Case cases[] = {
        {"no HTTP", "SMTP ready\r\n\r\n", 0, QNetworkReply::ProtocolFailure},
        {"endless head", "HTTP/1.1 200 OK\r\nX: " + QByteArray(CDirectHttpClient::kMaxHead + 10, 'x'), 0,
            QNetworkReply::ProtocolFailure},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 200, QNetworkReply::ProtocolFailure},
        {"huge chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\n", 200,
            QNetworkReply::ProtocolFailure},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", 0, QNetworkReply::ProtocolFailure},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", 0,
            QNetworkReply::ProtocolFailure},
        {"above the bound", "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kMaxBody + 1) + "\r\n\r\n", 200,
            QNetworkReply::OperationCanceledError},
        {"chunks above the bound",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n" + QByteArray(kMaxBody + 1, 'c'), 200,
            QNetworkReply::OperationCanceledError},
        {"cut body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this", 200,
            QNetworkReply::RemoteHostClosedError},
    };
    for (const Case& c : cases) {
        RawServer server;
        // The server closes after every answer here, which is what cuts "cut body" short.
        server.push(c.answer, true);
        CDirectHttpClient client;
        const auto answer = client.run("GET", server.url(QStringLiteral("/b")), QByteArray(), kMaxBody);
        EXPECT_EQ(answer.networkError, c.error) << c.name;
        EXPECT_EQ(answer.httpStatus, c.status) << c.name;
        EXPECT_TRUE(answer.failed()) << c.name;
        EXPECT_FALSE(answer.errorText.isEmpty()) << c.name;
    }
    // Nothing at all answers: refused.
    quint16 closedPort = 0;
    {
        // This server exists only to obtain a port. It is gone at the end of the block, so nothing
        // listens there any more and the connection is refused.
        RawServer gone;
        closedPort = gone.port();
    }
    CDirectHttpClient client;
    const auto answer = client.run(
        "GET", QUrl(QStringLiteral("http://127.0.0.1:%1/c").arg(closedPort)), QByteArray(), kMaxBody);
    EXPECT_EQ(answer.networkError, QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(answer.failed());
}

TEST(DirectHttpClientTest, KeptConnectionIsReusedAndRenewedWhenClosed)
{
    RawServer server;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    server.push(ok);
    server.push(ok);
    // This answer closes the connection without saying so.
    server.push(ok, true);
    server.push(ok);
    server.push("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok");
    server.push(ok);
    CDirectHttpClient client;
    QmLogCapture log;
    // Each body carries its number, so the server's record shows which requests arrived and that
    // the last one is the sixth.
    for (int i = 0; i < 6; ++i) {
        const auto answer = client.run("POST", server.url(QStringLiteral("/k")), "body" + QByteArray::number(i), kMaxBody);
        EXPECT_EQ(answer.httpStatus, 200) << i;
        EXPECT_EQ(answer.body, QByteArray("ok")) << i;
    }
    // Answers 1 to 3 share the first connection, which the server then closes. Request 4 has to
    // open the second, which also serves answer 5; that one says Connection: close, so request 6
    // opens the third.
    EXPECT_EQ(server.connections(), 3);
    // Six bodies for six runs: renewing a connection must neither lose a POST nor deliver it
    // twice.
    EXPECT_EQ(server.bodies().size(), 6);
    EXPECT_EQ(server.bodies().last(), QByteArray("body5"));
}

TEST(DirectHttpClientTest, LargeBodiesGoWholeWithProgress)
{
    // 5 MiB and 3 bytes, so the size is no multiple of a round block size and the last piece is a
    // short one. The bytes start out undefined and the loop below sets each of them.
    QByteArray body(5 * 1024 * 1024 + 3, Qt::Uninitialized);
    // The term i * 7 repeats every 256 bytes; i >> 12 adds one more for every 4096. Byte 0 is 0
    // and byte 4096 is 1, so a block that is lost, doubled or out of place makes the comparison
    // fail.
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 7 + (i >> 12));
    RawServer server;
    server.push("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    CDirectHttpClient client;
    qlonglong last = 0;
    qlonglong total = 0;
    // The slot runs inside run(), so last and total are final once run() returns. Reports may
    // repeat a count but must not go back.
    QObject::connect(&client, &CDirectHttpClient::uploadProgress, [&](qlonglong done, qlonglong all) {
        EXPECT_GE(done, last);
        last = done;
        total = all;
    });
    const auto answer = client.run("POST", server.url(QStringLiteral("/big")), body, kMaxBody);
    EXPECT_FALSE(answer.failed()) << answer.errorText.toStdString();
    ASSERT_EQ(server.bodies().size(), 1);
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
    EXPECT_TRUE(server.bodies().first() == body);
    EXPECT_TRUE(server.heads().first().contains("\r\nContent-Length: " + QByteArray::number(body.size())));
    EXPECT_EQ(last, body.size());
    EXPECT_EQ(total, body.size());

    // Stopped from a progress report: the request ends as cancelled.
    server.push("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    CDirectHttpClient stopped;
    // abort() is called from within the signal, while run() is still on the stack sending the
    // body. The client has to cope with being stopped at that point and return normally.
    QObject::connect(&stopped, &CDirectHttpClient::uploadProgress, &stopped, [&] { stopped.abort(); });
    const auto cancelled = stopped.run("POST", server.url(QStringLiteral("/big")), body, kMaxBody);
    EXPECT_EQ(cancelled.networkError, QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(cancelled.failed());
}

TEST(DirectHttpClientTest, SinkTakesAcceptedBodiesOnly)
{
    const QByteArray block(300000, 'b');
    RawServer server;
    // The answers are used up in this order, one per run: a block that fits its sink exactly, a
    // JSON answer, 11 bytes announced by length, and 12 bytes in two chunks without a total. A run
    // added or removed below shifts all later ones.
    server.push("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        + QByteArray::number(block.size()) + "\r\n\r\n" + block);
    server.push("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{\"a\":1}");
    server.push("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 11\r\n\r\n0123456789X");
    server.push("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
                "6\r\n012345\r\n6\r\n6789XY\r\n0\r\n\r\n");
    // Decides from the head alone whether the body goes to the sink. When it returns false, the
    // body ends up in the answer as it does without a sink.
    const auto blocksOnly = [](const CDirectHttpClient::CAnswer& head) {
        return head.contentType != "application/json";
    };
    CDirectHttpClient client;
    QByteArray stored;
    QBuffer sink(&stored);
    ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
    // The limit equals the size of the block, so a body of exactly the limit must still be
    // accepted.
    client.setSink(&sink, block.size(), blocksOnly);
    auto answer = client.run("GET", server.url(QStringLiteral("/s")), QByteArray(), kMaxBody);
    EXPECT_FALSE(answer.failed());
    EXPECT_TRUE(answer.sunk);
    EXPECT_EQ(answer.sunkBytes, block.size());
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_TRUE(stored == block);

    stored.clear();
    // The buffer keeps its own write position, which clearing the array does not move; it would
    // otherwise still stand at 300000.
    sink.seek(0);
    client.setSink(&sink, block.size(), blocksOnly);
    answer = client.run("GET", server.url(QStringLiteral("/s")), QByteArray(), kMaxBody);
    EXPECT_FALSE(answer.sunk);
    EXPECT_EQ(answer.body, QByteArray("{\"a\":1}"));
    EXPECT_TRUE(stored.isEmpty());

    // More than the sink takes, announced or in chunks: refused.
    for (int i = 0; i < 2; ++i) {
        // The limit is now 10. The 11 bytes can be refused from their announced length, but the
        // chunked body passes the limit only with its second chunk (6 + 6 = 12), when the first
        // may already be stored. After an overflow the sink's content is therefore not a usable
        // body.
        client.setSink(&sink, 10, blocksOnly);
        answer = client.run("GET", server.url(QStringLiteral("/s")), QByteArray(), kMaxBody);
        EXPECT_TRUE(answer.failed()) << i;
        EXPECT_TRUE(answer.sinkOverflow) << i;
        // The array is not cleared between the two passes, so the limit covers what both of them
        // left behind.
        EXPECT_LE(stored.size(), 10) << i;
    }
}

TEST(DirectHttpClientTest, OnlyPlainHttpWithoutProxyGoesDirect)
{
    // No request is sent in this test; it only asks for the decision. A manager without a proxy of
    // its own falls back to the application's, so the first checks expect that none is set.
    QNetworkAccessManager manager;
    // Not a loopback address: the network library takes no proxy for those.
    const QUrl plain(QStringLiteral("http://files.example:8080/x"));
    EXPECT_TRUE(CDirectHttpClient::isDirect(plain, &manager));
    // https counts as direct just like http; other schemes and a missing manager do not.
    EXPECT_TRUE(CDirectHttpClient::isDirect(QUrl(QStringLiteral("https://files.example/x")), &manager));
    EXPECT_FALSE(CDirectHttpClient::isDirect(QUrl(QStringLiteral("ftp://files.example/x")), &manager));
    EXPECT_FALSE(CDirectHttpClient::isDirect(plain, nullptr));
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128));
    EXPECT_FALSE(CDirectHttpClient::isDirect(plain, &manager));
    manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    EXPECT_TRUE(CDirectHttpClient::isDirect(plain, &manager));
    // The application's proxy counts for a manager that takes it.
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    // A second manager is needed because the first now has an explicit NoProxy, which would hide
    // the application's proxy.
    QNetworkAccessManager byDefault;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128));
    EXPECT_FALSE(CDirectHttpClient::isDirect(plain, &byDefault));
    // The application's proxy is shared by the whole process and has to be put back for the tests
    // that follow. The check after it also shows that the proxy is looked up at each call, not
    // remembered from an earlier one.
    QNetworkProxy::setApplicationProxy(before);
    EXPECT_TRUE(CDirectHttpClient::isDirect(plain, &byDefault));
}

TEST(DirectHttpClientTest, CertificatesAreJudgedAsTheEngineJudgesThem)
{
    QmScriptedHttpServer server {true};
    ASSERT_TRUE(server.start());
    server.script(QStringLiteral("*"), QmScriptedHttpServer::reply(200, "secure"));
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(server.caCertificatePath());
    ASSERT_FALSE(certificates.isEmpty());
    const QByteArray digest = certificates.first().digest(QCryptographicHash::Sha256);
    const QUrl url(QStringLiteral("https://localhost:%1/t").arg(server.port()));
    QmLogCapture quiet;
    {
        // The pins are shared through one instance, so a pin left for this host and port would let
        // the connection through and spoil the refusal expected here.
        CCertificatePins::instance()->unpin(QStringLiteral("localhost"), server.port());
        CDirectHttpClient client;
        const auto refused = client.run("GET", url, QByteArray(), kMaxBody);
        EXPECT_EQ(refused.networkError, QNetworkReply::SslHandshakeFailedError);
        EXPECT_TRUE(refused.errorText.contains(QStringLiteral("localhost:%1").arg(server.port())))
            << refused.errorText.toStdString();
        // The refusal comes during the handshake, before any HTTP request has reached the server.
        EXPECT_EQ(server.requestCount(), 0);
    }
    // With the digest pinned for this host and port, the certificate that was just refused is
    // accepted.
    CCertificatePins::instance()->pin(QStringLiteral("localhost"), server.port(), digest);
    CDirectHttpClient client;
    for (int i = 0; i < 2; ++i) {
        const auto answer = client.run("POST", url, "over tls", kMaxBody);
        EXPECT_FALSE(answer.failed()) << answer.errorText.toStdString();
        EXPECT_EQ(answer.httpStatus, 200);
        EXPECT_EQ(answer.body, QByteArray("secure"));
    }
    // Only the two runs after the pinning count. The body size checked next is the 8 bytes of
    // "over tls".
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().last().bodySize, 8);
    // Removes the pin, so that a later server that happens to get the same port is not judged by
    // this certificate.
    CCertificatePins::instance()->unpin(QStringLiteral("localhost"), server.port());
}

} // namespace
