#pragma once

#include <atomic>

#include <QByteArray>
#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include "CInviteMember.h"
#include "CNetworkStateTypes.h"
#include "CPhrase.h"

class CDBFile;
class CDBVersion;
class CPath;
class CPublishMeta;
class CPublishNameMeta;

// The application-wide hub for change notices. Producers connect their own
// signals to the hub's signal of the same name with Qt::QueuedConnection;
// listeners connect to the hub. The hub lives on the thread that first asked
// for it (the GUI thread: the program entry creates it first) and is never
// moved, so every notice is handed on from that thread.
class CSwitchBoard : public QObject
{
    Q_OBJECT

public:
    static CSwitchBoard* instance();

signals:
    void doUserAdded(uint, uint);
    void doUserModified(uint userSpaceID, uint userID);
    void doProfileChanged();
    void doUserRemoved(uint, uint);
    void doSpaceAdded(uint);
    void doSpaceModified(uint);
    void doNewActivities(uint);
    void doSpaceDeletedOnServer(uint space_id);
    void doSpaceDeleted(uint spaceID);
    void doSpacesNotFound();
    void doAddressAdded(uint);
    void doAddressUpdated(uint);
    void doSpaceManagerInitialized();
    void doRegistrationStatusChanged();
    void doUpdateAvailableChanged();
    void doClientVersionExpired();
    void doUserDeactivated();
    void doUserReactivated();
    void doDeviceWipeOut();
    void doDeviceWipeOutFinished();
    void doNoNewInvitation();
    void doGotNewInvitation(bool newInvitation);
    void doInvitationDeleted();
    void doRegEmailChanged(QString);
    void doSpaceTrafficOrUsageNearMaximum(
        uint spaceID, qulonglong dtrafl, qulonglong dtrafu, qulonglong ddiscl, qulonglong ddiscu);
    void doVersionCacheCleanupProgress(qlonglong freed_so_far, qlonglong amount_to_free);
    void doJunkInCacheChanged(bool in_progress);
    void currentArchiveSizeChanged();
    // The record types belong to the database layer: the hub only passes
    // them on (their meta-types are registered where they are defined).
    void fileEntryChanged(const CDBFile& entry);
    void versionEntryChanged(const CDBVersion& entry);
    void newFileVersionAvailable(const CDBFile& file, const CDBVersion& version);
    void newFileVersionReceived(const CDBFile& file, const CDBVersion& version);
    void doGuiEventProcessingStarted(QByteArray eventGroupGlobalID, uint guiEventID, QString displayInfo);
    void doGuiEventProcessingFinished(QByteArray eventGroupGlobalID, uint guiEventID, bool result);
    void doGuiEventProcessingWaitForDownload(QByteArray eventGroupGlobalID, uint guiEventID);
    void doGuiEventGroupProcessingFinished(QByteArray eventGroupGlobalID, bool result);
    void doProgressChanged(QByteArray resource_id);
    void doHistoryMessageChanged(uint message_id);
    void doHistoryMessageAdded(uint message_id);
    void doHistoryMessageDeleted(uint message_id);
    void doHistoryEventCountChanged(int upload, int download);
    void doHistoryRecordChanged(uint history_id);
    void doProxyAuthenticationRequired(QNetworkProxy proxy, QString realm);
    // A server certificate that neither verified nor was pinned: host, port,
    // its SHA-256 digest and why it did not verify.
    void doCertificateRefused(QString host, int port, QByteArray sha256, QString reason);
    void doInvitationFailed(uint spaceID, QString identity, QString message);
    // The members found for a search text, or the error of the search.
    void doInviteUserSearchDone(QString searchText, CPhrase error, CInviteMemberList members);
    void appDataErrorsChanged();
    void diskFreeSpaceWarningsChanged();
    void doRegistrationChanged();
    void doSetOverrideCursor(Qt::CursorShape);
    void doRestoreOverrideCursor();
    void snapshotRequested(bool on);
    void snapshotInProgress(bool on);
    void spaceMetaDataChanged(uint space_id);
    void fileVersionCommented(uint spaceID, uint fileID, uint versionID, uint commentID);
    void fileVersionUncommented(uint spaceID, uint fileID, uint versionID, uint commentID);
    void fileCommentsDeleted(uint spaceID, uint fileID);
    void fileVersionUnpublished(uint spaceID, uint fileID, uint versionID);
    // The publication types belong to the database layer as well.
    void fileVersionPublished(uint spaceID, uint fileID, uint versionID, const CPublishNameMeta& publishMeta);
    void fileVersionPublishMetaChanged(uint spaceID, uint fileID, uint versionID, const CPublishMeta& publishMeta);
    void fileVersionImported(uint fileID, QString fileName, QString importPathAndName);
    void settingChanged(int id);
    void settingsReset();
    void spaceCommented(uint spaceID, uint commentID);
    void spaceUncommented(uint spaceID, uint commentID);
    void spaceCommentsDeleted(uint spaceID);
    void trashContentChanged(uint spaceID);
    void fileUnpurged(const CDBFile& entry, const CPath& fileSystemPathAndName);
    void filePurged(const CDBFile& entry, const CPath& fileSystemPathAndName);
    // A local file change parked until its file can be read, and released
    // again; delayType is the kind of delay (1: the file is locked).
    void fileDelayed(uint spaceID, QString path, QString name, bool isDir, bool trashed, int delayType);
    void fileUndelayed(uint spaceID, QString path, QString name, bool isDir, bool trashed, int delayType);
    void fileAllUndelayed(uint spaceID, int delayType);
    void networkSettingsChanged();
    void proxySettingsChanged();
    // Network state: whether server tasks may run, and whether the
    // registration server answered the last time it was asked.
    void doSyncStateChanged(CNetworkStateTypes::ESyncState state);
    void doRegserverStateChanged(CNetworkStateTypes::ENetworkState state);

private:
    CSwitchBoard();
    static void registerTypes();
};
