/*
 * Lists a folder tree from the disk and from the database and sorts the two sides into equal
 * entries, changes, moves and singles. The disk walk and the row readers put their records under
 * the same form of key, "/a/b", and the comparison pairs them by key first. What stays unpaired
 * then goes through further passes that look for the same item under another name or place. Left
 * stands for the disk and right for the database throughout. The steps share one status: a step
 * that fails sets it and returns false, and its caller passes the false on.
 */
#include "sync/CScanner.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QMetaEnum>
#include <QMultiHash>
#include <QSqlRecord>

#include "CContext.h"
#include "fs/CDirListing.h"
#include "fs/CFSFilter.h"
#include "fs/CFSFilterCache.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "fs/CTemporaryCopyNames.h"
#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CTask.h"
#include "db/CDBAPI.h"
#include "db/CDBFileScanRows.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"

// The context object is a local of the block, so it is alive while exitProcessing logs. The
// do-while(false) makes the two statements one, so that the macro can be the unbraced body of an
// if.
#define QM_SCAN_EXIT(status)                                                                                           \
    do {                                                                                                               \
        CContext qmExitContext("src/sync/CScanner:" QM_SCAN_STRINGIFY(__LINE__));                                      \
        return exitProcessing(status);                                                                                 \
    } while (false)
// Two levels are needed: # does not expand its argument, so the inner macro alone would give the
// text "__LINE__" instead of the number.
#define QM_SCAN_STRINGIFY(x) QM_SCAN_STRINGIFY2(x)
#define QM_SCAN_STRINGIFY2(x) #x

namespace {
// Folders, files, hidden and system entries; no links, no dot entries.
const QDir::Filters kScanFilters = QDir::Filters(0x630b);
} // namespace

// Neither pointer is owned. A null task makes keepGoing ask the Space instead; a null Space makes
// the listing steps exit with Error.
CScanner::CScanner(Status status, CTask* task, CSpace* space, bool compareContent)
    : m_Status(status)
    , m_Task(task)
    , m_Space(space)
    , m_CompareContent(compareContent)
{
}

CScanner::~CScanner() = default;

// Status 1 gives "CScanner::Abort (1)". For a number outside the enum valueToKey returns null, and
// a "?" stands in for the name.
QString CScanner::statusToString(int status)
{
    const char* key = QMetaEnum::fromType<Status>().valueToKey(status);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QStringLiteral("CScanner"), key ? QString::fromLatin1(key) : QStringLiteral("?"))
        .arg(status);
}

// Stores the status and turns it into the bool that the steps return. A later Success replaces an
// earlier failure, so a caller has to return on the first false instead of going on to the next
// step.
bool CScanner::exitProcessing(Status status)
{
    // When a step and then its caller exit with the same failure, just the first of them is
    // logged.
    if (status != m_Status && status != Success)
        LOG_DEBUG << "CScanner::exitProcessing"
                  << QStringLiteral("Status changed from %1 to %2").arg(statusToString(m_Status), statusToString(status));
    m_Status = status;
    return m_Status == Success;
}

// With a task its answer alone counts; the Space is asked when there is no task. With neither the
// answer is no, so the scan stops at its first check.
bool CScanner::keepGoing()
{
    if (m_Task)
        return m_Task->checkRunnable(false, true, true);
    if (m_Space)
        return m_Space->canScan();
    kxPrintAssert("m_Space", __FILE__, __LINE__);
    return false;
}

// ---- Listings

bool CScanner::getFSEntries(const CPath& scanPath, Table& files, Table& dirs, bool recursive)
{
    // The tables change places here: tableVisitor takes the folders first. Both have the same
    // type, so the compiler would not notice a mix-up.
    return listFSEntries(scanPath, recursive, tableVisitor(dirs, files));
}

// The visitor keeps references, so both tables must outlive the walk. Entries are added to what
// the tables already hold, and a key listed twice just replaces its record. That lets a run list
// overlapping folders into one pair of tables.
CScanner::FolderVisitor CScanner::tableVisitor(Table& dirs, Table& files)
{
    return [&dirs, &files](const QString& folderKey, const QList<CFileRecord>& folderDirs,
                           const QList<CFileRecord>& folderFiles) {
        for (const CFileRecord& record : folderDirs)
            dirs.insert(folderKey + record.getName(), record);
        for (const CFileRecord& record : folderFiles)
            files.insert(folderKey + record.getName(), record);
        return true;
    };
}

