#include "CGuiItemCache.h"

#include <atomic>

#include <QMutexLocker>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSingleton.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CGuiRecordTable.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CTrashStatusCache.h"
#include "db/CDBAPI.h"
#include "db/CDBGlobal.h"
#include "db/CDBFileFlag.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBQuery.h"

namespace {
std::atomic<CGuiItemCache*> s_GuiItemCache {nullptr};

// Folders whose last listing is kept; one more drops them all.
constexpr int kKeptListings = 64;
// Files per statement of version counts.
constexpr int kCountBatch = 500;

// A search text finds the names that contain it, ignoring case; its
// wildcard characters are matched as themselves.
constexpr int kSearchMatch = CDBGlobal::Contains;

// The flag values of the visible entries in the trash, or out of it.
QString visibleFlags(bool trashed)
{
    return CDBFileFlag::getSqlValues(trashed ? 20 : 8);
}

int visibleFlagKind(bool trashed)
{
    return trashed ? 20 : 8;
}

bool usableKey(const CSpacePathKey& key)
{
    const bool usable = key.getSpaceID() != 0 && !key.getPath().isEmpty();
    KX_ASSERT_TEXT(usable, "key.m_SpaceID && !key.m_Path.isEmpty()");
    return usable;
}

bool checked(bool condition, const char* text)
{
    KX_ASSERT_TEXT(condition, text);
    return condition;
}

bool isVisibleIn(const CDBFile& file, bool trashed)
{
    const quint32 flags = file.getFlags();
    return (flags & CDBFileFlag::Visible) && bool(flags & CDBFileFlag::Trashed) == trashed;
}

// The path of a listing as CDBAPI takes it: the folder without a trailing
// separator.
QString folderText(const CSpacePathKey& key)
{
    return key.getPath().toString(false, false);
}

// One row by its ID: a hit is answered under the table's mutex alone; a
// miss (when asked to load) is read under the database lock alone (no writer
// runs meanwhile, and hits of other threads do not wait for the statement) and
// stored before that lock is let go.
template <typename Record>
Record lookUpByID(CGuiRecordTable<Record>& table, quint32 id, bool load, Record (*readRow)(quint32, bool*))
{
    if (id == 0)
        return Record::initEmpty();
    Record record = Record::initEmpty();
    {
        QMutexLocker locker(&table.mutex());
        if (table.find(id, &record))
            return record;
    }
    if (!load)
        return Record::initEmpty();
    CDatabaseWriteLocker dbLock;
    bool ok = false;
    record = readRow(id, &ok);
    if (!ok || !record.isValid(true))
        return Record::initEmpty();
    QMutexLocker locker(&table.mutex());
    table.store(record);
    return record;
}

// Lists by IDs: cached hits that pass the test in the asked order, then the
// missing IDs read in one statement (under the database lock, and stored
// before it is let go). Hits that fail the test are dropped, not reloaded.
template <typename Record>
QList<Record> lookUpByIDs(CGuiItemCache& cache, CGuiRecordTable<Record>& table, const QList<quint32>& ids,
    const std::function<bool(const Record&)>& test,
    const std::function<QList<Record>(const QList<quint32>&, bool*)>& readMissing, bool* ok)
{
    if (ok)
        *ok = true;
    if (ids.isEmpty())
        return {};
    QList<quint32> missing;
    QList<Record> result;
    {
        QMutexLocker locker(&table.mutex());
        for (quint32 id : ids) {
            Record record = Record::initEmpty();
            if (!table.find(id, &record))
                missing.append(id);
            else if (test(record))
                result.append(record);
        }
    }
    if (missing.isEmpty())
        return result;
    CDatabaseWriteLocker dbLock;
    const QList<Record> rows = readMissing(missing, ok);
    cache.ensureCapacity(ids.size());
    QMutexLocker locker(&table.mutex());
    for (const Record& row : rows)
        table.store(row);
    return result + rows;
}
} // namespace

CGuiItemCache* CGuiItemCache::instance()
{
    return QmSingleton::instance(s_GuiItemCache, [] { return new CGuiItemCache(); });
}

