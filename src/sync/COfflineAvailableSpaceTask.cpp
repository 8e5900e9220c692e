/*
 * Runs one time-limited pass of steps over a Space from performTask(), then decides when the next
 * pass comes. A step reports trouble through a false result, through m_Reschedule or both, and the
 * end of the pass turns these, m_Rescan and the spent budget into a delay. The folder steps share
 * m_OfflineFolders, which has to be collected before folders are purged and created and is emptied
 * again within the pass. m_LastUnpurgeFileID outlives the pass instead: it is the position reached
 * in a restore too long for one page.
 */
#include "sync/COfflineAvailableSpaceTask.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPair>
#include <QSet>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CCoordinatedTaskBody.h"
#include "core/CScanJob.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CTaskQueue.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBVersionFlag.h"
#include "fs/CDir.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/IBlobDownloader.h"

namespace {

// Files that are neither folders nor trashed; marked files.
constexpr int kOfflineLiveFiles = 4;
constexpr int kOfflineMarkedFiles = 28;
// Versions that are not deleted; pinned versions without an offline copy.
constexpr int kOfflineLiveVersions = 1;
constexpr int kOfflinePinnedVersions = 12;
// Bit 0 of a Space's flag word: every file is offline-available.
constexpr int kOfflineAllFiles = 0x1;
// The scan job a rescan request of this task asks for.
constexpr int kOfflineRescanJob = 6;

// The result is text for an SQL IN (...) list, so callers splice it into the statement instead of
// binding it.
QString offlineWantedFiles()
{
    return CDBFileFlag::getSqlValueList(CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable,
                                        CDBFileFlag::Directory | CDBFileFlag::Trashed | CDBFileFlag::Virtual
                                            | CDBFileFlag::InvalidPathName);
}

QString offlineWantedFolders()
{
    return CDBFileFlag::getSqlValueList(CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable,
                                        CDBFileFlag::Trashed | CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName);
}

bool offlineRestoring(quint32 phase)
{
    return phase == CSpace::P_UNPURGING_SPACE_IN_FS || phase == CSpace::P_UNPURGING_SPACE_FROM_BACKUP;
}

// Whether any file lies below the folder (links are not followed).
bool offlineHoldsFiles(const CPath& folder)
{
    QDirIterator it(folder.toString(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // Once a file turns up the rest of the tree is not walked; a tree of empty folders gives
    // false.
    return it.hasNext();
}

bool offlineRemoveFolder(const CPath& folder)
{
    CDir dir(folder.toString());
    // A failed removal still counts as success when the folder is gone afterwards or was not there
    // to begin with.
    if (dir.removeRecursively(folder) || !QFileInfo::exists(folder.toString()))
        return true;
    LOG_CRITICAL << "COfflineAvailableSpaceTask" << folder.toString();
    return false;
}

} // namespace

COfflineAvailableSpaceTask::COfflineAvailableSpaceTask(quint32 spaceID)
    : CSpaceTask(kTypeCode, int(spaceID), QStringLiteral("COfflineAvailableSpaceTask"),
                 QCoreApplication::translate("COfflineAvailableSpaceTask", "Handle offline available files"),
                 kTimeLimitMs)
{
}

COfflineAvailableSpaceTask::~COfflineAvailableSpaceTask() = default;

void COfflineAvailableSpaceTask::scheduleAsap(int priority, bool front)
{
    if (!isAllowedToRun())
        return;
    scheduleAsapInQueue(CTaskQueue::OfflineAvailableAsap, priority, front);
}

bool COfflineAvailableSpaceTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && space->canMakeOfflineAvailable();
}

void COfflineAvailableSpaceTask::setReschedule(int value)
{
    // The more urgent wish wins whatever the order of calls: eSoon after eAtOnce leaves eAtOnce,
    // while eAtOnce replaces eSoon.
    if (m_Reschedule == eNormal || value == eAtOnce)
        m_Reschedule = value;
}

// Returns false so that a caller can ask for the retry and report failure in one statement. An
// eAtOnce already set is kept.
bool COfflineAvailableSpaceTask::requestReschedule()
{
    if (m_Reschedule == eNormal)
        m_Reschedule = eSoon;
    return false;
}

// Tells a loop whether to go on after a failed operation. Abort alone ends the step; the other
// outcomes let the next row be tried and at most leave a wish behind for the end of the run.
bool COfflineAvailableSpaceTask::handleStatus(CFSDBOperations::Status status)
{
    switch (status) {
    case CFSDBOperations::Abort: return false;
    case CFSDBOperations::Rescan: m_Rescan = true; return true;
    case CFSDBOperations::Error:
    case CFSDBOperations::Delay:
    case CFSDBOperations::WaitForDownload: requestReschedule(); return true;
    default: return true;
    }
}

// False when the time limit is used up or the Space may not be worked on now. The steps return at
// once in both cases, and performTask() tells them apart with expired().
bool COfflineAvailableSpaceTask::mayGoOn()
{
    return checkRunnable(true, true, true);
}

bool COfflineAvailableSpaceTask::queryFailed()
{
    kxPrintAssert("ok", __FILE__, __LINE__);
    return requestReschedule();
}

bool COfflineAvailableSpaceTask::folderWorkOn()
{
    // The work is off only if the setting is present and false; a missing setting leaves it on.
    return !settings()->isScanQueueFlagSetAndFalse();
}

// Returns true when nothing has to be fetched, which includes the phases this step does not serve,
// and false when a query fails or the downloader refuses a resource.
bool COfflineAvailableSpaceTask::downloadMissingOfflineFiles()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    const quint32 phase = space->getPhase();
    if (phase != CSpace::P_ACTIVE && phase != CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS && !offlineRestoring(phase))
        return true;
    // While a backup folder is set, this phase starts no downloads. performTask() leaves the phase
    // before calling this step if that folder is missing or holds no files.
    if (phase == CSpace::P_UNPURGING_SPACE_FROM_BACKUP && !space->getBackupSpaceRoot().isEmpty()) {
        LOG_TRACE << "skip triggering downloads";
        return true;
    }
    const quint32 spaceID = space->getSpaceID();
    // With this bit set the first selection covers the live files and not just the marked ones;
    // the selection of pinned versions is the same either way.
    const bool allOffline = (space->getFlags() & kOfflineAllFiles) != 0;
    // Smallest first within each selection; a resource keeps its first size.
    QList<QPair<QByteArray, qint64>> resources;
    QSet<QByteArray> seen;
    CDBAPI api;
    // Appends the resources of one selection and returns false for a query that did not run. The
    // set is shared by both calls, so content that is both a missing current version and a pinned
    // version is requested once.
    const auto collect = [&](CDBQuery query) {
        if (!query.isActive())
            return false;
        while (query.next()) {
            const QByteArray resource = query.value(0).toByteArray();
            if (!resource.isEmpty() && !seen.contains(resource)) {
                seen.insert(resource);
                resources.append({resource, query.value(1).toLongLong()});
            }
        }
        return true;
    };
    // Current versions of files missing on disk, then pinned versions.
    if (!collect(api.getVersionResources(spaceID, CDBFileFlag::getSqlValues(allOffline ? kOfflineLiveFiles : kOfflineMarkedFiles), 2,
                                         CDBVersionFlag::getSqlValues(kOfflineLiveVersions), 1))
        || !collect(api.getVersionResources(spaceID, CDBFileFlag::getSqlValues(kOfflineLiveFiles), 0,
                                            CDBVersionFlag::getSqlValues(kOfflinePinnedVersions), 0)))
        return queryFailed();
    if (resources.isEmpty())
        return true;
    IBlobDownloader* downloader = IBlobDownloader::hook();
    bool allAccepted = true;
    // A refused resource does not hold back the ones after it; it only makes the step return false
    // and ask for a retry.
    for (const auto& resource : qAsConst(resources)) {
        if (downloader->downloadBlob(spaceID, resource.first, resource.second))
            m_DownloadsQueued = true;
        else
            allAccepted = false;
    }
    return allAccepted || requestReschedule();
}

