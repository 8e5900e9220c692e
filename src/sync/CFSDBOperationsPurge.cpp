// Purge and unpurge: an entry's content leaves the Space folder while its
// rows stay, and comes back; CurrentVersionIDInFS and FSID follow the folder.

#include <cerrno>

#include <unistd.h>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "fs/CFSInfo.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "sync/CFSDBOperations.h"
#include "sync/CFileRecord.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

namespace {

constexpr int kPurgeVersionsNotDeleted = 1;
// Parent links followed at most: a version history longer than this is not
// one a row's versions make.
constexpr int kAncestorSteps = 10000;

// Whether `later` was made from the version `ancestorID` (directly or through
// versions between them).
bool versionDescendsFrom(const CDBVersion& later, quint32 ancestorID)
{
    quint32 parent = later.getParentVersionID();
    for (int step = 0; parent != 0 && step < kAncestorSteps; ++step) {
        if (parent == ancestorID)
            return true;
        bool ok = false;
        const CDBVersion next = CDBVersion::getVersionByID(parent, &ok);
        if (!ok || !next.isValid(true) || next.getFileID() != later.getFileID())
            return false;
        parent = next.getParentVersionID();
    }
    return false;
}

// Whether an entry other than the exact name answers to it ignoring case.
bool purgeExistsIgnoringCase(const CPath& place)
{
    return CFileInfo(place).exists(Qt::CaseInsensitive,
                                   QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

bool CFSDBOperations::purgeStart(CDBFile& entry, bool folder, bool unpurge, const char* operation)
{
    if (!keepGoing()) {
        exitProcessing(Abort);
        return false;
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        exitProcessing(Error);
        return false;
    }
    if (!entry.isValid(true)) {
        kxPrintAssert(folder ? "dbDir.isValid()" : "dbFile.isValid()", __FILE__, __LINE__);
        exitProcessing(Error);
        return false;
    }
    if (!hasFlag(entry, CDBFileFlag::Visible)) {
        kxPrintAssert(folder ? "dbDir.isVisible()" : "dbFile.isVisible()", __FILE__, __LINE__);
        exitProcessing(Error);
        return false;
    }
    if (folder != hasFlag(entry, CDBFileFlag::Directory)) {
        kxPrintAssert(folder ? "dbDir.isDirectory()" : "!dbFile.isDirectory()", __FILE__, __LINE__);
        exitProcessing(Error);
        return false;
    }
    if (!checkPathInvalidAndUpdateDB(entry))
        return false;
    if (hasFlag(entry, CDBFileFlag::Trashed) || hasFlag(entry, CDBFileFlag::InvalidPathName)
        || (unpurge && hasFlag(entry, CDBFileFlag::Virtual))) {
        exitProcessing(Skip);
        return false;
    }
    if (!m_Space->checkSpaceRoot(false, false)) {
        // The Space said why (once): its folder is missing or another one.
        LOG_DEBUG << operation << "no work in a missing or replaced root:" << m_Space->getSpaceRoot().toString();
        exitProcessing(Abort);
        return false;
    }
    return true;
}

bool CFSDBOperations::markInFS(CDBFile& entry, quint32 versionID, bool unpurged)
{
    const bool stored = versionID == 0 ? CDBAPI().clearFileInFS(entry.getID())
                                       : CDBAPI().setFileInFS(entry.getID(), versionID, 0);
    if (!stored)
        QM_FSDB_EXIT(Error);
    entry.detach();
    entry.setCurrentVersionIDInFS(versionID);
    entry.setFSID(0);
    signalFileEntryChanged(entry);
    if (unpurged)
        signalFileUnpurged(entry);
    else
        signalFilePurged(entry);
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::markRestored(CDBFile& file, quint32 versionID, const CPath& place, qint64 size)
{
    file.detach();
    file.setCurrentVersionIDInFS(versionID);
    file.setFSID(0);
    m_CaseNames.noteAdded(place);
    m_Restored.add(file, versionID, place.parent(), size);
    if ((!m_GroupRestores || m_Restored.isFull()) && !flushRestored())
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::flushRestored()
{
    const bool placed = placeStagedRestores();
    if (m_Restored.isEmpty())
        return placed;
    // The names on the disk before the rows say the files are there.
    bool allSynced = false;
    const std::vector<CRestoredFiles::Entry> entries = m_Restored.syncAndTake(&allSynced);
    if (entries.empty())
        return false;
    CStagedRestores::reachStep(CStagedRestores::eRecording);
    {
        CDBTransactionGuard transaction;
        bool stored = transaction.begin();
        CDBAPI api;
        for (const CRestoredFiles::Entry& entry : entries)
            stored = stored && api.setFileInFS(entry.file.getID(), entry.versionID, 0);
        if (!stored || !transaction.commit()) {
            LOG_WARNING << "CFSDBOperations::flushRestored" << "restored files not recorded" << entries.size();
            return false;
        }
    }
    for (const CRestoredFiles::Entry& entry : entries) {
        signalFileEntryChanged(entry.file);
        signalFileUnpurged(entry.file);
    }
    return allSynced && placed;
}

bool CFSDBOperations::purgeFile(CDBFile& file)
{
    if (!purgeStart(file, false, false, "CFSDBOperations::purgeFile"))
        return m_Status == Skip;
    const CPath place = localPathOf(file);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    const int kind = parent.isOpen() ? parent.entryKind() : 0;
    if (kind == 0 || kind == 2 || file.getCurrentVersionIDInFS() == 0)
        return markInFS(file, 0, false);
    bool ok = false;
    const CDBVersion dbVersion = CDBVersion::getVersionByID(file.getCurrentVersionIDInFS(), &ok);
    if (!ok || !dbVersion.isValid(true)) {
        kxPrintAssert("ok && dbVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // The cache marks what it holds hidden: a file put back gets its own
    // attributes again (a link in its place only goes).
    const CFSInfo::Attributes attributes = kind == 1 ? CFSInfo(place).getAttributes() : CFSInfo::Attributes();
    // The row says the file is leaving before it leaves: a crash after the
    // move and before the record below then leaves a row that the next
    // scan does not take for the user's deletion (see kPurgingFSID). A file
    // still in its place (the purge did not take it, or it went back) is
    // claimed plainly again; the status of the purge stays.
    bool marked = false;
    const auto unmark = [&] {
        if (!marked || !CFile::existsCS(place))
            return;
        if (!CDBAPI().setFileInFS(file.getID(), dbVersion.getID(), 0))
            LOG_WARNING << "CFSDBOperations::purgeFile" << "cannot clear the purge mark" << place.toString();
    };
    const auto putBack = [&] {
        if (kind == 1 && putBackPurgedFile(dbVersion, place, attributes))
            unmark();
    };
    if (!deleteFileVersionInFS(file, dbVersion, &marked)) {
        unmark();
        return false;
    }
    // The name is gone from the disk before the row lets go of the file:
    // after a crash the old file could otherwise still be in the folder
    // while the row no longer claims it, and the next scan would take it
    // for the user's copy of that version and make it current again for
    // everyone. A sync or a record that fails puts the file back, so that
    // folder and row still agree and the purge is tried again.
    if (::fsync(parent.fd()) != 0) {
        LOG_WARNING << "CFSDBOperations::purgeFile" << "cannot sync the folder" << place.parent().toString()
                    << qt_error_string(errno);
        putBack();
        QM_FSDB_EXIT(Delay);
    }
    if (markInFS(file, 0, false))
        return true;
    putBack();
    return false;
}

bool CFSDBOperations::putBackPurgedFile(const CDBVersion& version, const CPath& place,
                                        CFSInfo::Attributes attributes)
{
    const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(version.getSpaceID());
    if (cache && cache->containsFile(version.getGlobalID()) && cache->takeFile(version.getGlobalID(), place)) {
        CFSInfo info(place);
        if (!info.attributesMatch(attributes) && !info.setAttributes(attributes))
            LOG_WARNING << "CFSDBOperations::purgeFile" << "cannot give the file its attributes again"
                        << place.toString();
        LOG_WARNING << "CFSDBOperations::purgeFile" << "purge not recorded, the file is back in the folder"
                    << place.toString();
        return true;
    }
    LOG_CRITICAL << "CFSDBOperations::purgeFile" << "purge not recorded and the file cannot go back"
                 << place.toString();
    return false;
}

bool CFSDBOperations::purgeDirectory(CDBFile& dir)
{
    if (!purgeStart(dir, true, false, "CFSDBOperations::purgeDirectory"))
        return m_Status == Skip;
    const CPath place = localPathOf(dir);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    if (parent.isOpen() && parent.entryKind() == 2) {
        if (!deleteFilteredDirContentInFS(dir) || !deleteDirInFS(dir))
            return false;
    }
    return markInFS(dir, 0, false);
}

bool CFSDBOperations::unPurgeFileVersion(CDBFile& file, CDBVersion& version)
{
    if (!version.isValid(true)) {
        kxPrintAssert("dbVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!purgeStart(file, false, true, "CFSDBOperations::unPurgeFileVersion"))
        return m_Status == Skip;
    if (version.getFlags() & CDBVersionFlag::Deleted)
        QM_FSDB_EXIT(Skip);
    const CPath root = m_Space->getSpaceRoot();
    const CPath place = localPathOf(file);
    CFSParentDir parent(root, place);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    int kind = parent.isOpen() ? parent.entryKind() : 0;
    bool replacing = false;
    if (kind == 2) {
        if (hasFlag(file, CDBFileFlag::NameConflict))
            QM_FSDB_EXIT(Skip);
        QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::NotAFile));
    }
    if (kind == 1 && CFile::existsCS(place)) {
        const CFileRecord fsRecord = CFileRecord::fromPath(CFileInfo(place), root);
        const bool withContent = settings()->getBool(kHashCompareFilesSetting);
        QList<CDBFile> candidates {file};
        if (hasFlag(file, CDBFileFlag::NameConflict)) {
            CDBQuery query = CDBAPI().getFileByPathNameFlags(
                file.getSpaceID(), file.getPath(), file.getName(),
                CDBFileFlag::getSqlValueList(CDBFileFlag::NameConflict, CDBFileFlag::Directory));
            bool ok = false;
            const QList<CDBFile> fsCandidates = CDBRecordRows<CDBFile>::listFromQuery(query, &ok);
            if (!ok || fsCandidates.isEmpty()) {
                kxPrintAssert("ok && !fsCandidates.isEmpty()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            for (const CDBFile& c : fsCandidates) {
                if (c.getID() != file.getID())
                    candidates << c;
            }
        }
        CDBVersion versionInFS;
        bool found = false;
        bool equal = false;
        for (const CDBFile& candidate : candidates) {
            bool ok = false;
            QList<CDBVersion> versions = CDBVersion::getVersionsOfFile(candidate.getID(), kPurgeVersionsNotDeleted, &ok);
            QList<CDBVersion> live;
            for (const CDBVersion& v : versions) {
                if (!(v.getFlags() & CDBVersionFlag::Deleted))
                    live << v;
            }
            if (!ok || live.isEmpty()) {
                kxPrintAssert("ok && !dbVersions.isEmpty()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            for (int i = live.size() - 1; i >= 0 && !found; --i) {
                bool compared = false;
                const CFileRecord dbRecord = CFileRecord::fromFileVersion(candidate, live.at(i));
                const bool modified = CFileRecord::isModified(fsRecord, dbRecord, withContent, &compared);
                if (!compared)
                    QM_FSDB_EXIT(Error);
                if (modified)
                    continue;
                found = true;
                versionInFS = live.at(i);
                if (live.at(i).getFileID() == version.getFileID()) {
                    equal = CFileRecord::isEqual(fsRecord, dbRecord, true, &compared);
                    if (!compared)
                        QM_FSDB_EXIT(Error);
                }
            }
            if (found)
                break;
        }
        if (!found)
            QM_FSDB_EXIT(Delay);
        if (!versionInFS.isValid(true)) {
            kxPrintAssert("versionInFS.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        if (equal && versionInFS.getID() == version.getID())
            return markInFS(file, version.getID(), true);
        // The folder holds a local edit made from the version asked for
        // whose upload the log has not confirmed yet (it has no number
        // yet). Putting its parent back would lose the edit; it becomes
        // current with the confirmation. A confirmed later version goes as
        // usual (another device made an older one current again).
        if (versionInFS.getFileID() == file.getID() && versionInFS.getID() != version.getID()
            && versionInFS.getVersionNo() == 0 && versionDescendsFrom(versionInFS, version.getID())) {
            LOG_INFO << "CFSDBOperations::unPurgeFileVersion"
                     << "a later local version is in the folder, kept:" << place.toString();
            QM_FSDB_EXIT(Skip);
        }
        // Another known version is in the folder: it goes only once the new
        // content is at hand, so a failed copy or a missing download never
        // leaves the folder without the file.
        if (versionInFS.getFileID() == file.getID() && !versionContentAtHand(file, version))
            return false;
        // The row must say which version is in the folder for its removal.
        if (file.getCurrentVersionIDInFS() != versionInFS.getID()
            && versionInFS.getFileID() == file.getID()) {
            file.detach();
            file.setCurrentVersionIDInFS(versionInFS.getID());
        }
        if (versionInFS.getFileID() != file.getID() || !purgeFile(file))
            return versionInFS.getFileID() != file.getID() ? exitProcessing(Delay) : false;
        kind = 0;
        replacing = true;
    }
    // Not in the folder (or just purged). A file at the top has the Space
    // root for its folder: nothing to force there.
    if (place.parent() != root) {
        CFSParentDir folder(root, place.parent());
        if ((!folder.isOpen() || folder.entryKind() != 2) && !forcePathInFS(file))
            return false;
    }
    // A file of the group waiting to go to this place (or to one that
    // differs only in case) goes first, so that the checks below see it.
    if (m_Staged.holdsPlaceLike(place))
        flushRestored();
    CFSParentDir again(root, place);
    if (again.isOpen() && again.entryKind() == 1 && CFile::existsCS(place))
        QM_FSDB_EXIT(Success);
    // The folder is read once for the files that go into it one after
    // another, not once for each.
    bool caseOk = false;
    const bool otherCase = m_CaseNames.holdsOtherCase(place, &caseOk);
    if (caseOk ? otherCase : purgeExistsIgnoringCase(place))
        QM_FSDB_EXIT(Skip);
    // A file that replaces another one goes in at once: its place is not
    // left empty while the group gathers.
    m_RestoreMayWait = !replacing;
    m_RestoreStaged = false;
    const bool restored = restoreFileVersionInFS(file, version);
    m_RestoreMayWait = false;
    if (!restored)
        return false;
    if (m_Status == Skip)
        return true;
    if (m_RestoreStaged) {
        // Put in place and recorded with its group.
        if (m_Staged.isFull() && !flushRestored())
            QM_FSDB_EXIT(Error);
        QM_FSDB_EXIT(Success);
    }
    if (!CFile::existsCS(place)) {
        kxPrintAssert("info.exists(Qt::CaseSensitive)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    return markRestored(file, version.getID(), place, version.getSize());
}

bool CFSDBOperations::unPurgeDirectory(CDBFile& dir)
{
    if (!purgeStart(dir, true, true, "CFSDBOperations::unPurgeDirectory"))
        return m_Status == Skip;
    const CPath root = m_Space->getSpaceRoot();
    const CPath place = localPathOf(dir);
    CFSParentDir parent(root, place);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    const int kind = parent.isOpen() ? parent.entryKind() : 0;
    if (kind != 0 && kind != 2) {
        if (hasFlag(dir, CDBFileFlag::NameConflict))
            QM_FSDB_EXIT(Skip);
        QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::NotADirectory));
    }
    if (kind == 2) {
        bool compared = false;
        const bool identical = CFileRecord::isIdentical(CFileRecord::fromPath(CFileInfo(place), root),
                                                        CFileRecord::fromDirectory(dir), false, &compared);
        if (!compared)
            QM_FSDB_EXIT(Error);
        if (!identical) {
            if (!correctTimeStampsInFS(dir) || !applyEntryState(dir, place))
                LOG_WARNING << "CFSDBOperations::unPurgeDirectory"
                            << "failed to correct timestamps and/or attributes/permissions" << place.toString();
            QM_FSDB_EXIT(Success);
        }
        return markInFS(dir, kFolderPresent, true);
    }
    if (place.parent() != root) {
        CFSParentDir folder(root, place.parent());
        if ((!folder.isOpen() || folder.entryKind() != 2) && !forcePathInFS(dir))
            return false;
    }
    CFSParentDir again(root, place);
    if (again.isOpen() && again.entryKind() == 2)
        QM_FSDB_EXIT(Success);
    if (purgeExistsIgnoringCase(place))
        QM_FSDB_EXIT(Skip);
    if (!restoreDirInFS(dir))
        return false;
    CFSParentDir made(root, place);
    if (!made.isOpen() || made.entryKind() != 2) {
        kxPrintAssert("false", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    return markInFS(dir, kFolderPresent, true);
}

bool CFSDBOperations::forcePathInFS(const CDBFile& file)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    QList<QPair<QString, QString>> keys = CPath(file.getPath()).ancestorDirNameKeys(true, true);
    std::reverse(keys.begin(), keys.end());
    const QString flags = CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Visible,
                                                       CDBFileFlag::Trashed | CDBFileFlag::Virtual);
    const CPath root = m_Space->getSpaceRoot();
    QList<CDBFile> purged;
    for (const QPair<QString, QString>& key : keys) {
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        CDBQuery query = CDBAPI().getFileByPathNameFlags(m_Space->getSpaceID(), key.first, key.second, flags);
        bool ok = false;
        const QList<CDBFile> paths = CDBRecordRows<CDBFile>::listFromQuery(query, &ok);
        if (!(ok && paths.size() <= 1)) {
            kxPrintAssert("(ok && (paths.size() <= 1))", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        if (paths.isEmpty()) {
            kxPrintAssert("false", __FILE__, __LINE__);
            QM_FSDB_EXIT(Skip);
        }
        const CDBFile& dir = paths.first();
        if (dir.getCurrentVersionIDInFS() == kFolderPresent) {
            const CPath place = localPathOf(dir);
            CFSParentDir parent(root, place);
            const int kind = parent.isOpen() ? parent.entryKind() : 0;
            if (parent.state() == CFSParentDir::eLinked || (kind != 0 && kind != 2)) {
                LOG_CRITICAL << "CFSDBOperations::forcePathInFS" << "dir is currentInFs but not a directory"
                             << dir.toString();
                QM_FSDB_EXIT(reportMismatch(parent.state() == CFSParentDir::eLinked ? place.parent() : place,
                                            CRescanErrorInfo::NotADirectory));
            }
            if (kind == 0) {
                LOG_CRITICAL << "CFSDBOperations::forcePathInFS" << "dir is currentInFs but does not exist in fs"
                             << dir.toString();
                QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::DirectoryDoesNotExist));
            }
        } else {
            purged << dir;
        }
    }
    for (CDBFile dir : purged) {
        if (!unPurgeDirectory(dir))
            return false;
    }
    QM_FSDB_EXIT(Success);
}
