// The web GUI files: fallbacks to the index page, lookups that stay in their
// folder, and the 404 page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ApiTestUtil.h"
#include "QmTestHttpServer.h"
#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "api/CWebGui.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

namespace {

const QByteArray kWebIndex = "<html>the index</html>";
const QByteArray kWebSecret = "secret outside the web folder";

class WebGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString web = m_Dir.filePath(QStringLiteral("res/webgui/webgui/"));
        ASSERT_TRUE(qmWriteFile(web + QStringLiteral("index.html"), kWebIndex));
        ASSERT_TRUE(qmWriteFile(web + QStringLiteral("js/app.js"), "app();"));
        ASSERT_TRUE(qmWriteFile(web + QStringLiteral("a b.css"), "body {}"));
        ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("res/secret.txt")), kWebSecret));
        ASSERT_TRUE(QFile::link(m_Dir.filePath(QStringLiteral("res/secret.txt")), web + QStringLiteral("out")));
        ASSERT_TRUE(QFile::link(web + QStringLiteral("js/app.js"), web + QStringLiteral("in")));
        ASSERT_TRUE(QFile::link(m_Dir.filePath(QStringLiteral("res")), web + QStringLiteral("up")));
        CTestSeam::setResourceRootForTests(m_Dir.filePath(QStringLiteral("res")));
        m_Server.onHeaders([](QHttpRequest* request, QHttpResponse* response) { new CWebGui(request, response, nullptr); });
        ASSERT_TRUE(m_Server.start());
    }
    void TearDown() override
    {
        m_Server.stop();
        CTestSeam::setResourceRootForTests(QString());
    }

    ApiReply get(const QByteArray& target)
    {
        ApiRawClient client;
        client.adopt(ApiRawClient::connectTcp(m_Server.port()));
        EXPECT_TRUE(client.send("GET " + target + " HTTP/1.1\r\n\r\n"));
        return client.waitForReplies(1).value(0);
    }

    QmTestDir m_Dir;
    QmTestHttpServer m_Server;
};

TEST_F(WebGui, ServesFilesAndFallsBackToTheIndex)
{
    struct Row
    {
        QByteArray target;
        int status;
        QByteArray body;
        QByteArray type;
    };
    const Row rows[] = {
        {"/", 200, kWebIndex, "text/html"},
        {"/index.html", 200, kWebIndex, "text/html"},
        {"/js/app.js", 200, "app();", "application/javascript"},
        {"//js//app.js", 200, "app();", "application/javascript"},
        {"/a%20b.css", 200, "body {}", "text/css"},
        {"/in", 200, "app();", ""},
        {"/spaces/12", 200, kWebIndex, "text/html"},
        {"/js", 200, kWebIndex, "text/html"},
        // No icon installed: the index page.
        {"/favicon.ico", 200, kWebIndex, "text/html"},
        {"/index.html?x=1", 200, kWebIndex, "text/html"},
    };
    for (const Row& row : rows) {
        const ApiReply reply = get(row.target);
        EXPECT_EQ(reply.status, row.status) << row.target.constData();
        EXPECT_EQ(reply.body, row.body) << row.target.constData();
        if (!row.type.isEmpty()) {
            EXPECT_EQ(reply.header("Content-Type"), row.type) << row.target.constData();
        }
        // Files go out without a length, so the connection ends with them.
        EXPECT_EQ(reply.header("Connection"), "close");
        EXPECT_EQ(reply.header("Server"), kApiServerHeader);
    }
    ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("res/images/icons/icns/quillmere_app_icon.ico")), "ICON"));
    EXPECT_EQ(get("/favicon.ico").body, "ICON");
}

// Nothing outside the folder is served, however the path is written.
TEST_F(WebGui, LookupsStayInTheFolder)
{
    const QByteArray targets[] = {
        "/../secret.txt",
        "/js/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E/%2e%2e/secret.txt",
        "/js%2f..%2f..%2fsecret.txt",
        "/.%2e/secret.txt",
        "/./index.html",
        "/out",
        "/up/secret.txt",
        "/index.html%00.js",
        "/a%0d%0aX-Injected:%201",
        "/..%5csecret.txt",
    };
    for (const QByteArray& target : targets) {
        const ApiReply reply = get(target);
        EXPECT_EQ(reply.status, 404) << target.constData();
        EXPECT_FALSE(reply.body.contains(kWebSecret)) << target.constData();
        EXPECT_FALSE(reply.headers.contains("x-injected")) << target.constData();
        EXPECT_TRUE(reply.body.startsWith("<html><body>/")) << target.constData();
        EXPECT_TRUE(reply.body.endsWith(" Not found</body></html>")) << target.constData();
    }
}

// Without the web GUI every unrouted path gets the 404 page, its path
// escaped.
TEST_F(WebGui, NotFoundPageEscapesThePath)
{
    ASSERT_TRUE(QDir(m_Dir.filePath(QStringLiteral("res/webgui"))).removeRecursively());
    ApiReply reply = get("/missing");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, "<html><body>/missing Not found</body></html>");
    EXPECT_EQ(reply.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(reply.header("Content-Length"), QByteArray::number(reply.body.size()));
    reply = get("/<script>alert(\"x\")</script>&");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body,
        "<html><body>/&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp; Not found</body></html>");
}

} // namespace
