/*
 * Applies the stored proxy configuration to all of the process's Qt networking and announces each
 * change. The central step is reinit, which runs after a settings reset, a proxy change or, in
 * script mode, a timer. Proxy scripts come from disk or a blocking download and are cached by
 * location. One lock admits a single loader at a time; a second, held only briefly, guards the
 * cache and the marks of a running download. Because loading can block, reinit must stay off the
 * GUI thread.
 */
#include "CNetworkSettings.h"

#include <QFile>
#include <QMutexLocker>
#include <QNetworkProxyFactory>
#include <QThread>
#include <QUrl>
#include <mutex>

#include "CCallStack.h"
#include "CGlobal.h"
#include "CLockOrder.h"
#include "CModuleMap.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "CThreadRoles.h"
#include "core/IAppStateHook.h"
#include "misc/IRegistrationUrls.h"
#include "transfer/CAutoConfigProxyFactory.h"
#include "transfer/CHttpProtocol.h"

namespace {

// A proxy script is a few kilobytes; a larger answer is no script.
constexpr qint64 kMaxPacScriptBytes = 1024 * 1024;
// Exit code of the download loop once the request has ended; the deadline exits with 0, which
// tells the two apart.
constexpr int kDownloadFinished = 42;

bool isRemoteLocation(const QString& location)
{
    return location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString proxyText(const QNetworkProxy& proxy)
{
    // Never the password.
    return QStringLiteral("%1@%2:%3").arg(proxy.user(), proxy.hostName()).arg(proxy.port());
}

} // namespace

CNetworkSettings* CNetworkSettings::instance()
{
    static std::once_flag once;
    // Lives until the process ends, like the other kernel objects.
    static CNetworkSettings* object = nullptr;
    // The first caller's thread becomes the thread of the object and its timer, whichever thread
    // asks later.
    std::call_once(once, [] { object = new CNetworkSettings; });
    return object;
}

CNetworkSettings::CNetworkSettings()
{
    // As a child the timer follows the object if that is moved to another thread.
    m_PacTimer.setParent(this);
    m_PacTimer.setSingleShot(true);
    bool connect_result = static_cast<bool>(connect(&m_PacTimer, &QTimer::timeout, this, &CNetworkSettings::onReinitPac));
    KX_ASSERT(connect_result);
    // Queued, so the switch board's receivers run from its own event loop and not in the middle of
    // reinit.
    connect_result = static_cast<bool>(connect(this, &CNetworkSettings::networkSettingsChanged,
        CSwitchBoard::instance(), &CSwitchBoard::networkSettingsChanged, Qt::QueuedConnection));
    KX_ASSERT(connect_result);
    connect_result = static_cast<bool>(connect(CSwitchBoard::instance(), &CSwitchBoard::proxySettingsChanged, this,
        &CNetworkSettings::reinit, Qt::QueuedConnection));
    KX_ASSERT(connect_result);
    connect_result = static_cast<bool>(connect(settings(), &CSettings::settingsReset, this, &CNetworkSettings::reinit));
    KX_ASSERT(connect_result);
}

CIniFileSettings::ProxyConfig CNetworkSettings::storedProxySettings()
{
    CIniFileSettings::ProxyConfig config;
    settings()->withSettingsStore([&](ISettingsStore* store) {
        // With any other kind of store the caller gets a default-constructed configuration.
        if (auto* file = dynamic_cast<CIniFileSettings*>(store))
            config = file->getProxySettings();
    });
    return config;
}

bool CNetworkSettings::storeProxySettings(const CIniFileSettings::ProxyConfig& config)
{
    bool stored = false;
    settings()->withSettingsStore([&](ISettingsStore* store) {
        auto* file = dynamic_cast<CIniFileSettings*>(store);
        if (!file || !file->isOpen())
            return;
        file->setProxySettings(config, true);
        // Only a successful sync counts as stored; without an open ini file nothing is written and
        // the result is false.
        stored = file->sync();
    });
    if (!stored)
        LOG_WARNING << "the proxy configuration could not be saved";
    return stored;
}

void CNetworkSettings::reinit()
{
    KX_ASSERT(!kxCheckGuiThread());
    // Outside the running state nothing is applied and no change is announced.
    if (!IAppStateHook::hook()->isRunning())
        return;
    const CIniFileSettings::ProxyConfig config = storedProxySettings();
    switch (config.mode) {
    case CIniFileSettings::EFindProxy: {
        // Each mode sets the timer, since a reload left over from script mode would otherwise
        // still fire.
        setPacTimer(0);
        const QNetworkProxy found = findSystemProxy();
        const QNetworkProxy& stored = config.proxy;
        // The settings file is written only when host, port, user or password differ. If the
        // system has no usable proxy, the stored one is replaced by an empty one.
        if (found.hostName() != stored.hostName() || found.password() != stored.password()
            || found.port() != stored.port() || found.user() != stored.user()) {
            LOG_DEBUG << "automatic updating Proxy" << proxyText(stored) << "->" << proxyText(found);
            CIniFileSettings::ProxyConfig updated = config;
            updated.proxy = found;
            storeProxySettings(updated);
        }
        // The proxy found above is only recorded; requests are resolved by the system
        // configuration, query by query.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        break;
    }
    case CIniFileSettings::ENoProxy:
        setPacTimer(0);
        // Setting an application proxy also replaces a script factory or the system configuration
        // left by an earlier mode.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        break;
    case CIniFileSettings::EManualProxy:
        setPacTimer(0);
        QNetworkProxy::setApplicationProxy(config.proxy);
        break;
    case CIniFileSettings::EPacFile:
        if (CAutoConfigProxyFactory* factory = getProxyFactoryForPacfile(config.pacFile)) {
            // Qt takes ownership of the factory and deletes the one it replaces, so each run needs
            // a new object even for an unchanged script.
            QNetworkProxyFactory::setApplicationProxyFactory(factory);
            setPacTimer(kPacReloadMs);
        } else {
            // Until the retry succeeds, the system configuration stands in for the script.
            QNetworkProxyFactory::setUseSystemConfiguration(true);
            setPacTimer(kPacRetryMs);
        }
        break;
    default:
        setPacTimer(0);
        break;
    }
    emit networkSettingsChanged();
    LOG_DEBUG << "Application Proxy-Settings [Proxy=" << proxyText(config.proxy) << "PAC=" << config.pacFile << "]";
}

void CNetworkSettings::onReinitPac()
{
    // Without this, reinit would find the cached script and a reload would never notice a changed
    // one.
    clearPacCache();
    reinit();
}

void CNetworkSettings::setPacTimer(int ms)
{
    // The timer belongs to the object's thread; reinit may run on another.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, ms] { setPacTimer(ms); }, Qt::QueuedConnection);
        return;
    }
    if (ms > 0)
        m_PacTimer.start(ms);
    else
        m_PacTimer.stop();
}

