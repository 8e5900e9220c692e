/*
 * Watches the events of the object it is installed on and acts on two kinds. A close of the main
 * window is swallowed and becomes a hide plus one signal, chosen by whether there is a tray at
 * that moment. A change of the application's state goes to setBackground(), which tells the poller
 * and the mobile application state, and then travels on as usual.
 */
#include "KXApplicationEventFilter.h"

#include <QApplicationStateChangeEvent>
#include <QEvent>

#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "gui/CMobileApplicationState.h"

namespace {

void setBackground(bool background)
{
    // There may be no poller; the application state is set all the same.
    if (CRegServerPollerTask* poller = regServer()->poller())
        poller->setBackground(background);
    CMobileApplicationState::instance()->setAppState(background ? CMobileApplicationState::Background
                                                                : CMobileApplicationState::Active);
}

} // namespace

KXApplicationEventFilter::KXApplicationEventFilter(QWindow* mainWindow, bool hasTray, QObject* parent)
    : QObject(parent)
    , m_MainWindow(mainWindow)
    , m_HasTray(hasTray)
{ }

bool KXApplicationEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && m_MainWindow && watched == m_MainWindow) {
        m_MainWindow->hide();
        event->ignore();
        // Nothing would bring a hidden window back without a tray.
        if (!m_HasTray)
            emit quitRequested();
        else
            emit hiddenToTray();
        // Returning true keeps the close event from the window itself, which is thus hidden and
        // not closed.
        return true;
    }
    if (event->type() == QEvent::ApplicationStateChange) {
        switch (static_cast<QApplicationStateChangeEvent*>(event)->applicationState()) {
        case Qt::ApplicationSuspended:
        case Qt::ApplicationHidden:
        // Losing the focus is enough to count as background, even with the window still visible.
        case Qt::ApplicationInactive:
            setBackground(true);
            break;
        case Qt::ApplicationActive:
            setBackground(false);
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
