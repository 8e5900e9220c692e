#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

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

    // Makes committed upload rows and download requests reach this registry.
    static void registerHook();

private:
    CTransferManager() = default;

    mutable QMutex m_Mutex;
    QList<Upload> m_Uploads;
    QList<Download> m_Downloads;
    bool m_RefuseDownloads = false;
};
