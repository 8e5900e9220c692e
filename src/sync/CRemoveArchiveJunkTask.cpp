/*
 * Walks the version cache depth first, deletes files that isJunk() rejects and removes folders in
 * which nothing was kept. isJunk() judges a file by its path: the owning Space's ID comes from the
 * folder names, and the Space manager, the archive manager or the database decides. The last owner
 * looked up is remembered between files, so performTask() clears it before each run.
 */
#include "sync/CRemoveArchiveJunkTask.h"

#include <QDirIterator>
#include <QRegularExpression>

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "fs/CDir.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"

CRemoveArchiveJunkTask::CRemoveArchiveJunkTask(CArchiveManager* manager)
    : CTask(kTypeCode, QStringLiteral("CRemoveArchiveJunkTask"), QStringLiteral("Removing junk from the version cache"))
    , m_Manager(manager)
{
}

CRemoveArchiveJunkTask::~CRemoveArchiveJunkTask() = default;

bool CRemoveArchiveJunkTask::keepGoing()
{
    return checkRunnable(false, true, true);
}

void CRemoveArchiveJunkTask::performTask()
{
    m_RemovedSize.store(0);
    m_CachedSpaceGlobalID.clear();
    m_CachedSpaceID = 0;
    if (keepGoing())
        removeJunkInDir(m_Manager->getArchivePath());
    // The manager is told of the end even when the task was stopped early or never started.
    m_Manager->junkRemovalFinished();
}

void CRemoveArchiveJunkTask::removeJunkInDir(const CPath& dir)
{
    const CPath restored = m_Manager->getRestoredVersionsPath(false);
    const CPath toDelete = m_Manager->getToDeletePath(false);
    int kept = 0;
    // Hidden and system entries are listed too, so that they are judged and counted before a
    // folder is taken for empty.
    QDirIterator it(dir.toString(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // Stopping here also skips the folder removal below, because the entries not yet seen are
        // not in the count.
        if (!keepGoing())
            return;
        const QFileInfo info = it.fileInfo();
        const CPath path(info.filePath());
        // A link to a folder is not followed, which keeps the walk inside the cache; the link
        // itself is judged like a file.
        if (info.isDir() && !info.isSymLink()) {
            // Restored versions are the user's exports, and "toDelete" goes
            // as a whole at the next start: neither is searched for junk.
            if (path != restored && path != toDelete)
                removeJunkInDir(path);
            // A subfolder counts as kept even if the nested call removed it, so its parent stays
            // in this run.
            ++kept;
            continue;
        }
        if (!isJunk(path)) {
            ++kept;
            continue;
        }
        LOG_CRITICAL << "Removing junk:" << path;
        const qint64 size = info.size();
        // Only successful removals add to the size reported.
        if (CFile::remove(path)) {
            m_RemovedSize += size;
            m_Manager->setJunkRemoved(m_RemovedSize.load());
        }
    }
    if (kept == 0 && QFileInfo(dir.toString()).isDir()) {
        CDir folder;
        folder.rmdir(dir, false);
    }
}

bool CRemoveArchiveJunkTask::isJunk(const CPath& file)
{
    static const QRegularExpression idPattern(QStringLiteral("^[A-Z0-9]{32}$"));
    CPath rest = file;
    const QString name = rest.takeLast();
    QString owner = rest.takeLast();
    // A file may lie directly in the Space's folder or one level deeper. For a file in "<Space
    // ID>/ab", the owner is first "ab", whose length is not 32, so the next folder up is taken.
    if (!owner.isEmpty() && owner.size() != 32)
        owner = rest.takeLast();
    if (!idPattern.match(owner).hasMatch())
        return true;
    if (!m_CachedSpaceGlobalID.isEmpty() && m_CachedSpaceGlobalID != owner) {
        m_CachedSpaceGlobalID.clear();
        m_CachedSpaceID = 0;
    }
    if (m_CachedSpaceGlobalID.isEmpty()) {
        m_CachedSpaceGlobalID = owner;
        quint32 id = 0;
        // ID 0 stands for a Space the manager does not have. It is remembered as well, so further
        // files of that owner skip this lookup.
        m_CachedSpaceID = spaceManager()->containsSpaceWithGlobalID(owner.toLatin1(), id) ? id : 0;
    }
    if (m_CachedSpaceID != 0) {
        if (name == QLatin1String("package-log"))
            return false;
        // In a Space the manager has, an ID-shaped name is kept only while the archive manager
        // knows the package; other names, except the journal's, are junk.
        if (idPattern.match(name).hasMatch())
            return !m_Manager->exists(m_CachedSpaceID, name.toLatin1());
        return true;
    }
    bool ok = true;
    const bool known = CDBAPI().getSpaceByGlobalID(owner.toLatin1(), &ok);
    // A failed query says nothing about the Space, so the file is kept.
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    return !known;
}
