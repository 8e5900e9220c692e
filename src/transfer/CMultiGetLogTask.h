#pragma once

#include <QBuffer>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "core/CTask.h"
#include "transfer/CTaskClock.h"
#include "transfer/CV3Reply.h"

class CSpace;
class CSpaceManager;

// Polls the event logs of all Spaces whose server speaks the command
// protocol, one signed "getlog" per server host for every due Space of that
// host. The answer is a JSON part for all Spaces, then each Space's new log
// records back to back; each Space's share goes through the log-page import,
// which stores the messages and moves the log position on. A request whose
// arguments grow too long is split in halves.
//
// A Space's next poll time (CSpaceRecord::MultiLogDueTime, in memory only)
// is the task's only memory of it: 0 asks for a poll at the next run.
class CMultiGetLogTask : public CTask
{
public:
    static constexpr int kTypeCode = 34;
    // The longest wait between runs, and after an empty answer.
    static constexpr qint64 kIdleMs = 60000;
    // A Space is due once its next poll time lies this far in the past.
    static constexpr qint64 kDueMarginMs = 1000;
    // The shortest wait after a failed connection.
    static constexpr qint64 kMinRetryMs = 10000;

    explicit CMultiGetLogTask(CSpaceManager* manager);
    ~CMultiGetLogTask() override;

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    // A pending earlier run is never put off.
    void scheduleIn(qint64 delayMs) override;
    void performTask() override;

    // The due Spaces, by the host of their Space URL (ascending host text).
    QMap<QString, QList<quint32>> dueSpacesByHost(qint64 nowMs) const;
    // One request (or a split into halves) for Spaces of one host; the
    // milliseconds until the next run this group wants.
    qint64 performForThese(const QList<quint32>& ids);

    // Clock of the request durations (monotonic unless a test sets one).
    CTaskClock& durationClock() { return m_Clock; }
    // UTC milliseconds for the Spaces' next poll times; empty: the system clock.
    void setWallClock(std::function<qint64()> source) { m_Wall = std::move(source); }

private:
    qint64 wallNow() const;
    // askedFrom: the log position the Space's block was asked from.
    qint64 processResult(QBuffer& payload, const COneSpaceReply<CGetLogReply>& entry, qint64 durationMs,
        quint32 spaceID, const QByteArray& askedFrom, qint64 nowMs);
    // For a failed or missing result: Spaces whose server does not know the
    // request go back to the per-Space poller, a failed connection waits
    // twice the request's duration (at least kMinRetryMs).
    qint64 handleTransferResult(const ATransfer& result, const QList<quint32>& ids, qint64 durationMs, qint64 nowMs);
    static void reachedEndOfLog(CSpace& space);

    CSpaceManager* const m_Manager;
    CTaskClock m_Clock;
    std::function<qint64()> m_Wall;
};
