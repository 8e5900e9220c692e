#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "api/CSocketBase.h"

class QHttpRequest;
class QHttpResponse;
class QHttpServer;

// The local API server: one HTTP server on one endpoint whose requests are
// handed, by their path, to a fresh responder each. Two instances exist: the
// pipe instance (local socket, for the file-manager extension and other local
// programs; its requests count as authenticated) on a thread of its own, and
// the TCP instance, restarted after each login when "http-api-port" is set.
//
// Requests over TCP must name this server in "Host" (localhost, 127.0.0.1,
// [::1] or the configured address, with our port); a present "Origin" must be
// our own origin and a present "Sec-Fetch-Site" "same-origin" or "none".
// Anything else is answered 403 and the connection closed, so that pages of
// other sites cannot reach the API through the user's browser.
class CHttpApi : public QObject
{
    Q_OBJECT

public:
    enum ERoute { eRoutePublicJson, eRouteWebJson, eRouteWebDav, eRouteEvents, eRouteWebGui };

    explicit CHttpApi(QObject* parent = nullptr);
    ~CHttpApi() override;

    bool startPipe();
    bool startTcp();
    bool internalListen(const QString& kindText, CSocketBase::_SocketType_ type, const QString& address);

    // Whether this is the pipe instance (set by startPipe, never cleared).
    bool isPipe() const { return m_Pipe; }
    CSocketBase::_SocketType_ socketType() const { return m_Type; }
    // The current server (null before a start or after quit).
    QHttpServer* server() const;
    // The bound port of a network endpoint, 0 otherwise.
    quint16 port() const;
    // The header and idle time-outs of the servers started from now on.
    void setTimeouts(int headerTimeoutMs, int idleTimeoutMs);

    // Whether an "Origin" value is this server's own (never for the pipe).
    bool isOwnOrigin(const QString& origin) const;
    // The responder of a path (trailing '/' already removed) and, for the
    // JSON routes, the API root it gets.
    static ERoute route(const QString& path, QString* apiRoot = nullptr);

    // The TCP instance, made on first use.
    static CHttpApi* httpApi();
    // 0 removes the pid file, any other value writes it.
    static void writePidFile(unsigned pid);

    // The pipe instance, started on its own thread; false while quitting, for
    // a portable installation, or when it does not listen.
    static bool startPipeInstance();
    static CHttpApi* pipeInstance();
    // At exit: closes the pipe (its socket file goes) and ends its thread.
    static void stopPipeInstance();
    // Quit began (the application state is already set): the pid file and
    // the wake-up flag go, the TCP instance's server is closed and deleted.
    // The pipe stays open and ignores requests.
    static void quit();

public slots:
    void onNewRequest(QHttpRequest* request, QHttpResponse* response);

protected:
    // Makes the responder of an accepted request, a child of this object; it
    // owns the exchange from then on and deletes itself once it is done.
    virtual void createResponder(ERoute route, const QString& apiRoot, QHttpRequest* request, QHttpResponse* response);

private:
    bool makeServer();
    void closeServer();
    // Whether a TCP request may be answered (see the class comment).
    bool acceptsSource(const QHttpRequest* request) const;
    bool isOwnHost(const QString& host) const;
    // The request names a session that was opened and not ended.
    static bool hasLiveSession(const QHttpRequest* request);
    // The request carries the account's right Basic credentials.
    static bool hasValidCredentials(const QHttpRequest* request);

    QPointer<QHttpServer> m_Server;
    bool m_Pipe = false;
    CSocketBase::_SocketType_ m_Type = CSocketBase::eTcpSocket;
    // The host of "http-api-port" when one is written there (lower case).
    QString m_ConfiguredHost;
    int m_HeaderTimeoutMs;
    int m_IdleTimeoutMs;
};
