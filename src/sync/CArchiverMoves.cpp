// The archiver's local moves: a file or folder that has another place in
// the Space folder keeps its row; the row, and for a folder every entry
// below it, takes the new place and the other devices get move events.
#include "sync/CArchiver.h"

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "fs/CFSLock.h"
#include "fs/CFileInfo.h"
#include "sync/COfflineArchiveManager.h"

namespace {

constexpr int kMoveVisibleFolders = 6;
constexpr int kMoveLiveFiles = 10;
// Visible entries that are not trashed, for the listing below a folder.
constexpr int kMoveVisibleEntries = 8;

bool archiverMoveFlag(const CDBFile& entry, int flag)
{
    return (entry.getFlags() & flag) != 0;
}

// Adds nothing to the lock class. finishMove() builds it as a temporary to ask whether the moved
// file can be locked, and it is gone before the branch that follows runs.
class CMoveProbeLock : public CFSLock
{
public:
    explicit CMoveProbeLock(const CPath& path)
        : CFSLock(path)
    { }
};

// Path and name are joined with nothing between them, so the path has to bring its own trailing
// separator: "docs/" and "old" give "docs/old" before the key is made.
QString archiverDirKeyOf(const CDBFile& folder)
{
    return CPath(folder.getPath() + folder.getName()).toDirKey();
}

} // namespace

// What a local move is about: the two places, what the database knows of
// them, and the rows the move writes.
struct CArchiver::MovePlan
{
    QString oldPath;
    QString oldName;
    QString newPath;
    QString newName;
    bool isDirectory = false;
    CPath oldPlace;
    CPath newPlace;
    // False when only the new place has a row; source then holds that row, not one from the old
    // place.
    bool sourceFound = false;
    // What the disk shows at the new place. compareMovedEntry() fills it and planMoveTarget()
    // builds the target from it.
    CFileRecord onDisk;
    CDBFile source;
    // Built by planMoveTarget(); forcePath() may still add the Virtual flag before the row is
    // written.
    CDBFile target;
    CDBVersion targetVersion;
    // The folder a folder's move starts from; empty for a file.
    CDBFile moveRoot;
};

// Runs the move as a chain of steps that share the plan. A step that returns kNextStep lets the
// chain go on; another result ends it and is handed back as it is. The order is binding, because
// each step reads plan fields that an earlier one filled.
bool CArchiver::processMove()
{
    if (const StepResult done = startHandler({CEvent::ET_FS_FileMoved}, eCheckRun))
        return *done;
    MovePlan plan;
    if (const StepResult done = validateMove(plan))
        return *done;
    if (const StepResult done = findMovedEntry(plan))
        return *done;
    if (const StepResult done = planMoveTarget(plan))
        return *done;
    // The folders above the new place need their rows before the entry gets its own there.
    if (!forcePath(plan.target))
        return false;
    if (!moveFileOrDir(plan.source, plan.target, plan.moveRoot))
        return false;
    // The folder goes first and its content follows, so the children arrive below a folder that
    // already has its new row.
    if (plan.isDirectory) {
        if (const StepResult done = moveFolderContent(plan))
            return *done;
    }
    signalFileEntryChanged(plan.source);
    signalFileEntryChanged(plan.target);
    return finishMove(plan);
}

