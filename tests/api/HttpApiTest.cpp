// The API server on its real endpoints: the local socket, TCP and TLS, with
// curl and raw clients.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "ApiTestUtil.h"
#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CHttpResponse.h"
#include "api/CPipeServer.h"
#include "api/CTlsIdentity.h"
#include "api/CWebGui.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "api/QHttpServer.h"
#include "app/CStartUp.h"
#include "system/CShellExtensionFiles.h"

namespace {

const QByteArray kIndex = "<html>index of the web GUI</html>";
// The JSON commands not in a table.
const QByteArray kUnknownFunction
    = "{ \"error\" : 3, \"error_message\" : \"unknown function\", \"error_phrase\" : \"There is no command "
      "\\\"noSuchCommand\\\" in this API.\", \"result\" : false, \"status_code\" : 400 }";

std::atomic<int> s_LiveResponders {0};

// Answers by the request's "X-Mode": a preflight, a body of "X-Size" bytes
// (with an ETag for "etag"), or nothing at all for "wait".
class TestResponder : public CHttpResponse
{
public:
    TestResponder(QHttpRequest* request, QHttpResponse* response, CHttpApi* api)
        : CHttpResponse(request, response, api)
    {
        ++s_LiveResponders;
        const QString mode = request->header(QStringLiteral("x-mode"));
        if (mode == QLatin1String("wait"))
            return;
        if (mode == QLatin1String("preflight")) {
            replyCorsPreflight();
            return;
        }
        QByteArray body;
        for (int i = 0; i < request->header(QStringLiteral("x-size")).toInt(); ++i)
            body += char('a' + i % 7);
        if (mode == QLatin1String("etag"))
            setETag(body);
        setCorsHeaders();
        const QByteArray out = compressIfAccepted(body);
        response->setHeader(QStringLiteral("Content-Length"), QString::number(out.size()));
        response->writeHead(200);
        response->write(out);
    }
    ~TestResponder() override { --s_LiveResponders; }

    void onEnd() override
    {
        if (request()->header(QStringLiteral("x-mode")) != QLatin1String("wait"))
            CHttpResponse::onEnd();
    }
};

class TestApi : public CHttpApi
{
protected:
    void createResponder(ERoute route, const QString& apiRoot, QHttpRequest* request, QHttpResponse* response) override
    {
        if (route == eRoutePublicJson)
            new TestResponder(request, response, this);
        else
            CHttpApi::createResponder(route, apiRoot, request, response);
    }
};

QByteArray inflate(const QByteArray& data)
{
    QByteArray out(1 << 20, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
            uLong(data.size()))
        != Z_OK)
        return QByteArray("(not a zlib stream)");
    out.truncate(int(size));
    return out;
}

class ApiServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_HadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        // Short, as a runtime folder is: a socket path has at most 107 bytes.
        ASSERT_TRUE(m_Runtime.isValid());
        // The permission cases connect from another user.
        ASSERT_EQ(::chmod(QFile::encodeName(runtimeDir()).constData(), 0755), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
        ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("res/webgui/webgui/index.html")), kIndex));
        ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("res/webgui/webgui/app.js")), "var x = 1;"));
        CTestSeam::setResourceRootForTests(m_Dir.filePath(QStringLiteral("res")));
        CTestSeam::setFolderForTests(m_Dir.filePath(QStringLiteral("data")));
    }

    void TearDown() override
    {
        m_Api.reset();
        CStartUp::setApplicationState(CStartUp::eRunning);
        CTestSeam::setOpenToAllForTests(false);
        CTestSeam::setResourceRootForTests(QString());
        CTestSeam::setFolderForTests(QString());
        settings()->resetSetting(ESetting::HttpApiType);
        settings()->resetSetting(ESetting::HttpApiPort);
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QString runtimeDir() const { return m_Runtime.path(); }

    bool startTcp(const QString& type, CHttpApi* api = nullptr)
    {
        settings()->setSetting(ESetting::HttpApiType, type);
        settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("ApiTest"), api);
        return m_Api->start([](CHttpApi& a) { return a.startTcp(); });
    }

    bool startPipe(CHttpApi* api = nullptr)
    {
        m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("ApiTestPipe"), api);
        return m_Api->start([](CHttpApi& a) { return a.startPipe(); });
    }

    quint16 port() const { return m_Api->api()->port(); }

    // One request over TCP; the answers until the server closed or one arrived.
    QList<ApiReply> ask(const QByteArray& request)
    {
        ApiRawClient client;
        client.adopt(ApiRawClient::connectTcp(port()));
        EXPECT_TRUE(client.send(request));
        return client.waitForReplies(1);
    }

    QByteArray host() const { return "Host: 127.0.0.1:" + QByteArray::number(port()) + "\r\n"; }

    QmTestDir m_Dir;
    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qm-run-XXXXXX")};
    std::unique_ptr<CHttpApiThread> m_Api;
    QByteArray m_OldRuntime;
    bool m_HadRuntime = false;
};

