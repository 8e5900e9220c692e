// Small pieces of the HTTP layer: byte-array split, form decoding, status
// phrases, listen addresses, the TLS pair and the shell-extension names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ApiTestUtil.h"
#include "QmLogCapture.h"
#include "QmTestHttpServer.h"
#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "api/CHttpResponse.h"
#include "app/CStartUp.h"
#include "api/CServerBase.h"
#include "api/CSocketBase.h"
#include "api/CTlsIdentity.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "system/CShellExtensionFiles.h"

namespace {

TEST(HttpHelpers, SplitByteArray)
{
    struct Row
    {
        int position;
        QByteArray data;
        QByteArray head;
        QByteArray tail;
    };
    const Row rows[] = {
        {4, "user:pass", "user", ":pass"},
        {1, "ab:", "a", "b:"},
        {2, "ab:", "ab:", ""},
        {3, "ab:", "ab:", ""},
        {8, "user:pass", "user:pass", ""},
        {0, "user:pass", "", "user:pass"},
        {-1, "user:pass", "", "user:pass"},
        {-5, "", "", ""},
        {1, "", "", ""},
    };
    for (const Row& row : rows) {
        const auto split = splitByteArray(row.position, row.data);
        EXPECT_EQ(split.first, row.head) << row.position << " " << row.data.constData();
        EXPECT_EQ(split.second, row.tail) << row.position << " " << row.data.constData();
    }
}

TEST(HttpHelpers, FormUrlDecode)
{
    struct Row
    {
        QString text;
        QString decoded;
    };
    const Row rows[] = {
        {QStringLiteral("a+b"), QStringLiteral("a b")},
        {QStringLiteral("a%20b"), QStringLiteral("a b")},
        {QStringLiteral("%2B%2b"), QStringLiteral("++")},
        {QStringLiteral("%C3%BC"), QStringLiteral("\u00fc")},
        {QStringLiteral("\u00fc"), QStringLiteral("\u00fc")},
        {QStringLiteral("%09%0A%0D"), QStringLiteral("\t\n\r")},
        {QStringLiteral("a%00b%01c%1Fd"), QStringLiteral("abcd")},
        {QStringLiteral("100%"), QStringLiteral("100%")},
        {QStringLiteral("%4"), QStringLiteral("%4")},
        {QStringLiteral("%zz%41"), QStringLiteral("%zzA")},
        {QStringLiteral("%%41"), QStringLiteral("%A")},
        {QString(), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(formUrlDecode(row.text), row.decoded) << row.text.toStdString();
}

TEST(HttpHelpers, StatusPhrases)
{
    EXPECT_EQ(QHttpResponse::reasonPhrase(200), "OK");
    EXPECT_EQ(QHttpResponse::reasonPhrase(302), "Moved Temporarily");
    EXPECT_EQ(QHttpResponse::reasonPhrase(408), "Request Time-out");
    EXPECT_EQ(QHttpResponse::reasonPhrase(414), "Request-URI Too Large");
    EXPECT_EQ(QHttpResponse::reasonPhrase(416), "Requested Range Not Satisfiable");
    EXPECT_EQ(QHttpResponse::reasonPhrase(418), "I\"m a teapot");
    EXPECT_EQ(QHttpResponse::reasonPhrase(431), "Request Header Fields Too Large");
    EXPECT_EQ(QHttpResponse::reasonPhrase(505), "HTTP Version not supported");
    EXPECT_EQ(QHttpResponse::reasonPhrase(599), "");
    // Looking a code up never adds it.
    EXPECT_EQ(QHttpResponse::reasonPhrase(599), "");
    EXPECT_EQ(QHttpResponse::serverHeaderValue().toUtf8(), kApiServerHeader);
}

TEST(HttpHelpers, ListenAddresses)
{
    struct Row
    {
        const char* address;
        const char* host;
        quint16 port;
    };
    const Row rows[] = {
        {"8080", "127.0.0.1", 8080},
        {"", "127.0.0.1", 0},
        {"127.0.0.1:8080", "127.0.0.1", 8080},
        {"127.0.0.1", "127.0.0.1", 0},
        {"0.0.0.0:80", "0.0.0.0", 80},
        {"[::1]:8080", "::1", 8080},
        {"::1", "::1", 0},
        {"127.0.0.1:x", "127.0.0.1", 0},
        {"127.0.0.1:70000", "127.0.0.1", 0},
    };
    for (const Row& row : rows) {
        QHostAddress host;
        quint16 port = 1;
        CServerBase::parseAddress(QString::fromLatin1(row.address), host, port);
        EXPECT_EQ(host, QHostAddress(QString::fromLatin1(row.host))) << row.address;
        EXPECT_EQ(port, row.port) << row.address;
    }
}

// A bare port stays on the loopback address; an address that reaches other
// machines is used only when written out, and then with a warning.
TEST(HttpHelpers, ListenScope)
{
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        CServerBase server(CSocketBase::eTcpSocket);
        ASSERT_TRUE(server.listen(QStringLiteral("0")));
        EXPECT_EQ(server.serverAddress(), QHostAddress(QHostAddress::LocalHost));
        EXPECT_NE(server.serverPort(), 0);
        EXPECT_FALSE(log.contains(QStringLiteral("non-loopback")));
    }
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        CServerBase server(CSocketBase::eTcpSocket);
        ASSERT_TRUE(server.listen(QStringLiteral("0.0.0.0:0")));
        EXPECT_EQ(server.serverAddress(), QHostAddress(QHostAddress::AnyIPv4));
        EXPECT_TRUE(log.contains(QStringLiteral("non-loopback")));
    }
}

// Once quitting began a socket reads and writes nothing.
TEST(HttpHelpers, SocketsIdleWhileQuitting)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    auto* local = new QLocalSocket();
    ASSERT_TRUE(local->setSocketDescriptor(fds[0]));
    CSocketBase socket(local, CSocketBase::eLocalSocket);
    ASSERT_EQ(::send(fds[1], "abc", 3, 0), 3);
    ASSERT_TRUE(qmWaitFor([&] { return socket.bytesAvailable() == 3; }));
    CStartUp::setApplicationState(CStartUp::eQuitting);
    EXPECT_EQ(socket.bytesAvailable(), 0);
    EXPECT_TRUE(socket.readAll().isEmpty());
    EXPECT_EQ(socket.write("x", 1), 0);
    CStartUp::setApplicationState(CStartUp::eRunning);
    EXPECT_EQ(socket.readAll(), "abc");
    ::close(fds[1]);
}

