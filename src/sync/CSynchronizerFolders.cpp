// Folders of the synchronizer: folder events, path forcing and the row work
// of moves.
#include "sync/CSynchronizer.h"

#include "CGlobal.h"
#include "CLog.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "fs/CFSParentDir.h"
#include "sync/COfflineArchiveManager.h"

namespace {
using FolderKey = CEvent::Key;

// Filter kinds of folder look-ups.
constexpr int kFoldersNotTrashed = 3;
constexpr int kVisibleFoldersNotTrashed = 6;
constexpr int kFoldersTrashed = 15;
constexpr int kVisibleFoldersTrashed = 18;

// Bit 0 of a Space's flag word: all its files are available offline.
constexpr int kSpaceOfflineAvailable = 0x1;

bool hasFolderFlag(const CDBFile& file, int flag)
{
    return (file.getFlags() & flag) != 0;
}

// The user bits become a copy of the owner bits.
int folderPermissions(quint32 p)
{
    return int((p & 0x7077u) | ((p >> 4) & 0x700u));
}
} // namespace

CDBFile CSynchronizer::pickFolderRow(const QList<CDBFile>& rows, const QString& path, const QString& name)
{
    if (rows.isEmpty())
        return CDBFile::initEmpty();
    if (rows.size() > 1)
        LOG_WARNING << "CSynchronizer" << QStringLiteral("%1 folder rows for %2%3, the first visible one is used")
                                              .arg(rows.size())
                                              .arg(path, name);
    for (const CDBFile& row : rows) {
        if (hasFolderFlag(row, CDBFileFlag::Visible))
            return row;
    }
    return rows.first();
}

bool CSynchronizer::forcedFoldersAnnounced() const
{
    switch (m_Space->getPhase()) {
    case CSpace::P_ACTIVE:
    case CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS:
    case CSpace::P_UNPURGING_SPACE_IN_FS:
    case CSpace::P_UNPURGING_SPACE_FROM_BACKUP: break;
    default: return false;
    }
    return (m_Space->getLocalUserRights() & CRightMap::eFileChange) != 0;
}

bool CSynchronizer::forwardUserEvent(quint32 fileID, const QString& path, const QString& name)
{
    const quint32 type = m_Event.getEventType();
    if (!m_Event.header.isGuiOrApiOrigin() || type <= CEvent::ET_GlobalBegin || type >= CEvent::ET_GlobalEnd)
        return true;
    if (spaceManager()->insertEventOut(*m_Space, m_Event, 0, fileID, 0, path, name, false))
        return true;
    exitProcessing(Error);
    return false;
}

