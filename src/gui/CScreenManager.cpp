/*
 * Leads the program from its splash screen to the list of Spaces and then looks after the window.
 * The start is a chain of gates: events set flags, and the tryShow methods go on once the flags
 * they need are there, whichever event came last. Shown items form a stack whose end normally gets
 * the back key, while the names of the screens have a history of their own. The window's geometry
 * comes from the saved rectangle, the room on the screen and a minimum for the mode. Messages from
 * a second start become signals or act on the window.
 */
#include "CScreenManager.h"

#include <cmath>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QSystemTrayIcon>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "api/CHttpApi.h"
#include "app/CStartUp.h"
#include "core/CSpaceActionValidator.h"
#include "gui/KXApplicationEventFilter.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"

namespace {

// Holds for both modes; setApplicationWindowGeometry() goes below it when the screen has less
// room.
constexpr int kMinimumHeight = 555;
// The size a window without a saved geometry opens at.
constexpr QSize kOpeningSize(900, 700);

// Whether the login record asks for the login rather than a new account.
bool defaultsToLogin()
{
    const auto data = regServer()->data();
    return data.constData()->m_DefaultToLogin;
}

// Whether the item is a top-level screen (its loader marks it): the pages
// of the window lie over those.
bool isTopLevelScreen(const QQuickItem* item)
{
    return item->property("isTopLevelScreen").toBool();
}

} // namespace

CScreenManager* CScreenManager::instance()
{
    static QMutex s_Mutex;
    static CScreenManager* s_Instance = nullptr;
    QMutexLocker lock(&s_Mutex);
    if (!s_Instance) {
        s_Instance = new CScreenManager;
        // An object can be moved only from the thread it lives in, so this happens right where it
        // is made; its queued slots then run on the application's thread.
        if (QCoreApplication::instance())
            s_Instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return s_Instance;
}

CScreenManager::CScreenManager()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(hub, &CSwitchBoard::doUserDeactivated, this, &CScreenManager::guiStateChanged);
    connected &= bool(connect(hub, &CSwitchBoard::doUserReactivated, this, &CScreenManager::guiStateChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doDeviceWipeOut, this, &CScreenManager::guiStateChanged));
    connected &= bool(connect(hub, &CSwitchBoard::doDeviceWipeOutFinished, this, &CScreenManager::quitApplication));
    connected &= bool(connect(this, &CScreenManager::guiStateChanged, this, &CScreenManager::createWinJumpList));
    KX_ASSERT(connected);
}

CScreenManager::GUIState CScreenManager::guiState() const
{
    if (regServer()->isDeviceWipedOut())
        return GUIDisabledWithoutHint;
    if (regServer()->isAccountDisabled())
        return GUIDisabledWithHint;
    return GUIEnabled;
}

bool CScreenManager::createWinJumpList()
{
    // The words of the jump list are the Actions of the .desktop file here.
    LOG_WARNING << "WinJumpList not supported";
    return false;
}

// ---- Start sequence

void CScreenManager::onSplashScreenFinished()
{
    // The end of the splash screen and the end of booting may come in either order; both try the
    // next step, and the later of them gets through.
    m_SplashFinished = true;
    emit splashScreenFinished();
    tryShowIntro();
}

void CScreenManager::onApplicationBooted()
{
    m_ApplicationBooted = true;
    tryShowIntro();
}

void CScreenManager::tryShowIntro()
{
    if (!m_SplashFinished || !m_ApplicationBooted || m_IntroFinished)
        return;
    if (settings()->getBool(ESetting::ShowIntroduction))
        setCurrentScreen(QStringLiteral("intro"));
    else
        onIntroFinished();
}

void CScreenManager::onIntroFinished()
{
    // Reached straight from tryShowIntro() when the introduction is switched off. The flag lets
    // the rest run once, and the setting written below skips the introduction at the next start.
    if (m_IntroFinished)
        return;
    m_IntroFinished = true;
    settings()->setSetting(ESetting::ShowIntroduction, false);
    emit introFinished();
    tryShowTutorial();
}

