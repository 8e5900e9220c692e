// Deletion in the Space folder: files and folders leave the folder when the
// database says they are gone, and emptied folder chains are removed on
// disk and in the database. Every removal reaches its entry through the real
// folders below the Space root; a link on the way is a mismatch for the
// scanner, never something to follow.

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"
#include "db/CDBVersionFlag.h"
#include "fs/CDir.h"
#include "fs/CFSFilter.h"
#include "fs/CFSInfo.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "sync/CFSDBOperations.h"
#include "sync/CFileRecord.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

namespace {



// Only the program's own temporary files go with a folder: everything else
// the filter hides ("~" folders, lock and owner files, the user's own
// patterns) was never synced and is nobody's to delete but the user's.
bool deleteIsOwnTemporaryFile(const CFileInfo& entry)
{
    return !entry.isDir() && CFile::isTemporaryCopyName(QFile::encodeName(entry.fileName()));
}

// Whether a folder holds nothing at all (hidden entries included).
bool deleteFolderIsEmpty(const CPath& place)
{
    return CDir(place)
        .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)
        .isEmpty();
}

// Probes exclusive access: another program holding the file makes it fail.
class CDeleteProbeLock : public CFSLock
{
public:
    explicit CDeleteProbeLock(const CPath& path)
        : CFSLock(path)
    { }
};

} // namespace

CFSDBOperations::Status CFSDBOperations::reportMismatch(const CPath& place, int error)
{
    if (setRescanErrorAndTriggerScan(place, static_cast<CRescanErrorInfo::Error>(error)))
        return Rescan;
    return Error;
}

