#include "QHttpServer.h"

#include <QNetworkProxy>

#include "CGlobal.h"
#include "api/CServerBase.h"
#include "api/QHttpResponse.h"

QHttpServer::QHttpServer(QObject* parent)
    : QObject(parent)
{
    // Fills the status table before this server's thread answers anything.
    QHttpResponse::reasonPhrase(200);
    QHttpResponse::serverHeaderValue();
}

QHttpServer::~QHttpServer()
{
    // Connections first: each releases its socket while the listener that
    // owns the sockets still exists.
    const auto connections = findChildren<QHttpConnection*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(connections);
    delete m_Listener.data();
}

bool QHttpServer::listen(CSocketBase::_SocketType_ type, const QString& address)
{
    delete m_Listener.data();
    m_Listener = new CServerBase(type, this);
    m_Listener->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    if (!m_Certificate.isNull())
        m_Listener->setTlsIdentity(m_Certificate, m_Key);
    KX_ASSERT(connect(m_Listener, &CServerBase::newConnection, this, &QHttpServer::newConnection));
    return m_Listener->listen(address);
}

void QHttpServer::close()
{
    if (m_Listener)
        m_Listener->close();
}

quint16 QHttpServer::serverPort() const
{
    return m_Listener ? m_Listener->serverPort() : 0;
}

void QHttpServer::setTimeouts(int headerTimeoutMs, int idleTimeoutMs)
{
    m_HeaderTimeoutMs = headerTimeoutMs;
    m_IdleTimeoutMs = idleTimeoutMs;
}

void QHttpServer::setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key)
{
    m_Certificate = certificate;
    m_Key = key;
}

void QHttpServer::newConnection()
{
    while (m_Listener && m_Listener->hasPendingConnections()) {
        CSocketBase* socket = m_Listener->nextPendingConnection();
        if (!socket)
            break;
        auto* connection = new QHttpConnection(socket, this, m_HeaderTimeoutMs, m_IdleTimeoutMs);
        KX_ASSERT(connect(connection, &QHttpConnection::newRequest, this, &QHttpServer::newRequest));
    }
}
