/*
 * Hands out one cache per Space ID and retires its content when the end of the log is reached: the
 * live generation is invalidated, the ID is put on the pending list, and the clean-up task is
 * scheduled. m_CacheMutex guards the map of caches and m_Mutex the pending list; the two are not
 * held together.
 */
#include "sync/CSpaceFileCacheManager.h"

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/EventLevels.h"
#include "sync/CCleanupSpaceFileCacheTask.h"
#include "sync/CSpaceFileCache.h"
#include "sync/IGuiEventGroups.h"

CSpaceFileCacheManager* spaceFileCacheManager()
{
    // Made on first use and kept to the end of the process.
    static CSpaceFileCacheManager* const s_Manager = new CSpaceFileCacheManager;
    return s_Manager;
}

CSpaceFileCacheManager::CSpaceFileCacheManager()
    : m_CleanupTask(new CCleanupSpaceFileCacheTask(this))
{
}

CSpaceFileCacheManager::~CSpaceFileCacheManager() = default;

QSharedPointer<CSpaceFileCache> CSpaceFileCacheManager::getSpaceFileCache(quint32 spaceID)
{
    if (settings()->isScanQueueFlagSetAndFalse())
        return {};
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return {};
    QMutexLocker locker(&m_CacheMutex);
    QSharedPointer<CSpaceFileCache>& slot = m_Caches[spaceID];
    // A new Space object under the same ID gets a cache of its own.
    if (!slot || !slot->belongsTo(space.data()))
        slot = QSharedPointer<CSpaceFileCache>::create(space);
    // The caller shares ownership, so its cache object outlives forgetSpace() or a replacement in
    // the map.
    return slot;
}

void CSpaceFileCacheManager::forgetSpace(quint32 spaceID)
{
    QMutexLocker locker(&m_CacheMutex);
    m_Caches.remove(spaceID);
}

void CSpaceFileCacheManager::reachedEndOfLog(quint32 spaceID)
{
    // While groups are pending or the Space is not idle, the live generation is kept and nothing
    // is scheduled; a later call has to try again.
    if (IGuiEventGroups::hook()->hasPendingGroups(spaceID))
        return;
    quint32 mark = 0;
    if (!EventLevels::instance()->checkIdle(spaceID, &mark))
        return;
    const QSharedPointer<CSpaceFileCache> cache = getSpaceFileCache(spaceID);
    if (cache && cache->invalidate()) {
        scheduleCleanup(spaceID);
        return;
    }
    LOG_CRITICAL << "CSpaceFileCacheManager::reachedEndOfLog" << "unable to invalidate/cleanup space file cache:"
                 << spaceID;
}

void CSpaceFileCacheManager::scheduleCleanup(quint32 spaceID)
{
    {
        // The ID is listed before the task is scheduled, so that its run finds it, and the lock is
        // released before scheduleIn().
        QMutexLocker locker(&m_Mutex);
        if (!m_Pending.contains(spaceID))
            m_Pending << spaceID;
    }
    m_CleanupTask->scheduleIn(kCleanupDelayMs);
}

QList<quint32> CSpaceFileCacheManager::getPendingSpaceIDs() const
{
    QMutexLocker locker(&m_Mutex);
    // Returns a copy, so a caller can walk it while removePendingSpaceID() changes the list.
    return m_Pending;
}

void CSpaceFileCacheManager::removePendingSpaceID(quint32 spaceID)
{
    QMutexLocker locker(&m_Mutex);
    m_Pending.removeAll(spaceID);
}
