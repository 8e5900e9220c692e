#pragma once

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSet>
#include <QVector>

#include "transfer/ATransferManager.h"

// The process-wide, in-memory picture of every blob upload and download that
// is queued or running, kept in step with the queue tables (tbl_transferout,
// tbl_transferload). The user interface asks it without touching the
// database; the transfer tasks report start, stop, end and progress; failed
// package downloads are retried only after a back-off.
class CTransferManager : public ATransferManager
{
    Q_OBJECT

public:
    struct CTransferEntry
    {
        int id = 0;
        uint spaceID = 0;
        double time = 0.0; // ms since 1970 UTC
        bool active = false;
        qint64 bytesDone = 0;
        qint64 bytesTotal = -1;
        // The job that moves the blob; it has an abort() slot callable
        // from any thread.
        QPointer<QObject> hostTransfer;
        int versionCount = 0;

        bool isActive() const { return active || !hostTransfer.isNull(); }
    };
    struct CDownloadError
    {
        int errorStatus = 0;
        QDateTime time;
    };
    // What a finished download hands on to the history.
    struct CDownloadOutcome
    {
        int error = 0;
        QString message;
        int code = 0;
        bool flag = true;
    };

    static constexpr int kVersionIDCacheSize = 100;

    static CTransferManager* instance();
    ~CTransferManager() override;

    // ATransferManager
    bool activeTransfers() override;
    void abortAll() override { abortSpaceTransfers(0); }
    void abortSpaceTransfers(uint spaceID) override;
    void removeSpace(uint spaceID, bool resetErrors) override;
    QList<QByteArray> getTransferList() override;
    QList<QByteArray> getSpaceTransferList(uint spaceID) override;
    bool isUploadDelayed(const QByteArray& resourceID) override;
    bool downloadBlob(uint spaceID, const QByteArray& resourceID, qint64 size, bool scheduleDownloader,
        bool* queued) override;
    bool isDownloadQueued(const QByteArray& resourceID) override;
    int getProgress(const QByteArray& resourceID) override;
    bool isDownloadRunning(const QByteArray& resourceID) override;
    void abortTransfer(const QByteArray& resourceID) override;
    int getTransferState(const QByteArray& resourceID) override;
    double getTransferTime(const QByteArray& resourceID) override;
    QVector<int> getVersionIDs(const QByteArray& resourceID, bool readDatabase) override;
    uint getTransferSpaceID(const QByteArray& resourceID) override;
    int getUploadVersionCount(uint spaceID, bool* anyRunning) override;
    int getDownloadVersionCount(uint spaceID, bool* anyRunning) override;

    // Writes the download rows (inside the caller's transaction, if one is
    // open) and lists the requests once the rows are committed.
    bool downloadBlobs(uint spaceID, const QHash<QByteArray, qint64>& resources, bool scheduleDownloader, bool* queued);
    // Lists committed download rows (a resource listed already is kept), then
    // wakes the Space's downloader when asked to.
    void listQueuedDownloads(uint spaceID, const QList<QPair<QByteArray, CTransferEntry>>& added,
        bool scheduleDownloader);
    void addQueuedUpload(int id, uint spaceID, const QByteArray& resourceID, double createTime);
    void uploadStarted(int id, uint spaceID, const QByteArray& resourceID, QObject* hostTransfer);
    void uploadStopped(const QByteArray& resourceID);
    bool uploadFinished(int type, int id, const QByteArray& resourceID);
    bool delayUpload(const QByteArray& resourceID);
    void downloadStarted(int id, uint spaceID, const QByteArray& resourceID, QObject* hostTransfer);
    void downloadStopped(const QByteArray& resourceID);
    bool downloadFinished(uint spaceID, const QByteArray& resourceID, int errorStatus, const CDownloadOutcome& outcome);
    bool requeueDownload(int downloadID, uint spaceID, const QByteArray& resourceID, qint64 size);
    void setProgress(const QByteArray& resourceID, qint64 done, qint64 total);
    bool resetSpaceErrors(uint spaceID);

    // Whether a failed package may be queued again at now.
    bool canRetryDownload(uint spaceID, const QByteArray& resourceID, const QDateTime& now, bool errorFlag);
    // Records a download error as if read at start (for the back-off).
    void setDownloadError(uint spaceID, const QByteArray& resourceID, int errorStatus, const QDateTime& time);

    // Makes committed upload rows and download requests reach the manager,
    // and the caches, the Spaces and the history ask it about transfers.
    static void registerHook();

    // ---- For the tests of the layers below, which see the manager only
    // through its hooks.
    struct Upload
    {
        quint32 m_RowID = 0;
        quint32 m_SpaceID = 0;
        QByteArray m_GlobalID;
        double m_CreateTime = 0.0;
    };
    QList<Upload> uploads() const;
    void clearUploads();
    struct Download
    {
        quint32 m_SpaceID = 0;
        QByteArray m_ResourceID;
    };
    QList<Download> downloads() const;
    void clearDownloads();
    // Every download request is refused while this is on.
    void setRefuseDownloads(bool refuse);
    // Marks a download as running (listing it when it is not).
    void setDownloadActive(const QByteArray& resourceID, bool active);
    // The resources whose transfers were asked to stop, in order.
    QList<QByteArray> abortedTransfers() const;
    void clearAbortedTransfers();

public slots:
    void initialize();

private:
    CTransferManager();
    void releaseUpload(const QByteArray& resourceID);
    static QList<QByteArray> sortedResources(const QList<QPair<QByteArray, int>>& entries);
    static int percentage(const CTransferEntry& entry);
    static void abortEntry(const CTransferEntry& entry);
    // Writes a row of tbl_transferload (and of the package, when it has none)
    // for each request; a request whose row exists already leaves added.
    bool insertDownloadRows(uint spaceID, const QHash<QByteArray, qint64>& resources, bool insideTransaction,
        QList<QPair<QByteArray, CTransferEntry>>& added);
    // An upload or download of the resource has started, in the list of its kind.
    void transferStarted(QHash<QByteArray, CTransferEntry>& list, int id, uint spaceID, const QByteArray& resourceID,
                         QObject* hostTransfer);

    mutable QRecursiveMutex m_Mutex;
    QHash<QByteArray, CTransferEntry> m_UploadResourceList;
    QHash<QByteArray, CTransferEntry> m_DownloadResourceList;
    QMultiHash<QByteArray, int> m_DelayedUploadList;
    QHash<uint, QHash<QByteArray, CDownloadError>> m_DownloadErrors;
    QCache<QByteArray, QVector<int>> m_VersionIDCache {kVersionIDCacheSize};
    bool m_RefuseDownloads = false;
    QList<QByteArray> m_AbortedTransfers;
};
