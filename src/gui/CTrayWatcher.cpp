#include "CTrayWatcher.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>

namespace {

constexpr int kPollMs = 500;
// After the bound: a panel that comes late is still found, at little cost.
constexpr int kLatePollMs = 5000;
// The name a status-notifier tray host registers (KDE's and the indicator
// extension's panels).
const char kNotifierWatcher[] = "org.kde.StatusNotifierWatcher";

} // namespace

CTrayWatcher::CTrayWatcher(qint64 limitMs, QObject* parent)
    : QObject(parent)
{
    m_Poll.setInterval(kPollMs);
    connect(&m_Poll, &QTimer::timeout, this, &CTrayWatcher::check);
    m_Limit.setSingleShot(true);
    m_Limit.setInterval(int(qBound<qint64>(0, limitMs, 10 * 60 * 1000)));
    connect(&m_Limit, &QTimer::timeout, this, &CTrayWatcher::onLimitReached);
}

CTrayWatcher::~CTrayWatcher() = default;

void CTrayWatcher::start()
{
    if (waiting())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && !m_Watcher) {
        m_Watcher = new QDBusServiceWatcher(QLatin1String(kNotifierWatcher), bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
        // Qt decides for itself which kind of tray it talks to: the bus only
        // says when to look again.
        connect(m_Watcher, &QDBusServiceWatcher::serviceRegistered, this, &CTrayWatcher::check);
    }
    m_Poll.start(kPollMs);
    m_Limit.start();
    // Queued, so that the caller has connected before the answer comes.
    QMetaObject::invokeMethod(this, &CTrayWatcher::check, Qt::QueuedConnection);
}

void CTrayWatcher::check()
{
    if (!waiting() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    stop();
    emit trayAppeared();
}

void CTrayWatcher::onLimitReached()
{
    m_Poll.start(kLatePollMs);
    emit gaveUp();
}

void CTrayWatcher::stop()
{
    m_Poll.stop();
    m_Limit.stop();
}
