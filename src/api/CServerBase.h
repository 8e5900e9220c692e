#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>

#include "api/CSocketBase.h"

class QNetworkProxy;
class QUdpSocket;
class CPipeServer;
class CTcpSslServer;

// One listener of any transport; hands out the accepted connections as
// CSocketBase objects (children of this listener).
class CServerBase : public QObject
{
    Q_OBJECT

public:
    explicit CServerBase(CSocketBase::_SocketType_ type, QObject* parent = nullptr);
    ~CServerBase() override;

    CSocketBase::_SocketType_ type() const { return m_Type; }

    // The local kind listens on a socket path; the network kinds on
    // "port" (127.0.0.1 only), "address", "address:port", "[v6]:port" or a
    // bare IPv6 address. A missing or invalid port means any free port. An
    // address that is not a loopback one is used as written, with a warning.
    bool listen(const QString& address);
    bool isValid() const;
    bool hasPendingConnections() const;
    CSocketBase* nextPendingConnection();
    void close();
    void setProxy(const QNetworkProxy& proxy);
    // TLS kind: serve this pair rather than the configured or own one.
    void setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key);

    // Where it listens: the bound address and port of the network kinds.
    QHostAddress serverAddress() const;
    quint16 serverPort() const;

    // The host and port of a listen address of the network kinds (above).
    static void parseAddress(const QString& address, QHostAddress& host, quint16& port);

signals:
    void newConnection();
    // A connection could not be taken for lack of descriptors; accepting
    // resumes by itself shortly after.
    void descriptorsExhausted();

private:
    void onAcceptError(QAbstractSocket::SocketError error);
    void resumeAccepting();

    CSocketBase::_SocketType_ m_Type;
    CPipeServer* m_Pipe = nullptr;
    CTcpSslServer* m_Tcp = nullptr;
    QUdpSocket* m_Udp = nullptr;
    // Refused accepts: counted, and logged once a minute at most.
    qint64 m_AcceptFailures = 0;
    QElapsedTimer m_AcceptFailureLog;
};
