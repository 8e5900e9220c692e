#include "db/CDBFileScanRows.h"

#include <cstring>
#include <memory>

#include <sqlite3.h>

#include "CGlobal.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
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

QString CDBFileScanRows::entriesSql(bool subtree)
{
    using Helper = CDBFileStatementHelper;
    // Folders (kind 6) and files (kind 7) differ in the directory bit; a
    // file counts only with its version in the folder, a folder has none.
    return QStringLiteral("SELECT f.Path, f.Name, f.Flags, f.FSID, f.Attributes, f.Permissions, f.CreateTime "
                          "FileCreateTime, v.Size, v.Fingerprint, v.CreateTime VersionCreateTime FROM tbl_file f "
                          "LEFT JOIN tbl_version v ON f.Flags IN (%3) AND v.ID = f.CurrentVersionIDInFS AND "
                          "v.SpaceID = f.SpaceID AND v.FileID = f.ID AND v.Flags IN (%4) WHERE f.SpaceID = ? AND %1 "
                          "AND (f.Flags IN (%2) OR (f.Flags IN (%3) AND v.ID IS NOT NULL)) ORDER BY f.Path ASC, "
                          "f.Name ASC")
        .arg(Helper::pathCondition(QStringLiteral("f.Path"), subtree), CDBFileFlag::getSqlValues(6),
             CDBFileFlag::getSqlValues(7), CDBVersionFlag::getSqlValues(1));
}

CDBQuery CDBFileScanRows::entries(quint32 spaceID, const QString& path, bool subtree)
{
    CDBQuery query = CDBQuery::makeCachedQuery(entriesSql(subtree));
    query.setWalkOnce(true);
    query.bind(0, spaceID);
    query.bindString(1, CDBFileStatementHelper::pathBindValue(path, subtree));
    query.execute();
    return query;
}

namespace {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A text column, sharing the previous value's text when the bytes repeat.
void readText(sqlite3_stmt* statement, int column, QByteArray& lastBytes, QString& text)
{
    const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (size == lastBytes.size() && (size == 0 || std::memcmp(bytes, lastBytes.constData(), size_t(size)) == 0))
        return;
    lastBytes = QByteArray(bytes, size);
    text = QString::fromUtf8(bytes, size);
}

} // namespace

bool CDBFileScanRows::readEntries(quint32 spaceID, const QString& path, bool subtree,
                                  const std::function<void(const EntryRow&)>& take)
{
    CDBConnection* connection = CDBConnectionPool::aquireDefault();
    sqlite3* handle = connection ? connection->sqliteHandleForReading() : nullptr;
    if (!handle)
        return readEntriesThroughDriver(spaceID, path, subtree, take);
    const QByteArray sql = entriesSql(subtree).toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), sql.size(), &raw, nullptr) != SQLITE_OK) {
        LOG_CRITICAL << "CDBFileScanRows::readEntries" << "cannot prepare the statement:" << sqlite3_errmsg(handle);
        sqlite3_finalize(raw);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    const QByteArray pattern = CDBFileStatementHelper::pathBindValue(path, subtree).toUtf8();
    if (sqlite3_bind_int64(raw, 1, sqlite3_int64(spaceID)) != SQLITE_OK
        || sqlite3_bind_text(raw, 2, pattern.constData(), pattern.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
        LOG_CRITICAL << "CDBFileScanRows::readEntries" << "cannot bind the values:" << sqlite3_errmsg(handle);
        return false;
    }
    EntryRow row;
    QByteArray lastPath;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        readText(raw, 0, lastPath, row.path);
        row.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)),
                                     sqlite3_column_bytes(raw, 1));
        row.isDir = quint32(sqlite3_column_int64(raw, 2)) & CDBFileFlag::Directory;
        row.fsID = sqlite3_column_int64(raw, 3);
        row.attributes = quint32(sqlite3_column_int64(raw, 4));
        row.permissions = quint32(sqlite3_column_int64(raw, 5));
        row.created = sqlite3_column_double(raw, 6);
        if (row.isDir) {
            row.size = 0;
            row.fingerprint.clear();
            row.modified = 0;
        } else {
            row.size = sqlite3_column_int64(raw, 7);
            const int bytes = sqlite3_column_bytes(raw, 8);
            row.fingerprint = QByteArray(static_cast<const char*>(sqlite3_column_blob(raw, 8)), bytes);
            row.modified = sqlite3_column_double(raw, 9);
        }
        take(row);
    }
    if (rc != SQLITE_DONE) {
        LOG_CRITICAL << "CDBFileScanRows::readEntries" << "the rows were not read to their end:" << rc
                     << sqlite3_errmsg(handle);
        return false;
    }
    return true;
}

bool CDBFileScanRows::readEntriesThroughDriver(quint32 spaceID, const QString& path, bool subtree,
                                               const std::function<void(const EntryRow&)>& take)
{
    CDBQuery rows = entries(spaceID, path, subtree);
    if (!rows.isActive())
        return false;
    EntryRow row;
    while (rows.next()) {
        row.path = rows.QSqlQuery::value(0).toString();
        row.name = rows.QSqlQuery::value(1).toString();
        row.isDir = rows.QSqlQuery::value(2).toUInt() & CDBFileFlag::Directory;
        row.fsID = rows.QSqlQuery::value(3).toLongLong();
        row.attributes = rows.QSqlQuery::value(4).toUInt();
        row.permissions = rows.QSqlQuery::value(5).toUInt();
        row.created = rows.QSqlQuery::value(6).toDouble();
        row.size = row.isDir ? 0 : rows.QSqlQuery::value(7).toLongLong();
        row.fingerprint = row.isDir ? QByteArray() : rows.QSqlQuery::value(8).toByteArray();
        row.modified = row.isDir ? 0 : rows.QSqlQuery::value(9).toDouble();
        take(row);
    }
    rows.finish();
    return true;
}