// Checks the event against the disk alone, before the database is asked: the old place must be
// empty and the new one must hold the same kind of entry as the event names.
CArchiver::StepResult CArchiver::validateMove(MovePlan& plan)
{
    plan.oldPath = m_Event.getString(CEventAttributeBase::AK_FS_FilePath);
    plan.oldName = m_Event.getString(CEventAttributeBase::AK_FS_FileName);
    plan.newPath = m_Event.getString(CEventAttributeBase::AK_FS_FileNewPath);
    plan.newName = m_Event.getString(CEventAttributeBase::AK_FS_FileNewName);
    if (plan.oldPath == plan.newPath && plan.oldName == plan.newName)
        QM_FSDB_EXIT(Skip);
    const bool isDirectory = m_Event.getBool(CEventAttributeBase::AK_FS_IsDirectory);
    plan.isDirectory = isDirectory;
    plan.oldPlace = placeOf(plan.oldPath, plan.oldName);
    plan.newPlace = placeOf(plan.newPath, plan.newName);
    const CPath& oldPlace = plan.oldPlace;
    const CPath& newPlace = plan.newPlace;
    // A link put where the entry was (the entry moved on or out of the
    // Space), or above either place: what the paths name lies behind a link,
    // and a rescan finds the same move again.
    const CPath link = linkOnTheWay(oldPlace, true);
    if (!link.isEmpty())
        return endAtLink(link);
    // Here only the folders above the new place are looked at. A link at the place itself is
    // skipped further down.
    const CPath linkAbove = linkOnTheWay(newPlace, false);
    if (!linkAbove.isEmpty())
        return endAtLink(linkAbove);
    const Kind oldKind = kindAt(oldPlace);
    const Kind newKind = kindAt(newPlace);

    // Something is at the old place again, so this is no plain move. The code tells the rescan
    // what was found: a file where the event names a folder gives NotADirectory, a file where it
    // names a file gives FileExists.
    if (oldKind != eMissing) {
        LOG_CRITICAL << "source exists: " << oldPlace.toString();
        CRescanErrorInfo::Error code;
        if ((oldKind == eFolder) == isDirectory)
            code = isDirectory ? CRescanErrorInfo::DirectoryExists : CRescanErrorInfo::FileExists;
        else
            code = isDirectory ? CRescanErrorInfo::NotADirectory : CRescanErrorInfo::NotAFile;
        QM_FSDB_EXIT(reportMismatch(oldPlace, code));
    }
    if (newKind == eMissing) {
        LOG_CRITICAL << "target does not exists: " << newPlace.toString();
        QM_FSDB_EXIT(reportMismatch(newPlace, isDirectory ? CRescanErrorInfo::DirectoryDoesNotExist
                                                          : CRescanErrorInfo::FileDoesNotExist));
    }
    if (newKind == eLink) {
        LOG_WARNING << "skipping symbolic link" << newPlace.toString();
        QM_FSDB_EXIT(Skip);
    }
    if ((newKind == eFolder) != isDirectory)
        QM_FSDB_EXIT(reportMismatch(newPlace, isDirectory ? CRescanErrorInfo::NotADirectory : CRescanErrorInfo::NotAFile));
    return kNextStep;
}

