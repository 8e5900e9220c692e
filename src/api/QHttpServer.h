#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QSslCertificate>
#include <QSslKey>

#include "api/CServerBase.h"
#include "api/CSocketBase.h"
#include "api/QHttpConnection.h"

class QHttpRequest;
class QHttpResponse;

// The local HTTP server on one endpoint: accepts connections on its listener
// and announces each request with newRequest. Lives on the thread that made
// it; its connections, requests and responses too.
//
// It holds at most a number of connections in all and per client address
// (by default a share of the process's descriptor limit, so that slow
// clients cannot use up the descriptors the rest of the program needs). A
// connection beyond a limit takes the place of the oldest one that never
// carried an authenticated request; when there is none it is refused. When
// the process has no descriptor left for a new connection, or a new one is
// among the last few below the limit, the server lowers its limit below what
// it holds, leaving descriptors for the rest of the process, and gives up the
// oldest such connections down to it.
class QHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit QHttpServer(QObject* parent = nullptr);
    ~QHttpServer() override;

    // Listens on the address (forms of CServerBase::listen); a listener made
    // earlier is replaced.
    bool listen(CSocketBase::_SocketType_ type, const QString& address);
    // Closes the listener; open connections stay.
    void close();
    CServerBase* listener() const { return m_Listener; }
    // The bound port of a network listener, 0 otherwise.
    quint16 serverPort() const;

    // The header and idle time-outs of connections accepted from now on.
    void setTimeouts(int headerTimeoutMs, int idleTimeoutMs);
    // The most connections held at once, in all and per client address.
    void setConnectionLimits(int total, int perClient);
    int maxConnections() const { return m_MaxConnections; }
    int maxConnectionsPerClient() const { return m_MaxPerClient; }
    // A share of the soft descriptor limit of the process.
    static int defaultConnectionLimit();
    // TLS: serve this pair instead of the configured or own one (before listen).
    void setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key);

signals:
    void newRequest(QHttpRequest* request, QHttpResponse* response);

public slots:
    void newConnection();
    // The system refused a connection for lack of descriptors.
    void onDescriptorsExhausted();

private:
    // Makes room for the new connection within the limits; false when it is
    // to be refused.
    bool admit(const QString& client);
    // The oldest connection without an authenticated request (of the client
    // when one is given), or none.
    QHttpConnection* evictable(const QString* client) const;
    void dropClosed();
    // Out of descriptors or nearly: lowers the limit below what is held and
    // gives up the oldest unauthenticated connections down to it.
    void shedConnections();
    // The soft descriptor limit of the process.
    static int descriptorLimit();

    QPointer<CServerBase> m_Listener;
    int m_HeaderTimeoutMs = QHttpConnection::kHeaderTimeoutMs;
    int m_IdleTimeoutMs = QHttpConnection::kIdleTimeoutMs;
    int m_BodyTimeoutMs = QHttpConnection::kBodyTimeoutMs;
    int m_MaxConnections;
    int m_MaxPerClient;
    // In the order they were accepted, with their client addresses.
    QList<QPair<QPointer<QHttpConnection>, QString>> m_Connections;
    QSslCertificate m_Certificate;
    QSslKey m_Key;
};