// A UDP listener binds its port and hands out no connection.
TEST(HttpHelpers, UdpListenerServesNothing)
{
    CServerBase server(CSocketBase::eUdpSocket);
    ASSERT_TRUE(server.listen(QStringLiteral("127.0.0.1:0")));
    EXPECT_NE(server.serverPort(), 0);
    EXPECT_FALSE(server.hasPendingConnections());
    EXPECT_EQ(server.nextPendingConnection(), nullptr);
}

TEST(HttpHelpers, PeerAddressText)
{
    EXPECT_EQ(CSocketBase::formatPeer(QStringLiteral("127.0.0.1"), 50000), QStringLiteral("127.0.0.1:50000"));
    EXPECT_EQ(CSocketBase::formatPeer(QStringLiteral("::1"), 50000), QStringLiteral("[::1]:50000"));
    EXPECT_EQ(CSocketBase::formatPeer(QStringLiteral("0.0.0.0"), 50000), QStringLiteral("50000"));
    EXPECT_EQ(CSocketBase::formatPeer(QString(), 0), QString());
}

// The log line of each answer leaves out the query and the referer's query,
// which may hold a password.
TEST(HttpHelpers, UrlCallLineWithoutQuery)
{
    QmTestHttpServer server;
    server.route(QStringLiteral("/"), [](QHttpRequest*, QHttpResponse* response) {
        QmTestHttpServer::reply(response, 200, "ok");
    });
    ASSERT_TRUE(server.start());
    QmLogCapture log(QmLogCapture::eAdmitAll);
    ApiRawClient client;
    client.adopt(ApiRawClient::connectTcp(server.port()));
    ASSERT_TRUE(client.send("GET /login?password=hunter2 HTTP/1.1\r\nReferer: http://x/p?token=t0ken\r\n"
                            "User-Agent: agent\r\n\r\n"));
    ASSERT_EQ(client.waitForReplies(1).size(), 1);
    ASSERT_TRUE(qmWaitFor([&] { return log.contains(QStringLiteral("URL CALL")); }));
    EXPECT_TRUE(log.contains({QStringLiteral("URL CALL"), QStringLiteral("\"/login\""), QStringLiteral("200"),
        QStringLiteral("\"agent\"")}))
        << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(log.text().contains(QStringLiteral("t0ken")));
}

