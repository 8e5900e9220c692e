/*
 * Answers proxy queries by running a script and turning the text it returns into QNetworkProxy
 * entries. Each asking thread gets an engine of its own, built on its first query from the shared
 * script text. The mutex covers the script, the flags and the engine table, while building and
 * running an engine happen outside it. Until setScript was called, queries are answered with no
 * proxy.
 */
#include "CAutoConfigProxyFactory.h"

#include <QMutexLocker>
#include <QStringList>
#include <QUrl>
#include <atomic>

#include "CGlobal.h"

namespace {

// The port of a "PROXY host" entry that names none: the HTTP port.
constexpr int kDefaultProxyPort = 80;

quint64 currentThreadNumber()
{
    static std::atomic<quint64> counter {0};
    // Initialised once per thread, on its first call: the threads get 1, 2, 3 and so on, and a
    // later thread never finds the engine of one that ended.
    static thread_local const quint64 number = ++counter;
    return number;
}

} // namespace

CAutoConfigProxyFactory::CAutoConfigProxyFactory() = default;

CAutoConfigProxyFactory::~CAutoConfigProxyFactory() = default;

void CAutoConfigProxyFactory::setScript(const QString& script)
{
    QHash<quint64, std::shared_ptr<CPacScript>> old;
    {
        QMutexLocker locker(&m_Mutex);
        m_Script = script;
        m_HasScript = true;
        m_Failed = false;
        // Swapped into a local that outlives the locker, so the old engines are destroyed after
        // the mutex was released.
        old.swap(m_Engines);
    }
    // The first engine is built at once on this thread, so a script that
    // does not load is logged (and reported) when it is set.
    engineForCurrentThread();
}

CPacScript* CAutoConfigProxyFactory::engineForCurrentThread()
{
    const quint64 thread = currentThreadNumber();
    QString script;
    {
        QMutexLocker locker(&m_Mutex);
        if (!m_HasScript)
            return nullptr;
        const auto found = m_Engines.constFind(thread);
        if (found != m_Engines.constEnd())
            return found.value().get();
        script = m_Script;
    }
    // Built outside the lock: loading runs the script (within its time limit).
    auto engine = std::make_shared<CPacScript>(script);
    QMutexLocker locker(&m_Mutex);
    if (engine->hasFailed())
        m_Failed = true;
    m_Engines.insert(thread, engine);
    return engine.get();
}

bool CAutoConfigProxyFactory::hasFailed() const
{
    QMutexLocker locker(&m_Mutex);
    if (m_Failed)
        return true;
    // m_Failed records only failures seen right after loading; one that happens later, while
    // answering, is known to the engine alone.
    for (const auto& engine : m_Engines) {
        if (engine->hasFailed())
            return true;
    }
    return false;
}

QList<QNetworkProxy> CAutoConfigProxyFactory::queryProxy(const QNetworkProxyQuery& query)
{
    CPacScript* engine = engineForCurrentThread();
    if (!engine)
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return parseAnswer(engine->findProxyForUrl(query.url()));
}

QList<QNetworkProxy> CAutoConfigProxyFactory::parseAnswer(const QString& answer)
{
    QList<QNetworkProxy> proxies;
    const QStringList parts = answer.split(QLatin1Char(';'));
    for (const QString& raw : parts) {
        const QString part = raw.simplified();
        if (part.startsWith(QLatin1String("DIRECT"))) {
            proxies.append(QNetworkProxy(QNetworkProxy::NoProxy));
        } else if (part.startsWith(QLatin1String("PROXY"))) {
            const QUrl url(QLatin1String("http://") + part.mid(5).simplified());
            if (!url.isValid() || url.host().isEmpty()) {
                LOG_WARNING << "unsupported proxy" << part;
                continue;
            }
            proxies.append(QNetworkProxy(QNetworkProxy::HttpProxy, url.host(QUrl::FullyDecoded),
                static_cast<quint16>(url.port(kDefaultProxyPort)), url.userName(QUrl::FullyDecoded),
                url.password(QUrl::FullyDecoded)));
        } else {
            LOG_WARNING << "unsupported proxy" << part;
        }
    }
    if (proxies.isEmpty())
        proxies.append(QNetworkProxy(QNetworkProxy::NoProxy));
    return proxies;
}
