/*
 * Polls a Space's event log and decides when to poll again. performTask reads from the stored
 * position pass by pass until one brings no message, one fails or the pass limit is reached, and
 * checkRunnable is asked before each pass. The outcome then picks the next start: at once while
 * more may be waiting, after the poll interval once the log is drained, or after failureDelay.
 */
#include "transfer/CLogPollerTask.h"

#include <limits>

#include <QNetworkReply>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "CTestPacing.h"
#include "core/CHistory.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "core/CSpaceRecord.h"
#include "db/EventLevels.h"
#include "sync/CSpaceFileCacheManager.h"
#include "transfer/CHostTransfer.h"

namespace {
constexpr qint64 kDefaultPollMs = 60000;
constexpr qint64 kMinPollMs = 20000;
// EventLevels slots of the outgoing-event and outgoing-transfer queues.
constexpr int kSlotEventsOut = 1;
constexpr int kSlotTransfersOut = 5;
// Log kind of the Space's event log.
constexpr int kEventLog = 1;
} // namespace

CLogPollerTask::CLogPollerTask(quint32 spaceID)
    : CSpaceTask(kTypeCode, int(spaceID), QStringLiteral("CLogPollerTask"), QString())
{
}

CLogPollerTask::~CLogPollerTask() = default;

bool CLogPollerTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    // The Space is tested first because the later conditions dereference it.
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && CNetworkState::instance()->getSyncState() == CNetworkStateTypes::eSyncOnline && space->canPollLog()
        && !space->useHostProtocolV3();
}

qint64 CLogPollerTask::pollInterval(const CSpace& space)
{
    return CTestPacing::cap(storedPollInterval(space));
}

// Examples: 0 gives 60000, 5000 is raised to 20000, and -1 turns into the largest quint64 and is
// cut to the largest qint64, so the result is always positive.
qint64 CLogPollerTask::storedPollInterval(const CSpace& space)
{
    // Compared unsigned: a negative stored value counts as a huge one.
    const quint64 stored = quint64(space.record().PollInterval.load());
    if (stored == 0)
        return kDefaultPollMs;
    if (stored < quint64(kMinPollMs))
        return kMinPollMs;
    return stored > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(stored);
}

qint64 CLogPollerTask::failureDelay(bool retrySoon, qint64 intervalMs, qint64 failedMs)
{
    const qint64 base = retrySoon ? kRetrySoonMs : intervalMs;
    // Waits at least twice as long as the failed request took, so a slow timeout is not repeated
    // back to back: an interval of 60000 and a failure after 45000 ms give 90000, subject to the
    // upper limit. The comparison with half the maximum keeps the doubling from overflowing.
    const qint64 twice = failedMs > std::numeric_limits<qint64>::max() / 2 ? std::numeric_limits<qint64>::max()
                                                                          : 2 * qMax<qint64>(failedMs, 0);
    return qMin(qMax(base, twice), kMaxFailureDelayMs);
}

bool CLogPollerTask::serverUnreachable(const ATransfer& result)
{
    // No HTTP status together with a network error means that no server answered; a cancelled
    // request is left out because it says nothing about the server.
    const CHttpStatus& status = result.getStatus();
    return result.isError() && result.protocolError == ATransfer::eProtocolNoError && status.m_HttpStatus == 0
        && status.m_NetworkError != 0 && status.m_NetworkError != int(QNetworkReply::OperationCanceledError);
}

void CLogPollerTask::reachedEndOfLog(CSpace& space)
{
    const quint32 spaceID = space.getSpaceID();
    history()->reachedEndOfLog(spaceID);
    CSpaceRecord& record = space.record();
    if (record.SnapshotRequested.load()) {
        // The log counts as drained for a snapshot only while no outgoing event or transfer is
        // waiting; otherwise the flag is set back to false.
        const int waiting = EventLevels::instance()->sumCounters(spaceID, {kSlotEventsOut, kSlotTransfersOut});
        record.LogDrainedForSnapshot.store(waiting == 0);
    }
    if (!settings()->isScanQueueFlagSetAndFalse())
        spaceFileCacheManager()->reachedEndOfLog(spaceID);
}

void CLogPollerTask::performTask()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return;
    }
    CHostTransfer transfer(0);
    const CTransferUrl url = space->getSpaceURL();
    const CPath folder = space->getTransferInPath(QString());
    bool success = true;
    bool retrySoon = false;
    bool moreWaiting = false;
    qint64 failedMs = 0;
    int passes = 0;

    while (success) {
        if (!checkRunnable(false, true, true))
            return; // the gate has already put the task where it belongs
        // Made anew in each pass from the position the Space holds by then, so reading goes on
        // from there.
        const ATransferProtocol::CLogPosPtr position = transfer.createLogPos(
            url, QString::fromLatin1(space->getLogPositionText()), int(space->getLogPageSize()));
        const qint64 started = m_Clock.nowMs();
        const bool ok = position && transfer.getLog(space, QString(), position, url, folder, kEventLog);
        // Only the time of a failed pass counts; it feeds failureDelay below.
        failedMs = ok ? 0 : m_Clock.nowMs() - started;
        const ATransfer result = transfer.getResult();
        space->printDebugResult(result);
        bool restored = false;
        space->setNetworkError(result, &restored, 2);
        if (!ok) {
            success = false;
            retrySoon = transfer.isError();
            // A new restore ID counts as progress: the next run asks with it.
            if (restored)
                success = true;
            else if (serverUnreachable(result))
                space->setNetworkErrorText(space->getErrorText(), true);
        }
        moreWaiting = false;
        // A failed pass that still brought messages gets past this break but ends at the loop
        // condition; success is tested before moreWaiting below, so the failure delay applies.
        if (!transfer.messageReceived())
            break;
        ++passes;
        moreWaiting = true;
        if (passes >= kMaxPasses)
            break;
    }

    if (success) {
        if (moreWaiting) {
            // The log is not drained yet; other tasks get their turn first.
            scheduleAsap(0, false);
            return;
        }
        scheduleIn(pollInterval(*space));
        reachedEndOfLog(*space);
        return;
    }
    scheduleIn(failureDelay(retrySoon, pollInterval(*space), failedMs));
}
