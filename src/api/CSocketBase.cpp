#include "CSocketBase.h"

#include <QHostAddress>
#include <QLocalSocket>
#include <QSslSocket>
#include <QUdpSocket>

#include "CGlobal.h"
#include "core/IAppStateHook.h"

namespace {
bool socketShuttingDown()
{
    return !IAppStateHook::hook()->isRunning();
}

CSocketBase::TSocketError socketMapLocalError(QLocalSocket::LocalSocketError error)
{
    switch (error) {
    case QLocalSocket::ConnectionRefusedError: return CSocketBase::eConnectionRefused;
    case QLocalSocket::PeerClosedError: return CSocketBase::ePeerClosed;
    case QLocalSocket::ServerNotFoundError: return CSocketBase::eNotFound;
    case QLocalSocket::SocketResourceError: return CSocketBase::eOutOfResources;
    case QLocalSocket::SocketTimeoutError: return CSocketBase::eTimeOut;
    case QLocalSocket::ConnectionError: return CSocketBase::eNetworkError;
    default: return CSocketBase::eOtherError;
    }
}

CSocketBase::TSocketError socketMapNetworkError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return CSocketBase::eConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return CSocketBase::ePeerClosed;
    case QAbstractSocket::HostNotFoundError: return CSocketBase::eNotFound;
    case QAbstractSocket::SocketResourceError: return CSocketBase::eOutOfResources;
    case QAbstractSocket::SocketTimeoutError: return CSocketBase::eTimeOut;
    case QAbstractSocket::NetworkError: return CSocketBase::eNetworkError;
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError: return CSocketBase::eProxyError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return CSocketBase::eProxyAuthenticationRequired;
    case QAbstractSocket::SslHandshakeFailedError: return CSocketBase::eTlsHandshakeFailed;
    case QAbstractSocket::AddressInUseError: return CSocketBase::eAddressInUse;
    default: return CSocketBase::eOtherError;
    }
}

CSocketBase::TSocketState socketMapNetworkState(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::HostLookupState: return CSocketBase::eHostLookup;
    case QAbstractSocket::ConnectingState: return CSocketBase::eConnecting;
    case QAbstractSocket::ConnectedState: return CSocketBase::eConnected;
    case QAbstractSocket::BoundState: return CSocketBase::eBound;
    case QAbstractSocket::ClosingState: return CSocketBase::eClosing;
    default: return CSocketBase::eUnconnected;
    }
}
} // namespace

CSocketBase::CSocketBase(QIODevice* device, _SocketType_ type, QObject* parent)
    : QObject(parent)
    , m_Device(device)
    , m_Type(type)
{
    qRegisterMetaType<CSocketBase::TSocketError>("CSocketBase::TSocketError");
    qRegisterMetaType<CSocketBase::TSocketState>("CSocketBase::TSocketState");
    qRegisterMetaType<QLocalSocket::LocalSocketState>("QLocalSocket::LocalSocketState");
    qRegisterMetaType<QLocalSocket::LocalSocketError>("QLocalSocket::LocalSocketError");
    qRegisterMetaType<QAbstractSocket::SocketState>("QAbstractSocket::SocketState");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    initialize();
}

CSocketBase::~CSocketBase()
{
    finalize();
}

QLocalSocket* CSocketBase::localSocket() const
{
    return qobject_cast<QLocalSocket*>(m_Device);
}

QAbstractSocket* CSocketBase::networkSocket() const
{
    return qobject_cast<QAbstractSocket*>(m_Device);
}

void CSocketBase::reportInternal(const char* message)
{
    emit error(QString::fromLatin1(message), eOtherError);
}

