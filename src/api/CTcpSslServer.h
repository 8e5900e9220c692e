#pragma once

#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include "api/CSocketBase.h"

class QSslSocket;

// The TCP listener of the plain and the TLS kind. The TLS kind starts the
// server side of the handshake on each accepted socket (TLS 1.2 or later) and
// queues it at once; the handshake completes on the socket's own thread.
class CTcpSslServer : public QTcpServer
{
    Q_OBJECT

public:
    CTcpSslServer(CSocketBase::_SocketType_ type, QObject* parent = nullptr);
    ~CTcpSslServer() override;

    // TLS kind: the pair to serve; without one the configured or the
    // installation's own pair is read at the first connection.
    void setIdentity(const QSslCertificate& certificate, const QSslKey& key);
    // Loads the pair to serve (see CTlsIdentity::forServer); false without one.
    bool readCertificates();

    bool hasPendingConnections() const override;
    QTcpSocket* nextPendingConnection() override;
    void close();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    CSocketBase::_SocketType_ m_Type;
    // Guards the pending list and the pair.
    mutable QMutex m_Mutex;
    QList<QSslSocket*> m_Pending;
    QSslCertificate m_Certificate;
    QSslKey m_Key;
};
