#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWindow>

class KXApplicationEventFilter;

// The GUI's navigator and window owner: the current top-level screen and its
// history, the stack of items pushed over it (dialogs, panels), the start
// sequence splash -> intro -> tutorial -> "spaces" from the start-up
// object's signals and the QML's completion calls, the messages of a second
// start, and the main window's restore, hide and size. Starts the local API's
// socket once the Space list is on screen. GUI thread.
class CScreenManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentScreen READ currentScreen WRITE setCurrentScreen NOTIFY currentScreenChanged)
    Q_PROPERTY(QQuickItem* topQuickItem READ topQuickItem WRITE setTopQuickItem NOTIFY topQuickItemChanged)
    Q_PROPERTY(bool showCreateSpaceTutorialScreen READ showCreateSpaceTutorialScreen WRITE
                   setShowCreateSpaceTutorialScreen NOTIFY showCreateSpaceTutorialScreenChanged)
    Q_PROPERTY(GUIState guiState READ guiState NOTIFY guiStateChanged)

public:
    enum GUIState { GUIEnabled = 0, GUIDisabledWithHint = 1, GUIDisabledWithoutHint = 2 };
    Q_ENUM(GUIState)

    // The program's one manager; the tests make their own.
    static CScreenManager* instance();
    CScreenManager();

    QString currentScreen() const { return m_CurrentScreen; }
    QStringList screenHistory() const { return m_ScreenHistory; }
    QQuickItem* topQuickItem() const { return m_TopQuickItem; }
    void setTopQuickItem(QQuickItem* item);
    QList<QQuickItem*> quickItems() const { return m_QuickItems; }
    bool showCreateSpaceTutorialScreen() const { return m_ShowCreateSpaceTutorialScreen; }
    void setShowCreateSpaceTutorialScreen(bool show);
    GUIState guiState() const;

    QWindow* applicationWindow() const { return m_ApplicationWindow; }
    void setApplicationWindow(QWindow* window);
    // Applies a saved geometry, moved into the screen's free area, or the
    // centred default when it does not fit.
    void setApplicationWindowGeometry(const QRect& saved, bool landscape);
    QSize minimumWindowSize(bool landscape) const;
    // The saved rectangle moved into the area (frame margins left, top,
    // right, bottom), or an invalid rectangle when it still does not fit.
    static QRect fitRectIntoArea(const QRect& saved, const QRect& area, const QMargins& margins);
    // Whether the local API's socket was started after the Space list.
    bool pipeStarted() const { return m_PipeStarted; }
    // For the screen log of the tests: written whenever the screen changes.
    void setScreenLogEnabled(bool on) { m_ScreenLog = on; }

    // Shows the crash-report question when the last run crashed.
    Q_INVOKABLE void checkCrashReport();
    Q_INVOKABLE bool hasCrashReport() const;

signals:
    void splashScreenFinished();
    void introFinished();
    void tutorialFinished();
    void showTopLevel();
    void currentScreenChanged();
    void currentScreenDarkThemeChanged();
    void topQuickItemChanged();
    void showIntroductionChanged(bool show);
    void showCreateSpaceTutorialScreenChanged(bool show);
    void guiStateChanged();
    void quitApplication();
    // The window was closed while the tray icon is shown: the program goes on.
    void windowHiddenToTray();
    void createSpace(QString path);
    void showInvitations();
    void showSettings();
    void showActivities();
    void showAddressBook();
    void showSupportPage();

public slots:
    // The jump list of another platform: not supported here.
    bool createWinJumpList();
    void onSplashScreenFinished();
    void onIntroFinished();
    void onTutorialFinished();
    void onShowTopLevel() { emit showTopLevel(); }
    void onSpaceListScreenLoaded();
    void onApplicationBooted();
    void onApplicationStarted();
    void setCurrentScreen(const QString& screen);
    void showLastScreen();
    void pushQuickItem(QQuickItem* item);
    void popQuickItem(QQuickItem* item);
    // Hides the pages lying over the top-level screens, the top one first:
    // a screen chosen from the main menu then comes on top, not under pages
    // of the screen it replaces. Items that are no pages (the menu, the
    // error list, the cover of a disabled account) stay.
    void closePagesOverScreens();
    void onMessageReceived(const QString& message);
    void onRestoreApplicationWindow();
    void onShutDownApplication();
    void onHideApplication() { }
    void onCreateSpaceAction() { emit createSpace(QString()); }
    void onLandscapeModeChanged(bool on);
    void onUnreadInvitationsCountChanged(uint count) { setTaskbarBadge(count != 0); }
    void onItemDestroyed(QObject* object);

public:
    // The taskbar badge of another platform: only remembered here.
    void setTaskbarBadge(bool on) { m_TaskbarBadge = on; }
    bool taskbarBadge() const { return m_TaskbarBadge; }
    // Installs the application event filter (once the Space list is shown).
    void installApplicationEventFilter();
    // The tray icon is shown (it may come after the start): closing the
    // window then leaves the program running behind it.
    void setTrayShown(bool shown);

    // On the main window: Back and Escape go to the top item's
    // backKeyPressed() (an item without one takes the key too).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryShowIntro();
    void tryShowTutorial();
    void tryShowSpaces();
    void startPipe();
    QMargins windowFrameMargins() const;
    void applyPanelSize();
    void logScreen();

    QString m_CurrentScreen = QStringLiteral("splash");
    QStringList m_ScreenHistory;
    QPointer<QWindow> m_ApplicationWindow;
    QList<QQuickItem*> m_QuickItems;
    QQuickItem* m_TopQuickItem = nullptr;
    KXApplicationEventFilter* m_EventFilter = nullptr;
    bool m_TrayShown = false;
    bool m_SplashFinished = false;
    bool m_IntroFinished = false;
    bool m_TutorialFinished = false;
    bool m_SpaceListLoaded = false;
    bool m_ApplicationBooted = false;
    bool m_ApplicationStarted = false;
    bool m_ShowCreateSpaceTutorialScreen = true;
    bool m_LandscapeMode = false;
    bool m_PanelOnTop = false;
    bool m_SpacesShown = false;
    bool m_PipeStarted = false;
    bool m_ScreenLog = false;
    bool m_TaskbarBadge = false;
};
