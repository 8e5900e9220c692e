// Name conflicts: entries of one folder whose names are equal when letter
// case is ignored. Every entry of such a set carries NameConflict, at most
// one is real and the others are virtual (kept in the database only).

#include <algorithm>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBRecordRows.h"
#include "db/CDBTransactionGuard.h"
#include "sync/CFSDBOperations.h"

namespace {


// Entries with Path == folderKey (or below it with recursive), visible and
// not trashed, optionally only those named name ignoring case.
QList<CDBFile> conflictVisibleEntries(quint32 spaceID, const QString& folderKey, bool recursive, const QString& name,
                              bool* ok)
{
    const unsigned required = CDBFileFlag::Visible;
    const unsigned excluded = CDBFileFlag::Trashed;
    // For one name the flags are tested on the rows read: it has a row or two
    // in its folder, and a list of words in the statement is a table SQLite
    // builds anew at each run, for every file archived or applied.
    const bool oneName = !name.isEmpty();
    CDBQuery query = CDBAPI().getFileList({spaceID}, folderKey,
                                          oneName ? QString() : CDBFileFlag::getSqlValueList(required, excluded),
                                          recursive, true, false, true, 0, name, 0, false, 0, 0);
    QList<CDBFile> entries = CDBRecordRows<CDBFile>::listFromQuery(query, ok);
    if (oneName)
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const CDBFile& entry) {
                                         return !CDBFileFlag::isInValueList(unsigned(entry.getFlags()), required,
                                                                            excluded);
                                     }),
                      entries.end());
    return entries;
}

QString conflictFolderKeyOf(const CDBFile& folder)
{
    CPath path(folder.getPath());
    path.append(CPath(folder.getName()));
    return path.toDirKey();
}

// Stores a changed flag word of an entry; a word that breaks the flag rules
// is refused with the assertion named.
bool conflictStoreFlags(CDBFile& file, int flags, const char* assertion)
{
    if (!CDBFileFlag::isValidWord(static_cast<unsigned>(flags))) {
        kxPrintAssert(assertion, __FILE__, __LINE__);
        return false;
    }
    file.detach();
    file.setFlags(flags);
    return CDBAPI().setFileFlags(file.getID(), flags);
}

} // namespace

