#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include "core/CSpaceTask.h"
#include "misc/ATransfer.h"
#include "transfer/CTaskClock.h"
#include "transfer/CTransferManager.h"

class CSpace;
class CPackageIntake;
class CStoredPackages;
struct CIntakeCheck;

// The per-Space task that fetches the blobs incoming versions need: it works
// through the Space's rows of tbl_transferload in ID order, downloads each
// blob into the Space's incoming-transfer folder, has the version archive
// decrypt it into the version cache, removes the row and reports the outcome.
// A row survives restarts, so an interrupted download resumes on the next run.
// From a WebDAV or log-page Space up to four blobs come down at once, in
// groups of rows that follow one another; each blob is decrypted as it
// arrives and checked as soon as it is whole, while the next come in, and the
// group's rows are then settled in ID order, one after the other (the command
// protocol's blobs come one at a time).
class CDownloaderTask : public QObject, public CSpaceTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 8;
    // A run yields after downloading for this long.
    static constexpr qint64 kExpiryMs = 10000;
    static constexpr qint64 kIdleMs = 300000;
    static constexpr qint64 kRetrySoonMs = 10000;
    static constexpr qint64 kRetryMs = 30000;
    static constexpr qint64 kMaxRetryMs = 120000;
    static constexpr qint64 kMinCacheReservation = 4194304;
    // Rows fetched in one group (four at a time), their packages recorded
    // together. The end of a group waits for its last downloads, checks and
    // record before the next group's requests go out: fewer, larger groups
    // wait less often.
    static constexpr int kGroupRows = 64;
    // Package error status (tbl_package) and result code of each outcome.
    enum EOutcome { eStored = 0, eUnusable = 4, eCancelled = 5, eNotFound = 6 };

    explicit CDownloaderTask(quint32 spaceID);
    ~CDownloaderTask() override;

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // The outcome of a row whose blob was not stored: counted, given up after
    // the second not-found result, else moved behind the others; an unusable
    // (corrupt) blob is never given up and shows as the Space's error.
    bool handleFailedDownload(int rowCount, quint32 id, const QByteArray& resourceID, qint64 size, bool unusable,
                              bool notFound, bool cancelled);
    // Removes a finished row and tells the transfer manager and the Space's
    // GUI events; false (the row kept) when a step fails.
    bool finishDownload(quint32 id, const QByteArray& resourceID, int errorStatus,
                        const CTransferManager::CDownloadOutcome& outcome);
    // A finished row, as finishDownload takes it.
    struct Finished
    {
        quint32 id;
        QByteArray resourceID;
        int errorStatus;
        CTransferManager::CDownloadOutcome outcome;
    };
    // finishDownload for several rows, their records in one transaction;
    // false when any row was kept.
    bool finishDownloads(const QVector<Finished>& rows);

    // Working-cache room a blob of size bytes needs.
    static qint64 cacheReservation(qint64 size);
    // The wait after a failed run whose last request took failedMs.
    static qint64 failureDelay(bool retrySoon, qint64 failedMs);

    int failureCount(const QByteArray& resourceID) const { return m_Failures.value(resourceID); }
    CTaskClock& clock() { return m_Clock; }

private:
    struct Row
    {
        quint32 id;
        QByteArray resourceID;
        qint64 size;
    };
    // What a run has found so far.
    struct RunState
    {
        bool anyFailed = false;
        bool retrySoon = false;
        qint64 failedMs = 0;
        bool storedAny = false;
    };
    // How a row's request ended.
    struct Fetched
    {
        bool ok = false;
        ATransfer result;
        // The stop was asked for (a cancellation).
        bool abortRequested = false;
        // The request failed for a reason of the connection.
        bool connectionError = false;
        qint64 tookMs = 0;
    };

    // What storing a downloaded blob found.
    struct Stored
    {
        bool tried = false;
        bool ok = false;
        bool unusable = false;
        bool writeFailed = false;
    };

    // Downloads rows[first] and the ready rows after it together;
    // the number of rows handled, 0 when fewer than two were ready and the
    // row goes alone.
    int fetchTogether(const QSharedPointer<CSpace>& space, const QVector<Row>& rows, int first, RunState& run);
    // Decrypts a downloaded blob into its package when it holds the versions
    // asked for; with group, the package joins the group unrecorded.
    bool storeFetched(const QSharedPointer<CSpace>& space, int rowCount, const Row& row, CStoredPackages* group,
                      Stored* stored);
    // A blob received whole into its intake, stored in two halves: ended
    // on this thread (the check that follows, or null when the blob failed),
    // then checked into the group on any thread (stored says how it went).
    std::unique_ptr<CIntakeCheck> prepareFetched(const QSharedPointer<CSpace>& space, CPackageIntake& intake,
                                                 Stored* stored);
    static void checkFetched(CIntakeCheck& check, CStoredPackages* group, Stored* stored);
    // Stores a downloaded blob (unless storedBefore says how that went) or
    // handles the failed request; the row's outcome. With group, a stored
    // blob's package joins the group and *pending is set: the row is
    // finished once the group is recorded (recordStored).
    bool settleFetch(const QSharedPointer<CSpace>& space, int rowCount, const Row& row, const Fetched& fetched,
                     RunState& run, CStoredPackages* group = nullptr, bool* pending = nullptr,
                     const Stored* storedBefore = nullptr);
    // Syncs the names of the group's packages, records them in one
    // transaction and finishes their rows in another; false when a row
    // was kept (it is fetched again).
    bool recordStored(const QSharedPointer<CSpace>& space, int rowCount, const QVector<Row>& stored,
                      CStoredPackages& group);
    // Deletes the file of the resource in the incoming-transfer folder.
    bool removeTransferInFile(const QByteArray& resourceID) const;

    // Failures per resource; lives with the task, an entry goes with its row.
    QMap<QByteArray, int> m_Failures;
    // Resources whose last download was corrupt: the Space shows the error
    // until each arrived.
    QSet<QByteArray> m_Corrupt;
    CTaskClock m_Clock;
};
