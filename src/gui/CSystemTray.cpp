/*
 * Turns network, sync, transfer, invitation and Space signals into one tray icon, a tooltip and
 * the texts of shared menu actions. A typical handler drops a value it already holds, stores a new
 * one in its member and then calls the update methods that depend on it. The tooltip is built from
 * the texts of the shared actions, so these are refreshed before it. The icon goes through
 * setState(), which also starts and pauses the sync animation.
 */
#include "CSystemTray.h"

#include <mutex>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMovie>
#include <QPainter>
#include <QSettings>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "CVersionNumber.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "gui/CScreenManager.h"
#include "gui/CScreenRecorder.h"
#include "gui/KXActions.h"
#include "transfer/CTransferManager.h"

// The pictures are a resource of this static library.
static void initAssets()
{
    // The linker may drop a static library's resource initialiser, so it is called by hand. The
    // macro does not work inside a namespace, which is why this function stands outside the one
    // below.
    Q_INIT_RESOURCE(assets);
}

namespace {

const char* const kNormalPicture = ":/assets/assets/tray_icon.png";
const char* const kOfflinePicture = ":/assets/assets/tray_icon_offline.png";
const char* const kBadgePicture = ":/assets/assets/tray_icon_badge.png";
const char* const kSyncAnimation = ":/assets/assets/tray_icon_sync.mng";
// Where the user's settings store keeps that the close notice was given.
const char* const kCloseNoticeKey = "tray/closeNoticeShown";

QString trayText(const char* text)
{
    // Names the class's context explicitly, because a free function has no tr() of its own.
    return QCoreApplication::translate("CSystemTray", text);
}

QAction* sharedAction(int index, const char* role)
{
    // The result can be null, so callers test it before use.
    QAction* action = KXActions::instance()->action(index);
    KX_ASSERT_TEXT(action, role);
    return action;
}

} // namespace

// The order matters: loadIcons() makes m_Animation, which connectInputs() needs, and the actions
// are updated before the tooltip that quotes them.
CSystemTray::CSystemTray(ATransferManager* transfers, CScreenManager* screens)
    : m_Transfers(transfers ? transfers : CTransferManager::instance())
    , m_Screens(screens ? screens : CScreenManager::instance())
{
    static std::once_flag s_Assets;
    std::call_once(s_Assets, initAssets);
    m_TrayIcon = new QSystemTrayIcon(this);
    loadIcons();
    // Set directly because m_State starts as Normal: setState(Normal) would return early and leave
    // the tray icon without a picture.
    m_TrayIcon->setIcon(m_Icons.value(Normal));
    createMenu();
    connectInputs();
    // A tray made while files move or wait (the notification area came
    // late) starts from the figures of now.
    readTransfers();
    updateStatusAction();
    updateTransferActions();
    updateToolTip();
    updateIconState();
}

// Compares both counts and both activity flags, so two signals for one change cause a single
// refresh. A flag alone is enough: with 3 uploads queued before and after, uploading going from
// false to true still returns true and switches "Waiting to sync" to "Syncing...".
bool CSystemTray::readTransfers()
{
    bool uploading = false;
    bool downloading = false;
    const int uploads = m_Transfers->getUploadVersionCount(0, &uploading);
    const int downloads = m_Transfers->getDownloadVersionCount(0, &downloading);
    if (uploads == m_QueuedUploads && downloads == m_QueuedDownloads && uploading == m_Uploading &&
        downloading == m_Downloading)
        return false;
    m_QueuedUploads = uploads;
    m_QueuedDownloads = downloads;
    m_Uploading = uploading;
    m_Downloading = downloading;
    return true;
}

CSystemTray::~CSystemTray()
{
    // The menu has no parent and the tray icon does not own it. The QPointer is null if the menu
    // is already gone, and deleting null does nothing.
    delete m_Menu;
}

