/*
 * Counts a Space's files in the database and keeps the last numbers in a process-wide hash. The
 * mutex guards only the hash: update() reads the old entry, runs its queries unlocked and then
 * stores the result.
 */
#include "CSpaceFileStatistics.h"

#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBVersionFlag.h"

namespace {
// Trashed files (visible, trashed, no folder) with the size of their versions.
bool trashedCountAndSize(quint32 spaceID, quint64* count, quint64* size)
{
    // The join yields one row per matching version, hence DISTINCT: a file with three versions of
    // 10 bytes counts once but adds 30 to the size.
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT COUNT(DISTINCT f.ID), SUM(v.Size) FROM tbl_file f, tbl_version v WHERE f.SpaceID = ? "
                       "AND v.FileID = f.ID AND f.Flags IN (%1) AND v.Flags IN (%2)")
            .arg(CDBFileFlag::getSqlValues(19), CDBVersionFlag::getSqlValues(1)));
    query.bind(0, spaceID);
    if (!query.execute())
        return false;
    *count = query.getFirstUInt64(0);
    *size = query.getFirstUInt64(1);
    return true;
}
} // namespace

CSpaceFileStatistics& CSpaceFileStatistics::instance()
{
    static CSpaceFileStatistics s_Instance;
    return s_Instance;
}

bool CSpaceFileStatistics::update(quint32 spaceID, Numbers* numbers)
{
    // Starts from the stored numbers because store() replaces the whole entry; a count not reached
    // this time keeps its earlier value.
    Numbers counted = get(spaceID);
    CDBAPI api;
    bool ok = api.getFileCountAndSize(spaceID, &counted.totalCount, &counted.totalSize);
    // A known flag never goes back to false here: after a failed recount, earlier numbers still
    // count as known.
    counted.totalKnown = counted.totalKnown || ok;
    if (ok) {
        ok = api.getLocalFileCountAndSize(spaceID, &counted.localCount, &counted.localSize);
        counted.localKnown = counted.localKnown || ok;
    }
    if (ok) {
        ok = trashedCountAndSize(spaceID, &counted.trashedCount, &counted.trashedSize);
        counted.trashedKnown = counted.trashedKnown || ok;
    }
    // Stored after a failure too, so the counts that succeeded before it are kept.
    store(spaceID, counted);
    if (numbers)
        *numbers = counted;
    return ok;
}

CSpaceFileStatistics::Numbers CSpaceFileStatistics::get(quint32 spaceID) const
{
    QMutexLocker lock(&m_Mutex);
    return m_Numbers.value(spaceID);
}

void CSpaceFileStatistics::forget(quint32 spaceID)
{
    QMutexLocker lock(&m_Mutex);
    m_Numbers.remove(spaceID);
}

void CSpaceFileStatistics::store(quint32 spaceID, const Numbers& numbers)
{
    QMutexLocker lock(&m_Mutex);
    m_Numbers.insert(spaceID, numbers);
}