void CNetworkSettings::clearPacCache()
{
    QMutexLocker locker(&m_PacScriptsLock);
    m_PacScripts.clear();
}

void CNetworkSettings::onRequestFinished(bool error)
{
    Q_UNUSED(error);
    // The pointer is null unless a download is waiting in its loop; the call is then ignored.
    if (m_PacDownloadLoop)
        m_PacDownloadLoop->exit(kDownloadFinished);
}

QNetworkProxy CNetworkSettings::findSystemProxy()
{
    QNetworkProxy result(QNetworkProxy::NoProxy);
    QUrl ping = IRegistrationUrls::hook()->getPingUrl().getUrl();
    // Neither the log line nor the proxy query should carry credentials from the address.
    ping.setUserInfo(QString());
    LOG_DEBUG << "querying system proxy for:" << ping.toString();
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(ping));
    for (const QNetworkProxy& proxy : proxies) {
        LOG_DEBUG << "found Proxy-Settings" << proxyText(proxy) << proxy.type();
        // The first usable HTTP proxy wins, because the result's type then stops being NoProxy.
        // For example, a SOCKS entry, then HTTP a:3128, then HTTP b:8080 gives a:3128. Ports 0 and
        // 1 are refused, and without a match the result stays NoProxy.
        if (result.type() == QNetworkProxy::NoProxy && proxy.type() == QNetworkProxy::HttpProxy
            && !proxy.hostName().isEmpty() && proxy.port() > 1)
            result = proxy;
    }
    return result;
}

// Returns a new factory that the caller must own or pass on, or null when the script cannot be
// had. The cache is checked twice, before and after waiting for the load lock, so threads asking
// together for one location cause a single load.
CAutoConfigProxyFactory* CNetworkSettings::getProxyFactoryForPacfile(const QString& pacLocation)
{
    QString script;
    bool cached = false;
    {
        QMutexLocker locker(&m_PacScriptsLock);
        const auto found = m_PacScripts.constFind(pacLocation);
        cached = found != m_PacScripts.constEnd();
        // A cached script is handed out even during this thread's own download; only a missing one
        // is refused. Loading it would nest a second download in the first, under the load lock
        // this thread already holds.
        if (cached)
            script = found.value();
        else if (m_DownloadThread == QThread::currentThread()) {
            // Asked from inside this thread's own download loop.
            LOG_CRITICAL << "internal error: recursive getProxyFactoryForPacfile."
                         << CModuleMap::instance().callStackText(CCallStack());
            return nullptr;
        }
    }
    if (!cached) {
        // Held through the whole load, while the cache lock is free, so lookups of cached scripts
        // go on during a slow download.
        QMutexLocker load(&m_PacLoadLock);
        {
            // Another thread may have loaded it while this one waited.
            QMutexLocker locker(&m_PacScriptsLock);
            const auto found = m_PacScripts.constFind(pacLocation);
            cached = found != m_PacScripts.constEnd();
            if (cached)
                script = found.value();
        }
        if (!cached) {
            // A failure is not cached, so the next call tries again.
            if (!readPacScript(pacLocation, script))
                return nullptr;
            QMutexLocker locker(&m_PacScriptsLock);
            m_PacScripts.insert(pacLocation, script);
        }
    }
    auto* factory = new CAutoConfigProxyFactory;
    factory->setScript(script);
    return factory;
}

