#include "CDBAPI.h"

#include <QStringList>

#include "CGlobal.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFileStatementHelper.h"
#include "db/IRowChangeHook.h"

namespace {
QString joinNumbers(std::initializer_list<int> numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QStringLiteral(", "));
}
} // namespace

CDBAPI::~CDBAPI() = default;

QString CDBAPI::historyStatusListBelow500()
{
    return joinNumbers({100, 110, 120, 125, 130, 140, 145, 290, 300, 310});
}

QString CDBAPI::historyStatusListFrom500()
{
    return joinNumbers({500, 510, 700});
}

bool CDBAPI::deleteRows(const QString& table, const QString& column, quint32 value)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column));
    query.bind(0, value);
    return query.execute();
}

bool CDBAPI::deleteAllRows(const QString& table)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM %1").arg(table));
    const bool done = query.execute();
    // A whole table is emptied without a word per row.
    IRowChangeHook::tellTableChanged(table);
    return done;
}

CDBQuery CDBAPI::selectRowsByColumn(const QString& table, const QString& column, const QList<quint32>& values,
                                    const QString& condition, int limit, quint32 lastId)
{
    const QString valueClause = CDBFileStatementHelper::idTest(values);
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 %3 ").arg(table, column, valueClause);
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND %1").arg(condition);
    appendPageAfter(sql, QStringLiteral("ID"), limit, lastId);
    const bool cached = values.size() == 1 || lastId != 0 || limit > 0;
    CDBQuery query = cached ? CDBQuery::makeCachedQuery(sql) : CDBQuery::makeUncachedQuery(sql);
    int position = 0;
    if (values.size() == 1)
        query.bind(position++, values.first());
    bindPageAfter(query, position, limit, lastId);
    query.execute();
    return query;
}

bool CDBAPI::selectForIDs(const QString& sqlTemplate, const QVariantList& leading, const QList<QByteArray>& ids,
                          const std::function<void(CDBQuery&)>& row)
{
    for (int first = 0; first < ids.size(); first += kIDsPerStatement) {
        const int count = qMin(kIDsPerStatement, ids.size() - first);
        // Two statement sizes, each prepared once: a shorter slice repeats
        // its last ID, which the IN list does not mind.
        const int places = count <= kFewIDs ? kFewIDs : kIDsPerStatement;
        QStringList marks;
        for (int i = 0; i < places; ++i)
            marks << QStringLiteral("?");
        CDBQuery query = CDBQuery::makeCachedQuery(sqlTemplate.arg(marks.join(QLatin1Char(','))));
        int position = 0;
        for (const QVariant& value : leading)
            query.bind(position++, value);
        for (int i = 0; i < places; ++i)
            query.bindByteArray(position++, CDBFileStatementHelper::nonNull(ids.at(first + qMin(i, count - 1))));
        if (!query.execute())
            return false;
        while (query.next())
            row(query);
    }
    return true;
}

void CDBAPI::appendPageAfter(QString& sql, const QString& idColumn, int limit, quint32 lastId)
{
    if (lastId != 0)
        sql += QStringLiteral(" AND %1 > ?").arg(idColumn);
    if (limit != 1)
        sql += QStringLiteral(" ORDER BY %1 ASC").arg(idColumn);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT ?");
}

void CDBAPI::bindPageAfter(CDBQuery& query, int& position, int limit, quint32 lastId)
{
    if (lastId != 0)
        query.bind(position++, lastId);
    if (limit > 0)
        query.bind(position++, limit);
}

CDBQuery CDBAPI::selectByNumber(const QString& sql, quint32 value)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, value);
    query.execute();
    return query;
}

CDBQuery CDBAPI::selectByBytes(const QString& sql, const QByteArray& value, bool walkOnce)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.setWalkOnce(walkOnce);
    query.bindByteArray(0, CDBFileStatementHelper::nonNull(value));
    query.execute();
    return query;
}

CDBQuery CDBAPI::selectRowsOfSpace(const QString& table, const QString& column, quint32 value,
                                   const QString& condition, int limit, quint32 lastId)
{
    return selectRowsByColumn(table, column, QList<quint32>{value}, condition, limit, lastId);
}

bool CDBAPI::hasRows(const QString& table, const QString& column, quint32 value)
{
    CDBQuery query = selectRowsOfSpace(table, column, value, QString(), 1, 0);
    return query.isActive() && query.next();
}

bool CDBAPI::updateColumnIfChanged(quint32 id, const QString& table, const QString& column, const QVariant& value)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ? AND (%3 != ? OR %4 IS NULL)")
                                                   .arg(table, column, column, column));
    query.bind(0, value);
    query.bind(1, id);
    query.bind(2, value);
    if (!query.execute())
        return false;
    return query.checkRows(CDBQuery::NoneOrSingle);
}

bool CDBAPI::setColumnOfTable(const QString& sqlTemplate, quint32 id, const QString& column, const QVariant& value)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sqlTemplate.arg(column));
    query.bind(0, value);
    query.bind(1, id);
    return query.execute();
}

bool CDBAPI::setServerColumn(quint32 id, const QString& column, const QVariant& value)
{
    return setColumnOfTable(QStringLiteral("UPDATE tbl_server SET %1 = ? WHERE ID = ?"), id, column, value);
}

bool CDBAPI::setSpaceColumn(quint32 id, const QString& column, const QVariant& value)
{
    return setColumnOfTable(QStringLiteral("UPDATE tbl_space SET %1 = ? WHERE ID = ?"), id, column, value);
}

bool CDBAPI::setUserColumn(quint32 id, const QString& column, const QVariant& value)
{
    return setColumnOfTable(QStringLiteral("UPDATE tbl_user SET %1 = ? WHERE ID = ?"), id, column, value);
}

CDBQuery CDBAPI::pragma(const QString& text, bool* ok)
{
    return CDBConnectionPool::aquireDefault()->pragma(text, ok);
}

quint32 CDBAPI::getMaxHistoryID()
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT MAX(ID) FROM tbl_history"));
    if (!query.execute())
        return 0;
    return query.getFirstUInt(0);
}