bool CFSDBOperations::checkAndHandleNameConflict(CDBFile& file)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    bool ok = false;
    QList<CDBFile> set = conflictVisibleEntries(file.getSpaceID(), file.getPath(), false, file.getName(), &ok);
    if (!ok)
        set.clear();
    if (set.isEmpty())
        QM_FSDB_EXIT(Skip);
    if (set.size() == 1) {
        CDBFile only = set.first();
        const bool result = clearNameConflict(only);
        if (only.getID() == file.getID())
            file = only;
        if (!result)
            return false;
        QM_FSDB_EXIT(Success);
    }

    LOG_WARNING << "CFSDBOperations::checkAndHandleNameConflict" << "name conflict detected:" << file.toString();
    QList<CDBFile> changed;
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        for (CDBFile& entry : set) {
            const CDBFile before = entry;
            if (!setNameConflict(entry, entry.getID() != file.getID()))
                return false;
            if (entry.getID() == file.getID())
                file = entry;
            if (entry.getFlags() != before.getFlags())
                changed << entry;
        }
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    signalFileEntryChanged(changed);

    CDBFile candidate = chooseDevirtualizeCandidate(set);
    if (!candidate.isValid(true)) {
        kxPrintAssert("toDevirtualize.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!devirtualize(candidate))
        return false;
    if (candidate.getID() == file.getID())
        file = candidate;
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::nameTakenByOther(const CDBFile& file, bool* failed)
{
    bool ok = false;
    const QList<CDBFile> set = conflictVisibleEntries(file.getSpaceID(), file.getPath(), false, file.getName(), &ok);
    if (failed)
        *failed = !ok;
    if (!ok)
        return false;
    return std::any_of(set.cbegin(), set.cend(), [&file](const CDBFile& entry) { return entry.getID() != file.getID(); });
}

bool CFSDBOperations::setNameConflict(CDBFile& file, bool virtualizeIt)
{
    if (!file.isValid(true)) {
        kxPrintAssert("path.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!hasFlag(file, CDBFileFlag::NameConflict)) {
        const int flags = file.getFlags() | CDBFileFlag::NameConflict;
        if (!conflictStoreFlags(file, flags, "CDBFileFlag().isValid(path.getFlags())"))
            QM_FSDB_EXIT(Error);
    }
    if (virtualizeIt && !hasFlag(file, CDBFileFlag::Virtual))
        return virtualize(file);
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::clearNameConflict(CDBFile& file)
{
    if (!file.isValid(true)) {
        kxPrintAssert("path.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (hasFlag(file, CDBFileFlag::NameConflict)) {
        const int flags = file.getFlags() & ~CDBFileFlag::NameConflict;
        if (!conflictStoreFlags(file, flags, "CDBFileFlag().isValid(path.getFlags())"))
            QM_FSDB_EXIT(Error);
        signalFileEntryChanged(file);
    }
    return devirtualize(file);
}

bool CFSDBOperations::virtualize(CDBFile& target)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!target.isValid(true)) {
        kxPrintAssert("target.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!hasFlag(target, CDBFileFlag::Visible)) {
        kxPrintAssert("target.isVisible()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (hasFlag(target, CDBFileFlag::Trashed)) {
        kxPrintAssert("!target.isTrashed()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    QList<CDBFile> list;
    if (hasFlag(target, CDBFileFlag::Directory)) {
        bool ok = false;
        list = conflictVisibleEntries(target.getSpaceID(), conflictFolderKeyOf(target), true, QString(), &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
    }
    list << target;
    QList<CDBFile> changed;
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        for (CDBFile& entry : list) {
            if (hasFlag(entry, CDBFileFlag::Virtual))
                continue;
            const int flags = entry.getFlags() | CDBFileFlag::Virtual;
            if (!conflictStoreFlags(entry, flags, "CDBFileFlag().isValid((*i).getFlags())"))
                QM_FSDB_EXIT(Error);
            changed << entry;
        }
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    signalFileEntryChanged(changed);
    target = list.last();
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::devirtualize(CDBFile& target)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!target.isValid(true)) {
        kxPrintAssert("target.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!hasFlag(target, CDBFileFlag::Visible)) {
        kxPrintAssert("target.isVisible()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!hasFlag(target, CDBFileFlag::Virtual) || hasFlag(target, CDBFileFlag::Trashed)
        || hasFlag(target, CDBFileFlag::InvalidPathName))
        QM_FSDB_EXIT(Skip);
    bool failed = false;
    if (isPathVirtual(target, &failed))
        QM_FSDB_EXIT(Skip);
    if (failed)
        return false;
    QList<CDBFile> list {target};
    if (hasFlag(target, CDBFileFlag::Directory)) {
        bool ok = false;
        list << conflictVisibleEntries(target.getSpaceID(), conflictFolderKeyOf(target), true, QString(), &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
    }
    QList<CDBFile> changed;
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        for (CDBFile& entry : list) {
            if (!hasFlag(entry, CDBFileFlag::Virtual))
                continue;
            // An entry whose name cannot exist here stays virtual.
            if (hasFlag(entry, CDBFileFlag::InvalidPathName))
                continue;
            const int flags = entry.getFlags() & ~CDBFileFlag::Virtual;
            if (!conflictStoreFlags(entry, flags, "CDBFileFlag().isValid((*i).getFlags())"))
                QM_FSDB_EXIT(Error);
            changed << entry;
        }
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    signalFileEntryChanged(changed);
    target = list.first();
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::isPathVirtual(const CDBFile& file, bool* failed, CDBFile* virtualDir)
{
    if (failed)
        *failed = false;
    if (!keepGoing()) {
        if (failed)
            *failed = true;
        exitProcessing(Abort);
        return false;
    }
    QList<QPair<QString, QString>> pairs = CPath(file.getPath()).ancestorDirNameKeys(true, true);
    std::reverse(pairs.begin(), pairs.end());
    const QString flags = CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Visible,
                                                       CDBFileFlag::Trashed);
    for (const QPair<QString, QString>& pair : pairs) {
        CDBQuery query = CDBAPI().getFileByPathNameFlags(file.getSpaceID(), pair.first, pair.second, flags);
        bool ok = false;
        const QList<CDBFile> paths = CDBRecordRows<CDBFile>::listFromQuery(query, &ok);
        if (!(ok && paths.size() <= 1)) {
            kxPrintAssert("(ok && (paths.size() <= 1))", __FILE__, __LINE__);
            if (failed)
                *failed = true;
            exitProcessing(Error);
            return false;
        }
        if (!paths.isEmpty() && hasFlag(paths.first(), CDBFileFlag::Virtual)) {
            if (virtualDir)
                *virtualDir = paths.first();
            return true;
        }
    }
    return false;
}

CDBFile CFSDBOperations::chooseDevirtualizeCandidate(const QList<CDBFile>& paths)
{
    QList<CDBFile> nonVirtualPaths;
    QList<CDBFile> virtualDirs;
    QList<CDBFile> virtualFiles;
    CDBFile devirtualizeCandidateDir;
    CDBFile devirtualizeCandidateFile;
    for (const CDBFile& entry : paths) {
        if (!hasFlag(entry, CDBFileFlag::Virtual)) {
            nonVirtualPaths << entry;
        } else if (hasFlag(entry, CDBFileFlag::Directory)) {
            virtualDirs << entry;
            // The latest created wins; on equal times the greater GlobalID,
            // so that every device, whatever its listing order, agrees.
            if (devirtualizeCandidateDir.isEmpty()
                || entry.getCreateTimeMSecs() > devirtualizeCandidateDir.getCreateTimeMSecs()
                || (entry.getCreateTimeMSecs() == devirtualizeCandidateDir.getCreateTimeMSecs()
                    && entry.getGlobalID() > devirtualizeCandidateDir.getGlobalID()))
                devirtualizeCandidateDir = entry;
        } else {
            virtualFiles << entry;
            if (devirtualizeCandidateFile.isEmpty() || entry.getGlobalID() > devirtualizeCandidateFile.getGlobalID())
                devirtualizeCandidateFile = entry;
        }
    }
    if ((virtualDirs.size() + virtualFiles.size() + nonVirtualPaths.size()) != paths.size()) {
        kxPrintAssert("((virtualDirs.size() + virtualFiles.size() + nonVirtualPaths.size()) == paths.size())",
                      __FILE__, __LINE__);
        return CDBFile();
    }
    if (nonVirtualPaths.size() > 1) {
        kxPrintAssert("(nonVirtualPaths.size() <= 1)", __FILE__, __LINE__);
        return CDBFile();
    }
    if (nonVirtualPaths.size() == 1)
        return nonVirtualPaths.first();
    if (virtualDirs.size() == 1)
        return virtualDirs.first();
    if (devirtualizeCandidateDir.isEmpty() && devirtualizeCandidateFile.isEmpty()) {
        kxPrintAssert("!devirtualizeCandidateDir.isEmpty() || !devirtualizeCandidateFile.isEmpty()", __FILE__,
                      __LINE__);
        return CDBFile();
    }
    if (!virtualDirs.isEmpty() && devirtualizeCandidateDir.isValid(true))
        return devirtualizeCandidateDir;
    if (!virtualFiles.isEmpty() && devirtualizeCandidateFile.isValid(true))
        return devirtualizeCandidateFile;
    return CDBFile();
}
