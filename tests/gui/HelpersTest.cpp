// The small context objects and the application event filter.
#include <QApplicationStateChangeEvent>
#include <QCloseEvent>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "CSwitchBoard.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "gui/CCacheContext.h"
#include "gui/CGuiContext.h"
#include "gui/CGuiMain.h"
#include "gui/CMobileApplicationState.h"
#include "gui/CQrcHelper.h"
#include "gui/CUrlHelper.h"
#include "gui/CUserRights.h"
#include "gui/KXApplicationEventFilter.h"

namespace {

// Paths convert in both directions, and a URL that is no local file gives an empty string and a
// log line quoting the failed condition. Empty input is accepted both ways: an empty URL in a list
// becomes an empty string, and an empty path becomes an empty URL.
TEST(HelpersTest, UrlHelperConvertsOnlyLocalFiles)
{
    CUrlHelper helper;
    EXPECT_EQ(helper.localFileUrlToString(QUrl::fromLocalFile(QStringLiteral("/home/a/b.txt"))),
              QStringLiteral("/home/a/b.txt"));
    EXPECT_EQ(helper.localFileUrlToGuiString(QUrl::fromLocalFile(QStringLiteral("/home/a/folder/"))),
              QStringLiteral("/home/a/folder"));
    {
        // The capture has a block of its own, so it holds only what this one conversion logs and
        // is gone before the list below, which contains an empty URL.
        const QmLogCapture log;
        EXPECT_EQ(helper.localFileUrlToString(QUrl(QStringLiteral("https://example.org/a"))), QString());
        EXPECT_TRUE(log.contains(QStringLiteral("url.isLocalFile()")));
    }
    // The empty URL keeps its place as an empty string, so positions in the result still match
    // those in the input.
    EXPECT_EQ(helper.localFileUrlsToString({QUrl::fromLocalFile(QStringLiteral("/a")), QUrl()}),
              (QStringList{"/a", ""}));
    // QUrl::toString() gives the readable form, in which a space stays a space; the fully encoded
    // form would show %20.
    EXPECT_EQ(helper.localFileUrlFromString(QStringLiteral("/a b")).toString(), QStringLiteral("file:///a b"));
    EXPECT_TRUE(helper.localFileUrlFromString(QString()).isEmpty());
    EXPECT_TRUE(helper.getDocumentsFolder().isLocalFile());
    // The spy must exist before the call, because it counts only what is emitted after it was
    // built. No event loop runs before the count is read, so the signal has to come from within
    // handleUrl().
    QSignalSpy incoming(&helper, &CUrlHelper::incomingUrlReceived);
    helper.handleUrl(QUrl(QStringLiteral("quillmere://space/1")));
    EXPECT_EQ(incoming.count(), 1);
}

TEST(HelpersTest, QrcHelperReadsResourcesAndIsQuietAboutMissingOnes)
{
    CQrcHelper helper;
    EXPECT_TRUE(helper.getResourceAsString(QStringLiteral(":/qml/quillmere_qml/main.qml")).contains("mainWindow"));
    // The capture starts after the successful read, so the empty log speaks for the missing path
    // alone.
    const QmLogCapture log;
    EXPECT_EQ(helper.getResourceAsString(QStringLiteral(":/nothing/here.txt")), QString());
    EXPECT_TRUE(log.isEmpty());
}

TEST(HelpersTest, ApplicationStateSignalsOnlyChanges)
{
    CMobileApplicationState* state = CMobileApplicationState::instance();
    // The state object is one shared instance that other tests also change. Setting Active first
    // gives a known start, and doing it before the spy is built keeps that step out of the count.
    // Of the two calls that follow, only the step from Active to Background signals.
    state->setAppState(CMobileApplicationState::Active);
    QSignalSpy changed(state, &CMobileApplicationState::appStateChanged);
    state->setAppState(CMobileApplicationState::Background);
    state->setAppState(CMobileApplicationState::Background);
    EXPECT_EQ(changed.count(), 1);
}

TEST(HelpersTest, EveryChangedSettingAsksTheQmlToRereadTheUserRights)
{
    CUserRights rights;
    QSignalSpy changed(&rights, &CUserRights::onCanCreateSpaceChanged);
    // The signal is emitted by hand and no setting is stored; ShowTutorial stands for a setting
    // whose name has nothing to do with spaces.
    emit CSwitchBoard::instance()->settingChanged(ESetting::ShowTutorial);
    EXPECT_EQ(changed.count(), 1);
    // Read through the meta-object, as a QML binding does, the property must agree with the C++
    // getter.
    EXPECT_EQ(rights.property("canCreateSpace").toBool(), rights.canCreateSpace());
}

// The events are built on the stack and handed straight to eventFilter(), so the return value can
// be checked: true means the event was swallowed, false that it goes on to its receiver.
TEST(HelpersTest, EventFilterHidesTheMainWindowAndFollowsTheActivation)
{
    struct Row
    {
        bool hasTray;
        // The quit signals expected after the first close. The close either asks to quit or hides
        // to the tray, so the tray count is 1 minus this: 1 for the row with a tray, 0 for the one
        // without.
        int quitRequests;
    };
    for (const Row row : {Row{true, 0}, Row{false, 1}}) {
        SCOPED_TRACE(row.hasTray);
        QWindow mainWindow;
        QWindow other;
        mainWindow.show();
        other.show();
        KXApplicationEventFilter filter(&mainWindow, row.hasTray);
        QSignalSpy quit(&filter, &KXApplicationEventFilter::quitRequested);
        QSignalSpy toTray(&filter, &KXApplicationEventFilter::hiddenToTray);
        // A QCloseEvent starts out accepted, so finding it not accepted afterwards shows that the
        // filter itself refused the close.
        QCloseEvent close;
        EXPECT_TRUE(filter.eventFilter(&mainWindow, &close));
        EXPECT_FALSE(close.isAccepted());
        EXPECT_FALSE(mainWindow.isVisible());
        EXPECT_EQ(quit.count(), row.quitRequests);
        EXPECT_EQ(toTray.count(), 1 - row.quitRequests);
        // A tray that came after the start: the next close leaves the
        // program running behind it.
        filter.setHasTray(true);
        // The first close hid the window, so it is shown again. With a tray now in both rows, the
        // quit count stays as it was and the tray count grows by one: from 1 to 2 in the first
        // row, from 0 to 1 in the second.
        mainWindow.show();
        QCloseEvent again;
        EXPECT_TRUE(filter.eventFilter(&mainWindow, &again));
        EXPECT_EQ(quit.count(), row.quitRequests);
        EXPECT_EQ(toTray.count(), 2 - row.quitRequests);
        QCloseEvent otherClose;
        EXPECT_FALSE(filter.eventFilter(&other, &otherClose)) << "another window closes as usual";

        CMobileApplicationState* state = CMobileApplicationState::instance();
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        EXPECT_FALSE(filter.eventFilter(qApp, &inactive));
        EXPECT_EQ(state->appState(), CMobileApplicationState::Background);
        // Built after the inactive event, when the state is already Background. Hidden leads to
        // the same state, so no change may be signalled.
        QSignalSpy changed(state, &CMobileApplicationState::appStateChanged);
        QApplicationStateChangeEvent hidden(Qt::ApplicationHidden);
        filter.eventFilter(qApp, &hidden);
        EXPECT_EQ(changed.count(), 0);
        QApplicationStateChangeEvent active(Qt::ApplicationActive);
        filter.eventFilter(qApp, &active);
        EXPECT_EQ(state->appState(), CMobileApplicationState::Active);
    }
}

// The settings screens' cache figures: bytes as texts, "Unlimited" for -1,
// and a new figure after each report of the version cache.
TEST(HelpersTest, CacheContextTellsSizesAndFollowsTheCache)
{
    CCacheContext cache;
    // Units are steps of 1024: 1536 / 1024 = 1.5 KB, and 3221225472 is 3 * 1024 * 1024 * 1024.
    // That last figure is beyond a signed 32-bit int and arrives as text, so text holding a number
    // must be parsed with a wider type. Text that is no number comes back unchanged.
    const struct
    {
        QVariant bytes;
        const char* text;
    } rows[] = {
        {QVariant(qlonglong(-1)), "Unlimited"},
        {QVariant(qlonglong(0)), "0 Bytes"},
        {QVariant(1536), "1.5 KB"},
        {QVariant(QStringLiteral("3221225472")), "3.0 GB"},
        {QVariant(QStringLiteral("not a number")), "not a number"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(cache.displayBytes(row.bytes), QLatin1String(row.text)) << row.text;
    EXPECT_GE(cache.cacheUsed(), 0);
    EXPECT_GE(cache.offlineCacheUsed(), 0);

    QSignalSpy used(&cache, &CCacheContext::cacheUsedChanged);
    QSignalSpy offline(&cache, &CCacheContext::offlineCacheUsedChanged);
    CSwitchBoard* hub = CSwitchBoard::instance();
    emit hub->currentArchiveSizeChanged();
    emit hub->doVersionCacheCleanupProgress(10, 100);
    emit hub->doJunkInCacheChanged(true);
    // The three reports above must add up to three signals for the cache in use and two for the
    // offline cache. The test waits for these counts, so a figure may also arrive after emit has
    // returned.
    EXPECT_TRUE(qmWaitFor([&] { return used.count() == 3 && offline.count() == 2; }))
        << used.count() << " " << offline.count();
    EXPECT_EQ(used.last().first().toLongLong(), cache.cacheUsed());
}

// The start screens' pictures and the window's icon are real pictures in
// the resources: the intro's three animations (several frames each) and the
// tutorial's pictures of the program's own window.
TEST(HelpersTest, StartScreenPicturesAndTheIconAreInTheResources)
{
    CGuiContext::registerTypes();
    for (const char* name : {"intro_user.mng", "intro_schloss.mng", "intro_tresor.mng"}) {
        QImageReader reader(QStringLiteral(":/assets/assets/") + QLatin1String(name));
        ASSERT_TRUE(reader.canRead()) << name << " " << reader.errorString().toStdString();
        const QImage first = reader.read();
        EXPECT_FALSE(first.isNull()) << name;
        // The last frame starts as a copy of the first, so a file with a single frame fails the
        // comparison below instead of passing unnoticed. The count starts at 1 for the frame
        // already read.
        QImage last = first;
        int frames = 1;
        // Bounded: a stream that never ends is a fault too.
        while (frames < 100 && reader.canRead()) {
            last = reader.read();
            ++frames;
        }
        EXPECT_GE(frames, 8) << name;
        EXPECT_NE(last, first) << name << " does not move";
    }
    // The numbering has a gap at 4. A picture that can't be loaded is a null QImage of width 0, so
    // the width check also proves that the resource exists and decodes.
    for (int picture : {1, 2, 3, 5}) {
        const QImage image(QStringLiteral(":/assets/assets/tutorial_screenshot_desktop%1.png").arg(picture));
        EXPECT_GE(image.width(), 200) << picture;
        EXPECT_GT(image.height(), image.width()) << picture << " is a picture of the upright window";
    }
    EXPECT_EQ(QImage(QStringLiteral(":/assets/assets/app_icon.png")).size(), QSize(256, 256));
}

TEST(HelpersTest, FaceAndSecondStartMessage)
{
    struct Row
    {
        QStringList arguments;
        QStringList environment;
        bool headless;
    };
    // Either display variable is enough for a window, and none means headless. The --headless word
    // and the offscreen platform both win over a display, while the xcb platform counts as a
    // window even without DISPLAY. The environment is passed in, so the machine running the test
    // has no influence.
    const Row rows[] = {
        {{"q"}, {}, true},
        {{"q"}, {"DISPLAY=:5"}, false},
        {{"q"}, {"WAYLAND_DISPLAY=wayland-0"}, false},
        {{"q", "--headless"}, {"DISPLAY=:5"}, true},
        {{"q"}, {"DISPLAY=:5", "QT_QPA_PLATFORM=offscreen"}, true},
        {{"q"}, {"QT_QPA_PLATFORM=xcb"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.arguments + row.environment).join(' ').toStdString());
        QProcessEnvironment environment;
        // The cut is at the first equals sign: "DISPLAY=:5" gives the name DISPLAY and the value
        // ":5". A value with further equals signs would stay whole.
        for (const QString& entry : row.environment)
            environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        EXPECT_EQ(CGuiMain::wantsHeadless(row.arguments, environment), row.headless);
    }
    // A start without a known word wakes the running program, and shutdown wins over showSettings
    // when both are given.
    const struct
    {
        QStringList arguments;
        const char* message;
    } messages[] = {
        {{"q"}, "WAKE_UP"},
        {{"q", "shutdown", "showSettings"}, "SHUT_DOWN"},
        {{"q", "showactivities"}, "SHOW_ACTIVITIES"},
        {{"q", "showAddressBook"}, "SHOW_ADDRESSBOOK"},
        {{"q", "showInvitations"}, "SHOW_INVITATIONS"},
        {{"q", "showSettings"}, "SHOW_SETTINGS"},
    };
    for (const auto& row : messages)
        EXPECT_EQ(CGuiMain::secondStartMessage(row.arguments), QLatin1String(row.message));
    // Only a start that can do nothing but end the running program goes
    // without web views; the program's own name is no word of it.
    const struct
    {
        // In step with the table above, showSettings beside shutdown changes nothing, and the word
        // counts in capitals too. With --enable-multi-processes the answer is false even though
        // shutdown is there.
        QStringList arguments;
        bool onlyEnds;
    } ends[] = {
        {{"q", "shutdown"}, true},
        {{"q", "SHUTDOWN", "showSettings"}, true},
        {{"q"}, false},
        {{"q", "showSettings"}, false},
        {{"q", "shutdown", "--enable-multi-processes"}, false},
        {{"shutdown"}, false},
    };
    for (const auto& row : ends)
        EXPECT_EQ(CGuiMain::onlyEndsRunningProgram(row.arguments), row.onlyEnds)
            << row.arguments.join(' ').toStdString();
}

} // namespace
