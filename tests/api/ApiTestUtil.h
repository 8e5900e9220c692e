#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "api/QHttpConnection.h"

class CSocketBase;
class QHttpRequest;
class QHttpResponse;
class QTcpServer;

// The header "Server" of every answer.
inline const QByteArray kApiServerHeader = "Quillmere/4.1.0.1316";

// One answer as a client reads it.
struct ApiReply
{
    int status = 0;
    QByteArray statusLine;
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// Splits received bytes into answers; an answer without a length is complete
// only once the peer closed.
QList<ApiReply> apiParseReplies(const QByteArray& bytes, bool peerClosed);

// A client socket (plain file descriptor) that sends and receives bytes.
class ApiRawClient
{
public:
    ApiRawClient() = default;
    explicit ApiRawClient(int fd) : m_Fd(fd) {}
    ~ApiRawClient();
    ApiRawClient(const ApiRawClient&) = delete;
    ApiRawClient& operator=(const ApiRawClient&) = delete;

    static int connectTcp(quint16 port);
    static int connectLocal(const QString& path);

    // Takes over a connected socket (closing one held before).
    void adopt(int fd)
    {
        close();
        m_Fd = fd;
    }
    int fd() const { return m_Fd; }
    bool send(const QByteArray& bytes);
    // Takes what has arrived so far, without waiting.
    void poll();
    // Waits (running the event loop) until count answers arrived, or the
    // peer closed.
    QList<ApiReply> waitForReplies(int count);
    // Waits until the peer closed; the answers received until then.
    QList<ApiReply> waitForClose();
    bool peerClosed() const { return m_Closed; }
    const QByteArray& received() const { return m_Received; }
    void close();

private:
    int m_Fd = -1;
    QByteArray m_Received;
    bool m_Closed = false;
};

// A connected pair: the server end is a QHttpConnection on the test thread
// over a real TCP or Unix socket, the client end a raw socket. Bytes sent in
// pieces reach the parser piece by piece (each piece is consumed before the
// next is sent).
class ApiConnectionPair
{
public:
    using Handler = std::function<void(QHttpRequest*, QHttpResponse*)>;

    ApiConnectionPair(bool tcp, const Handler& handler, int headerTimeoutMs = 60000, int idleTimeoutMs = 60000,
                      int bodyTimeoutMs = 60000);
    ~ApiConnectionPair();

    bool isValid() const { return m_Connection != nullptr; }
    ApiRawClient& client() { return m_Client; }
    QHttpConnection* connection() const { return m_Connection; }
    // Sends each piece and waits until the server consumed it.
    bool sendPieces(const QList<QByteArray>& pieces);

private:
    bool serverConsumed() const;

    QTcpServer* m_Listener = nullptr;
    QPointer<CSocketBase> m_Socket;
    QPointer<QHttpConnection> m_Connection;
    ApiRawClient m_Client;
};

// The echo answer of the stream tests: method, path, headers (sorted) and body.
void apiEchoWhenEnded(QHttpRequest* request, QHttpResponse* response);

// Runs curl with the arguments; false when it could not run. Output is
// stdout, errors stderr, exitCode the exit code.
bool apiRunCurl(const QStringList& arguments, QByteArray* output, int* exitCode = nullptr, QByteArray* errors = nullptr);
