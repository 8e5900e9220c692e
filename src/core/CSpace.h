#pragma once

#include <atomic>
#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "ATransfer.h"
#include "CLocking.h"
#include "CPath.h"
#include "CTransferUrl.h"
#include "core/CHostQuotaInfo.h"
#include "core/CRightMap.h"
#include "core/CScanJob.h"
#include "core/CSpaceRootIdentity.h"

class CDBQuery;
class CRescanErrorInfo;
class CSpaceRecord;
class CSpaceTask;
class CSpaceUser;
class CTaskCoordinator;
class QXmlStreamWriter;
struct CDeviceMember;

// One Space of the current login in memory: its tbl_space row with members,
// devices and run-time state (CSpaceRecord), the fourteen tasks that work for
// it, and the lock through which every other part of the system reads and
// changes it. The Space manager owns it and hands it out locked.
//
// Lock types (lock, CSpaceManager::getSpace): 0 none, 1 read, 2 write,
// 3 database write lock and then the Space's write lock. The database lock
// always comes first.
class CSpace : public QObject
{
    Q_OBJECT

public:
    enum Phase {
        P_INIT_JOIN = 0,
        P_INIT_RECOVER = 1,
        P_JOINING = 2,
        P_RECOVERING = 3,
        P_UNPURGE_SPACE_IN_FS = 4,
        P_ACTIVE = 5,
        P_RECOVER_DELINFS = 6,
        P_RECOVER_BACKUPFS = 7,
        P_USER_LEAVING_ARC = 8,
        P_USER_LEAVING_ARC_DELINFS = 9,
        P_USER_LEFT_ARCHIVE = 10,
        P_USER_LEFT_ARCHIVE_DELINFS = 11,
        P_USER_LEAVING_DEL = 12,
        P_USER_LEAVING_DEL_DELINFS = 13,
        P_USER_LEFT_DELETE = 14,
        P_USER_LEFT_DELETE_DELINFS = 15,
        P_ARCHIVED = 16,
        P_KICKED_DELETE_DELINFS = 17,
        P_DELETE_SERVER = 18,
        P_DELETE_SERVER_DELINFS = 19,
        P_SERVER_DELETED = 20,
        P_SERVER_DELETED_DELINFS = 21,
        P_SERVER_GONE = 22,
        P_ACTIVE_IMPORT_SPACE_FROM_FS = 23,
        P_UNPURGING_SPACE_IN_FS = 24,
        P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS = 25,
        P_UNPURGING_SPACE_FROM_BACKUP = 26,
        P_CANCEL_JOINING = 27,
        P_JOINING_FROM_SNAPSHOT = 28,
        P_RECOVERING_FROM_SNAPSHOT = 29,
        P_DELETED = 100,
        P_WIPEING_OUT = 200,
        P_WIPED_OUT = 201
    };
    Q_ENUM(Phase)

    enum PhaseOption { PF_None = 0, PF_MoveFilesFromBackupInFS = 1 };
    Q_DECLARE_FLAGS(PhaseOptions, PhaseOption)
    Q_FLAG(PhaseOptions)

    enum Icon {
        I_OK = 0,
        I_DELETED = 1,
        I_ARCHIVED = 2,
        I_DISABLED = 3,
        I_ERROR = 4,
        I_NO_SYNC = 5,
        I_READONLY = 6,
        I_META_ONLY = 7,
        I_OFFLINE = 8
    };
    Q_ENUM(Icon)

    enum Mode { M_Normal = 0, M_Archived = 4 };
    Q_ENUM(Mode)

    enum ScanMode { SM_Automatic = 0, SM_Periodic = 1 };
    Q_ENUM(ScanMode)

    enum SpaceServerFlag { SF_None = 0, SF_UseHttpsForPublish = 1, SF_HttpsUsedByClients = 2 };
    Q_DECLARE_FLAGS(SpaceServerFlags, SpaceServerFlag)
    Q_FLAG(SpaceServerFlags)

    // Bits of the error-flag word.
    enum ErrorFlag : quint32 {
        EF_PathNotFound = 0x1,
        EF_UpgradeRequired = 0x2,
        EF_LoginParameters = 0x4,
        EF_SpaceKeyUnreadable = 0x8,
        EF_NetworkError = 0x10,
        EF_Offline = 0x20,
        EF_DecryptionError = 0x40,
        EF_NoFreeDiskSpace = 0x80,
        EF_DataVolumeFull = 0x100,
        EF_FolderWatchError = 0x200,
        // The root is another folder now, or lost (nearly) all its files at
        // once: the Space stops until the user chooses what happens.
        EF_RootReplaced = 0x400,
        // An incoming change failed again and again and was set aside; the
        // changes of other files go on (getBlockedChange names it).
        EF_ChangeBlocked = 0x800,
        // The user put a symbolic link where the Space has a folder or file:
        // the link is left alone and nothing at or below it is synchronized
        // (getReplacedByLink names the place).
        EF_ReplacedByLink = 0x1000,
        // Downloads wait because the disk of the Space folder is full
        // (filesWaitingForRoom counts them); cleared once they are in.
        EF_WaitingForRoom = 0x2000
    };