// A path that does not exist is no failure: nothing is visited, the status is Success, and the
// rows of the database then stand alone as missing. The Space root is therefore checked first, as
// a lost root would otherwise look like a folder emptied of its files.
bool CScanner::listFSEntries(const CPath& scanPath, bool recursive, const FolderVisitor& visit)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    if (!m_Space->checkSpaceRoot(false, false)) {
        LOG_CRITICAL << "CScanner::getFSEntries" << "space root does not exist:" << m_Space->getSpaceRoot();
        QM_SCAN_EXIT(Abort);
    }
    const CFileInfo info(scanPath);
    if (info.exists(Qt::CaseSensitive, kScanFilters | QDir::NoSymLinks)) {
        if (!info.isDir()) {
            LOG_CRITICAL << "CScanner::getFSEntries" << "path to scan is not a directory:" << scanPath;
            // A file in the place of the folder queues an error scan of the Space, which begins by
            // resetting the queued events.
            m_Space->addScanJob(CScanJob(CScanJob::ST_Error), 0);
            QM_SCAN_EXIT(Error);
        }
        const CFSVolumeInfo volume(m_Space->getSpaceRoot());
        if (!walkFolders(scanPath, m_Space->getSpaceRoot(), *fsFilter(), &volume, recursive, visit)) {
            LOG_CRITICAL << "CScanner::getFSEntries" << "error scanning path" << scanPath;
            // The status was set where the walk ended. Exiting with Error here would hide an
            // Abort.
            return false;
        }
    }
    QM_SCAN_EXIT(Success);
}

// A temporary copy of the program's own that no copy of this process is
// writing was left by an earlier run that ended mid-copy: it goes at once, so
// that the folder holds only the user's files.
void CScanner::removeStaleCopy(const CPath& folder, const CDirListing::FactEntry& entry)
{
    const QByteArray leaf = QFile::encodeName(entry.name);
    // A claimed name belongs to a copy that is running now; unlinking it would take the file away
    // from under its writer.
    if (entry.facts.isDir || !CFile::isTemporaryCopyName(leaf) || CTemporaryCopyNames::isClaimed(leaf))
        return;
    const QByteArray path = QFile::encodeName(CPath(folder).append(entry.name).toString());
    // A failed removal is only logged. The entry was ignored already, so it does not reach the
    // comparison either way.
    if (::unlink(path.constData()) == 0)
        LOG_INFO << "CScanner::scan" << "removed a temporary copy left by a crash:" << QFile::decodeName(path);
    else
        LOG_WARNING << "CScanner::scan" << "cannot remove a stale temporary copy" << QFile::decodeName(path)
                    << qt_error_string(errno);
}

// The same walk for a caller with its own root, filter and volume. The checks that listFSEntries
// makes on the Space root and on the path are not made here.
bool CScanner::scan(const CPath& scanPath, const CPath& basePath, Table& dirs, Table& files, const CFSFilter& filter,
                    const CFSVolumeInfo* volume, bool recursive)
{
    return walkFolders(scanPath, basePath, filter, volume, recursive, tableVisitor(dirs, files));
}

