// The archiver's folders: a folder found in the Space folder becomes a row
// and an ET_CreateDirectory event, and every folder above an entry is made
// to exist before the entry is written.
#include "sync/CArchiver.h"

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"

namespace {

// Folder rows by the state of the entry they are looked up for.
constexpr int kArchiverFoldersNotTrashed = 3;
constexpr int kArchiverFoldersTrashed = 15;
constexpr int kArchiverVisibleFolders = 6;
constexpr int kArchiverVisibleTrashedFolders = 18;
constexpr int kArchiverLiveFolders = 9;

// Stored as a folder's current version ID while the folder is not trashed; a trashed folder gets 0
// in the same column.
constexpr quint32 kArchiverFolderPresent = 0xFFFFFFFFu;

bool archiverFolderFlag(const CDBFile& entry, int flag)
{
    return (entry.getFlags() & flag) != 0;
}

} // namespace

// Looks for rows from the entry's own folder upwards, stops at the first one found and then
// creates the missing ones downwards. For an entry in a/b/c where only a has a row, the walk
// collects c, then b, and creates b before c. The entry itself is not written, but its Virtual
// flag may be set on the way.
bool CArchiver::forcePath(CDBFile& entry)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const quint32 spaceID = m_Space->getSpaceID();
    const bool trashed = archiverFolderFlag(entry, CDBFileFlag::Trashed);
    // The entry's own folder first, then upwards.
    const QList<QPair<QString, QString>> ancestors = CPath(entry.getPath()).ancestorDirNameKeys(true, true);
    QList<CDBFile> missing; // top-down
    for (const auto& pair : ancestors) {
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        const QString& key = pair.first;
        const QString& name = pair.second;
        bool ok = false;
        const QList<CDBFile> rows = CDBFile::getFilesByPathName(
            spaceID, key, name, trashed ? kArchiverVisibleTrashedFolders : kArchiverVisibleFolders, &ok);
        // One place may have at most one matching folder row; a second one ends the job instead of
        // picking either.
        if (!ok || rows.size() > 1) {
            kxPrintAssert("(ok && (paths.size() <= 1))", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        if (!rows.isEmpty()) {
            // Every folder above an existing one exists too.
            if (archiverFolderFlag(rows.first(), CDBFileFlag::Virtual))
                entry.setFlags(entry.getFlags() | CDBFileFlag::Virtual);
            break;
        }
        CDBFile folder;
        if (trashed) {
            // A trashed entry needs trashed folders above it. Where a live folder has the same
            // place, its row is the model for the trashed one, so creator, permissions and
            // attributes carry over.
            const QList<CDBFile> live = CDBFile::getFilesByPathName(spaceID, key, name, kArchiverLiveFolders, &ok);
            if (!ok || live.size() > 1) {
                kxPrintAssert("(ok && (origPaths.size() <= 1))", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            if (!live.isEmpty()) {
                folder = live.first();
                folder.detach();
                // The live row must not be overwritten by its trashed copy, so the copy drops the
                // ID. createOrUpdateOrReuseDirectory() sets the ID of a matching row later, or
                // inserts a new one.
                folder.setID(0);
                folder.setFlags(CDBFileFlag::Directory | CDBFileFlag::Trashed | CDBFileFlag::Visible);
                // Trasher and trash time come from the entry, so the folders made for it belong to
                // the same deletion.
                folder.setTrasherID(entry.getTrasherID());
                folder.setTrashTime(entry.getTrashTimeMSecs());
                folder.setCurrentVersionIDInFS(0);
                folder.setFSID(0);
            } else {
                folder = newParentDirectoryEntry(entry, key, name);
            }
        } else {
            const CPath place = placeOf(key, name);
            // A folder that really is on the disk is recorded with what the disk says about it;
            // otherwise the row is derived from the entry below it.
            if (kindAt(place) == eFolder) {
                CDBVersion unused;
                if (!newDirectoryEntries(diskRecord(place), folder, unused))
                    QM_FSDB_EXIT(Error);
            } else {
                folder = newParentDirectoryEntry(entry, key, name);
            }
        }
        // Prepending turns the upward walk into the top-down order that the creation loop relies
        // on.
        missing.prepend(folder);
    }
    // The Virtual flag is read from the entry again because the walk may just have set it from an
    // existing ancestor. Below a virtual folder, the newly created folders become virtual too.
    for (CDBFile folder : qAsConst(missing)) {
        if (archiverFolderFlag(entry, CDBFileFlag::Virtual))
            folder.setFlags(folder.getFlags() | CDBFileFlag::Virtual);
        if (!createDirectory(folder)) {
            LOG_CRITICAL << "failed to force dir" << folder.toString();
            return false;
        }
        signalFileEntryChanged(folder);
    }
    QM_FSDB_EXIT(Success);
}

// Writes the folder's row and the event for the other devices in one transaction. A row that
// already matched sends no event, yet the method still ends with Success.
bool CArchiver::createDirectory(CDBFile& target)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!archiverFolderFlag(target, CDBFileFlag::Directory)) {
        kxPrintAssert("target.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // createOrUpdateOrReuseDirectory() opens a guard of its own inside this one. The row therefore
    // only counts once the event has been inserted and the outer commit has gone through.
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    if (!createOrUpdateOrReuseDirectory(target))
        return false;
    // A Skip returns true as well, so m_Status is the only sign that the row was already right. It
    // has to be read before another call sets it.
    if (m_Status != Skip) {
        // The event is built after the row is written, since a new folder has its ID only then.
        CEvent event = createDirectoryEvent(target, *m_Space, getEventGroupGlobalID());
        event.header.setFileID(target.getID());
        if (!spaceManager()->insertEventOut(*m_Space, event, 0, target.getID(), 0, QString(), QString(), false))
            QM_FSDB_EXIT(Error);
        if (!archiverFolderFlag(target, CDBFileFlag::Trashed) && !checkAndHandleNameConflict(target))
            return false;
    }
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    signalFileEntryChanged(target);
    QM_FSDB_EXIT(Success);
}

// Brings the row at the target's place in line with the target, in one of three ways: a matching
// row is kept and reported as Skip, a differing one is updated column by column, and a missing one
// is inserted. In the first two cases the target leaves with the ID of the existing row.
bool CArchiver::createOrUpdateOrReuseDirectory(CDBFile& target)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!archiverFolderFlag(target, CDBFileFlag::Directory)) {
        kxPrintAssert("target.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const bool trashed = archiverFolderFlag(target, CDBFileFlag::Trashed);
    bool ok = false;
    const QList<CDBFile> dirs = CDBFile::getFilesByPathName(m_Space->getSpaceID(), target.getPath(), target.getName(),
                                                            trashed ? kArchiverFoldersTrashed : kArchiverFoldersNotTrashed, &ok);
    if (!ok || dirs.size() > 1) {
        kxPrintAssert("(ok && dirs.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const quint32 inFS = trashed ? 0 : kArchiverFolderPresent;
    CDBAPI api;
    if (!dirs.isEmpty()) {
        const CDBFile& row = dirs.first();
        if (!trashed) {
            // A volume without extended attributes has no attribute word or
            // creation time of its own: what the row holds stays.
            const CPath place = placeOf(target.getPath(), target.getName());
            if (kindAt(place) == eFolder && !diskRecord(place).hasStoredAttributes()) {
                target.setAttributes(row.getAttributes());
                target.setCreateTime(row.getCreateTimeMSecs());
            }
        }
        // Only a visible row that is not virtual can count as already right. Other rows go on to
        // the updates below even when their records are equal.
        if (archiverFolderFlag(row, CDBFileFlag::Visible) && !archiverFolderFlag(row, CDBFileFlag::Virtual)) {
            const CFileRecord stored = CFileRecord::fromDirectory(row);
            const CFileRecord wanted = CFileRecord::fromDirectory(target);
            bool compared = false;
            const bool same = CFileRecord::isEqual(stored, wanted, false, &compared);
            if (!compared)
                QM_FSDB_EXIT(Error);
            if (same) {
                // The old marker is saved first, because the comparison below decides whether the
                // database needs a write. The target then becomes the stored row, so the caller
                // sees its ID and flags rather than the ones it passed in.
                const quint32 before = row.getCurrentVersionIDInFS();
                target = row;
                target.detach();
                target.setCurrentVersionIDInFS(inFS);
                if (before != inFS) {
                    const bool written = trashed ? api.clearFileInFS(row.getID())
                                                 : api.setFileCurrentVersionIDInFS(row.getID(), inFS);
                    if (!written)
                        QM_FSDB_EXIT(Error);
                }
                QM_FSDB_EXIT(Skip);
            }
        }
    }
    // The updates below are separate statements; without a common transaction, a failure halfway
    // would leave a row with mixed old and new columns.
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    target.setCurrentVersionIDInFS(inFS);
    if (trashed)
        target.setFSID(0);
    if (dirs.isEmpty()) {
        if (!target.insert())
            QM_FSDB_EXIT(Error);
    } else {
        const CDBFile& row = dirs.first();
        target.setID(row.getID());
        const bool rowTrashed = archiverFolderFlag(row, CDBFileFlag::Trashed);
        const bool rowVisible = archiverFolderFlag(row, CDBFileFlag::Visible);
        // A hidden, untrashed row is taken into use again as the new folder, so it gets the new
        // flags, creator and creation time. A visible row keeps its own.
        if (!rowTrashed && !rowVisible) {
            if (row.getFlags() != target.getFlags() && !api.setFileFlags(row.getID(), target.getFlags()))
                QM_FSDB_EXIT(Error);
            if (row.getCreatorID() != target.getCreatorID() && !api.setFileCreatorID(row.getID(), target.getCreatorID()))
                QM_FSDB_EXIT(Error);
            if (row.getCreateTimeMSecs() != target.getCreateTimeMSecs()
                && !api.setFileCreateTime(row.getID(), target.getCreateTime()))
                QM_FSDB_EXIT(Error);
        }
        if (!rowTrashed && (row.getCurrentVersionIDInFS() != inFS || row.getFSID() != target.getFSID())
            && !api.setFileInFS(row.getID(), inFS, target.getFSID()))
            QM_FSDB_EXIT(Error);
        // A hidden trashed row is reused for this deletion and takes over its trasher and trash
        // time.
        if (rowTrashed && !rowVisible) {
            if (row.getFlags() != target.getFlags() && !api.setFileFlags(row.getID(), target.getFlags()))
                QM_FSDB_EXIT(Error);
            if (row.getTrasherID() != target.getTrasherID() && !api.setFileTrasherID(row.getID(), target.getTrasherID()))
                QM_FSDB_EXIT(Error);
            if (row.getTrashTimeMSecs() != target.getTrashTimeMSecs()
                && !api.setFileTrashTime(row.getID(), target.getTrashTime()))
                QM_FSDB_EXIT(Error);
        }
        // Only the bits of the mask decide whether to write: 0x7755 and 0x7055 both give 0x7055
        // and count as equal. When a write is needed, the full word is stored, not the masked one.
        const quint32 permissions = quint32(target.getPermissions()) & 0x7077u;
        if ((quint32(row.getPermissions()) & 0x7077u) != permissions
            && !api.setFilePermissions(row.getID(), quint32(target.getPermissions())))
            QM_FSDB_EXIT(Error);
        if (row.getAttributes() != target.getAttributes()
            && !api.setFileAttributesColumn(row.getID(), target.getAttributes()))
            QM_FSDB_EXIT(Error);
    }
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}
