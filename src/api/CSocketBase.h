#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QSslError>
#include <QSslSocket>

class QIODevice;
class QNetworkProxy;
class QAuthenticator;

// One connected socket of any transport (local socket, TCP, TLS, UDP) behind
// one set of operations and signals, so the HTTP layer does not care which.
// Owns the wrapped device: it is deleted (later) with this object. Once the
// client quits every operation does nothing and returns its neutral value.
class CSocketBase : public QObject
{
    Q_OBJECT

public:
    // Also the choice index of the setting "http-api-type".
    enum _SocketType_ { eLocalSocket = 0, eTcpSocket = 1, eSslSocket = 2, eUdpSocket = 3 };
    Q_ENUM(_SocketType_)

    enum TSocketError {
        eConnectionRefused = 0,
        ePeerClosed = 1,
        eNotFound = 2,
        eOutOfResources = 3,
        eTimeOut = 4,
        eNetworkError = 5,
        eOtherError = 6,
        eProxyError = 7,
        eProxyAuthenticationRequired = 8,
        eTlsHandshakeFailed = 9,
        eAddressInUse = 10
    };
    Q_ENUM(TSocketError)

    enum TSocketState {
        eUnconnected = 0,
        eConnecting = 1,
        eConnected = 2,
        eClosing = 5,
        eHostLookup = 6,
        eBound = 7
    };
    Q_ENUM(TSocketState)

    // Qt's certificate-error numbers 0 to 22; 23 any other error, 24 no TLS support.
    typedef int TSslError;
    enum TSslSocketMode { eUnencrypted = 0, eClientMode = 1, eServerMode = 2 };
    Q_ENUM(TSslSocketMode)

    CSocketBase(QIODevice* device, _SocketType_ type, QObject* parent = nullptr);
    ~CSocketBase() override;

    _SocketType_ type() const { return m_Type; }
    bool isValid();
    bool initialize();
    bool finalize();
    void flush();
    void disconnectFromHost();
    // Closes at once, dropping what was not sent yet.
    void abort();
    // Bytes written but not handed to the system yet.
    qint64 bytesToWrite() const;
    // "host:port", "[v6]:port", or the server name of a local socket.
    QString peerAddress();
    qint64 bytesAvailable();
    QByteArray readAll();
    qint64 write(const char* data, qint64 length);
    qint64 write(const QByteArray& data) { return write(data.constData(), data.size()); }
    // The descriptor of a network or local socket, -1 without one.
    qintptr socketDescriptor() const;

    // The peer text for an address and port (see peerAddress).
    static QString formatPeer(const QString& address, quint16 port);
    // The client of a peer text: its address without the port (empty for a
    // local socket, whose clients are told apart by their checked uid).
    static QString clientOfPeer(const QString& peer);

signals:
    void stateChanged(CSocketBase::TSocketState state);
    void error(const QString& message, CSocketBase::TSocketError error);
    void connected();
    void disconnected();
    void readyRead();
    void hostFound();
    void proxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void encrypted();
    void sslErrors(const QList<CSocketBase::TSslError>& errors);
    void encryptedBytesWritten(qlonglong written);
    void bytesWritten(qlonglong written);
    void sslModeChanged(CSocketBase::TSslSocketMode mode);

public slots:
    void onError(QLocalSocket::LocalSocketError socketError);
    void onStateChanged(QLocalSocket::LocalSocketState socketState);
    void onError(QAbstractSocket::SocketError socketError);
    void onStateChanged(QAbstractSocket::SocketState socketState);
    void onSslErrors(const QList<QSslError>& errors);
    void onModeChanged(QSslSocket::SslMode mode);
    void onDeviceDestroyed(QObject* ptr);

private:
    QLocalSocket* localSocket() const;
    QAbstractSocket* networkSocket() const;
    void reportInternal(const char* message);

    QIODevice* m_Device = nullptr;
    _SocketType_ m_Type;
};

Q_DECLARE_METATYPE(CSocketBase::TSocketError)
Q_DECLARE_METATYPE(CSocketBase::TSocketState)
