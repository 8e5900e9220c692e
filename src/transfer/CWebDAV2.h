#pragma once

#include <QMap>

#include "transfer/CDAVListing.h"
#include "transfer/CHttpProtocol.h"
#include "transfer/CWebDavSteps.h"

class CWebDavFollowTargetPage;
class CWebDavPendingMovesStage;

// The WebDAV operations as machines of WebDAV steps: a plain WebDAV server
// made to act as an append-only log. Uploads go to a temporary name and are
// moved onto their final name without overwriting; a message whose slot is
// taken looks for the next free one; every upload is verified afterwards, a
// message only once no other device's move can still replace it.
// One operation at a time; each ends with requestFinished. A log download
// sends the GETs of all its messages at once (each step has an engine of its
// own) and still judges the answers one after the other. A download reads
// again, once no other device's move can still replace them, those of its
// messages that may have changed (see buildDownloadMessages).
class CWebDAV2 : public CHttpProtocol
{
    Q_OBJECT

public:
    enum EOperation {
        eUploadBlob = 0,
        eUploadMessage = 1,
        eMove = 2,
        eDelete = 3,
        eCreateDirectory = 4,
        eCreateSpace = 5,
        eDownloadMessages = 6
    };
    // At most this many message files per download.
    static constexpr int kMessagesPerDownload = 10;

    explicit CWebDAV2(QObject* parent = nullptr);

    // Replaces the pauses of the sleep stages (see CWebDavJob).
    void setPauseHook(std::function<int(int)> hook) { m_Job.m_PauseHook = std::move(hook); }
    // The target message path of the last message upload (where it landed).
    CTransferPath targetPath() const { return m_Request->m_Paths.value(1); }
    // The wait of a message upload for other devices' moves.
    const CWebDavPendingMovesStage* pendingMoves() const { return m_PendingMoves; }
    // The same wait of a log download that reached the end of the log.
    const CWebDavPendingMovesStage* readPendingMoves() const { return m_ReadPendingMoves; }
    // Of the last log download: the message files it appended to the buffer
    // first, then those of them it read again, in the same order, after them.
    int messagesRead() const { return m_Job.m_MessagesRead; }
    int messagesReadAgain() const { return m_Job.m_MessagesReadAgain; }
    // Which of those read first were read again (indices from 0), in the
    // order their second bodies follow in the buffer.
    QList<int> readAgainIndices() const { return m_Job.m_ReadAgainIndices; }

public slots:
    void uploadBlob(QIODevice* src, CTransferUrl dest);
    void uploadBlob(QByteArray src, CTransferUrl dest);
    void uploadMessage(QIODevice* src, CTransferUrl dest, CTransferUrl temp, qint64 logPageSize);
    void uploadMessage(QByteArray src, CTransferUrl dest, CTransferUrl temp, qint64 logPageSize);
    void downloadMessages(CTransferUrl src, QIODevice* dest, qint64 logPageSize);
    void move(CTransferUrl src, CTransferUrl dest);
    void del(CTransferUrl src);
    void createDirectory(CTransferUrl url);
    void createSpace(CTransferUrl url);
    // Aborts the running request, and the message reads sent ahead of it.
    void abort();

signals:
    // After a log download's first reading: whether what it read is known to
    // stay, or it waits for pending moves first.
    void doReadVouched();
    void doReadToSettle();

private slots:
    void onRequestEnded();
    void onFirstReadingDone();
    void onReadSettled();
    void onReadNotSettled();
    void onReadAgainFailed();

private:
    bool start(EOperation operation, const CTransferUrl& url, const CTransferPath& path0, QIODevice* device);
    void buildUploadBlob();
    void buildUploadMessage();
    void buildMove();
    void buildDelete();
    void buildCreateDirectory();
    void buildCreateSpace();
    void buildDownloadMessages();

    CWebDavJob m_Job;
    QMap<int, QAbstractState*> m_Initial;
    // Reads that another request can have on its way: the download, the
    // probe beyond it and the second reading.
    void cancelPrefetches();

    QList<CWebDavDownloadOneMessage*> m_DownloadSteps;
    QList<CWebDavDownloadOneMessage*> m_ReadAgainSteps;
    CWebDavProbeMessage* m_Probe = nullptr;
    // The page collection (as a URL) of the last read that settled cleanly,
    // and the tags of its message files that hold what stays.
    QString readPageKey() const;
    QString m_SettledPage;
    QHash<QString, CDAVListing::CListedEntry> m_SettledTags;
    CWebDavFollowTargetPage* m_FollowTarget = nullptr;
    CWebDavPendingMovesStage* m_PendingMoves = nullptr;
    CWebDavPendingMovesStage* m_ReadPendingMoves = nullptr;
};
