#include "sync/CFilePreviewData.h"

#include <QFileInfo>

#include "CGlobal.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CFilePreviewManager.h"
#include "sync/COfflineArchiveManager.h"

namespace {

CPath previewFolderOf(const CPath& path)
{
    return CPath(path.parentToString(false, false));
}

} // namespace

CFilePreviewData::CFilePreviewData(const CFilePreviewData& other)
{
    setPath(other.m_Path);
}

CFilePreviewData& CFilePreviewData::operator=(const CFilePreviewData& other)
{
    if (this != &other)
        setPath(other.m_Path);
    return *this;
}

CFilePreviewData::~CFilePreviewData()
{
    setPath(CPath());
}

void CFilePreviewData::setPath(const CPath& path)
{
    // Each value holds its own claim on its folder.
    if (!path.isEmpty())
        CFilePreviewManager::instance()->addFolderInUse(previewFolderOf(path));
    if (!m_Path.isEmpty())
        CFilePreviewManager::instance()->releaseFolder(previewFolderOf(m_Path));
    m_Path = path;
}

QUrl CFilePreviewData::getUrl() const
{
    return m_Path.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_Path.toString());
}

bool CFilePreviewData::prepareFromOfflineCache(quint32 spaceID, const QByteArray& versionGlobalID,
                                               const QString& fileName)
{
    KX_ASSERT(spaceID);
    KX_ASSERT(!versionGlobalID.isEmpty());
    KX_ASSERT(!fileName.isEmpty());
    if (spaceID == 0 || versionGlobalID.isEmpty() || fileName.isEmpty())
        return false;
    const CPath source = COfflineArchiveManager::instance()->offlineVersionPath(spaceID, versionGlobalID, fileName, false);
    if (source.isEmpty() || !QFileInfo(source.toString()).isFile())
        return false;
    const CPath target = CFilePreviewManager::instance()->getPreviewPath(versionGlobalID, fileName, true);
    if (target.isEmpty())
        return false;
    // The folder is claimed before its file changes, so a clean-up never
    // takes it in between.
    CFilePreviewManager::instance()->addFolderInUse(previewFolderOf(target));
    bool ok = true;
    if (QFileInfo(target.toString()).isSymLink() || QFileInfo::exists(target.toString()))
        ok = CFile::remove(target);
    ok = ok && CFile::link(source, target);
    if (ok)
        setPath(target);
    CFilePreviewManager::instance()->releaseFolder(previewFolderOf(target));
    return ok;
}

bool CFilePreviewData::prepareFromVersionCache(quint32 spaceID, const QByteArray& versionGlobalID,
                                               const QByteArray& resourceID, const QString& fileName,
                                               qint64 expectedSize, const QByteArray& expectedMd5)
{
    KX_ASSERT(spaceID);
    KX_ASSERT(!versionGlobalID.isEmpty());
    KX_ASSERT(!resourceID.isEmpty());
    KX_ASSERT(!fileName.isEmpty());
    if (spaceID == 0 || versionGlobalID.isEmpty() || resourceID.isEmpty() || fileName.isEmpty())
        return false;
    const CPath target = CFilePreviewManager::instance()->getPreviewPath(versionGlobalID, fileName, true);
    if (target.isEmpty())
        return false;
    CFilePreviewManager::instance()->addFolderInUse(previewFolderOf(target));
    const bool ok = archiveManager()->copyOut(spaceID, resourceID, versionGlobalID, target, nullptr, nullptr, true,
                                              expectedSize, expectedMd5);
    if (ok)
        setPath(target);
    CFilePreviewManager::instance()->releaseFolder(previewFolderOf(target));
    return ok;
}
