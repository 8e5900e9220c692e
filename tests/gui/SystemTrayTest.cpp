// The tray icon: its picture, menu lines and tooltip for the program's
// states, and the shared actions it leads to.
#include <QAction>
#include <QQmlApplicationEngine>
#include <QFile>
#include <QMenu>
#include <QMovie>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include "../core/SpaceStateTestUtil.h"
#include "CSwitchBoard.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "gui/CSystemTray.h"
#include "gui/KXActions.h"
#include "models/CInvitationListModel.h"
#include "models/CTransferActivityListModel.h"
#include "transfer/ATransferManager.h"

namespace {

// Transfer figures set by the test; everything else is empty.
class QmTransferFigures : public ATransferManager
{
public:
    // All four figures are stored before the one signal goes out, so a listener that asks back
    // through the getters never meets a half-changed set. Calling it with the same figures still
    // emits.
    void set(int uploads, bool uploading, int downloads, bool downloading)
    {
        m_Uploads = uploads;
        m_Uploading = uploading;
        m_Downloads = downloads;
        m_Downloading = downloading;
        emit transferCountChanged();
    }
    // The Space ID is ignored, so the same figures answer for each Space. The count and the
    // running flag are independent: after set(1, false, 0, false) this returns 1 with *anyRunning
    // false, which is how a test makes an upload that waits. anyRunning is written without a
    // check, so it must point to a bool.
    int getUploadVersionCount(uint, bool* anyRunning) override
    {
        *anyRunning = m_Uploading;
        return m_Uploads;
    }
    int getDownloadVersionCount(uint, bool* anyRunning) override
    {
        *anyRunning = m_Downloading;
        return m_Downloads;
    }
    // Goes by the running flags and not by the counts: one waiting upload, set(1, false, 0,
    // false), is not an active transfer.
    bool activeTransfers() override { return m_Uploading || m_Downloading; }
    void abortAll() override { }
    void abortSpaceTransfers(uint) override { }
    void removeSpace(uint, bool) override { }
    QList<QByteArray> getTransferList() override { return {}; }
    QList<QByteArray> getSpaceTransferList(uint) override { return {}; }
    bool isUploadDelayed(const QByteArray&) override { return false; }
    bool downloadBlob(uint, const QByteArray&, qint64, bool, bool*) override { return false; }
    bool isDownloadQueued(const QByteArray&) override { return false; }
    int getProgress(const QByteArray&) override { return 0; }
    bool isDownloadRunning(const QByteArray&) override { return false; }
    void abortTransfer(const QByteArray&) override { }
    int getTransferState(const QByteArray&) override { return 0; }
    double getTransferTime(const QByteArray&) override { return 0.0; }
    QVector<int> getVersionIDs(const QByteArray&, bool) override { return {}; }
    uint getTransferSpaceID(const QByteArray&) override { return 0; }

private:
    int m_Uploads = 0;
    int m_Downloads = 0;
    bool m_Uploading = false;
    bool m_Downloading = false;
};

// The actions belong to one shared instance and not to a tray, so what one test does to them is
// still there for the next.
QAction* sharedAction(int index)
{
    return KXActions::instance()->action(index);
}

QStringList toolTipLines(const CSystemTray& tray)
{
    return tray.trayIcon()->toolTip().split(QLatin1Char('\n'));
}

class SystemTrayTest : public ::testing::Test
{
protected:
    // The account flag and the shared actions outlive a test. A failed ASSERT leaves the test body
    // at once, so the account is enabled again here, where it happens on that way out too; the
    // signal then lets listeners read the restored flag.
    void TearDown() override
    {
        regServer()->setAccountDisabled(false);
        emit CScreenManager::instance()->guiStateChanged();
    }

