/*
 * Keeps a QHttpServer on a thread of its own and steers it from the test's thread. Work reaches
 * that thread as functions invoked on m_Context: start, pause, resume and stop block until theirs
 * has run, while runOnThread only queues. Each request enters through dispatch, which hands it to
 * the headers handler, to a route once its body is complete, or to a 404. Because of the blocking
 * calls, a handler must not call start's counterparts pause, resume or stop itself: the thread
 * would wait for itself.
 */
#include "QmTestHttpServer.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include "api/CTlsIdentity.h"
#include "api/QHttpConnection.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "api/QHttpServer.h"

QmTestHttpServer::QmTestHttpServer(EKind kind, const QString& localPath)
    : m_Kind(kind)
    , m_LocalPath(localPath)
    , m_HeaderTimeoutMs(QHttpConnection::kHeaderTimeoutMs)
    , m_IdleTimeoutMs(QHttpConnection::kIdleTimeoutMs)
    , m_MaxBody(QHttpRequest::kDefaultMaxStoredBody)
{
}

QmTestHttpServer::~QmTestHttpServer()
{
    stop();
}

void QmTestHttpServer::route(const QString& pathPrefix, const Handler& handler)
{
    // The order of the calls counts, since dispatch takes the first match: a prefix such as "/"
    // has to come after the narrower ones.
    m_Routes.append(qMakePair(pathPrefix, handler));
}

void QmTestHttpServer::onHeaders(const Handler& handler)
{
    m_HeadersHandler = handler;
}

void QmTestHttpServer::setTimeouts(int headerTimeoutMs, int idleTimeoutMs)
{
    m_HeaderTimeoutMs = headerTimeoutMs;
    m_IdleTimeoutMs = idleTimeoutMs;
}

QString QmTestHttpServer::baseUrl() const
{
    if (m_Kind == eTls)
        return QStringLiteral("https://localhost:%1").arg(m_Port);
    if (m_Kind == eLocal)
        return QStringLiteral("http://localhost");
    return QStringLiteral("http://127.0.0.1:%1").arg(m_Port);
}

QString QmTestHttpServer::caCertificatePath() const
{
    // The folder is made by start for TLS, so the path is empty before that and for the other
    // kinds.
    return m_TlsFolder ? m_TlsFolder->filePath(CTlsIdentity::certificateFileName()) : QString();
}

void QmTestHttpServer::reply(QHttpResponse* response, int status, const QByteArray& body, const QString& contentType)
{
    response->setHeader(QStringLiteral("Content-Type"), contentType);
    response->setHeader(QStringLiteral("Content-Length"), QString::number(body.size()));
    response->writeHead(status);
    response->end(body);
}

void QmTestHttpServer::dispatch(QHttpRequest* request, QHttpResponse* response)
{
    if (m_HeadersHandler) {
        m_HeadersHandler(request, response);
        return;
    }
    const QString path = request->path();
    for (const auto& route : qAsConst(m_Routes)) {
        if (!path.startsWith(route.first))
            continue;
        // Asked for before the body arrives, so that the handler finds it stored at the end
        // signal.
        request->storeBody(m_MaxBody);
        const Handler handler = route.second;
        // The response may be deleted or already finished before the body ends, for example when
        // the client leaves. The guarded pointer turns null then and the handler is not called.
        QPointer<QHttpResponse> guarded(response);
        QObject::connect(request, &QHttpRequest::end, request, [handler, request, guarded] {
            if (guarded && !guarded->isFinished())
                handler(request, guarded);
        });
        return;
    }
    // The response is the context here, so the connection ends with it and the plain pointer
    // cannot dangle.
    QObject::connect(request, &QHttpRequest::end, response, [response] { reply(response, 404, "no route"); });
}

bool QmTestHttpServer::start()
{
    if (m_Thread)
        return false;
    CTlsIdentity identity;
    // The key pair is made before the thread, so a failure here leaves no thread to take down.
    if (m_Kind == eTls) {
        m_TlsFolder = std::make_unique<QTemporaryDir>();
        identity = CTlsIdentity::loadOrCreate(m_TlsFolder->path());
        if (identity.isNull())
            return false;
    }
    m_Thread = new QThread();
    m_Thread->setObjectName(QStringLiteral("QmTestHttpServer"));
    m_Context = new QObject();
    m_Context->moveToThread(m_Thread);
    m_Thread->start();
    m_Identity = identity;
    bool listening = false;
    // Blocking keeps the local variable alive while the other thread writes to it.
    QMetaObject::invokeMethod(
        m_Context, [this, &listening] { listening = listenOnThread(0); }, Qt::BlockingQueuedConnection);
    // Takes the thread down again, so that start can be called once more after a failure.
    if (!listening)
        stop();
    return listening;
}

bool QmTestHttpServer::listenOnThread(quint16 port)
{
    // Created on the thread that will use it, and for the same reason deleted there in pause and
    // stop.
    m_Server = new QHttpServer();
    m_Server->setTimeouts(m_HeaderTimeoutMs, m_IdleTimeoutMs);
    if (!m_Identity.isNull())
        m_Server->setTlsIdentity(m_Identity.certificate, m_Identity.privateKey);
    QObject::connect(m_Server, &QHttpServer::newRequest, m_Server,
        [this](QHttpRequest* request, QHttpResponse* response) { dispatch(request, response); });
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    bool listening = false;
    switch (m_Kind) {
    case eLocal: listening = m_Server->listen(CSocketBase::eLocalSocket, m_LocalPath); break;
    case eTls: listening = m_Server->listen(CSocketBase::eSslSocket, address); break;
    case eTcp: listening = m_Server->listen(CSocketBase::eTcpSocket, address); break;
    }
    // With port 0 this is the port the system chose. resume passes it back in, so clients keep
    // their URL.
    m_Port = m_Server->serverPort();
    return listening;
}

void QmTestHttpServer::pause()
{
    if (!m_Context)
        return;
    QMetaObject::invokeMethod(
        m_Context,
        [this] {
            delete m_Server;
            // The null pointer is what tells resume that it has to listen again; without a pause
            // before it, resume just reports true.
            m_Server = nullptr;
        },
        Qt::BlockingQueuedConnection);
}

bool QmTestHttpServer::resume()
{
    if (!m_Context)
        return false;
    bool listening = false;
    const quint16 port = m_Port;
    QMetaObject::invokeMethod(
        m_Context,
        [this, &listening, port] {
            if (!m_Server)
                listening = listenOnThread(port);
            else
                listening = true;
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

void QmTestHttpServer::runOnThread(const std::function<void()>& function)
{
    if (m_Context)
        QMetaObject::invokeMethod(m_Context, function, Qt::QueuedConnection);
}

void QmTestHttpServer::stop()
{
    if (!m_Thread)
        return;
    QMetaObject::invokeMethod(
        m_Context,
        [this] {
            delete m_Server;
            m_Server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    // Deleted as the thread finishes, with what the server left to delete.
    m_Context->deleteLater();
    m_Context = nullptr;
    m_Thread->quit();
    // A QThread must not be destroyed while it runs, so the wait comes before the delete.
    m_Thread->wait();
    delete m_Thread;
    m_Thread = nullptr;
}
