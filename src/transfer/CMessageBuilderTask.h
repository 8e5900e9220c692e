#pragma once

#include <atomic>
#include <functional>

#include <QByteArray>
#include <QMap>
#include <QSet>

#include "core/CSpaceTask.h"
#include "events/CEvent.h"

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
        qint64 size = 0;
        CEvent event;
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
    enum EPublication { ePublicationPack, ePublicationSkip, ePublicationRetry };
    EPublication addPublication(const CEvent& event);
    static double estimateFactor(int kind);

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
