#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QString>

class QHttpConnection;
class QHttpRequest;

// The answer to one request. Order of use: setHeader calls, one writeHead,
// any number of write, one end. Misuse is logged and otherwise ignored. Every
// response carries the header "Server"; the connection is kept open only for
// an HTTP/1.1 answer with a length (Content-Length or chunked).
class QHttpResponse : public QObject
{
    Q_OBJECT

public:
    enum StatusCode {
        STATUS_CONTINUE = 100,
        STATUS_OK = 200,
        STATUS_CREATED = 201,
        STATUS_NO_CONTENT = 204,
        STATUS_PARTIAL_CONTENT = 206,
        STATUS_MULTI_STATUS = 207,
        STATUS_MOVED_PERMANENTLY = 301,
        STATUS_FOUND = 302,
        STATUS_NOT_MODIFIED = 304,
        STATUS_BAD_REQUEST = 400,
        STATUS_UNAUTHORIZED = 401,
        STATUS_FORBIDDEN = 403,
        STATUS_NOT_FOUND = 404,
        STATUS_METHOD_NOT_ALLOWED = 405,
        STATUS_REQUEST_TIMEOUT = 408,
        STATUS_CONFLICT = 409,
        STATUS_PRECONDITION_FAILED = 412,
        STATUS_REQUEST_ENTITY_TOO_LARGE = 413,
        STATUS_REQUEST_URI_TOO_LONG = 414,
        STATUS_LOCKED = 423,
        STATUS_REQUEST_HEADER_FIELDS_TOO_LARGE = 431,
        STATUS_INTERNAL_SERVER_ERROR = 500,
        STATUS_NOT_IMPLEMENTED = 501,
        STATUS_SERVICE_UNAVAILABLE = 503
    };
    Q_ENUM(StatusCode)

    QHttpResponse(QHttpConnection* connection, QHttpRequest* request, bool keepAlive);
    ~QHttpResponse() override;

    bool isFinished() const { return m_Finished; }
    bool headerWritten() const { return m_HeaderWritten; }
    // Whether the connection closes after this response.
    bool isLast() const { return m_Last; }
    // Bytes written on the connection that the peer has not taken yet.
    qint64 bytesToWrite() const;
    // Hands what it can to the system now, without waiting.
    void flush();

    // The reason phrase of a status code, empty for an unknown one. The table
    // is filled once, before the first server starts, and only read after.
    static QByteArray reasonPhrase(int statusCode);
    // "Quillmere/<version>", the value of the header "Server".
    static QString serverHeaderValue();
    // The value of the header "Date" for now.
    static QByteArray httpDate();

public slots:
    void setHeader(const QString& field, const QString& value);
    void writeHead(int statusCode);
    void writeHead(QHttpResponse::StatusCode statusCode) { writeHead(int(statusCode)); }
    void write(const QByteArray& data);
    void end(const QByteArray& data);
    void end() { end(QByteArray()); }
    void connectionClosed();
    // Ends the response unfinished and drops its connection.
    void abortConnection();

signals:
    // Part of what was written went to the system: a sender that keeps a
    // bounded queue refills here instead of waiting for the queue to run dry.
    void bytesWritten(qint64 count);
    void allBytesWritten();
    void done();

private:
    friend class QHttpConnection;

    void writeHeaders(QByteArray& head);
    void writeHeader(QByteArray& head, const QString& field, const QString& value);
    void logCall(int statusCode) const;
    int headerIndex(const QString& field) const;
    // The connection answers in its place (an error of the exchange): the
    // response is finished without a word and later calls are ignored quietly.
    void abandon();

    QPointer<QHttpConnection> m_Connection;
    QPointer<QHttpRequest> m_Request;
    // In the order first set; a name set again (in any letter case) replaces its value.
    QList<QPair<QString, QString>> m_Headers;
    bool m_HeaderWritten = false;
    bool m_SentConnectionHeader = false;
    bool m_SentContentLengthHeader = false;
    bool m_SentTransferEncodingHeader = false;
    bool m_SentDate = false;
    bool m_KeepAlive = true;
    bool m_Last = false;
    bool m_UseChunkedEncoding = false;
    bool m_Finished = false;
    bool m_Abandoned = false;
};