CGuiItemCache::CGuiItemCache()
    : m_Files(std::make_unique<CGuiRecordTable<CDBFile>>(kStartCapacity))
    , m_Versions(std::make_unique<CGuiRecordTable<CDBVersion>>(kStartCapacity))
{
    IRowChangeHook::setHook(this);
}

CGuiItemCache::~CGuiItemCache() = default;

void CGuiItemCache::ensureCapacity(int n)
{
    if (n < 0)
        return;
    {
        QMutexLocker locker(&m_Files->mutex());
        if (m_Files->capacity() < n)
            m_Files->growTo(n + kStartCapacity);
    }
    QMutexLocker locker(&m_Versions->mutex());
    m_Versions->growTo(2 * n + kStartCapacity);
}

// ---- Files by ID

CDBFile CGuiItemCache::getFileByID(quint32 fileID, bool load)
{
    return lookUpByID<CDBFile>(*m_Files, fileID, load, &CDBFile::getFileByID);
}

QList<CDBFile> CGuiItemCache::getFilesByIDs(const QList<quint32>& fileIDs, bool trashed, bool* ok)
{
    return lookUpByIDs<CDBFile>(
        *this, *m_Files, fileIDs, [trashed](const CDBFile& file) { return isVisibleIn(file, trashed); },
        [trashed](const QList<quint32>& missing, bool* read) {
            CDBQuery query = CDBAPI().getFilesByIDs(missing, visibleFlags(trashed));
            return CDBFile::listFromQuery(query, read);
        },
        ok);
}

QList<CDBFile> CGuiItemCache::getFolderFilesByIDs(const QList<quint32>& fileIDs, const CSpacePathKey& folder, bool* ok)
{
    if (ok)
        *ok = true;
    if (fileIDs.isEmpty() || !usableKey(folder))
        return {};
    return lookUpByIDs<CDBFile>(
        *this, *m_Files, fileIDs,
        [&folder](const CDBFile& file) {
            return isVisibleIn(file, folder.isTrashed()) && CPath(file.getPath()) == folder.getPath();
        },
        [&folder](const QList<quint32>& missing, bool* read) {
            CDBQuery query
                = CDBAPI().getFolderEntriesByIDs(missing, folder.getSpaceID(), folder.getPath(), folder.isTrashed());
            return CDBFile::listFromQuery(query, read);
        },
        ok);
}

// ---- Files by path and listings

QList<CDBFile> CGuiItemCache::getFilesByPathName(const CSpacePathKey& key, bool* ok)
{
    if (ok)
        *ok = false;
    if (!usableKey(key))
        return {};
    const CPath& path = key.getPath();
    return storeListing(
        [&](bool* read) {
            return CDBFile::getFilesByPathName(
                key.getSpaceID(), path.parentDirKey(), path.nameKey(), visibleFlagKind(key.isTrashed()), read);
        },
        ok);
}

CDBFile CGuiItemCache::getFileByPathName(const CSpacePathKey& key)
{
    bool ok = false;
    const QList<CDBFile> files = getFilesByPathName(key, &ok);
    if (!ok || files.isEmpty())
        return CDBFile::initEmpty();
    const CDBFile* choice = nullptr;
    for (const CDBFile& file : files) {
        if (file.getCurrentVersionIDInFS() != 0)
            choice = &file;
        else if (!choice && !(file.getFlags() & CDBFileFlag::Virtual))
            choice = &file;
    }
    return choice ? *choice : files.first();
}

QList<CDBFile> CGuiItemCache::getFilesInFolder(const CSpacePathKey& folder, bool* ok)
{
    if (ok)
        *ok = false;
    if (!usableKey(folder))
        return {};
    {
        QMutexLocker locker(&m_Files->mutex());
        QList<CDBFile> rows;
        if (keptListing(folder, &rows)) {
            if (ok)
                *ok = true;
            return rows;
        }
    }
    return storeListing(
        [&](bool* read) {
            return CDBFile::getFiles(
                folder.getSpaceID(), folder.getPath().toDirKey(), visibleFlagKind(folder.isTrashed()), false, 0, read);
        },
        ok, &folder);
}

