// What each request slot of the HTTP engine puts on the wire.
#include <functional>

#include <QBuffer>
#include <QNetworkProxy>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "CSettingData.h"
#include "core/CSpaceManager.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"

namespace {

// One row per request slot. `call` starts the request on a fresh engine, and the remaining fields
// say what the scripted server must then have received. Body and query are compared for every row,
// so leaving them empty states that nothing may be sent there.
struct SlotCase
{
    const char* name;
    const char* path;
    std::function<void(CHTTPImpl&)> call;
    const char* method;
    QList<QPair<QString, QString>> headers; // expected, names lower-case
    QStringList absent;
    QByteArray body;
    const char* query; // expected query of the request target
};

class HttpEngineRequestTest : public ::testing::Test
{
protected:
    // The "*" script answers every path used here with 200 and "ok", so the tests differ only in
    // what they send. A failed assertion in SetUp makes gtest skip the test body, so no test runs
    // against a server that did not start.
    void SetUp() override
    {
        server.script(QStringLiteral("*"), QmScriptedHttpServer::reply(200, "ok"));
        ASSERT_TRUE(server.start());
    }
    // The path follows the port directly and so must begin with a slash. It is filled in last, so
    // a percent sign in it is not taken for a place marker. User and password are part of each
    // address, yet the "move" row expects a Destination of plain http without them.
    CTransferUrl url(const QString& path, const char* scheme = "kx2") const
    {
        return CTransferUrl(QStringLiteral("%1://user:00112233445566778899aabbccddeeff@127.0.0.1:%2%3")
                                .arg(QLatin1String(scheme))
                                .arg(server.port())
                                .arg(path));
    }

