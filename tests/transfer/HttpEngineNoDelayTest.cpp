// Outgoing TCP connections of the HTTP layer leave with Nagle's algorithm off:
// a small body must not wait for the server's delayed acknowledgement.
#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CCertificatePins.h"
#include "transfer/CNetworkAccessManagers.h"
#include "transfer/CTcpNoDelay.h"

namespace {

// Gives the remote port of a connected socket in host byte order. The result is 0 when the socket
// has no peer, as with a listening one, or is not an IP socket; no server under test has port 0,
// so callers can compare without a separate error check.
quint16 noDelayPeerPort(int fd)
{
    sockaddr_storage address {};
    socklen_t length = sizeof(address);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    // The port lies in network byte order: 8080 is stored as the bytes 1F 90, which a
    // little-endian machine would read as 36895 without ntohs.
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

// The process's sockets connected to a local port: the client ends (the
// server's own end has the port as its local one).
QList<int> noDelaySocketsTo(quint16 port)
{
    QList<int> found;
    // Socket entries here are links to names like socket:[123] that lead to no file, and QDir
    // lists such broken links only with the System filter.
    const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries) {
        bool ok = false;
        const int fd = entry.toInt(&ok);
        struct stat info {};
        // A descriptor may have been closed since the listing, so fstat has to succeed before its
        // mode is looked at.
        if (ok && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) && noDelayPeerPort(fd) == port)
            found << fd;
    }
    return found;
}

class HttpEngineNoDelayTest : public ::testing::Test
{
protected:
    // The thread's manager outlives a single test; dropping its cached connections and logins
    // keeps the next test from meeting them.
    void TearDown() override { CNetworkAccessManagers::forCurrentThread()->clearAccessCache(); }

    // Sends a small PUT that the server holds unanswered, checks the client
    // sockets to the port while it waits, then aborts it.
    void expectNoDelayWhileHeld(QmScriptedHttpServer& server, quint16 connectedPort, QmEngineRunner& runner)
    {
        runner.engine.put(QByteArray("a small body"));
        // Once the body has arrived, the connection is certainly up, and as no answer comes it is
        // still open when the sockets are inspected.
        ASSERT_TRUE(qmWaitFor([&] {
            const QList<QmScriptedHttpServer::Request> requests = server.requests();
            return std::any_of(requests.begin(), requests.end(),
                [](const QmScriptedHttpServer::Request& r) { return r.body == "a small body"; });
        }));
        const QList<int> sockets = noDelaySocketsTo(connectedPort);
        // Without this check an empty list would skip the loop and pass with nothing tested.
        ASSERT_FALSE(sockets.isEmpty());
        for (int fd : sockets)
            EXPECT_TRUE(CTcpNoDelay::isSetOn(fd)) << "socket " << fd;
        // Read before the abort, because the finish may be counted while abort() is still running.
        const int before = runner.finishedCount;
        QmLogCapture quiet;
        runner.engine.abort();
        ASSERT_TRUE(qmWaitFor([&] { return runner.finishedCount > before; }));
    }
};

QmScriptedHttpServer::Script heldAnswer()
{
    QmScriptedHttpServer::Script script;
    script.fault = QmScriptedHttpServer::eStall;
    return script;
}

TEST_F(HttpEngineNoDelayTest, TheInterposerIsInPlace)
{
    EXPECT_TRUE(CTcpNoDelay::isActive());
}

TEST_F(HttpEngineNoDelayTest, PlainDirectConnection)
{
    QmScriptedHttpServer server;
    server.script(QStringLiteral("*"), heldAnswer());
    ASSERT_TRUE(server.start());
    QmEngineRunner runner;
    runner.engine.setRequestUrl(CTransferUrl(QStringLiteral("http://127.0.0.1:%1/small").arg(server.port())));
    expectNoDelayWhileHeld(server, server.port(), runner);
}

TEST_F(HttpEngineNoDelayTest, TlsDirectConnection)
{
    QmScriptedHttpServer server {true};
    server.script(QStringLiteral("*"), heldAnswer());
    ASSERT_TRUE(server.start());
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(server.caCertificatePath());
    ASSERT_FALSE(certificates.isEmpty());
    // The pin needs the port, which is known only after start(), and has to be in place before the
    // request opens its connection.
    CCertificatePins::instance()->pin(QStringLiteral("localhost"), server.port(),
        certificates.first().digest(QCryptographicHash::Sha256));
    QmEngineRunner runner;
    runner.engine.setRequestUrl(CTransferUrl(QStringLiteral("kx2s://localhost:%1/small").arg(server.port())));
    expectNoDelayWhileHeld(server, server.port(), runner);
    // A failed ASSERT inside the helper returns only from the helper, so the pin is still removed
    // here.
    CCertificatePins::instance()->unpin(QStringLiteral("localhost"), server.port());
}

TEST_F(HttpEngineNoDelayTest, ConnectionToAProxy)
{
    QmScriptedHttpServer proxy;
    proxy.script(QStringLiteral("*"), heldAnswer());
    ASSERT_TRUE(proxy.start());
    QmEngineRunner runner;
    runner.engine.setProxyConfiguration(3, QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    runner.engine.setRequestUrl(CTransferUrl(QByteArray("http://far.example/small")));
    // The client's TCP peer is the proxy, so its port is the one to look for; far.example is only
    // named in the request.
    expectNoDelayWhileHeld(proxy, proxy.port(), runner);
}

// The caller still sees connect()'s own outcome.
TEST_F(HttpEngineNoDelayTest, RefusedConnectKeepsItsError)
{
    const int unused = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(unused, 0);
    // The port stays zero, so bind() lets the kernel choose a free one.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Bound but not listening: a connection there is refused.
    ASSERT_EQ(bind(unused, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Writes the chosen port back into address, which the connect below then uses.
    ASSERT_EQ(getsockname(unused, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    // Cleared so that a leftover value cannot pass for the error of connect().
    errno = 0;
    EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    // Checked after errno, which this call could change; the option is expected even on a socket
    // whose connect failed.
    EXPECT_TRUE(CTcpNoDelay::isSetOn(client));
    ::close(client);
    ::close(unused);
}

} // namespace
