#pragma once

#include <QObject>

// Whether the program is in the foreground, for the QML and the screen lock;
// fed by the application event filter. GUI thread.
class CMobileApplicationState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState appState READ appState NOTIFY appStateChanged)
    Q_PROPERTY(bool shouldHideWindowContents READ shouldHideWindowContents NOTIFY shouldHideWindowContentsChanged)

public:
    enum AppState { NotRunning = 0, Inactive = 1, Active = 2, Background = 3, Suspended = 4 };
    Q_ENUM(AppState)

    static CMobileApplicationState* instance();

    AppState appState() const { return m_AppState; }
    // Stores the state; the signal only when it changed.
    void setAppState(AppState state);
    bool shouldHideWindowContents() const { return false; }

signals:
    void appStateChanged(CMobileApplicationState::AppState state);
    void shouldHideWindowContentsChanged(bool hide);
    // For the QML's garbage collection; this platform sends no warnings.
    void didReceiveMemoryWarning();

private:
    CMobileApplicationState() = default;

    AppState m_AppState = NotRunning;
};
