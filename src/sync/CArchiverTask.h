#pragma once

#include <QString>

#include "core/CSpaceTask.h"

class CArchiver;
class CEvent;
class CDBQuery;

// The per-Space task that archives local changes: it takes the Space's
// file-system events of tbl_eventfs in ID order, at most a batch per run, and
// hands each to a CArchiver. An event that cannot be handled yet (the file
// is still written or held open) is parked in tbl_eventfsdelayed for the
// delayed archiver task.
class CArchiverTask : public CSpaceTask
{
public:
    explicit CArchiverTask(quint32 spaceID);
    ~CArchiverTask() override;

    // The Space task's check, then the Space's archiving gate.
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // Whether this task may process the event (its type).
    virtual bool checkEvent(const CEvent& event) const;
    // Drops every queued file-system event of the Space, in both tables.
    bool resetFSEvents() override;

    static constexpr int kRowsPerRun = 1000;
    static constexpr qint64 kTimeLimitMs = 10000;
    static constexpr qint64 kIdleMs = 300000;
    static constexpr qint64 kRetryMs = 30000;

protected:
    CArchiverTask(quint32 spaceID, int typeCode, const QString& className, const QString& description);

    // The rows of one run; whether they are the parked ones.
    virtual bool delayedQueue() const { return false; }
    // Reports why the event is refused; shared by both tasks.
    static bool refuse(const CEvent& event);
    // Called after each row has been dealt with (a seam for tests).
    virtual void rowDone(const CEvent& event) { Q_UNUSED(event); }

private:
    // Handles one queue row; false stops the run at this row.
    bool handleRow(CArchiver& archiver, quint32 rowID, bool decoded, CEvent& event, bool delayed, quint32 spaceID);
};