// Handles one page of versions. A copy that cannot be removed asks for a later run but does not
// stop the page, whereas an invalid row ends the step.
bool COfflineAvailableSpaceTask::removeUnpinnedOfflineCopies()
{
    if (!mayGoOn())
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    CDBQuery query = CDBQuery::makeCachedQuery(CDBAPI::getVersionsWithNames());
    query.bind(0, space->getSpaceID());
    if (!query.execute() || !query.isSelect())
        return queryFailed();
    int rows = 0;
    while (query.next()) {
        ++rows;
        if (!mayGoOn())
            return false;
        CDBVersion version;
        if (!version.readFromQuery(query) || !version.isValid(true)) {
            kxPrintAssert("dbVersion.isValid()", __FILE__, __LINE__);
            return false;
        }
        if (!COfflineArchiveManager::instance()->removeFromOfflineCache(version, query.getString(QStringLiteral("Name"))))
            requestReschedule();
    }
    // A full page is taken as a sign that more rows wait: 1000 rows ask for a run at once, 999 do
    // not. This also overrides an eSoon set by a failed removal above.
    if (rows == kPageSize)
        setReschedule(eAtOnce);
    return true;
}

// The rows are read into a list before any file is touched. A file whose version ID in the folder
// is 0 is passed over, and a failure on another one ends the step only if the status is Abort.
bool COfflineAvailableSpaceTask::purgeLocalFiles()
{
    if (!mayGoOn())
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    CDBQuery query = CDBQuery::makeCachedQuery(CDBAPI::getLocalFilesOfSpace());
    query.bind(0, space->getSpaceID());
    bool ok = false;
    QList<CDBFile> files;
    if (query.execute())
        files = CDBFile::listFromQuery(query, &ok);
    if (!ok)
        return queryFailed();
    CFSDBOperations ops(space.data(), this);
    int handled = 0;
    for (CDBFile file : files) {
        if (!mayGoOn())
            return false;
        // A file displaced by a name conflict stays in the folder as a copy.
        if (file.getCurrentVersionIDInFS() != 0 && !ops.keepDisplacedFileAsCopy(file) && !handleStatus(ops.status()))
            return false;
        ++handled;
    }
    if (handled < files.size())
        requestReschedule();
    return true;
}

