#include "CTransferManager.h"

#include "db/IUploadRegistry.h"
#include "sync/IBlobDownloader.h"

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
    static CBlobDownloaderHook* const s_Downloader = new CBlobDownloaderHook();
    IBlobDownloader::setHook(s_Downloader);
}