void CScreenManager::onApplicationStarted()
{
    m_ApplicationStarted = true;
    tryShowTutorial();
}

void CScreenManager::tryShowTutorial()
{
    if (!m_IntroFinished || !m_ApplicationStarted || m_TutorialFinished)
        return;
    if (!settings()->getBool(ESetting::ShowTutorial)) {
        onTutorialFinished();
        return;
    }
    if (defaultsToLogin() || !CSpaceActionValidator::canCreateSpace())
        setShowCreateSpaceTutorialScreen(false);
    setCurrentScreen(QStringLiteral("tutorial"));
}

void CScreenManager::onTutorialFinished()
{
    if (m_TutorialFinished)
        return;
    m_TutorialFinished = true;
    settings()->setSetting(ESetting::ShowTutorial, false);
    emit tutorialFinished();
    tryShowSpaces();
}

void CScreenManager::onSpaceListScreenLoaded()
{
    m_SpaceListLoaded = true;
    tryShowSpaces();
}

void CScreenManager::tryShowSpaces()
{
    // m_SpacesShown makes this a single passage: a reload of the list neither changes the screen
    // again nor starts the local API a second time.
    if (!m_TutorialFinished || !m_SpaceListLoaded || m_SpacesShown)
        return;
    m_SpacesShown = true;
    setCurrentScreen(QStringLiteral("spaces"));
    setShowCreateSpaceTutorialScreen(CSpaceActionValidator::canCreateSpace());
    installApplicationEventFilter();
    startPipe();
}

void CScreenManager::startPipe()
{
    // Not while the program stops, nor for a portable installation.
    if (CStartUp::applicationState() != CStartUp::eRunning || settings()->isPortableInstallation())
        return;
    m_PipeStarted = CHttpApi::startPipeInstance();
    if (!m_PipeStarted)
        LOG_WARNING << "the local API's socket could not be started";
}

void CScreenManager::installApplicationEventFilter()
{
    if (!qApp) {
        KX_ASSERT(qApp);
        return;
    }
    if (m_EventFilter)
        return;
    // setTrayShown() may have come first, when there was no filter to tell; its value is taken up
    // here.
    const bool hasTray = m_TrayShown || QSystemTrayIcon::isSystemTrayAvailable();
    m_EventFilter = new KXApplicationEventFilter(m_ApplicationWindow, hasTray, this);
    connect(m_EventFilter, &KXApplicationEventFilter::quitRequested, this, &CScreenManager::onShutDownApplication);
    connect(m_EventFilter, &KXApplicationEventFilter::hiddenToTray, this, &CScreenManager::windowHiddenToTray);
    qApp->installEventFilter(m_EventFilter);
    // With a tray, closing the last window must not end the event loop, or the program could not
    // go on behind its tray icon.
    QGuiApplication::setQuitOnLastWindowClosed(!hasTray);
}

void CScreenManager::setTrayShown(bool shown)
{
    m_TrayShown = shown;
    if (!m_EventFilter)
        return;
    m_EventFilter->setHasTray(shown);
    QGuiApplication::setQuitOnLastWindowClosed(!shown);
}

// ---- Screens and items

void CScreenManager::setCurrentScreen(const QString& screen)
{
    // The screen being left goes on the history, also when the new one has the same name. After
    // intro, tutorial and spaces it ends with intro and tutorial; showLastScreen() then brings
    // tutorial back and leaves intro as the last entry.
    m_ScreenHistory.append(m_CurrentScreen);
    m_CurrentScreen = screen;
    emit currentScreenChanged();
    logScreen();
}

void CScreenManager::showLastScreen()
{
    if (m_ScreenHistory.isEmpty())
        return;
    m_CurrentScreen = m_ScreenHistory.takeLast();
    emit currentScreenChanged();
    logScreen();
}

void CScreenManager::logScreen()
{
    if (m_ScreenLog)
        LOG_INFO << "screen:" << m_CurrentScreen;
}