bool COfflineAvailableSpaceTask::collectOfflineFolders()
{
    if (!mayGoOn())
        return false;
    // A filled set is reused as it stands, so performTask() has to clear it before a new
    // collection.
    if (!m_OfflineFolders.isEmpty())
        return true;
    const QSharedPointer<CSpace> space = taskSpace();
    // The first half yields the parent paths of wanted files, the second the full paths of wanted
    // folders, both in the form "/a/b/". Each half has its own SpaceID placeholder, hence the two
    // binds.
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT Path AS P FROM tbl_file WHERE SpaceID = ? AND Flags IN (%1) AND Path != '/' GROUP BY P "
                       "UNION SELECT (Path || Name || '/') AS P FROM tbl_file WHERE SpaceID = ? AND Flags IN (%2) "
                       "AND Name != '/' GROUP BY (Path || Name || '/') ")
            .arg(offlineWantedFiles(), offlineWantedFolders()));
    query.bind(0, space->getSpaceID());
    query.bind(1, space->getSpaceID());
    if (!query.execute() || !query.isSelect())
        return queryFailed();
    while (query.next()) {
        if (!mayGoOn())
            return false;
        const QString key = query.value(0).toString();
        if (key.isEmpty())
            continue;
        // For "/a/b/c/" the loop below finds the slash at 4 and adds "/a/b/", then the one at 2
        // and adds "/a/". The slash at 0 ends it.
        m_OfflineFolders.insert(key);
        // Every folder above a wanted one is wanted too (never the root).
        for (int at = key.lastIndexOf(QLatin1Char('/'), key.size() - 2); at >= 1;
             at = key.lastIndexOf(QLatin1Char('/'), at - 1))
            m_OfflineFolders.insert(key.left(at + 1));
    }
    return true;
}