bool CSocketBase::isValid()
{
    if (!m_Device) {
        LOG_CRITICAL << "Device == 0 type=" << m_Type;
        reportInternal("internal Error: Socket invalid");
        return false;
    }
    if (socketShuttingDown())
        return false;
    bool kindMatches = false;
    switch (m_Type) {
    case eLocalSocket: kindMatches = localSocket() != nullptr; break;
    case eTcpSocket:
    case eSslSocket:
    case eUdpSocket: kindMatches = networkSocket() != nullptr; break;
    default:
        LOG_CRITICAL << "unknown TSocketType" << m_Type;
        reportInternal("internal Error: Socket invailed");
        return false;
    }
    if (!kindMatches) {
        LOG_CRITICAL << "Type does not match Pointer" << m_Type;
        reportInternal("internal Error: Socket invailed");
        return false;
    }
    if (QLocalSocket* local = localSocket())
        return local->state() != QLocalSocket::ConnectedState || local->isValid();
    QAbstractSocket* network = networkSocket();
    return network->state() != QAbstractSocket::ConnectedState || network->isValid();
}

bool CSocketBase::initialize()
{
    if (!isValid()) {
        LOG_CRITICAL << "invalid";
        return false;
    }
    bool ok = true;
    if (QLocalSocket* local = localSocket()) {
        LOG_DEBUG << "initializing Local Socket " << local;
        ok &= bool(connect(local, &QLocalSocket::errorOccurred, this,
            static_cast<void (CSocketBase::*)(QLocalSocket::LocalSocketError)>(&CSocketBase::onError)));
        ok &= bool(connect(local, &QLocalSocket::stateChanged, this,
            static_cast<void (CSocketBase::*)(QLocalSocket::LocalSocketState)>(&CSocketBase::onStateChanged)));
        ok &= bool(connect(local, &QLocalSocket::connected, this, &CSocketBase::connected));
        ok &= bool(connect(local, &QLocalSocket::disconnected, this, &CSocketBase::disconnected));
        ok &= bool(connect(local, &QLocalSocket::readyRead, this, &CSocketBase::readyRead));
        ok &= bool(connect(local, &QLocalSocket::bytesWritten, this, &CSocketBase::bytesWritten));
    } else {
        QAbstractSocket* network = networkSocket();
        if (auto* tls = qobject_cast<QSslSocket*>(network)) {
            ok &= bool(connect(tls, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
                &CSocketBase::onSslErrors));
            ok &= bool(connect(tls, &QSslSocket::encrypted, this, &CSocketBase::encrypted));
            ok &= bool(connect(tls, &QSslSocket::encryptedBytesWritten, this, &CSocketBase::encryptedBytesWritten));
        }
        LOG_DEBUG << "initializing Remote Socket " << network;
        ok &= bool(connect(network, &QAbstractSocket::errorOccurred, this,
            static_cast<void (CSocketBase::*)(QAbstractSocket::SocketError)>(&CSocketBase::onError)));
        ok &= bool(connect(network, &QAbstractSocket::stateChanged, this,
            static_cast<void (CSocketBase::*)(QAbstractSocket::SocketState)>(&CSocketBase::onStateChanged)));
        ok &= bool(connect(network, &QAbstractSocket::connected, this, &CSocketBase::connected));
        ok &= bool(connect(network, &QAbstractSocket::disconnected, this, &CSocketBase::disconnected));
        ok &= bool(connect(network, &QAbstractSocket::readyRead, this, &CSocketBase::readyRead));
        ok &= bool(connect(network, &QAbstractSocket::bytesWritten, this, &CSocketBase::bytesWritten));
    }
    ok &= bool(connect(m_Device, &QObject::destroyed, this, &CSocketBase::onDeviceDestroyed));
    KX_ASSERT(ok);
    return ok;
}

bool CSocketBase::finalize()
{
    if (!m_Device) {
        LOG_WARNING << "device already gone";
        return false;
    }
    if (!m_Device->disconnect(this)) {
        LOG_DEBUG << "disconnected.";
        return false;
    }
    if (QLocalSocket* local = localSocket())
        local->abort();
    else if (QAbstractSocket* network = networkSocket())
        network->abort();
    m_Device->deleteLater();
    m_Device = nullptr;
    return true;
}

void CSocketBase::flush()
{
    if (!isValid())
        return;
    if (QLocalSocket* local = localSocket())
        local->flush();
    else if (m_Type != eUdpSocket)
        networkSocket()->flush();
}

