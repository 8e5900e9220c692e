#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSet>

// The registry of pending uploads that the transfer tasks work off. Only the
// part the queue statements need: an upload is listed once per global ID.
class CTransferManager
{
public:
    struct Upload
    {
        quint32 m_RowID = 0;
        quint32 m_SpaceID = 0;
        QByteArray m_GlobalID;
        double m_CreateTime = 0.0;
    };

    static CTransferManager* instance();

    // Lists an upload unless one with the same global ID is listed already.
    void addUpload(quint32 rowId, quint32 spaceId, const QByteArray& globalId, double createTime);

    QList<Upload> uploads() const;
    void clearUploads();

    // Whether a download of the resource is running, and stopping its
    // transfers. Until the transfer engine is built no download runs by
    // itself: the state is what was marked, and each stop is recorded.
    bool isDownloadActive(const QByteArray& resourceID) const;
    void abortTransfer(const QByteArray& resourceID);
    void setDownloadActive(const QByteArray& resourceID, bool active);
    QList<QByteArray> abortedTransfers() const;
    void clearAbortedTransfers();

    // A requested download of a version's content. The download engine is
    // not part of this build: requests are recorded, or refused while
    // refusing is switched on.
    struct Download
    {
        quint32 m_SpaceID = 0;
        QByteArray m_ResourceID;
        qint64 m_Size = 0;
    };
    bool downloadBlob(quint32 spaceId, const QByteArray& resourceId, qint64 size);
    QList<Download> downloads() const;
    void clearDownloads();
    void setRefuseDownloads(bool refuse);

    // Makes committed upload rows and download requests reach this registry,
    // and the caches ask it about downloads.
    static void registerHook();

private:
    CTransferManager() = default;

    mutable QMutex m_Mutex;
    QList<Upload> m_Uploads;
    QSet<QByteArray> m_ActiveDownloads;
    QList<QByteArray> m_AbortedTransfers;
    QList<Download> m_Downloads;
    bool m_RefuseDownloads = false;
};