// Keeps a list of open folders instead of calling itself, so a deep tree does not use up the call
// stack. takeLast goes down into the sub-folder found last, so a visitor cannot count on an order
// among siblings. A folder is handed over once its whole listing has been filtered.
bool CScanner::walkFolders(const CPath& scanPath, const CPath& basePath, const CFSFilter& filter,
                           const CFSVolumeInfo* volume, bool recursive, const FolderVisitor& visit)
{
    // Keys are relative to basePath, so a folder outside it has no key.
    if (!scanPath.startsWith(basePath, Qt::CaseSensitive)) {
        kxPrintAssert("basePath.isSuperPath(scanPath, Qt::CaseSensitive)", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    // Folders as (absolute path, key form with trailing '/').
    QString firstKey = QStringLiteral("/");
    // With basePath /s, scanning /s/a/b starts with the key "/a/b/", and scanning /s itself with
    // "/". A "." component is skipped so that it does not get into the keys.
    for (const QString& component : scanPath.relativeTo(basePath).components(true)) {
        if (component != QLatin1String("."))
            firstKey += component + QLatin1Char('/');
    }
    QList<QPair<CPath, QString>> pending{{scanPath, firstKey}};
    QList<CDirListing::FactEntry> entries;
    QList<CFileRecord> folderDirs;
    QList<CFileRecord> folderFiles;
    CFSFilterCache filterCache(filter);
    while (!pending.isEmpty()) {
        const QPair<CPath, QString> folder = pending.takeLast();
        if (!CDirListing::listFacts(folder.first, entries))
            continue; // gone or unreadable meanwhile: the database side shows what is missing
        folderDirs.clear();
        folderFiles.clear();
        for (const CDirListing::FactEntry& entry : qAsConst(entries)) {
            if (!keepGoing())
                QM_SCAN_EXIT(Abort);
            // An ignored entry is left out; the entries below an ignored
            // folder are matched one by one like all others.
            const bool ignored = filterCache.match(folder.second, entry.name);
            // Queued before the ignored entries are dropped below, since an ignored folder may
            // hold entries that the filter lets through. The key gets its trailing '/' here, so
            // that names can be added to it directly.
            if (entry.facts.isDir && recursive)
                pending.append({CPath(folder.first).append(entry.name), folder.second + entry.name + QLatin1Char('/')});
            // Stale copies are looked for among ignored entries only; a file that the filter lets
            // through is not removed, whatever its name.
            if (ignored) {
                removeStaleCopy(folder.first, entry);
                continue;
            }
            const CFileRecord record = CFileRecord::fromFacts(folder.second, entry.name, entry.facts, basePath, volume);
            (entry.facts.isDir ? folderDirs : folderFiles).append(record);
        }
        // A visitor that ends the walk has to set the status itself, as the one of the full scan
        // does.
        if (!visit(folder.second, folderDirs, folderFiles))
            return false;
    }
    // Asked once more, so that a stop request that came after the last entry gives Abort and not
    // Success.
    QM_SCAN_EXIT(keepGoing() ? Success : Abort);
}

namespace {
// The root has an empty text in this form, while its rows are looked up under "/".
QString dbFolderText(const CPath& path)
{
    QString text = path.toString(true, false);
    if (text.isEmpty())
        text = QStringLiteral("/");
    return text;
}
} // namespace

// Size, fingerprint and modify time are not read for folders and get empty values, so folders are
// paired by key and create time, not by content.
bool CScanner::getDBDirEntries(const CPath& path, Table& dirs, bool recursive)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    CDBAPI api;
    CDBQuery rows = api.getDirectoriesInFolder(m_Space->getSpaceID(), dbFolderText(path), recursive);
    // Columns by position: a look-up by name per value costs more than the row.
    const QSqlRecord columns = rows.record();
    const int cPath = columns.indexOf(QStringLiteral("Path"));
    const int cName = columns.indexOf(QStringLiteral("Name"));
    const int cFSID = columns.indexOf(QStringLiteral("FSID"));
    const int cAttributes = columns.indexOf(QStringLiteral("Attributes"));
    const int cPermissions = columns.indexOf(QStringLiteral("Permissions"));
    const int cCreated = columns.indexOf(QStringLiteral("CreateTime"));
    while (rows.next()) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        // Naming the base class calls Qt's own look-up by position, even if CDBQuery has a value()
        // of its own.
        const QString rowPath = rows.QSqlQuery::value(cPath).toString();
        const QString name = rows.QSqlQuery::value(cName).toString();
        const CFileRecord record = CFileRecord::fromValues(
            true, rowPath, name, rows.QSqlQuery::value(cFSID).toLongLong(), 0,
            rows.QSqlQuery::value(cAttributes).toUInt(), rows.QSqlQuery::value(cPermissions).toUInt(), QByteArray(),
            nullptr, rows.QSqlQuery::value(cCreated).toDouble(), 0.0);
        // The path has to end with '/' for this key to equal the one from the disk walk, which is
        // the folder key plus the name.
        dirs.insert(rowPath + name, record);
    }
    QM_SCAN_EXIT(Success);
}

// After a failure midway, files keeps the rows read so far, so the table is of use only if this
// returns true.
bool CScanner::getDBFileEntries(const CPath& path, Table& files, bool recursive)
{
    return readDBFileRows(path, recursive,
                          [&files](const CFileRecord& record) { files.insert(keyOf(record), record); });
}