bool COfflineAvailableSpaceTask::purgeUnneededFolders()
{
    return changeFolders(CDBAPI::getLocalFilesDescending(), false, &CFSDBOperations::purgeDirectory);
}

bool COfflineAvailableSpaceTask::createNeededFolders()
{
    return changeFolders(CDBAPI::getMissingLocalFiles(), true, &CFSDBOperations::unPurgeDirectory);
}

// Shared loop of the purge and create steps, which differ in the query, the wanted side of
// m_OfflineFolders and the operation. The key tested is path, name and a closing slash, as in the
// collecting query: path "/a/" and name "b" give "/a/b/". The set must be collected beforehand,
// since a folder missing from it counts as unwanted.
bool COfflineAvailableSpaceTask::changeFolders(const QString& sql, bool wanted,
                                               bool (CFSDBOperations::*change)(CDBFile&))
{
    if (!mayGoOn())
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, space->getSpaceID());
    bool ok = false;
    QList<CDBFile> dirs;
    if (query.execute())
        dirs = CDBFile::listFromQuery(query, &ok);
    if (!ok)
        return queryFailed();
    CFSDBOperations ops(space.data(), this);
    for (CDBFile dir : dirs) {
        if (!mayGoOn())
            return false;
        // Purging takes the folders no longer wanted, creating those wanted.
        if (m_OfflineFolders.contains(dir.getPath() + dir.getName() + QLatin1Char('/')) != wanted)
            continue;
        // A failed folder is left for a later run and the next one is tried, unless the status is
        // Abort.
        if (!(ops.*change)(dir) && !handleStatus(ops.status()))
            return false;
    }
    return true;
}

