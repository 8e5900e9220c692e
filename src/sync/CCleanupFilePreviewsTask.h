#pragma once

#include <QObject>

#include "CPath.h"
#include "core/CTask.h"

// Deletes the preview folders that no preview value uses; reschedules itself.
class CCleanupFilePreviewsTask : public QObject, public CTask
{
    Q_OBJECT
public:
    static constexpr int kTypeCode = 32;

    CCleanupFilePreviewsTask();
    ~CCleanupFilePreviewsTask() override;

    void performTask() override;
    bool cleanup();

protected:
    virtual bool keepGoing();
};
