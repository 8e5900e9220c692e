// The current version of a file and its attribute and permission words:
// what a file entry is, without adding or removing versions.
#include "sync/CSynchronizer.h"

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "events/CEventWrapper.h"
#include "fs/CFSHelper.h"
#include "fs/CFSLock.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "sync/CFileRecord.h"

namespace {
using DataKey = CEvent::Key;

// Version filter kind: versions that carry Conflicted.
constexpr int kDataConflictedVersions = 5;
} // namespace

// Makes a known version the file's current one and clears the Conflicted marks of the versions the
// event names. The marks, the file's own flag, the current version and the outgoing event change
// in one transaction; the offline download and the signals come after it.
bool CSynchronizer::processSetCurrentFileVersion()
{
    if (const StepResult done = startHandler({CEvent::ET_SetCurrentFileVersion}, eCheckRun | eCheckValid))
        return *done;
    bool ok = false;
    CDBVersion target = CDBVersion::getVersionByGlobalID(m_Event.getByteArray(DataKey::AK_VersionGlobalID), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (target.isEmpty())
        QM_FSDB_EXIT(Skip);
    if (target.getSpaceID() != m_Space->getSpaceID()) {
        LOG_WARNING << "CSynchronizer::processSetCurrentFileVersion"
                    << "event refused: it names another Space's version" << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (!target.isValid(true)) {
        kxPrintAssert("targetVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBFile file = CDBFile::getFileByID(target.getFileID(), &ok);
    if (!ok || !file.isValid(true)) {
        kxPrintAssert("ok && targetFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CSetCurrentFileVersionEvent view(&m_Event);
    const QList<QByteArray> conflicted = view.getConflictedVersionGlobalIDs();
    // process() copies the event back to its caller, so these local IDs, the place and the version
    // number reach it even when nothing below needs changing.
    m_Event.setUInt(DataKey::AK_FileID, file.getID());
    m_Event.setUInt(DataKey::AK_VersionID, target.getID());
    m_Event.setString(DataKey::AK_LocalPath, file.getPath());
    m_Event.setString(DataKey::AK_LocalName, file.getName());
    m_Event.setUInt(DataKey::AK_VersionNo, target.getVersionNo());

    // An event that names no conflict and a version already current writes no rows and is not
    // forwarded. Named conflicts count by themselves: resolving one in favour of the current
    // version leaves the version ID as it is but must still clear the marks.
    if (!conflicted.isEmpty() || file.getCurrentVersionID() != target.getID()) {
        QList<CDBVersion> resolved;
        {
            CDBTransactionGuard transaction;
            if (!transaction.begin())
                QM_FSDB_EXIT(Error);
            CDBAPI api;
            if (!conflicted.isEmpty()) {
                QList<CDBVersion> marked = CDBVersion::getVersionsOfFile(file.getID(), kDataConflictedVersions, &ok);
                if (!ok) {
                    kxPrintAssert("ok", __FILE__, __LINE__);
                    QM_FSDB_EXIT(Error);
                }
                QList<quint32> numbers;
                QMutableListIterator<CDBVersion> it(marked);
                // Of the marked versions, the named ones lose the mark and leave the list; what
                // remains decides the file's flag. With versions 3, 5 and 7 marked and 3 and 5
                // named, 7 remains and the file stays VersionConflict; naming all three clears it.
                while (it.hasNext()) {
                    CDBVersion& version = it.next();
                    if (!conflicted.contains(version.getGlobalID()))
                        continue;
                    numbers << version.getVersionNo();
                    version.setFlag(CDBVersionFlag::Conflicted, false);
                    if (!api.setVersionFlags(version.getID(), version.getFlags()))
                        QM_FSDB_EXIT(Error);
                    // Copied before remove(), which ends the life of the list element that version
                    // refers to.
                    resolved << version;
                    it.remove();
                }
                // Written before forwardVersionEvent() queues the event, so the numbers travel
                // with it.
                view.setConflictedVersionNos(numbers);
                file.setFlag(CDBFileFlag::VersionConflict, !marked.isEmpty());
                if (!api.setFileFlags(file.getID(), file.getFlags()))
                    QM_FSDB_EXIT(Error);
            }
            if (file.getCurrentVersionID() != target.getID()) {
                if (!api.setFileCurrentVersionID(file.getID(), target.getID()))
                    QM_FSDB_EXIT(Error);
                file.setCurrentVersionID(target.getID());
            }
            if (!forwardVersionEvent(file.getID(), target.getID()))
                return false;
            if (!transaction.commit())
                QM_FSDB_EXIT(Error);
        }
        if (!resolved.isEmpty()) {
            signalFileEntryChanged(file);
            signalVersionEntryChanged(resolved);
        }
    }
    // Comes after the commit, so a failure here leaves the new current version in place.
    if (!checkAndHandleDownloadOfflineAvailableVersion(file, target))
        return false;
    // Set even when the version was already current; scheduleOfflineTask() hands it to the run.
    m_ScheduleOfflineTask = true;
    signalFileEntryChanged(file);
    QM_FSDB_EXIT(Success);
}

// Gives a file new attribute and permission words. When a version of it is in the Space folder,
// the file on disk is checked and brought in line first, and the row is written last; an edit not
// yet archived postpones the event. With no version in the folder, the disk steps are left out and
// only the row changes.
bool CSynchronizer::processSetFileData()
{
    if (const StepResult done = startHandler({CEvent::ET_SetFileData}, eCheckRun | eCheckValid))
        return *done;
    bool ok = false;
    const CDBFile source = CDBFile::getFileByGlobalID(m_Event.getByteArray(DataKey::AK_FileGlobalID), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (source.isEmpty())
        QM_FSDB_EXIT(Skip);
    if (source.getSpaceID() != m_Space->getSpaceID() || hasFlag(source, CDBFileFlag::Directory)) {
        LOG_WARNING << "CSynchronizer::processSetFileData" << "event refused: it names a folder or another Space's entry"
                    << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (!source.isValid(true)) {
        kxPrintAssert("sourceFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBVersion inFS = CDBVersion::initEmpty();
    if (source.getCurrentVersionIDInFS() != 0) {
        inFS = CDBVersion::getVersionByID(source.getCurrentVersionIDInFS(), &ok);
        if (!ok || !inFS.isValid(true)) {
            kxPrintAssert("ok && currentVersionInFS.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
    }
    // source keeps the old words, as the comparison with the file on disk below needs them; target
    // carries the new ones.
    CDBFile target = source;
    target.setAttributes(m_Event.getUInt(DataKey::AK_FileAttributes));
    const quint32 p = m_Event.getUInt(DataKey::AK_FilePermissions);
    // Bits in Qt's layout: the user bits are taken from the owner bits, whatever the event says of
    // them. For 0x6044 the first part gives 0x6044 and the shifted one 0x600, together 0x6644.
    target.setPermissions(int((p & 0x7077u) | ((p >> 4) & 0x700u)));
    checkAndCorrectPermissions(target);
    m_Event.setUInt(DataKey::AK_FileID, source.getID());
    m_Event.setString(DataKey::AK_LocalPath, source.getPath());
    m_Event.setString(DataKey::AK_LocalName, source.getName());

    if (!inFS.isEmpty()) {
        const CPath root = m_Space->getSpaceRoot();
        const CPath place = localPathOf(source);
        CFSParentDir parent(root, place);
        if (parent.state() == CFSParentDir::eLinked)
            QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
        // Kind 1 alone goes on. 2 and 3 are reported as NotAFile, and other values, with the 0 of
        // a parent that is not open, as FileDoesNotExist.
        const int kind = parent.isOpen() ? parent.entryKind() : 0;
        if (kind == 2 || kind == 3)
            QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::NotAFile));
        if (kind != 1 || !CFile::existsCS(place))
            QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::FileDoesNotExist));
        bool compared = false;
        const bool modified = CFileRecord::isModified(CFileRecord::fromPath(CFileInfo(place), root),
                                                      CFileRecord::fromFileVersion(source, inFS),
                                                      settings()->getBool(kHashCompareFilesSetting), &compared);
        // Without a finished comparison modified says nothing, so this test must come first.
        if (!compared)
            QM_FSDB_EXIT(Error);
        // Not archived yet: the archiver's version comes first.
        if (modified)
            QM_FSDB_EXIT(Delay);
        if (!CFSLock(place).isLockable())
            QM_FSDB_EXIT(Delay);
        // The word goes into the file's extended attribute; a volume without
        // user attributes keeps it in the database only.
        bool supported = true;
        const quint32 onDisk = CFSHelper::getFileAttributes(place, &supported);
        // A word already on disk is not written again, so a repeated event leaves the attribute
        // alone. Where supported is false the write is skipped and does not count as a failure.
        if (supported && onDisk != target.getAttributes()
            && !CFSHelper::setFileAttributes(place, target.getAttributes()))
            QM_FSDB_EXIT(Delay);
        if (!correctTimeStampsInFS(target, inFS))
            QM_FSDB_EXIT(Delay);
    }
    // The user bits are masked off for storage, as they only mirror the owner's: 0x6644 goes in as
    // 0x6044.
    if (!CDBAPI().setFileAttributes(target.getID(), target.getAttributes(), quint32(target.getPermissions()) & 0x7077u))
        QM_FSDB_EXIT(Error);
    signalFileEntryChanged(target);
    QM_FSDB_EXIT(Success);
}