// Handles one page of rows, each a file paired with one version. A row can lead to an unpurge into
// the Space folder, a copy into the offline cache, or both.
bool COfflineAvailableSpaceTask::unpurgeFilesOrCopyToOfflineCache()
{
    if (!mayGoOn())
        return false;
    const QSharedPointer<CSpace> space = taskSpace();
    const quint32 spaceID = space->getSpaceID();
    const quint32 phase = space->getPhase();
    const bool restoring = offlineRestoring(phase);
    const int pageSize = restoring ? kRestorePageSize : kPageSize;
    // Outside a restore the selection starts from the first file in each run. A restore goes on
    // behind the last file ID it handled.
    const quint32 startID = restoring ? m_LastUnpurgeFileID : 0;
    // Content at hand: a package of the Space in one of the present states.
    const QString atHand = phase == CSpace::P_UNPURGING_SPACE_FROM_BACKUP
        ? QString()
        : QStringLiteral(" AND v.ResourceID IN (SELECT ResourceID FROM tbl_package WHERE SpaceID = %1 AND "
                         "Status BETWEEN 1 AND 7)")
              .arg(spaceID);
    const QString after = startID != 0 ? QStringLiteral(" AND f.ID > %1").arg(startID) : QString();
    const QString status = QStringLiteral("(SELECT p.Status FROM tbl_package p WHERE p.ResourceID = v.ResourceID) "
                                          "AS PackageStatus");
    // The first half finds files whose version on disk is not the current one, the second pinned
    // versions without a copy; UNION merges a version found by both. The multi-argument arg()
    // fills %1 to %6 in one go, then page size and Space ID take %7 and %8, so the order of these
    // calls matters. A restore must sort by ID because its cursor skips all IDs up to the last one
    // handled.
    const QString sql
        = QStringLiteral("SELECT f.*, v.ID AS vID, %1 FROM tbl_file f, tbl_version v WHERE f.SpaceID = %8 AND "
                         "v.ID = f.CurrentVersionID AND f.Flags IN (%2) AND f.CurrentVersionIDInFS != f.CurrentVersionID"
                         "%3%4 UNION SELECT f.*, v.ID AS vID, %1 FROM tbl_file f, tbl_version v WHERE f.SpaceID = %8 AND "
                         "v.FileID = f.ID AND v.Flags IN (%5)%3%4 ORDER BY %6 LIMIT %7")
              .arg(status, offlineWantedFiles(), atHand, after, CDBVersionFlag::getSqlValues(kOfflinePinnedVersions),
                   restoring ? QStringLiteral("ID ASC") : QStringLiteral("PackageStatus DESC"))
              .arg(pageSize)
              .arg(spaceID);
    QElapsedTimer timer;
    timer.start();
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    if (!query.execute() || !query.isSelect())
        return queryFailed();
    // The rows are gathered first, so the loop below does not step through the query while it
    // changes files and versions.
    QList<QPair<CDBFile, quint32>> rows;
    while (query.next()) {
        CDBFile file;
        if (!file.readFromQuery(query) || !file.isValid(true)) {
            kxPrintAssert("dbFile.isValid()", __FILE__, __LINE__);
            return requestReschedule();
        }
        rows.append({file, query.getUInt(QStringLiteral("vID"))});
    }
    LOG_INFO << QStringLiteral("query.execute = %1 msec - rows = %2").arg(timer.elapsed()).arg(rows.size());

    // These conditions are read once for the page and block only the unpurge. Copies into the
    // offline cache are still made when the Space folder is missing.
    const quint32 errors = space->getErrorFlags();
    const bool unpurgeAllowed
        = folderWorkOn() && !(errors & CSpace::EF_PathNotFound) && !(errors & CSpace::EF_NoFreeDiskSpace);
    CFSDBOperations ops(space.data(), this);
    ops.beginRestoreGroup();
    int handled = 0;
    for (auto& row : rows) {
        if (!mayGoOn())
            return false;
        CDBFile& file = row.first;
        bool ok = false;
        // The version is loaded afresh by its ID, so the flags tested below are its present ones
        // and not those of the query.
        CDBVersion version = CDBVersion::getVersionByID(row.second, &ok);
        if (!ok || !version.isValid(true)) {
            kxPrintAssert("dbVersion.isValid()", __FILE__, __LINE__);
            return requestReschedule();
        }
        // Only the current version may go into the Space folder. If a file's current version is 9,
        // none is on disk and version 5 is pinned, row 9 is unpurged and row 5 is at most copied
        // to the cache.
        if (unpurgeAllowed && version.getID() == file.getCurrentVersionID()
            && file.getCurrentVersionIDInFS() != version.getID()
            && (file.getFlags() & CDBFileFlag::OfflineAvailable)) {
            if (!ops.unPurgeFileVersion(file, version) && !handleStatus(ops.status()))
                return false;
        }
        // Rows from the first half of the query need not be pinned, so the pin and the missing
        // copy are checked here again.
        if ((version.getFlags() & CDBVersionFlag::VersionOfflineAvailable)
            && !(version.getFlags() & CDBVersionFlag::OfflineArchived)) {
            if (!COfflineArchiveManager::instance()->copyToOfflineCache(version, file.getName()))
                requestReschedule();
        }
        ++handled;
        // Moved after each row, so a restore cut short by the time limit resumes behind this file
        // in the next run.
        if (restoring)
            m_LastUnpurgeFileID = file.getID();
    }
    if (!ops.flushRestored())
        requestReschedule();
    // After a full page the cursor stays, and the next run continues from it; a shorter page
    // resets it to 0, which performTask() reads as the end of the restore. With one row per file
    // and enough time, 9000 files take pages of 4000, 4000 and 1000.
    if (rows.size() == pageSize)
        setReschedule(eAtOnce);
    else if (handled < rows.size())
        requestReschedule();
    else
        m_LastUnpurgeFileID = 0;
    LOG_TRACE << "rowsProcessed:" << handled << "m_LastUnpurgeFileID:" << m_LastUnpurgeFileID;
    return true;
}

