#pragma once

#include <QObject>
#include <QPointer>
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
    // TLS: serve this pair instead of the configured or own one (before listen).
    void setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key);

signals:
    void newRequest(QHttpRequest* request, QHttpResponse* response);

public slots:
    void newConnection();

private:
    QPointer<CServerBase> m_Listener;
    int m_HeaderTimeoutMs = QHttpConnection::kHeaderTimeoutMs;
    int m_IdleTimeoutMs = QHttpConnection::kIdleTimeoutMs;
    QSslCertificate m_Certificate;
    QSslKey m_Key;
};