    QmScriptedHttpServer server;
};

TEST_F(HttpEngineRequestTest, EachSlotSendsItsHeadersAndBody)
{
    QBuffer source;
    // Ten bytes read from position 4 leave six, which is why the device rows expect a
    // Content-Length of 6 and the body "456789": an upload starts at the device's current
    // position, not at its beginning.
    source.setData("0123456789");
    source.open(QIODevice::ReadOnly);
    source.seek(4);
    // The "post form" row takes its expected content type and body from this same object, so the
    // multipart boundary agrees on both sides.
    CMultipartFormData form;
    form.addText(QStringLiteral("a"), QStringLiteral("1"));
    const QByteArray hash = QByteArray::fromHex("00ff10");

    // A range is given as start and length: {10, 5} becomes "bytes=10-14", since 10 + 5 - 1 = 14,
    // and a length of 0 leaves the end open, as in "bytes=7-". The host slots send a Seek-Pos
    // header instead of Range. For hostServerPut a position of -1 becomes "EOF", 0 sends no
    // Seek-Pos at all, and 12 appears both in the header and in the query.
    const QList<SlotCase> cases = {
        {"head", "/h", [](CHTTPImpl& e) { e.head(); }, "HEAD", {}, {"range", "overwrite"}, {}, ""},
        {"get block", "/g", [](CHTTPImpl& e) { e.get(CHTTPImpl::CDownloadRange {10, 5}); }, "GET",
            {{"range", "bytes=10-14"}}, {}, {}, ""},
        {"get from", "/g", [](CHTTPImpl& e) { e.get(7, 0); }, "GET", {{"range", "bytes=7-"}}, {}, {}, ""},
        {"get whole", "/g", [](CHTTPImpl& e) { e.get(); }, "GET", {}, {"range"}, {}, ""},
        {"put bytes", "/p", [](CHTTPImpl& e) { e.put(QByteArray("body")); }, "PUT", {{"overwrite", "T"}}, {}, "body", ""},
        {"put device", "/p", [&source](CHTTPImpl& e) { e.put(&source, false); }, "PUT",
            {{"overwrite", "F"}, {"content-length", "6"}}, {}, "456789", ""},
        {"post bytes", "/o", [](CHTTPImpl& e) { e.post(QByteArray("xy")); }, "POST",
            {{"content-type", "application/octet-stream"}}, {"p1session"}, "xy", ""},
        {"post form", "/o", [&form](CHTTPImpl& e) { e.post(form); }, "POST",
            {{"content-type", QString::fromLatin1(form.contentType())}}, {}, form.toByteArray(), ""},
        {"move", "/m", [this](CHTTPImpl& e) { e.move(url(QStringLiteral("/target"))); }, "MOVE",
            {{"destination", QStringLiteral("http://127.0.0.1:%1/target").arg(server.port())}, {"overwrite", "F"}}, {},
            {}, ""},
        {"propfind name", "/d/", [](CHTTPImpl& e) { e.propfind(ePropfindDisplayName, 1); }, "PROPFIND",
            {{"depth", "1"}}, {},
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:displayname/>"
            "</D:prop></D:propfind>",
            ""},
        {"propfind all", "/d/", [](CHTTPImpl& e) { e.propfind(); }, "PROPFIND", {{"depth", "0"}}, {},
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?><D:propfind xmlns:D=\"DAV:\"><D:prop><D:displayname/>"
            "<D:getcontentlength/><D:getcontenttype/><D:resourcetype/></D:prop></D:propfind>",
            ""},
        {"delete", "/x", [](CHTTPImpl& e) { e.del(); }, "DELETE", {}, {}, {}, ""},
        {"mkcol", "/c/", [](CHTTPImpl& e) { e.mkcol(); }, "MKCOL", {}, {}, {}, ""},
        {"host post", "/s/cmd", [](CHTTPImpl& e) { e.hostServerPost(QByteArray("CMD")); }, "POST",
            {{"content-type", "application/octet-stream"}, {"p1session", ""}}, {}, "CMD", ""},
        {"host get", "/s/blob", [](CHTTPImpl& e) { e.hostServerGet(CHTTPImpl::CDownloadRange {5, 10}); }, "GET",
            {{"seek-pos", "5"}, {"maximum-length", "10"}, {"redirect", "T"}}, {"range"}, {},
            "SeekPos=5&MaximumLength=10"},
        {"host put at end", "/s/b", [hash](CHTTPImpl& e) { e.hostServerPut(QByteArray("abc"), hash, -1); }, "PUT",
            {{"seek-pos", "EOF"}, {"p1md5check", "00ff10"}, {"content-type", "application/octet-stream"},
                {"content-length", "3"}},
            {}, "abc", ""},
        {"host put whole", "/s/b", [](CHTTPImpl& e) { e.hostServerPut(QByteArray("abc"), QByteArray(), 0); }, "PUT",
            {}, {"seek-pos", "p1md5check"}, "abc", ""},
        {"host put at", "/s/b", [&source](CHTTPImpl& e) { e.hostServerPut(&source, QByteArray(), 12); }, "PUT",
            {{"seek-pos", "12"}, {"content-length", "6"}}, {}, "456789", "SeekPos=12"},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows upload from this one device, and reading moves its position, so it is set back
        // before each row.
        source.seek(4);
        QmEngineRunner runner;
        runner.engine.setRequestUrl(url(QLatin1String(c.path)));
        const int before = server.requestCount();
        QmLogCapture quiet;
        ASSERT_TRUE(runner.run(c.call));
        EXPECT_FALSE(runner.lastError) << qPrintable(runner.engine.getErrorText());
        EXPECT_EQ(runner.engine.getHttpStatusCode(), 200);
        // Exactly one new request proves that the slot neither repeated nor split its work, and it
        // guards the call of last() below.
        ASSERT_EQ(server.requestCount(), before + 1);
        const QmScriptedHttpServer::Request r = server.requests().last();
        EXPECT_EQ(r.method, QLatin1String(c.method));
        EXPECT_EQ(runner.engine.method(), QLatin1String(c.method));
        EXPECT_EQ(r.headers.value(QStringLiteral("host")), QStringLiteral("127.0.0.1:%1").arg(server.port()));
        // This is the value that UserAgentFromTheSetting configures; a setting left behind by that
        // test would show up here.
        EXPECT_NE(r.headers.value(QStringLiteral("user-agent")), QStringLiteral("QmAgent/1.0"));
        // value() gives empty text for a header that was not sent, so an empty expected value does
        // not demand that the header exists. Names that must be missing belong in `absent`.
        for (const auto& header : c.headers)
            EXPECT_EQ(r.headers.value(header.first), header.second) << qPrintable(header.first);
        for (const QString& name : c.absent)
            EXPECT_FALSE(r.headers.contains(name)) << qPrintable(name);
        EXPECT_EQ(r.body, c.body);
        const int q = r.target.indexOf(QLatin1Char('?'));
        // For "/s/blob?SeekPos=5&MaximumLength=10" q is 7 and the query starts at 8. Without a
        // question mark the null string equals the empty expected text.
        EXPECT_EQ(q < 0 ? QString() : r.target.mid(q + 1), QLatin1String(c.query));
        // A HEAD reply has no body, although the script holds "ok". The QByteArray makes this a
        // comparison of text and not of pointers.
        EXPECT_EQ(runner.engine.readAll(), QByteArray(c.method == QByteArray("HEAD") ? "" : "ok"));
    }
}

TEST_F(HttpEngineRequestTest, UserAgentFromTheSetting)
{
    QmSettingsGuard guard({ESetting::HttpUserAgent});
    // The setting is in place before the engine exists, so the result does not depend on when the
    // engine reads it.
    ASSERT_TRUE(settings()->setSetting(ESetting::HttpUserAgent, QStringLiteral("QmAgent/1.0")));
    QmEngineRunner runner;
    runner.engine.setRequestUrl(url(QStringLiteral("/ua")));
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
    EXPECT_EQ(server.requests().last().headers.value(QStringLiteral("user-agent")), QStringLiteral("QmAgent/1.0"));
}

// Through the test server as an HTTP proxy, the Host header of any address
// reaches the server as the engine wrote it.
TEST_F(HttpEngineRequestTest, HostHeaderOfPortsAndIPv6)
{
    struct Case
    {
        const char* url;
        const char* host;
    };
    // Port 80 is dropped as the default of http while 8080 stays, and an IPv6 address keeps its
    // brackets with or without a port.
    const Case cases[] = {
        {"http://h.example:80/x", "h.example"},
        {"http://h.example:8080/x", "h.example:8080"},
        {"kx2://h.example/x", "h.example"},
        {"http://[::1]:8080/x", "[::1]:8080"},
        {"http://[fe80::1]/x", "[fe80::1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        QmEngineRunner runner;
        // The test server's own port serves as the proxy, so names such as h.example need not
        // resolve and the request still arrives here.
        runner.engine.setProxyConfiguration(
            3, QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
        runner.engine.setRequestUrl(CTransferUrl(QByteArray(c.url)));
        ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.get(); }));
        EXPECT_EQ(server.requests().last().headers.value(QStringLiteral("host")), QLatin1String(c.host));
    }
}

