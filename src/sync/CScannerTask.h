#pragma once

#include <QDateTime>

#include "CTestSeam.h"
#include "core/CFSNotificationBuffer.h"
#include "core/CSpaceTask.h"

// The per-Space task that runs the scanner on the queue "SCANA": it collects
// the folders the watch reported, waits until the folder has been quiet for
// two seconds, runs a full scan or a scan of those folders, and then decides
// when the next scan is due and whether the archiver must run.
class CScannerTask : public CSpaceTask
{
public:
    CScannerTask(quint32 spaceID);
    ~CScannerTask() override;

    void scheduleAsap(int priority = 0, bool front = false) override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // The quiet period after the last reported change.
    static constexpr qint64 kQuietMs = 2000;
    // Retry delays.
    static constexpr qint64 kBusyRetryMs = 1000;
    static constexpr qint64 kErrorRetryMs = 30000;
    static constexpr qint64 kRescanRetryMs = 2000;

    // The changed folders not yet scanned successfully.
    QList<CPath> bufferedPaths() const { return m_Buffer.paths(); }

    static bool isFullScanType(int type);

private:
    friend struct CTestSeam<CScannerTask>;

    CFSNotificationBuffer m_Buffer; // changed folders not yet scanned successfully
    QDateTime m_LastChange;
    QDateTime m_LastFullScan;
};
