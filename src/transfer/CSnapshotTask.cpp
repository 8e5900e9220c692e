#include "transfer/CSnapshotTask.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceRecord.h"
#include "core/CTaskManager.h"
#include "core/ISnapshotFiles.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"
#include "sync/IGuiEventGroups.h"
#include "transfer/CDownloaderTask.h"
#include "transfer/CHostTransfer.h"
#include "transfer/CStatisticsPollerTask.h"

namespace {
// Space phases the task works in.
constexpr quint32 kPhaseActive = 5;
constexpr quint32 kPhaseReadOnly = 23;
constexpr quint32 kPhaseJoining = 28;
constexpr quint32 kPhaseRecovering = 29;
// Bit of a server status word that stops new snapshots.
constexpr quint32 kNoSnapshotStatus = 0x10;

// The log position of a text on the Space's protocol; null when unreadable.
ATransferProtocol::CLogPosPtr makeLogPosition(const CSpace& space, const QString& text)
{
    if (text.isEmpty())
        return {};
    CHostTransfer transfer(0);
    return transfer.createLogPos(space.getSpaceURL(), text, int(space.getLogPageSize()));
}
} // namespace

CSnapshotTask::CSnapshotTask(quint32 spaceID)
    : CSpaceTask(kTypeCode, int(spaceID), QStringLiteral("CSnapshotTask"),
                 QCoreApplication::translate("CSnapshotTask", "Snapshot"))
{
}

CSnapshotTask::~CSnapshotTask() = default;

bool CSnapshotTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && space->canSnapshot();
}

void CSnapshotTask::performTask()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return;
    }
    if (!checkRunnable(false, true, true))
        return;
    const quint32 phase = space->getPhase();

    if (phase == kPhaseJoining || phase == kPhaseRecovering) {
        if (!pollSnapshotLog() || !processSnapshotMessages()) {
            resetSnapshotState();
            if (space->getErrorFlags() & CSpace::EF_Offline) {
                scheduleIn(kRetryMs);
                return;
            }
        }
        if (loadMostRecentSnapshot())
            scheduleIn(kIdleMs);
        return;
    }

    if (phase != kPhaseActive && phase != kPhaseReadOnly) {
        scheduleIn(kIdleMs);
        resetSnapshotState();
        return;
    }

    // A read-only member follows the same cycle: it too makes and publishes
    // snapshots, which change no content of the Space.
    const QSet<int> current{CSnapshotPhase::New, CSnapshotPhase::Uploading, CSnapshotPhase::Uploaded,
                            CSnapshotPhase::Synced, CSnapshotPhase::Uploaded_And_Synced};
    CDBSnapshot recent = getMostRecentSnapshot(current);
    if (isNewSnapshotNeeded(recent) || (!recent.isEmpty() && recent.getPhase() == CSnapshotPhase::Uploaded)
        || !CDBSnapshot::getSnapshotsOfSpace(space->getSpaceID(), {CSnapshotPhase::Deleting}).isEmpty()) {
        pollAndProcessSnapshotLog();
        recent = getMostRecentSnapshot(current);
    }
    if (!checkDeleteOldSnapshots(recent))
        return;

    if (isNewSnapshotNeeded(recent)) {
        space->setSnapshotRequested(true);
        if (!waitForQuietSpace())
            return;
        if (!space->record().SnapshotInProgress.load()) {
            // The snapshot is made in the next run, once the Space's other
            // tasks have been held back.
            space->setSnapshotInProgress(true);
            scheduleAsap(0, false);
            return;
        }
        if (!createSnapshot(recent)) {
            resetSnapshotState();
            return;
        }
    }

    resetSnapshotState();
    ISnapshotFiles::hook()->cleanupSnapshotDir(space->getGlobalID(), false);

    CDBSnapshot fresh = getMostRecentSnapshot({CSnapshotPhase::New});
    if (fresh.isEmpty()) {
        scheduleIn(kIdleMs);
        resetSnapshotState();
        return;
    }
    const QByteArray stored = fresh.getEvent();
    if (stored.isEmpty()) {
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return;
    }
    CEvent event;
    const QByteArray global = event.deserialize(stored) ? event.serializeGlobal() : QByteArray();
    if (global.isEmpty()) {
        scheduleIn(kRetryMs);
        kxPrintAssert("false", __FILE__, __LINE__);
        return;
    }
    if (sendSnapshot(global, fresh)) {
        scheduleIn(kIdleMs);
        resetSnapshotState();
    }
}

