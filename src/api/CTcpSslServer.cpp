/*
 * Accepts TCP connections and hands them out either from QTcpServer's own queue or, for the TLS
 * kind, as QSslSocket objects from m_Pending. For TLS, incomingConnection gets the certificate and
 * key on demand, starts the handshake and appends the socket, and nextPendingConnection takes the
 * oldest one. One mutex covers both the queue and the pair. It is not recursive, so a method
 * holding it must not call another that takes it.
 */
#include "CTcpSslServer.h"

#include <unistd.h>

#include <QSslSocket>

#include "CGlobal.h"
#include "api/CTlsIdentity.h"

CTcpSslServer::CTcpSslServer(CSocketBase::_SocketType_ type, QObject* parent)
    : QTcpServer(parent)
    , m_Type(type)
{
    if (type != CSocketBase::eTcpSocket && type != CSocketBase::eSslSocket)
        LOG_CRITICAL << "cannot handle type: " << type;
}

CTcpSslServer::~CTcpSslServer()
{
    close();
}

void CTcpSslServer::setIdentity(const QSslCertificate& certificate, const QSslKey& key)
{
    QMutexLocker lock(&m_Mutex);
    m_Certificate = certificate;
    m_Key = key;
}

bool CTcpSslServer::readCertificates()
{
    {
        QMutexLocker lock(&m_Mutex);
        if (!m_Certificate.isNull() && !m_Key.isNull())
            return true;
    }
    // The lock is released by now, because setIdentity below takes the same mutex.
    const CTlsIdentity identity = CTlsIdentity::forServer();
    if (identity.isNull())
        return false;
    setIdentity(identity.certificate, identity.privateKey);
    return true;
}

bool CTcpSslServer::hasPendingConnections() const
{
    if (m_Type == CSocketBase::eTcpSocket)
        return QTcpServer::hasPendingConnections();
    if (m_Type != CSocketBase::eSslSocket)
        return false;
    QMutexLocker lock(&m_Mutex);
    return !m_Pending.isEmpty();
}

QTcpSocket* CTcpSslServer::nextPendingConnection()
{
    if (m_Type == CSocketBase::eTcpSocket)
        return QTcpServer::nextPendingConnection();
    QMutexLocker lock(&m_Mutex);
    return m_Pending.isEmpty() ? nullptr : m_Pending.takeFirst();
}

void CTcpSslServer::close()
{
    QMutexLocker lock(&m_Mutex);
    // Deletes just the sockets still queued; one handed out by nextPendingConnection has left the
    // list.
    qDeleteAll(m_Pending);
    m_Pending.clear();
    QTcpServer::close();
}

void CTcpSslServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_Type == CSocketBase::eTcpSocket) {
        QTcpServer::incomingConnection(socketDescriptor);
        return;
    }
    // readCertificates locks the mutex itself, so it has to run before the lock below is taken.
    if (m_Type != CSocketBase::eSslSocket || !readCertificates()) {
        LOG_CRITICAL << "no TLS certificate: connection refused";
        ::close(int(socketDescriptor));
        return;
    }
    QMutexLocker lock(&m_Mutex);
    auto* socket = new QSslSocket(this);
    socket->setProtocol(QSsl::TlsV1_2OrLater);
    socket->setLocalCertificate(m_Certificate);
    socket->setPrivateKey(m_Key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        LOG_WARNING << "cannot take the accepted socket:" << socket->errorString();
        delete socket;
        return;
    }
    // Returns before the handshake is done, so a queued socket may not be encrypted yet.
    socket->startServerEncryption();
    m_Pending.append(socket);
}