bool CGuiItemCache::keptListing(const CSpacePathKey& folder, QList<CDBFile>* rows)
{
    const auto kept = m_Listings.constFind(folder);
    if (kept == m_Listings.cend())
        return false;
    rows->reserve(kept->size());
    CDBFile record = CDBFile::initEmpty();
    for (const quint32 id : *kept) {
        if (!m_Files->find(id, &record)) {
            // An entry was let go since: the folder is read again.
            m_Listings.erase(kept);
            rows->clear();
            return false;
        }
        rows->append(record);
    }
    return true;
}

QList<CDBFile> CGuiItemCache::getFolderItems(const CSpacePathKey& folder, const QString& search,
    const QString& fileFlagCombinationList, int listingKind, bool subtree)
{
    if (!usableKey(folder) || !checked(!fileFlagCombinationList.isEmpty(), "!fileFlagCombinationList.isEmpty()"))
        return {};
    return getItems({folder.getSpaceID()}, folderText(folder), search, fileFlagCombinationList, listingKind, subtree);
}

QList<CDBFile> CGuiItemCache::getItems(const QList<quint32>& spaceIDs, const QString& path, const QString& search,
    const QString& fileFlagCombinationList, int listingKind, bool subtree)
{
    if (!checked(!spaceIDs.isEmpty(), "!spaceIDs.isEmpty()") || !checked(!path.isEmpty(), "!path.isEmpty()")
        || !checked(!fileFlagCombinationList.isEmpty(), "!fileFlagCombinationList.isEmpty()"))
        return {};
    bool ok = false;
    QList<CDBFile> rows = storeListing(
        [&](bool* read) {
            CDBQuery query = CDBAPI().getFileList(spaceIDs, path, fileFlagCombinationList, subtree, true, false, true,
                listingKind, search, kSearchMatch, false, 0, 0);
            return CDBFile::listFromQuery(query, read);
        },
        &ok);
    KX_ASSERT_TEXT(ok, "ok");
    return rows;
}

QList<CDBFile> CGuiItemCache::getFolderItemsMissingContent(const CSpacePathKey& folder, const QString& search)
{
    if (!usableKey(folder))
        return {};
    return getItemsMissingContent({folder.getSpaceID()}, folderText(folder), search, true);
}

QList<CDBFile> CGuiItemCache::getItemsMissingContent(
    const QList<quint32>& spaceIDs, const QString& path, const QString& search, bool subtree)
{
    if (!checked(!spaceIDs.isEmpty(), "!spaceIDs.isEmpty()") || !checked(!path.isEmpty(), "!path.isEmpty()"))
        return {};
    bool ok = false;
    QList<CDBFile> rows = storeListing(
        [&](bool* read) {
            CDBQuery query
                = CDBAPI().getFileVersionList(spaceIDs, 1, path, subtree, true, false, true, false, search, kSearchMatch, 0, 0);
            return CDBFile::listFromQuery(query, read);
        },
        &ok);
    KX_ASSERT_TEXT(ok, "ok");
    return rows;
}

QList<CDBFile> CGuiItemCache::getFolderItemsNotUploaded(
    const CSpacePathKey& folder, const QString& search, const QString& fileFlagCombinationList)
{
    if (!usableKey(folder) || !checked(!fileFlagCombinationList.isEmpty(), "!fileFlagCombinationList.isEmpty()"))
        return {};
    return getItemsNotUploaded({folder.getSpaceID()}, folderText(folder), search, fileFlagCombinationList, true);
}

QList<CDBFile> CGuiItemCache::getItemsNotUploaded(const QList<quint32>& spaceIDs, const QString& path,
    const QString& search, const QString& fileFlagCombinationList, bool subtree)
{
    if (!checked(!spaceIDs.isEmpty(), "!spaceIDs.isEmpty()") || !checked(!path.isEmpty(), "!path.isEmpty()")
        || !checked(!fileFlagCombinationList.isEmpty(), "!fileFlagCombinationList.isEmpty()"))
        return {};
    bool ok = false;
    QList<CDBFile> rows = storeListing(
        [&](bool* read) {
            CDBQuery query
                = CDBAPI().getFilesWithPendingUploads(spaceIDs, path, fileFlagCombinationList, subtree, search, kSearchMatch);
            return CDBFile::listFromQuery(query, read);
        },
        &ok);
    KX_ASSERT_TEXT(ok, "ok");
    return rows;
}

