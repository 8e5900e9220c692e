#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include "api/CTlsIdentity.h"

class QHttpRequest;
class QHttpResponse;
class QHttpServer;
class QObject;
class QThread;
class QTemporaryDir;

// A small HTTP server for tests on the program's own HTTP layer. It listens
// on 127.0.0.1 and a free port, on a local socket path, or with TLS (a
// self-signed pair of its own, for clients given caCertificatePath()); it runs
// on a thread of its own and stops when it goes away.
//
// Requests go to the first route whose prefix the path starts with, after the
// whole body has arrived (request->body()); without a route they get 404. A
// headers handler, when set, gets every request as soon as its headers are
// complete instead (for streaming and disconnect cases). Handlers run on the
// server's thread; whatever they share with the test needs a lock.
class QmTestHttpServer
{
public:
    enum EKind { eTcp, eLocal, eTls };
    using Handler = std::function<void(QHttpRequest* request, QHttpResponse* response)>;

    explicit QmTestHttpServer(EKind kind = eTcp, const QString& localPath = QString());
    ~QmTestHttpServer();
    QmTestHttpServer(const QmTestHttpServer&) = delete;
    QmTestHttpServer& operator=(const QmTestHttpServer&) = delete;

    // Set before start.
    void route(const QString& pathPrefix, const Handler& handler);
    void onHeaders(const Handler& handler);
    void setTimeouts(int headerTimeoutMs, int idleTimeoutMs);
    // Bodies above this many bytes are refused with 413 (default 64 MiB).
    void setMaxBody(qint64 bytes) { m_MaxBody = bytes; }

    bool start();
    void stop();
    // Stops listening and drops every connection, as a server that went
    // away: connections are refused until resume listens on the same port.
    void pause();
    bool resume();
    // Runs a function on the server's thread, queued (after start, before stop).
    void runOnThread(const std::function<void()>& function);

    quint16 port() const { return m_Port; }
    QString localPath() const { return m_LocalPath; }
    // "http://127.0.0.1:<port>" or "https://localhost:<port>".
    QString baseUrl() const;
    // The PEM certificate a TLS client trusts (eTls only).
    QString caCertificatePath() const;

    // Answers with a status, a body and its length.
    static void reply(QHttpResponse* response, int status, const QByteArray& body,
        const QString& contentType = QStringLiteral("text/plain"));

private:
    void dispatch(QHttpRequest* request, QHttpResponse* response);

    EKind m_Kind;
    QString m_LocalPath;
    QList<QPair<QString, Handler>> m_Routes;
    Handler m_HeadersHandler;
    int m_HeaderTimeoutMs;
    int m_IdleTimeoutMs;
    qint64 m_MaxBody;
    quint16 m_Port = 0;
    std::unique_ptr<QTemporaryDir> m_TlsFolder;
    QThread* m_Thread = nullptr;
    // Lives on the thread: the context of what runs there.
    QObject* m_Context = nullptr;
    QHttpServer* m_Server = nullptr;
    CTlsIdentity m_Identity;
    // On the thread: a server listening on the port (0: any free one).
    bool listenOnThread(quint16 port);
};