CDBSnapshot CSnapshotTask::getMostRecentSnapshot(const QSet<int>& phases)
{
    CDBSnapshot result;
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        return result;
    ATransferProtocol::CLogPosPtr resultPos;
    for (const CDBSnapshot& snapshot : CDBSnapshot::getSnapshotsOfSpace(space->getSpaceID(), phases)) {
        if (result.isEmpty()) {
            result = snapshot;
            resultPos = makeLogPosition(*space, result.getSpaceLogPosition());
            continue;
        }
        const ATransferProtocol::CLogPosPtr pos = makeLogPosition(*space, snapshot.getSpaceLogPosition());
        if (!resultPos || !pos) {
            kxPrintAssert("!mostRecentSpaceLogPos.isNull() && !snapshotSpaceLogPos.isNull()", __FILE__, __LINE__);
            continue;
        }
        if (resultPos->toNumber() < pos->toNumber()) {
            result = snapshot;
            resultPos = pos;
        }
    }
    return result;
}

bool CSnapshotTask::isNewSnapshotNeeded(const CDBSnapshot& mostRecent)
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space || !settings()->getBool(ESetting::EnableCreateSnapshot))
        return false;
    for (int index = 0; index < 3; ++index) {
        if (space->getErrorCode(index) & kNoSnapshotStatus)
            return false;
    }
    if (space->getErrorFlags() & CSpace::EF_Offline)
        return false;
    // A Space whose log nobody has read yet has nothing a snapshot could cover.
    const QByteArray spaceLogText = space->getLogPositionText();
    if (spaceLogText.isEmpty())
        return false;
    const ATransferProtocol::CLogPosPtr spacePos = makeLogPosition(*space, QString::fromUtf8(spaceLogText));
    if (!spacePos) {
        kxPrintAssert("!spaceLogPos.isNull()", __FILE__, __LINE__);
        return false;
    }
    const qint64 threshold = space->getHostQuotaInfo().hostSnapshotThreshold;
    const QByteArray deviceID = space->getLocalDeviceGlobalID().toLatin1();
    if (mostRecent.isEmpty())
        return spacePos->isBeyond(deviceID, threshold, {});
    const ATransferProtocol::CLogPosPtr recentPos = makeLogPosition(*space, mostRecent.getSpaceLogPosition());
    if (!recentPos) {
        kxPrintAssert("!mostRecentSpaceLogPos.isNull()", __FILE__, __LINE__);
        return false;
    }
    return spacePos->isBeyond(deviceID, threshold, recentPos) && mostRecent.getDatabaseVersion() <= kDatabaseVersion;
}

bool CSnapshotTask::waitForQuietSpace()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    bool done = false;
    if (hasPendingWork(done) || !done) {
        scheduleIn(kShortRetryMs);
        return false;
    }
    // Itself, the transfer-delete task (25), the statistics poller and the
    // downloader may run while the snapshot is made.
    const QSet<int> quietTypes{kTypeCode, 25, CStatisticsPollerTask::kTypeCode, CDownloaderTask::kTypeCode};
    if (!taskManager()->getRunningTasksOfSpace(int(space->getSpaceID()), quietTypes).isEmpty()) {
        scheduleIn(kShortRetryMs);
        return false;
    }
    if (hasPendingWork(done) || !done) {
        scheduleIn(kShortRetryMs);
        return false;
    }
    return true;
}

bool CSnapshotTask::hasPendingWork(bool& done)
{
    done = false;
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    const quint32 spaceID = space->getSpaceID();
    if (IGuiEventGroups::hook()->hasPendingGroups(spaceID)) {
        done = true;
        return true;
    }
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    static const char* const kQueues[] = {"tbl_transferin", "tbl_eventin", "tbl_eventdelayed", "tbl_eventout",
                                          "tbl_transferout", "tbl_transferoutdelayed", "tbl_eventfs"};
    CDBAPI api;
    bool found = false;
    for (const char* table : kQueues) {
        if (api.hasRows(QString::fromLatin1(table), QStringLiteral("SpaceID"), spaceID)) {
            found = true;
            break;
        }
    }
    if (!guard.commit())
        return false;
    done = true;
    return found;
}

void CSnapshotTask::resetSnapshotState()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return;
    }
    space->setSnapshotRequested(false);
}
