#include "sync/CFilePreviewManager.h"

#include <QFileInfo>

#include "CGlobal.h"
#include "CSettings.h"
#include "fs/CDir.h"
#include "sync/CCacheNames.h"
#include "sync/CCleanupFilePreviewsTask.h"

CFilePreviewManager* CFilePreviewManager::instance()
{
    static CFilePreviewManager* const s_Instance = new CFilePreviewManager;
    return s_Instance;
}

CFilePreviewManager::CFilePreviewManager()
    : m_CleanupTask(new CCleanupFilePreviewsTask)
{
    reloadPath();
    m_CleanupTask->scheduleIn(10000);
}

CFilePreviewManager::~CFilePreviewManager() = default;

void CFilePreviewManager::reloadPath()
{
    QMutexLocker locker(&m_Mutex);
    m_LocalPreviewsPath = settings()->getDataPath();
    m_LocalPreviewsPath.append(QStringLiteral("previews"));
    KX_ASSERT(!m_LocalPreviewsPath.isEmpty());
}

CPath CFilePreviewManager::getPreviewsPath(bool create) const
{
    CPath path;
    {
        QMutexLocker locker(&m_Mutex);
        path = m_LocalPreviewsPath;
    }
    if (create && !QFileInfo(path.toString()).isDir())
        CSettings::createPrivateFolder(path);
    return path;
}

CPath CFilePreviewManager::getPreviewPath(const QByteArray& versionGlobalID, const QString& fileName,
                                          bool create) const
{
    KX_ASSERT(!versionGlobalID.isEmpty());
    KX_ASSERT(!fileName.isEmpty());
    // Names from outside become a folder and a file only in their valid forms.
    if (!CCacheNames::isValidID(versionGlobalID) || !CCacheNames::isValidFileName(fileName)) {
        LOG_CRITICAL << "Refused preview name" << versionGlobalID << fileName;
        return CPath();
    }
    CPath folder = getPreviewsPath(create);
    folder.append(QString::fromLatin1(versionGlobalID));
    if (create && !QFileInfo(folder.toString()).isDir())
        CSettings::createPrivateFolder(folder);
    folder.append(fileName);
    return folder;
}

void CFilePreviewManager::addFolderInUse(const CPath& folder)
{
    QMutexLocker locker(&m_Mutex);
    ++m_FoldersInUse[folder.toString()];
}

void CFilePreviewManager::releaseFolder(const CPath& folder)
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_FoldersInUse.find(folder.toString());
    if (it == m_FoldersInUse.end())
        return;
    if (--it.value() <= 0)
        m_FoldersInUse.erase(it);
}

bool CFilePreviewManager::isFolderInUse(const CPath& folder) const
{
    QMutexLocker locker(&m_Mutex);
    return m_FoldersInUse.contains(folder.toString());
}
