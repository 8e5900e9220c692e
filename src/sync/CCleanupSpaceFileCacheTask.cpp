/*
 * Works through the Space IDs the manager lists as pending and has each cache remove its invalid
 * folders. An ID leaves the list on success or when there is no cache object for it; after a
 * failure it stays listed, and the next run comes after kRetryMs instead of kIntervalMs.
 */
#include "sync/CCleanupSpaceFileCacheTask.h"

#include "CGlobal.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

CCleanupSpaceFileCacheTask::CCleanupSpaceFileCacheTask(CSpaceFileCacheManager* manager)
    : CTask(kTypeCode, QStringLiteral("CCleanupSpaceFileCacheTask"), QString())
    , m_Manager(manager)
{
}

CCleanupSpaceFileCacheTask::~CCleanupSpaceFileCacheTask() = default;

bool CCleanupSpaceFileCacheTask::keepGoing()
{
    return checkRunnable(false, true, true);
}

void CCleanupSpaceFileCacheTask::performTask()
{
    // Without a manager the task ends here and books no further run.
    if (!m_Manager) {
        kxPrintAssert("m_Manager", __FILE__, __LINE__);
        return;
    }
    bool allSucceeded = true;
    for (const quint32 spaceID : m_Manager->getPendingSpaceIDs()) {
        // Stopped: the task layer runs it again; the list stays as it is.
        if (!keepGoing())
            return;
        const QSharedPointer<CSpaceFileCache> cache = m_Manager->getSpaceFileCache(spaceID);
        if (cache && !cache->removeInvalidFolders())
            allSucceeded = false;
        else
            m_Manager->removePendingSpaceID(spaceID);
    }
    scheduleIn(allSucceeded ? kIntervalMs : kRetryMs);
}