void CScreenManager::setTopQuickItem(QQuickItem* item)
{
    m_TopQuickItem = item;
    emit topQuickItemChanged();
}

void CScreenManager::setShowCreateSpaceTutorialScreen(bool show)
{
    if (show == m_ShowCreateSpaceTutorialScreen)
        return;
    m_ShowCreateSpaceTutorialScreen = show;
    emit showCreateSpaceTutorialScreenChanged(show);
}

void CScreenManager::pushQuickItem(QQuickItem* item)
{
    if (!item)
        return;
    // The same item can be pushed more than once; a unique connection keeps onItemDestroyed() from
    // running once per push.
    connect(item, &QObject::destroyed, this, &CScreenManager::onItemDestroyed, Qt::UniqueConnection);
    // A top-level screen shown while pages lie over the screens (its loading
    // ended late, or its place in the window came back) goes in under them:
    // they keep the keys and the back key.
    if (isTopLevelScreen(item)) {
        // With screen A and the pages B and C over it, a new screen D starts at 3 and steps down
        // past C and B to 1, giving A, D, B, C. The top is still C, so no signal is needed.
        // Without pages on top the position stays at the end and the item is appended in the
        // ordinary way.
        int at = m_QuickItems.size();
        while (at > 0 && !isTopLevelScreen(m_QuickItems.at(at - 1)))
            --at;
        if (at < m_QuickItems.size()) {
            m_QuickItems.insert(at, item);
            return;
        }
    }
    m_QuickItems.append(item);
    m_TopQuickItem = item;
    if (item->property("isPanel").toBool()) {
        m_PanelOnTop = true;
        applyPanelSize();
    }
    emit topQuickItemChanged();
}

void CScreenManager::popQuickItem(QQuickItem* item)
{
    // Takes out every entry of the item, wherever it lies, so pages may close out of order; the
    // last one left becomes the top.
    m_QuickItems.removeAll(item);
    m_TopQuickItem = m_QuickItems.isEmpty() ? nullptr : m_QuickItems.last();
    if (item && item->property("isPanel").toBool()) {
        m_PanelOnTop = false;
        applyPanelSize();
    }
    emit topQuickItemChanged();
}

void CScreenManager::closePagesOverScreens()
{
    // Hiding a page pops it (and may take pages inside it along), so the
    // walk runs over a copy that notices items gone meanwhile.
    QList<QPointer<QQuickItem>> items;
    for (QQuickItem* item : qAsConst(m_QuickItems))
        items.append(item);
    for (int index = items.size() - 1; index >= 0; --index) {
        QQuickItem* item = items.at(index);
        // A destroyed item shows as a null pointer, one that was popped but still lives is missing
        // from the stack; both are passed over.
        if (!item || !m_QuickItems.contains(item))
            continue;
        if (isTopLevelScreen(item))
            break;
        if (item->property("kxIsPage").toBool() && item->property("shown").toBool())
            item->setProperty("shown", false);
    }
}

void CScreenManager::onItemDestroyed(QObject* object)
{
    // Only the address is compared: the item is a plain QObject by now.
    bool wasTop = false;
    // Runs backwards so that a removal does not shift the entries still to be looked at; an item
    // pushed twice goes completely.
    for (int index = m_QuickItems.size() - 1; index >= 0; --index) {
        if (static_cast<QObject*>(m_QuickItems.at(index)) != object)
            continue;
        wasTop = wasTop || static_cast<QObject*>(m_TopQuickItem) == object;
        m_QuickItems.removeAt(index);
    }
    // The top can also be an item that setTopQuickItem() named and that never entered the stack.
    if (static_cast<QObject*>(m_TopQuickItem) == object)
        wasTop = true;
    if (!wasTop)
        return;
    m_TopQuickItem = m_QuickItems.isEmpty() ? nullptr : m_QuickItems.last();
    emit topQuickItemChanged();
}