// Looks for rows at both places with the same filter. A row at the old place wins; a row only at
// the new place suggests that the move has been recorded already, which compareMovedEntry() then
// checks.
CArchiver::StepResult CArchiver::findMovedEntry(MovePlan& plan)
{
    const bool isDirectory = plan.isDirectory;
    const quint32 spaceID = m_Space->getSpaceID();
    const int filter = isDirectory ? kMoveVisibleFolders : kMoveLiveFiles;
    bool ok = false;
    const QList<CDBFile> sourcePaths = CDBFile::getFilesByPathName(spaceID, plan.oldPath, plan.oldName, filter, &ok);
    if (!ok || sourcePaths.size() > 1) {
        kxPrintAssert("(ok && sourcePaths.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const QList<CDBFile> targetPaths = CDBFile::getFilesByPathName(spaceID, plan.newPath, plan.newName, filter, &ok);
    if (!ok || targetPaths.size() > 1) {
        kxPrintAssert("(ok && targetPaths.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    plan.sourceFound = !sourcePaths.isEmpty();
    const bool targetFound = !targetPaths.isEmpty();
    // Neither place is known to the database, so there is no row to move. The entry at the new
    // place is reported as one that exists on the disk only.
    if (!plan.sourceFound && !targetFound)
        QM_FSDB_EXIT(reportMismatch(plan.newPlace,
                                    isDirectory ? CRescanErrorInfo::DirectoryExists : CRescanErrorInfo::FileExists));
    plan.source = plan.sourceFound ? sourcePaths.first() : targetPaths.first();
    return compareMovedEntry(plan);
}

// Compares the disk at the new place with what the database knows of the entry. The outcome
// decides only when the old place had no row.
CArchiver::StepResult CArchiver::compareMovedEntry(MovePlan& plan)
{
    const CDBFile& entry = plan.source;
    const bool entryIsFolder = archiverMoveFlag(entry, CDBFileFlag::Directory);
    bool ok = false;
    // A file recorded as present must have a valid version row behind it. A current version ID of
    // 0 means that there is none to look up.
    if (!entryIsFolder && entry.getCurrentVersionIDInFS() != 0) {
        const CDBVersion inFolder = CDBVersion::getVersionByID(entry.getCurrentVersionIDInFS(), &ok);
        if (!ok || !inFolder.isValid(true)) {
            kxPrintAssert("ok && currentVersionInFS.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
    }
    plan.onDisk = diskRecord(plan.newPlace);
    CFileRecord known = entryRecord(entry, &ok);
    if (!ok)
        QM_FSDB_EXIT(Error);
    // The comparison is of the content and times, not of the place.
    known.setPath(plan.onDisk.getPath());
    known.setName(plan.onDisk.getName());
    bool compared = false;
    const bool equal = CFileRecord::isEqual(plan.onDisk, known, withContent(), &compared);
    if (!compared)
        QM_FSDB_EXIT(Error);

    // Without a row at the old place, an equal record means that the move is already in the
    // database. Two folders count as the same even if their records differ; a file that differs is
    // reported as missing from its old place.
    if (!plan.sourceFound) {
        if (equal)
            QM_FSDB_EXIT(Skip);
        if (plan.isDirectory && entryIsFolder)
            QM_FSDB_EXIT(Skip);
        QM_FSDB_EXIT(reportMismatch(plan.oldPlace, plan.isDirectory ? CRescanErrorInfo::DirectoryDoesNotExist
                                                                    : CRescanErrorInfo::FileDoesNotExist));
    }
    // With a row at the old place, a differing record does not stop the move: the place is changed
    // first and finishMove() deals with the content.
    return kNextStep;
}

// Builds the new row from the disk record and then gives it the identity of the old one. Both rows
// are checked here, before forcePath() writes its first folder.
CArchiver::StepResult CArchiver::planMoveTarget(MovePlan& plan)
{
    const CDBFile& source = plan.source;
    CDBFile& target = plan.target;
    const bool built = plan.isDirectory ? newDirectoryEntries(plan.onDisk, target, plan.targetVersion)
                                        : newFileEntries(plan.onDisk, target, plan.targetVersion);
    if (!built)
        QM_FSDB_EXIT(Error);
    if (plan.isDirectory) {
        target.setID(source.getID());
    } else {
        // After this the flags are merged. Virtual and InvalidPathName depend on the place and
        // come from the new row. NameConflict is dropped, since moveFileOrDir() checks the new
        // name for conflicts itself.
        takeFileIdentity(target, source);
        // The row keeps its own state flags; only the place changes here.
        target.setFlags((source.getFlags() & ~(CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName
                                               | CDBFileFlag::NameConflict))
                        | (target.getFlags() & (CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName)));
        // On a volume that stores no attributes, the disk record has none to offer, and the row's
        // own value would be lost.
        if (!plan.onDisk.hasStoredAttributes())
            target.setAttributes(source.getAttributes());
    }
    if (!source.isValid(true)) {
        kxPrintAssert("source.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!target.isValid(true)) {
        kxPrintAssert("target.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // The root selects the kind of move event and whether moveFileOrDir() clears the old path. An
    // empty one marks a file moved on its own.
    plan.moveRoot = plan.isDirectory ? source : CDBFile();
    return kNextStep;
}

// Moves the entries listed below the old folder one row at a time by rewriting their paths. The
// listing uses the source, because the children still carry the old path at this point.
CArchiver::StepResult CArchiver::moveFolderContent(MovePlan& plan)
{
    const CDBFile& source = plan.source;
    const CDBFile& target = plan.target;
    bool ok = false;
    const QList<CDBFile> below = CDBFile::getFilesInFolder(m_Space->getSpaceID(), source.getPath(), source.getName(),
                                                          kMoveVisibleEntries, true, QString(), true, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const QString oldKey = archiverDirKeyOf(source);
    const QString newKey = archiverDirKeyOf(target);
    for (const CDBFile& child : below) {
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        CDBFile moved = child;
        moved.detach();
        QString path = moved.getPath();
        // Only the first occurrence is exchanged. With the keys a/b/ and a/c/, the path a/b/x/a/b/
        // becomes a/c/x/a/b/, so a deeper folder of the same name stays untouched.
        int index = path.indexOf(oldKey);
        if (index >= 0) {
            path.replace(index, oldKey.size(), newKey);
        } else {
            // When the old key is not in the path, only the part above the moved folder is
            // exchanged. A path that contains neither cannot belong to this folder and ends the
            // move.
            index = path.indexOf(source.getPath());
            if (index < 0) {
                kxPrintAssert("(index >= 0)", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            path.replace(index, source.getPath().size(), target.getPath());
        }
        moved.setPath(path);
        // Children pass the same root as the folder itself, so their events are tied to one folder
        // move.
        if (!moveFileOrDir(child, moved, plan.moveRoot))
            return false;
    }
    return kNextStep;
}

// Handles what the disk still needs once the rows have their new place: time stamps for a folder,
// and for a file the decision whether its content is archived now or later.
bool CArchiver::finishMove(MovePlan& plan)
{
    // The entry has gone again in the meantime. The move itself is recorded, and there is nothing
    // left here to stamp or archive.
    if (kindAt(plan.newPlace) == eMissing)
        QM_FSDB_EXIT(Success);
    if (plan.isDirectory) {
        if (!correctTimeStampsInFS(plan.target))
            return false;
        QM_FSDB_EXIT(Success);
    }
    const CFileInfo info(plan.newPlace);
    const QDateTime modified = info.lastModified().toUTC();
    const qint64 size = info.size();
    const QDateTime eventTime = m_Event.getDateTime(CEventAttributeBase::AK_FS_FileModifyTime);
    const qint64 eventSize = qint64(m_Event.getValue(CEventAttributeBase::AK_FS_FileSize).toULongLong());
    // The file may have been written to after the event was made. If the event says 500 bytes and
    // the disk 700, the event takes the 700 and the content is left to a later row.
    const bool changed = modified != eventTime || size != eventSize;
    if (changed) {
        LOG_DEBUG << "modify time" << modified.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"))
                  << eventTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz"));
        LOG_DEBUG << "size" << size << eventSize;
        m_Event.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, modified);
        // A negative size is raised to 0 first, as the unsigned cast would turn it into a huge
        // number.
        m_Event.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(qMax<qint64>(0, size)));
    }
    // Force only spares the lock probe. A file that has changed is scheduled for later even when
    // forced.
    const bool force = m_Event.getBool(CEventAttributeBase::AK_FS_Force);
    if (changed || !(force || CMoveProbeLock(plan.newPlace).isLockable())) {
        // The content is archived by a later row, once the file is quiet.
        return scheduleCreateFileVersion(info);
    }
    return archiveMovedFile(plan);
}

// Archives the content found at the new place as a version of the moved row.
bool CArchiver::archiveMovedFile(MovePlan& plan)
{
    bool ok = false;
    // The row is read afresh because the move has written to it since the plan was made; its
    // current flags replace the planned ones before the version is created.
    CDBFile file = CDBFile::getFileByID(plan.source.getID(), &ok);
    if (!ok || !file.isValid(true)) {
        kxPrintAssert("ok && file.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBFile archived = plan.target;
    archived.setFlags(file.getFlags());
    if (!createFileVersion(archived, plan.targetVersion))
        return false;
    // No new version was made, so the time stamps on the disk are left alone and the Skip stands
    // as the result.
    if (m_Status == Skip)
        return true;
    if (!correctTimeStampsInFS(archived, plan.targetVersion))
        return false;
    QM_FSDB_EXIT(Success);
}

// Moves one row and queues one event for it. processDelete() uses it too, with a target that
// differs from the source in its trash state, so a deletion is a move into the trash. Entries
// below a folder are not touched; the caller passes them in one by one with the same root.
bool CArchiver::moveFileOrDir(const CDBFile& source, CDBFile& target, const CDBFile& moveRoot)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!source.isValid(true)) {
        kxPrintAssert("source.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!target.isValid(true)) {
        kxPrintAssert("target.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const bool folder = archiverMoveFlag(source, CDBFileFlag::Directory);
    if (folder != archiverMoveFlag(target, CDBFileFlag::Directory)) {
        kxPrintAssert("source.isDirectory() == target.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!(moveRoot.isEmpty() || archiverMoveFlag(moveRoot, CDBFileFlag::Directory))) {
        kxPrintAssert("(moveRoot.isEmpty() || moveRoot.isDirectory())", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // The trash state belongs to the comparison: a deletion keeps path and name, and would
    // otherwise be skipped as a move to the same place.
    const bool targetTrashed = archiverMoveFlag(target, CDBFileFlag::Trashed);
    if (source.getPath() == target.getPath() && source.getName() == target.getName()
        && archiverMoveFlag(source, CDBFileFlag::Trashed) == targetTrashed)
        QM_FSDB_EXIT(Skip);

    // Declared outside the block because the path to delete is read from it after the commit. The
    // end-of-stream type is a placeholder, and it is refused below if no real event has replaced
    // it.
    CEvent event(CEvent::ET_EndOfStream);
    {
        // Row, conflict check and event share this transaction. An early return drops the guard
        // without a commit, so no row moves without its event.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        CDBAPI api;
        // A folder gets a row at the target's place, reused or inserted, while a file keeps its
        // row and has only the changed columns written.
        if (folder) {
            if (!createOrUpdateOrReuseDirectory(target))
                return false;
        } else {
            const quint32 id = source.getID();
            if (source.getPath() != target.getPath() && !api.setFilePath(id, target.getPath()))
                QM_FSDB_EXIT(Error);
            if (source.getName() != target.getName()) {
                if (!api.setFileName(id, target.getName()))
                    QM_FSDB_EXIT(Error);
                // The offline copies follow the file's name. If they cannot, the error leaves
                // before the commit and the new name is not kept either.
                if (!COfflineArchiveManager::instance()->renameOfflineCopies(id, source.getName(), target.getName()))
                    QM_FSDB_EXIT(Error);
            }
            // Trashing writes flags, trasher and trash time in one call, so the flags are not set
            // separately in this case.
            if (targetTrashed) {
                if (!api.trashFile(id, target.getFlags(), target.getTrasherID(), target.getTrashTime()))
                    QM_FSDB_EXIT(Error);
            } else if (source.getFlags() != target.getFlags() && !api.setFileFlags(id, target.getFlags())) {
                QM_FSDB_EXIT(Error);
            }
        }
        if (!targetTrashed && !checkAndHandleNameConflict(target))
            return false;
        event = moveRoot.isEmpty() ? createMoveEvent(source, target, *m_Space, getEventGroupGlobalID())
                                   : createMoveEvent(source, target, moveRoot, *m_Space, getEventGroupGlobalID());
        if (!event.isValid() || event.getEventType() == CEvent::ET_EndOfStream)
            QM_FSDB_EXIT(Error);
        // The event names the source's ID, which for a folder may differ from that of the row now
        // at the target.
        event.header.setFileID(source.getID());
        if (!spaceManager()->insertEventOut(*m_Space, event, 0, source.getID(), 0, source.getPath(), source.getName(),
                                            false))
            QM_FSDB_EXIT(Error);
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    signalFileEntryChanged(source);
    signalFileEntryChanged(target);
    checkTrashContentChanged(source, target);
    // Only a folder move, or an entry moved along with one, has an old path to clear. Which path
    // and how many levels is taken from the event, so it matches what the other devices are told.
    if (!moveRoot.isEmpty()) {
        const CPath deleteFolder = event.getPath(CEventAttributeBase::AK_FileDeletePath);
        const int count = int(event.getUInt(CEventAttributeBase::AK_FileDeletePathCount));
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (!deletePath(deleteFolder, count, false))
            return false;
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    // Once the entry has left, the names at its old place may no longer collide, so the check runs
    // there as well. It works on a copy, because it may change its argument and the source is
    // const.
    CDBFile left = source;
    left.detach();
    if (!checkAndHandleNameConflict(left))
        return false;
    signalFileEntryChanged(source);
    QM_FSDB_EXIT(Success);
}