bool CFSDBOperations::calculateDeletePath(const CDBFile& target, const CDBFile& trashRoot, CPath& deletePath,
                                          int& count)
{
    if (!target.isValid(true)) {
        kxPrintAssert("target.isValid()", __FILE__, __LINE__);
        return false;
    }
    if (!trashRoot.isValid(true)) {
        kxPrintAssert("trashRoot.isValid()", __FILE__, __LINE__);
        return false;
    }
    if (!hasFlag(trashRoot, CDBFileFlag::Directory)) {
        kxPrintAssert("trashRoot.isDirectory()", __FILE__, __LINE__);
        return false;
    }
    deletePath = CPath(target.getPath());
    if (hasFlag(target, CDBFileFlag::Directory))
        deletePath.append(CPath(target.getName()));
    CPath trashRootPath(trashRoot.getPath());
    trashRootPath.append(CPath(trashRoot.getName()));
    if (deletePath.startsWith(trashRootPath, Qt::CaseInsensitive)) {
        const QStringList delPathComps = deletePath.components(false);
        const QStringList trashRootPathComps = trashRootPath.components(false);
        if (delPathComps.isEmpty()) {
            kxPrintAssert("!delPathComps.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        if (trashRootPathComps.isEmpty()) {
            kxPrintAssert("!trashRootPathComps.isEmpty()", __FILE__, __LINE__);
            return false;
        }
        if (delPathComps.size() < trashRootPathComps.size()) {
            kxPrintAssert("(delPathComps.size() >= trashRootPathComps.size())", __FILE__, __LINE__);
            return false;
        }
        count = trashRootPath.isRoot() ? 0 : delPathComps.size() - trashRootPathComps.size() + 1;
        return true;
    }
    kxPrintAssert("false", __FILE__, __LINE__);
    LOG_CRITICAL << "CFSDBOperations::calculateDeletePath" << deletePath.toString() << trashRootPath.toString();
    count = deletePath.isRoot() ? 0 : 1;
    return true;
}

bool CFSDBOperations::deletePath(const CPath& folder, int levels, bool trashed)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (folder.isEmpty() || levels <= 0)
        QM_FSDB_EXIT(Skip);
    const QList<QPair<QString, QString>> keys = folder.ancestorDirNameKeys(true, true);
    const QString dirFlags = trashed
        ? CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::Trashed, 0)
        : CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Visible, CDBFileFlag::Trashed);
    const QString childFlags = trashed
        ? CDBFileFlag::getSqlValueList(CDBFileFlag::Visible | CDBFileFlag::Trashed, 0)
        : CDBFileFlag::getSqlValueList(CDBFileFlag::Visible, CDBFileFlag::Trashed);
    const quint32 spaceID = m_Space->getSpaceID();
    for (int k = 0; levels > 0 && k < keys.size(); ++k) {
        if (!keepGoing())
            QM_FSDB_EXIT(Abort);
        bool ok = false;
        CDBQuery query = CDBAPI().getFileByPathNameFlags(spaceID, keys.at(k).first, keys.at(k).second, dirFlags);
        const QList<CDBFile> dirs = CDBRecordRows<CDBFile>::listFromQuery(query, &ok);
        if (!(ok && dirs.size() <= 1)) {
            kxPrintAssert("(ok && (dirs.size() <= 1))", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        --levels;
        if (dirs.isEmpty())
            continue;
        CDBFile dir = dirs.first();
        const int dirListCount = CDBAPI().countFiles(spaceID, dir.getPath(), dir.getName(), childFlags, QString());
        if (dirListCount < 0) {
            kxPrintAssert("(dirListCount >= 0)", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        if (dirListCount > 0)
            QM_FSDB_EXIT(Skip);
        if (dir.getCurrentVersionIDInFS() != 0) {
            const CPath place = localPathOf(dir);
            CFSParentDir parent(m_Space->getSpaceRoot(), place);
            const int kind = parent.isOpen() ? parent.entryKind() : -1;
            if (parent.state() == CFSParentDir::eLinked) {
                QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
            } else if (kind == 2) {
                if (!deleteFilteredDirContentInFS(dir))
                    return false;
                if (deleteFolderIsEmpty(place)) {
                    if (!deleteDirInFS(dir))
                        return false;
                } else {
                    // The user's unsynced files keep the folder; the row goes.
                    LOG_WARNING << "CFSDBOperations::deletePath" << "folder kept for files that are not synced"
                                << place.toString();
                }
            } else if (kind != 0 && kind != 2 && kind != -1 && dir.getCurrentVersionIDInFS() == quint32(-1)) {
                QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::NotADirectory));
            }
        }
        const int flags = dir.getFlags()
            & ~(CDBFileFlag::Visible | CDBFileFlag::Virtual | CDBFileFlag::NameConflict
                | CDBFileFlag::InvalidPathName);
        if (!CDBAPI().setFileFlagsClearInFS(dir.getID(), flags))
            QM_FSDB_EXIT(Error);
        dir.detach();
        dir.setFlags(flags);
        dir.setCurrentVersionIDInFS(0);
        dir.setFSID(0);
        if (!hasFlag(dir, CDBFileFlag::Trashed) && !checkAndHandleNameConflict(dir))
            return false;
        signalFileEntryChanged(dir);
    }
    if (trashed)
        checkTrashContentChanged(CDBFile(), CDBFile());
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::deleteFSFile(const CPath& path)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CFSParentDir parent(m_Space->getSpaceRoot(), path);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(path.parent(), CRescanErrorInfo::NotADirectory));
    if (!parent.isOpen())
        QM_FSDB_EXIT(parent.state() == CFSParentDir::eMissing ? Skip : Delay);
    if (parent.entryKind() == 0 || (parent.entryKind() == 1 && !CFile::existsCS(path)))
        QM_FSDB_EXIT(Skip);
    if (parent.entryKind() == 1) {
        CDeleteProbeLock lock(path);
        if (!lock.lockExclusive() || !lock.unlock())
            QM_FSDB_EXIT(Delay);
        CFSInfo info(path);
        const CFSInfo::Attributes attributes = info.getAttributes();
        if ((attributes & CFSInfo::ReadOnly) && !info.setAttributes(attributes & ~CFSInfo::Attributes(CFSInfo::ReadOnly)))
            QM_FSDB_EXIT(Delay);
    }
    // A link as the entry itself goes, never what it names.
    if (!parent.removeFile()) {
        LOG_CRITICAL << "CFSDBOperations::deleteFSFile" << "failed to remove file" << path.toString()
                     << parent.errorString();
        QM_FSDB_EXIT(Delay);
    }
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::deleteFSDir(const CPath& path, bool recursive)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CFSParentDir parent(m_Space->getSpaceRoot(), path);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(path.parent(), CRescanErrorInfo::NotADirectory));
    if (!parent.isOpen())
        QM_FSDB_EXIT(parent.state() == CFSParentDir::eMissing ? Success : Delay);
    const int kind = parent.entryKind();
    if (kind == 0)
        QM_FSDB_EXIT(Success);
    if (kind != 2)
        QM_FSDB_EXIT(reportMismatch(path, CRescanErrorInfo::NotADirectory));
    CFSInfo info(path);
    const CFSInfo::Attributes attributes = info.getAttributes();
    if ((attributes & CFSInfo::ReadOnly) && !info.setAttributes(attributes & ~CFSInfo::Attributes(CFSInfo::ReadOnly)))
        QM_FSDB_EXIT(Delay);
    const bool removed = recursive ? CDir().rmdir(path, true, true) : parent.removeDir();
    QM_FSDB_EXIT(removed ? Success : Delay);
}