TEST(HttpEngineTimeout, ConfiguredValues)
{
    struct Case
    {
        qint64 configured;
        int kind;
        int expected;
    };
    // For kind 1, 0 selects the default of 120000, and other values are held between 10000 and
    // 86400000, so 5000 and -7 both give 10000. Kind 0 gets a quarter of that result, rounded
    // down: 10001 / 4 = 2500. Kind 2 yields 120000 even with 60000 configured.
    const Case cases[] = {
        {0, 1, 120000}, {0, 0, 30000}, {5000, 1, 10000}, {-7, 1, 10000}, {10001, 0, 2500},
        {60000, 1, 60000}, {60000, 0, 15000}, {1LL << 40, 1, 86400000}, {60000, 2, 120000},
    };
    for (const Case& c : cases) {
        QmLogCapture quiet;
        EXPECT_EQ(CHTTPImpl::timeoutFor(c.configured, c.kind), c.expected) << c.configured << " " << c.kind;
    }
    // With a Space manager present the configured value could be anything, so the default is
    // checked only without one.
    if (!spaceManagerExists()) {
        EXPECT_EQ(CHTTPImpl::getTimeout(1), 120000) << "without a Space manager the setting is not read";
    }
}

TEST_F(HttpEngineRequestTest, PropfindDepthOutOfRangeIsAssertedAndSent)
{
    QmEngineRunner runner;
    runner.engine.setRequestUrl(url(QStringLiteral("/d/")));
    // The capture must exist before the call, because the failed assertion is only logged and the
    // request goes out all the same. The text looked for is the asserted expression itself, so
    // rewording that expression breaks this test.
    QmLogCapture log;
    ASSERT_TRUE(runner.run([](CHTTPImpl& e) { e.propfind(ePropfindAll, 2); }));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("depth == 0 || depth == 1")));
    EXPECT_EQ(server.requests().last().headers.value(QStringLiteral("depth")), QStringLiteral("2"));
}

} // namespace
