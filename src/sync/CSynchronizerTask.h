#pragma once

#include <QSharedPointer>
#include <QString>

#include "core/CSpaceTask.h"

class CDelayedEventManager;
class CEvent;
class CSpace;
class CSynchronizer;

// The per-Space task that applies events: in every run first the events of
// user actions (kept by the Space's GUI event manager), then the incoming
// events of tbl_eventin in ID order. An incoming event that must wait behind
// parked events is handed to the Space's delayed-event manager instead.
class CSynchronizerTask : public CSpaceTask
{
public:
    explicit CSynchronizerTask(quint32 spaceID);
    ~CSynchronizerTask() override;

    // The Space task's check, then the Space's synchronisation gate.
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // Whether this task may apply the event (type and origin).
    virtual bool checkEvent(const CEvent& event) const;
    // Removes an applied or refused event from tbl_eventin and completes its
    // history entry, in one transaction.
    bool removeEventIn(const CEvent& event);

    static QString eventOriginToString(quint32 origin);

    // Rows per selection, the run's budget and the delays of the next run.
    static constexpr int kRowsPerRun = 1000;
    static constexpr qint64 kTimeLimitMs = 10000;
    static constexpr qint64 kIdleMs = 300000;
    static constexpr qint64 kRetryMs = 20000;
    // Runs in a row an incoming change may fail before it is set aside (the
    // Space shows it) so that the changes of other files go on; the wait
    // before each next try doubles up to the longest.
    static constexpr int kMaxRowTries = 3;
    static constexpr qint64 kMaxRetryMs = 5 * 60 * 1000;

protected:
    CSynchronizerTask(quint32 spaceID, int typeCode, const QString& className, const QString& description);
    // Called after each incoming row has been dealt with (a seam for tests
    // that add user actions in the middle of a run).
    virtual void rowDone(const CEvent& event) { Q_UNUSED(event); }
    // Whether the task may go on; asserts without a Space.
    bool haveSpace(const QSharedPointer<CSpace>& space) const;

private:
    // What became of a row given to a batch.
    enum BatchedRow {
        eRowApplied, // applied and out of the queue, with the batch
        eRowRefused, // nothing of it written: it is to be applied alone
        eRowFailed   // did not apply as it should: the batch is given up
    };
    // Applies a row inside a batch and takes it out of the queue.
    BatchedRow applyBatched(CSynchronizer& synchronizer, CEvent& event);
    // What the run knows of an incoming row before it is applied.
    struct RowState
    {
        quint32 id = 0;
        bool decoded = false;
        bool accepted = false; // decoded, and of a type and origin this task applies
        bool parked = false;   // waits behind parked events
    };
    // Applies a row by itself: parked, applied, refused (removed) or, failing
    // too often, set aside. Whether the run may go on.
    bool applyAlone(CSynchronizer& synchronizer, CEvent& event, const RowState& row,
                    const QSharedPointer<CDelayedEventManager>& delayed, CSpace& space);
    // Counts a failed run of the row; true when it has failed too often.
    bool rowFailedTooOften(quint32 rowID);
    // The Space shows the change that the caller has set aside.
    void blockChange(CSpace& space, const CEvent& event);
    // Clears the Space's blocked change once its row has left the queues.
    void releaseBlockedChange(CSpace& space);
    qint64 retryDelay() const;

    quint32 m_FailingRowID = 0;
    int m_FailedRuns = 0;
    quint32 m_BlockedRowID = 0;
    // Rows up to this ID are applied one by one: a batch with them failed.
    quint32 m_AloneUpTo = 0;
};
