// A file displaced by a name conflict: when another entry whose name differs
// only in letter case becomes the real one, the displaced entry's file is not
// taken out of the folder. It stays beside the real one as a copy under a
// free name, and its entry is renamed with it (a move the other devices
// receive), so the user still sees it and nothing is lost.

#include <cerrno>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpacePhaseUtils.h"
#include "core/CGlobalIDGenerator.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"
#include "db/CDBTransactionGuard.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "sync/CFSDBOperations.h"
#include "sync/COfflineArchiveManager.h"

namespace {

// Copy numbers tried before the displaced file waits for the next run.
constexpr int kMaxCopyNumber = 1000;

// Whether a visible, untrashed entry of the folder answers to name when
// letter case is ignored; true (taken) when the listing fails.
bool displacedNameTaken(quint32 spaceID, const QString& folderKey, const QString& name)
{
    bool ok = false;
    CDBQuery query = CDBAPI().getFileList({spaceID}, folderKey,
                                          CDBFileFlag::getSqlValueList(CDBFileFlag::Visible, CDBFileFlag::Trashed),
                                          false, true, false, true, 0, name, 0, false, 0, 0);
    const QList<CDBFile> rows = CDBRecordRows<CDBFile>::listFromQuery(query, &ok);
    return !ok || !rows.isEmpty();
}

} // namespace

bool CFSDBOperations::keepDisplacedFileAsCopy(CDBFile& file)
{
    if (!hasFlag(file, CDBFileFlag::Virtual) || hasFlag(file, CDBFileFlag::Directory))
        return purgeFile(file);
    if (!purgeStart(file, false, false, "CFSDBOperations::keepDisplacedFileAsCopy"))
        return m_Status == Skip;
    // Below a displaced folder: the folder moves aside as a copy first, so
    // that the purge finds nothing of the user's to take out of the folder.
    bool failed = false;
    CDBFile virtualDir;
    if (isPathVirtual(file, &failed, &virtualDir) || failed) {
        if (failed)
            return false;
        const bool displacedDir = virtualDir.getID() != 0 && hasFlag(virtualDir, CDBFileFlag::NameConflict);
        if (displacedDir && !keepDisplacedFolderAsCopy(virtualDir))
            return false;
        return purgeFile(file);
    }
    if (!hasFlag(file, CDBFileFlag::NameConflict))
        return purgeFile(file);
    const CPath root = m_Space->getSpaceRoot();
    const CPath place = localPathOf(file);
    CFSParentDir from(root, place);
    if (from.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    // Nothing of this entry's at its place (or only the real entry, found
    // in another letter case): the usual purge.
    if (!from.isOpen() || from.entryKind() != 1 || !CFile::existsCS(place))
        return purgeFile(file);

    CDBFile copy = file;
    copy.detach();
    if (!moveDisplacedFileAside(from, copy))
        return false;
    if (!storeDisplacedCopy(file, copy))
        return false;
    // The set left behind (the real entry alone loses its mark) and the
    // copy's own name are resolved again.
    CDBFile left = file;
    left.detach();
    if (!checkAndHandleNameConflict(left) || !checkAndHandleNameConflict(copy))
        return false;
    file = copy;
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::keepDisplacedFolderAsCopy(const CDBFile& dir)
{
    const CPath place = localPathOf(dir);
    CFSParentDir from(m_Space->getSpaceRoot(), place);
    if (from.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    // Moved aside already, or never here in this letter case.
    const bool here = from.isOpen() && from.entryKind() == 2
        && CFileInfo(place).exists(Qt::CaseSensitive, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!here)
        return true;
    CDBFile copy = dir;
    copy.detach();
    return moveDisplacedFileAside(from, copy);
}

bool CFSDBOperations::moveDisplacedFileAside(const CFSParentDir& from, CDBFile& copy)
{
    const CPath root = m_Space->getSpaceRoot();
    const CPath place = from.entry();
    const QString folderKey = copy.getPath();
    for (int n = 2; n <= kMaxCopyNumber; ++n) {
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        const QString name = CSpacePhaseUtils::copyName(copy.getName(), n);
        const CPath target = CPath(place).setName(name);
        // A name free in the database and on disk in every letter case, or
        // the copy would be in a conflict of its own.
        if (displacedNameTaken(copy.getSpaceID(), folderKey, name)
            || CFileInfo(target).exists(Qt::CaseInsensitive, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                                                 | QDir::NoDotAndDotDot))
            continue;
        if (isPathTooLong(copy.getPath(), name, false) || isPathOrFileNameInvalid(copy.getPath(), name))
            break;
        CFSParentDir to(root, target);
        if (!to.isOpen())
            QM_FSDB_EXIT(Delay);
        if (CFSParentDir::rename(from, to, true)) {
            LOG_WARNING << "CFSDBOperations::keepDisplacedFileAsCopy" << "kept beside the real entry as"
                        << target.toString();
            copy.setName(name);
            return true;
        }
        if (errno != EEXIST) {
            LOG_WARNING << "CFSDBOperations::keepDisplacedFileAsCopy" << "cannot rename" << place.toString()
                        << target.toString() << qt_error_string(errno);
            QM_FSDB_EXIT(Delay);
        }
    }
    LOG_WARNING << "CFSDBOperations::keepDisplacedFileAsCopy" << "no free name for a copy of" << place.toString();
    QM_FSDB_EXIT(Delay);
}

bool CFSDBOperations::storeDisplacedCopy(const CDBFile& file, CDBFile& copy)
{
    copy.setFlags(file.getFlags() & ~(CDBFileFlag::NameConflict | CDBFileFlag::Virtual));
    bool stored = false;
    {
        CDBTransactionGuard transaction;
        CDBAPI api;
        const CEvent event = createMoveEvent(file, copy, *m_Space, CGlobalIDGenerator::instance()->generate());
        stored = transaction.begin() && event.isValid() && event.getEventType() == CEvent::ET_MoveFile
            && api.setFileName(file.getID(), copy.getName()) && api.setFileFlags(file.getID(), copy.getFlags())
            && COfflineArchiveManager::instance()->renameOfflineCopies(file.getID(), file.getName(), copy.getName())
            && spaceManager()->insertEventOut(*m_Space, event, 0, file.getID(), 0, file.getPath(), file.getName(),
                                              false)
            && transaction.commit();
    }
    if (!stored) {
        // The file goes back to the place its row still names.
        CFSParentDir at(m_Space->getSpaceRoot(), localPathOf(copy));
        CFSParentDir back(m_Space->getSpaceRoot(), localPathOf(file));
        if (!at.isOpen() || !back.isOpen() || !CFSParentDir::rename(at, back, true))
            LOG_CRITICAL << "CFSDBOperations::keepDisplacedFileAsCopy" << "the copy stays at"
                         << localPathOf(copy).toString();
        QM_FSDB_EXIT(Error);
    }
    signalFileEntryChanged(file);
    signalFileEntryChanged(copy);
    return true;
}
