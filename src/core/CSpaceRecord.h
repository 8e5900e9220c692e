#pragma once

#include <atomic>

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include "ATransfer.h"
#include "CPath.h"
#include "CTransferUrl.h"
#include "core/CFSNotificationBuffer.h"
#include "core/CHostQuotaInfo.h"
#include "core/CRescanErrorInfo.h"
#include "core/CSpaceDeviceTable.h"
#include "core/CSpaceTrashExpiry.h"

class CSpace;
class CSpaceUser;

// All data of one Space: its tbl_space row and the run-time state around it.
// The Space's lock guards it; the fields that the task gates and the status
// read without a lock are atomics.
class CSpaceRecord
{
public:
    CSpaceRecord(quint32 id, CSpace* space);
    ~CSpaceRecord();
    CSpaceRecord(const CSpaceRecord&) = delete;
    CSpaceRecord& operator=(const CSpaceRecord&) = delete;

    // Back to the state of a new record, before the row is read again. The
    // record stays the same object: task gates and the status read its
    // atomics without the Space's lock, so it is never replaced under them.
    void resetForReload();

    // Row columns.
    const quint32 ID;
    std::atomic<quint32> Phase{5};
    std::atomic<quint32> PhaseOptions{0};
    std::atomic<int> Mode{0};
    std::atomic<int> Flags{0};
    QString OriginalName;
    QByteArray GlobalID;
    CTransferUrl SpaceURL;
    std::atomic<quint32> LocalUser{0};
    std::atomic<quint32> LocalDevice{0};
    CPath SpaceRoot;
    CPath PreviousSpaceRoot;
    CPath BackupSpaceRoot;
    std::atomic<quint32> SpaceCreator{0};
    std::atomic<quint32> SpaceOwner{0};
    QByteArray LogPosition;
    QByteArray SnapshotLogPosition;
    std::atomic<qint64> PollInterval{0}; // milliseconds
    QString SpaceKeyText;
    std::atomic<bool> TransferEnabled{true};
    std::atomic<quint32> SpaceServerFlags{0};
    std::atomic<quint64> RestoreID{0};
    QByteArray DepotGlobalID;
    std::atomic<int> ServerVersionCount{-1};
    quint32 RootFolderID = 0;
    quint32 LogPageSize = 0;
    QDateTime CreationTime;
    QDateTime PhaseChangeTime;
    std::atomic<qint64> ScanInterval{0};
    std::atomic<int> ScanMode{0};
    std::atomic<int> ScanOptions{1};
    int TrashExpiryDays = 0;
    QDateTime LastViewTime;
    QDateTime RecentActivityTime;
    std::atomic<int> NewActivityCount{0};
    // File-system type numbers of the volumes of SpaceRoot and PreviousSpaceRoot.
    std::atomic<int> RootVolumeType{0};
    std::atomic<int> PreviousRootVolumeType{0};
    // Kept by the phase task in memory only: how far a server deletion got
    // (0 nothing, 1 deleted on the server, 2 members told, 3 left on the
    // registration server) and how often a folder removal failed, so that
    // the next attempt escalates.
    std::atomic<quint32> ServerDeleteStep{0};
    std::atomic<int> TransferInRemoveFailures{0};
    std::atomic<int> TransferOutRemoveFailures{0};
    std::atomic<int> SpaceFolderRemoveFailures{0};

    // File statistics: count and size of files, of local files, of all versions.
    qint64 FileCount = 0;
    qint64 FileSize = 0;
    qint64 LocalFileCount = 0;
    qint64 LocalFileSize = 0;
    qint64 VersionCount = 0;
    qint64 VersionSize = 0;

    // Error state, in memory only.
    std::atomic<quint32> ErrorCodes[3] = {{0}, {0}, {0}};
    std::atomic<quint32> ErrorFlags{0};
    QString ErrorText; // under the lock
    QString BlockedChange; // under the lock
    ATransfer LastResults[2];

    // Hosting server.
    std::atomic<qint64> StatisticsFactor{5};
    std::atomic<qint64> HostQuotaTime{0};
    QString StatisticsVersion;
    CHostQuotaInfo HostQuota; // under the lock
    std::atomic<int> HostProtocolCapability{0};
    std::atomic<qint64> MultiLogDueTime{0};
    QDateTime DeletionNoticeTime;

    // Members.
    std::atomic<bool> ReadOnly{false};
    QMap<quint32, CSpaceUser*> Members; // owned
    CSpaceDeviceTable DeviceTable;

    // Scanning.
    CFSNotificationBuffer Notifications;
    std::atomic<bool> Scanning{false};
    int LastScanType = 0;
    int CurrentScanType = 0;
    int PendingScanType = 0;
    CRescanErrorList RescanErrors;
    std::atomic<bool> InitialScanDone{false};

    CSpaceTrashExpiry TrashExpiry;

    // Snapshots.
    std::atomic<bool> SnapshotRequested{false};
    std::atomic<bool> LogDrainedForSnapshot{false};
    std::atomic<bool> SnapshotInProgress{false};

    // Life cycle.
    std::atomic<bool> Activated{false};
    int ServerDeletionStep = 0;
    int FolderRemovalFailures[3] = {0, 0, 0};
};