TEST(ApiRouter, ChoosesTheResponderByPath)
{
    struct Row
    {
        const char* path;
        CHttpApi::ERoute route;
        const char* root;
    };
    const Row rows[] = {
        {"/api", CHttpApi::eRoutePublicJson, "/api/"},
        {"/api/getSpaces", CHttpApi::eRoutePublicJson, "/api/"},
        {"/apix", CHttpApi::eRoutePublicJson, "/api/"},
        {"/web", CHttpApi::eRouteWebGui, ""},
        {"/web/getSpaces", CHttpApi::eRouteWebJson, "/api/"},
        {"/webdav", CHttpApi::eRouteWebDav, ""},
        {"/webdavfoo", CHttpApi::eRouteWebDav, ""},
        {"/files/a", CHttpApi::eRouteWebDav, ""},
        {"/filesystem", CHttpApi::eRouteWebDav, ""},
        {"/login", CHttpApi::eRouteWebJson, "/"},
        {"/getLoginInformation", CHttpApi::eRouteWebJson, "/"},
        {"/performExternalAuthentication", CHttpApi::eRouteWebJson, "/"},
        {"/sse", CHttpApi::eRouteEvents, ""},
        {"/sse/x", CHttpApi::eRouteWebGui, ""},
        {"/SSE", CHttpApi::eRouteWebGui, ""},
        {"/", CHttpApi::eRouteWebGui, ""},
        {"", CHttpApi::eRouteWebGui, ""},
    };
    for (const Row& row : rows) {
        QString root = QStringLiteral("unset");
        EXPECT_EQ(CHttpApi::route(QString::fromLatin1(row.path), &root), row.route) << row.path;
        EXPECT_EQ(root, QString::fromLatin1(row.root)) << row.path;
    }
}

// Trailing slashes go before the choice; the query is no part of the path.
TEST_F(ApiServer, RoutesOverTheNetwork)
{
    ASSERT_TRUE(startTcp(QStringLiteral("tcp")));
    struct Row
    {
        QByteArray target;
        int status;
        QByteArray body;
    };
    const Row rows[] = {
        {"/", 200, kIndex},
        {"/app.js", 200, "var x = 1;"},
        {"/spaces/12", 200, kIndex},
        {"/web/", 200, kIndex},
        {"/api/noSuchCommand", 400, kUnknownFunction},
        {"/web/noSuchCommand", 400, kUnknownFunction},
        // The event stream over TCP needs a logged-in session.
        {"/sse/", 401, "<html><body>Unauthorized</body></html>"},
        {"/sse?x=1", 401, "<html><body>Unauthorized</body></html>"},
        // So does file access by path.
        {"/webdav/a", 401, "<html><body>Unauthorized</body></html>"},
        {"/files/1/a.txt", 401, "<html><body>Unauthorized</body></html>"},
    };
    for (const Row& row : rows) {
        const QList<ApiReply> replies = ask("GET " + row.target + " HTTP/1.1\r\n" + host() + "\r\n");
        ASSERT_EQ(replies.size(), 1) << row.target.constData();
        EXPECT_EQ(replies[0].status, row.status) << row.target.constData();
        EXPECT_EQ(replies[0].body, row.body) << row.target.constData();
        EXPECT_EQ(replies[0].header("Server"), kApiServerHeader);
    }
}