    // Status codes of getSpaceStatus.
    enum StatusCode {
        SC_OK = 0,
        SC_Deleted = 1,
        SC_DeletingOnServer = 2,
        SC_Archived = 3,
        SC_Joining = 4,
        SC_Recovering = 5,
        SC_RestoringLocalFiles = 6,
        SC_ReadOnly = 7,
        SC_SpaceKeyUnreadable = 8,
        SC_LoginParameters = 9,
        SC_UpgradeRequired = 10,
        SC_DataVolumeFull = 11,
        SC_PathNotFound = 12,
        SC_NoFreeDiskSpace = 13,
        SC_OtherError = 14,
        SC_SyncOff = 15,
        SC_Offline = 16
    };

    // The Space's tasks, in the order they are built.
    enum TaskSlot {
        TS_MessageBuilder = 0,
        TS_TransferOut,
        TS_LogPoller,
        TS_StatisticsPoller,
        TS_TransferDelete,
        TS_Synchronizer,
        TS_DelayedSynchronizer,
        TS_Downloader,
        TS_WipeOutSpace,
        TS_Snapshot,
        TS_OfflineAvailable,
        TS_Archiver,
        TS_DelayedArchiver,
        TS_Scanner,
        TS_Count
    };

    explicit CSpace(quint32 spaceID);
    ~CSpace() override;
    CSpace(const CSpace&) = delete;
    CSpace& operator=(const CSpace&) = delete;

    quint32 getSpaceID() const;
    // The two phases in which a Space is in ordinary use.
    static bool isActivePhase(quint32 phase) { return phase == P_ACTIVE || phase == P_ACTIVE_IMPORT_SPACE_FROM_FS; }
    // The phases in which the Space's files are on disk and kept current.
    static bool isFilePhase(quint32 phase)
    {
        return isActivePhase(phase) || phase == P_UNPURGING_SPACE_IN_FS || phase == P_UNPURGING_SPACE_FROM_BACKUP;
    }
    CTaskCoordinator* taskCoordinator() const { return m_TaskCoordinator.get(); }
    CSpaceTask* task(int slot) const;
    // The class name, type code and display text of a task slot.
    static QString taskClassName(int slot);
    static int taskTypeCode(int slot);
    static QString taskDisplayText(int slot);

    // ---- Locks ------------------------------------------------------------
    void lock(int lockType, const char* file, int line);
    void unlock();
    // Whether the current thread holds the write side.
    bool isLockedForWriteByCurrentThread() const;
    int writeDepth() const;
    int databaseLevelCount() const { return m_DatabaseLevelCount.load(); }
    QString lockHolder() const; // "file:line" of the outermost writer

    // ---- Loading and life ---------------------------------------------------
    bool loadFromDB(CDBQuery& row);
    // At the first load of the record: the archiver tasks drop the queued
    // file-system events, which the Space's next scan finds again (not with
    // the file-system features off, when the queues are all there is).
    void resetFileSystemEvents();
    void loadURLAndKey(CDBQuery& row);
    // The work state kept in memory only: the record's part, then the
    // engine's (parked events and GUI event groups).
    void resetTransientState();
    void resetRecordTransientState();
    void resetEngineState();
    void refreshVolumeInfo();
    bool isDeletionNoticeDue();
    CPath getTransferOutPath(const QString& name) const;
    CPath getTransferInPath(const QString& name) const;
    // The record for tests and the Space's own parts; callers hold the lock
    // as each field needs.
    CSpaceRecord& record() const { return *m_Record; }

