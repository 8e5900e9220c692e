#include "db/CDBFileScanRows.h"

#include "db/CDBFileFlag.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBVersionFlag.h"

CDBQuery CDBFileScanRows::rows(quint32 spaceID, const QString& path, bool subtree)
{
    // Every selected column costs the driver a value per row, read or not.
    return select(QStringLiteral("f.Path, f.Name, f.FSID, v.Size, f.Attributes, f.Permissions, v.Fingerprint, "
                                 "f.CreateTime FileCreateTime, v.CreateTime VersionCreateTime"),
                  spaceID, path, subtree);
}

CDBQuery CDBFileScanRows::select(const QString& columns, quint32 spaceID, const QString& path, bool subtree)
{
    using Helper = CDBFileStatementHelper;
    const QString sql =
        QStringLiteral("SELECT %1 FROM tbl_file f, tbl_version v WHERE f.SpaceID = ? AND %2 AND f.SpaceID = "
                       "v.SpaceID AND f.ID = v.FileID AND f.CurrentVersionIDInFS = v.ID AND f.Flags IN (%3) AND "
                       "v.Flags IN (%4)")
            .arg(columns, Helper::pathCondition(QStringLiteral("f.Path"), subtree), CDBFileFlag::getSqlValues(7),
                 CDBVersionFlag::getSqlValues(1))
        + QStringLiteral(" ORDER BY Path ASC, Name ASC");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    // A whole Space's rows: inside a transaction they are read one at a
    // time, so the statement, prepared for the connection's lifetime, never
    // keeps a row cache the size of the Space.
    query.setWalkOnce(true);
    query.bind(0, spaceID);
    query.bindString(1, Helper::pathBindValue(path, subtree));
    query.execute();
    return query;
}