TEST_F(ApiServer, CurlOverTcpTlsAndLocalSocket)
{
    QByteArray output;
    int exitCode = -1;
    QByteArray errors;

    ASSERT_TRUE(startTcp(QStringLiteral("tcp")));
    ASSERT_TRUE(apiRunCurl({"-sS", "-i", "--noproxy", "*", QStringLiteral("http://127.0.0.1:%1/").arg(port())},
        &output, &exitCode, &errors));
    EXPECT_EQ(exitCode, 0) << errors.constData();
    EXPECT_TRUE(output.startsWith("HTTP/1.1 200 OK\r\n")) << output.constData();
    EXPECT_TRUE(output.contains("Server: Quillmere/4.1.0.1316\r\n"));
    EXPECT_TRUE(output.endsWith(kIndex));

    ASSERT_TRUE(startTcp(QStringLiteral("ssl")));
    const QString ca = m_Dir.filePath(QStringLiteral("data/")) + CTlsIdentity::certificateFileName();
    ASSERT_TRUE(apiRunCurl({"-sS", "-i", "--noproxy", "*", "--cacert", ca, "--tlsv1.2",
                               QStringLiteral("https://localhost:%1/app.js").arg(port())},
        &output, &exitCode, &errors));
    EXPECT_EQ(exitCode, 0) << errors.constData();
    EXPECT_TRUE(output.startsWith("HTTP/1.1 200 OK\r\n")) << output.constData();
    EXPECT_TRUE(output.endsWith("var x = 1;"));
    // The pair is the installation's own: private, and kept for the next start.
    EXPECT_EQ(qmFileMode(m_Dir.filePath(QStringLiteral("data/")) + CTlsIdentity::keyFileName()), 0600u);
    EXPECT_EQ(qmFileMode(ca), 0600u);
    const QByteArray firstCertificate = qmReadFile(ca);
    ASSERT_TRUE(startTcp(QStringLiteral("ssl")));
    ASSERT_TRUE(apiRunCurl({"-sS", "-o", "/dev/null", "-w", "%{http_code}", "--noproxy", "*", "--cacert", ca,
                               QStringLiteral("https://127.0.0.1:%1/").arg(port())},
        &output, &exitCode, &errors));
    EXPECT_EQ(output, "200") << errors.constData();
    EXPECT_EQ(qmReadFile(ca), firstCertificate);

    ASSERT_TRUE(startPipe());
    const QString pipe = CShellExtensionFiles::pipePath();
    ASSERT_TRUE(apiRunCurl({"-sS", "-i", "--unix-socket", pipe, "http://localhost/web/noSuchCommand"}, &output,
        &exitCode, &errors));
    EXPECT_EQ(exitCode, 0) << errors.constData();
    EXPECT_TRUE(output.startsWith("HTTP/1.1 400 Bad Request\r\n")) << output.constData();
    EXPECT_TRUE(output.endsWith(kUnknownFunction)) << output.constData();
    EXPECT_TRUE(output.contains("Server: Quillmere/4.1.0.1316\r\n"));
}