    // Each tray takes the addresses of these two. As fixture members they outlive the trays, which
    // are locals of the test bodies.
    QmTransferFigures transfers;
    CScreenManager screens;
};

TEST_F(SystemTrayTest, NothingToTransferIsUpToDate)
{
    CSystemTray tray(&transfers, &screens);
    EXPECT_EQ(tray.state(), CSystemTray::Normal);
    EXPECT_EQ(sharedAction(KXActions::eStatus)->text(), QStringLiteral("Up to date"));
    EXPECT_FALSE(sharedAction(KXActions::eStatus)->icon().isNull());
    EXPECT_TRUE(sharedAction(KXActions::eStatus)->isVisible());
    const QStringList lines = toolTipLines(tray);
    // Two lines mean name and status alone: with nothing to transfer and no unread or new items,
    // no further line may appear.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" - 4.1.0")));
    EXPECT_EQ(lines.last(), QStringLiteral("Up to date"));
    // The menu: open, status lines, the Space actions with settings' gear, quit.
    const QList<QAction*> entries = tray.menu()->actions();
    // QMenu::actions() returns separators as well, so they count among the 13. Adding or removing
    // either kind changes this number.
    ASSERT_EQ(entries.size(), 13);
    EXPECT_EQ(entries.first(), sharedAction(KXActions::eOpen));
    EXPECT_EQ(entries.last(), sharedAction(KXActions::eQuit));
    EXPECT_FALSE(entries.contains(sharedAction(KXActions::eInviteMember)));
    EXPECT_FALSE(sharedAction(KXActions::eShowSettings)->icon().isNull());
    EXPECT_EQ(sharedAction(KXActions::eOpen)->text(), QStringLiteral("&Open Quillmere"));
}

// The picture of the status line tells its own state.
QImage statusPicture()
{
    // QIcon has no comparison of its own, so the icon is rendered to an image, and QImage compares
    // by pixels.
    return sharedAction(KXActions::eStatus)->icon().pixmap(32, 32).toImage();
}

TEST_F(SystemTrayTest, WaitingUploadsAreToldAndSyncingHasItsOwnPicture)
{
    CSystemTray tray(&transfers, &screens);
    const QImage upToDate = statusPicture();
    // A file waits while nothing moves: not up to date, and how many wait.
    transfers.set(1, false, 0, false);
    EXPECT_EQ(sharedAction(KXActions::eStatus)->text(), QStringLiteral("Waiting to sync"));
    EXPECT_TRUE(sharedAction(KXActions::eStatus)->isVisible());
    EXPECT_TRUE(sharedAction(KXActions::eUploadInfo)->isVisible());
    EXPECT_EQ(toolTipLines(tray).mid(1),
              (QStringList{QStringLiteral("Waiting to sync"), QStringLiteral("Upload: 1 file(s) remaining")}));
    const QImage waiting = statusPicture();
    EXPECT_NE(waiting, upToDate);
    // Waiting shows in the status line and its picture only; the tray itself leaves Normal once a
    // transfer runs.
    EXPECT_EQ(tray.state(), CSystemTray::Normal);

    // Once it runs: syncing with the syncing picture, the upload line, the
    // animation.
    transfers.set(3, true, 0, false);
    EXPECT_EQ(sharedAction(KXActions::eStatus)->text(), QStringLiteral("Syncing..."));
    // Together with the check of waiting against upToDate above, these two show that the three
    // status pictures differ pairwise.
    EXPECT_NE(statusPicture(), upToDate);
    EXPECT_NE(statusPicture(), waiting);
    EXPECT_TRUE(sharedAction(KXActions::eUploadInfo)->isVisible());
    EXPECT_FALSE(sharedAction(KXActions::eDownloadInfo)->isVisible());
    EXPECT_EQ(toolTipLines(tray).mid(1),
              (QStringList{QStringLiteral("Syncing..."), QStringLiteral("Upload: 3 file(s) remaining")}));
    EXPECT_EQ(tray.state(), CSystemTray::Sync);
    EXPECT_TRUE(tray.animationRunning());
    EXPECT_FALSE(tray.stateIcon(CSystemTray::Sync).isNull());

    // A tray made now (the notification area came late) tells the same.
    {
        // This tray missed the transferCountChanged signal of the set() above, so it has to fetch
        // the figures while it is constructed.
        CSystemTray late(&transfers, &screens);
        EXPECT_EQ(late.state(), CSystemTray::Sync);
        EXPECT_EQ(toolTipLines(late), toolTipLines(tray));
    }

    transfers.set(0, false, 0, false);
    EXPECT_EQ(tray.state(), CSystemTray::Normal);
    EXPECT_FALSE(tray.animationRunning());
    EXPECT_EQ(toolTipLines(tray).size(), 2);
    EXPECT_EQ(statusPicture(), upToDate);
}

TEST_F(SystemTrayTest, AnUnreachableRegistrationServerIsOffline)
{
    CSystemTray tray(&transfers, &screens);
    emit CSwitchBoard::instance()->doRegserverStateChanged(CNetworkStateTypes::eRegServerUnreachable);
    // The state is sent through the switchboard here and may arrive later, hence the wait. The
    // steps below call the tray's slots directly and are checked at once.
    EXPECT_TRUE(qmWaitFor([&] { return tray.state() == CSystemTray::Offline; }));
    EXPECT_EQ(sharedAction(KXActions::eStatus)->text(), QStringLiteral("Connecting..."));
    EXPECT_FALSE(sharedAction(KXActions::eStatus)->icon().isNull());
    tray.onUnreadInvitationsCountChanged(2);
    EXPECT_EQ(tray.state(), CSystemTray::OfflineBadged);
    // A reachable server does not bring the tray back online while syncing is offline. Only the
    // text moves from "Connecting..." to "Offline", and the badge from the count of 2 stays.
    tray.onNetworkStateChanged(CNetworkStateTypes::eRegServerReachable);
    tray.onSyncStateChanged(CNetworkStateTypes::eSyncOffline);
    EXPECT_EQ(sharedAction(KXActions::eStatus)->text(), QStringLiteral("Offline"));
    EXPECT_EQ(tray.state(), CSystemTray::OfflineBadged);
}

TEST_F(SystemTrayTest, ADisabledUserIsOfflineWithTheSpaceActionsOff)
{
    CSystemTray tray(&transfers, &screens);
    // Set before the account is disabled, to show that the count is hidden and not lost: the
    // tooltip has only two lines while disabled, and "Activities: 4 new" is back at the end
    // without being told again.
    tray.onNewActivitiesCountChanged(4);
    // The flag changes first, so whatever handles the signal or the direct call after it finds the
    // new value.
    regServer()->setAccountDisabled(true);
    emit CScreenManager::instance()->guiStateChanged();
    tray.onGUIStateChanged();
    EXPECT_EQ(tray.state(), CSystemTray::Offline);
    const QStringList lines = toolTipLines(tray);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.last(), QStringLiteral("User Account Deactivated"));
    // Walks the enum by number, so it relies on the Space actions lying between these two values
    // without a gap. An action inserted between them is checked too and must follow the same rule.
    for (int index = KXActions::eCreateSpace; index <= KXActions::eInviteMember; ++index)
        EXPECT_FALSE(sharedAction(index)->isEnabled()) << index;
    EXPECT_TRUE(sharedAction(KXActions::eQuit)->isEnabled());