void CSystemTray::loadIcons()
{
    m_NormalPixmap = QPixmap(QLatin1String(kNormalPicture));
    m_OfflinePixmap = QPixmap(QLatin1String(kOfflinePicture));
    m_BadgePixmap = QPixmap(QLatin1String(kBadgePicture));
    m_Icons[Normal] = QIcon(m_NormalPixmap);
    m_Icons[Offline] = QIcon(m_OfflinePixmap);
    m_Icons[NormalBadged] = QIcon(composeBadged(m_NormalPixmap, m_BadgePixmap));
    m_Icons[OfflineBadged] = QIcon(composeBadged(m_OfflinePixmap, m_BadgePixmap));
    // The error picture is built once from the normal one and then badged like the others, so the
    // badge lies on top of the warning mark.
    const QPixmap error = composeError(m_NormalPixmap);
    m_Icons[Error] = QIcon(error);
    m_Icons[ErrorBadged] = QIcon(composeBadged(error, m_BadgePixmap));

    m_Animation = new QMovie(QLatin1String(kSyncAnimation), QByteArray(), this);
    m_Animation->setCacheMode(QMovie::CacheAll);
    // Decodes the first frame without starting the movie. The frame signal is not connected yet,
    // so onFrameChanged() does not run here.
    m_Animation->jumpToFrame(0);
    QPixmap frame = m_Animation->currentPixmap();
    if (frame.isNull()) {
        // Without the animation's decoder the normal picture stands for it.
        LOG_WARNING << "tray animation not readable:" << m_Animation->lastErrorString();
        frame = m_NormalPixmap;
    }
    m_SyncPixmap = frame;
    m_Icons[Sync] = QIcon(frame);
    // Frame 0 goes into the cache at once, so that SyncBadged has an icon before the animation
    // first runs.
    m_BadgedFrames[0] = QIcon(composeBadged(frame, m_BadgePixmap));
    m_Icons[SyncBadged] = m_BadgedFrames.value(0);
    m_Animation->stop();
}

QPixmap CSystemTray::composeBadged(const QPixmap& picture, const QPixmap& badge)
{
    // The canvas has the picture's size, so a larger badge is cut off at its edges. A new pixmap's
    // content is undefined, hence the transparent fill before painting.
    QPixmap composed(picture.size());
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.drawPixmap(0, 0, picture);
    painter.drawPixmap(0, 0, badge);
    return composed;
}

QPixmap CSystemTray::composeError(const QPixmap& picture)
{
    QPixmap composed(picture.size());
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, picture);
    // A warning triangle over the lower right corner, outlined so that it
    // stands out on light and dark panels alike.
    const qreal w = picture.width();
    const qreal h = picture.height();
    // The mark starts at 42% of each side and reaches the far edges. For a 32 x 32 picture it
    // begins at 13.44 and is 18.56 wide and high, with its centre at x = 22.72.
    const QRectF mark(w * 0.42, h * 0.42, w * 0.58, h * 0.58);
    const QPolygonF triangle({QPointF(mark.center().x(), mark.top()), mark.bottomRight(), mark.bottomLeft()});
    // The outline grows with the picture, 2 pixels at a width of 32, but does not fall below 1, so
    // small icons keep it.
    painter.setPen(QPen(Qt::white, qMax(1.0, w / 16)));
    painter.setBrush(QColor(0xd3, 0x2f, 0x2f));
    painter.drawPolygon(triangle);
    painter.setPen(QPen(Qt::white, qMax(1.0, w / 14), Qt::SolidLine, Qt::RoundCap));
    const qreal x = mark.center().x();
    // The stroke and the point below form an exclamation mark. At 32 pixels the stroke runs from
    // about y = 20.5 to 25.7 and the point sits near 28.7; the round cap makes that point a dot.
    painter.drawLine(QPointF(x, mark.top() + mark.height() * 0.38), QPointF(x, mark.top() + mark.height() * 0.66));
    painter.drawPoint(QPointF(x, mark.top() + mark.height() * 0.82));
    return composed;
}

