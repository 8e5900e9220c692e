// The local HTTP server under clients that hold connections open: the limits
// on connections in all and per client address, the place an authenticated
// client keeps, and a server whose process runs out of descriptors.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include "ApiTestUtil.h"
#include "QmTestUtil.h"
#include "api/CServerBase.h"
#include "api/QHttpConnection.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "api/QHttpServer.h"

namespace httpserverlimitstest {

// Requests with "X-Auth: 1" count as authenticated; "/quit" ends the loop.
void limitsHandler(QHttpRequest* request, QHttpResponse* response)
{
    if (request->header(QStringLiteral("x-auth")) == QLatin1String("1"))
        request->markAuthenticated();
    if (request->path() == QLatin1String("/quit"))
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    apiEchoWhenEnded(request, response);
}

// A client connected from a loopback address of its choice (127.0.0.x), so
// that one process can be several clients.
int connectFrom(const char* source, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0
        || ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

int heldConnections(const QHttpServer& server)
{
    int count = 0;
    for (const QHttpConnection* connection : server.findChildren<QHttpConnection*>(QString(), Qt::FindDirectChildrenOnly))
        count += connection->isClosing() ? 0 : 1;
    return count;
}

class HttpServerLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Server.listen(CSocketBase::eTcpSocket, QStringLiteral("127.0.0.1:0")));
        QObject::connect(&m_Server, &QHttpServer::newRequest, &m_Server, limitsHandler);
        // Connected after the server's own slot: runs once it took the connections.
        QObject::connect(m_Server.listener(), &CServerBase::newConnection, &m_Server, [this] { ++m_Accepted; });
    }

    // A client from the address, taken (or refused) by the server once this returns.
    void connect(ApiRawClient& client, const char* source)
    {
        const int before = m_Accepted;
        client.adopt(connectFrom(source, m_Server.serverPort()));
        ASSERT_GE(client.fd(), 0);
        ASSERT_TRUE(qmWaitFor([&] { return m_Accepted > before; }));
    }
    static int ask(ApiRawClient& client, const QByteArray& headers = QByteArray())
    {
        if (!client.send("GET /x HTTP/1.1\r\n" + headers + "\r\n"))
            return -1;
        const QList<ApiReply> replies = client.waitForReplies(1);
        return replies.isEmpty() ? -1 : replies.last().status;
    }

    QHttpServer m_Server;
    int m_Accepted = 0;
};

} // namespace httpserverlimitstest

using namespace httpserverlimitstest;

TEST_F(HttpServerLimits, NewClientsTakeThePlaceOfTheOldestUnauthenticatedConnection)
{
    m_Server.setConnectionLimits(3, 1);
    ApiRawClient owner;
    connect(owner, "127.0.0.1");
    ASSERT_EQ(ask(owner, "X-Auth: 1\r\n"), 200);

    // Per client (one each here): the second idle stranger of 127.0.0.2
    // ends the first, not the owner's connection.
    ApiRawClient first, second;
    connect(first, "127.0.0.2");
    connect(second, "127.0.0.2");
    EXPECT_TRUE(first.waitForClose().isEmpty());
    EXPECT_EQ(ask(second), 200);

    // In all: a stranger from elsewhere ends the oldest unauthenticated one.
    ApiRawClient third;
    connect(third, "127.0.0.3");
    EXPECT_EQ(heldConnections(m_Server), 3);
    ApiRawClient fourth;
    connect(fourth, "127.0.0.4");
    EXPECT_TRUE(second.waitForClose().size() <= 1);
    EXPECT_TRUE(second.peerClosed());
    EXPECT_EQ(ask(third), 200);
    EXPECT_EQ(ask(fourth), 200);
    EXPECT_EQ(ask(owner), 200);
}

TEST_F(HttpServerLimits, WhenEveryConnectionIsAuthenticatedANewOneIsRefused)
{
    m_Server.setConnectionLimits(1, 1);
    ApiRawClient owner;
    connect(owner, "127.0.0.1");
    ASSERT_EQ(ask(owner, "X-Auth: 1\r\n"), 200);
    ApiRawClient stranger;
    connect(stranger, "127.0.0.1");
    stranger.waitForClose();
    EXPECT_TRUE(stranger.peerClosed());
    EXPECT_EQ(ask(owner), 200);
}

