/*
 * Runs the local HTTP server and gives each accepted request to a new responder. startPipe and
 * startTcp make a QHttpServer and listen through internalListen, which connects its requests to
 * onNewRequest. There a request passes the source check, may be marked authenticated, and is
 * routed by path to createResponder. The static functions manage the pipe and TCP instances, whose
 * pointers share one mutex; quit closes the TCP server, while stopPipeInstance ends the pipe's
 * thread.
 */
#include "CHttpApi.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QThread>
#include <QUrl>

#include "CGlobal.h"
#include "CLockOrder.h"
#include "CSettings.h"
#include "api/CHttpApiThread.h"
#include "api/CApiLogin.h"
#include "api/CHttpResponse.h"
#include "api/CLoginThrottle.h"
#include "api/CPublicJsonApi.h"
#include "api/CServerBase.h"
#include "api/CServerSideEvents.h"
#include "api/CWebApi.h"
#include "api/CWebDavResponse.h"
#include "api/CWebGui.h"
#include "api/CWebSessions.h"
#include "api/QHttpConnection.h"
#include "api/QHttpRequest.h"
#include "api/QHttpResponse.h"
#include "api/QHttpServer.h"
#include "core/IAppStateHook.h"
#include "system/CShellExtensionFiles.h"

namespace {
// Guards the two pointers, not the objects behind them. It is released before a call that waits
// for another thread's event loop.
QMutex s_HttpApiMutex;
CHttpApi* s_HttpApiTcp = nullptr; // guarded by s_HttpApiMutex
CHttpApiThread* s_HttpApiPipe = nullptr; // guarded by s_HttpApiMutex

bool httpApiShuttingDown()
{
    return !IAppStateHook::hook()->isRunning();
}

// The host and port of a "Host" value ("name", "name:port", "[v6]:port").
bool httpApiSplitHost(const QString& value, QString& host, int& port, int defaultPort)
{
    QString text = value.trimmed().toLower();
    port = defaultPort;
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    const int bracket = text.lastIndexOf(QLatin1Char(']'));
    // A colon introduces a port only after the last ']'. "[::1]" has its colons inside the
    // brackets and keeps the default port; "[::1]:8080" gives host "[::1]" and port 8080.
    if (colon > bracket) {
        bool ok = false;
        port = text.mid(colon + 1).toInt(&ok);
        // On failure port may already be overwritten and host is not set, so callers use both only
        // after true.
        if (!ok || port <= 0 || port > 65535)
            return false;
        text.truncate(colon);
    }
    host = text;
    return !host.isEmpty();
}
} // namespace

CHttpApi::CHttpApi(QObject* parent)
    : QObject(parent)
    , m_HeaderTimeoutMs(QHttpConnection::kHeaderTimeoutMs)
    , m_IdleTimeoutMs(QHttpConnection::kIdleTimeoutMs)
{
}

CHttpApi::~CHttpApi()
{
    delete m_Server.data();
}

void CHttpApi::setTimeouts(int headerTimeoutMs, int idleTimeoutMs)
{
    // Taken up by the next makeServer(); a server that is already running keeps its own values.
    m_HeaderTimeoutMs = headerTimeoutMs;
    m_IdleTimeoutMs = idleTimeoutMs;
}

QHttpServer* CHttpApi::server() const
{
    return m_Server;
}

quint16 CHttpApi::port() const
{
    return m_Server ? m_Server->serverPort() : 0;
}

bool CHttpApi::makeServer()
{
    // Deleting a null pointer does nothing, and the QPointer becomes null by itself when the
    // server goes, so this serves first starts and restarts alike.
    delete m_Server.data();
    m_Server = new QHttpServer(this);
    m_Server->setTimeouts(m_HeaderTimeoutMs, m_IdleTimeoutMs);
    return true;
}

void CHttpApi::closeServer()
{
    if (!m_Server)
        return;
    // Signals are cut first, so that nothing the closing sets off can reach onNewRequest.
    m_Server->disconnect();
    m_Server->close();
    delete m_Server.data();
}

bool CHttpApi::startPipe()
{
    if (httpApiShuttingDown())
        return false;
    const QString pipePath = CShellExtensionFiles::pipePath();
    // Set before listening, because the request checks read it: a pipe request skips the Host and
    // Origin tests and counts as authenticated.
    m_Pipe = true;
    m_Type = CSocketBase::eLocalSocket;
    makeServer();
    const bool result = !pipePath.isEmpty() && internalListen(QStringLiteral("pipe"), CSocketBase::eLocalSocket, pipePath);
    // The extension is woken even when the pipe failed: it finds the pid.
    CShellExtensionFiles::setWakeUpFlag();
    writePidFile(unsigned(QCoreApplication::applicationPid()));
    return result;
}

