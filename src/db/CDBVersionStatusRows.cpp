/*
 * Builds and executes the two queries and hands them back for the caller to walk. Both get their
 * statement from prepare(), which reports the next free placeholder, so that later values follow
 * the Space binding.
 */
#include "db/CDBVersionStatusRows.h"

#include "CTimeUtil.h"
#include "db/CDBFileStatementHelper.h"

namespace {
// Binds the Space of a single-Space test; a list is written into the text.
CDBQuery prepare(const QString& sql, const QList<quint32>& spaceIDs, int* position)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.setWalkOnce(true);
    *position = 0;
    // Position ends at 1 for a single Space and stays 0 for a list, whose text leaves no Space
    // placeholder to bind.
    if (spaceIDs.size() == 1)
        query.bind((*position)++, spaceIDs.first());
    return query;
}
} // namespace

CDBQuery CDBVersionStatusRows::comments(const QList<quint32>& spaceIDs)
{
    const QString sql = QStringLiteral("SELECT SpaceID, FileID, VersionID, ID FROM tbl_comment WHERE SpaceID %1 "
                                       "AND DeleterID = 0")
                            .arg(CDBFileStatementHelper::idTest(spaceIDs));
    int position = 0;
    CDBQuery query = prepare(sql, spaceIDs, &position);
    query.execute();
    return query;
}

CDBQuery CDBVersionStatusRows::publications(const QList<quint32>& spaceIDs)
{
    const QString sql =
        QStringLiteral("SELECT SpaceID, FileID, VersionID, PublishName, ExpiryTime, PublishFlags FROM "
                       "tbl_publishedversion WHERE SpaceID %1 AND DeleterID = 0 AND DeleteTime = 0.0 AND "
                       "(ExpiryTime = 0.0 OR ExpiryTime > ?)")
            .arg(CDBFileStatementHelper::idTest(spaceIDs));
    int position = 0;
    CDBQuery query = prepare(sql, spaceIDs, &position);
    // Binding the time keeps the SQL text the same from call to call, so the cached statement can
    // be reused. The test is strict: an expiry equal to now is already left out.
    query.bind(position, currentUtcMSecsDouble());
    query.execute();
    return query;
}