// Pages of other sites reach a local port through the user's browser; only
// the pipe, which no browser reaches, takes any Host and Origin.
TEST_F(ApiServer, ForeignHostOrOriginIsRefused)
{
    ASSERT_TRUE(startTcp(QStringLiteral("tcp"), new TestApi()));
    const QByteArray p = QByteArray::number(port());
    const QByteArray other = QByteArray::number(port() == 1 ? 2 : port() - 1);
    struct Row
    {
        QByteArray headers;
        int status;
        QByteArray allowOrigin;
    };
    const Row rows[] = {
        {"Host: 127.0.0.1:" + p + "\r\n", 200, ""},
        {"Host: localhost:" + p + "\r\n", 200, ""},
        {"Host: [::1]:" + p + "\r\n", 200, ""},
        {"Host: LOCALHOST:" + p + "\r\n", 200, ""},
        {"Host: localhost:" + p + "\r\nOrigin: http://localhost:" + p + "\r\n", 200, "http://localhost:" + p},
        {"Host: localhost:" + p + "\r\nSec-Fetch-Site: same-origin\r\n", 200, ""},
        {"Host: localhost:" + p + "\r\nSec-Fetch-Site: none\r\n", 200, ""},
        {"", 403, ""},
        {"Host: evil.example:" + p + "\r\n", 403, ""},
        {"Host: localhost\r\n", 403, ""},
        {"Host: localhost:" + other + "\r\n", 403, ""},
        {"Host: localhost:" + p + "\r\nOrigin: http://evil.example\r\n", 403, ""},
        {"Host: localhost:" + p + "\r\nOrigin: null\r\n", 403, ""},
        {"Host: localhost:" + p + "\r\nOrigin: http://localhost:" + other + "\r\n", 403, ""},
        {"Host: localhost:" + p + "\r\nOrigin: https://localhost:" + p + "\r\n", 403, ""},
        {"Host: localhost:" + p + "\r\nSec-Fetch-Site: same-site\r\n", 403, ""},
        {"Host: localhost:" + p + "\r\nSec-Fetch-Site: cross-site\r\n", 403, ""},
        // Two lines of either leave open which one counts.
        {"Host: localhost:" + p + "\r\nHost: evil.example\r\n", 400, ""},
        {"Host: localhost:" + p + "\r\nOrigin: http://localhost:" + p + "\r\nOrigin: http://evil.example\r\n", 400,
         ""},
    };
    for (const Row& row : rows) {
        ApiRawClient client;
        client.adopt(ApiRawClient::connectTcp(port()));
        ASSERT_TRUE(client.send("GET /api/x HTTP/1.1\r\nX-Size: 3\r\n" + row.headers + "\r\n"));
        const QList<ApiReply> replies = client.waitForReplies(1);
        ASSERT_EQ(replies.size(), 1) << row.headers.constData();
        if (replies[0].status == 403)
            client.waitForClose();
        EXPECT_EQ(replies[0].status, row.status) << row.headers.constData();
        EXPECT_EQ(replies[0].header("Access-Control-Allow-Origin"), row.allowOrigin) << row.headers.constData();
        EXPECT_EQ(replies[0].header("Server"), kApiServerHeader);
        if (row.status == 403) {
            EXPECT_TRUE(client.peerClosed());
            EXPECT_TRUE(replies[0].header("Access-Control-Allow-Credentials").isEmpty());
        }
    }

    m_Api.reset();
    ASSERT_TRUE(startPipe(new TestApi()));
    ApiRawClient client;
    client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
    ASSERT_TRUE(client.send(
        "GET /api/x HTTP/1.1\r\nX-Size: 3\r\nHost: evil.example\r\nOrigin: http://evil.example\r\n\r\n"));
    const QList<ApiReply> replies = client.waitForReplies(1);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].status, 200);
    EXPECT_EQ(replies[0].body, "abc");
    // No site is our own origin over the pipe.
    EXPECT_TRUE(replies[0].header("Access-Control-Allow-Origin").isEmpty());
}

// Listening on every address, 0.0.0.0 is still no name of this server: a
// page that calls itself so is another site.
TEST_F(ApiServer, TheAnyAddressIsNoHostName)
{
    settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
    settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("0.0.0.0:0"));
    m_Api = std::make_unique<CHttpApiThread>(QStringLiteral("ApiTest"), new TestApi());
    ASSERT_TRUE(m_Api->start([](CHttpApi& a) { return a.startTcp(); }));
    const QByteArray p = QByteArray::number(port());
    const struct
    {
        QByteArray headers;
        int status;
    } rows[] = {
        {"Host: 127.0.0.1:" + p + "\r\n", 200},
        {"Host: 0.0.0.0:" + p + "\r\n", 403},
        {"Host: localhost:" + p + "\r\nOrigin: http://0.0.0.0:" + p + "\r\n", 403},
    };
    for (const auto& row : rows) {
        const QList<ApiReply> replies = ask("GET /api/x HTTP/1.1\r\nX-Size: 3\r\n" + row.headers + "\r\n");
        ASSERT_EQ(replies.size(), 1) << row.headers.constData();
        EXPECT_EQ(replies[0].status, row.status) << row.headers.constData();
    }
}

