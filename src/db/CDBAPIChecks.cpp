// Checks and one-time repairs of the database as a whole.
#include "db/CDBAPI.h"

#include "CGlobal.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"

namespace {
// Rewrites one identifier column of every row as Latin-1 bytes; rows already
// holding the same bytes are left alone.
bool rewriteColumns(CDBAPI& api, const QString& table, const QStringList& columns)
{
    CDBQuery select = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM %1").arg(table));
    bool ok = select.execute();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    while (select.next()) {
        const quint32 id = select.getUInt(QStringLiteral("ID"));
        for (const QString& column : columns) {
            const QVariant stored = select.value(column);
            if (stored.isNull())
                continue; // a missing identifier stays missing
            ok = api.updateColumnIfChanged(id, table, column, QVariant(select.getString(column).toLatin1()));
            if (!ok) {
                KX_ASSERT(ok);
                return false;
            }
        }
    }
    return true;
}
} // namespace

bool CDBAPI::shouldRecover()
{
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("PRAGMA integrity_check"));
    if (!query.execute() || !query.next())
        return false;
    const QString answer = query.getString(QStringLiteral("integrity_check"));
    LOG_WARNING << "integrity_check" << answer;
    return answer != QLatin1String("ok");
}

QSet<quint32> CDBAPI::getSpacesWithMixedCaseFilePaths(bool* ok)
{
    bool localOk = false;
    if (!ok)
        ok = &localOk;
    *ok = false;
    QSet<quint32> spaces;
    CDBQuery query = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT DISTINCT SpaceID, (CASE (Flags & %1) WHEN %2 THEN ('/$' || (CASE (Flags & %3) WHEN %4 THEN "
                       "(Path || Name || '/') ELSE Path END)) ELSE (CASE (Flags & %5) WHEN %6 THEN (Path || Name || '/') "
                       "ELSE Path END) END) AS PathName FROM tbl_file WHERE Name != '/' ORDER BY SpaceID, PathName "
                       "COLLATE UTF16CI ASC")
            .arg(2)
            .arg(2)
            .arg(1)
            .arg(1)
            .arg(1)
            .arg(1));
    if (!query.execute()) {
        KX_ASSERT((*ok));
        return spaces;
    }
    bool haveSpace = false;
    quint32 currentSpace = 0;
    bool found = false;
    QString previous;
    while (query.next()) {
        const quint32 spaceId = query.getUInt(QStringLiteral("SpaceID"));
        if (!haveSpace || spaceId != currentSpace) {
            haveSpace = true;
            currentSpace = spaceId;
            found = false;
            previous.clear();
        }
        if (found)
            continue;
        const QString path = query.getString(QStringLiteral("PathName"));
        if (!previous.isEmpty() && !path.isEmpty() && previous.compare(path, Qt::CaseInsensitive) == 0) {
            spaces.insert(spaceId);
            LOG_CRITICAL << "found mixed case paths:" << spaceId << previous << path;
            found = true;
            continue;
        }
        previous = path;
    }
    *ok = true;
    return spaces;
}

QSet<quint32> CDBAPI::findDuplicateGlobalIDs(const QString& table, const QString& selectColumn,
                                             const QString& globalIdColumn, const QString& condition,
                                             bool deleteDuplicates, bool* ok)
{
    bool localOk = false;
    if (!ok)
        ok = &localOk;
    *ok = false;
    QSet<quint32> values;
    if (table.isEmpty()) {
        KX_ASSERT(!table.isEmpty());
        return values;
    }
    if (globalIdColumn.isEmpty()) {
        KX_ASSERT(!globalIdColumn.isEmpty());
        return values;
    }
    const QString where = condition.isEmpty() ? QString() : QStringLiteral("WHERE %1").arg(condition);
    const QString selectTemplate = QStringLiteral("SELECT %1 FROM %2 %3 GROUP BY %4 HAVING COUNT(*) > 1");
    if (!selectColumn.isEmpty()) {
        CDBQuery select =
            CDBQuery::makeUncachedQuery(selectTemplate.arg(selectColumn, table, where, globalIdColumn));
        if (!select.execute()) {
            KX_ASSERT((*ok));
            return values;
        }
        while (select.next())
            values.insert(select.value(0).toUInt());
    }
    if (deleteDuplicates) {
        CDBQuery remove = CDBQuery::makeUncachedQuery(
            QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                .arg(table, globalIdColumn, selectTemplate.arg(globalIdColumn, table, where, globalIdColumn)));
        if (!remove.execute()) {
            KX_ASSERT((*ok));
            return values;
        }
    }
    *ok = true;
    return values;
}

QSet<quint32> CDBAPI::repairDuplicateGlobalIDs(bool deleteDuplicates, bool* ok)
{
    bool localOk = false;
    if (!ok)
        ok = &localOk;
    *ok = false;
    struct Step
    {
        const char* table;
        const char* select;
        const char* column;
        const char* condition;
    };
    static const Step s_Steps[] = {{"tbl_server", "", "ServerGlobalID", ""},
                                   {"tbl_file", "SpaceID", "GlobalID", "GlobalID IS NOT NULL"},
                                   {"tbl_version", "SpaceID", "GlobalID", ""},
                                   {"tbl_transferin", "SpaceID", "GlobalID", ""},
                                   {"tbl_comment", "SpaceID", "GlobalID", ""}};
    QSet<quint32> spaces;
    for (const Step& step : s_Steps) {
        // Without deleting, the server step has nothing to select and is skipped.
        if (!*step.select && !deleteDuplicates)
            continue;
        bool stepOk = false;
        spaces += findDuplicateGlobalIDs(QString::fromLatin1(step.table), QString::fromLatin1(step.select),
                                         QString::fromLatin1(step.column), QString::fromLatin1(step.condition),
                                         deleteDuplicates, &stepOk);
        if (!stepOk) {
            KX_ASSERT((*ok));
            return spaces;
        }
    }
    *ok = true;
    return spaces;
}

bool CDBAPI::clearFileGlobalID()
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_file SET GlobalID = NULL WHERE GlobalID = ?"));
    query.bindByteArray(0, QByteArray(""));
    return query.execute();
}

