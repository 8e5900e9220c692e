// File moves (renames, moves into and out of the trash) and the deletion of
// single versions, as other devices and this device's user send them.
#include "sync/CSynchronizer.h"

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "sync/IDownloadState.h"

namespace {
using MoveKey = CEvent::Key;

// File filter kind: visible entries (files and folders) outside the trash.
constexpr int kMoveVisibleNotTrashed = 8;
// Version filter kind: every flag word without Deleted.
constexpr int kMoveLiveVersions = 1;

// True when at least one of the given bits is set, so a combined mask such as Trashed | Virtual
// asks for either and not for both.
bool moveEntryHas(const CDBFile& file, int flag)
{
    return (file.getFlags() & flag) != 0;
}
} // namespace

// Queues a user's event for the other devices. True also means that there was nothing to send:
// another origin, or a type outside the global range, whose two limits are themselves excluded.
// False comes only after exitProcessing(Error), so callers just return.
bool CSynchronizer::forwardVersionEvent(quint32 fileID, quint32 versionID)
{
    const quint32 type = m_Event.getEventType();
    if (!m_Event.header.isGuiOrApiOrigin() || type <= CEvent::ET_GlobalBegin || type >= CEvent::ET_GlobalEnd)
        return true;
    if (spaceManager()->insertEventOut(*m_Space, m_Event, 0, fileID, versionID, QString(), QString(), false))
        return true;
    exitProcessing(Error);
    return false;
}

