#pragma once

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class CHttpApi;
class QHttpRequest;
class QHttpResponse;

// The base of every responder: one object per request, made by the router,
// that takes over the request (released with the responder) and answers
// through the response. It deletes itself when its response is done, or when
// the response went away with its connection; it never touches a response
// that is gone.
class CHttpResponse : public QObject
{
    Q_OBJECT

public:
    CHttpResponse(QHttpRequest* request, QHttpResponse* response, CHttpApi* api);
    ~CHttpResponse() override;

    QHttpRequest* request() const;
    // Null once the response is gone.
    QHttpResponse* response() const;
    CHttpApi* api() const;

    // A small HTML page with the text (HTML-escaped) and its status; the
    // response is not ended.
    void writeErrorPage(int status, const QByteArray& text);
    // The data as a zlib stream when it has at least 100 bytes and the client
    // accepts deflate (a "deflate" coding in "Accept-Encoding" whose quality is
    // not 0); "Content-Encoding" is then set. Otherwise the data unchanged.
    QByteArray compressIfAccepted(const QByteArray& data);
    // A weak entity tag of the body's MD5.
    void setETag(const QByteArray& body);
    void setNoCacheHeaders();
    // Credentials allowed for the request's origin when it is the server's own.
    void setCorsHeaders();
    // The headers and status line of a preflight answer (not ended).
    void replyCorsPreflight();
    void setContentTypeForFile(const QString& fileName);

    static QByteArray htmlEscape(const QByteArray& text);
    // A zlib stream (RFC 1950) of the data at the default level.
    static QByteArray deflate(const QByteArray& data);

public slots:
    // The request has ended; the base ends the response.
    virtual void onEnd();

private:
    QPointer<QHttpRequest> m_Request;
    QPointer<QHttpResponse> m_Response;
    QPointer<CHttpApi> m_Api;
};

// (head, tail) of the data split at a position: 0 < position < size - 1 puts
// the byte at the position first in the tail; a position at or after the last
// byte gives all to the head, and one at or before 0 (-1: separator not found)
// all to the tail.
QPair<QByteArray, QByteArray> splitByteArray(int position, const QByteArray& data);

// A form-encoded value decoded: '+' is a blank, %XX the byte it names (control
// bytes other than TAB, LF and CR dropped), a '%' without two hex digits kept;
// the bytes read as UTF-8.
QString formUrlDecode(const QString& text);