bool CSynchronizer::folderFromEvent(bool move, CDBFile& folder)
{
    QString path = m_Event.getString(FolderKey::AK_FilePath);
    QString name = m_Event.getString(FolderKey::AK_FileName);
    if (move) {
        const QString newPath = m_Event.getString(FolderKey::AK_FileNewPath);
        const QString newName = m_Event.getString(FolderKey::AK_FileNewName);
        if (!newPath.isEmpty())
            path = newPath;
        if (!newName.isEmpty())
            name = newName;
    }
    const bool trashed = m_Event.getBool(FolderKey::AK_TargetTrashed);
    int flags = CDBFileFlag::Directory | CDBFileFlag::Visible;
    if (trashed)
        flags |= CDBFileFlag::Trashed;
    if (m_Space->getFlags() & kSpaceOfflineAvailable)
        flags |= CDBFileFlag::OfflineAvailable;

    // Device look-ups may write rows: they run before any transaction.
    const auto deviceOf = [this](FolderKey key) -> quint32 {
        const QByteArray globalID = m_Event.getByteArray(key);
        return globalID.isEmpty() ? 0 : m_Space->getDeviceIDByDeviceGlobalID(QString::fromLatin1(globalID),
                                                                              m_Event.getUserName());
    };
    folder = CDBFile();
    folder.setSpaceID(m_Space->getSpaceID());
    folder.setPath(path);
    folder.setName(name);
    folder.setFlags(flags);
    folder.setAttributes(m_Event.getUInt(FolderKey::AK_FileAttributes));
    folder.setPermissions(folderPermissions(m_Event.getUInt(FolderKey::AK_FilePermissions)));
    checkAndCorrectPermissions(folder);
    folder.setCreateTime(m_Event.getDateTime(FolderKey::AK_FileCreateTime));
    folder.setCreatorID(deviceOf(FolderKey::AK_FileCreatorID));
    folder.setTrasherID(trashed ? deviceOf(FolderKey::AK_FileTrasherID) : 0);
    if (trashed)
        folder.setTrashTime(m_Event.getDateTime(FolderKey::AK_FileTrashTime));
    else
        folder.setTrashTime(0.0);
    updateInvalidPathFlags(folder);
    if (trashed)
        folder.setFlags(folder.getFlags() & ~(CDBFileFlag::NameConflict | CDBFileFlag::Virtual
                                              | CDBFileFlag::InvalidPathName));
    if (!CDBFileFlag().isValid(unsigned(folder.getFlags()))) {
        kxPrintAssert(move ? "CDBFileFlag().isValid(targetFile.getFlags())" : "CDBFileFlag().isValid(target.getFlags())",
                      __FILE__, __LINE__);
        exitProcessing(Error);
        return false;
    }
    return true;
}

