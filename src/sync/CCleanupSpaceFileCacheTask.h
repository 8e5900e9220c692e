#pragma once

#include <QObject>

#include "core/CTask.h"

class CSpaceFileCacheManager;

// Deletes the dropped generations of the Space file caches listed by the
// manager; reschedules itself (sooner after a failure).
class CCleanupSpaceFileCacheTask : public QObject, public CTask
{
    Q_OBJECT
public:
    static constexpr int kTypeCode = 26;
    static constexpr qint64 kIntervalMs = 300000;
    static constexpr qint64 kRetryMs = 10000;

    explicit CCleanupSpaceFileCacheTask(CSpaceFileCacheManager* manager);
    ~CCleanupSpaceFileCacheTask() override;

    void performTask() override;

protected:
    virtual bool keepGoing();

private:
    CSpaceFileCacheManager* m_Manager;
};