bool CHttpApi::startTcp()
{
    makeServer();
    const QString typeText = settings()->getString(ESetting::HttpApiType);
    QStringList choices = CSettings::getChoices(ESetting::HttpApiType);
    for (QString& choice : choices)
        choice = choice.trimmed();
    // The position in the list of choices is cast to the socket type below, so the order of the
    // setting's choices must match the values of _SocketType_.
    const int typeIndex = choices.indexOf(typeText.trimmed());
    const QString address = settings()->getString(ESetting::HttpApiPort).trimmed();
    if (address.isEmpty())
        return false;
    if (typeIndex < 0) {
        LOG_WARNING << "unknown http-api-type" << typeText;
        return false;
    }
    QHostAddress host;
    quint16 port = 0;
    CServerBase::parseAddress(address, host, port);
    // Brackets bring an IPv6 address into the form it has in a Host header: ::1 is kept as "[::1]"
    // and can be compared as text.
    m_ConfiguredHost = host.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(host.toString().toLower())
        : host.toString().toLower();
    m_Type = static_cast<CSocketBase::_SocketType_>(typeIndex);
    return internalListen(typeText, m_Type, address);
}

bool CHttpApi::internalListen(const QString& kindText, CSocketBase::_SocketType_ type, const QString& address)
{
    if (httpApiShuttingDown())
        return false;
    if (!m_Server)
        makeServer();
    LOG_INFO << "Starting api on port" << kindText << address;
    m_Type = type;
    bool ok = m_Server->listen(type, address);
    KX_ASSERT(ok);
    if (!ok)
        return false;
    ok = connect(m_Server, &QHttpServer::newRequest, this, &CHttpApi::onNewRequest);
    KX_ASSERT(ok);
    return ok;
}

// Tests prefixes in order, and whatever matches none goes to the web GUI. "/webdav/x" is not taken
// by the "/web/" test, because that one includes the closing slash. "/sse" must match as a whole.
// The root stays empty for WebDAV, events and the web GUI.
CHttpApi::ERoute CHttpApi::route(const QString& path, QString* apiRoot)
{
    QString root;
    ERoute result = eRouteWebGui;
    if (path.startsWith(QLatin1String("/api"))) {
        result = eRoutePublicJson;
        root = QStringLiteral("/api/");
    } else if (path.startsWith(QLatin1String("/web/"))) {
        result = eRouteWebJson;
        root = QStringLiteral("/api/");
    } else if (path.startsWith(QLatin1String("/webdav")) || path.startsWith(QLatin1String("/files"))) {
        result = eRouteWebDav;
    } else if (path.startsWith(QLatin1String("/login")) || path.startsWith(QLatin1String("/getLoginInformation"))
        || path.startsWith(QLatin1String("/performExternalAuthentication"))) {
        result = eRouteWebJson;
        root = QStringLiteral("/");
    } else if (path == QLatin1String("/sse")) {
        result = eRouteEvents;
    }
    if (apiRoot)
        *apiRoot = root;
    return result;
}

bool CHttpApi::isOwnHost(const QString& host) const
{
    // A listener on every address is configured as 0.0.0.0 or [::]: that is
    // no name a page of ours is loaded from.
    const bool anyAddress = host == QLatin1String("0.0.0.0") || host == QLatin1String("[::]");
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("[::1]")
        || (!anyAddress && !m_ConfiguredHost.isEmpty() && host == m_ConfiguredHost);
}

bool CHttpApi::hasLiveSession(const QHttpRequest* request)
{
    const auto cookies = CHttpResponse::parseCookies(request->header(QStringLiteral("cookie")).toUtf8());
    // A request may carry several cookies of this name, such as a stale one beside a current one;
    // a single live session is enough.
    for (const auto& cookie : cookies) {
        if (cookie.first != CHttpResponse::kSessionCookie)
            continue;
        const CWebSession session = CWebSessions::instance()->find(cookie.second);
        if (!session.isNull() && !session.m_Invalid)
            return true;
    }
    return false;
}

bool CHttpApi::hasValidCredentials(const QHttpRequest* request)
{
    QString userName;
    QString password;
    // Only looked at, never counted: the responder's own check counts a
    // failure, and a client in its delay after one gets nothing from here.
    return CHttpResponse::basicCredentials(request, &userName, &password)
        && !CLoginThrottle::instance()->isPenalised(CSocketBase::clientOfPeer(request->remoteAddress()))
        && CApiLogin::instance()->checkCredentials(userName, password);
}