TEST_F(ApiServer, ReplyHelpers)
{
    ASSERT_TRUE(startTcp(QStringLiteral("tcp"), new TestApi()));
    const QByteArray origin = "http://127.0.0.1:" + QByteArray::number(port());
    struct Row
    {
        const char* name;
        QByteArray headers;
        int size;
        QByteArray encoding; // expected "Content-Encoding"
    };
    const Row rows[] = {
        {"99 bytes stay plain", "Accept-Encoding: deflate\r\n", 99, ""},
        {"100 bytes are compressed", "Accept-Encoding: deflate\r\n", 100, "deflate"},
        {"second entry", "Accept-Encoding: gzip, deflate\r\n", 1000, "deflate"},
        {"refused by quality 0", "Accept-Encoding: deflate;q=0\r\n", 1000, ""},
        {"with a quality", "Accept-Encoding: gzip;q=1, deflate;q=0.5\r\n", 1000, "deflate"},
        {"not accepted", "Accept-Encoding: gzip\r\n", 1000, ""},
        {"no header", "", 1000, ""},
    };
    for (const Row& row : rows) {
        const QList<ApiReply> replies = ask("GET /api/x HTTP/1.1\r\n" + host() + "X-Size: "
            + QByteArray::number(row.size) + "\r\n" + row.headers + "\r\n");
        ASSERT_EQ(replies.size(), 1) << row.name;
        EXPECT_EQ(replies[0].header("Content-Encoding"), row.encoding) << row.name;
        const QByteArray body = row.encoding.isEmpty() ? replies[0].body : inflate(replies[0].body);
        EXPECT_EQ(body.size(), row.size) << row.name;
        EXPECT_TRUE(body.startsWith("abcdefga")) << row.name;
    }

    // A weak tag of the body's MD5; a matching If-None-Match still gets the body.
    QByteArray body;
    for (int i = 0; i < 10; ++i)
        body += char('a' + i % 7);
    const QByteArray tag = "W/\"" + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex() + "\"";
    QList<ApiReply> replies
        = ask("GET /api/x HTTP/1.1\r\n" + host() + "X-Mode: etag\r\nX-Size: 10\r\nIf-None-Match: " + tag + "\r\n\r\n");
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].status, 200);
    EXPECT_EQ(replies[0].header("ETag"), tag);
    EXPECT_EQ(replies[0].body, body);

    // Preflight: without an origin no allow-origin; with our own, that origin.
    replies = ask("OPTIONS /api/x HTTP/1.1\r\n" + host() + "X-Mode: preflight\r\n\r\n");
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].status, 200);
    EXPECT_EQ(replies[0].header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT");
    EXPECT_EQ(replies[0].header("Access-Control-Allow-Headers"), "Content-Type, Cache-Control, Origin, X-PINGOTHER");
    EXPECT_EQ(replies[0].header("Content-Length"), "0");
    EXPECT_FALSE(replies[0].headers.contains("access-control-allow-origin"));
    replies = ask("OPTIONS /api/x HTTP/1.1\r\n" + host() + "Origin: " + origin + "\r\nX-Mode: preflight\r\n\r\n");
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].header("Access-Control-Allow-Origin"), origin);
    EXPECT_EQ(replies[0].header("Access-Control-Allow-Credentials"), "true");
}