bool CNetworkSettings::readPacScript(const QString& pacLocation, QString& script)
{
    if (isRemoteLocation(pacLocation))
        return downloadPacScript(pacLocation, script);
    return readLocalPacScript(pacLocation, script);
}

bool CNetworkSettings::downloadPacScript(const QString& pacLocation, QString& script)
{
    CHttpProtocol downloader;
    // The script is always fetched directly.
    downloader.setProxyConfiguration(CIniFileSettings::ENoProxy, QNetworkProxy(QNetworkProxy::NoProxy));
    // The local loop turns the asynchronous request into a blocking call.
    QEventLoop loop;
    bool failed = false;
    // Queued, because a request may end inside download(), before the loop runs. Exiting a loop
    // that is not running has no effect, and the wait would then last until the deadline.
    const bool connect_result = static_cast<bool>(connect(&downloader, &CHttpProtocol::requestFinished, &loop,
        [this, &failed](bool error) {
            failed = error;
            onRequestFinished(error);
        },
        Qt::QueuedConnection));
    KX_ASSERT(connect_result);
    // A server that trickles keeps the request alive; the load holds every
    // other thread's load, so it ends after a bounded time whatever happens.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, [&loop] { loop.exit(0); });
    downloader.download(CTransferUrl(pacLocation), CHTTPImpl::CDownloadRange(), kPacDownloadTimeoutMs);
    KX_ASSERT(!kxCheckModelDataFetcherThread());
    KX_ASSERT(!kxCheckGuiThread());
    {
        // These marks let a call from inside the loop be recognised as recursive; they are cleared
        // right after the loop, before any return.
        QMutexLocker locker(&m_PacScriptsLock);
        m_DownloadThread = QThread::currentThread();
        m_PacDownloadLoop = &loop;
    }
    // Longer than the request's own timeout, which leaves the request room to report its failure
    // first.
    deadline.start(kPacDownloadTimeoutMs * 3);
    QM_CHECK_NO_LOCKS_HELD("a nested network event loop");
    // Only user input is held back: other events of this thread, such as a queued reinit, are
    // still handled here, which is how recursion can arise.
    const int code = loop.exec(QEventLoop::ExcludeUserInputEvents);
    {
        QMutexLocker locker(&m_PacScriptsLock);
        m_DownloadThread = nullptr;
        m_PacDownloadLoop = nullptr;
    }
    // Any other code means the request did not report its end, so it is aborted before the
    // downloader goes out of scope.
    if (code != kDownloadFinished) {
        LOG_WARNING << "failed to download pac file" << CTransferUrl(pacLocation).asString(CTransferUrl::eErrorText)
                    << "in time";
        downloader.engine()->abort();
        return false;
    }
    if (downloader.isRunning()) {
        KX_ASSERT(!downloader.isRunning());
        return false;
    }
    const QList<ATransfer> results = downloader.getResults(ATransfer::eGetBlob);
    if (!results.isEmpty() && results.first().isError()) {
        LOG_WARNING << "failed to download pac file" << CTransferUrl(pacLocation).asString(CTransferUrl::eErrorText)
                    << results.first();
        return false;
    }
    const int status = downloader.getStatus().m_HttpStatus;
    // Catches replies that arrived but carry no script: 404 or an unfollowed 302 is refused, as is
    // status 0.
    if (failed || status < 200 || status > 299) {
        LOG_WARNING << "failed to download pac file" << CTransferUrl(pacLocation).asString(CTransferUrl::eErrorText)
                    << "HTTP status" << status;
        return false;
    }
    const QByteArray body = downloader.readAll();
    if (body.size() > kMaxPacScriptBytes) {
        LOG_WARNING << "pac file too large:" << body.size() << "bytes";
        return false;
    }
    script = QString::fromUtf8(body);
    return true;
}

bool CNetworkSettings::readLocalPacScript(const QString& pacLocation, QString& script)
{
    const QString path = pacLocation.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)
        ? QUrl(pacLocation).toLocalFile()
        : pacLocation;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_WARNING << "failed to read local pac file" << pacLocation << path << file.errorString();
        return false;
    }
    if (file.size() > kMaxPacScriptBytes) {
        LOG_WARNING << "failed to read local pac file" << pacLocation << path << "too large:" << file.size();
        return false;
    }
    // Reading one byte past the limit catches a file that grew after the size check or reported
    // too small a size: 1048576 bytes are accepted, 1048577 are refused.
    const QByteArray bytes = file.read(kMaxPacScriptBytes + 1);
    if (bytes.size() > kMaxPacScriptBytes) {
        LOG_WARNING << "failed to read local pac file" << pacLocation << path << "too large";
        return false;
    }
    script = QString::fromUtf8(bytes);
    return true;
}
