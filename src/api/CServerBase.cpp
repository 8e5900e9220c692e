#include "CServerBase.h"

#include <QLocalSocket>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "CGlobal.h"
#include "api/CPipeServer.h"
#include "api/CTcpSslServer.h"

CServerBase::CServerBase(CSocketBase::_SocketType_ type, QObject* parent)
    : QObject(parent)
    , m_Type(type)
{
    switch (type) {
    case CSocketBase::eLocalSocket:
        m_Pipe = new CPipeServer(this);
        KX_ASSERT(connect(m_Pipe, &QLocalServer::newConnection, this, &CServerBase::newConnection));
        break;
    case CSocketBase::eTcpSocket:
    case CSocketBase::eSslSocket:
        m_Tcp = new CTcpSslServer(type, this);
        KX_ASSERT(connect(m_Tcp, &QTcpServer::newConnection, this, &CServerBase::newConnection));
        KX_ASSERT(connect(m_Tcp, &QTcpServer::acceptError, this, &CServerBase::onAcceptError));
        break;
    case CSocketBase::eUdpSocket: m_Udp = new QUdpSocket(this); break;
    default: break;
    }
}

CServerBase::~CServerBase()
{
    close();
}

namespace {
// After a refused accept the listener tries again this soon: the server has
// given up a connection by then when it could.
constexpr int kResumeAcceptMs = 50;
// A run of refused accepts is logged at most this often.
constexpr qint64 kAcceptFailureLogMs = 60 * 1000;
} // namespace

void CServerBase::onAcceptError(QAbstractSocket::SocketError error)
{
    // The listener paused itself: it must not stay paused, or the API is
    // locked out for good.
    ++m_AcceptFailures;
    if (!m_AcceptFailureLog.isValid() || m_AcceptFailureLog.hasExpired(kAcceptFailureLogMs)) {
        LOG_WARNING << "cannot accept connections:" << (m_Tcp ? m_Tcp->errorString() : QString()) << error
                    << "-" << m_AcceptFailures << "refused so far; going on";
        m_AcceptFailureLog.start();
    }
    if (error == QAbstractSocket::SocketResourceError)
        emit descriptorsExhausted();
    QTimer::singleShot(kResumeAcceptMs, this, &CServerBase::resumeAccepting);
}

void CServerBase::resumeAccepting()
{
    if (m_Tcp && m_Tcp->isListening())
        m_Tcp->resumeAccepting();
}

bool CServerBase::isValid() const
{
    switch (m_Type) {
    case CSocketBase::eLocalSocket: return m_Pipe != nullptr;
    case CSocketBase::eTcpSocket:
    case CSocketBase::eSslSocket: return m_Tcp != nullptr;
    case CSocketBase::eUdpSocket: return m_Udp != nullptr;
    default: return true;
    }
}

void CServerBase::parseAddress(const QString& address, QHostAddress& host, quint16& port)
{
    const QStringList parts = address.split(QLatin1Char(':'));
    QString hostText;
    QString portText;
    if (parts.size() == 1) {
        if (address.contains(QLatin1Char('.')))
            hostText = address;
        else
            portText = address;
    } else if (parts.size() == 2) {
        hostText = parts[0];
        portText = parts[1];
    } else {
        const int split = address.indexOf(QLatin1String("]:"));
        if (split >= 0) {
            hostText = address.left(split);
            portText = address.mid(split + 2);
        } else {
            hostText = address;
        }
        if (hostText.startsWith(QLatin1Char('[')))
            hostText.remove(0, 1);
        if (hostText.endsWith(QLatin1Char(']')))
            hostText.chop(1);
    }
    // A bare port stays on this machine: other hosts are reached only by an
    // address written out.
    host = hostText.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(hostText);
    bool ok = false;
    const uint number = portText.toUInt(&ok);
    port = ok && number <= 65535 ? quint16(number) : 0;
}

bool CServerBase::listen(const QString& address)
{
    if (!isValid())
        return false;
    if (m_Pipe)
        return m_Pipe->listenOn(address);
    QHostAddress host;
    quint16 port = 0;
    parseAddress(address, host, port);
    if (host.isNull()) {
        LOG_WARNING << "not an address to listen on:" << address;
        return false;
    }
    if (!host.isLoopback())
        LOG_WARNING << "the API listens on a non-loopback address:" << host.toString()
                    << "- other machines may reach it";
    if (m_Tcp) {
        // The pair is read (or made) before the first client waits for it.
        if (m_Type == CSocketBase::eSslSocket && !m_Tcp->readCertificates()) {
            LOG_WARNING << "no TLS certificate and key: not listening";
            return false;
        }
        if (!m_Tcp->listen(host, port)) {
            LOG_WARNING << "listen failed:" << m_Tcp->errorString();
            return false;
        }
        return true;
    }
    if (m_Udp) {
        if (!m_Udp->bind(host, port, QAbstractSocket::DontShareAddress)) {
            LOG_WARNING << "bind failed:" << m_Udp->errorString();
            return false;
        }
        return true;
    }
    return false;
}

bool CServerBase::hasPendingConnections() const
{
    if (m_Pipe)
        return m_Pipe->hasPendingConnections();
    if (m_Tcp)
        return m_Tcp->hasPendingConnections();
    if (m_Udp)
        return m_Udp->hasPendingDatagrams();
    return false;
}

CSocketBase* CServerBase::nextPendingConnection()
{
    if (m_Pipe) {
        QLocalSocket* socket = m_Pipe->nextPendingConnection();
        return socket ? new CSocketBase(socket, m_Type, this) : nullptr;
    }
    if (m_Tcp) {
        QTcpSocket* socket = m_Tcp->nextPendingConnection();
        return socket ? new CSocketBase(socket, m_Type, this) : nullptr;
    }
    return nullptr;
}

void CServerBase::close()
{
    if (m_Pipe)
        m_Pipe->closePipe();
    if (m_Tcp)
        m_Tcp->close();
}

void CServerBase::setProxy(const QNetworkProxy& proxy)
{
    if (m_Tcp)
        m_Tcp->setProxy(proxy);
    if (m_Udp)
        m_Udp->setProxy(proxy);
}

void CServerBase::setTlsIdentity(const QSslCertificate& certificate, const QSslKey& key)
{
    if (m_Tcp)
        m_Tcp->setIdentity(certificate, key);
}

QHostAddress CServerBase::serverAddress() const
{
    if (m_Tcp)
        return m_Tcp->serverAddress();
    if (m_Udp)
        return m_Udp->localAddress();
    return QHostAddress();
}

quint16 CServerBase::serverPort() const
{
    if (m_Tcp)
        return m_Tcp->serverPort();
    if (m_Udp)
        return m_Udp->localPort();
    return 0;
}