bool CDBAPI::repairGlobalIDValues()
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (!repairSpaceGlobalIDs() || !repairServerGlobalIDs() || !repairTransferRows())
        return false;
    return guard.commit();
}

bool CDBAPI::repairSpaceGlobalIDs()
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (!rewriteColumns(*this, QStringLiteral("tbl_space"),
                        {QStringLiteral("GlobalID"), QStringLiteral("DepotGlobalID")}))
        return false;
    return guard.commit();
}

bool CDBAPI::repairServerGlobalIDs()
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (!rewriteColumns(*this, QStringLiteral("tbl_server"), {QStringLiteral("ServerGlobalID")}))
        return false;
    return guard.commit();
}

bool CDBAPI::repairTransferRows()
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (!rewriteColumns(*this, QStringLiteral("tbl_transferout"), {QStringLiteral("GlobalID")})
        || !rewriteColumns(*this, QStringLiteral("tbl_transferin"), {QStringLiteral("GlobalID")})
        || !rewriteColumns(*this, QStringLiteral("tbl_transferdelete"), {QStringLiteral("ResourceID")}))
        return false;
    return guard.commit();
}

bool CDBAPI::deleteOrphanNotifications()
{
    CDBQuery query = CDBQuery::makeUncachedQuery(
        QStringLiteral("DELETE FROM tbl_notificationmessage WHERE RegistrationID = 0 AND SpaceID = 0"));
    return query.execute();
}

bool CDBAPI::repairSpaceModes()
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBQuery select = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID, Mode from tbl_space WHERE Mode IN (0,1)"));
    bool ok = select.execute();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    while (select.next()) {
        const quint32 spaceId = select.getUInt(QStringLiteral("ID"));
        ok = select.getInt(QStringLiteral("Mode")) == 1 ? setFlagOnLocalFiles(spaceId) : setFlagOnFiles(spaceId, true);
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
    }
    CDBQuery flags = CDBQuery::makeUncachedQuery(
        QStringLiteral("UPDATE tbl_space SET Flags = (Flags | 1) WHERE (Flags & 1) = 0 AND Mode IN (0,3)"));
    ok = flags.execute();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    CDBQuery modes = CDBQuery::makeUncachedQuery(QStringLiteral("UPDATE tbl_space SET Mode = 0 WHERE Mode IN (1,2,3)"));
    ok = modes.execute();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    return guard.commit();
}

CDBQuery CDBAPI::runPragma(const QString& text, bool* ok)
{
    CDBConnection* connection = CDBConnectionPool::aquireDefault();
    if (!connection)
        return CDBQuery();
    return connection->pragma(text, ok);
}
