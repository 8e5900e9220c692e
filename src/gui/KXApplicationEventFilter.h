#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

// On the application object: closing the main window hides it; with a tray
// the program goes on behind its icon, without one it quits in order
// (quitRequested). And the application's activation switches
// the registration server's polling rhythm and the application state.
class KXApplicationEventFilter : public QObject
{
    Q_OBJECT

public:
    KXApplicationEventFilter(QWindow* mainWindow, bool hasTray, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The tray icon came (or went) after the start.
    void setHasTray(bool hasTray) { m_HasTray = hasTray; }

signals:
    void quitRequested();
    // The window was closed and the program goes on behind its tray icon.
    void hiddenToTray();

private:
    QPointer<QWindow> m_MainWindow;
    bool m_HasTray;
};
