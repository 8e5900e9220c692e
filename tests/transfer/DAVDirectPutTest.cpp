// WebDAV blob PUTs through the engine's own client: a login only once the
// server asked for Basic (then from the start), every other login left to the
// network library, failed PUTs reported with a phrase, and a server that
// closes the connection in the middle of the body; against a real Apache with
// mod_dav and a bare loopback server.
#include <vector>

#include <QFile>
#include <QNetworkReply>
#include <gtest/gtest.h>

#include "DAVTestUtil.h"
#include "QmApacheDav.h"
#include "QmLogCapture.h"
#include "QmQueuedAnswerServer.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CDavBlobUploads.h"
#include "transfer/CLoginSchemes.h"

namespace {

const QString kDirectUser = QStringLiteral("davuser");
const QString kDirectPassword = QStringLiteral("dav secret");

QByteArray directBytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 17 + i / 509 + seed) & 0xff);
    return bytes;
}

using DirectPutServer = QmQueuedAnswerServer;

// The server's address as a WebDAV Space's, with a login or without.
CTransferUrl directUrl(const QmQueuedAnswerServer& server, const QString& path, bool login)
{
    const QString user = login ? QStringLiteral("u:p@") : QString();
    return CTransferUrl(QStringLiteral("dav://") + user + QStringLiteral("127.0.0.1:%1%2").arg(server.port()).arg(path));
}

QByteArray directAnswer(const QByteArray& statusLine, const QByteArray& headers = QByteArray(), const QByteArray& body = {})
{
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

} // namespace

class DAVDirectPutTest : public ::testing::Test
{
protected:
    void SetUp() override { CLoginSchemes::clear(); }
    void TearDown() override { CLoginSchemes::clear(); }

    // A file of the test's folder, open for reading.
    QFile* source(const QByteArray& bytes)
    {
        m_File = std::make_unique<QFile>(m_Dir.filePath(QStringLiteral("blob%1").arg(++m_Files)));
        EXPECT_TRUE(qmWriteFile(m_File->fileName(), bytes));
        EXPECT_TRUE(m_File->open(QIODevice::ReadOnly));
        return m_File.get();
    }

    QmTestDir m_Dir;
    std::unique_ptr<QFile> m_File;
    int m_Files = 0;
};

// The first PUT to a server goes without a login; its 401 asks for Basic, so
// the same PUT goes again with it, and every later PUT there (another engine
// of the same credentials) brings it from the start. The body arrives whole.
TEST_F(DAVDirectPutTest, BasicGoesOnlyAfterTheServerAskedForIt)
{
    QmScriptedHttpServer server;
    QmScriptedHttpServer::Script put = QmScriptedHttpServer::reply(201, "made");
    put.basicAuth = "u:p";
    server.script(QStringLiteral("*"), put);
    ASSERT_TRUE(server.start());
    const CTransferUrl url(QStringLiteral("dav://u:p@127.0.0.1:%1/dav/data/B_part").arg(server.port()));
    const QByteArray bytes = directBytes(3 * 1024 * 1024 + 5, 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QmEngineRunner runner;
        runner.engine.setRequestUrl(url);
        runner.engine.setCredentials(QStringLiteral("u"), QStringLiteral("p"));
        QFile* file = source(bytes);
        const int before = server.requestCount();
        ASSERT_TRUE(runner.run([file](CHTTPImpl& e) { e.put(file, false); }));
        EXPECT_FALSE(runner.lastError) << qPrintable(runner.engine.getErrorText());
        EXPECT_EQ(runner.engine.getHttpStatusCode(), 201);
        EXPECT_EQ(runner.engine.readAll(), QByteArray("made"));
        const QList<QmScriptedHttpServer::Request> requests = server.requests().mid(before);
        ASSERT_EQ(requests.size(), round == 0 ? 2 : 1);
        if (round == 0) {
            EXPECT_FALSE(requests.first().headers.contains(QStringLiteral("authorization")));
        }
        const QmScriptedHttpServer::Request& last = requests.last();
        EXPECT_EQ(last.method, QStringLiteral("PUT"));
        EXPECT_EQ(last.target, QStringLiteral("/dav/data/B_part"));
        EXPECT_EQ(last.headers.value(QStringLiteral("authorization")), QStringLiteral("Basic dTpw"));
        EXPECT_EQ(last.headers.value(QStringLiteral("overwrite")), QStringLiteral("F"));
        EXPECT_EQ(last.bodySize, bytes.size());
        EXPECT_EQ(last.body, bytes.left(1024 * 1024));
    }
}

// A server that asks for anything but Basic alone gets no login from the own
// client: the PUT goes through the network library, which answers the
// challenge as before; later PUTs to that server go there at once.
TEST_F(DAVDirectPutTest, OtherLoginsStayWithTheNetworkLibrary)
{
    DirectPutServer server;
    const QByteArray digest = "WWW-Authenticate: Digest realm=\"r\", nonce=\"6f1b\", qop=\"auth\"\r\n";
    server.push(directAnswer("401 Unauthorized", digest)); // the own client's try
    server.push(directAnswer("401 Unauthorized", digest)); // the network library's first
    server.push(directAnswer("201 Created"));
    server.push(directAnswer("201 Created")); // the second PUT, with its login at once
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QmEngineRunner runner;
        runner.engine.setRequestUrl(directUrl(server, QStringLiteral("/dav/x_part"), true));
        runner.engine.setCredentials(QStringLiteral("u"), QStringLiteral("p"));
        QFile* file = source(directBytes(200000, 2));
        QmLogCapture quiet;
        ASSERT_TRUE(runner.run([file](CHTTPImpl& e) { e.put(file, true); }));
        EXPECT_FALSE(runner.lastError) << qPrintable(runner.engine.getErrorText());
        EXPECT_EQ(runner.engine.getHttpStatusCode(), 201);
    }
    const QByteArrayList heads = server.heads();
    ASSERT_EQ(heads.size(), 4);
    EXPECT_FALSE(heads.first().toLower().contains("authorization")) << heads.first().constData();
    for (const QByteArray& head : heads)
        EXPECT_FALSE(head.toLower().contains("authorization: basic")) << head.constData();
    EXPECT_TRUE(heads.at(2).toLower().contains("authorization: digest")) << heads.at(2).constData();
}

