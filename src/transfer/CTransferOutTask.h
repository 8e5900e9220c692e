#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QMap>

#include "CPath.h"
#include "core/CSpaceTask.h"
#include "events/CEvent.h"

class ATransfer;
class CDavBlobUploads;
class CHostTransfer;
class CSerialJobs;
class CSpace;
class CWorkingCacheReservation;

// Uploads what the Space's rows of tbl_transferout name, in queue order: blobs,
// messages of the Space log, snapshots with their messages and published
// copies with their meta data. A row and its outgoing file go only after the
// server took them; a failed upload ends the pass and backs off, so the queue
// resumes where it stopped, also after a restart. What can be mended locally
// is mended: a vanished blob is rebuilt from the version cache, a blob the
// server refused twice for its checksum is rebuilt, a blob of deleted versions
// is dropped, and a server out of disk space parks the blob and publish rows
// of every Space of its depot.
class CTransferOutTask : public CSpaceTask
{
public:
    static constexpr int kTypeCode = 24;
    static constexpr int kMaxRowsPerPass = 1000;
    static constexpr qint64 kIdleMs = 300000;
    static constexpr qint64 kConnectionRetryMs = 10000;
    static constexpr qint64 kMaxRetryMs = 120000;
    // Sent messages leave the queue together, in one synced commit, after
    // this many rows or this long after the first of them.
    static constexpr int kMaxSentBatch = 64;
    static constexpr qint64 kMaxSentBatchMs = 1000;
    // Blob rows of a WebDAV Space that go up together, beside one another.
    static constexpr size_t kMaxBlobsTogether = 32;

    using Clock = std::function<qint64()>;

    explicit CTransferOutTask(quint32 spaceID);
    ~CTransferOutTask() override;

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // Set while the task waits out the back-off of a failed pass; producers
    // of rows then leave the wake-up to the back-off.
    bool isRetryPending() const { return m_RetryPending.load(); }
    // The back-off after a failed upload that took failedMs.
    static qint64 backOffDelay(qint64 failedMs, bool connectionFailure);
    // The delay the last pass asked for: 0 at once, -1 none (woken by the
    // working cache or not runnable).
    qint64 lastRequestedDelay() const { return m_LastDelay.load(); }
    // The monotonic milliseconds the uploads are timed with; tests set their
    // own (nullptr: the real clock).
    void setClock(Clock clock);
    // Called after the server took a message and before its queue row goes
    // (tests kill the process there; nullptr: none). The row goes with the
    // batch of sent messages it joins: until that commits, a crash leaves it
    // queued and it is sent again, which the log tolerates.
    void setUploadedHook(std::function<void(int type, const QByteArray& globalID)> hook);

    bool verifyBlobFile(const CPath& path) const;

private:
    struct Row
    {
        quint32 id = 0;
        int type = 0;
        QByteArray globalID;
        QByteArray blobMD5;
        CEvent event;
        CPath file;
        bool fileRequired = true;
        // Confirmed only when a file has to be rebuilt; released with the row.
        std::unique_ptr<CWorkingCacheReservation> cache;
    };
    // What one pass carries from row to row.
    struct Pass
    {
        bool ok = true;
        qint64 failedMs = 0;
        bool connectionFailure = false;
        // The blob and publish rows went to tbl_transferoutdelayed.
        bool parked = false;
    };

    // A message the server took; its row and file go with the batch.
    struct Sent
    {
        quint32 id = 0;
        CPath file;
        bool snapshot = false;
        // A WebDAV message's copy in the incoming folder (empty otherwise).
        CPath readBack;
    };

    void handleRow(const QSharedPointer<CSpace>& space, Row& row, Pass& pass);
    // Deletes the rows of the sent messages in one transaction, then their
    // files, and wakes the tasks that read them back; false when the rows
    // stay (they are sent again).
    bool commitSentRows(const QSharedPointer<CSpace>& space);
    void checkFile(const QSharedPointer<CSpace>& space, Row& row, Pass& pass);
    void rebuildBlob(const QSharedPointer<CSpace>& space, Row& row, Pass& pass);
    void rebuildPublishedCopy(const QSharedPointer<CSpace>& space, Row& row);
    void dropVanishedRow(const QSharedPointer<CSpace>& space, const Row& row, Pass& pass);
    void uploadBlob(const QSharedPointer<CSpace>& space, const Row& row, qint64 size, Pass& pass);
    // A blob row that may go up beside others: a blob of a WebDAV Space.
    static bool isParallelBlob(const QSharedPointer<CSpace>& space, const Row& row);
    // Uploads the blob rows [first, end) several at once; returns the index
    // of the first row not handled.
    size_t uploadBlobsTogether(const QSharedPointer<CSpace>& space, std::vector<Row>& rows, size_t first,
                               size_t end, Pass& pass);
    void uploadMessage(const QSharedPointer<CSpace>& space, const Row& row, qint64 size, Pass& pass);
    void uploadPublication(const QSharedPointer<CSpace>& space, const Row& row, qint64 size, Pass& pass);
    // Runs one upload call timed; records the failure's duration and kind.
    bool timedUpload(Pass& pass, const std::function<bool()>& call);
    void finishPass(int rows, const Pass& pass);
    void requestDelay(qint64 delayMs);

    void checkBrokenTOutFile(const ATransfer& result, const QByteArray& globalID, const CPath& file, qint64 size,
                             bool isBlob);
    bool checkIsCancelUploadBlob(const QSharedPointer<CSpace>& space, const QByteArray& globalID);
    // Books a blob row's upload; with sentFiles, the uploaded file is left for
    // the caller to remove once its enclosing transaction is committed.
    bool handleBlobUploadComplete(const QSharedPointer<CSpace>& space, const CPath& file, quint32 rowID,
                                  const QByteArray& globalID, int type, bool success,
                                  std::vector<CPath>* sentFiles = nullptr);
    // True when the rows were parked.
    bool handleServerOutOfSpace(const QSharedPointer<CSpace>& space, const ATransfer& result);
    // Deletes an outgoing file and books its size off the working cache.
    static void removeOutgoingFile(const CPath& file, bool blob);
    // Takes an uploaded blob's file off its name at once and deletes it on a
    // helper: unlinking a large file can take milliseconds, which the next
    // uploads would otherwise wait for. The rename keeps a file written anew
    // under the same name from being deleted by the job; a crash between the
    // two leaves a file that no queue row names, which the start-up sweep of
    // the outgoing folder removes.
    void retireSentBlobFile(const CPath& file);

    std::atomic<bool> m_RetryPending{false};
    std::atomic<qint64> m_LastDelay{-1};
    QMap<QByteArray, int> m_WrongChecksumCount; // only touched by the running pass
    CHostTransfer* m_Transfer = nullptr; // the pass's own, on the task thread; null between passes
    // The pass's parallel blob uploads of a WebDAV Space; made on first use.
    std::unique_ptr<CDavBlobUploads> m_BlobUploads;
    // Deletes retired blob files in the order given; waited for at the end
    // of every pass.
    std::unique_ptr<CSerialJobs> m_Unlinks;
    std::vector<Sent> m_Sent; // only touched by the running pass
    qint64 m_FirstSentMs = 0;
    Clock m_Clock;
    std::function<void(int, const QByteArray&)> m_UploadedHook;
};
