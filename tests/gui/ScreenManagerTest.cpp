// The screen manager: the start sequence, the messages of a second start,
// the item stack with Back and Escape, and the window's geometry.
#include <memory>
#include <vector>

#include <QFile>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "api/CHttpApi.h"
#include "app/CStartUp.h"
#include "gui/CScreenManager.h"

namespace {

// The settings and states a start-sequence case changes, restored after it.
class StartSequenceTest : public ::testing::Test
{
protected:
    // The fixture keeps the process-wide values its tests overwrite: an environment variable,
    // three settings and the login default. They are read before a test body can change them.
    void SetUp() override
    {
        // The local API's socket goes into a runtime folder of the test: a
        // short private one, as a login session's is.
        m_HadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(m_Runtime.isValid());
        // The variable must be set before a manager starts the pipe, since the socket's place is
        // taken from it.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Runtime.path()));
        // A pipe an earlier test of the process left running holds the name.
        CHttpApi::stopPipeInstance();
        m_Intro = settings()->getBool(ESetting::ShowIntroduction);
        m_Tutorial = settings()->getBool(ESetting::ShowTutorial);
        m_Installation = settings()->getString(ESetting::InstallationType);
        m_DefaultToLogin = regServer()->data().constData()->m_DefaultToLogin;
    }
    void TearDown() override
    {
        // The pipe stops while the runtime folder still exists: m_Runtime removes the folder only
        // when the fixture is destroyed, after TearDown.
        CHttpApi::stopPipeInstance();
        // The application state belongs to the process; if it stayed at eQuitting, later tests
        // would get no socket.
        CStartUp::setApplicationState(CStartUp::eRunning);
        settings()->setSetting(ESetting::ShowIntroduction, m_Intro);
        settings()->setSetting(ESetting::ShowTutorial, m_Tutorial);
        settings()->setSetting(ESetting::InstallationType, m_Installation);
        regServer()->setDefaultToLogin(m_DefaultToLogin);
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    // The X's are replaced by a unique ending. The path is kept short because a Unix socket
    // address holds only about a hundred bytes, which a deep temporary folder could exceed.
    QTemporaryDir m_Runtime{QStringLiteral("/tmp/qmgui-XXXXXX")};
    // qgetenv gives an empty value for an unset variable as well as for an empty one, so this flag
    // decides whether TearDown sets the variable or removes it.
    bool m_HadRuntime = false;
    QByteArray m_OldRuntime;
    bool m_Intro = false;
    bool m_Tutorial = false;
    QString m_Installation;
    bool m_DefaultToLogin = true;
};

// The test plays the start-up's part by calling the manager's slots in the order they would
// arrive, and records each screen change. For "first start" the splash's end and the boot bring
// the intro, onIntroFinished leads on, onApplicationStarted allows the tutorial, and
// onTutorialFinished ends at the spaces.
TEST_F(StartSequenceTest, ScreensFollowTheSettingsAndTheStartUpsSignals)
{
    struct Row
    {
        const char* name;
        bool showIntro;
        bool showTutorial;
        bool bootedBeforeSplash;
        bool defaultToLogin;
        QStringList screens;
        // Looked at only in rows that show the tutorial; in the others the value has no effect.
        bool createSpaceInTutorial;
    };
    const Row rows[] = {
        {"returning user", false, false, false, false, {"spaces"}, true},
        {"booted before the splash ends", true, false, true, false, {"intro", "spaces"}, true},
        {"first start", true, true, false, false, {"intro", "tutorial", "spaces"}, true},
        {"defaults to login", false, true, true, true, {"tutorial", "spaces"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings()->setSetting(ESetting::ShowIntroduction, row.showIntro);
        settings()->setSetting(ESetting::ShowTutorial, row.showTutorial);
        regServer()->setDefaultToLogin(row.defaultToLogin);
        CScreenManager manager;
        QStringList screens;
        // Connected before the first slot is called, so the list holds the whole sequence, and a
        // screen announced twice would show up in the comparison.
        QObject::connect(&manager, &CScreenManager::currentScreenChanged,
                         [&] { screens << manager.currentScreen(); });
        QSignalSpy introFinished(&manager, &CScreenManager::introFinished);
        bool createSpaceInTutorial = true;
        // The flag is read during the signal, at the moment the tutorial becomes current, which is
        // when a screen reacting to the change would ask for it.
        QObject::connect(&manager, &CScreenManager::currentScreenChanged, [&] {
            if (manager.currentScreen() == QLatin1String("tutorial"))
                createSpaceInTutorial = manager.showCreateSpaceTutorialScreen();
        });

        if (row.bootedBeforeSplash) {
            manager.onApplicationBooted();
            // The first screen needs both events, the end of the splash and the boot. Either order
            // must hold it back until the second one has come.
            EXPECT_TRUE(screens.isEmpty()) << "nothing before the splash ends";
            manager.onSplashScreenFinished();
        } else {
            manager.onSplashScreenFinished();
            EXPECT_TRUE(screens.isEmpty());
            manager.onApplicationBooted();
        }
        if (manager.currentScreen() == QLatin1String("intro"))
            manager.onIntroFinished();
        // The signal comes once in the rows without an intro too, so whoever waits for it can rely
        // on it.
        EXPECT_EQ(introFinished.count(), 1);
        EXPECT_FALSE(settings()->getBool(ESetting::ShowIntroduction));
        // The space list may finish loading before the start-up has started. The manager has to
        // remember that, because the slot is not called a second time in this row.
        manager.onSpaceListScreenLoaded();
        EXPECT_NE(manager.currentScreen(), QStringLiteral("spaces")) << "not before the start-up started";
        manager.onApplicationStarted();
        if (manager.currentScreen() == QLatin1String("tutorial"))
            manager.onTutorialFinished();
        EXPECT_FALSE(settings()->getBool(ESetting::ShowTutorial));
        EXPECT_EQ(screens, row.screens);
        if (row.showTutorial) {
            EXPECT_EQ(createSpaceInTutorial, row.createSpaceInTutorial);
        }
        EXPECT_TRUE(manager.pipeStarted());
        // Each row builds a new manager but the pipe belongs to the process; it has to stop here
        // so that the next row's manager can start its own.
        CHttpApi::stopPipeInstance();
    }
}

TEST_F(StartSequenceTest, LocalApiSocketOnlyAfterTheSpaceListAndNotWhenPortableOrStopping)
{
    struct Row
    {
        const char* name;
        bool portable;
        bool stopping;
        bool started;
    };
    // Each row after the first changes one condition, so a missing socket can be traced to that
    // condition alone.
    const Row rows[] = {
        {"running", false, false, true},
        {"portable", true, false, false},
        {"stopping", false, true, false},
    };
    settings()->setSetting(ESetting::ShowIntroduction, false);
    settings()->setSetting(ESetting::ShowTutorial, false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings()->setSetting(ESetting::InstallationType, row.portable ? "PortableApps" : "");
        CScreenManager manager;
        manager.onSplashScreenFinished();
        manager.onApplicationBooted();
        manager.onApplicationStarted();
        // Splash, boot and start have all happened, yet the socket waits for the space list.
        // Portable or not makes no difference up to here.
        EXPECT_FALSE(manager.pipeStarted());
        EXPECT_EQ(CHttpApi::pipeInstance(), nullptr);
        // The state changes after the start and before the list is loaded, which shows that it is
        // looked at when the socket is due.
        if (row.stopping)
            CStartUp::setApplicationState(CStartUp::eQuitting);
        manager.onSpaceListScreenLoaded();
        // The screen appears in every row; only the socket depends on the conditions.
        EXPECT_EQ(manager.currentScreen(), QStringLiteral("spaces"));
        EXPECT_EQ(manager.pipeStarted(), row.started);
        EXPECT_EQ(CHttpApi::pipeInstance() != nullptr, row.started);
        // Pipe and application state are put back within the loop, as the "running" row would
        // otherwise leave an instance behind for the next row's nullptr check.
        CHttpApi::stopPipeInstance();
        CStartUp::setApplicationState(CStartUp::eRunning);
    }
}

TEST(ScreenManagerTest, MessagesOfASecondStart)
{
    CScreenManager manager;
    QWindow window;
    // The window has not been shown yet, so the first WAKE_UP has to show it, the second to
    // restore it from minimized and the third to activate it.
    manager.setApplicationWindow(&window);
    QSignalSpy quit(&manager, &CScreenManager::quitApplication);
    QSignalSpy activities(&manager, &CScreenManager::showActivities);
    QSignalSpy addressBook(&manager, &CScreenManager::showAddressBook);
    QSignalSpy invitations(&manager, &CScreenManager::showInvitations);
    QSignalSpy settingsShown(&manager, &CScreenManager::showSettings);

    manager.onMessageReceived(QStringLiteral("WAKE_UP"));
    EXPECT_TRUE(window.isVisible());
    window.showMinimized();
    manager.onMessageReceived(QStringLiteral("WAKE_UP"));
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    // Another window of the desktop has the keyboard: the wake-up takes it.
    QWindow other;
    other.show();
    other.requestActivate();
    // The window system grants activation later, not within requestActivate. Without this wait the
    // wake-up could come before the other window has the keyboard, and the check would prove
    // nothing.
    ASSERT_TRUE(qmWaitFor([&] { return other.isActive(); }));
    manager.onMessageReceived(QStringLiteral("WAKE_UP"));
    EXPECT_TRUE(qmWaitFor([&] { return window.isActive(); }));

    manager.onMessageReceived(QStringLiteral("SHOW_ACTIVITIES"));
    manager.onMessageReceived(QStringLiteral("SHOW_ADDRESSBOOK"));
    manager.onMessageReceived(QStringLiteral("SHOW_INVITATIONS"));
    manager.onMessageReceived(QStringLiteral("SHOW_SETTINGS"));
    EXPECT_EQ(activities.count() + addressBook.count() + invitations.count() + settingsShown.count(), 4);
    EXPECT_EQ(settingsShown.count(), 1);
    {
        // The capture lives only in this block, so the text it finds comes from the unknown
        // message.
        const QmLogCapture log;
        manager.onMessageReceived(QStringLiteral("SOMETHING_ELSE"));
        EXPECT_TRUE(log.contains(QStringLiteral("message unknown, ignoring")));
    }
    EXPECT_EQ(quit.count(), 0);
    // The window goes before the kernel stops.
    QObject::connect(&manager, &CScreenManager::quitApplication, [&] { EXPECT_FALSE(window.isVisible()); });
    // The lambda above runs directly within the emission of quitApplication, so it sees whether
    // the window is hidden at that very moment and not merely afterwards.
    manager.onMessageReceived(QStringLiteral("SHUT_DOWN"));
    EXPECT_EQ(quit.count(), 1);
}

TEST(ScreenManagerTest, ItemStackAndTheBackKey)
{
    CScreenManager manager;
    QQuickWindow window;
    window.installEventFilter(&manager);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(manager.eventFilter(&window, &escape)) << "no item: Escape is not filtered";

    QQuickItem first;
    // Created on the heap because the test deletes it while it is still on the stack.
    auto* second = new QQuickItem;
    manager.pushQuickItem(&first);
    manager.pushQuickItem(second);
    manager.pushQuickItem(&first);
    EXPECT_EQ(manager.quickItems().size(), 3);
    EXPECT_EQ(manager.topQuickItem(), &first);
    // One call removes both entries of the item, the top one and the one at the bottom: first,
    // second, first becomes just second.
    manager.popQuickItem(&first);
    EXPECT_EQ(manager.quickItems(), QList<QQuickItem*>{second});
    EXPECT_EQ(manager.topQuickItem(), second);
    // An item without backKeyPressed takes the key too.
    EXPECT_TRUE(manager.eventFilter(&window, &escape));
    QSignalSpy topChanged(&manager, &CScreenManager::topQuickItemChanged);
    // A destroyed item has to leave the stack by itself, or topQuickItem would return a dangling
    // pointer. The loss of the top is announced like any other change.
    delete second;
    EXPECT_EQ(topChanged.count(), 1);
    EXPECT_EQ(manager.topQuickItem(), nullptr);
    EXPECT_TRUE(manager.quickItems().isEmpty());
}

// A top-level screen shown while pages lie over the screens (its loading
// ended late, its place in the window came back) goes in under those pages:
// the page on top keeps the keys. With nothing over the screens it is on top.
TEST(ScreenManagerTest, AScreenShownUnderPagesStaysUnderThem)
{
    CScreenManager manager;
    QQuickItem list;
    QQuickItem other;
    QQuickItem settings;
    QQuickItem subPage;
    // The manager tells screens from pages by this property. Here it is set as a dynamic property
    // on plain items, so no QML is needed.
    for (QQuickItem* screen : {&list, &other})
        screen->setProperty("isTopLevelScreen", true);

    // Traced from the bottom up: settings, then list below it, then subPage on top. Taking list
    // out and pushing it again restores list, settings, subPage.
    manager.pushQuickItem(&settings);
    manager.pushQuickItem(&list);
    EXPECT_EQ(manager.topQuickItem(), &settings) << "no screen yet: under the page";
    manager.pushQuickItem(&subPage);
    QSignalSpy topChanged(&manager, &CScreenManager::topQuickItemChanged);
    manager.popQuickItem(&list);
    manager.pushQuickItem(&list);
    EXPECT_EQ(manager.quickItems(), (QList<QQuickItem*>{&list, &settings, &subPage}));
    EXPECT_EQ(manager.topQuickItem(), &subPage);
    // A second screen goes above the screens already there but below the lowest page.
    manager.pushQuickItem(&other);
    EXPECT_EQ(manager.quickItems(), (QList<QQuickItem*>{&list, &other, &settings, &subPage}));
    EXPECT_EQ(manager.topQuickItem(), &subPage);

    // The pages gone, a screen comes on top as before.
    manager.popQuickItem(&subPage);
    manager.popQuickItem(&settings);
    EXPECT_EQ(manager.topQuickItem(), &other);
    // With only list and other left, pushing list again puts it above other: with no page on the
    // stack, a screen is pushed to the very top.
    manager.popQuickItem(&list);
    manager.pushQuickItem(&list);
    EXPECT_EQ(manager.topQuickItem(), &list);
    EXPECT_EQ(manager.quickItems(), (QList<QQuickItem*>{&other, &list}));
    // The top went from subPage to settings, to other and to list, which makes three changes. The
    // check allows more signals but not fewer.
    EXPECT_GE(topChanged.count(), 3);
}

// Closing the pages over the screens hides every shown page above the top
// screen, the top one first, and leaves the screens and items that are no
// pages; each hidden page leaves the stack as a page does. A stack without a
// screen (the screen still loading) loses all its pages.
TEST(ScreenManagerTest, ClosingThePagesOverTheScreensLeavesTheScreenOnTop)
{
    QQmlEngine engine;
    CScreenManager manager;
    // The items' script calls popQuickItem through this name, so it must be in the context before
    // the component creates them.
    engine.rootContext()->setContextProperty(QStringLiteral("manager"), &manager);
    QQmlComponent component(&engine);
    // These items behave like pages: when shown turns false they count it and take themselves off
    // the stack. The stack therefore shrinks while closePagesOverScreens is still running, and its
    // walk has to cope with that.
    component.setData("import QtQuick 2.15\nItem { property bool kxIsPage: true; property bool shown: true\n"
                      "property bool isTopLevelScreen: false; property int hidden: 0\n"
                      "onShownChanged: if (!shown) { ++hidden; manager.popQuickItem(this) } }\n",
                      QUrl());
    // Declared after the engine and the manager, so the items are destroyed first, while both
    // still exist.
    std::vector<std::unique_ptr<QObject>> made;
    const auto page = [&](bool screen) {
        made.emplace_back(component.create());
        auto* item = qobject_cast<QQuickItem*>(made.back().get());
        // create returns null when the QML has an error. The helper passes that on, and the
        // assertion below reports the component's error text.
        if (item)
            item->setProperty("isTopLevelScreen", screen);
        return item;
    };
    QQuickItem* list = page(true);
    QQuickItem* other = page(true);
    QQuickItem* folder = page(false);
    QQuickItem* information = page(false);
    ASSERT_TRUE(list && other && folder && information) << component.errorString().toStdString();
    // A plain item without kxIsPage: it stays on the stack even though it lies between two pages.
    QQuickItem menu;
    for (QQuickItem* item : {list, other, folder, &menu, information})
        manager.pushQuickItem(item);

    manager.closePagesOverScreens();
    // From list, other, folder, menu, information the two pages above the top screen go. The
    // screens carry kxIsPage as well and still stay.
    EXPECT_EQ(manager.quickItems(), (QList<QQuickItem*>{list, other, &menu}));
    EXPECT_EQ(manager.topQuickItem(), &menu);
    for (QQuickItem* item : {folder, information})
        EXPECT_EQ(item->property("hidden").toInt(), 1);
    for (QQuickItem* item : {list, other})
        EXPECT_EQ(item->property("hidden").toInt(), 0);

    // Without a screen in the stack every page goes.
    manager.popQuickItem(&menu);
    manager.popQuickItem(list);
    manager.popQuickItem(other);
    // The first closing left shown at false; it must be true again or hiding would change nothing
    // and the script would not run. The counter is not reset, hence the 2 below.
    folder->setProperty("shown", true);
    manager.pushQuickItem(folder);
    manager.pushQuickItem(&menu);
    manager.closePagesOverScreens();
    EXPECT_EQ(manager.quickItems(), (QList<QQuickItem*>{&menu}));
    EXPECT_EQ(folder->property("hidden").toInt(), 2);
}

// Back and Escape go to the top item's backKeyPressed, whose answer decides
// whether the key is taken; other keys, releases and keys sent to the top item
// itself pass on.
TEST(ScreenManagerTest, BackKeysAskTheTopItem)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The answer can be set from outside and each call is counted, so a key that was refused can
    // be told from one the item was never asked about.
    component.setData("import QtQuick 2.15\nItem { property bool answer: true; property int calls: 0\n"
                      "function backKeyPressed() { ++calls; return answer } }\n",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    auto* top = qobject_cast<QQuickItem*>(made.get());
    ASSERT_NE(top, nullptr) << component.errorString().toStdString();
    CScreenManager manager;
    QQuickWindow window;
    manager.pushQuickItem(top);
    struct Row
    {
        const char* name;
        QEvent::Type type;
        int key;
        bool answer;
        bool toTopItem;
        bool taken;
        int calls;
    };
    // A false answer lets the key pass on but still counts one call. The last three rows pass the
    // key on without asking, so their count is 0.
    const Row rows[] = {
        {"Escape, answered true", QEvent::KeyPress, Qt::Key_Escape, true, false, true, 1},
        {"Back, answered true", QEvent::KeyPress, Qt::Key_Back, true, false, true, 1},
        {"Escape, answered false", QEvent::KeyPress, Qt::Key_Escape, false, false, false, 1},
        {"Back, answered false", QEvent::KeyPress, Qt::Key_Back, false, false, false, 1},
        {"another key", QEvent::KeyPress, Qt::Key_Return, true, false, false, 0},
        {"a release", QEvent::KeyRelease, Qt::Key_Escape, true, false, false, 0},
        {"sent to the top item", QEvent::KeyPress, Qt::Key_Escape, true, true, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        top->setProperty("answer", row.answer);
        top->setProperty("calls", 0);
        // The event is built by hand and given straight to the filter, so the window needs neither
        // to be shown nor to have the keyboard.
        QKeyEvent key(row.type, row.key, Qt::NoModifier);
        // The cast gives both branches one type; an item pointer and a window pointer do not
        // convert to each other.
        QObject* target = row.toTopItem ? static_cast<QObject*>(top) : &window;
        EXPECT_EQ(manager.eventFilter(target, &key), row.taken);
        EXPECT_EQ(top->property("calls").toInt(), row.calls);
    }
    manager.popQuickItem(top);
}

// The desktop entry's actions stand for the jump list here: asking for one,
// also after a change of the account's state, builds none and says so.
TEST(ScreenManagerTest, NoJumpListOnThisPlatform)
{
    CScreenManager manager;
    const QmLogCapture log;
    EXPECT_FALSE(manager.createWinJumpList());
    // Emitting the signal makes the manager try again through its own connection, which accounts
    // for the second log line; the first comes from the direct call.
    emit manager.guiStateChanged();
    EXPECT_EQ(log.count(QStringLiteral("WinJumpList not supported")), 2);
}

TEST(ScreenManagerTest, HistoryAndScreens)
{
    CScreenManager manager;
    QSignalSpy changed(&manager, &CScreenManager::currentScreenChanged);
    manager.setCurrentScreen(QStringLiteral("trash"));
    manager.setCurrentScreen(QStringLiteral("trash"));
    EXPECT_EQ(changed.count(), 2) << "also when the name stays";
    // The history starts with "splash", and setting "trash" twice adds one entry although the
    // signal came twice.
    EXPECT_EQ(manager.screenHistory(), (QStringList{"splash", "trash"}));
    manager.showLastScreen();
    // The first call went back from "trash" to "splash". This one finds nothing earlier and stays
    // there instead of switching back to "trash".
    manager.showLastScreen();
    EXPECT_EQ(manager.currentScreen(), QStringLiteral("splash"));
}

TEST(ScreenManagerTest, WindowSizesAndSavedGeometry)
{
    CScreenManager manager;
    EXPECT_EQ(manager.minimumWindowSize(false), QSize(289, 555));
    EXPECT_EQ(manager.minimumWindowSize(true), QSize(476, 555));
    QQuickItem panel;
    panel.setProperty("isPanel", true);
    manager.pushQuickItem(&panel);
    // An open panel adds 289 to the landscape minimum: 476 + 289 = 765. The height does not
    // change.
    EXPECT_EQ(manager.minimumWindowSize(true), QSize(765, 555));
    manager.popQuickItem(&panel);

    struct Row
    {
        const char* name;
        QRect saved;
        QRect expected; // invalid: does not fit
    };
    const QRect area(0, 0, 1000, 800);
    // The margins are left, top, right and bottom, so 992 by 766 remain of the 1000 by 800. A
    // rectangle is moved into that room but not shrunk: at the right edge x becomes 1000 - 4 - 300
    // = 696, at the bottom y becomes 800 - 4 - 555 = 241. A width of 1200 exceeds 992, and the
    // result is the invalid rectangle.
    const QMargins margins(4, 30, 4, 4);
    const Row rows[] = {
        {"inside", QRect(100, 100, 300, 555), QRect(100, 100, 300, 555)},
        {"off the left and top", QRect(-50, -20, 300, 555), QRect(4, 30, 300, 555)},
        {"off the right and bottom", QRect(900, 500, 300, 555), QRect(696, 241, 300, 555)},
        {"too large", QRect(0, 0, 1200, 555), QRect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CScreenManager::fitRectIntoArea(row.saved, area, margins), row.expected);
    }

    QWindow window;
    manager.setApplicationWindow(&window);
    manager.setApplicationWindowGeometry(QRect(-4000, 0, 5000, 555), false);
    const QRect available = window.screen()->availableVirtualGeometry();
    // A saved geometry that does not fit: the opening size, as far as the
    // screen allows, centred; the minimum stays.
    // (The window's frame, a few pixels here, comes off the room.)
    const QRect opened = window.geometry();
    // The bounds follow the screen the test runs on. With 1920 available the width must be exactly
    // 900; with 800 it may be 780 to 800, which leaves up to 20 for the frame. The height works
    // alike with 700 and an allowance of 60.
    EXPECT_LE(opened.width(), qMin(900, available.width()));
    EXPECT_GE(opened.width(), qMin(900, available.width() - 20));
    EXPECT_LE(opened.height(), qMin(700, available.height()));
    EXPECT_GE(opened.height(), qMin(700, available.height() - 60));
    // Two pixels are allowed because halving odd widths and frame sizes rounds.
    EXPECT_LE(qAbs(opened.center().x() - available.center().x()), 2);
    EXPECT_EQ(window.minimumWidth(), 289);
}

// A panel (a file's information) opening or closing in landscape mode leaves
// the window where and as large as it is.
TEST(ScreenManagerTest, APanelNeverMovesOrResizesTheWindow)
{
    CScreenManager manager;
    QWindow window;
    manager.setApplicationWindow(&window);
    const QRect area = window.screen()->availableVirtualGeometry();
    // 500 by 560 lies just above the landscape minimum of 476 by 555 and keeps some distance from
    // the area's corner for the frame, so it should be applied unchanged.
    const QRect saved(area.left() + 20, area.top() + 10, 500, 560);
    manager.setApplicationWindowGeometry(saved, true);
    ASSERT_EQ(window.geometry(), saved);
    QQuickItem panel;
    panel.setProperty("isPanel", true);
    manager.pushQuickItem(&panel);
    EXPECT_EQ(window.geometry(), saved);
    // With the panel open minimumWindowSize would give 765, more than the window's 500. Applying
    // that here would force the window wider, so its minimum stays at 476.
    EXPECT_EQ(window.minimumWidth(), 476);
    manager.popQuickItem(&panel);
    EXPECT_EQ(window.geometry(), saved);
    // The user's switch to landscape mode with the panel open applies its minimum.
    manager.pushQuickItem(&panel);
    // An explicit switch of the mode does apply the panel's minimum, and the window grows from 500
    // to 765.
    manager.onLandscapeModeChanged(true);
    EXPECT_EQ(window.geometry().width(), 765);
    manager.popQuickItem(&panel);
}

} // namespace
