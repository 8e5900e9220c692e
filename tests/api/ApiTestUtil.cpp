#include "ApiTestUtil.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include "QmTestUtil.h"
#include "api/CSocketBase.h"
#include "api/QHttpConnection.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"

QList<ApiReply> apiParseReplies(const QByteArray& bytes, bool peerClosed)
{
    QList<ApiReply> replies;
    int pos = 0;
    while (pos < bytes.size()) {
        const int headEnd = bytes.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            break;
        ApiReply reply;
        const QList<QByteArray> lines = bytes.mid(pos, headEnd - pos).split('\n');
        reply.statusLine = lines.value(0).trimmed();
        reply.status = reply.statusLine.split(' ').value(1).toInt();
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                reply.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int bodyStart = headEnd + 4;
        if (reply.headers.contains("content-length")) {
            const int length = reply.headers.value("content-length").toInt();
            if (bytes.size() - bodyStart < length)
                break;
            reply.body = bytes.mid(bodyStart, length);
            pos = bodyStart + length;
        } else {
            if (!peerClosed)
                break;
            reply.body = bytes.mid(bodyStart);
            pos = bytes.size();
        }
        replies.append(reply);
    }
    return replies;
}

ApiRawClient::~ApiRawClient()
{
    close();
}

void ApiRawClient::close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
}

int ApiRawClient::connectTcp(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

int ApiRawClient::connectLocal(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || native.size() >= int(sizeof(address.sun_path))) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    memcpy(address.sun_path, native.constData(), size_t(native.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ApiRawClient::send(const QByteArray& bytes)
{
    qint64 sent = 0;
    while (m_Fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(m_Fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return m_Fd >= 0;
}

void ApiRawClient::poll()
{
    char buffer[65536];
    while (m_Fd >= 0 && !m_Closed) {
        const ssize_t n = ::recv(m_Fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) {
            m_Received.append(buffer, int(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            m_Closed = true;
        } else {
            break;
        }
    }
}

QList<ApiReply> ApiRawClient::waitForReplies(int count)
{
    qmWaitFor([&] {
        poll();
        return m_Closed || apiParseReplies(m_Received, false).size() >= count;
    });
    return apiParseReplies(m_Received, m_Closed);
}

QList<ApiReply> ApiRawClient::waitForClose()
{
    qmWaitFor([&] {
        poll();
        return m_Closed;
    });
    return apiParseReplies(m_Received, m_Closed);
}

ApiConnectionPair::ApiConnectionPair(bool tcp, const Handler& handler, int headerTimeoutMs, int idleTimeoutMs,
                                     int bodyTimeoutMs)
{
    CSocketBase* socket = nullptr;
    if (tcp) {
        m_Listener = new QTcpServer();
        if (!m_Listener->listen(QHostAddress::LocalHost, 0))
            return;
        m_Client.adopt(ApiRawClient::connectTcp(m_Listener->serverPort()));
        if (m_Client.fd() < 0 || !m_Listener->waitForNewConnection(kQmWaitTimeoutMs))
            return;
        QTcpSocket* accepted = m_Listener->nextPendingConnection();
        accepted->setParent(nullptr);
        socket = new CSocketBase(accepted, CSocketBase::eTcpSocket);
    } else {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        m_Client.adopt(fds[1]);
        auto* local = new QLocalSocket();
        local->setSocketDescriptor(fds[0]);
        socket = new CSocketBase(local, CSocketBase::eLocalSocket);
    }
    m_Socket = socket;
    m_Connection = new QHttpConnection(socket, nullptr, headerTimeoutMs, idleTimeoutMs, bodyTimeoutMs);
    QObject::connect(m_Connection, &QHttpConnection::newRequest, m_Connection, handler);
}

ApiConnectionPair::~ApiConnectionPair()
{
    m_Client.close();
    delete m_Connection.data();
    delete m_Listener;
    // Responses and requests left behind go with the deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ApiConnectionPair::serverConsumed() const
{
    if (!m_Socket || !m_Connection)
        return true;
    int pending = 0;
    const qintptr fd = m_Socket->socketDescriptor();
    if (fd < 0 || ::ioctl(int(fd), FIONREAD, &pending) != 0)
        return true;
    return pending == 0 && const_cast<CSocketBase*>(m_Socket.data())->bytesAvailable() == 0;
}

bool ApiConnectionPair::sendPieces(const QList<QByteArray>& pieces)
{
    for (const QByteArray& piece : pieces) {
        if (!m_Client.send(piece))
            return false;
        // The kernel holds the piece until the connection reads it.
        if (!qmWaitFor([&] {
                QCoreApplication::processEvents();
                return serverConsumed();
            }))
            return false;
    }
    return true;
}

void apiEchoWhenEnded(QHttpRequest* request, QHttpResponse* response)
{
    request->storeBody();
    QPointer<QHttpResponse> guarded(response);
    QObject::connect(request, &QHttpRequest::end, response, [request, guarded] {
        if (!guarded)
            return;
        QByteArray body = request->methodString().toUtf8() + ' ' + request->path().toUtf8() + '\n';
        QStringList names = request->headers().keys();
        names.sort();
        for (const QString& name : qAsConst(names))
            body += name.toUtf8() + '=' + request->headers().value(name).toUtf8() + '\n';
        body += "body=" + request->body();
        guarded->setHeader(QStringLiteral("Content-Length"), QString::number(body.size()));
        guarded->writeHead(200);
        guarded->end(body);
    });
}

bool apiRunCurl(const QStringList& arguments, QByteArray* output, int* exitCode, QByteArray* errors)
{
    QProcess curl;
    curl.start(QStringLiteral("/usr/bin/curl"), arguments);
    if (!curl.waitForStarted(kQmWaitTimeoutMs))
        return false;
    if (!qmWaitFor([&] { return curl.state() == QProcess::NotRunning; }))
        curl.kill();
    curl.waitForFinished(kQmWaitTimeoutMs);
    if (output)
        *output = curl.readAllStandardOutput();
    if (errors)
        *errors = curl.readAllStandardError();
    if (exitCode)
        *exitCode = curl.exitCode();
    return curl.exitStatus() == QProcess::NormalExit;
}