// Removes version folders that no version flagged OfflineArchived accounts for. Runs just before a
// restored Space becomes active, and a false result holds that change back.
bool COfflineAvailableSpaceTask::cleanUpOfflineCache()
{
    const QSharedPointer<CSpace> space = taskSpace();
    const CPath folder = COfflineArchiveManager::instance()->getSpaceOfflinePath(space->getSpaceID());
    if (folder.isEmpty() || !QFileInfo::exists(folder.toString()) || !offlineHoldsFiles(folder))
        return true;
    CDBAPI api;
    CDBQuery query = api.getVersionsOfSpaceFlags(space->getSpaceID(), QString(),
                                                 CDBVersionFlag::getSqlValueList(CDBVersionFlag::OfflineArchived, 0));
    if (!query.isActive())
        return queryFailed();
    QSet<QByteArray> cached;
    while (query.next())
        cached.insert(query.getByteArray(QStringLiteral("GlobalID")));
    // With no archived version left the Space's whole cache folder can go in one piece.
    if (cached.isEmpty())
        return offlineRemoveFolder(folder);
    bool result = true;
    QSet<QString> dropped;
    QDirIterator it(folder.toString(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The folder that directly holds a file is named after the version's global ID, so its
        // name is what gets looked up. A folder already tried is skipped, as the iterator may
        // still deliver more of its files.
        const QFileInfo info(it.next());
        const QString holder = info.absolutePath();
        if (dropped.contains(holder) || cached.contains(info.dir().dirName().toLatin1()))
            continue;
        dropped.insert(holder);
        // The call stands before && so that the removal is attempted even after an earlier one
        // failed.
        result = offlineRemoveFolder(CPath(holder)) && result;
    }
    return result;
}

void COfflineAvailableSpaceTask::performTask()
{
    const CCoordinatedTaskBody body(this, true);
    if (!body.isReady())
        return;
    const QSharedPointer<CSpace>& space = body.space();
    // The wishes of the previous run are dropped here, but m_LastUnpurgeFileID is kept on purpose,
    // as it carries a restore from run to run.
    m_Reschedule = eNormal;
    m_Rescan = false;
    m_DownloadsQueued = false;
    LOG_TRACE << "start processing";

    const CPath backup = space->getBackupSpaceRoot();
    if (space->getPhase() == CSpace::P_UNPURGING_SPACE_FROM_BACKUP && !backup.isEmpty()) {
        CDir dir(backup.toString());
        // A backup that is missing or empty has nothing to restore from, so the phase moves on
        // before the first step, which can then request downloads. The cursor returns to 0 because
        // the new phase has to go through the files from the start.
        if (!dir.existsCS() || !offlineHoldsFiles(backup)) {
            bool changed = false;
            if (!space->setPhaseAndOptions(CSpace::P_UNPURGING_SPACE_IN_FS, CSpace::PF_MoveFilesFromBackupInFS, true,
                                           &changed)) {
                LOG_CRITICAL << "failed to set space phase active";
                return;
            }
            m_LastUnpurgeFileID = 0;
        }
    }
    // The run ends between steps once it may not go on and has not merely
    // used up its budget.
    const auto stopped = [&] { return !checkRunnable(false, true, true) && !expired(); };

    bool ok = downloadMissingOfflineFiles();
    if (stopped())
        return;
    // The step is called before ok is tested, so a failure in one step does not keep the next from
    // running. The same order is used for the folder steps.
    ok = removeUnpinnedOfflineCopies() && ok;
    if (stopped())
        return;
    if (folderWorkOn() && !(space->getErrorFlags() & CSpace::EF_PathNotFound)) {
        ok = purgeLocalFiles() && ok;
        // An old set would make collectOfflineFolders() return early with outdated folders.
        m_OfflineFolders.clear();
        if (stopped())
            return;
        ok = collectOfflineFolders() && ok;
        if (stopped()) {
            m_OfflineFolders.clear();
            return;
        }
        // Purging and creating read the same set, so it is cleared only after both or when the run
        // ends between them.
        ok = purgeUnneededFolders() && ok;
        if (stopped()) {
            m_OfflineFolders.clear();
            return;
        }
        ok = createNeededFolders() && ok;
        m_OfflineFolders.clear();
        if (stopped())
            return;
    }
    // Kept apart from ok because the phase change below depends on this step alone, while the
    // delay of the next run depends on all steps.
    const bool done = unpurgeFilesOrCopyToOfflineCache();
    const bool allOk = ok && done;

    const quint32 phase = space->getPhase();
    // A cursor of 0 after a successful step means that the last page was short and no restore rows
    // are left behind it.
    if (offlineRestoring(phase) && done && m_LastUnpurgeFileID == 0) {
        // A restore from backup passes through P_UNPURGING_SPACE_IN_FS before it becomes active,
        // so the files are gone through a second time, now limited to content with a package at
        // hand.
        const quint32 newPhase
            = phase == CSpace::P_UNPURGING_SPACE_FROM_BACKUP ? CSpace::P_UNPURGING_SPACE_IN_FS : CSpace::P_ACTIVE;
        LOG_TRACE << "oldPhase:" << phase << "newPhase:" << newPhase;
        // On failure the phase stays as it is, and the next run comes back to this point.
        if (newPhase == CSpace::P_ACTIVE && !cleanUpOfflineCache()) {
            setReschedule(expired() ? eAtOnce : eSoon);
        } else {
            bool changed = false;
            if (!space->setPhaseAndOptions(newPhase, CSpace::PF_MoveFilesFromBackupInFS, true, &changed)) {
                LOG_CRITICAL << "failed to set space phase active";
                requestReschedule();
            } else if (changed && newPhase == CSpace::P_ACTIVE) {
                // The Space has just become active, so its task states are refreshed and the phase
                // task, if there is one, is asked to run.
                space->updateTaskStates(false);
                if (CTask* phaseTask = spaceManager()->phaseTask())
                    phaseTask->scheduleAsap();
            } else if (changed) {
                m_Reschedule = eAtOnce;
            }
        }
    }
    LOG_TRACE << "finished processing";

    // A run that used up its time still has to plan its successor; a Space that may not be worked
    // on for another reason gets no new run from here.
    if (checkRunnable(false, true, true) || expired()) {
        if (m_Rescan)
            space->addScanJob(CScanJob(kOfflineRescanJob), 0);
        else
            space->clearRescanErrors(this);
        // Urgency is tested from high to low. A full page together with a failed step leads to a
        // run at once, a failed step alone to one in 60000 ms, and a quiet run to one in 300000
        // ms.
        if (m_Reschedule == eAtOnce || expired()) {
            LOG_INFO << "scheduleAsap -" << "ok:" << allOk << "m_Reschedule:" << m_Reschedule << "hasExpired:"
                     << expired();
            scheduleAsap();
        } else if (m_Reschedule == eSoon || m_Rescan || !allOk) {
            LOG_INFO << "schedule ONE_MINUTE -" << "ok:" << allOk << "m_Reschedule:" << m_Reschedule
                     << "m_Rescan:" << m_Rescan;
            scheduleIn(kSoonMs);
        } else {
            LOG_INFO << "schedule FIVE_MINUTES";
            scheduleIn(kIdleMs);
        }
    }
}