// The installation's TLS pair: made once, private, kept, and made anew when
// it is damaged.
TEST(HttpHelpers, TlsIdentity)
{
    QmTestDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    const CTlsIdentity made = CTlsIdentity::loadOrCreate(folder);
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made.matches());
    EXPECT_EQ(made.privateKey.algorithm(), QSsl::Ec);
    EXPECT_EQ(made.certificate.subjectInfo(QSslCertificate::CommonName), QStringList {QStringLiteral("localhost")});
    EXPECT_TRUE(made.certificate.isSelfSigned());
    EXPECT_GT(made.certificate.expiryDate(), QDateTime::currentDateTimeUtc().addYears(5));
    const QString certPath = folder + QLatin1Char('/') + CTlsIdentity::certificateFileName();
    const QString keyPath = folder + QLatin1Char('/') + CTlsIdentity::keyFileName();
    EXPECT_EQ(qmFileMode(keyPath), 0600u);
    EXPECT_EQ(qmFileMode(certPath), 0600u);
    EXPECT_EQ(qmFileMode(folder), 0700u);

    EXPECT_EQ(CTlsIdentity::loadOrCreate(folder).certificate, made.certificate);

    ASSERT_TRUE(qmWriteFile(keyPath, "-----BEGIN PRIVATE KEY-----\ngarbage\n-----END PRIVATE KEY-----\n"));
    const CTlsIdentity remade = CTlsIdentity::loadOrCreate(folder);
    ASSERT_FALSE(remade.isNull());
    EXPECT_TRUE(remade.matches());
    EXPECT_NE(remade.certificate, made.certificate);

    // Files of two different pairs do not belong together.
    QmTestDir other;
    const CTlsIdentity second = CTlsIdentity::loadOrCreate(other.path());
    const CTlsIdentity mixed = CTlsIdentity::fromFiles(
        certPath, other.path() + QLatin1Char('/') + CTlsIdentity::keyFileName());
    EXPECT_FALSE(mixed.isNull());
    EXPECT_FALSE(mixed.matches());
}

TEST(HttpHelpers, ShellExtensionNames)
{
    const QByteArray oldUser = qgetenv("USER");
    const bool hadUser = qEnvironmentVariableIsSet("USER");
    struct Row
    {
        QByteArray user;
        QString name;
    };
    const Row rows[] = {
        {"alice", QStringLiteral("quillmere-alice-shell-extension")},
        {"a/../b", QStringLiteral("quillmere-a2F..2Fb-shell-extension")},
        {"j\xc3\xb6rg", QStringLiteral("quillmere-jC3B6rg-shell-extension")},
        {"a~b", QStringLiteral("quillmere-a7Eb-shell-extension")},
    };
    for (const Row& row : rows) {
        qputenv("USER", row.user);
        EXPECT_EQ(CShellExtensionFiles::pipeName(), row.name) << row.user.constData();
    }
    if (hadUser)
        qputenv("USER", oldUser);
    else
        qunsetenv("USER");
}

} // namespace

// Without a runtime folder the program uses one of its own under /tmp; a
// folder another user made under that name first, or a link planted there,
// is passed over for the next name, made for the user alone.
TEST(RuntimeFolder, AFolderSomeoneElseMadeIsPassedOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder of another user needs root";
    QmTestDir dir;
    const QString base = dir.filePath(QStringLiteral("quillmere-run"));
    const QByteArray squatted = QFile::encodeName(base);
    ASSERT_EQ(::mkdir(squatted.constData(), 0777), 0);
    ASSERT_EQ(::chown(squatted.constData(), 65534, 65534), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), base + QStringLiteral("-1")));
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    CTestSeam::setFallbackBaseForTests(base);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    const QString path = CShellExtensionFiles::pipePath();
    CTestSeam::setFallbackBaseForTests(QString());
    if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", oldRuntime);

    EXPECT_EQ(path, base + QStringLiteral("-2/") + CShellExtensionFiles::pipeName());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(base + QStringLiteral("-2")).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The squatted folder and the link's target are left as they were.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
}