    regServer()->setAccountDisabled(false);
    emit CScreenManager::instance()->guiStateChanged();
    tray.onGUIStateChanged();
    for (int index = KXActions::eCreateSpace; index <= KXActions::eInviteMember; ++index)
        EXPECT_TRUE(sharedAction(index)->isEnabled()) << index;
    EXPECT_EQ(toolTipLines(tray).last(), QStringLiteral("Activities: 4 new"));
}

TEST_F(SystemTrayTest, UnreadInvitationsBadgeTheIconAndTheTaskbarButton)
{
    CSystemTray tray(&transfers, &screens);
    // Taken before any invitation is told, as the unbadged picture to compare with.
    const QImage plain = tray.stateIcon(CSystemTray::Normal).pixmap(32, 32).toImage();
    tray.onUnreadInvitationsCountChanged(3);
    EXPECT_EQ(tray.state(), CSystemTray::NormalBadged);
    EXPECT_TRUE(screens.taskbarBadge());
    EXPECT_NE(tray.stateIcon(CSystemTray::NormalBadged).pixmap(32, 32).toImage(), plain);
    EXPECT_EQ(toolTipLines(tray).last(), QStringLiteral("Invitations: 3 unread"));
    // Badge and activity combine independently: the running transfers turn NormalBadged into
    // SyncBadged, and the count of 0 afterwards takes away only the badge and leaves Sync.
    transfers.set(1, true, 2, true);
    EXPECT_EQ(tray.state(), CSystemTray::SyncBadged);
    tray.onUnreadInvitationsCountChanged(0);
    EXPECT_EQ(tray.state(), CSystemTray::Sync);
    EXPECT_FALSE(screens.taskbarBadge());
}

