#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

bool CSpace::canSync() const
{
    return false;
}

bool CSpace::canPollLog() const
{
    return false;
}

bool CSpace::canPollStatistics() const
{
    return false;
}

bool CSpace::canDeleteOnServer() const
{
    return false;
}

bool CSpace::canDownload() const
{
    return false;
}

bool CSpace::canScan() const
{
    return false;
}

bool CSpace::canArchive() const
{
    return false;
}

bool CSpace::canWatchFolder() const
{
    return false;
}

bool CSpace::canMakeOfflineAvailable() const
{
    return false;
}

bool CSpace::canSnapshot() const
{
    return false;
}

void CSpace::scheduleMessageBuilderTask()
{
}

void CSpace::scheduleTransferOutTask()
{
}

void CSpace::scheduleDelayedSynchronizerTask()
{
}

void CSpace::scheduleDownloaderTask()
{
}

void CSpace::scheduleDelayedArchiverTask()
{
}

void CSpace::scheduleSnapshotTask()
{
}

void CSpace::scheduleTransferDeleteTask()
{
}

void CSpace::scheduleTransferDeleteTaskIn(qint64 ms)
{
    Q_UNUSED(ms);
}

void CSpace::scheduleLogPollerTask()
{
}

void CSpace::scheduleOfflineAvailableSpaceTaskAsap()
{
}

void CSpace::scheduleOfflineAvailableSpaceTask(qint64 ms)
{
    Q_UNUSED(ms);
}

void CSpace::updateTransferTaskStates()
{
}

void CSpace::updateArchiverTaskStates(bool skipScanner)
{
    Q_UNUSED(skipScanner);
}

void CSpace::updateTaskStates(bool skipScanner)
{
    Q_UNUSED(skipScanner);
}

bool CSpace::useHostProtocolV3() const
{
    return false;
}

void CSpace::scheduleTaskOfKind(int taskKind, int mode, qint64 delay)
{
    Q_UNUSED(taskKind);
    Q_UNUSED(mode);
    Q_UNUSED(delay);
}

bool CSpace::isTrashExpiryDue()
{
    return false;
}

bool CSpace::prepareTrashExpiry()
{
    return false;
}
