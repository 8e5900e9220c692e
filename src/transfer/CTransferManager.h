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

    // Makes committed upload rows reach this registry.
    static void registerHook();

private:
    CTransferManager() = default;

    mutable QMutex m_Mutex;
    QList<Upload> m_Uploads;
};