void CSystemTray::createMenu()
{
    // Removes the menu of an earlier call. The actions survive, since a menu does not own actions
    // added to it by pointer.
    delete m_Menu;
    m_Menu = new QMenu;
    KXActions* actions = KXActions::instance();
    m_Menu->addAction(actions->action(KXActions::eOpen));
    m_Menu->addSeparator();
    for (int index : {KXActions::eStatus, KXActions::eUploadInfo, KXActions::eDownloadInfo})
        m_Menu->addAction(actions->action(index));
    m_Menu->addSeparator();
    for (int index : {KXActions::eCreateSpace, KXActions::eShowInvitations, KXActions::eShowActivities,
                      KXActions::eShowAddressBook, KXActions::eShowSettings})
        m_Menu->addAction(actions->action(index));
    actions->action(KXActions::eShowSettings)->setIcon(QIcon(QStringLiteral(":/assets/assets/gear.png")));
    m_Menu->addSeparator();
    m_Menu->addAction(actions->action(KXActions::eQuit));
    m_TrayIcon->setContextMenu(m_Menu);
}

void CSystemTray::connectInputs()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(hub, &CSwitchBoard::doSyncStateChanged, this, &CSystemTray::onSyncStateChanged);
    // The &= operator does not short-circuit, so the later connections are made even when an
    // earlier one failed, and one check at the end covers them all.
    connected &= bool(connect(hub, &CSwitchBoard::doRegserverStateChanged, this, &CSystemTray::onNetworkStateChanged));
    connected &= bool(connect(m_TrayIcon, &QSystemTrayIcon::activated, this, &CSystemTray::onIconActivated));
    // Both transfer signals lead to the same slot, which reads the figures itself instead of
    // relying on signal arguments.
    connected &= bool(connect(m_Transfers, &ATransferManager::activeTransfersChanged, this,
                              &CSystemTray::onTransfersChanged));
    connected &= bool(connect(m_Transfers, &ATransferManager::transferCountChanged, this,
                              &CSystemTray::onTransfersChanged));
    connected &= bool(connect(m_Animation, &QMovie::frameChanged, this, &CSystemTray::onFrameChanged));
    connected &= bool(connect(m_Screens, &CScreenManager::guiStateChanged, this, &CSystemTray::onGUIStateChanged));
    connected &= bool(connect(m_Screens, &CScreenManager::windowHiddenToTray, this,
                              &CSystemTray::onWindowHiddenToTray));
    connected &= bool(connect(hub, &CSwitchBoard::doSpaceModified, this, &CSystemTray::onSpaceModified));
    KX_ASSERT_TEXT(connected, "connect_result");
}

bool CSystemTray::animationRunning() const
{
    return m_Animation->state() == QMovie::Running;
}

bool CSystemTray::accountDeactivated()
{
    // A wiped device does not count as deactivated here, even when the account is disabled.
    return regServer()->isAccountDisabled() && !regServer()->isDeviceWipedOut();
}

void CSystemTray::hide()
{
    m_TrayIcon->hide();
}

void CSystemTray::show()
{
    m_TrayIcon->show();
}

void CSystemTray::onTransfersChanged()
{
    if (!readTransfers())
        return;
    updateStatusAction();
    updateTransferActions();
    updateToolTip();
    updateIconState();
}

void CSystemTray::onNetworkStateChanged(CNetworkStateTypes::ENetworkState networkState)
{
    if (networkState == m_RegServerState)
        return;
    // The status line must be updated before the tooltip, which copies its text.
    m_RegServerState = networkState;
    updateStatusAction();
    updateToolTip();
    updateIconState();
}

void CSystemTray::onSyncStateChanged(CNetworkStateTypes::ESyncState syncState)
{
    if (syncState == m_SyncState)
        return;
    m_SyncState = syncState;
    updateStatusAction();
    updateToolTip();
    updateIconState();
}

void CSystemTray::onUnreadInvitationsCountChanged(uint count)
{
    if (count == m_UnreadInvitations)
        return;
    m_UnreadInvitations = count;
    updateToolTip();
    updateIconState();
    // The taskbar shows only whether there are unread invitations, not how many.
    m_Screens->setTaskbarBadge(count != 0);
}

void CSystemTray::onNewActivitiesCountChanged(uint count)
{
    if (count == m_NewActivities)
        return;
    m_NewActivities = count;
    // New activities appear in the tooltip alone; the icon's badge stands for invitations.
    updateToolTip();
}

void CSystemTray::onGUIStateChanged()
{
    // Both methods ask for the account's deactivation afresh, as no member here stores it.
    updateToolTip();
    updateIconState();
}