bool CFSDBOperations::deleteFilteredDirContentInFS(const CDBFile& dir)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!checkVisibleFolder(dir))
        QM_FSDB_EXIT(Error);
    const CPath place = localPathOf(dir);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (!parent.isOpen() || parent.entryKind() != 2)
        QM_FSDB_EXIT(Skip);
    QList<CFileInfo> entries = CDir(place).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    if (entries.isEmpty())
        QM_FSDB_EXIT(Skip);
    for (auto it = entries.begin(); it != entries.end();) {
        const bool removed = deleteIsOwnTemporaryFile(*it) && deleteFSFile(CPath(it->absoluteFilePath()));
        it = removed ? entries.erase(it) : it + 1;
    }
    if (!entries.isEmpty())
        LOG_WARNING << "CFSDBOperations::deleteFilteredDirContentInFS" << "entries left in" << place.toString();
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::deleteDirInFS(const CDBFile& dir)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!checkVisibleFolder(dir))
        QM_FSDB_EXIT(Error);
    const CPath place = localPathOf(dir);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    const int kind = parent.isOpen() ? parent.entryKind() : 0;
    if (kind == 0)
        QM_FSDB_EXIT(Skip);
    if (kind == 2)
        return deleteFSDir(place, false);
    QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::NotADirectory));
}

bool CFSDBOperations::checkVisibleFolder(const CDBFile& dir)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    if (!dir.isValid(true)) {
        kxPrintAssert("dir.isValid()", __FILE__, __LINE__);
        return false;
    }
    if (!hasFlag(dir, CDBFileFlag::Directory)) {
        kxPrintAssert("dir.isDirectory()", __FILE__, __LINE__);
        return false;
    }
    if (!hasFlag(dir, CDBFileFlag::Visible)) {
        kxPrintAssert("dir.isVisible()", __FILE__, __LINE__);
        return false;
    }
    if (hasFlag(dir, CDBFileFlag::Trashed)) {
        kxPrintAssert("!dir.isTrashed()", __FILE__, __LINE__);
        return false;
    }
    return true;
}

bool CFSDBOperations::deleteFileVersionInFS(const CDBFile& file, const CDBVersion& version, bool* marked)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    QByteArray broken = !m_Space ? QByteArray("m_Space") : brokenFileRule(file, "file", CDBFileFlag::Trashed);
    if (broken.isEmpty() && file.getCurrentVersionIDInFS() == 0)
        broken = "(file.getCurrentVersionIDInFS() != 0)";
    if (broken.isEmpty())
        broken = brokenVersionRule(file, version);
    if (broken.isEmpty() && file.getCurrentVersionIDInFS() != version.getID())
        broken = "(file.getCurrentVersionIDInFS() == version.getID())";
    if (!broken.isEmpty()) {
        kxPrintAssert(broken.constData(), __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const CPath place = localPathOf(file);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    const int kind = parent.isOpen() ? parent.entryKind() : 0;
    if (kind == 0 || (kind == 1 && !CFile::existsCS(place)))
        QM_FSDB_EXIT(Success);
    if (kind == 2)
        QM_FSDB_EXIT(reportMismatch(place, CRescanErrorInfo::NotAFile));
    // One write, on the disk before anything leaves the folder.
    const auto markLeaving = [&] {
        if (!marked)
            return true;
        *marked = CDBAPI().setFileInFS(file.getID(), version.getID(), kPurgingFSID);
        if (*marked)
            CStagedRestores::reachStep(CStagedRestores::eLeavingMarked);
        return *marked;
    };
    if (kind != 1) { // a link where the file was: only the link goes
        if (!markLeaving())
            QM_FSDB_EXIT(Error);
        return deleteFSFile(place);
    }
    bool ok = false;
    const CFileRecord onDisk = CFileRecord::fromPath(CFileInfo(place), m_Space->getSpaceRoot());
    const CFileRecord recorded = CFileRecord::fromFileVersion(file, version);
    const bool withContent = settings()->getBool(kHashCompareFilesSetting);
    const bool modified = CFileRecord::isModified(onDisk, recorded, withContent, &ok);
    if (!ok)
        QM_FSDB_EXIT(Error);
    if (modified)
        QM_FSDB_EXIT(Delay);
    if (!CDeleteProbeLock(place).isLockable())
        QM_FSDB_EXIT(Delay);
    if (!markLeaving())
        QM_FSDB_EXIT(Error);
    const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(version.getSpaceID());
    if (cache && cache->putFile(place, version.getGlobalID()))
        QM_FSDB_EXIT(Success);
    return deleteFSFile(place);
}