bool CHttpApi::isOwnOrigin(const QString& origin) const
{
    if (m_Pipe || !m_Server)
        return false;
    const QString scheme = m_Type == CSocketBase::eSslSocket ? QStringLiteral("https") : QStringLiteral("http");
    const QString prefix = scheme + QLatin1String("://");
    if (!origin.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    QString host;
    int port = 0;
    return httpApiSplitHost(origin.mid(prefix.size()), host, port, m_Type == CSocketBase::eSslSocket ? 443 : 80)
        && isOwnHost(host) && port == int(this->port());
}

bool CHttpApi::acceptsSource(const QHttpRequest* request) const
{
    if (m_Pipe)
        return true;
    QString host;
    // Host is required over TCP: an empty value fails the split and the request is refused. The
    // port must equal the bound one, not merely be valid.
    int port = 0;
    if (!httpApiSplitHost(request->header(QStringLiteral("host")), host, port,
            m_Type == CSocketBase::eSslSocket ? 443 : 80)
        || !isOwnHost(host) || port != int(this->port()))
        return false;
    const HeaderHash& headers = request->headers();
    if (headers.contains(QStringLiteral("origin")) && !isOwnOrigin(headers.value(QStringLiteral("origin"))))
        return false;
    // Clients that are not browsers usually omit this header, so its absence is accepted; a value
    // such as "cross-site" or "same-site" is not.
    const auto site = headers.constFind(QStringLiteral("sec-fetch-site"));
    return site == headers.constEnd() || site->compare(QLatin1String("same-origin"), Qt::CaseInsensitive) == 0
        || site->compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

void CHttpApi::onNewRequest(QHttpRequest* request, QHttpResponse* response)
{
    if (httpApiShuttingDown()) {
        LOG_DEBUG << "quitting: request left unanswered";
        return;
    }
    response->setHeader(QStringLiteral("Server"), QHttpResponse::serverHeaderValue());
    if (!acceptsSource(request)) {
        LOG_WARNING << "refused a request from another site or host:" << request->header(QStringLiteral("host"))
                    << request->header(QStringLiteral("origin"));
        response->setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
        const QByteArray body = "<html><body>Forbidden</body></html>";
        response->setHeader(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8"));
        response->setHeader(QStringLiteral("Content-Length"), QString::number(body.size()));
        response->writeHead(403);
        response->end(body);
        return;
    }
    // Authenticated clients may send slow bodies and keep their connections.
    if (m_Pipe || hasLiveSession(request) || hasValidCredentials(request))
        request->markAuthenticated();
    QString path = request->path();
    // "/files//" becomes "/files", while a lone "/" is kept so that the path never gets empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString apiRoot;
    const ERoute chosen = route(path, &apiRoot);
    createResponder(chosen, apiRoot, request, response);
}

void CHttpApi::createResponder(ERoute route, const QString& apiRoot, QHttpRequest* request, QHttpResponse* response)
{
    switch (route) {
    case eRoutePublicJson: new CPublicJsonApi(request, response, apiRoot, this); break;
    case eRouteWebJson: new CWebApi(request, response, apiRoot, this); break;
    case eRouteWebDav: new CWebDavResponse(request, response, this); break;
    case eRouteEvents: new CServerSideEvents(request, response, this); break;
    case eRouteWebGui: new CWebGui(request, response, this); break;
    }
}

CHttpApi* CHttpApi::httpApi()
{
    QMutexLocker lock(&s_HttpApiMutex);
    // Made under the lock, so two first callers cannot each create one. The object belongs to the
    // thread of the first caller, which quit() has to respect.
    if (!s_HttpApiTcp)
        s_HttpApiTcp = new CHttpApi();
    return s_HttpApiTcp;
}

void CHttpApi::writePidFile(unsigned pid)
{
    CShellExtensionFiles::writePidFile(pid);
}

bool CHttpApi::startPipeInstance()
{
    if (httpApiShuttingDown() || settings()->isPortableInstallation())
        return false;
    // Held until start() returns, so that a second caller cannot make another thread meanwhile.
    // The function run by start() must therefore not call httpApi() or pipeInstance(), which take
    // the same mutex.
    QMutexLocker lock(&s_HttpApiMutex);
    if (s_HttpApiPipe)
        return s_HttpApiPipe->api()->server() != nullptr;
    s_HttpApiPipe = new CHttpApiThread(QStringLiteral("HttpApiPipe"));
    return s_HttpApiPipe->start([](CHttpApi& api) { return api.startPipe(); });
}

CHttpApi* CHttpApi::pipeInstance()
{
    QMutexLocker lock(&s_HttpApiMutex);
    return s_HttpApiPipe ? s_HttpApiPipe->api() : nullptr;
}

void CHttpApi::stopPipeInstance()
{
    CHttpApiThread* pipe = nullptr;
    {
        // Taken out under the lock but deleted after it: pipeInstance() gives null from here on,
        // and work still running on the pipe's thread can take the mutex without a deadlock.
        QMutexLocker lock(&s_HttpApiMutex);
        pipe = s_HttpApiPipe;
        s_HttpApiPipe = nullptr;
    }
    delete pipe;
}

void CHttpApi::quit()
{
    writePidFile(0);
    CShellExtensionFiles::resetWakeUpFlag();
    CHttpApi* tcp = nullptr;
    {
        QMutexLocker lock(&s_HttpApiMutex);
        // Reads the pointer directly, since httpApi() would create an instance just to close it.
        tcp = s_HttpApiTcp;
    }
    if (!tcp)
        return;
    // The server has to be closed on the thread its object lives on. A blocking queued call to the
    // current thread would wait for itself forever, hence the direct call here.
    if (tcp->thread() == QThread::currentThread())
        tcp->closeServer();
    else {
        // The other thread may need a lock to reach the queued call; if this thread held that lock
        // while waiting, neither could go on.
        QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
        QMetaObject::invokeMethod(tcp, [tcp] { tcp->closeServer(); }, Qt::BlockingQueuedConnection);
    }
}
