/*
 * Prepares and runs one cached statement that reads the entries below a folder, after checking the
 * flag list that is written into its text.
 */
#include "db/CDBFolderSizeRows.h"

#include "db/CDBFileStatementHelper.h"

CDBQuery CDBFolderSizeRows::rows(quint32 spaceID, const QString& folder, const QString& flags)
{
    using Helper = CDBFileStatementHelper;
    // The empty text passes isNumberList() but would match nothing as "IN ()", so it is tested
    // apart.
    if (flags.isEmpty() || !Helper::isNumberList(flags))
        return CDBQuery();
    const QString sql = QStringLiteral(
        "SELECT F.ID, F.Path, F.Name, F.Flags, F.CurrentVersionID, F.CurrentVersionIDInFS, V.Size FROM tbl_file F "
        "LEFT JOIN tbl_version V ON V.ID = (CASE WHEN F.CurrentVersionIDInFS != 0 THEN F.CurrentVersionIDInFS ELSE "
        "F.CurrentVersionID END) WHERE F.SpaceID = ? AND %1 AND F.Flags IN (%2)")
                            .arg(Helper::pathCondition(QStringLiteral("F.Path"), true), flags);
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceID);
    query.bindString(1, Helper::pathBindValue(folder, true));
    query.execute();
    return query;
}
