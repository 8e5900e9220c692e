// The two scan runs of CScanner and the events made from their results.
#include "sync/CScanner.h"

#include "CContext.h"
#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "core/CTask.h"
#include "db/CDBAPI.h"
#include "sync/CFSDBOperations.h"
#include "sync/CFolderRows.h"

// A macro ends with its source file, so this file defines the exit helper for itself, and a change
// has to be made in both places. Inside a lambda it would return from the lambda, not from the
// method.
#define QM_SCAN_EXIT(status)                                                                                           \
    do {                                                                                                               \
        CContext qmExitContext("src/sync/CScanner:" QM_SCAN_STRINGIFY(__LINE__));                                      \
        return exitProcessing(status);                                                                                 \
    } while (false)
#define QM_SCAN_STRINGIFY(x) QM_SCAN_STRINGIFY2(x)
#define QM_SCAN_STRINGIFY2(x) #x

namespace {

// Fewer missing files than this are never taken for a lost folder.
constexpr qint64 kMassLossMinimum = 5;

// Tells a scan of the whole tree from a run over reported folders. A type that is not listed,
// ST_None among them, counts as no full scan: when pending it does not make a run over reported
// folders give way, and isMassLoss then lets the last file go.
bool isFullScanType(int type)
{
    return type == CScanJob::ST_Interval || type == CScanJob::ST_Internal || type == CScanJob::ST_Initial
        || type == CScanJob::ST_Error || type == CScanJob::ST_Manual;
}

// The space-relative folder of a table key ("/a/b" gives /a/b).
CPath keyPath(const QString& key)
{
    return CPath(key);
}

// The Space root itself has no components and comes back as root, with nothing appended. Otherwise
// root /s and relative /a/b give /s/a/b.
CPath absoluteOf(const CPath& root, const CPath& relative)
{
    CPath path = root;
    if (!relative.components(true).isEmpty())
        path.append(CPath(relative.componentsToString(false)));
    return path;
}

// Null without a task and for a task of another kind; CFSDBOperations is then made with a null
// task.
CSpaceTask* spaceTaskOf(CTask* task)
{
    return dynamic_cast<CSpaceTask*>(task);
}

} // namespace

// A waiting notification means that a folder may have changed since it was listed, so that the two
// sides no longer describe the same moment.
bool CScanner::hasNewChanges() const
{
    return m_Space->hasNotifications();
}

// Looks at the pending job, not the current one: a full scan still to come covers the reported
// folders as well, so the run over them can give way.
bool CScanner::fullScanRequested() const
{
    return isFullScanType(m_Space->getPendingScanJob().type());
}

// getFSEntries takes the files before the folders, the other way round from this method. Swapped
// tables would still compile.
bool CScanner::listFS(const CPath& relative, Table& dirs, Table& files, bool recursive)
{
    return getFSEntries(absoluteOf(m_Space->getSpaceRoot(), relative), files, dirs, recursive);
}

// Adds to the tables, so that calls for several folders build up one picture. If the folders
// cannot be read, the files are not tried.
bool CScanner::listDB(const CPath& path, Table& dirs, Table& files, bool recursive)
{
    return getDBDirEntries(path, dirs, recursive) && getDBFileEntries(path, files, recursive);
}