// Moves one file entry, with the local file handled before the rows. Three cases follow: the
// target has no local place, only the source has none, or both have one.
bool CSynchronizer::processMoveFile()
{
    if (const StepResult done = startHandler({CEvent::ET_MoveFile}, eCheckRun | eCheckValid))
        return *done;
    bool ok = false;
    CDBFile entry = CDBFile::getFileByGlobalID(m_Event.getByteArray(MoveKey::AK_FileGlobalID), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (entry.isEmpty())
        QM_FSDB_EXIT(Skip);
    // The global ID is the sender's word: a folder, or an entry of another
    // Space, is not what a file move may touch.
    if (entry.getSpaceID() != m_Space->getSpaceID() || moveEntryHas(entry, CDBFileFlag::Directory)) {
        LOG_WARNING << "CSynchronizer::processMoveFile" << "event refused: it names a folder or another Space's entry"
                    << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (!entry.isValid(true)) {
        kxPrintAssert("sourceFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Records the entry's ID and its place before the move in the event, while entry still holds
    // the old values.
    m_Event.setUInt(MoveKey::AK_FileID, entry.getID());
    m_Event.setString(MoveKey::AK_LocalPath, entry.getPath());
    m_Event.setString(MoveKey::AK_LocalName, entry.getName());

    const bool sourceTrashed = m_Event.getBool(MoveKey::AK_SourceTrashed);
    const bool targetTrashed = m_Event.getBool(MoveKey::AK_TargetTrashed);
    const QString deletePathText = m_Event.getString(MoveKey::AK_FileDeletePath);
    const int deleteCount = int(m_Event.getUInt(MoveKey::AK_FileDeletePathCount));
    const QString newName = m_Event.getString(MoveKey::AK_FileNewName);
    const QString newPath = m_Event.getString(MoveKey::AK_FileNewPath);

    CDBFile target = entry;
    // An empty name or path means "unchanged", so an event with only a new name is a rename within
    // the same folder.
    target.setName(newName.isEmpty() ? entry.getName() : newName);
    target.setPath(newPath.isEmpty() ? entry.getPath() : newPath);
    target.setFlag(CDBFileFlag::Trashed, targetTrashed);
    updateInvalidPathFlags(target);
    if (targetTrashed) {
        // Comes after updateInvalidPathFlags, so that a mark for an unusable local name does not
        // stay on a trashed entry, which has no local place.
        target.setFlags(target.getFlags()
                        & ~(CDBFileFlag::NameConflict | CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName));
        target.setTrasherID(deviceOfEvent(MoveKey::AK_FileTrasherID));
        target.setTrashTime(m_Event.getDateTime(MoveKey::AK_FileTrashTime));
    } else {
        target.setTrasherID(0);
        target.setTrashTime(0.0);
    }
    // Checked before forcePath and before any local file is touched, so a bad combination of flags
    // changes nothing.
    if (!CDBFileFlag().isValid(unsigned(target.getFlags()))) {
        kxPrintAssert("CDBFileFlag().isValid(targetFile.getFlags())", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!forcePath(target))
        return false;

    // An entry with either flag has no file in the Space folder, so moving to or from such a state
    // removes or later creates the local file instead of renaming it.
    const int gone = CDBFileFlag::Trashed | CDBFileFlag::Virtual;
    const bool sourceGone = moveEntryHas(entry, gone);
    const bool targetGone = moveEntryHas(target, gone);
    if (targetGone) {
        if (!purgeFile(entry))
            return false;
        // No local file belongs to the target any more, so its file system IDs are cleared before
        // moveFileOrDir receives it.
        target.setCurrentVersionIDInFS(0);
        target.setFSID(0);
        return moveFileOrDir(entry, target, deletePathText, deleteCount, sourceTrashed);
    }
    if (sourceGone) {
        if (!purgeFile(entry))
            return false;
        target.setCurrentVersionIDInFS(0);
        target.setFSID(0);
        if (!moveFileOrDir(entry, target, deletePathText, deleteCount, sourceTrashed))
            return false;
        // Only a file that leaves the trash gets its content here, and only if it is to be
        // available offline and has a current version. One that was merely Virtual is left to the
        // offline task scheduled below.
        if (moveEntryHas(entry, CDBFileFlag::Trashed) && moveEntryHas(target, CDBFileFlag::OfflineAvailable)
            && target.getCurrentVersionID() != 0) {
            const CDBVersion current = CDBVersion::getVersionByID(target.getCurrentVersionID(), &ok);
            if (!ok || !current.isValid(true)) {
                kxPrintAssert("ok && currentVersion.isValid()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            if (!checkAndHandleDownloadOfflineAvailableVersion(target, current))
                return false;
        }
        m_ScheduleOfflineTask = true;
        QM_FSDB_EXIT(Success);
    }

    // Both places are live: the local file moves along unless another
    // entry of the target folder answers to the name ignoring case. The
    // entry itself does not count, so a rename of letter case only is a
    // plain rename of the local file.
    const QList<CDBFile> inFolder = CDBFile::getFiles(m_Space->getSpaceID(), CPath(target.getPath()).toDirKey(),
                                                      kMoveVisibleNotTrashed, false, 0, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    bool nameTaken = false;
    for (const CDBFile& other : inFolder) {
        if (other.getID() != entry.getID() && other.getName().compare(target.getName(), Qt::CaseInsensitive) == 0)
            nameTaken = true;
    }
    // Zero means that there is no local file; then only the rows move.
    if (entry.getCurrentVersionIDInFS() != 0) {
        // The local file cannot take the new name, so it is purged and the entry moves on without
        // one. Renaming it could hit the other entry's file on a file system that ignores case.
        if (nameTaken || moveEntryHas(target, CDBFileFlag::InvalidPathName)) {
            if (!purgeFile(entry))
                return false;
            target.setCurrentVersionIDInFS(0);
            target.setFSID(0);
        } else if (!moveFileInFS(entry, target)) {
            return false;
        }
    }
    // Follows the local step, so a failed purge or local move returns before the rows name the new
    // place.
    if (!moveFileOrDir(entry, target, deletePathText, deleteCount, sourceTrashed))
        return false;
    signalFileEntryChanged(entry);
    signalFileEntryChanged(target);
    m_ScheduleOfflineTask = true;
    QM_FSDB_EXIT(Success);
}

// Serves a version's deletion in two stages. A request made on this device records deleter and
// time and sends the event on; the same deletion arriving from the log sets the Deleted flag and
// then removes rows, including the file's own when no live version is left.
bool CSynchronizer::processDeleteFileVersion()
{
    if (const StepResult done = startHandler({CEvent::ET_DeleteFileVersion}, eCheckRun | eCheckValid))
        return *done;
    const quint32 spaceID = m_Space->getSpaceID();
    const bool ownReadBack = m_Event.header.isOwnReadBackEvent(int(spaceID));
    const bool fromLog = m_Event.header.isLogOrigin();
    bool ok = false;
    const CDBVersion source = CDBVersion::getVersionByGlobalID(m_Event.getByteArray(MoveKey::AK_VersionGlobalID), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (source.isEmpty())
        QM_FSDB_EXIT(Skip);
    if (source.getSpaceID() != spaceID) {
        LOG_WARNING << "CSynchronizer::processDeleteFileVersion" << "event refused: it names another Space's version"
                    << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (!source.isValid(true)) {
        kxPrintAssert("sourceVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBFile file = CDBFile::getFileByID(source.getFileID(), &ok);
    if (!ok || !file.isValid(true)) {
        kxPrintAssert("ok && targetFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBVersion target = source;
    // Only the log sets the flag. A local request leaves it off, so the later log event still gets
    // past the flag test below.
    if (fromLog)
        target.setFlag(CDBVersionFlag::Deleted, true);
    target.setDeleteTime(m_Event.getDateTime(MoveKey::AK_VersionDeleteTime));
    target.setDeleterID(deviceOfEvent(MoveKey::AK_VersionDeleterID));
    m_Event.setString(MoveKey::AK_LocalPath, file.getPath());
    m_Event.setString(MoveKey::AK_LocalName, file.getName());
    m_Event.setUInt(MoveKey::AK_VersionNo, source.getVersionNo());

    // When the local file holds this very version it has to go first. If that fails, the event is
    // delayed before any row has changed, so it can run again from the start.
    if (file.getCurrentVersionIDInFS() == source.getID() && !purgeFile(file)) {
        signalFileEntryChanged(file);
        m_ScheduleOfflineTask = true;
        QM_FSDB_EXIT(Delay);
    }

    // An event for a version already flagged skips this write but still goes through the removal
    // steps below, so a run that stopped halfway can be completed.
    if ((source.getFlags() & CDBVersionFlag::Deleted) == 0) {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        if (!CDBAPI().setVersionDeleted(target.getID(), target.getFlags(), target.getDeleterID(),
                                        target.getDeleteTime()))
            QM_FSDB_EXIT(Error);
        // A version that already counts as deleted is not announced a second time.
        if (!source.isDeleted() && m_Event.header.isGuiOrApiOrigin()) {
            if (!forwardVersionEvent(file.getID(), target.getID()))
                return false;
            // A transfer of content no other version shares is of no use now.
            if (!target.getResourceID().isEmpty()
                && CDBAPI().getVersionIDsByResourceID(target.getResourceID()).size() == 1) {
                // The version's own row still exists here, so a count of 1 means that no other
                // version uses this content; with 2 the transfer goes on for the other one.
                IDownloadState::hook()->abortTransfer(target.getResourceID());
            }
        }
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
        signalFileEntryChanged(file);
        signalVersionEntryChanged(target);
    }
    // A deletion made here keeps the rows until the log confirms it.
    if (!fromLog)
        QM_FSDB_EXIT(Success);
    if (!deletePublishedVersion(ownReadBack, target))
        return false;
    // Of the devices that receive the deletion from the log, only one whose own event has come
    // back goes on to the content on the server.
    if (ownReadBack && !checkAndHandleDeleteBlobOnServer(target))
        return false;
    // Asked after deletePublishedVersion. The filter leaves out versions flagged Deleted, so a
    // file whose remaining versions are all deleted counts as having none.
    const QList<CDBVersion> remaining = CDBVersion::getVersionsOfFile(file.getID(), kMoveLiveVersions, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!remaining.isEmpty()) {
        m_ScheduleOfflineTask = true;
        signalFileEntryChanged(file);
        signalVersionEntryChanged(target);
        QM_FSDB_EXIT(Success);
    }
    {
        // The last live version is gone, so the file goes with its versions, comments and
        // publications. One transaction keeps a failure in any of the four deletions from being
        // committed as a half-removed file.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        CDBAPI api;
        const quint32 fileID = file.getID();
        if (!api.deleteVersionsOfFile(fileID) || !api.deleteFile(fileID) || !api.deleteCommentsOfFile(fileID)
            || !api.deletePublicationsOfFile(fileID))
            QM_FSDB_EXIT(Error);
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    // The rows no longer exist, so the signals from here on use the copies in memory.
    signalFileEntryChanged(file);
    signalVersionEntryChanged(target);
    checkTrashContentChanged(CDBFile::initEmpty(), CDBFile::initEmpty());
    emit fileCommentsDeleted(target.getSpaceID(), target.getFileID());
    QM_FSDB_EXIT(Success);
}
