#include "CPacScript.h"

#include <QHostInfo>
#include <QJSEngine>
#include <QQmlEngine>
#include <QStringList>
#include <utility>

#include "CGlobal.h"
#include "CPacFunctions.h"
#include "CPacWatchdog.h"

namespace {

// Defines every built-in as a global function that hands its arguments to
// the dispatcher, so a wrong count reaches it and gives undefined.
const char kPrelude[] = R"js(
(function (global, builtins, names) {
    names.forEach(function (name) {
        global[name] = function () { return builtins.call(name, Array.prototype.slice.call(arguments)); };
    });
})
)js";

// Calls the entry function with an undefined this and tells a thrown value,
// which need not be an Error object, from a returned one.
const char kCallGuard[] = R"js(
(function (entry, url, host) {
    try { return { value: entry.call(undefined, url, host) }; }
    catch (e) { return { thrown: true, error: String(e) }; }
})
)js";

} // namespace

CPacScript::CPacScript(const QString& script, int timeLimitMs, TClock clock)
    : m_TimeLimitMs(timeLimitMs)
    , m_Functions(new CPacFunctions(std::move(clock)))
    , m_Engine(new QJSEngine)
    , m_Watchdog(new CPacWatchdog(m_Engine.get(), timeLimitMs))
{
    // Owned here, never by the script engine's collector.
    QQmlEngine::setObjectOwnership(m_Functions.get(), QQmlEngine::CppOwnership);
    const QStringList names = CPacFunctions::names();
    QJSValue nameArray = m_Engine->newArray(quint32(names.size()));
    for (int i = 0; i < names.size(); ++i)
        nameArray.setProperty(quint32(i), names.at(i));
    QJSValue define = m_Engine->evaluate(QString::fromLatin1(kPrelude));
    const QJSValue defined
        = define.call({m_Engine->globalObject(), m_Engine->newQObject(m_Functions.get()), nameArray});
    KX_ASSERT(!defined.isError());
    m_CallGuard = m_Engine->evaluate(QString::fromLatin1(kCallGuard));
    KX_ASSERT(m_CallGuard.isCallable());

    QJSValue result;
    if (!guarded([&] { result = m_Engine->evaluate(script, QString(), 1); })) {
        LOG_WARNING << "proxy script stopped after" << m_TimeLimitMs << "ms while loading; it is not run";
        return;
    }
    if (result.isError()) {
        m_Failed = true;
        LOG_WARNING << qPrintable(result.toString());
    }
}

CPacScript::~CPacScript() = default;

bool CPacScript::guarded(const std::function<void()>& run)
{
    m_Watchdog->arm();
    run();
    if (m_Watchdog->disarm()) {
        m_Stopped = true;
        m_Failed = true;
        return false;
    }
    return true;
}

QUrl CPacScript::scriptUrl(const QUrl& url)
{
    // The script may come from anyone on the network path and can send what
    // it is given away (dnsResolve of a made-up name): it never sees user
    // names and passwords, and of an https address, as in browsers, only
    // the scheme, the host and the port, not the path and query that may
    // carry a Space's access key.
    QUrl given = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    if (given.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        || given.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) == 0)
        given = given.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).resolved(QUrl(QStringLiteral("/")));
    return given;
}

QString CPacScript::findProxyForUrl(const QUrl& url)
{
    if (m_Stopped)
        return QString();
    const QJSValue global = m_Engine->globalObject();
    QJSValue function = global.property(QStringLiteral("FindProxyForURL"));
    if (!function.isCallable())
        function = global.property(QStringLiteral("FindProxyForURLEx"));
    if (!function.isCallable()) {
        m_Failed = true;
        LOG_WARNING << "Could not find 'FindProxyForURL' or 'FindProxyForURLEx'";
        return QString();
    }
    QJSValue result;
    const QUrl given = scriptUrl(url);
    const QJSValueList args{function, given.toString(), given.host(QUrl::FullyDecoded)};
    if (!guarded([&] { result = m_CallGuard.call(args); })) {
        LOG_WARNING << "proxy script stopped after" << m_TimeLimitMs
                    << "ms; it is not run again until it is read anew";
        return QString();
    }
    if (result.isError() || result.property(QStringLiteral("thrown")).toBool()) {
        // The script's own error text says more than the function text, which
        // the engine gives without its source.
        const QJSValue error = result.isError() ? result : result.property(QStringLiteral("error"));
        LOG_WARNING << "Got an invalid reply when calling" << qPrintable(function.toString()) << ":"
                    << qPrintable(error.toString());
        m_Failed = true;
        return QString();
    }
    return result.property(QStringLiteral("value")).toString();
}

QList<QHostAddress> CPacScript::resolve(const QString& host)
{
    QHostAddress literal;
    if (literal.setAddress(host))
        return {literal};
    if (host.isEmpty())
        return {};
    return QHostInfo::fromName(host).addresses();
}