void CSocketBase::abort()
{
    if (!isValid())
        return;
    if (QLocalSocket* local = localSocket())
        local->abort();
    else if (m_Type != eUdpSocket)
        networkSocket()->abort();
}

qint64 CSocketBase::bytesToWrite() const
{
    return m_Device ? m_Device->bytesToWrite() : 0;
}

void CSocketBase::disconnectFromHost()
{
    if (!isValid())
        return;
    if (QLocalSocket* local = localSocket())
        local->disconnectFromServer();
    else if (m_Type != eUdpSocket)
        networkSocket()->disconnectFromHost();
}

QString CSocketBase::formatPeer(const QString& address, quint16 port)
{
    QString text = address == QLatin1String("0.0.0.0") ? QString() : address;
    if (port == 0)
        return text;
    if (text.contains(QLatin1Char(':')))
        return QStringLiteral("[%2]:%1").arg(port).arg(text);
    if (!text.isEmpty())
        return QStringLiteral("%1:%2").arg(text).arg(port);
    return QString::number(port);
}

QString CSocketBase::clientOfPeer(const QString& peer)
{
    const int colon = peer.lastIndexOf(QLatin1Char(':'));
    const int bracket = peer.lastIndexOf(QLatin1Char(']'));
    return colon > bracket ? peer.left(colon) : QString();
}

QString CSocketBase::peerAddress()
{
    if (!isValid())
        return QString();
    if (QLocalSocket* local = localSocket())
        return local->fullServerName();
    if (m_Type == eUdpSocket)
        return QString();
    const QAbstractSocket* network = networkSocket();
    const QHostAddress address = network->peerAddress();
    return formatPeer(address.isNull() ? QString() : address.toString(), network->peerPort());
}

qint64 CSocketBase::bytesAvailable()
{
    if (!isValid() || m_Type == eUdpSocket)
        return 0;
    return m_Device->bytesAvailable();
}

QByteArray CSocketBase::readAll()
{
    if (!isValid() || m_Type == eUdpSocket)
        return QByteArray();
    return m_Device->readAll();
}

qint64 CSocketBase::write(const char* data, qint64 length)
{
    if (!isValid() || m_Type == eUdpSocket)
        return 0;
    return m_Device->write(data, length);
}

qintptr CSocketBase::socketDescriptor() const
{
    if (QLocalSocket* local = localSocket())
        return local->socketDescriptor();
    if (QAbstractSocket* network = networkSocket())
        return network->socketDescriptor();
    return -1;
}

void CSocketBase::onError(QLocalSocket::LocalSocketError socketError)
{
    emit error(m_Device ? m_Device->errorString() : QString(), socketMapLocalError(socketError));
}

void CSocketBase::onStateChanged(QLocalSocket::LocalSocketState socketState)
{
    switch (socketState) {
    case QLocalSocket::ConnectingState: emit stateChanged(eConnecting); break;
    case QLocalSocket::ConnectedState: emit stateChanged(eConnected); break;
    case QLocalSocket::ClosingState: emit stateChanged(eClosing); break;
    default: emit stateChanged(eUnconnected); break;
    }
}

void CSocketBase::onError(QAbstractSocket::SocketError socketError)
{
    emit error(m_Device ? m_Device->errorString() : QString(), socketMapNetworkError(socketError));
}

void CSocketBase::onStateChanged(QAbstractSocket::SocketState socketState)
{
    emit stateChanged(socketMapNetworkState(socketState));
}

void CSocketBase::onSslErrors(const QList<QSslError>& errors)
{
    QList<TSslError> mapped;
    for (const QSslError& e : errors) {
        const int code = e.error();
        if (code >= 0 && code <= 22)
            mapped << code;
        else
            mapped << 23;
    }
    emit sslErrors(mapped);
}

void CSocketBase::onModeChanged(QSslSocket::SslMode mode)
{
    emit sslModeChanged(static_cast<TSslSocketMode>(mode));
}

void CSocketBase::onDeviceDestroyed(QObject* ptr)
{
    if (ptr == m_Device) {
        LOG_TRACE << "device destroyed";
        m_Device = nullptr;
    } else {
        LOG_WARNING << "a device that is not ours was destroyed";
    }
}