// A responder still waiting when its client goes is released with the
// response, and the request with it.
TEST_F(ApiServer, WaitingResponderIsReleasedWithItsConnection)
{
    ASSERT_TRUE(startTcp(QStringLiteral("tcp"), new TestApi()));
    {
        ApiRawClient client;
        client.adopt(ApiRawClient::connectTcp(port()));
        ASSERT_TRUE(client.send("GET /api/x HTTP/1.1\r\n" + host() + "X-Mode: wait\r\n\r\n"));
        ASSERT_TRUE(qmWaitFor([] { return s_LiveResponders.load() == 1; }));
    }
    EXPECT_TRUE(qmWaitFor([] { return s_LiveResponders.load() == 0; }));
}

// A server stopped while a responder still waits takes it along at once:
// after the last event loop (a thread's end, the program's exit) no deferred
// deletion would come to free it.
TEST_F(ApiServer, AStoppedServerTakesItsOpenResponders)
{
    settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
    settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
    auto* api = new TestApi();
    ASSERT_TRUE(api->startTcp());
    ApiRawClient client;
    client.adopt(ApiRawClient::connectTcp(api->port()));
    ASSERT_TRUE(client.send("GET /api/x HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(api->port())
        + "\r\nX-Mode: wait\r\n\r\n"));
    ASSERT_TRUE(qmWaitFor([] { return s_LiveResponders.load() == 1; }));
    delete api;
    EXPECT_EQ(s_LiveResponders.load(), 0);
}

TEST_F(ApiServer, PipeFilesAndQuit)
{
    ASSERT_TRUE(startPipe());
    const QString pipe = CShellExtensionFiles::pipePath();
    EXPECT_TRUE(pipe.startsWith(runtimeDir() + QLatin1Char('/')));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const QString pidFile = CShellExtensionFiles::pidFilePath();
    EXPECT_EQ(qmReadFile(pidFile), QByteArray::number(QCoreApplication::applicationPid()));
    EXPECT_TRUE(QFile::exists(CShellExtensionFiles::wakeUpFlagPath()));
    EXPECT_TRUE(m_Api->api()->isPipe());

    // Quit began: pid file and flag go; the pipe stays and answers nothing.
    CStartUp::setApplicationState(CStartUp::eQuitting);
    CHttpApi::quit();
    EXPECT_FALSE(QFile::exists(pidFile));
    EXPECT_FALSE(QFile::exists(CShellExtensionFiles::wakeUpFlagPath()));
    EXPECT_TRUE(QFile::exists(pipe));
    bool written = true;
    m_Api->run([&](CHttpApi& api) {
        auto* request = new QHttpRequest(nullptr);
        auto* response = new QHttpResponse(nullptr, request, true);
        request->setParent(response);
        api.onNewRequest(request, response);
        written = response->headerWritten() || response->isFinished();
        delete response;
    });
    EXPECT_FALSE(written);
    CStartUp::setApplicationState(CStartUp::eRunning);

    // At exit the socket file goes.
    m_Api.reset();
    EXPECT_FALSE(QFile::exists(pipe));
}