bool CScreenManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_TopQuickItem || watched == m_TopQuickItem)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Back && key != Qt::Key_Escape)
        return QObject::eventFilter(watched, event);
    // Stays true when the item has no backKeyPressed method, so the key is then swallowed. The
    // call has to be direct, as a queued one cannot return a value.
    QVariant handled(true);
    QMetaObject::invokeMethod(m_TopQuickItem, "backKeyPressed", Qt::DirectConnection, Q_RETURN_ARG(QVariant, handled));
    if (handled.toBool()) {
        event->accept();
        return true;
    }
    return false;
}

// ---- Messages of a second start and the window

void CScreenManager::onMessageReceived(const QString& message)
{
    LOG_DEBUG << "received message:" << message;
    if (message == QLatin1String("WAKE_UP"))
        onRestoreApplicationWindow();
    else if (message == QLatin1String("SHUT_DOWN"))
        onShutDownApplication();
    else if (message == QLatin1String("SHOW_ACTIVITIES"))
        emit showActivities();
    else if (message == QLatin1String("SHOW_ADDRESSBOOK"))
        emit showAddressBook();
    else if (message == QLatin1String("SHOW_INVITATIONS"))
        emit showInvitations();
    else if (message == QLatin1String("SHOW_SETTINGS"))
        emit showSettings();
    else
        LOG_WARNING << "message unknown, ignoring ..." << message.left(64);
}

void CScreenManager::onRestoreApplicationWindow()
{
    if (!m_ApplicationWindow)
        return;
    if (m_ApplicationWindow->windowState() & Qt::WindowMinimized)
        m_ApplicationWindow->setWindowState(Qt::WindowNoState);
    if (!m_ApplicationWindow->isVisible())
        m_ApplicationWindow->show();
    m_ApplicationWindow->raise();
    m_ApplicationWindow->requestActivate();
}

void CScreenManager::onShutDownApplication()
{
    // Hidden before the signal, so the window is gone while the receivers of quitApplication do
    // their work; without a window the signal goes out all the same.
    if (m_ApplicationWindow)
        m_ApplicationWindow->hide();
    emit quitApplication();
}

void CScreenManager::setApplicationWindow(QWindow* window)
{
    m_ApplicationWindow = window;
    if (!window)
        return;
    const QIcon icon(QStringLiteral(":/assets/assets/app_icon.png"));
    QGuiApplication::setWindowIcon(icon);
    window->setIcon(icon);
}

QSize CScreenManager::minimumWindowSize(bool landscape) const
{
    // Three quarters of the base width, rounded: 288.75 gives 289 in portrait, 476.25 gives 476 in
    // landscape, and a panel on top makes the latter 765.
    const int base = !landscape ? 385 : (m_PanelOnTop ? 1020 : 635);
    return QSize(int(std::lround(0.75 * base)), kMinimumHeight);
}

QMargins CScreenManager::windowFrameMargins() const
{
    // Needs a window; the caller checks for it. A maximised or full-screen window counts as having
    // no frame.
    const Qt::WindowStates state = m_ApplicationWindow->windowStates();
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return QMargins();
    if (m_ApplicationWindow->isVisible())
        return m_ApplicationWindow->frameMargins();
    // The frame is known only while the window is on screen.
    m_ApplicationWindow->setOpacity(0);
    // Shown fully transparent for a moment to measure; hiding it before the opacity returns avoids
    // a flash.
    m_ApplicationWindow->show();
    const QMargins margins = m_ApplicationWindow->frameMargins();
    m_ApplicationWindow->hide();
    m_ApplicationWindow->setOpacity(1);
    return margins;
}

