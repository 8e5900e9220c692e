#include "CTransferManager.h"

#include "db/IUploadRegistry.h"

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

namespace {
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
}