    // ---- Accessors ----------------------------------------------------------
    QString getSpaceName() const;
    QString getSpaceRootName() const;
    QString getOriginalName() const;
    CPath getSpaceRoot() const;
    CPath getPreviousSpaceRoot() const;
    CPath getBackupSpaceRoot() const;
    CTransferUrl getSpaceURL() const;
    QString getSpaceURLString() const;
    QString getSpaceURLLogString() const;
    quint64 getURLUserID() const;
    QByteArray getGlobalID() const;
    QByteArray getDepotGlobalID() const;
    QString getSpaceKeyText() const;
    QByteArray getSpaceKey() const;
    QDateTime getCreationTime() const;
    QDateTime getPhaseChangeTime() const;
    QByteArray getLogPositionText() const;
    QByteArray getSnapshotLogPositionText() const;
    qint64 getPollInterval() const;
    qint64 getStatisticsPollInterval() const;
    bool isHostQuotaStale() const;
    QString getStatisticsVersion() const;
    void setStatisticsVersion(const QString& version);
    SpaceServerFlags getSpaceServerFlags() const;
    CHostQuotaInfo getHostQuotaInfo() const;
    QString getErrorText() const;
    CRightMap::ERightFlags getLocalUserRights() const;
    bool updateFileStatistics();
    bool updateLocalFileStatistics();
    bool updateAllVersionsStatistics();

    quint32 getPhase() const;
    PhaseOptions getPhaseOptions() const;
    int getMode() const;
    int getFlags() const;
    quint32 getLocalUser() const;
    quint32 getLocalDevice() const;
    quint32 getSpaceCreator() const;
    quint32 getSpaceOwner() const;
    bool isTransferEnabled() const;
    quint64 getRestoreID() const;
    int getServerVersionCount() const;
    quint32 getRootFolderID() const;
    quint32 getLogPageSize() const;
    quint32 getErrorFlags() const;
    quint32 getErrorCode(int index) const;
    bool isReadOnly() const;
    bool isActivated() const;
    void setActivated(bool on);
    int getNewActivityCount() const;

    // ---- Phases, status and errors -------------------------------------------
    bool setPhaseAndOptions(quint32 phase, PhaseOptions options, bool clearOptions, bool* phaseChanged);
    QString getSpaceStatus(int* icon, int* statusCode) const;
    QString getSpaceStatusText() const;
    static QString getStatusIconName(int icon);
    void setErrorFlag(quint32 flag);
    void clearErrorFlag(quint32 flag);
    // The incoming change set aside after failing again and again: what it
    // touches, for the user; the flag EF_ChangeBlocked goes with it.
    void setBlockedChange(const QString& what);
    void clearBlockedChange();
    QString getBlockedChange() const;
    // The place (relative to the Space folder) where a link stands in for a
    // folder or file of the Space; the flag EF_ReplacedByLink goes with it.
    void setReplacedByLink(const QString& place);
    void clearReplacedByLink();
    QString getReplacedByLink() const;
    void setUpgradeRequired();
    void setErrorCode(quint32 code, int index);
    // The Space's network error (shown as its status) and whether the server
    // is away; cause is the network layer's phrase for an outage that has no
    // text of its own (a refused connection), for the log.
    void setNetworkErrorText(const QString& text, bool offline, const QString& cause = QString());
    void setNetworkError(const ATransfer& result, bool* handled, int index);
    void printDebugResult(const ATransfer& result);
    // The steps of entering the active phase; false refuses the phase.
    bool activateSpace();
    // What follows a change of an error flag: task states and the signal.
    void afterErrorFlagChange(quint32 flag);

    // ---- Stored settings ------------------------------------------------------
    bool setSpaceURLInDB(const CTransferUrl& url, bool notifyRepository, int changeKind);
    bool setSpaceRoot(const CPath& root);
    bool setPreviousSpaceRoot(const CPath& path);
    bool setBackupSpaceRoot(const CPath& path);
    bool setSpaceCreator(quint32 userID);
    bool setSpaceOwner(quint32 userID);
    bool setCreationTime(const QDateTime& time);
    bool setLocalUserAndDevice(quint32 userID, quint32 deviceID);
    bool setLogPosition(const QString& position, bool toDatabase);
    bool setSnapshotLogPosition(const QString& position, bool toDatabase);
    bool setLogPositionOfKind(int kind, const QString& position, bool toDatabase);
    bool setTransferEnabled(bool enabled);
    bool setScanMode(int mode);
    bool enableScanOption();
    bool disableScanOption();
    bool setScanInterval(qint64 ms);
    bool setTrashExpiry(int days, bool notify);
    bool setLastViewTime(const QDateTime& time, bool notify);
    bool setRecentActivityTime(const QDateTime& time, bool force);
    bool setNewActivityCount(int count);
    bool setHostProtocolVersion(int capability);
    // What the hosting server offers: 1 when it speaks the newer protocol.
    int getHostProtocolVersion() const;
    bool setSnapshotInProgress(bool on);
    // Raising the request holds back scanning, offline copies and, once the
    // log is drained, log polling; dropping it starts what it held back.
    void setSnapshotRequested(bool on);
    QDateTime getLastViewTime() const;
    QDateTime getRecentActivityTime() const;
    int getScanMode() const;
    bool isScanOptionEnabled() const;
    qint64 getScanInterval() const;
    int getTrashExpiry() const;

