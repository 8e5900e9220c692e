#pragma once

#include <QHash>
#include <QMap>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

#include "CNetworkStateTypes.h"

class ATransferManager;
class CScreenManager;
class QMovie;

// The notification-area icon while the window may be hidden: its picture
// tells the state (normal, offline, synchronising, a Space in error, each
// with a badge while invitations are unread), its tooltip the version and the current figures,
// its menu the shared actions. GUI thread.
class CSystemTray : public QObject
{
    Q_OBJECT

public:
    enum State {
        Normal = 0,
        NormalBadged = 1,
        Offline = 2,
        OfflineBadged = 3,
        Sync = 4,
        SyncBadged = 5,
        Error = 6,
        ErrorBadged = 7
    };
    Q_ENUM(State)

    // The transfer manager and the screen manager default to the program's.
    explicit CSystemTray(ATransferManager* transfers = nullptr, CScreenManager* screens = nullptr);
    ~CSystemTray() override;

    State state() const { return m_State; }
    QIcon stateIcon(State state) const { return m_Icons.value(state); }
    QSystemTrayIcon* trayIcon() const { return m_TrayIcon; }
    QMenu* menu() const { return m_Menu; }
    bool animationRunning() const;

    // The first picture with the badge painted over it at (0, 0).
    static QPixmap composeBadged(const QPixmap& picture, const QPixmap& badge);
    // The picture with a warning mark over its lower right corner.
    static QPixmap composeError(const QPixmap& picture);

public slots:
    void hide();
    void show();
    void onTransfersChanged();
    void onNetworkStateChanged(CNetworkStateTypes::ENetworkState networkState);
    void onSyncStateChanged(CNetworkStateTypes::ESyncState syncState);
    void onUnreadInvitationsCountChanged(uint count);
    void onNewActivitiesCountChanged(uint count);
    void onGUIStateChanged();
    void onIconActivated(QSystemTrayIcon::ActivationReason reason);
    void onFrameChanged(int frameNumber);
    // The first time the window is closed the program says, once, that it
    // goes on in the notification area; true when it said so now.
    bool onWindowHiddenToTray();
    // A Space's state changed: its error (or none) in the tooltip.
    void onSpaceModified(uint spaceID);

private:
    void loadIcons();
    void createMenu();
    void connectInputs();
    // The transfer figures of now; true when they changed.
    bool readTransfers();
    void updateStatusAction();
    void updateTransferActions();
    void updateToolTip();
    void updateIconState();
    void setState(State state);
    // The state and tooltip in the log of a recording run.
    void recordTrayState() const;
    bool transferring() const { return m_Uploading || m_Downloading; }
    static bool accountDeactivated();

    ATransferManager* m_Transfers;
    CScreenManager* m_Screens;
    QSystemTrayIcon* m_TrayIcon = nullptr;
    QPointer<QMenu> m_Menu;
    QPixmap m_NormalPixmap;
    QPixmap m_OfflinePixmap;
    QPixmap m_BadgePixmap;
    // The animation's first picture: the status line's while transferring.
    QPixmap m_SyncPixmap;
    QMovie* m_Animation = nullptr;
    QHash<int, QIcon> m_Icons;
    QHash<int, QIcon> m_BadgedFrames;
    CNetworkStateTypes::ENetworkState m_RegServerState = CNetworkStateTypes::eRegServerReachable;
    CNetworkStateTypes::ESyncState m_SyncState = CNetworkStateTypes::eSyncOnline;
    uint m_UnreadInvitations = 0;
    uint m_NewActivities = 0;
    bool m_Uploading = false;
    bool m_Downloading = false;
    int m_QueuedUploads = 0;
    int m_QueuedDownloads = 0;
    State m_State = Normal;
    QMap<uint, QString> m_SpaceErrors; // Space ID -> "name: error"
};
