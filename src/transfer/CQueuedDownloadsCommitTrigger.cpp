#include "transfer/CQueuedDownloadsCommitTrigger.h"

CQueuedDownloadsCommitTrigger::CQueuedDownloadsCommitTrigger(uint spaceID, const Entries& added,
                                                             bool scheduleDownloader)
    : m_SpaceID(spaceID)
    , m_Added(added)
    , m_ScheduleDownloader(scheduleDownloader)
{
}

void CQueuedDownloadsCommitTrigger::run()
{
    CTransferManager::instance()->listQueuedDownloads(m_SpaceID, m_Added, m_ScheduleDownloader);
}
