#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>

#include "core/CSpaceTask.h"
#include "db/CDBSnapshot.h"
#include "db/CSnapshotPhase.h"
#include "transfer/CTaskClock.h"

class CEvent;

// The per-Space task that keeps a Space's snapshots: in the active phases it
// follows the snapshot log, makes and publishes a new snapshot when the event
// log has moved far enough beyond the last one and deletes the snapshots the
// new one supersedes; in the joining and recovering phases it restores the
// Space from the most recent published snapshot. A read-only member makes
// and publishes snapshots too: a snapshot changes no content of the Space.
class CSnapshotTask : public CSpaceTask
{
public:
    static constexpr int kTypeCode = 31;
    // Delays of the cycle (ms).
    static constexpr qint64 kIdleMs = 300000;
    static constexpr qint64 kRetryMs = 60000;
    static constexpr qint64 kShortRetryMs = 10000;
    // The schema version written into the snapshots made here; a most recent
    // snapshot of a newer schema is never superseded by this device.
    static constexpr quint32 kDatabaseVersion = 35;
    // Limits of what a snapshot-log event may announce.
    static constexpr int kMaxIDLength = 40;
    static constexpr qint64 kMaxSnapshotSize = 64ll * 1024 * 1024 * 1024;
    static constexpr qint64 kMinDownloadReservation = 4194304;
    // Rows of the snapshot log handled per run.
    static constexpr int kRowsPerRun = 1000;

    explicit CSnapshotTask(quint32 spaceID);
    ~CSnapshotTask() override;

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // ---- The cycle
    CDBSnapshot getMostRecentSnapshot(const QSet<int>& phases);
    bool isNewSnapshotNeeded(const CDBSnapshot& mostRecent);
    bool waitForQuietSpace();
    bool hasPendingWork(bool& done);
    void resetSnapshotState();

    // ---- Reading the snapshot log back
    bool pollSnapshotLog();
    bool processSnapshotMessages();
    bool pollAndProcessSnapshotLog();
    bool checkEvent(const CEvent& event);
    bool processCreateSnapshot(CEvent& event);
    bool processDeleteSnapshot(CEvent& event);
    // Whether an identifier read from the log is global-ID text that may name
    // a file: at most 40 characters of the base-32 alphabet.
    static bool isSnapshotIDText(const QByteArray& text);

    // ---- Making, sending and retiring snapshots
    bool createSnapshot(const CDBSnapshot& mostRecent);
    bool sendSnapshot(const QByteArray& events, const CDBSnapshot& snapshot);
    bool checkDeleteOldSnapshots(const CDBSnapshot& current);
    // The working cache a new snapshot reserves: 1.1 times the last one's
    // size, without one half the database file's size.
    static qint64 creationReservation(const CDBSnapshot& mostRecent, qint64 databaseFileSize);

    // ---- Restoring the Space from a snapshot
    bool loadMostRecentSnapshot();
    bool loadSnapshot(CDBSnapshot& snapshot);
    bool downloadSnapshot(CDBSnapshot& snapshot);
    bool finishDownload(CDBSnapshot& snapshot, bool success, bool failedCompletely);
    bool countDownloadFailure(CDBSnapshot& snapshot, bool damaged, bool notFound, bool cancelled);
    bool finishLoad(CDBSnapshot& snapshot, bool success, bool failedCompletely);
    bool countLoadFailure(CDBSnapshot& snapshot);
    // The working cache a download reserves: twice the size, at least 4 MiB.
    static qint64 downloadReservation(qint64 size);

    int downloadFailures(const QByteArray& resourceID) const { return m_DownloadFailures.value(resourceID); }
    int loadFailures(const QByteArray& globalID) const { return m_LoadFailures.value(globalID); }
    CTaskClock& clock() { return m_Clock; }

private:
    bool setPhase(CDBSnapshot& snapshot, int phase);

    // Failed attempts per package and per snapshot; kept in memory only.
    QMap<QByteArray, int> m_DownloadFailures;
    QMap<QByteArray, int> m_LoadFailures;
    CTaskClock m_Clock;
};