// A socket left by an earlier run is replaced; any other file at the path is
// left alone and the pipe does not start.
TEST_F(ApiServer, StaleSocketReplacedOtherFileKept)
{
    const QString pipe = CShellExtensionFiles::pipePath();
    const QByteArray native = QFile::encodeName(pipe);
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    ASSERT_TRUE(startPipe());
    ApiRawClient client;
    client.adopt(ApiRawClient::connectLocal(pipe));
    ASSERT_TRUE(client.send("GET / HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(client.waitForReplies(1).value(0).status, 200);
    client.close();
    m_Api.reset();
    EXPECT_FALSE(QFile::exists(pipe));

    ASSERT_TRUE(qmWriteFile(pipe, "user data"));
    EXPECT_FALSE(startPipe());
    EXPECT_EQ(qmReadFile(pipe), "user data");
    // The extension is woken all the same and finds the pid.
    EXPECT_TRUE(QFile::exists(CShellExtensionFiles::pidFilePath()));
    ASSERT_TRUE(QFile::remove(pipe));
}

// The program's pipe instance answers on a thread of its own.
TEST_F(ApiServer, PipeInstanceOnItsOwnThread)
{
    ASSERT_TRUE(CHttpApi::startPipeInstance());
    CHttpApi* pipe = CHttpApi::pipeInstance();
    ASSERT_NE(pipe, nullptr);
    EXPECT_NE(pipe->thread(), QThread::currentThread());
    EXPECT_EQ(pipe->thread()->objectName(), QStringLiteral("HttpApiPipe"));
    QByteArray output;
    int exitCode = -1;
    ASSERT_TRUE(apiRunCurl({"-sS", "--unix-socket", CShellExtensionFiles::pipePath(), "http://localhost/"}, &output,
        &exitCode));
    EXPECT_EQ(output, kIndex);
    CHttpApi::stopPipeInstance();
    EXPECT_EQ(CHttpApi::pipeInstance(), nullptr);
    EXPECT_FALSE(QFile::exists(CShellExtensionFiles::pipePath()));
    CHttpApi::writePidFile(0);
    CShellExtensionFiles::resetWakeUpFlag();
}

// The TCP instance stops listening at quit.
TEST_F(ApiServer, QuitClosesTheTcpInstance)
{
    settings()->setSetting(ESetting::HttpApiType, QStringLiteral("tcp"));
    settings()->setSetting(ESetting::HttpApiPort, QStringLiteral("127.0.0.1:0"));
    CHttpApi* tcp = CHttpApi::httpApi();
    ASSERT_TRUE(tcp->startTcp());
    const quint16 tcpPort = tcp->port();
    ASSERT_NE(tcpPort, 0);
    const int open = ApiRawClient::connectTcp(tcpPort);
    EXPECT_GE(open, 0);
    ::close(open);
    CStartUp::setApplicationState(CStartUp::eQuitting);
    CHttpApi::quit();
    CStartUp::setApplicationState(CStartUp::eRunning);
    EXPECT_EQ(tcp->server(), nullptr);
    EXPECT_LT(ApiRawClient::connectTcp(tcpPort), 0);
}

// Another user's process: the socket's mode keeps it out; with the mode
// opened, the peer-uid check closes its connection before a byte.
TEST_F(ApiServer, LocalSocketRefusesOtherUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child under another uid";
    const auto childConnects = [](const QString& path, bool expectConnect) {
        return qmRunUnprivileged([path, expectConnect]() -> QString {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const QByteArray native = QFile::encodeName(path);
            memcpy(address.sun_path, native.constData(), size_t(native.size()));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
                return expectConnect ? QStringLiteral("connect failed: %1").arg(errno)
                                     : (errno == EACCES ? QString() : QStringLiteral("errno %1").arg(errno));
            }
            if (!expectConnect)
                return QStringLiteral("connected");
            timeval timeout {60, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            const char request[] = "GET / HTTP/1.1\r\n\r\n";
            (void)!::send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
            char byte = 0;
            const ssize_t n = ::recv(fd, &byte, 1, 0);
            return n == 0 || (n < 0 && errno == ECONNRESET) ? QString() : QStringLiteral("read %1").arg(n);
        });
    };

    ASSERT_TRUE(startPipe());
    const QmChildResult closed = childConnects(CShellExtensionFiles::pipePath(), false);
    EXPECT_TRUE(closed.succeeded()) << closed.exitCode << " " << closed.message.toStdString();

    m_Api.reset();
    CTestSeam::setOpenToAllForTests(true);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ASSERT_TRUE(startPipe());
    EXPECT_EQ(qmFileMode(CShellExtensionFiles::pipePath()), 0777u);
    const QmChildResult refused = childConnects(CShellExtensionFiles::pipePath(), true);
    EXPECT_TRUE(refused.succeeded()) << refused.exitCode << " " << refused.message.toStdString();
    EXPECT_TRUE(qmWaitFor([&] { return log.contains(QStringLiteral("refused a local connection from uid 65534")); }));
}

} // namespace