// The program's own lists feed the tray: the global activity feed's new
// activities and the invitation list's unread count.
TEST_F(SystemTrayTest, TheProgramsListsFeedTheTrayAndTheTaskbarBadge)
{
    CGuiContext context;
    QQmlApplicationEngine engine;
    context.setUp(&engine, nullptr);
    CSystemTray tray(&transfers, &screens);
    context.connectCounts(&screens);
    context.connectTray(&tray);
    CTransferActivityListModel* activities = context.activityModel(QStringLiteral("_activitymodel"));
    CInvitationListModel* invitations = context.invitationListModel();
    ASSERT_TRUE(activities && invitations);

    // The signals are emitted on the models directly, so the lists need no entries; the number in
    // the signal is what the tray shows.
    emit activities->newActivitiesCountChanged(2);
    EXPECT_EQ(toolTipLines(tray).last(), QStringLiteral("Activities: 2 new"));
    emit invitations->unreadInvitationsCountChanged(1);
    EXPECT_TRUE(screens.taskbarBadge());
    EXPECT_EQ(tray.state(), CSystemTray::NormalBadged);
    // Searched with contains() because the activities line from the step before is still in the
    // tooltip; the order of the two lines is not fixed here.
    EXPECT_TRUE(toolTipLines(tray).contains(QStringLiteral("Invitations: 1 unread")));
    emit invitations->unreadInvitationsCountChanged(0);
    EXPECT_FALSE(screens.taskbarBadge());

    // A tray made late (the notification area came after the start) is
    // told the figures of now; none is no fault.
    CSystemTray late(&transfers, &screens);
    context.connectTray(&late);
    EXPECT_EQ(late.state(), tray.state());
    context.connectTray(nullptr);
}

TEST_F(SystemTrayTest, AClickOpensTheWindow)
{
    // The shared actions outlast this test's screen manager, so they are connected to it here,
    // before the first click.
    KXActions::instance()->connectToScreenManager(&screens);
    CSystemTray tray(&transfers, &screens);
    for (QSystemTrayIcon::ActivationReason reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}) {
        // A new hidden window for each reason: one already shown by Trigger would let the
        // DoubleClick round pass without doing anything.
        QWindow window;
        screens.setApplicationWindow(&window);
        tray.onIconActivated(reason);
        EXPECT_TRUE(window.isVisible()) << reason;
        // The window dies at the end of this round, so the screen manager must let go of its
        // pointer first. EXPECT does not leave the body, so this line is reached even after a
        // failure.
        screens.setApplicationWindow(nullptr);
    }
    // The menu button opens the menu, not the window.
    QWindow window;
    screens.setApplicationWindow(&window);
    tray.onIconActivated(QSystemTrayIcon::Context);
    EXPECT_FALSE(window.isVisible());
    screens.setApplicationWindow(nullptr);
}

// Closing the window behind a shown tray icon says once, for good, that the
// program goes on; a hidden icon says nothing.
TEST_F(SystemTrayTest, TheFirstCloseSaysOnceThatTheProgramGoesOn)
{
    const QString key = QStringLiteral("tray/closeNoticeShown");
    // The notice is remembered in QSettings, which outlasts the process. An entry left by an
    // earlier run would make the first shown close return false, so it is removed before the test
    // and again at the end.
    QSettings().remove(key);
    CSystemTray tray(&transfers, &screens);
    // A close with a hidden icon must not use up the notice either: the next call, after show(),
    // still returns true.
    EXPECT_FALSE(tray.onWindowHiddenToTray()) << "no icon shown";
    tray.show();
    EXPECT_TRUE(tray.onWindowHiddenToTray());
    EXPECT_FALSE(tray.onWindowHiddenToTray());
    // A second tray stands for a later start of the program. It has shown nothing itself, so its
    // false can come only from what was stored.
    CSystemTray again(&transfers, &screens);
    again.show();
    emit screens.windowHiddenToTray();
    EXPECT_FALSE(again.onWindowHiddenToTray()) << "said in an earlier run";
    tray.hide();
    again.hide();
    QSettings().remove(key);
}

TEST_F(SystemTrayTest, BadgedPicturesAreTheBadgeOverThePicture)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::blue);
    QPixmap badge(8, 8);
    badge.fill(Qt::transparent);
    {
        // QPixmap gives no access to single pixels, so the badge goes through a QImage. Only (0,
        // 0) becomes opaque red; the rest stays transparent, which is why the blue picture must
        // show through at (4, 4).
        QImage corner = badge.toImage();
        corner.setPixel(0, 0, qRgb(255, 0, 0));
        badge = QPixmap::fromImage(corner);
    }
    const QImage composed = CSystemTray::composeBadged(picture, badge).toImage();
    EXPECT_EQ(QColor(composed.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(composed.pixel(4, 4)), QColor(Qt::blue));
    // The animation's frames are read (the MNG decoder is present).
    QMovie movie(QStringLiteral(":/assets/assets/tray_icon_sync.mng"));
    ASSERT_TRUE(movie.isValid());
    ASSERT_TRUE(movie.jumpToFrame(0));
    // currentImage() returns by value, so this frame stays as it is when the movie moves on and
    // can be compared with the next.
    const QImage first = movie.currentImage();
    EXPECT_EQ(first.size(), QSize(32, 32));
    ASSERT_TRUE(movie.jumpToNextFrame());
    EXPECT_NE(movie.currentImage(), first);
}