QRect CScreenManager::fitRectIntoArea(const QRect& saved, const QRect& area, const QMargins& margins)
{
    // Only moves, never shrinks. In an area from 0 to 1919 without a frame, a rectangle 400 wide
    // at 1800 ends at 2199 and is moved so that it ends at 1919 and starts at 1520.
    QRect moved = saved;
    if (moved.left() - margins.left() < area.left())
        moved.moveLeft(area.left() + margins.left());
    if (moved.right() + margins.right() > area.right())
        moved.moveRight(area.right() - margins.right());
    if (moved.top() - margins.top() < area.top())
        moved.moveTop(area.top() + margins.top());
    if (moved.bottom() + margins.bottom() > area.bottom())
        moved.moveBottom(area.bottom() - margins.bottom());
    // A rectangle larger than the area still sticks out after the moves and comes back as an
    // invalid one, which tells the caller to keep its own choice.
    return area.contains(moved) ? moved : QRect();
}

void CScreenManager::setApplicationWindowGeometry(const QRect& saved, bool landscape)
{
    if (!m_ApplicationWindow) {
        KX_ASSERT(m_ApplicationWindow);
        return;
    }
    m_LandscapeMode = landscape;
    QScreen* screen = m_ApplicationWindow->screen() ? m_ApplicationWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1024, 768);
    const QMargins margins = windowFrameMargins();
    const QSize minimum = minimumWindowSize(landscape);
    const int roomWidth = area.width() - margins.left() - margins.right();
    const int roomHeight = area.height() - margins.top() - margins.bottom();
    const int width = qMin(minimum.width(), roomWidth);
    const int height = qMin(minimum.height(), roomHeight);
    // Without a saved geometry the window opens large enough for a Space's
    // files with their names, dates and marks, as far as the screen allows.
    const int openWidth = qMin(qMax(width, kOpeningSize.width()), roomWidth);
    const int openHeight = qMin(qMax(height, kOpeningSize.height()), roomHeight);
    // Centred as the fallback: 900 by 700 in an area of 1920 by 1080 opens at 510, 190.
    QRect chosen(area.left() + (area.width() - openWidth) / 2, area.top() + (area.height() - openHeight) / 2,
                 openWidth, openHeight);
    // A default QRect has its right edge at -1 and its left at 0, so it counts as nothing saved.
    if (saved.right() >= saved.left() && saved.bottom() >= saved.top()) {
        const QRect fitted = fitRectIntoArea(saved, area, margins);
        if (fitted.isValid())
            chosen = fitted;
    }
    m_ApplicationWindow->setMinimumWidth(width);
    m_ApplicationWindow->setMinimumHeight(height);
    m_ApplicationWindow->setGeometry(chosen);
}

void CScreenManager::onLandscapeModeChanged(bool on)
{
    if (!m_ApplicationWindow)
        return;
    QRect geometry = m_ApplicationWindow->geometry();
    const QSize minimum = minimumWindowSize(on);
    // Grows the window up to the new minimum but never shrinks it: a width of 289 in portrait
    // becomes 476 in landscape and stays 476 on the way back.
    geometry.setWidth(qMax(geometry.width(), minimum.width()));
    geometry.setHeight(qMax(geometry.height(), minimum.height()));
    setApplicationWindowGeometry(geometry, on);
}

void CScreenManager::applyPanelSize()
{
    // A panel coming or going never moves or resizes the window: the panel
    // takes its share of the width the user gave the window (the panel page
    // keeps both sides at their minimum). Only the user and a change of
    // landscape mode set the geometry; the larger minimum applies then.
}

// ---- Crash report

bool CScreenManager::hasCrashReport() const
{
    return log()->crashReportFlag();
}

void CScreenManager::checkCrashReport()
{
    if (!log()->crashReportFlag())
        return;
    // Cleared before the question, so one crash is asked about once, even if the program ends with
    // the alert unanswered.
    log()->setCrashReportFlag(false);
    showNativeAlert(tr("Quillmere quit unexpectedly"),
                    tr("You can help improve the stability by providing the crash report along with the log "
                       "files.\n\nWould you like to send a report?"),
                    CNativeButtonDialog::Continue | CNativeButtonDialog::Cancel, [this](const CAlertResponse& answer) {
                        if (answer.button() == CNativeButtonDialog::Continue)
                            emit showSupportPage();
                    });
}
