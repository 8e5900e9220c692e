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

signals:
    void quitRequested();

private:
    QPointer<QWindow> m_MainWindow;
    bool m_HasTray;
};
