#pragma once

#include "core/CSpaceTask.h"
#include "transfer/CTaskClock.h"

class ATransfer;
class CSpace;

// The per-Space task that reads new records of the Space's event log: each
// pass asks the Space's protocol for the log from the stored position (the
// protocol stores the events and the next position). The task only decides
// when to ask, how often in a row, what the end of the log means and how
// long to wait after a failure.
class CLogPollerTask : public CSpaceTask
{
public:
    static constexpr int kTypeCode = 13;
    // Requests in a row that received messages before the run yields.
    static constexpr int kMaxPasses = 10;
    // The first delay after a failure of the connection.
    static constexpr qint64 kRetrySoonMs = 10000;
    // A failed poll is tried again after at most this long, however long the
    // failed request took or the poll interval is.
    static constexpr qint64 kMaxFailureDelayMs = 15 * 60 * 1000;

    explicit CLogPollerTask(quint32 spaceID);
    ~CLogPollerTask() override;

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // The Space's poll interval: the stored one, at most a test run's cap.
    static qint64 pollInterval(const CSpace& space);
    // The stored interval: 0 reads as 60 s, less than 20 s as 20 s.
    static qint64 storedPollInterval(const CSpace& space);
    // The wait after a failed request that took failedMs.
    static qint64 failureDelay(bool retrySoon, qint64 intervalMs, qint64 failedMs);

    // Whether a failed request got no answer from the server at all (not a
    // cancellation, not a local failure): the Space is then shown offline.
    static bool serverUnreachable(const ATransfer& result);

    // At the end of the log: the history, the drained flag, the file caches.
    void reachedEndOfLog(CSpace& space);

    CTaskClock& clock() { return m_Clock; }

private:

    CTaskClock m_Clock;
};
