#pragma once

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include "api/CWebSessions.h"

class CHttpApi;
class QHttpRequest;
class QHttpResponse;

// The base of every responder: one object per request, made by the router,
// that takes over the request (released with the responder) and answers
// through the response. It deletes itself when its response is done, or when
// the response went away with its connection; it never touches a response
// that is gone. The server object is its parent and deletes it at the latest.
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

    // ---- Web sessions and Basic authorization
    using CWebSession = ::CWebSession;
    using CWebSessions = ::CWebSessions;
    static constexpr const char* kSessionCookie = "SessionID";

    // Opens a session for this request and sets its cookie on the response.
    CWebSession createSession();
    // The session that a "SessionID" cookie of the request names (the first
    // one the table knows), or a null one.
    CWebSession findSession() const;
    // Requests through the pipe always pass; others need a session within
    // its idle and absolute time-outs that was not ended. A valid session's
    // last access is renewed; an expired one is ended.
    bool validateSession();
    // Ends the session and sets a deleting cookie; an unknown id changes nothing.
    void invalidateSession(const QByteArray& id);
    // "Authorization: Basic" with the logged-in account's user name and
    // password; while the client's delay after a failed login runs, the
    // credentials are not looked at and count as wrong.
    bool checkBasicAuthorization() const;
    QString userAgent() const;
    // The user name and password of an "Authorization: Basic" header; false
    // without one.
    static bool basicCredentials(const QHttpRequest* request, QString* userName, QString* password);
    // The name/value pairs of a "Cookie" header, unnamed ones left out.
    static QList<QPair<QByteArray, QByteArray>> parseCookies(const QByteArray& header);

    static QByteArray htmlEscape(const QByteArray& text);
    // A zlib stream (RFC 1950) of the data at the default level.
    static QByteArray deflate(const QByteArray& data);

public slots:
    // The request has ended; the base ends the response.
    virtual void onEnd();

private:
    // Path "/", HttpOnly, SameSite=Strict, and Secure on TLS.
    QString cookieAttributes() const;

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