// Out of descriptors, the server holds fewer connections than it held, so
// that some stay free for the rest of the process: the oldest
// unauthenticated ones go at once, the authenticated one stays.
TEST_F(HttpServerLimits, RunningOutOfDescriptorsLowersTheLimitBelowWhatIsHeld)
{
    m_Server.setConnectionLimits(100, 100);
    ApiRawClient owner;
    connect(owner, "127.0.0.1");
    ASSERT_EQ(ask(owner, "X-Auth: 1\r\n"), 200);
    std::vector<std::unique_ptr<ApiRawClient>> strangers;
    for (int i = 0; i < 11; ++i) {
        strangers.push_back(std::make_unique<ApiRawClient>());
        connect(*strangers.back(), "127.0.0.2");
        ASSERT_TRUE(strangers.back()->send("POST /slow HTTP/1.1\r\nContent-Length: 10\r\n\r\na"));
    }
    ASSERT_EQ(heldConnections(m_Server), 12);

    emit m_Server.listener()->descriptorsExhausted();
    EXPECT_LT(m_Server.maxConnections(), 12);
    EXPECT_LE(m_Server.maxConnectionsPerClient(), m_Server.maxConnections());
    EXPECT_EQ(heldConnections(m_Server), m_Server.maxConnections());
    const int gone = 12 - m_Server.maxConnections();
    for (int i = 0; i < 11; ++i) {
        if (i < gone) {
            strangers[size_t(i)]->waitForClose();
            EXPECT_TRUE(strangers[size_t(i)]->peerClosed()) << i;
        }
    }
    EXPECT_EQ(ask(owner), 200);
    // A new client takes the place of the oldest stranger left.
    ApiRawClient late;
    connect(late, "127.0.0.3");
    strangers[size_t(gone)]->waitForClose();
    EXPECT_TRUE(strangers[size_t(gone)]->peerClosed());
    EXPECT_EQ(ask(late), 200);
    EXPECT_EQ(heldConnections(m_Server), m_Server.maxConnections());
}

TEST(HttpServerLimitsDefaults, AreAShareOfTheDescriptorLimit)
{
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    QHttpServer server;
    EXPECT_LE(server.maxConnections(), qMax<rlim_t>(8, limit.rlim_cur / 4));
    EXPECT_LE(server.maxConnectionsPerClient(), server.maxConnections());
    EXPECT_GE(server.maxConnectionsPerClient(), 1);
}

// The child's side of the case below: the server in a process with few
// descriptors, until a request for "/quit".
TEST(HttpServerLimitsChild, Run)
{
    const QString portFile = qEnvironmentVariable("QM_LIMITS_CHILD_PORT_FILE");
    if (portFile.isEmpty())
        GTEST_SKIP() << "child process only";
    const rlim_t descriptors = rlim_t(qEnvironmentVariableIntValue("QM_LIMITS_CHILD_NOFILE"));
    rlimit limit {descriptors, descriptors};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QHttpServer server;
    // Without the caps the process runs out of descriptors instead.
    if (qEnvironmentVariableIsSet("QM_LIMITS_CHILD_UNCAPPED"))
        server.setConnectionLimits(100000, 100000);
    ASSERT_TRUE(server.listen(CSocketBase::eTcpSocket, QStringLiteral("127.0.0.1:0")));
    QObject::connect(&server, &QHttpServer::newRequest, &server, limitsHandler);
    bool timedOut = false;
    QTimer::singleShot(kQmWaitTimeoutMs * 3, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    ASSERT_TRUE(qmWriteFile(portFile, QByteArray::number(server.serverPort())));
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut) << "no quit came";
}

// 300 clients that send a request and then their body a byte now and then,
// against a server with 256 descriptors: the owner's request is still
// answered and the process lives on, with the caps and (beyond them) when
// accepting fails for lack of descriptors.
TEST(HttpServerLimitsUnderAttack, SlowClientsLeaveTheOwnerServed)
{
    for (const bool capped : {true, false}) {
        SCOPED_TRACE(capped ? "capped" : "out of descriptors");
        QmTestDir dir;
        const QString portFile = dir.filePath(QStringLiteral("port"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QM_LIMITS_CHILD_PORT_FILE"), portFile);
        environment.insert(QStringLiteral("QM_LIMITS_CHILD_NOFILE"), QStringLiteral("256"));
        if (!capped)
            environment.insert(QStringLiteral("QM_LIMITS_CHILD_UNCAPPED"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=HttpServerLimitsChild.*"), QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray portText;
        ASSERT_TRUE(qmWaitFor([&] {
            portText = qmReadFile(portFile);
            return !portText.isEmpty() || child.state() == QProcess::NotRunning;
        }));
        ASSERT_FALSE(portText.isEmpty()) << "the child wrote no port";
        const quint16 port = quint16(portText.toUInt());

        std::vector<std::unique_ptr<ApiRawClient>> attackers;
        for (int i = 0; i < 300; ++i) {
            auto attacker = std::make_unique<ApiRawClient>();
            attacker->adopt(ApiRawClient::connectTcp(port));
            if (attacker->fd() >= 0)
                attacker->send("POST /slow HTTP/1.1\r\nContent-Length: 1000\r\n\r\na");
            attackers.push_back(std::move(attacker));
        }
        for (auto& attacker : attackers)
            attacker->send("b");

        ApiRawClient owner;
        owner.adopt(ApiRawClient::connectTcp(port));
        ASSERT_GE(owner.fd(), 0);
        ASSERT_TRUE(owner.send("GET /owner HTTP/1.1\r\n\r\n"));
        const QList<ApiReply> replies = owner.waitForReplies(1);
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies[0].status, 200);
        EXPECT_EQ(child.state(), QProcess::Running);

        attackers.clear();
        ApiRawClient quit;
        quit.adopt(ApiRawClient::connectTcp(port));
        ASSERT_TRUE(quit.send("GET /quit HTTP/1.1\r\n\r\n"));
        const bool finished = child.waitForFinished(3 * kQmWaitTimeoutMs);
        if (!finished)
            child.kill();
        ASSERT_TRUE(finished);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
    }
}
