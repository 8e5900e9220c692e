/*
 * Walks the previews folder and removes entries whose deciding folder the preview manager does not
 * report as in use, then the root itself once it is empty. performTask() runs cleanup() and books
 * the next run: 300000 ms after a full pass, 60000 ms after a stop or a failed removal.
 * keepGoing() is asked again for each entry, so a stop takes effect between two removals.
 */
#include "sync/CCleanupFilePreviewsTask.h"

#include <QDirIterator>
#include <QFileInfo>

#include "CGlobal.h"
#include "fs/CDir.h"
#include "fs/CFile.h"
#include "sync/CFilePreviewManager.h"

CCleanupFilePreviewsTask::CCleanupFilePreviewsTask()
    : CTask(kTypeCode, QStringLiteral("CCleanupFilePreviewsTask"), QString())
{
}

CCleanupFilePreviewsTask::~CCleanupFilePreviewsTask() = default;

bool CCleanupFilePreviewsTask::keepGoing()
{
    return checkRunnable(false, true, true);
}

void CCleanupFilePreviewsTask::performTask()
{
    if (keepGoing() && cleanup())
        scheduleIn(300000);
    else
        scheduleIn(60000);
}

bool CCleanupFilePreviewsTask::cleanup()
{
    CFilePreviewManager* manager = CFilePreviewManager::instance();
    const CPath root = manager->getPreviewsPath(false);
    if (!QFileInfo(root.toString()).isDir())
        return true;
    bool allRemoved = true;
    QDirIterator it(root.toString(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!keepGoing())
            return false;
        const QFileInfo info = it.fileInfo();
        const bool folder = info.isDir() && !info.isSymLink();
        const CPath path(info.filePath());
        // Looked up afresh, because a recursive rmdir earlier in the loop may have taken this
        // entry with it. exists() is false for a dangling link, so isSymLink() keeps such a link
        // in the pass.
        const QFileInfo now(info.filePath());
        if (!now.exists() && !now.isSymLink())
            continue; // went with its folder
        // A file or link is judged by the folder that holds it, a real folder by itself.
        const CPath deciding = folder ? path : CPath(path.parentToString(false, false));
        if (manager->isFolderInUse(deciding))
            continue;
        bool ok = false;
        if (folder) {
            CDir dir;
            ok = dir.rmdir(path, true);
        } else {
            ok = CFile::remove(path);
        }
        if (!ok) {
            LOG_CRITICAL << "failed to remove:" << path;
            allRemoved = false;
        }
    }
    if (QDir(root.toString()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        CDir dir;
        dir.rmdir(root, false);
    }
    return allRemoved;
}
