#pragma once

#include <memory>

#include <QHash>
#include <QMutex>
#include <QObject>

#include "CPath.h"

class CCleanupFilePreviewsTask;

// The previews: temporary plain files of one version's content that the user
// interface hands to other programs, in the data folder's "previews", one
// folder per version. A folder is in use while any preview value refers to
// it (counted), and the clean-up deletes the folders nobody uses.
class CFilePreviewManager : public QObject
{
    Q_OBJECT
public:
    static CFilePreviewManager* instance();
    ~CFilePreviewManager() override;

    CPath getPreviewsPath(bool create) const;
    CPath getPreviewPath(const QByteArray& versionGlobalID, const QString& fileName, bool create) const;
    // Reads the folder from the settings again (after the data folder moved).
    void reloadPath();

    // One more, or one fewer, value uses the folder.
    void addFolderInUse(const CPath& folder);
    void releaseFolder(const CPath& folder);
    bool isFolderInUse(const CPath& folder) const;
    CCleanupFilePreviewsTask* cleanupTask() const { return m_CleanupTask.get(); }

private:
    CFilePreviewManager();

    mutable QMutex m_Mutex;
    QHash<QString, int> m_FoldersInUse;
    CPath m_LocalPreviewsPath;
    std::unique_ptr<CCleanupFilePreviewsTask> m_CleanupTask;
};
