#include "CTransferManager.h"

#include "db/IUploadRegistry.h"
#include "sync/IBlobDownloader.h"
#include "sync/IDownloadState.h"

CTransferManager* CTransferManager::instance()
{
    static CTransferManager s_Instance;
    return &s_Instance;
}

void CTransferManager::addUpload(quint32 rowId, quint32 spaceId, const QByteArray& globalId, double createTime)
{
    QMutexLocker locker(&m_Mutex);
    for (const Upload& upload : qAsConst(m_Uploads)) {
        if (upload.m_GlobalID == globalId)
            return;
    }
    Upload upload;
    upload.m_RowID = rowId;
    upload.m_SpaceID = spaceId;
    upload.m_GlobalID = globalId;
    upload.m_CreateTime = createTime;
    m_Uploads << upload;
}

QList<CTransferManager::Upload> CTransferManager::uploads() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Uploads;
}

void CTransferManager::clearUploads()
{
    QMutexLocker locker(&m_Mutex);
    m_Uploads.clear();
}

bool CTransferManager::isDownloadActive(const QByteArray& resourceID) const
{
    QMutexLocker locker(&m_Mutex);
    return m_ActiveDownloads.contains(resourceID);
}

void CTransferManager::abortTransfer(const QByteArray& resourceID)
{
    QMutexLocker locker(&m_Mutex);
    m_ActiveDownloads.remove(resourceID);
    m_AbortedTransfers << resourceID;
}

void CTransferManager::setDownloadActive(const QByteArray& resourceID, bool active)
{
    QMutexLocker locker(&m_Mutex);
    if (active)
        m_ActiveDownloads.insert(resourceID);
    else
        m_ActiveDownloads.remove(resourceID);
}

QList<QByteArray> CTransferManager::abortedTransfers() const
{
    QMutexLocker locker(&m_Mutex);
    return m_AbortedTransfers;
}

void CTransferManager::clearAbortedTransfers()
{
    QMutexLocker locker(&m_Mutex);
    m_AbortedTransfers.clear();
}

namespace {
class CTransferDownloadState final : public IDownloadState
{
public:
    bool isDownloadActive(const QByteArray& resourceID) override
    {
        return CTransferManager::instance()->isDownloadActive(resourceID);
    }
    void abortTransfer(const QByteArray& resourceID) override
    {
        CTransferManager::instance()->abortTransfer(resourceID);
    }
};
} // namespace

bool CTransferManager::downloadBlob(quint32 spaceId, const QByteArray& resourceId, qint64 size)
{
    QMutexLocker locker(&m_Mutex);
    if (m_RefuseDownloads || spaceId == 0 || resourceId.isEmpty())
        return false;
    for (const Download& download : qAsConst(m_Downloads)) {
        if (download.m_SpaceID == spaceId && download.m_ResourceID == resourceId)
            return true;
    }
    m_Downloads << Download{spaceId, resourceId, size};
    return true;
}

QList<CTransferManager::Download> CTransferManager::downloads() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Downloads;
}

void CTransferManager::clearDownloads()
{
    QMutexLocker locker(&m_Mutex);
    m_Downloads.clear();
}

void CTransferManager::setRefuseDownloads(bool refuse)
{
    QMutexLocker locker(&m_Mutex);
    m_RefuseDownloads = refuse;
}

namespace {
class CBlobDownloaderHook final : public IBlobDownloader
{
public:
    bool downloadBlob(quint32 spaceId, const QByteArray& resourceId, qint64 size) override
    {
        return CTransferManager::instance()->downloadBlob(spaceId, resourceId, size);
    }
};

class CTransferManagerHook final : public IUploadRegistry
{
public:
    void addUpload(quint32 rowId, quint32 spaceId, const QByteArray& globalId, double createTime) override
    {
        CTransferManager::instance()->addUpload(rowId, spaceId, globalId, createTime);
    }
};
} // namespace

void CTransferManager::registerHook()
{
    static CTransferManagerHook* const s_Hook = new CTransferManagerHook();
    IUploadRegistry::setHook(s_Hook);
    static CTransferDownloadState* const s_DownloadState = new CTransferDownloadState();
    IDownloadState::setHook(s_DownloadState);
    static CBlobDownloaderHook* const s_Downloader = new CBlobDownloaderHook();
    IBlobDownloader::setHook(s_Downloader);
}