// A recording run logs the tray's state and tooltip on each change, for the
// end-to-end run that reads the log.
TEST_F(SystemTrayTest, ARecordingRunLogsEachStateAndTooltip)
{
    QTemporaryDir records;
    // Set before the tray is made and removed after it is destroyed, so recording covers the
    // tray's whole life and does not reach into later tests.
    qputenv("QM_GUI_SCREENSHOT_DIR", QFile::encodeName(records.path()));
    QmLogCapture log(QmLogCapture::eAdmitAll);
    {
        CSystemTray tray(&transfers, &screens);
        tray.onUnreadInvitationsCountChanged(1);
        tray.onNetworkStateChanged(CNetworkStateTypes::eRegServerUnreachable);
    }
    qunsetenv("QM_GUI_SCREENSHOT_DIR");
    EXPECT_TRUE(log.text().contains(QStringLiteral("Invitations: 1 unread"))) << qPrintable(log.text());
    // The unread invitation sets the badge and the unreachable server then makes the state
    // offline, hence "offline-badged". The quote opens before the state and does not close before
    // the tooltip, as both are logged as one string.
    EXPECT_TRUE(log.text().contains(QStringLiteral("tray state: \"offline-badged tooltip: "))) << qPrintable(log.text());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Connecting..."))) << qPrintable(log.text());
}

// A Space in error (its folder replaced) gives the tray its error picture and
// a tooltip line with the Space's name and error; both go when the error does.
class SystemTraySpaceTest : public SpaceStateTest
{
protected:
    QmTransferFigures transfers;
    CScreenManager screens;
};

TEST_F(SystemTraySpaceTest, ASpaceInErrorShowsTheErrorPictureAndItsLine)
{
    QSharedPointer<CSpace> space = makeSpace();
    ASSERT_FALSE(space.isNull());
    CSystemTray tray(&transfers, &screens);
    ASSERT_EQ(tray.state(), CSystemTray::Normal);
    const QString line
        = space->getSpaceName() + QStringLiteral(": Space folder replaced or emptied: keep the server's files or delete them?");
    space->setErrorFlag(CSpace::EF_RootReplaced);
    // The Space's flag reaches the tray with a delay, so the state is waited for; the tooltip is
    // read only after that.
    ASSERT_TRUE(qmWaitFor([&] { return tray.state() == CSystemTray::Error; }));
    EXPECT_TRUE(toolTipLines(tray).contains(line)) << qPrintable(tray.trayIcon()->toolTip());
    // Icons cannot be compared directly, but copies of one QIcon share a cache key. The tray must
    // therefore show the very icon that stateIcon() hands out, not one that merely looks alike.
    EXPECT_EQ(tray.trayIcon()->icon().cacheKey(), tray.stateIcon(CSystemTray::Error).cacheKey());
    // The badge of unread invitations goes over the error picture too.
    tray.onUnreadInvitationsCountChanged(2);
    EXPECT_EQ(tray.state(), CSystemTray::ErrorBadged);
    // The badge goes before the error does: with invitations still unread the tray would end in
    // NormalBadged, and the wait for Normal below would fail.
    tray.onUnreadInvitationsCountChanged(0);
    space->clearErrorFlag(CSpace::EF_RootReplaced);
    ASSERT_TRUE(qmWaitFor([&] { return tray.state() == CSystemTray::Normal; }));
    EXPECT_FALSE(toolTipLines(tray).contains(line));
}

TEST_F(SystemTrayTest, TheErrorPictureIsTheNormalOneWithAMarkOverItsCorner)
{
    CSystemTray tray(&transfers, &screens);
    const QImage normal = tray.stateIcon(CSystemTray::Normal).pixmap(32, 32).toImage();
    const QImage error = tray.stateIcon(CSystemTray::Error).pixmap(32, 32).toImage();
    // The pixel loops use the same coordinates in both images, so a difference in size has to stop
    // the test first.
    ASSERT_EQ(error.size(), normal.size());
    // The upper left quarter is the normal picture; the lower right corner is marked.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(error.pixel(x, y), normal.pixel(x, y)) << x << "," << y;
    // A point near the lower right corner of the 32 by 32 picture. The limits ask for a clearly
    // red tone and not one exact colour, so smoothing or a slightly different red still passes.
    const QColor mark = error.pixelColor(26, 27);
    EXPECT_GT(mark.red(), 150);
    EXPECT_LT(mark.green(), 120);
}

} // namespace