// The file rows are read before the walk, because a folder's files are matched as soon as it is
// listed and need not be kept for the whole tree. Then the folders are compared, and last the
// files left without a partner. No event is inserted until both comparisons have succeeded.
bool CScanner::process(bool* changed)
{
    m_Status = Success;
    if (changed)
        *changed = false;
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    const CScanJob job = m_Space->getCurrentScanJob();
    if (job.type() == CScanJob::ST_None) {
        kxPrintAssert("!job.isNull()", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    CFSDBOperations ops(m_Space, spaceTaskOf(m_Task));
    // An error scan starts from an empty queue, so its reset comes before anything is read. An
    // initial scan resets nothing; the other types do so after the comparisons.
    if (job.type() == CScanJob::ST_Error && !ops.resetFSEvents(m_Space->getSpaceID()))
        QM_SCAN_EXIT(Error);
    // Files are compared folder by folder with the folder's own rows while
    // the tree is walked; folders (far fewer) by key over the whole tree.
    const CPath root(QStringLiteral("/"));
    CFolderRows dbFiles;
    if (!readDBFileRows(root, true, [&dbFiles](const CFileRecord& row) { dbFiles.append(row); }))
        return false;
    // Ends the reading phase; it has to come before the first matchFolder.
    dbFiles.finishReading();
    Table fsDirs;
    Table dbDirs;
    CCompareResult fileMatches;
    qint64 fsFileCount = 0;
    const FolderVisitor visit = [&](const QString& folderKey, const QList<CFileRecord>& folderDirs,
                                    const QList<CFileRecord>& folderFiles) {
        for (const CFileRecord& record : folderDirs)
            fsDirs.insert(folderKey + record.getName(), record);
        // Counted during the walk because the file lists are gone afterwards; the final check
        // needs the number to show that no file got lost in the matching.
        fsFileCount += folderFiles.size();
        if (dbFiles.matchFolder(folderKey, folderFiles, m_CompareContent, fileMatches))
            return true;
        kxPrintAssert("ok", __FILE__, __LINE__);
        // exitProcessing returns false for Error, which ends the walk, and walkFolders leaves the
        // status as it is set here.
        return exitProcessing(Error);
    };
    if (!listFSEntries(m_Space->getSpaceRoot(), true, visit))
        return false;
    if (!getDBDirEntries(root, dbDirs, true))
        return false;
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    if (hasNewChanges())
        QM_SCAN_EXIT(Rescan);
    CCompareResult dirResult;
    if (!compare(fsDirs, dbDirs, dirResult, true))
        return false;
    // Asked again, since something may have changed while the folders were compared.
    if (hasNewChanges())
        QM_SCAN_EXIT(Rescan);
    CCompareResult fileResult;
    if (!compareFolderMatches(dbFiles, fileMatches, fsFileCount, fileResult))
        return false;
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    // Set before the checks below, so that the caller learns of differences even if the run ends
    // there.
    if (changed)
        *changed = dirResult.hasDifferences() || fileResult.hasDifferences();
    if (job.type() != CScanJob::ST_Initial && job.type() != CScanJob::ST_Error) {
        // Only what this scan finds stays queued; checked before the reset
        // so a vanished root does not empty the queue.
        if (!m_Space->checkSpaceRoot(false, false)) {
            // The Space said why (once): missing, or another folder.
            LOG_DEBUG << "CScanner::process" << "no scan of a missing or replaced root:" << m_Space->getSpaceRoot();
            QM_SCAN_EXIT(Abort);
        }
        // Has to come before writeResults; afterwards it would drop the events that this scan has
        // just inserted.
        if (!ops.resetFSEvents(m_Space->getSpaceID()))
            QM_SCAN_EXIT(Error);
    }
    return writeResults(dirResult, fileResult, changed);
}

// Lists the reported folders and what they lead to: one level more, then the trees of moved, new
// and vanished folders. The tables grow from step to step and the folders are compared again,
// because a later listing can show the other half of a move. Files are compared once, at the end.
bool CScanner::process(const QList<CPath>& changedPaths, bool* changed)
{
    m_Status = Success;
    if (changed)
        *changed = false;
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    if (changedPaths.isEmpty())
        QM_SCAN_EXIT(Success);
    Table fsDirs;
    Table fsFiles;
    Table dbDirs;
    Table dbFiles;
    for (const CPath& p : changedPaths) {
        if (!listFS(p, fsDirs, fsFiles, false))
            return false;
        if (!listDB(p, dbDirs, dbFiles, false))
            return false;
    }
    // One level more on both sides.
    const QStringList dbFolderKeys = dbDirs.keys();
    for (const QString& key : dbFolderKeys) {
        if (!listDB(keyPath(key), dbDirs, dbFiles, false))
            return false;
    }
    const QStringList fsFolderKeys = fsDirs.keys();
    for (const QString& key : fsFolderKeys) {
        if (!listFS(keyPath(key), fsDirs, fsFiles, false))
            return false;
    }
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    if (fullScanRequested() || hasNewChanges())
        QM_SCAN_EXIT(Rescan);

    CCompareResult dirResult;
    {
        // compare empties its tables, and the originals are still needed for further listings.
        // QHash shares its data until one side changes, so the real copying waits for the first
        // change.
        Table l = fsDirs;
        Table r = dbDirs;
        if (!compare(l, r, dirResult, true))
            return false;
    }
    // Moved folders: their contents are listed at the new and at the old
    // place until the number of moves stops changing.
    qint64 count = dirResult.moves.size() + dirResult.moveDiffs.size();
    qint64 previous = 0;
    // A round can bring up moves inside moved folders. Say /a became /b and holds c/d, the root
    // was reported and the create times match: /b and /b/c are found first, count 2. Listing both
    // trees whole adds /b/c/d and /a/c/d, which gives 3. The next round gives 3 again and ends the
    // loop.
    while (count != 0 && count != previous) {
        previous = count;
        const QList<CCompareResult::Pair> pairs = dirResult.moves + dirResult.moveDiffs;
        for (const CCompareResult::Pair& pair : pairs) {
            // The contents are on the disk at the new place and in the database at the old one, so
            // each side is listed where it has them.
            if (!listFS(keyPath(keyOf(pair.first)), fsDirs, fsFiles, true))
                return false;
            if (!listDB(keyPath(keyOf(pair.second)), dbDirs, dbFiles, true))
                return false;
        }
        Table l = fsDirs;
        Table r = dbDirs;
        // A success replaces dirResult as a whole, so moves from the round before are not counted
        // twice.
        if (!compare(l, r, dirResult, true))
            return false;
        count = dirResult.moves.size() + dirResult.moveDiffs.size();
    }
    if (!dirResult.singlesLeft.isEmpty() || !dirResult.singlesRight.isEmpty()) {
        // A new folder has contents on the disk only, a vanished one in the database only. Both
        // are listed to the bottom, so that the files and sub-folders in them get events of their
        // own.
        for (const CFileRecord& r : qAsConst(dirResult.singlesLeft)) {
            if (!listFS(keyPath(keyOf(r)), fsDirs, fsFiles, true))
                return false;
        }
        for (const CFileRecord& r : qAsConst(dirResult.singlesRight)) {
            if (!listDB(keyPath(keyOf(r)), dbDirs, dbFiles, true))
                return false;
        }
        // The last comparison of folders, so the original tables may be used up.
        if (!compare(fsDirs, dbDirs, dirResult, true))
            return false;
    }
    if (fullScanRequested())
        QM_SCAN_EXIT(Rescan);
    // A move or deletion rests on something being absent, which a newer change may explain, so the
    // run starts over. With just new or changed folders it goes on in spite of waiting
    // notifications.
    if ((!dirResult.moves.isEmpty() || !dirResult.moveDiffs.isEmpty() || !dirResult.singlesRight.isEmpty())
        && hasNewChanges())
        QM_SCAN_EXIT(Rescan);
    CCompareResult fileResult;
    if (!compare(fsFiles, dbFiles, fileResult, false))
        return false;
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    return writeResults(dirResult, fileResult, changed);
}

bool CScanner::compareFolderMatches(CFolderRows& dbFiles, CCompareResult& matches, qint64 fsCount,
                                    CCompareResult& result)
{
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    // The passes are those of diffFiles without the one by name, which matchFolder has done during
    // the walk. The rows are counted before the unmatched ones go over to matches.
    const qint64 dbCount = dbFiles.rowCount();
    dbFiles.takeUnmatched(matches);
    if (!diffSinglesByFingerprint(matches) || !diffSinglesByCreateTime(matches))
        return false;
    return takeCheckedResult(matches, fsCount, dbCount, result);
}

// Both runs end here. Folders are written before files, so that the event for a new folder is
// queued ahead of those for the files in it.
bool CScanner::writeResults(CCompareResult& dirResult, CCompareResult& fileResult, bool* changed)
{
    if (changed)
        *changed = dirResult.hasDifferences() || fileResult.hasDifferences();
    // A root lost during the scan would make its files look deleted, so it is checked again right
    // before events are made.
    if (!m_Space->checkSpaceRoot(false, false)) {
        // The Space said why (once): missing, or another folder.
        LOG_DEBUG << "CScanner::process" << "no scan of a missing or replaced root:" << m_Space->getSpaceRoot();
        QM_SCAN_EXIT(Abort);
    }
    if (losesMostFiles(fileResult))
        QM_SCAN_EXIT(Abort);
    if (!processResult(dirResult, true)) {
        LOG_CRITICAL << "CScanner::process" << "error processing dir compare result";
        return false;
    }
    if (!processResult(fileResult, false)) {
        LOG_CRITICAL << "CScanner::process" << "error processing file compare result";
        return false;
    }
    QM_SCAN_EXIT(keepGoing() ? Success : Abort);
}

// A folder that lost (nearly) every file at once lost its disk or was
// emptied behind the program's back far likelier than by the user's hand:
// nothing is sent until the user said which it was (and said it once).
bool CScanner::losesMostFiles(const CCompareResult& fileResult)
{
    // Asked for before the count is looked at, so also in a run that misses nothing.
    const bool consent = m_Space->takeMassDeletionConsent();
    // Moves have left this list by now, so a file that merely changed its place does not count as
    // missing.
    const qint64 missing = fileResult.singlesRight.size();
    if (consent || missing == 0)
        return false;
    quint64 known = 0;
    // Without the number of known files the share cannot be judged; returning true holds the
    // events back.
    if (!CDBAPI().getLocalFileCountAndSize(m_Space->getSpaceID(), &known, nullptr)) {
        exitProcessing(Error);
        return true;
    }
    if (!isMassLoss(missing, qint64(known), isFullScanType(m_Space->getCurrentScanJob().type())))
        return false;
    m_Space->stopForLostFiles(missing, qint64(known));
    return true;
}

// Every file gone is a lost folder whatever the Space's size: a small Space
// emptied while the program was stopped looks like that at its start, and
// nothing else tells it from the user's hand. The one exception is the last
// file deleted while the program watched: a watched folder that is swapped or
// unmounted is caught by its own events, so one file missing there is the
// user's. Beyond that, nine in ten of at least a few files gone at once.
bool CScanner::isMassLoss(qint64 missing, qint64 known, bool fullScan)
{
    if (missing <= 0 || known <= 0)
        return false;
    // The last file, 1 of 1, is a loss in a full scan but not in a run over watched folders; 2 of
    // 2 is a loss in both.
    if (missing >= known)
        return fullScan || missing > 1;
    // Multiplied out to stay in whole numbers: 9 of 10 gives 90 against 90 and is a loss, 8 of 9
    // gives 80 against 81 and is not.
    return missing >= kMassLossMinimum && missing * 10 >= known * 9;
}

// Works batch by batch and clears a list once its events are inserted, so after a failure result
// holds what has not been written, while earlier batches are not taken back. isDir picks the word
// for the log; the events take the kind from the records.
bool CScanner::processResult(CCompareResult& result, bool isDir)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    LOG_DEBUG << "CScanner::processResult"
              << result.toString(isDir ? QStringLiteral("Dirs") : QStringLiteral("Files"),
                                 QStringLiteral("%1 (FS)").arg(m_Space->getSpaceRoot().toString()),
                                 QStringLiteral("%2 (DB)").arg(m_Space->getSpaceName()));
    if (!result.hasDifferences()) {
        result.clear();
        QM_SCAN_EXIT(Success);
    }
    CFSDBOperations ops(m_Space, spaceTaskOf(m_Task));
    QList<CEvent> events;
    // The generator runs as the argument, so events is filled before the body starts. If it
    // failed, it has set the status itself and its half-filled list is not inserted. Clearing the
    // list after an insert keeps the next batch from sending the same events again.
    const auto write = [&](bool generated) {
        if (!generated)
            return false;
        if (!ops.insertFSEvents(events, false, false)) {
            exitProcessing(Error);
            return false;
        }
        events.clear();
        return true;
    };
    if (!write(generateFSFileCreated(result.singlesLeft, events)))
        return false;
    result.singlesLeft.clear();
    if (!write(generateFSFileModified(result.diffs, events)))
        return false;
    result.diffs.clear();
    if (!write(generateFSFileMoved(result.moves, events)))
        return false;
    result.moves.clear();
    if (!write(generateFSFileMoved(result.moveDiffs, events)))
        return false;
    result.moveDiffs.clear();
    // Deletions go last, so that the queue tells of new and moved entries before anything is taken
    // away.
    if (!write(generateFSFileDeleted(result.singlesRight, events)))
        return false;
    result.singlesRight.clear();
    QM_SCAN_EXIT(Success);
}

// ---- Event generation

CEvent CScanner::makeEvent(int type) const
{
    // Sets what the four kinds of event have in common; the generators add the attributes.
    CEvent event(static_cast<CEvent::EventType>(type));
    event.header.initialize(int(m_Space->getSpaceID()));
    event.header.setEventOrigin(CEventType::EO_Internal);
    return event;
}

// Made from the singles on the left, so the values are those found on the disk. The path is the
// parent folder's key, such as "/a/", and the name stands apart from it.
bool CScanner::generateFSFileCreated(const QList<CFileRecord>& records, QList<CEvent>& events)
{
    for (const CFileRecord& r : records) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        CEvent e = makeEvent(CEvent::ET_FS_FileCreated);
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, r.isDirectory());
        e.setString(CEventAttributeBase::AK_FS_FilePath, r.getPath());
        e.setString(CEventAttributeBase::AK_FS_FileName, r.getName());
        e.setULongLong(CEventAttributeBase::AK_FS_FSID, quint64(r.getFSID()));
        e.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(r.getSize()));
        e.setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, r.getCreated());
        e.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, r.getModified());
        events.append(e);
    }
    QM_SCAN_EXIT(Success);
}