QList<CDBFile> CGuiItemCache::storeListing(const std::function<QList<CDBFile>(bool*)>& read, bool* ok,
    const CSpacePathKey* folder)
{
    CDatabaseWriteLocker dbLock;
    bool done = false;
    QList<CDBFile> rows = read(&done);
    if (ok)
        *ok = done;
    if (!done)
        return {};
    // Kept while the database lock is still held: no writer can change a
    // row between its read and its storing.
    ensureCapacity(rows.size());
    QMutexLocker locker(&m_Files->mutex());
    for (const CDBFile& row : qAsConst(rows))
        m_Files->store(row);
    if (folder) {
        QVector<quint32> ids;
        ids.reserve(rows.size());
        for (const CDBFile& row : qAsConst(rows))
            ids.append(row.getID());
        if (m_Listings.size() >= kKeptListings && !m_Listings.contains(*folder))
            m_Listings.clear();
        m_Listings.insert(*folder, ids);
    }
    return rows;
}

// ---- Versions

CDBVersion CGuiItemCache::getVersionByID(quint32 versionID, bool load)
{
    return lookUpByID<CDBVersion>(*m_Versions, versionID, load, &CDBVersion::getVersionByID);
}

CDBVersion CGuiItemCache::getCurrentVersionOfFile(const CDBFile& file, bool load)
{
    std::unique_ptr<CDatabaseWriteLocker> dbLock;
    if (load)
        dbLock = std::make_unique<CDatabaseWriteLocker>();
    if (file.getFlags() & CDBFileFlag::Directory) {
        KX_ASSERT(false);
        return CDBVersion::initEmpty();
    }
    if (file.getCurrentVersionIDInFS() != 0)
        return getVersionByID(file.getCurrentVersionIDInFS(), load);
    if (file.getCurrentVersionID() != 0)
        return getVersionByID(file.getCurrentVersionID(), load);
    if (!load || file.getID() == 0)
        return CDBVersion::initEmpty();
    bool ok = false;
    const CDBVersion version = CDBVersion::getCurrentVersionOfFile(file.getID(), &ok);
    if (!ok || !version.isValid(true))
        return CDBVersion::initEmpty();
    QMutexLocker locker(&m_Versions->mutex());
    m_Versions->store(version);
    return version;
}

QList<CDBVersion> CGuiItemCache::getVersionsOfFile(quint32 fileID, bool* ok)
{
    CDatabaseWriteLocker dbLock;
    bool done = false;
    const QList<CDBVersion> versions = CDBVersion::getVersionsOfFile(fileID, 0, &done);
    if (ok)
        *ok = done;
    ensureCapacity(versions.size());
    QMutexLocker locker(&m_Versions->mutex());
    for (const CDBVersion& version : versions)
        m_Versions->store(version);
    return versions;
}

QList<CDBVersion> CGuiItemCache::getVersionsByIDs(const QList<quint32>& versionIDs, bool* ok)
{
    return lookUpByIDs<CDBVersion>(
        *this, *m_Versions, versionIDs, [](const CDBVersion&) { return true; },
        [](const QList<quint32>& missing, bool* read) {
            CDBQuery query
                = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM tbl_version WHERE ID IN (%1)")
                                                  .arg(CDBFileStatementHelper::joinIds(missing, QStringLiteral(", "))));
            query.execute();
            return CDBVersion::listFromQuery(query, read);
        },
        ok);
}