// A server that closes the connection in the middle of a body fails the PUT
// with a phrase, and only that PUT: the next one on the same engine succeeds.
TEST_F(DAVDirectPutTest, AServerClosingMidBodyFailsThePut)
{
    const QByteArray bytes = directBytes(16 * 1024 * 1024, 3);
    QmEngineRunner runner;
    {
        DirectPutServer cutting(256 * 1024);
        runner.engine.setRequestUrl(directUrl(cutting, QStringLiteral("/dav/c_part"), false));
        QFile* file = source(bytes);
        QmLogCapture quiet;
        ASSERT_TRUE(runner.run([file](CHTTPImpl& e) { e.put(file, true); }));
        EXPECT_TRUE(runner.lastError);
        EXPECT_NE(runner.engine.getNetworkError(), int(QNetworkReply::NoError));
        EXPECT_FALSE(runner.engine.getErrorText().isEmpty());
        ASSERT_EQ(cutting.heads().size(), 1);
        // The own client's request: no header of the network library's.
        EXPECT_FALSE(cutting.heads().first().toLower().contains("accept-encoding"));
        EXPECT_LT(cutting.received(), bytes.size());
    }
    DirectPutServer whole;
    whole.push(directAnswer("201 Created"));
    runner.engine.setRequestUrl(directUrl(whole, QStringLiteral("/dav/c_part"), false));
    QFile* file = source(bytes);
    ASSERT_TRUE(runner.run([file](CHTTPImpl& e) { e.put(file, true); }));
    EXPECT_FALSE(runner.lastError) << qPrintable(runner.engine.getErrorText());
    EXPECT_EQ(whole.received(), bytes.size());
}

// Against Apache: blobs of every size go up through the own client, with the
// server's one 401 for the first PUT; a PUT the server refuses fails with the
// server's phrase and without the password in it.
TEST_F(DAVDirectPutTest, ApacheTakesTheBlobsAndReportsARefusedPut)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    ASSERT_TRUE(apache.start(kDirectUser, kDirectPassword)) << apache.errorLog().toStdString();
    QmDavProtocol protocol;
    ASSERT_TRUE(protocol.run(
        [&](CDAV2& p) { p.createSpace("device", qmDavUrl(apache.davUrl(), kDirectUser, kDirectPassword), {{"title", "S1"}}); }));
    ASSERT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    const CTransferUrl space = protocol.getUrl();

    const QList<int> sizes = {1, 4096, 1024 * 1024, 2 * 1024 * 1024 + 3, 77};
    std::vector<CDavBlobUploads::CItem> items;
    for (int i = 0; i < sizes.size(); ++i) {
        CDavBlobUploads::CItem item;
        item.blobName = QStringLiteral("DIRECTBLOB%1").arg(i);
        item.source = CPath(m_Dir.filePath(item.blobName));
        ASSERT_TRUE(qmWriteFile(m_Dir.filePath(item.blobName), directBytes(sizes.at(i), i)));
        items.push_back(item);
    }
    CDavBlobUploads uploads;
    uploads.run(space, items);
    for (int i = 0; i < sizes.size(); ++i) {
        EXPECT_TRUE(items.at(size_t(i)).ok) << i << " " << qmDavDescribe(items.at(size_t(i)).result);
        EXPECT_EQ(qmReadFile(apache.root() + QStringLiteral("/S1/data/") + items.at(size_t(i)).blobName),
            directBytes(sizes.at(i), i))
            << i;
    }
    int refused = 0;
    int created = 0;
    for (const QString& line : apache.accessLog()) {
        if (line.startsWith(QLatin1String("PUT ")) && line.endsWith(QLatin1String(" 401")))
            ++refused;
        if (line.startsWith(QLatin1String("PUT ")) && line.endsWith(QLatin1String(" 201")))
            ++created;
    }
    EXPECT_EQ(refused, 1) << "one question of the server, then Basic from the start";
    EXPECT_EQ(created, sizes.size());

    // A PUT into a collection that does not exist.
    QmEngineRunner runner;
    CTransferUrl missing = qmDavUrl(apache.davUrl() + QStringLiteral("S1/nowhere/x_part"), kDirectUser, kDirectPassword);
    runner.engine.setRequestUrl(missing);
    runner.engine.setCredentials(kDirectUser, kDirectPassword);
    QFile* file = source(directBytes(5000, 9));
    QmLogCapture quiet;
    ASSERT_TRUE(runner.run([file](CHTTPImpl& e) { e.put(file, true); }));
    EXPECT_TRUE(runner.lastError);
    EXPECT_EQ(runner.engine.getHttpStatusCode(), 409);
    EXPECT_EQ(runner.engine.getNetworkError(), int(QNetworkReply::ContentConflictError));
    const QString text = runner.engine.getErrorText();
    EXPECT_TRUE(text.contains(QLatin1String("Conflict"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(kDirectPassword)) << qPrintable(text);
}
