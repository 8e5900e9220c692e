#pragma once

#include <QObject>
#include <QTimer>

class QDBusServiceWatcher;

// Waits for the desktop's notification area where there is none yet (a
// login session starts programs before its panel): it looks again whenever a
// status-notifier host registers on the session bus, and every half second.
// After a bounded time it says so once (the program then shows its window)
// and goes on looking every few seconds, so a panel that comes late still
// gets the icon. GUI thread.
class CTrayWatcher : public QObject
{
    Q_OBJECT

public:
    // How long a start waits for a tray before it shows its window instead.
    static constexpr qint64 kDefaultLimitMs = 30000;

    explicit CTrayWatcher(qint64 limitMs, QObject* parent = nullptr);
    ~CTrayWatcher() override;

    // Starts waiting; trayAppeared follows once the tray is there, gaveUp
    // once when the bound passed before.
    void start();
    bool waiting() const { return m_Poll.isActive(); }

signals:
    void trayAppeared();
    void gaveUp();

private slots:
    void check();
    void onLimitReached();

private:
    void stop();

    QTimer m_Poll;
    QTimer m_Limit;
    QDBusServiceWatcher* m_Watcher = nullptr;
};