// Hands over one row at a time, so that the caller chooses how to keep them: in a table, or
// grouped by folder for the full scan. take runs while the database lock is held, so it should be
// short and must not ask for the Space's lock. Rows handed over before a failure are not taken
// back.
bool CScanner::readDBFileRows(const CPath& path, bool recursive, const std::function<void(const CFileRecord&)>& take)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    // Read straight from the statement inside a transaction: a row cache of
    // every file of the Space would stay with the prepared statement after
    // the scan, for as long as the thread lives.
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_SCAN_EXIT(Error);
    CDBQuery rows = CDBFileScanRows::rows(m_Space->getSpaceID(), dbFolderText(path), recursive);
    // Tells a failed statement from a folder without files. Taken as empty, it would make the
    // files on the disk look new.
    if (!rows.isActive())
        QM_SCAN_EXIT(Error);
    const QSqlRecord columns = rows.record();
    const int cPath = columns.indexOf(QStringLiteral("Path"));
    const int cName = columns.indexOf(QStringLiteral("Name"));
    const int cFSID = columns.indexOf(QStringLiteral("FSID"));
    const int cSize = columns.indexOf(QStringLiteral("Size"));
    const int cAttributes = columns.indexOf(QStringLiteral("Attributes"));
    const int cPermissions = columns.indexOf(QStringLiteral("Permissions"));
    const int cFingerprint = columns.indexOf(QStringLiteral("Fingerprint"));
    const int cCreated = columns.indexOf(QStringLiteral("FileCreateTime"));
    const int cModified = columns.indexOf(QStringLiteral("VersionCreateTime"));
    // The walk holds the database lock: whether to stop is asked once it is
    // let go (asking takes the Space's lock).
    while (rows.next()) {
        take(CFileRecord::fromValues(
            false, rows.QSqlQuery::value(cPath).toString(), rows.QSqlQuery::value(cName).toString(),
            rows.QSqlQuery::value(cFSID).toLongLong(), rows.QSqlQuery::value(cSize).toLongLong(),
            rows.QSqlQuery::value(cAttributes).toUInt(), rows.QSqlQuery::value(cPermissions).toUInt(),
            rows.QSqlQuery::value(cFingerprint).toByteArray(), nullptr, rows.QSqlQuery::value(cCreated).toDouble(),
            rows.QSqlQuery::value(cModified).toDouble()));
    }
    // Finished before the commit, so that the statement is no longer reading when the transaction
    // ends.
    rows.finish();
    if (!transaction.commit())
        QM_SCAN_EXIT(Error);
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    QM_SCAN_EXIT(Success);
}

// ---- Comparison

bool CScanner::compare(Table& left, Table& right, CCompareResult& result, bool isDir)
{
    if (!m_Space)
        QM_SCAN_EXIT(Error);
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    // Counted now because the comparison empties both tables. A caller that needs its tables
    // afterwards has to pass copies.
    const qint64 fsCount = left.size();
    const qint64 dbCount = right.size();
    // A separate result, so that the caller's one keeps its old content unless the comparison
    // succeeds and the counts add up.
    CCompareResult fresh;
    if (!(isDir ? diffDirs(left, right, fresh) : diffFiles(left, right, fresh)))
        return false;
    return takeCheckedResult(fresh, fsCount, dbCount, result);
}