    // ---- Meta data and host quota -------------------------------------------
    bool setSpaceMetaData(const QString& metaName, const QString& metaValue);
    bool deleteSpaceMetaData(const QString& metaName);
    void setHostQuotaInfo(const CHostQuotaInfo& info);
    // Longer host texts count as not reported.
    static constexpr int kMaxHostQuotaTextLength = 256;
    // Stores a host value of a tbl_spacemeta row in info; false for other names.
    static bool applyHostQuotaValue(CHostQuotaInfo& info, const QString& name, const QString& value);
    // Names of the values this program writes itself (host, depot and Space
    // values), which members' meta data may not touch.
    static bool isReservedMetaName(const QString& name);

    // ---- Members and devices ----------------------------------------------
    // Loads the members of tbl_user with their devices and meta entries.
    bool loadMembers();
    CSpaceUser* getUser(quint32 userID) const;
    QMap<quint32, CSpaceUser*> getUsers() const;
    QString getLocalDeviceGlobalID() const;
    bool findDeviceMember(const QString& deviceGlobalID, CDeviceMember* member) const;
    QString getDeviceGlobalID(quint32 deviceID) const;
    bool setUserStatus(quint32 userID, int status, const QDateTime& time);
    bool setDeviceStatus(quint32 userID, quint32 deviceID, int status, const QDateTime& time, int* activeDevices);
    // A new member's row gets the time in its status's own column unless
    // withoutStatusTime (the creator and an archive's owner never joined).
    bool addOrUpdateUser(quint32 addressID, const QString& name, int status, const QDateTime& time, quint32 rights,
                         quint32* userID, bool withoutStatusTime = false);
    bool addDevice(quint32 userID, const QString& deviceGlobalID, int status, quint32 regServerDeviceID,
                   const QDateTime& lastActiveTime, quint32 category, const QString& name, const QString& type,
                   quint32* deviceID);
    void resetMembersAfterClear();
    // Marks the Space read-only when the local member lacks the change right.
    void setReadOnly(bool readOnly);
    // Member look-ups by name, e-mail, address and device.
    CSpaceUser* getUserByRegName(const QString& userName) const;
    CSpaceUser* getUserByEmail(const QString& email) const;
    CSpaceUser* getUserByAddressID(quint32 addressID) const;
    CSpaceUser* getUserByRegNameOrEmail(const QString& userName, const QString& email) const;
    CSpaceUser* getUserByDeviceID(quint32 deviceID) const;
    bool isLastAdministrator(quint32 userID) const;
    QString getCreatorName(bool displayName) const;
    QString getOwnerName(bool displayName) const;
    QString getCreatorRegServerName() const;
    // The children of a "Space" element of backups and key parcels, without
    // the element's own tags; read back by CSpaceInfo::readFromXml.
    void writeSpaceInfo(QXmlStreamWriter& writer) const;
    // Visibility mode for addresses first met in this Space.
    int getAddressFlagRequest() const;
    // The device of an event's sender; creates the member's default device
    // when the user name is given and the device is not known yet.
    quint32 getDeviceIDByDeviceGlobalID(const QString& deviceGlobalID, const QString& userName);

    // ---- Task gates and scheduling ------------------------------------------
    bool canSync() const;
    bool canPollLog() const;
    bool canPollStatistics() const;
    bool canDeleteOnServer() const;
    bool canDownload() const;
    bool canScan() const;
    bool canArchive() const;
    bool canWatchFolder() const;
    // Whether only a root error (the folder missing or another one) keeps the
    // folder from being watched: its root is then looked at for a change.
    bool waitsForRoot() const;
    bool canMakeOfflineAvailable() const;
    bool canSnapshot() const;
    void scheduleMessageBuilderTask();
    void scheduleTransferOutTask();
    void scheduleDelayedSynchronizerTask();
    void scheduleDownloaderTask();
    void scheduleDelayedArchiverTask();
    void scheduleSnapshotTask();
    void scheduleTransferDeleteTask();
    void scheduleTransferDeleteTaskIn(qint64 ms);
    void scheduleLogPollerTask();
    void scheduleOfflineAvailableSpaceTaskAsap();
    void scheduleOfflineAvailableSpaceTask(qint64 ms);
    void updateTransferTaskStates();
    void updateArchiverTaskStates(bool skipScanner);
    void updateTaskStates(bool skipScanner);
    bool useHostProtocolV3() const;
    // Schedules a task of the kind a database commit trigger names.
    void scheduleTaskOfKind(int taskKind, int mode, qint64 delay);
private:
    // Login usable, activated and transfer on: what every gate asks first.
    bool canRunAnyTask() const;
    // What scanning, archiving and watching the folder have in common.
    bool canWorkOnFolder() const;
    // The same with the error flags given left out.
    bool canWorkOnFolderBut(quint32 ignored) const;
public:

