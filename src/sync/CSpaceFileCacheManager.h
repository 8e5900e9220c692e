#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>

class CCleanupSpaceFileCacheTask;
class CSpaceFileCache;

// Finds the file cache of a Space, drops its live generation when the Space
// has read its log to the end with nothing pending, and keeps the list of
// Spaces whose dropped generations the clean-up task deletes.
class CSpaceFileCacheManager : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kCleanupDelayMs = 5000;

    CSpaceFileCacheManager();
    ~CSpaceFileCacheManager() override;

    // Null when the Space does not exist or the file-system features are
    // switched off.
    QSharedPointer<CSpaceFileCache> getSpaceFileCache(quint32 spaceID);
    void reachedEndOfLog(quint32 spaceID);
    void scheduleCleanup(quint32 spaceID);
    QList<quint32> getPendingSpaceIDs() const;
    void removePendingSpaceID(quint32 spaceID);
    // Drops the cache object of a Space that goes away.
    void forgetSpace(quint32 spaceID);

    CCleanupSpaceFileCacheTask* cleanupTask() const { return m_CleanupTask.get(); }

private:
    std::unique_ptr<CCleanupSpaceFileCacheTask> m_CleanupTask;
    mutable QMutex m_Mutex; // the pending list
    QList<quint32> m_Pending;
    QMutex m_CacheMutex; // the cache objects
    QHash<quint32, QSharedPointer<CSpaceFileCache>> m_Caches;
};

CSpaceFileCacheManager* spaceFileCacheManager();
