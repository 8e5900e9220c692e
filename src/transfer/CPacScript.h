#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QJSValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QJSEngine;
class CPacFunctions;
class CPacWatchdog;

// One proxy auto-configuration script in its own script engine, with the
// built-in functions such scripts expect (isInNet, shExpMatch, dateRange, …).
// The script is untrusted code run for every request: a run that takes longer
// than the time limit is interrupted, answered with an empty text (no proxy)
// and the script is not run again; a new object (the file read anew) runs it.
// Not thread-safe: one instance must not run on two threads at once.
class CPacScript
{
public:
    using TClock = std::function<QDateTime()>;
    static constexpr int kDefaultTimeLimitMs = 5000;

    // The clock gives the local date and time of the range functions (now by default).
    explicit CPacScript(const QString& script, int timeLimitMs = kDefaultTimeLimitMs, TClock clock = TClock());
    ~CPacScript();
    CPacScript(const CPacScript&) = delete;
    CPacScript& operator=(const CPacScript&) = delete;

    // The text of FindProxyForURL (or FindProxyForURLEx), empty on any failure.
    QString findProxyForUrl(const QUrl& url);
    // The address the script is given for a request's URL: without user
    // name and password, and for https only scheme, host and port.
    static QUrl scriptUrl(const QUrl& url);
    // Whether a run overran the time limit, so the script is no longer run.
    bool isStopped() const { return m_Stopped; }
    // Whether loading or a run failed: an error, no entry function, a stop.
    bool hasFailed() const { return m_Failed; }

    // A literal address without a lookup; any other text through the system resolver.
    static QList<QHostAddress> resolve(const QString& host);

private:
    // Evaluates or calls under the watchdog; false when it was interrupted.
    bool guarded(const std::function<void()>& run);

    bool m_Stopped = false;
    bool m_Failed = false;
    int m_TimeLimitMs;
    std::unique_ptr<CPacFunctions> m_Functions; // outlives the engine that calls it
    std::unique_ptr<QJSEngine> m_Engine;
    // The engine's function that runs the entry function and catches what it throws.
    QJSValue m_CallGuard;
    std::unique_ptr<CPacWatchdog> m_Watchdog;
};
