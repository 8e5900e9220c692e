#pragma once

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QMap>
#include <QSet>

#include "core/CSpaceTask.h"
#include "events/CEvent.h"

class CPath;
class CSpace;
class CWorkingCacheReservation;
struct TransferOutEntry;

// Packs the Space's outgoing events (tbl_eventout) into messages: in an active
// Space a message closes 2 s after the last new event or at once at 256 KiB.
// After a backlog of the folder's changes (rows that waited for the archiver)
// the message closes as soon as the last of them has arrived and no change of
// the folder is pending: waiting longer would only delay the end of an upload.
// The message is encrypted under the Space key into a file of the outgoing
// folder, written completely and synced before one transaction replaces the
// packed events by the message and the blobs its events need in
// tbl_transferout. Until that commit the events stay queued, so an
// interrupted build is simply made again; a build that does not commit leaves
// no message file behind.
class CMessageBuilderTask : public CSpaceTask
{
public:
    static constexpr int kTypeCode = 14;
    static constexpr int kMaxMessageSize = 0x40000;
    static constexpr qint64 kIdleMs = 180000;
    static constexpr qint64 kRetryMs = 20000;
    static constexpr qint64 kTransferOffMs = 30000;
    static constexpr qint64 kQuietMs = 2000;
    static constexpr qint64 kQuietCheckMs = 1000;
    static constexpr qint64 kClaimRetryMs = 60000;

    // Upload entries: the blob of a new version, a published copy, and
    // publication data alone.
    enum EUploadKind { eKindBlob = 0, eKindPublishBlob = 1, eKindPublishMeta = 2 };

    using Clock = std::function<qint64()>;

    explicit CMessageBuilderTask(quint32 spaceID);
    ~CMessageBuilderTask() override;

    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    // Adds one event; false asks the caller to stop and try again later.
    bool packEvent(quint32 eventID, const QByteArray& bytes);
    // Closes, encrypts and queues the current message.
    bool sendMessage();
    void resetMessage();

    // The delay the last run asked for: 0 at once, -1 none.
    qint64 lastRequestedDelay() const { return m_LastDelay.load(); }
    int messagesBuilt() const { return m_MessagesBuilt; }
    // Milliseconds since 1970 for the quiet period; tests set their own
    // (nullptr: the real clock).
    void setClock(Clock clock);
    // Called once the message file is complete, before the queue commit
    // (false) and after it (true); a test kills the process there.
    void setCommitHook(std::function<void(bool committed)> hook);

private:
    struct Upload
    {
        int kind = eKindBlob;
        QByteArray key;
        QByteArray second;
        // -1 once a blob is prepared.
        qint64 size = 0;
        CEvent event;
        // A blob prepared while the message was filling: whether it must go
        // up, the size of its outgoing file as booked with the working cache,
        // and the Space key it was encrypted under.
        bool needsUpload = true;
        qint64 preparedSize = 0;
        QByteArray preparedKey;
        // Tried while the message filled; what failed is left to the close.
        bool triedEarly = false;

        bool isPreparedBlob() const { return kind == eKindBlob && size < 0; }
    };

    qint64 now() const;
    // Whether the folder's backlog of changes, seen pending by an earlier
    // run, has now arrived in full (nothing pending at this run's start); a
    // run that sees changes pending remembers it.
    bool backlogArrived(bool changesPending, bool queuesRead);
    // Whether another task claims a file the message would queue now.
    bool uploadClaimedElsewhere() const;
    void requestDelay(qint64 delayMs);
    bool transferOutRetryPending() const;
    void wakeTransferOut(const QSharedPointer<CSpace>& space);
    // The transfers of the upload list, without the blobs an earlier message
    // queued; false when the message must not be queued.
    bool buildTransfers(const QSharedPointer<CSpace>& space, CWorkingCacheReservation& cache,
                        const QSet<QByteArray>& queuedBlobs, QMap<QByteArray, TransferOutEntry>& transfers);
    // Encrypts the blobs of the message's packages that can no longer grow
    // while the message is still filling, on the runs between its events, so
    // that its close has only the rest to encrypt and it goes out that much
    // sooner (a backlog of large files otherwise waits for all of them at
    // the close). Each outgoing file is booked with the working cache as it
    // is made; the message's close queues it as any other.
    void prepareEndedBlobs(const QSharedPointer<CSpace>& space);
    // Gives up a message that is not queued: its file, the files of the
    // blobs prepared for it (and their booking) and the message in memory
    // go; its events stay queued for the next build.
    void abandonMessage(const QSharedPointer<CSpace>& space, const CPath& messageFile);
    enum EPublication { ePublicationPack, ePublicationSkip, ePublicationRetry };
    EPublication addPublication(const CEvent& event);
    static double estimateFactor(int kind);
    // The working cache an upload's outgoing file may take (none once prepared).
    static double estimateOf(const Upload& upload);

    quint32 m_LastPacked = 0;
    QByteArray m_MessageData;
    QMap<QByteArray, Upload> m_Uploads;
    qint64 m_LastActivity = 0;
    int m_MessagesBuilt = 0;
    int m_EventsTraced = 0;
    bool m_AfterBacklog = false;
    std::atomic<qint64> m_LastDelay{-1};
    Clock m_Clock;
    std::function<void(bool)> m_CommitHook;
};
