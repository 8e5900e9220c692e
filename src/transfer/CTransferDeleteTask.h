#pragma once

#include <QObject>

#include "core/CSpaceTask.h"

// Carries out the server deletions queued in tbl_transferdelete for one
// Space, in row order: blobs of versions deleted for good (type 1) and
// published copies of unpublished versions (type 2), on whichever protocol
// the Space URL speaks. A row goes only after the server confirmed it; a
// failed request ends the run and backs off by twice its duration.
class CTransferDeleteTask : public QObject, public CSpaceTask
{
    Q_OBJECT

public:
    enum ERowType { eDeleteBlob = 1, eUnpublish = 2 };
    static constexpr int kTaskType = 25;
    static constexpr qint64 kRunLimitMs = 10000;
    static constexpr qint64 kIdleDelayMs = 300000;
    static constexpr qint64 kMinimumBackOffMs = 10000;
    static constexpr qint64 kMaximumBackOffMs = 15 * 60 * 1000;

    // The wait after a failed request that took failedMs: twice its time,
    // within the bounds above.
    static qint64 backOffDelay(qint64 failedMs);

    explicit CTransferDeleteTask(quint32 spaceID);

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

private:
    qint64 m_RunLimitMs = kRunLimitMs;
};