void CSystemTray::onSpaceModified(uint spaceID)
{
    QString line;
    // With no manager, or a Space that is gone, the pointer is null and the line stays empty,
    // which clears any error kept for that ID.
    const QSharedPointer<CSpace> space = spaceManagerExists() ? spaceManager()->getSpace(spaceID) : QSharedPointer<CSpace>();
    if (space) {
        int icon = CSpace::I_OK;
        const QString status = space->getSpaceStatus(&icon, nullptr);
        if (icon == CSpace::I_ERROR)
            line = space->getSpaceName() + QStringLiteral(": ") + status;
    }
    // An unknown ID yields an empty string, so a healthy Space that stays healthy stops here. If
    // Space 7 goes into error, its line is inserted; once it recovers, the empty line differs from
    // the stored one and the entry is removed.
    if (m_SpaceErrors.value(spaceID) == line)
        return;
    if (line.isEmpty())
        m_SpaceErrors.remove(spaceID);
    else
        m_SpaceErrors.insert(spaceID, line);
    updateToolTip();
    updateIconState();
}

void CSystemTray::onIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A click opens the window, as on every desktop here; a double click is
    // two of them and opens it too. The menu has its own button.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    QAction* open = KXActions::instance()->existingAction(KXActions::eOpen);
    if (open && open->isEnabled())
        open->trigger();
}

bool CSystemTray::onWindowHiddenToTray()
{
    QSettings store;
    // While the icon is hidden the notice is not marked as given, so a later close with a visible
    // icon can still show it.
    if (store.value(QLatin1String(kCloseNoticeKey), false).toBool() || !m_TrayIcon->isVisible())
        return false;
    store.setValue(QLatin1String(kCloseNoticeKey), true);
    m_TrayIcon->showMessage(QCoreApplication::applicationName(),
                            trayText("Quillmere keeps running in the notification area and goes on syncing. "
                                     "Choose \"Quit\" in its menu to end it."),
                            QIcon(m_NormalPixmap));
    return true;
}

void CSystemTray::onFrameChanged(int frameNumber)
{
    const QPixmap frame = m_Animation->currentPixmap();
    // Both sync icons are renewed on each frame, so a switch between Sync and SyncBadged shows the
    // current frame at once.
    m_Icons[Sync] = QIcon(frame);
    // Painting the badge is done once per frame number; later rounds of the animation take the
    // icon from the cache.
    if (!m_BadgedFrames.contains(frameNumber))
        m_BadgedFrames.insert(frameNumber, QIcon(composeBadged(frame, m_BadgePixmap)));
    m_Icons[SyncBadged] = m_BadgedFrames.value(frameNumber);
    m_TrayIcon->setIcon(m_Icons.value(m_State));
}

void CSystemTray::updateStatusAction()
{
    QAction* status = sharedAction(KXActions::eStatus, "syncStatus");
    if (!status)
        return;
    // Each line has its own picture: a picture left from the line before
    // would tell another state.
    const bool waiting = m_QueuedUploads > 0 || m_QueuedDownloads > 0;
    // The first matching case wins: the registration state hides the sync state, and both hide
    // transfers. With the server reachable, sync online, 2 downloads queued and none active, the
    // line is "Waiting to sync".
    if (m_RegServerState != CNetworkStateTypes::eRegServerReachable) {
        status->setText(trayText("Connecting..."));
        status->setIcon(QIcon(QStringLiteral(":/assets/assets/wifi_alert.png")));
    } else if (m_SyncState != CNetworkStateTypes::eSyncOnline) {
        status->setText(trayText("Offline"));
        status->setIcon(QIcon(m_OfflinePixmap));
    } else if (transferring()) {
        status->setText(trayText("Syncing..."));
        // A still picture: the menu line does not follow the animation.
        status->setIcon(QIcon(m_SyncPixmap));
    } else if (waiting) {
        // Files wait while nothing moves (a server refused them, or the
        // connection is not there yet): not up to date.
        status->setText(trayText("Waiting to sync"));
        status->setIcon(QIcon(m_NormalPixmap));
    } else {
        status->setText(trayText("Up to date"));
        status->setIcon(QIcon(QStringLiteral(":/assets/assets/check.png")));
    }
    status->setVisible(true);
}

