/*
 * Sets up, resets and ends the record of one Space. The constructor sets only the ID and the trash
 * expiry; other fields start from the initializers in the class. The reset repeats those values by
 * hand, so a changed initializer must be changed there too.
 */
#include "core/CSpaceRecord.h"

#include "core/CSpaceUser.h"

CSpaceRecord::CSpaceRecord(quint32 id, CSpace* space)
    : ID(id)
    , TrashExpiry(space)
{
}

CSpaceRecord::~CSpaceRecord()
{
    qDeleteAll(Members);
    Members.clear();
}

void CSpaceRecord::resetForReload()
{
    // Row columns: every one is read again; those read only with the
    // file-system feature go back to their initial values here.
    RootFolderID = 0;
    ScanInterval = 0;
    ScanMode = 0;
    // Not zero: bit 0 is the scan option that isScanOptionEnabled() tests, so a reset record has
    // it on.
    ScanOptions = 1;
    TrashExpiryDays = 0;
    NewActivityCount = 0;
    RootVolumeType = 0;
    PreviousRootVolumeType = 0;

    FileCount = FileSize = LocalFileCount = LocalFileSize = VersionCount = VersionSize = 0;

    for (auto& code : ErrorCodes)
        code = 0;
    ErrorFlags = 0;
    ErrorText.clear();
    LastResults[0] = ATransfer();
    LastResults[1] = ATransfer();

    StatisticsFactor = 5;
    HostQuotaTime = 0;
    StatisticsVersion.clear();
    HostQuota = CHostQuotaInfo();
    HostProtocolCapability = 0;
    MultiLogDueTime = 0;
    DeletionNoticeTime = QDateTime();

    ReadOnly = false;
    // The map holds plain pointers that the record owns, so clearing it without deleting first
    // would leak the members.
    qDeleteAll(Members);
    Members.clear();
    DeviceTable.clear();

    Notifications.clear();
    Scanning = false;
    LastScanType = CurrentScanType = PendingScanType = 0;
    RescanErrors.clear();
    InitialScanDone = false;

    SnapshotRequested = false;
    LogDrainedForSnapshot = false;
    SnapshotInProgress = false;

    Activated = false;
    ServerDeletionStep = 0;
    for (int& failures : FolderRemovalFailures)
        failures = 0;
}