bool CScanner::generateFSFileModified(const QList<CCompareResult::Pair>& pairs, QList<CEvent>& events)
{
    for (const CCompareResult::Pair& p : pairs) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        const CFileRecord& l = p.first;
        CEvent e = makeEvent(CEvent::ET_FS_FileModified);
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, l.isDirectory());
        e.setString(CEventAttributeBase::AK_FS_FilePath, l.getPath());
        e.setString(CEventAttributeBase::AK_FS_FileName, l.getName());
        // The old ID comes from the database row and the new one from the disk. They can differ
        // under the same name when a file was replaced and not written in place.
        e.setULongLong(CEventAttributeBase::AK_FS_FSID, quint64(p.second.getFSID()));
        e.setULongLong(CEventAttributeBase::AK_FS_NewFSID, quint64(l.getFSID()));
        e.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(l.getSize()));
        e.setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, l.getCreated());
        e.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, l.getModified());
        events.append(e);
    }
    QM_SCAN_EXIT(Success);
}

// Serves moves and moveDiffs alike. For /a/x moved to /b/y the old path and name are "/a/" and "x"
// from the row, the new ones "/b/" and "y" from the disk. Size and times are those on the disk.
bool CScanner::generateFSFileMoved(const QList<CCompareResult::Pair>& pairs, QList<CEvent>& events)
{
    for (const CCompareResult::Pair& p : pairs) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        const CFileRecord& l = p.first;
        const CFileRecord& r = p.second;
        CEvent e = makeEvent(CEvent::ET_FS_FileMoved);
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, l.isDirectory());
        e.setString(CEventAttributeBase::AK_FS_FilePath, r.getPath());
        e.setString(CEventAttributeBase::AK_FS_FileNewPath, l.getPath());
        e.setString(CEventAttributeBase::AK_FS_FileName, r.getName());
        e.setString(CEventAttributeBase::AK_FS_FileNewName, l.getName());
        e.setULongLong(CEventAttributeBase::AK_FS_FSID, quint64(r.getFSID()));
        e.setULongLong(CEventAttributeBase::AK_FS_NewFSID, quint64(l.getFSID()));
        e.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(l.getSize()));
        e.setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, l.getCreated());
        e.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, l.getModified());
        events.append(e);
    }
    QM_SCAN_EXIT(Success);
}

// Made from the singles on the right, so the values are those last recorded. Nothing is left on
// the disk to describe, so the event names the entry and its ID without size or times.
bool CScanner::generateFSFileDeleted(const QList<CFileRecord>& records, QList<CEvent>& events)
{
    for (const CFileRecord& r : records) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        CEvent e = makeEvent(CEvent::ET_FS_FileDeleted);
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, r.isDirectory());
        e.setString(CEventAttributeBase::AK_FS_FilePath, r.getPath());
        e.setString(CEventAttributeBase::AK_FS_FileName, r.getName());
        e.setULongLong(CEventAttributeBase::AK_FS_FSID, quint64(r.getFSID()));
        events.append(e);
    }
    QM_SCAN_EXIT(Success);
}
