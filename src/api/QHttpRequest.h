#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QHttpConnection;

typedef QHash<QString, QString> HeaderHash;

// One request received by the local HTTP server: method, URL, headers (names
// lower-cased; a later line of the same name replaces an earlier one, and a
// second "Host" or "Origin" line is refused by the connection) and,
// when a receiver asks for it, the body. Made by its connection; owned by its
// response until a responder takes it, and released with that owner.
class QHttpRequest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(HeaderHash headers READ headers)
    Q_PROPERTY(QString remoteAddress READ remoteAddress)
    Q_PROPERTY(HttpMethod method READ method)
    Q_PROPERTY(QUrl url READ url)
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(QString httpVersion READ httpVersion)

public:
    // Numbered like http-parser's method codes.
    enum HttpMethod {
        HTTP_DELETE = 0,
        HTTP_GET,
        HTTP_HEAD,
        HTTP_POST,
        HTTP_PUT,
        HTTP_CONNECT,
        HTTP_OPTIONS,
        HTTP_TRACE,
        HTTP_COPY,
        HTTP_LOCK,
        HTTP_MKCOL,
        HTTP_MOVE,
        HTTP_PROPFIND,
        HTTP_PROPPATCH,
        HTTP_SEARCH,
        HTTP_UNLOCK,
        HTTP_REPORT,
        HTTP_MKACTIVITY,
        HTTP_CHECKOUT,
        HTTP_MERGE,
        HTTP_MSEARCH,
        HTTP_NOTIFY,
        HTTP_SUBSCRIBE,
        HTTP_UNSUBSCRIBE,
        HTTP_PATCH,
        HTTP_PURGE
    };
    Q_ENUM(HttpMethod)

    // What storeBody() keeps at most unless the receiver says otherwise.
    static constexpr qint64 kDefaultMaxStoredBody = 64 * 1024 * 1024;

    explicit QHttpRequest(QHttpConnection* connection, QObject* parent = nullptr);
    ~QHttpRequest() override;

    // The value of a header in any letter case, empty when absent.
    QString header(const QString& field) const;
    const HeaderHash& headers() const { return m_Headers; }
    HttpMethod method() const { return m_Method; }
    QString methodString() const;
    const QUrl& url() const { return m_Url; }
    // The URL path; percent sequences stay as they were received.
    QString path() const;
    const QString& httpVersion() const { return m_Version; }
    const QString& remoteAddress() const { return m_RemoteAddress; }
    const QByteArray& body() const { return m_Body; }
    bool successful() const { return m_Success; }

    // Keeps every body chunk in body() from now on (calling it again changes
    // nothing but the limit). A body above maxBytes ends the exchange with 413.
    void storeBody(qint64 maxBytes = kDefaultMaxStoredBody);
    // The most body bytes this request's receiver takes (-1: no limit); more
    // end the exchange with 413 and the connection is closed.
    void setMaxBodySize(qint64 bytes) { m_MaxBodySize = bytes; }
    qint64 maxBodySize() const { return m_MaxBodySize; }
    // The router found the request's client authenticated (the pipe's
    // checked peer, a live session or valid credentials): its body may take
    // as long as it takes, and its connection is not given up for others.
    void markAuthenticated() { m_Authenticated = true; }
    bool isAuthenticated() const { return m_Authenticated; }

signals:
    // One chunk of the body.
    void data(const QByteArray& data);
    // The message is complete, or the connection went away before that.
    void end();

private slots:
    void appendBody(const QByteArray& data);

private:
    friend class QHttpConnection;

    void setMethod(HttpMethod method) { m_Method = method; }
    void setVersion(const QString& version) { m_Version = version; }
    void setUrl(const QUrl& url) { m_Url = url; }
    void setHeaders(const HeaderHash& headers) { m_Headers = headers; }
    void setRemoteAddress(const QString& address) { m_RemoteAddress = address; }
    void setSuccessful(bool success) { m_Success = success; }

    QHttpConnection* m_Connection;
    HeaderHash m_Headers;
    HttpMethod m_Method = HTTP_GET;
    QUrl m_Url;
    QString m_Version;
    QString m_RemoteAddress;
    QByteArray m_Body;
    qint64 m_MaxBodySize = -1;
    bool m_Success = false;
    bool m_Authenticated = false;
};
