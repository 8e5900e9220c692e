#pragma once

// Helpers of the statement tests: a fresh database with the full schema in a
// folder of its own, reopening it, and small readers of whole columns.

#include <QByteArray>
#include <QList>
#include <QVariant>

#include "DbTestSupport.h"
#include "db/CDBQuery.h"

class DbSchemaEnvironment : public QmTestDatabase
{
public:
    DbSchemaEnvironment()
        : QmTestDatabase(eFullSchema)
    {
    }
};

inline QList<quint32> dbIdsOf(CDBQuery& query, const QString& column = QStringLiteral("ID"))
{
    QList<quint32> ids;
    while (query.next())
        ids << query.getUInt(column);
    return ids;
}

inline QList<quint32> dbIdsOfSql(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    if (!query.execute())
        return {};
    QList<quint32> ids;
    while (query.next())
        ids << query.value(0).toUInt();
    return ids;
}

inline QVariant dbValue(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    if (!query.execute() || !query.next())
        return QVariant();
    return query.value(0);
}
