#pragma once

#include <QObject>
#include <QVariant>

// How much disk space the version cache and the offline copies use, for the
// settings screens, and byte counts as texts. GUI thread.
class CCacheContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong cacheUsed READ cacheUsed NOTIFY cacheUsedChanged)
    Q_PROPERTY(qlonglong offlineCacheUsed READ offlineCacheUsed NOTIFY offlineCacheUsedChanged)

public:
    explicit CCacheContext(QObject* parent = nullptr);

    qlonglong cacheUsed() const;
    qlonglong offlineCacheUsed() const;

    // -1 reads "Unlimited", any other number as 1.5 KB and the like.
    Q_INVOKABLE QString displayBytes(const QVariant& bytes_int64) const;

signals:
    void cacheUsedChanged(qlonglong cacheUsed);
    void offlineCacheUsedChanged(qlonglong offlineCacheUsed);

public slots:
    void onVersionCacheCleanupProgress(qlonglong freedSoFar, qlonglong amountToFree);
    void onJunkInCacheChanged(bool inProgress);
    void onCurrentArchiveSizeChanged();
};