void CSystemTray::updateTransferActions()
{
    // The files still to go show whether or not one moves right now.
    if (QAction* upload = sharedAction(KXActions::eUploadInfo, "uploadInfo")) {
        // The %n form lets a translation choose the plural for the count. At 0 the text is still
        // set but the line is hidden, which also keeps it out of the tooltip.
        upload->setText(QCoreApplication::translate("CSystemTray", "Upload: %n file(s) remaining", nullptr,
                                                    m_QueuedUploads));
        upload->setVisible(m_QueuedUploads > 0);
    }
    if (QAction* download = sharedAction(KXActions::eDownloadInfo, "downloadInfo")) {
        download->setText(QCoreApplication::translate("CSystemTray", "Download: %n file(s) remaining", nullptr,
                                                      m_QueuedDownloads));
        download->setVisible(m_QueuedDownloads > 0);
    }
}

void CSystemTray::updateToolTip()
{
    QStringList lines;
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the program name
    // would not be taken for a placeholder.
    lines << QStringLiteral("%1 - %2").arg(QCoreApplication::applicationName(), CVersionNumber().toString(false));
    if (accountDeactivated()) {
        lines << trayText("User Account Deactivated");
    } else {
        KXActions* actions = KXActions::instance();
        for (int index : {KXActions::eStatus, KXActions::eUploadInfo, KXActions::eDownloadInfo}) {
            // Looks up the actions without requiring them: a missing, hidden or empty one simply
            // adds no line. Three queued uploads, one of them moving, give "Syncing..." followed
            // by the upload line.
            const QAction* line = actions->existingAction(index);
            if (line && line->isVisible() && !line->text().isEmpty())
                lines << line->text();
        }
        if (m_UnreadInvitations > 0)
            lines << trayText("Invitations: %1 unread").arg(m_UnreadInvitations);
        if (m_NewActivities > 0)
            lines << trayText("Activities: %1 new").arg(m_NewActivities);
        // The map is sorted by key, so errors are listed in ascending Space ID.
        lines << m_SpaceErrors.values();
    }
    m_TrayIcon->setToolTip(lines.join(QLatin1Char('\n')));
    recordTrayState();
}

void CSystemTray::updateIconState()
{
    if (accountDeactivated()) {
        // A deactivated account gets the plain offline icon, without a badge or error mark,
        // whatever the other members hold.
        setState(Offline);
        return;
    }
    const bool badged = m_UnreadInvitations > 0;
    const bool online = m_RegServerState == CNetworkStateTypes::eRegServerReachable &&
        m_SyncState == CNetworkStateTypes::eSyncOnline;
    // A Space in error waits for the user: that is told before anything else.
    if (!m_SpaceErrors.isEmpty())
        setState(badged ? ErrorBadged : Error);
    else if (!online)
        setState(badged ? OfflineBadged : Offline);
    else if (transferring())
        setState(badged ? SyncBadged : Sync);
    else
        setState(badged ? NormalBadged : Normal);
}

void CSystemTray::setState(State state)
{
    if (state == m_State)
        return;
    // The two sync states share one animation, so gaining or losing the badge neither restarts nor
    // pauses it.
    const bool wasSync = m_State == Sync || m_State == SyncBadged;
    const bool isSync = state == Sync || state == SyncBadged;
    // Stored before the movie starts, because onFrameChanged() picks the icon by m_State.
    m_State = state;
    if (isSync && !wasSync)
        m_Animation->start();
    else if (!isSync && wasSync)
        m_Animation->setPaused(true);
    m_TrayIcon->setIcon(m_Icons.value(state));
    recordTrayState();
}

void CSystemTray::recordTrayState() const
{
    // Indexed by the State value, so the order must match the enum: ErrorBadged is 7 and gives the
    // eighth name. A new state needs an entry here too.
    static const char* const names[]
        = {"normal", "normal-badged", "offline", "offline-badged", "sync", "sync-badged", "error", "error-badged"};
    CScreenRecorder::recordTray(QLatin1String(names[m_State]), m_TrayIcon->toolTip());
}