    // ---- Scans ----------------------------------------------------------------
    bool addNotifications(const QList<CPath>& paths);
    bool hasNotifications() const;
    QList<CPath> takeNotifications();
    void addScanJob(const CScanJob& job, qint64 delay);
    bool acceptsScanJob(const CScanJob& job) const;
    void scheduleScan(qint64 delay);
    void beginScan();
    void endScan();
    void updateScannerState();
    CScanJob getCurrentScanJob() const;
    CScanJob getPendingScanJob() const;
    void setInitialScanDone();
    bool hasAnyRescanErrors() const;
    void setRescanError(const CRescanErrorInfo& error);
    bool hasRescanError(const CSpaceTask* task, const QByteArray& eventMD5) const;
    bool hasRescanErrorsOfTask(const CSpaceTask* task) const;
    void clearRescanError(const CSpaceTask* task, const QByteArray& eventMD5);
    void clearRescanErrors(const CSpaceTask* task);

    // ---- Trash expiry ---------------------------------------------------------
    bool isTrashExpiryDue();
    bool prepareTrashExpiry();

    // ---- Upkeep: root folder, mode, flags, server version count ----------
    bool checkSpaceRoot(bool relocate, bool decorate);
    // A file that could not be written into the folder for lack of room
    // (waiting), or that got in (no longer waiting).
    void noteWaitingForRoom(quint32 fileID, bool waiting);
    int filesWaitingForRoom() const;
    // A scan found (nearly) every file of the folder gone at once: stops the
    // Space with the root error instead of sending deletes.
    void stopForLostFiles(qint64 missing, qint64 known);
    // Another folder at the root's path: stopped until the user chooses.
    void stopForOtherRoot();
    // The user's answer to the root error: keep the server's files and fetch
    // what is missing again, or take the folder as it is (really delete).
    bool resolveReplacedRoot(bool keepServerFiles);
    // Whether the user said the folder as it is counts, once, for the next
    // scan that finds most files gone (taken when asked).
    bool takeMassDeletionConsent();
    void decorateSpaceFolder();
    bool setMode(int mode);
    bool setServerVersionCount(int count, bool send);
    bool setFlags(int flags);
    bool finishSnapshotPhase(const QString& logPosition);
    // Reads the row again into a record reset to its initial run-time state.
    bool reloadFromDB();
    // Resets the Space's local data for a wiped-out device (phase 200).
    bool wipeOut();

signals:
    void doSpaceModified(const quint32 space_id);
    void doNewActivities(const quint32 space_id);
    void snapshotRequested(bool on);
    void snapshotInProgress(bool on);
    void spaceMetaDataChanged(quint32 space_id);

private:
    void connectToHub();
    bool forgetMissingLocalEntries(const CPath& root);
    static bool isServerAnswer(const ATransfer& result);
    // Ends a root stop that another folder caused once the known folder is back.
    bool takeBackKnownRoot(CSpaceRootIdentity::Result identity);

    std::unique_ptr<CSpaceRecord> m_Record;
    std::unique_ptr<CTaskCoordinator> m_TaskCoordinator;
    CSpaceTask* m_Tasks[TS_Count] = {};

    // Lock state.
    const char* m_LockFile = nullptr;
    int m_LockLine = 0;
    mutable CLocking m_Lock{QReadWriteLock::Recursive};
    std::atomic<int> m_DatabaseLevelCount{0};

    CSpaceRootIdentity m_RootIdentity;
    std::atomic<bool> m_MassDeletionConsent{false};
    // The root error came from another folder at the root's path (not from
    // files lost in the known folder): it ends by itself when the known
    // folder is back (a mount over the root taken away again).
    std::atomic<bool> m_RootSwapped{false};
    mutable QMutex m_RoomMutex; // guards the set below
    QSet<quint32> m_WaitingForRoom;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CSpace::PhaseOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(CSpace::SpaceServerFlags)
