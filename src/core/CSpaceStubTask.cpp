/*
 * Gives placeholder tasks the queueing and gate checks of a Space's tasks without their work. The
 * type code steers both: scheduleAsap picks the queue by it, and performTask asks gateOpen, which
 * maps it to one of the Space's can... checks, before it adds to the run counter.
 */
#include "core/CSpaceStubTask.h"

#include "core/CSpace.h"
#include "core/CTaskQueue.h"

namespace {
// Type codes of the Space's tasks.
enum EStubTaskType {
    eStubArchiver = 2,
    eStubDelayedArchiver = 5,
    eStubDelayedSynchronizer = 6,
    eStubDownloader = 8,
    eStubLogPoller = 13,
    eStubMessageBuilder = 14,
    eStubScanner = 18,
    eStubStatisticsPoller = 22,
    eStubSynchronizer = 23,
    eStubTransferOut = 24,
    eStubTransferDelete = 25,
    eStubSnapshot = 31,
    eStubOfflineAvailable = 33
};
} // namespace

CSpaceStubTask::CSpaceStubTask(int typeCode, quint32 spaceID, const QString& className, const QString& description,
                               qint64 timeLimitMs)
    : CSpaceTask(typeCode, static_cast<int>(spaceID), className, description, timeLimitMs)
{
}

void CSpaceStubTask::scheduleAsap(int priority, bool front)
{
    // A task that may not run is dropped here without being queued.
    if (!isAllowedToRun())
        return;
    switch (typeCode()) {
    case eStubScanner: scheduleAsapInQueue(CTaskQueue::ScanAsap, priority, front); break;
    case eStubOfflineAvailable: scheduleAsapInQueue(CTaskQueue::OfflineAvailableAsap, priority, front); break;
    default: scheduleAsapInQueue(CTaskQueue::Asap, priority, front); break;
    }
}

bool CSpaceStubTask::gateOpen(const CSpace& space, int typeCode)
{
    switch (typeCode) {
    case eStubMessageBuilder:
    case eStubTransferOut:
    case eStubSynchronizer:
    case eStubDelayedSynchronizer: return space.canSync();
    case eStubLogPoller: return space.canPollLog();
    case eStubStatisticsPoller: return space.canPollStatistics();
    case eStubTransferDelete: return space.canDeleteOnServer();
    case eStubDownloader: return space.canDownload();
    case eStubSnapshot: return space.canSnapshot();
    case eStubOfflineAvailable: return space.canMakeOfflineAvailable();
    case eStubArchiver:
    case eStubDelayedArchiver: return space.canArchive();
    case eStubScanner: return space.canScan();
    default: return true; // the wipe-out task runs whatever the gates say
    }
}

void CSpaceStubTask::performTask()
{
    // The shared pointer keeps the Space alive during the check; when there is none, no run is
    // counted.
    const QSharedPointer<CSpace> space = taskSpace();
    if (space && gateOpen(*space, typeCode()))
        ++m_Runs;
}

CStubTask::CStubTask(int typeCode, const QString& name)
    : CTask(typeCode, name, QString())
{
}

void CStubTask::performTask()
{
    // Counts unconditionally, as there is no Space whose gate could be closed.
    ++m_Runs;
}
