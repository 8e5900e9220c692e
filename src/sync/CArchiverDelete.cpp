// The archiver's local deletions: an entry gone from the Space folder goes
// into the Space's trash, a folder with everything below it, under one
// trash time and one event group.
#include "sync/CArchiver.h"

#include <QDateTime>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "db/CDBFileFlag.h"

namespace {

constexpr int kDeleteVisibleFolders = 6;
constexpr int kDeleteLiveFiles = 10;
constexpr int kDeleteVisibleEntries = 8;

bool archiverDeleteFlag(const CDBFile& entry, int flag)
{
    return (entry.getFlags() & flag) != 0;
}

} // namespace

CDBFile CArchiver::trashedCopy(const CDBFile& entry, quint32 trasherID, double trashTime) const
{
    CDBFile copy = entry;
    copy.detach();
    copy.setFlags((entry.getFlags() | CDBFileFlag::Trashed)
                  & ~(CDBFileFlag::Virtual | CDBFileFlag::NameConflict | CDBFileFlag::InvalidPathName));
    copy.setTrasherID(trasherID);
    copy.setTrashTime(trashTime);
    copy.setCurrentVersionIDInFS(0);
    copy.setFSID(0);
    return copy;
}

bool CArchiver::processDelete()
{
    if (const StepResult done = startHandler({CEvent::ET_FS_FileDeleted}, eCheckRun))
        return *done;
    const QString path = m_Event.getString(CEventAttributeBase::AK_FS_FilePath);
    const QString name = m_Event.getString(CEventAttributeBase::AK_FS_FileName);
    const bool isDirectory = m_Event.getBool(CEventAttributeBase::AK_FS_IsDirectory);
    const CPath place = placeOf(path, name);
    bool ok = false;
    const QList<CDBFile> sourcePaths = CDBFile::getFilesByPathName(
        m_Space->getSpaceID(), path, name, isDirectory ? kDeleteVisibleFolders : kDeleteLiveFiles, &ok);
    if (!ok || sourcePaths.size() > 1) {
        kxPrintAssert("(ok && sourcePaths.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Below a link the user put in place of a folder, the entry is not
    // deleted and what the link leads to is no part of the Space.
    const CPath linkAbove = linkOnTheWay(place, false);
    if (!linkAbove.isEmpty())
        return endAtLink(linkAbove);
    const Kind kind = kindAt(place);

    if (kind != eMissing) {
        // Something is at the place again: nothing is deleted.
        if (kind == eLink) {
            // A link where the Space has an entry stands in for it: shown,
            // never sent as a deletion.
            if (!sourcePaths.isEmpty())
                return endAtLink(place);
            LOG_WARNING << "skipping symbolic link" << place.toString();
            QM_FSDB_EXIT(Skip);
        }
        const bool folderThere = kind == eFolder;
        if (sourcePaths.isEmpty())
            QM_FSDB_EXIT(reportMismatch(place, folderThere ? CRescanErrorInfo::DirectoryExists
                                                           : CRescanErrorInfo::FileExists));
        const CDBFile& entry = sourcePaths.first();
        if (folderThere != isDirectory || folderThere != archiverDeleteFlag(entry, CDBFileFlag::Directory))
            QM_FSDB_EXIT(reportMismatch(place, folderThere ? CRescanErrorInfo::NotAFile
                                                           : CRescanErrorInfo::NotADirectory));
        CFileRecord known = entryRecord(entry, &ok);
        if (!ok)
            QM_FSDB_EXIT(Error);
        const CFileRecord onDisk = diskRecord(place);
        bool compared = false;
        const bool equal = CFileRecord::isEqual(onDisk, known, withContent(), &compared);
        if (compared && equal)
            QM_FSDB_EXIT(Skip);
        QM_FSDB_EXIT(reportMismatch(place, folderThere ? CRescanErrorInfo::NotIdenticDir
                                                       : CRescanErrorInfo::NotIdenticFile));
    }
    if (sourcePaths.isEmpty())
        QM_FSDB_EXIT(Skip);

    const CDBFile source = sourcePaths.first();
    // A purge took the file out and was cut short before its row let it go:
    // the file is not in the folder, and nobody deleted it.
    if (!isDirectory && source.getFSID() == kPurgingFSID && source.getCurrentVersionIDInFS() != 0) {
        LOG_INFO << "CArchiver::processDelete" << "a purge cut short, recorded as not in the folder"
                 << place.toString();
        CDBFile purged = source;
        return markInFS(purged, 0, false);
    }
    const quint32 trasher = m_Space->getLocalDevice();
    const double trashTime = double(QDateTime::currentMSecsSinceEpoch());
    CDBFile target = trashedCopy(source, trasher, trashTime);
    if (!CDBFileFlag::isValidWord(unsigned(target.getFlags()))) {
        kxPrintAssert("CDBFileFlag().isValid(target.getFlags())", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const bool folder = archiverDeleteFlag(source, CDBFileFlag::Directory);
    const CDBFile moveRoot = folder ? source : CDBFile();
    if (!forcePath(target))
        return false;
    if (!moveFileOrDir(source, target, moveRoot))
        return false;
    if (folder) {
        const QList<CDBFile> below = CDBFile::getFilesInFolder(m_Space->getSpaceID(), source.getPath(),
                                                              source.getName(), kDeleteVisibleEntries, true, QString(),
                                                              true, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        for (const CDBFile& child : below) {
            CDBFile trashedChild = trashedCopy(child, trasher, trashTime);
            if (!CDBFileFlag::isValidWord(unsigned(trashedChild.getFlags()))) {
                kxPrintAssert("CDBFileFlag().isValid(targetEntry.getFlags())", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            if (!moveFileOrDir(child, trashedChild, moveRoot))
                return false;
        }
    }
    QM_FSDB_EXIT(Success);
}