// Catches an entry that was lost or counted twice on the way, before it turns into a missing or a
// wrong event. A pair counts for both sides: three files against two rows, with two pairs and one
// single file, must give 5 in total, 3 on the left and 2 on the right.
bool CScanner::takeCheckedResult(CCompareResult& fresh, qint64 fsCount, qint64 dbCount, CCompareResult& result)
{
    if (fresh.totalCount() != fsCount + dbCount) {
        kxPrintAssert("(cmpRes.totalCount() == (fsCount + dbCount))", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    if (fresh.totalLeftCount() != fsCount) {
        kxPrintAssert("(cmpRes.totalLeftCount() == fsCount)", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    if (fresh.totalRightCount() != dbCount) {
        kxPrintAssert("(cmpRes.totalRightCount() == dbCount)", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    result = fresh;
    QM_SCAN_EXIT(Success);
}

// Goes from the strongest evidence to the weakest: same key, same fingerprint, same create time. A
// pass works on the singles that the one before left over, so a file still in its place is not
// taken for a move.
bool CScanner::diffFiles(Table& left, Table& right, CCompareResult& result)
{
    if (!diffNameMatches(left, right, result) || !diffSinglesByFingerprint(result)
        || !diffSinglesByCreateTime(result))
        return false;
    QM_SCAN_EXIT(Success);
}

// There is no fingerprint pass, as folder rows are read without one; a moved folder is found by
// its create time.
bool CScanner::diffDirs(Table& left, Table& right, CCompareResult& result)
{
    if (!diffNameMatches(left, right, result) || !diffSinglesByCreateTime(result))
        return false;
    QM_SCAN_EXIT(Success);
}

// Pairs records under the same key and empties both tables into result. Equal pairs are just
// counted; unequal ones keep both records, because the event for a change needs the old and the
// new file ID.
bool CScanner::diffNameMatches(Table& left, Table& right, CCompareResult& result)
{
    if (left.isEmpty() || right.isEmpty()) {
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            result.singlesLeft.append(it.value());
        for (auto it = right.cbegin(); it != right.cend(); ++it)
            result.singlesRight.append(it.value());
        left.clear();
        right.clear();
        QM_SCAN_EXIT(Success);
    }
    // The smaller table is walked and the larger one looked up: 10 files against 1000 rows take 10
    // look-ups, not 1000.
    const bool walkLeft = left.size() <= right.size();
    Table& lcmp = walkLeft ? left : right;
    Table& lookup = walkLeft ? right : left;
    for (auto it = lcmp.begin(); it != lcmp.end();) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        const auto found = lookup.find(it.key());
        if (found == lookup.end()) {
            (walkLeft ? result.singlesLeft : result.singlesRight).append(it.value());
        } else {
            // Copied because the erase below destroys the record that found points to.
            const CFileRecord l = walkLeft ? it.value() : found.value();
            const CFileRecord r = walkLeft ? found.value() : it.value();
            // Taking out the match leaves in lookup just the entries without a partner, which
            // become singles after the loop.
            lookup.erase(found);
            bool ok = false;
            const bool equal = CFileRecord::isEqual(l, r, m_CompareContent, &ok);
            if (!ok) {
                kxPrintAssert("ok", __FILE__, __LINE__);
                QM_SCAN_EXIT(Error);
            }
            if (equal)
                ++result.equals;
            else
                result.diffs.append({l, r});
        }
        // erase returns the next position; the iterator of the erased entry must not be advanced.
        it = lcmp.erase(it);
    }
    if (!lcmp.isEmpty()) {
        kxPrintAssert("lcmp.isEmpty()", __FILE__, __LINE__);
        QM_SCAN_EXIT(Error);
    }
    for (auto it = lookup.cbegin(); it != lookup.cend(); ++it)
        (walkLeft ? result.singlesRight : result.singlesLeft).append(it.value());
    lookup.clear();
    QM_SCAN_EXIT(Success);
}

// Looks for moves among the singles: groups both sides by a key and has findMoves pair the records
// within a group. The key proposes candidates and isEqual confirms them. If two files on the left
// share a key with one row that equals both, one file becomes a move and the other goes back to
// singlesLeft.
template <typename Key, typename KeyOf> bool CScanner::diffSingles(CCompareResult& result, KeyOf keyOf)
{
    if (result.singlesLeft.isEmpty() || result.singlesRight.isEmpty())
        QM_SCAN_EXIT(Success);
    QMultiHash<Key, CFileRecord> left;
    QMultiHash<Key, CFileRecord> right;
    left.reserve(result.singlesLeft.size());
    right.reserve(result.singlesRight.size());
    // Drained into the hashes, because the same lists take back the records that stay without a
    // partner.
    while (!result.singlesLeft.isEmpty() && keepGoing()) {
        const CFileRecord r = result.singlesLeft.takeFirst();
        left.insert(keyOf(r), r);
    }
    while (!result.singlesRight.isEmpty() && keepGoing()) {
        const CFileRecord r = result.singlesRight.takeFirst();
        right.insert(keyOf(r), r);
    }
    const bool smallLeft = left.size() <= right.size();
    QMultiHash<Key, CFileRecord>& small = smallLeft ? left : right;
    QMultiHash<Key, CFileRecord>& large = smallLeft ? right : left;
    // A list of its own with each key once, so that groups can be removed from the hashes during
    // the loop.
    const QList<Key> keys = small.uniqueKeys();
    for (const Key& key : keys) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        QList<CFileRecord> mine = small.values(key);
        if (!large.contains(key)) {
            (smallLeft ? result.singlesLeft : result.singlesRight).append(mine);
            small.remove(key);
            continue;
        }
        QList<CFileRecord> other = large.values(key);
        QList<CFileRecord> l = smallLeft ? mine : other;
        QList<CFileRecord> r = smallLeft ? other : mine;
        CCompareResult part;
        // The true asks for exact matches, so part brings moves and singles but no moveDiffs.
        if (!findMoves(l, r, part, true))
            return false;
        result.singlesLeft.append(part.singlesLeft);
        result.singlesRight.append(part.singlesRight);
        result.moves.append(part.moves);
        result.moveDiffs.append(part.moveDiffs);
        small.remove(key);
        large.remove(key);
    }
    // Handled groups are gone from the larger hash, so the keys left in it are unknown to the
    // smaller side.
    for (auto it = large.cbegin(); it != large.cend(); ++it)
        (smallLeft ? result.singlesRight : result.singlesLeft).append(it.value());
    QM_SCAN_EXIT(Success);
}

bool CScanner::diffSinglesByFingerprint(CCompareResult& result)
{
    return diffSingles<QByteArray>(result, [](const CFileRecord& r) { return r.getFingerprint(); });
}

// The key is a whole number of milliseconds: times that differ by one millisecond fall into
// different groups.
bool CScanner::diffSinglesByCreateTime(CCompareResult& result)
{
    return diffSingles<qint64>(result, [](const CFileRecord& r) { return qint64(r.getCreatedMSecs()); });
}

// Pairs records of one group and uses up both lists; a record without a partner goes to the
// singles of its side. With exact off, an unequal candidate is accepted too and goes to moveDiffs.
bool CScanner::findMoves(QList<CFileRecord>& left, QList<CFileRecord>& right, CCompareResult& result, bool exact)
{
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    const CFileRecord::KeyOrder order{{CFileRecord::CK_Name, true}, {CFileRecord::CK_Path, true}};
    const auto less = [&order](const CFileRecord& a, const CFileRecord& b) {
        return CFileRecord::lessByKeys(order, a, b);
    };
    // Sorting by name and then path makes the pairing independent of the order in which the hash
    // gave out the records.
    std::stable_sort(left.begin(), left.end(), less);
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    std::stable_sort(right.begin(), right.end(), less);
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    const bool outerLeft = left.size() <= right.size();
    QList<CFileRecord>& outer = outerLeft ? left : right;
    QList<CFileRecord>& inner = outerLeft ? right : left;
    int position = 0;
    while (!outer.isEmpty()) {
        if (!keepGoing())
            QM_SCAN_EXIT(Abort);
        const CFileRecord x = outer.takeFirst();
        bool placed = false;
        while (position < inner.size()) {
            if (!keepGoing())
                QM_SCAN_EXIT(Abort);
            const CFileRecord& y = inner.at(position);
            bool ok = false;
            // Content counts here whatever m_CompareContent says, since a move is concluded from
            // likeness and not from a shared key.
            const bool equal = CFileRecord::isEqual(x, y, true, &ok);
            if (!ok) {
                kxPrintAssert("ok", __FILE__, __LINE__);
                QM_SCAN_EXIT(Error);
            }
            // The disk record comes first whichever list is outer; the move events read the new
            // place from first and the old one from second. The pair is made before removeAt
            // because y refers into inner.
            const CCompareResult::Pair pair = outerLeft ? CCompareResult::Pair(x, y) : CCompareResult::Pair(y, x);
            if (equal) {
                result.moves.append(pair);
                inner.removeAt(position);
                placed = true;
                break;
            }
            if (!exact) {
                result.moveDiffs.append(pair);
                inner.removeAt(position);
                placed = true;
                break;
            }
            ++position;
        }
        if (!placed)
            (outerLeft ? result.singlesLeft : result.singlesRight).append(x);
    }
    if (!keepGoing())
        QM_SCAN_EXIT(Abort);
    (outerLeft ? result.singlesRight : result.singlesLeft).append(inner);
    inner.clear();
    QM_SCAN_EXIT(Success);
}