QHash<quint32, quint32> CGuiItemCache::getVersionCountsOfFiles(const QList<quint32>& fileIDs)
{
    QHash<quint32, quint32> counts;
    QList<quint32> missing;
    {
        QMutexLocker locker(&m_Versions->mutex());
        counts.reserve(fileIDs.size());
        for (const quint32 id : fileIDs) {
            const auto kept = m_VersionCounts.constFind(id);
            if (kept == m_VersionCounts.cend())
                missing.append(id);
            else if (kept.value() != 0)
                counts.insert(id, kept.value());
        }
    }
    if (missing.isEmpty())
        return counts;
    // Read and kept under the database lock: no version row is written
    // between the two.
    CDatabaseWriteLocker dbLock;
    QHash<quint32, quint32> read;
    bool complete = true;
    for (int first = 0; first < missing.size(); first += kCountBatch) {
        CDBQuery query = CDBAPI().getVersionCountsOfFiles(missing.mid(first, kCountBatch));
        complete = complete && query.isActive();
        while (query.next())
            read.insert(query.getUInt(QStringLiteral("FileID")), query.getUInt(QStringLiteral("VersionCount")));
    }
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        counts.insert(it.key(), it.value());
    if (!complete)
        return counts;
    QMutexLocker locker(&m_Versions->mutex());
    if (m_VersionCounts.size() + missing.size() > m_Versions->capacity())
        m_VersionCounts.clear();
    for (const quint32 id : qAsConst(missing))
        m_VersionCounts.insert(id, read.value(id, 0));
    return counts;
}

// ---- Updates pushed by the kernel

void CGuiItemCache::updateFileIfCached(const CDBFile& file)
{
    updateFilesIfCached({file});
}

void CGuiItemCache::updateFilesIfCached(const QList<CDBFile>& files)
{
    QMutexLocker locker(&m_Files->mutex());
    // A replaced entry may have left or entered a folder.
    m_Listings.clear();
    for (const CDBFile& file : files)
        m_Files->replaceIfPresent(file);
}

void CGuiItemCache::updateVersionIfCached(const CDBVersion& version)
{
    updateVersionsIfCached({version});
}

void CGuiItemCache::updateVersionsIfCached(const QList<CDBVersion>& versions)
{
    QMutexLocker locker(&m_Versions->mutex());
    for (const CDBVersion& version : versions)
        m_Versions->replaceIfPresent(version);
}

void CGuiItemCache::removeFile(quint32 fileID)
{
    QMutexLocker locker(&m_Files->mutex());
    m_Listings.clear();
    m_Files->remove(fileID);
}

void CGuiItemCache::removeVersion(quint32 versionID)
{
    QMutexLocker locker(&m_Versions->mutex());
    m_VersionCounts.clear();
    m_Versions->remove(versionID);
}

void CGuiItemCache::removeSpace(quint32 spaceID)
{
    {
        QMutexLocker locker(&m_Files->mutex());
        m_Listings.clear();
        m_Files->removeIf([spaceID](const CDBFile& file) { return file.getSpaceID() == spaceID; });
    }
    QMutexLocker locker(&m_Versions->mutex());
    m_VersionCounts.clear();
    m_Versions->removeIf([spaceID](const CDBVersion& version) { return version.getSpaceID() == spaceID; });
}

QList<CDBFile> CGuiItemCache::cachedFiles() const
{
    QMutexLocker locker(&m_Files->mutex());
    return m_Files->records();
}

QList<CDBVersion> CGuiItemCache::cachedVersions() const
{
    QMutexLocker locker(&m_Versions->mutex());
    return m_Versions->records();
}

int CGuiItemCache::fileCapacity() const
{
    QMutexLocker locker(&m_Files->mutex());
    return m_Files->capacity();
}

int CGuiItemCache::versionCapacity() const
{
    QMutexLocker locker(&m_Versions->mutex());
    return m_Versions->capacity();
}

// ---- Rows written by the database

void CGuiItemCache::fileRowChanged(quint32 fileID)
{
    removeFile(fileID);
}

void CGuiItemCache::versionRowChanged(quint32 versionID)
{
    removeVersion(versionID);
}

void CGuiItemCache::allRowsChanged()
{
    {
        QMutexLocker locker(&m_Files->mutex());
        m_Listings.clear();
        m_Files->clear();
    }
    {
        QMutexLocker locker(&m_Versions->mutex());
        m_VersionCounts.clear();
        m_Versions->clear();
    }
    // The status caches read the same database.
    if (CGuiVersionStatusCache* statusCache = CGuiVersionStatusCache::existingInstance())
        statusCache->forgetAll();
    if (CTrashStatusCache* trashCache = CTrashStatusCache::existingInstance())
        trashCache->forgetAll();
}