bool CSynchronizer::forcePath(CDBFile& entry)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Deepest first: the entry's own folder, then upwards.
    const QList<QPair<QString, QString>> ancestors = CPath(entry.getPath()).ancestorDirNameKeys(true, true);
    if (ancestors.isEmpty())
        QM_FSDB_EXIT(Skip);

    const bool trashed = hasFolderFlag(entry, CDBFileFlag::Trashed);
    const quint32 spaceID = m_Space->getSpaceID();
    const QString parentPath = ancestors.first().first;
    const QString parentName = ancestors.first().second;
    CDBFile parent = CDBFile::initEmpty();
    QList<CDBFile> missing; // top-down
    bool visibleFound = false;
    for (int i = 0; i < ancestors.size() && !visibleFound; ++i) {
        // Stopping half-way would leave the entry under folders that have no
        // row: the event is applied again later instead.
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        const QString& key = ancestors.at(i).first;
        const QString& name = ancestors.at(i).second;
        bool ok = false;
        const QList<CDBFile> rows
            = CDBFile::getFilesByPathName(spaceID, key, name, trashed ? kFoldersTrashed : kFoldersNotTrashed, &ok);
        if (!ok) {
            kxPrintAssert("(ok && (paths.size() <= 1))", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        CDBFile dir;
        if (!rows.isEmpty()) {
            dir = pickFolderRow(rows, key, name);
            visibleFound = hasFolderFlag(dir, CDBFileFlag::Visible);
        } else {
            if (m_Event.header.isLogOrigin())
                LOG_WARNING << "path not found in db and needs to be forced:" << entry.getPath();
            const QList<CDBFile> other = CDBFile::getFilesByPathName(
                spaceID, key, name, trashed ? kFoldersNotTrashed : kFoldersTrashed, &ok);
            if (!ok) {
                kxPrintAssert("(ok && (paths.size() <= 1))", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            dir = newParentDirectoryEntry(entry, key, name);
            if (!other.isEmpty()) {
                // A copy in the other trash state keeps the folder's identity.
                const CDBFile model = pickFolderRow(other, key, name);
                dir.setCreateTime(model.getCreateTimeMSecs());
                dir.setCreatorID(model.getCreatorID());
                dir.setAttributes(model.getAttributes());
                dir.setPermissions(folderPermissions(quint32(model.getPermissions())));
            }
        }
        if (i == 0) {
            if (dir.getPath() != parentPath) {
                kxPrintAssert("dir.getPath() == parentPath", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            if (dir.getName() != parentName) {
                kxPrintAssert("dir.getName() == parentName", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            parent = dir;
        }
        if (!visibleFound) {
            dir.setCurrentVersionIDInFS(0);
            dir.setFSID(0);
            dir.setFlags(dir.getFlags() | CDBFileFlag::Visible);
            missing.prepend(dir);
        }
    }

    // Forced folders are rows of their own, announced to the other devices:
    // not the batch's to write.
    if (m_Batched && !missing.isEmpty())
        return refuseBatch("folders above it are missing");
    const bool announce = forcedFoldersAnnounced();
    for (CDBFile folder : qAsConst(missing)) {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (!createDirectory(folder)) {
            LOG_CRITICAL << "failed to force dir" << folder.toString();
            return false;
        }
        if (announce) {
            const CEvent event = createDirectoryEvent(folder, *m_Space, getEventGroupGlobalID());
            if (!spaceManager()->insertEventOut(*m_Space, event, 0, folder.getID(), 0, QString(), QString(), false))
                QM_FSDB_EXIT(Error);
        }
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
        if (folder.getPath() == parentPath && folder.getName() == parentName)
            parent = folder;
        signalFileEntryChanged(folder);
    }

    if (!parent.isEmpty()) {
        int handed = 0;
        if (hasFolderFlag(parent, CDBFileFlag::Virtual))
            handed |= CDBFileFlag::Virtual;
        if (hasFolderFlag(parent, CDBFileFlag::OfflineAvailable))
            handed |= CDBFileFlag::OfflineAvailable;
        if (hasFolderFlag(parent, CDBFileFlag::InvalidPathName))
            handed |= CDBFileFlag::InvalidPathName | CDBFileFlag::Virtual;
        entry.setFlags(entry.getFlags() | handed);
    }
    m_ScheduleOfflineTask = true;
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::storeFolderAndForward(CDBFile& target)
{
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    if (!createDirectory(target))
        return false;
    if (!forwardUserEvent(target.getID()))
        return false;
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    return true;
}

bool CSynchronizer::createDirectory(CDBFile& target)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!hasFolderFlag(target, CDBFileFlag::Directory)) {
        kxPrintAssert("target.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    if (!createOrUpdateOrReuseDirectory(target))
        return false;
    if (!hasFolderFlag(target, CDBFileFlag::Trashed) && !checkAndHandleNameConflict(target))
        return false;
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    signalFileEntryChanged(target);
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::createOrUpdateOrReuseDirectory(CDBFile& target)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!hasFolderFlag(target, CDBFileFlag::Directory)) {
        kxPrintAssert("target.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const bool trashed = hasFolderFlag(target, CDBFileFlag::Trashed);
    bool ok = false;
    const QList<CDBFile> rows = CDBFile::getFilesByPathName(target.getSpaceID(), target.getPath(), target.getName(),
                                                            trashed ? kFoldersTrashed : kFoldersNotTrashed, &ok);
    if (!ok) {
        kxPrintAssert("(ok && dirs.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    if (rows.isEmpty()) {
        if (!target.insert())
            QM_FSDB_EXIT(Error);
    } else {
        const CDBFile existing = pickFolderRow(rows, target.getPath(), target.getName());
        const quint32 id = existing.getID();
        target.setID(id);
        target.setCurrentVersionIDInFS(existing.getCurrentVersionIDInFS());
        target.setFSID(existing.getFSID());
        CDBAPI api;
        const bool existingVisible = hasFolderFlag(existing, CDBFileFlag::Visible);
        const bool existingTrashed = hasFolderFlag(existing, CDBFileFlag::Trashed);
        if (!existingVisible) {
            if (existing.getFlags() != target.getFlags() && !api.setFileFlags(id, target.getFlags()))
                QM_FSDB_EXIT(Error);
            if (!existingTrashed) {
                if (existing.getCreatorID() != target.getCreatorID() && !api.setFileCreatorID(id, target.getCreatorID()))
                    QM_FSDB_EXIT(Error);
                if (existing.getCreateTimeMSecs() != target.getCreateTimeMSecs()
                    && !api.setFileCreateTime(id, target.getCreateTime()))
                    QM_FSDB_EXIT(Error);
            } else {
                if (existing.getTrasherID() != target.getTrasherID() && !api.setFileTrasherID(id, target.getTrasherID()))
                    QM_FSDB_EXIT(Error);
                if (existing.getTrashTimeMSecs() != target.getTrashTimeMSecs()
                    && !api.setFileTrashTime(id, target.getTrashTime()))
                    QM_FSDB_EXIT(Error);
            }
        }
        const quint32 permissions = quint32(target.getPermissions()) & 0x7077u;
        if ((quint32(existing.getPermissions()) & 0x7077u) != permissions && !api.setFilePermissions(id, permissions))
            QM_FSDB_EXIT(Error);
        if (existing.getAttributes() != target.getAttributes()
            && !api.setFileAttributesColumn(id, target.getAttributes()))
            QM_FSDB_EXIT(Error);
    }
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::processCreateDirectory()
{
    if (const StepResult done = startHandler({CEvent::ET_CreateDirectory}, eCheckRun))
        return *done;
    CDBFile target;
    if (!folderFromEvent(false, target))
        return false;
    if (!forcePath(target))
        return false;
    if (!storeFolderAndForward(target))
        return false;
    m_ScheduleOfflineTask = true;
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::processMoveDirectory()
{
    if (const StepResult done = startHandler({CEvent::ET_MoveDirectory}, eCheckRun))
        return *done;
    const bool sourceTrashed = m_Event.getBool(FolderKey::AK_SourceTrashed);
    const bool targetTrashed = m_Event.getBool(FolderKey::AK_TargetTrashed);
    const QString deletePathText = m_Event.getString(FolderKey::AK_FileDeletePath);
    const int deleteCount = int(m_Event.getUInt(FolderKey::AK_FileDeletePathCount));
    CDBFile target;
    if (!folderFromEvent(true, target))
        return false;

    CDBFile source = CDBFile::initEmpty();
    if (!sourceTrashed && !deletePathText.isEmpty()) {
        const CPath sourcePath(deletePathText);
        bool ok = false;
        const QList<CDBFile> dirs = CDBFile::getFilesByPathName(m_Space->getSpaceID(), sourcePath.parentDirKey(),
                                                                sourcePath.nameKey(), kVisibleFoldersNotTrashed, &ok);
        if (!ok) {
            kxPrintAssert("(ok && (dirs.size() <= 1))", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        source = pickFolderRow(dirs, sourcePath.parentDirKey(), sourcePath.nameKey());
        if (!source.isEmpty() && hasFolderFlag(source, CDBFileFlag::OfflineAvailable))
            target.setFlags(target.getFlags() | CDBFileFlag::OfflineAvailable);
    }
    if (!forcePath(target))
        return false;
    if (!storeFolderAndForward(target))
        return false;
    if (sourceTrashed != targetTrashed)
        checkTrashContentChanged(CDBFile::initEmpty(), CDBFile::initEmpty());

    if (!source.isEmpty() && source.getCurrentVersionIDInFS() != 0) {
        const CPath place = localPathOf(source);
        CFSParentDir parent(m_Space->getSpaceRoot(), place);
        const int kind = parent.isOpen() ? parent.entryKind() : (parent.state() == CFSParentDir::eLinked ? 3 : 0);
        if (kind != 2) {
            const CRescanErrorInfo::Error error
                = kind == 3 ? CRescanErrorInfo::NotADirectory : CRescanErrorInfo::DirectoryDoesNotExist;
            if (setRescanErrorAndTriggerScan(place, error))
                QM_FSDB_EXIT(Rescan);
            QM_FSDB_EXIT(Error);
        }
    }
    if (!deletePath(CPath(deletePathText), deleteCount, sourceTrashed))
        return false;
    m_ScheduleOfflineTask = true;
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::processDeleteDirectory()
{
    if (const StepResult done = startHandler({CEvent::ET_DeleteDirectory}, eCheckRun))
        return *done;
    const QString path = m_Event.getString(FolderKey::AK_FilePath);
    const QString name = m_Event.getString(FolderKey::AK_FileName);
    bool ok = false;
    const QList<CDBFile> dirs
        = CDBFile::getFilesByPathName(m_Space->getSpaceID(), path, name, kVisibleFoldersTrashed, &ok);
    if (!ok) {
        kxPrintAssert("(ok && dirs.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const CDBFile folder = pickFolderRow(dirs, path, name);
    if (folder.isEmpty() || !folder.isValid(true))
        QM_FSDB_EXIT(Skip);
    CPath deleteAt;
    int count = 0;
    if (!calculateDeletePath(folder, folder, deleteAt, count))
        QM_FSDB_EXIT(Error);
    if (!deletePath(deleteAt, count, hasFolderFlag(folder, CDBFileFlag::Trashed)))
        return false;
    if (!forwardUserEvent(folder.getID()))
        return false;
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::moveFileOrDir(CDBFile& source, CDBFile& target, const QString& deletePathText, int deleteCount,
                                  bool sourceTrashed)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (hasFolderFlag(source, CDBFileFlag::Directory) != hasFolderFlag(target, CDBFileFlag::Directory)) {
        kxPrintAssert("source.isDirectory() == target.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (!hasFolderFlag(target, CDBFileFlag::Directory)) {
            CDBAPI api;
            const quint32 id = target.getID();
            if (source.getPath() != target.getPath() && !api.setFilePath(id, target.getPath()))
                QM_FSDB_EXIT(Error);
            if (source.getName() != target.getName()) {
                if (!api.setFileName(id, target.getName()))
                    QM_FSDB_EXIT(Error);
                if (!COfflineArchiveManager::instance()->renameOfflineCopies(id, source.getName(), target.getName()))
                    QM_FSDB_EXIT(Error);
            }
            if (hasFolderFlag(target, CDBFileFlag::Trashed)) {
                if (!api.trashFile(id, target.getFlags(), target.getTrasherID(), target.getTrashTime()))
                    QM_FSDB_EXIT(Error);
                target.setCurrentVersionIDInFS(0);
                target.setFSID(0);
            } else {
                if (source.getFlags() != target.getFlags() && !api.setFileFlags(id, target.getFlags()))
                    QM_FSDB_EXIT(Error);
                if (source.getTrasherID() != target.getTrasherID() && !api.setFileTrasherID(id, target.getTrasherID()))
                    QM_FSDB_EXIT(Error);
                if (source.getTrashTimeMSecs() != target.getTrashTimeMSecs()
                    && !api.setFileTrashTime(id, target.getTrashTime()))
                    QM_FSDB_EXIT(Error);
            }
        } else if (!createOrUpdateOrReuseDirectory(target)) {
            return false;
        }
        if (!hasFolderFlag(target, CDBFileFlag::Trashed) && !checkAndHandleNameConflict(target))
            return false;
        if (!forwardUserEvent(source.getID(), source.getPath(), source.getName()))
            return false;
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    signalFileEntryChanged(source);
    signalFileEntryChanged(target);
    checkTrashContentChanged(source, target);
    if (!deletePath(CPath(deletePathText), deleteCount, sourceTrashed))
        return false;
    if (!hasFolderFlag(source, CDBFileFlag::Trashed) && !checkAndHandleNameConflict(source))
        return false;
    signalFileEntryChanged(source);
    QM_FSDB_EXIT(Success);
}
