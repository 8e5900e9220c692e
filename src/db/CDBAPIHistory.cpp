// Statements of Space meta values, server deletions, folder listings for the
// scanner, the activity history and the version-cache packages.
#include "db/CDBAPI.h"

#include <QStringList>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "db/CDBFileFlag.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBTransactionGuard.h"
#include "db/EventLevels.h"

namespace {
constexpr int kHistoryPackageNew = 5;
constexpr int kHistoryPackageDownloaded = 6;
constexpr int kHistoryPackageHeldLast = 7;
constexpr int kHistoryPackageNotHeld = 8;
constexpr int kHistoryEventCount = 24;

double nowMSecs()
{
    return currentUtcMSecsDouble();
}

// SUM(Size) of the packages that match; SQL NULL (no row) reads as 0.
bool packageSum(const QString& sql, qint64* size)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    if (!query.execute())
        return false;
    if (size)
        *size = static_cast<qint64>(query.getFirstUInt64(0));
    return true;
}
} // namespace

// ---- Space meta values

CDBQuery CDBAPI::getSpaceMeta(quint32 spaceId, int type, int limit, quint32 lastId)
{
    QString sql = QStringLiteral("SELECT * FROM tbl_spacemeta WHERE SpaceID = ?");
    if (type != -1)
        sql += QStringLiteral(" AND Type = ?");
    appendPageAfter(sql, QStringLiteral("ID"), limit, lastId);
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    query.bind(p++, spaceId);
    if (type != -1)
        query.bind(p++, type);
    bindPageAfter(query, p, limit, lastId);
    query.execute();
    return query;
}

bool CDBAPI::setSpaceMeta(quint32 spaceId, const QString& name, const QString& value, int type)
{
    if (value.isNull())
        return deleteSpaceMeta(spaceId, name);
    CDBQuery update = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_spacemeta SET SpaceMetaValue = ? WHERE SpaceID = ? AND SpaceMetaName = ?"));
    update.bindString(0, value);
    update.bind(1, spaceId);
    update.bindString(2, name);
    int rows = 0;
    if (!update.execute(&rows))
        return false;
    if (rows > 0)
        return true;
    CDBQuery insert = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_spacemeta (SpaceID, SpaceMetaName, SpaceMetaValue, Type) VALUES (?, ?, ?, ?)"));
    insert.bind(0, spaceId);
    insert.bindString(1, name);
    insert.bindString(2, value);
    insert.bind(3, static_cast<quint32>(type));
    return insert.execute();
}

bool CDBAPI::deleteSpaceMeta(quint32 spaceId, const QString& name)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_spacemeta WHERE SpaceID = ? AND SpaceMetaName = ?"));
    query.bind(0, spaceId);
    query.bindString(1, name);
    return query.execute();
}

bool CDBAPI::getSpaceMetaValue(quint32 spaceId, const QString& name, QString* value, int* type)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT SpaceMetaValue, Type FROM tbl_spacemeta WHERE SpaceID = ? AND SpaceMetaName = ?"));
    query.bind(0, spaceId);
    query.bindString(1, name);
    if (!query.execute())
        return false;
    const bool hasRow = query.next();
    if (value)
        *value = hasRow ? query.value(0).toString() : QStringLiteral("");
    if (value && value->isNull())
        *value = QStringLiteral("");
    if (type)
        *type = hasRow ? static_cast<int>(query.value(1).toUInt()) : 0;
    return true;
}

// ---- Server deletions

CDBQuery CDBAPI::getTransfersDeleteOfSpace(quint32 spaceId)
{
    return selectRowsOfSpace(QStringLiteral("tbl_transferdelete"), QStringLiteral("SpaceID"), spaceId, QString(), 1000, 0);
}

bool CDBAPI::insertTransferDelete(quint32 spaceId, int type, const QByteArray& resourceId, const QByteArray& event,
                                  const QByteArray& eventMD5, bool* duplicate)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_transferdelete (SpaceID, Type, CreateTime, ResourceID, Event, EventMD5) VALUES "
                       "(?, ?, ?, ?, ?, ?)"));
    query.bind(0, spaceId);
    query.bind(1, type);
    query.bind(2, dateTimeToMSecsDouble(QDateTime::currentDateTimeUtc()));
    query.bindByteArray(3, CDBFileStatementHelper::nonNull(resourceId));
    query.bindByteArray(4, CDBFileStatementHelper::nonNull(event));
    query.bindByteArray(5, CDBFileStatementHelper::nonNull(eventMD5));
    return query.execute(nullptr, duplicate);
}

bool CDBAPI::deleteTransferDelete(quint32 id)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_transferdelete WHERE ID = ?"));
    query.bind(0, id);
    return query.execute();
}

CDBQuery CDBAPI::getDirectoriesInFolder(quint32 spaceId, const QString& path, bool subtree)
{
    return getFileList(QList<quint32>{spaceId}, path, CDBFileFlag::getSqlValues(6), subtree, true, false, true, 1,
                       QString(), 0, true, 0, 0);
}

// ---- Activity history

bool CDBAPI::insertHistory(quint32 spaceId, int origin, int event, int status, qint64 size,
                           const QByteArray& resourceId, const QString& spaceName, const QString& userName,
                           const QString& subject, const QString& details, quint32 fileId, quint32 versionId,
                           quint32* id, double startTime, double lastActiveTime)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_history(SpaceID, Origin, Event, Status, StartTime, LastActiveTime, Size, ResourceID, SpaceName, "
        "UserName, Subject, Details, HistFileID, HistVersionID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    if (static_cast<quint32>(event) >= static_cast<quint32>(kHistoryEventCount))
        kxPrintAssert("event >= History::H_E_UNKNOWN && event < History::H_E_COUNT", __FILE__, __LINE__);
    int p = 0;
    query.bind(p++, spaceId);
    query.bind(p++, origin);
    query.bind(p++, event);
    query.bind(p++, status);
    query.bind(p++, startTime);
    query.bind(p++, lastActiveTime);
    query.bind(p++, size);
    query.bindByteArray(p++, resourceId);
    query.bindString(p++, spaceName);
    query.bindString(p++, userName);
    query.bindString(p++, subject);
    query.bindString(p++, details);
    query.bind(p++, fileId);
    query.bind(p++, versionId);
    if (!query.execute())
        return false;
    quint32 newId = 0;
    if (!query.getLastInsertRowID(&newId))
        return false;
    if (id)
        *id = newId;
    EventLevels::instance()->raiseHistoryID(newId);
    return true;
}

bool CDBAPI::updateHistory(quint32 id, int status, quint32 fileId, quint32 versionId, const QString& details,
                           const QString& subject, double lastActiveTime)
{
    const bool withIds = fileId != 0 || versionId != 0;
    QString sql = QStringLiteral("UPDATE tbl_history SET Status = ?, LastActiveTime = ?");
    if (withIds)
        sql += QStringLiteral(", HistFileID = ?, HistVersionID = ?");
    if (!details.isNull())
        sql += QStringLiteral(", Details = ?");
    if (!subject.isNull())
        sql += QStringLiteral(", Subject = ?");
    sql += QStringLiteral(" WHERE ID = ?");
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    query.bind(p++, static_cast<quint32>(status));
    query.bind(p++, lastActiveTime);
    if (withIds) {
        query.bind(p++, fileId);
        query.bind(p++, versionId);
    }
    if (!details.isNull())
        query.bindString(p++, details);
    if (!subject.isNull())
        query.bindString(p++, subject);
    query.bind(p++, id);
    return query.execute();
}

bool CDBAPI::updateHistoryTransfer(quint32 id, int status, qint64 size, const QByteArray& resourceId, quint32 fileId,
                                   quint32 versionId, double lastActiveTime, double startTime)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_history SET Status = ?, LastActiveTime = ?, StartTime = ?, Size = ?, ResourceID = ?, "
                       "HistFileID = ?, HistVersionID = ? WHERE ID = ?"));
    query.bind(0, static_cast<quint32>(status));
    query.bind(1, lastActiveTime);
    query.bind(2, startTime);
    query.bind(3, size);
    query.bindByteArray(4, resourceId);
    query.bind(5, fileId);
    query.bind(6, versionId);
    query.bind(7, id);
    return query.execute();
}

bool CDBAPI::setHistoryStatusDetails(quint32 id, int status, const QString& details, double lastActiveTime)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_history SET Status = ?, LastActiveTime = ?, Details = ? WHERE ID = ?"));
    query.bind(0, static_cast<quint32>(status));
    query.bind(1, lastActiveTime);
    query.bindString(2, details);
    query.bind(3, id);
    return query.execute();
}

bool CDBAPI::deleteHistoryWithStatus(int status)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_history WHERE Status = ?"));
    query.bind(0, static_cast<quint32>(status));
    return query.execute();
}

bool CDBAPI::deleteHistory(quint32 id)
{
    return deleteRows(QStringLiteral("tbl_history"), QStringLiteral("ID"), id);
}

CDBQuery CDBAPI::getHistoryToResume(const QList<quint32>& spaceIds)
{
    const QString sql = QStringLiteral("SELECT * FROM tbl_history WHERE Status IN (%1, %2)")
                            .arg(historyStatusListBelow500(), historyStatusListFrom500())
        + QStringLiteral(" AND SpaceID IN (%1)").arg(CDBFileStatementHelper::idListOrZero(spaceIds))
        + QStringLiteral(" ORDER BY LastActiveTime ASC  LIMIT 1000");
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getHistoryOfSpace(quint32 spaceId, quint32 highestId)
{
    QString sql = QStringLiteral("SELECT * FROM tbl_history WHERE SpaceID = ?");
    if (highestId != 0)
        sql += QStringLiteral(" AND ID <= ?");
    sql += QStringLiteral(" AND Status IN (%1, %2)").arg(historyStatusListBelow500(), historyStatusListFrom500());
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, spaceId);
    if (highestId != 0)
        query.bind(1, highestId);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getHistoryByStatus(quint32 spaceId, const QString& statusList, int limit, quint32 afterId)
{
    QString sql = QStringLiteral("SELECT * FROM tbl_history WHERE SpaceID = ? AND Status IN (%1)").arg(statusList);
    appendPageAfter(sql, QStringLiteral("ID"), limit, afterId);
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    int p = 0;
    query.bind(p++, spaceId);
    bindPageAfter(query, p, limit, afterId);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getHistory(quint32 id)
{
    CDBQuery query = CDBQuery::makeCachedQueryNoForUpdate(QStringLiteral("SELECT * FROM tbl_history WHERE ID = ?"));
    query.bind(0, id);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getHistoryByResourceID(const QByteArray& resourceId)
{
    CDBQuery query = CDBQuery::makeCachedQueryNoForUpdate(QStringLiteral("SELECT * FROM tbl_history WHERE ResourceID = ?"));
    query.bindByteArray(0, resourceId);
    query.execute();
    return query;
}

CDBQuery CDBAPI::runSelect(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    query.execute();
    return query;
}

// ---- Version-cache packages

bool CDBAPI::getPackagesTotalSize(qint64* size)
{
    return packageSum(
        QStringLiteral("SELECT SUM(Size) FROM tbl_package WHERE Status != %1").arg(kHistoryPackageNotHeld), size);
}

bool CDBAPI::getPackagesSizeExcluding(qint64* size)
{
    return packageSum(
        QStringLiteral("SELECT SUM(Size) FROM tbl_package WHERE Status != %1 AND Status != %2 AND Status != %3")
            .arg(kHistoryPackageNew)
            .arg(kHistoryPackageHeldLast)
            .arg(kHistoryPackageNotHeld),
        size);
}

bool CDBAPI::getPackagesSizeWithStatus(qint64* size)
{
    return packageSum(
        QStringLiteral("SELECT SUM(Size) FROM tbl_package WHERE Status = %1").arg(kHistoryPackageNew), size);
}

CDBQuery CDBAPI::getPackagesToClean(int statusLimit, const QDateTime& statusTime, const QDateTime* accessTime, int limit)
{
    QString condition = QStringLiteral("(Status <= ? or StatusUpdateTime < ?) AND Status NOT IN(%1,%2)")
                            .arg(kHistoryPackageNew)
                            .arg(kHistoryPackageNotHeld);
    if (accessTime)
        condition += QStringLiteral(" AND AccessTime > ?");
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_package WHERE %1 ORDER BY AccessTime ASC LIMIT %2").arg(condition).arg(limit));
    query.bind(0, statusLimit);
    query.bind(1, dateTimeToMSecsDouble(statusTime));
    if (accessTime)
        query.bind(2, dateTimeToMSecsDouble(*accessTime));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getPackage(const QByteArray& resourceId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_package WHERE ResourceID = ?"));
    query.bindByteArray(0, CDBFileStatementHelper::nonNull(resourceId));
    if (query.execute()) {
        const bool ok = query.checkRows(CDBQuery::NoneOrSingle);
        KX_ASSERT(ok);
    }
    return query;
}

bool CDBAPI::getPackageStatuses(const QList<QByteArray>& resourceIds, QHash<QByteArray, int>* statuses)
{
    statuses->clear();
    return selectForIDs(QStringLiteral("SELECT ResourceID, Status FROM tbl_package WHERE ResourceID IN (%1)"), {},
                        resourceIds, [statuses](CDBQuery& query) {
                            statuses->insert(query.getByteArray(QStringLiteral("ResourceID")),
                                             query.getInt(QStringLiteral("Status")));
                        });
}

CDBQuery CDBAPI::getPackagesWithError()
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_package WHERE ErrorStatus != 0"));
    query.execute();
    return query;
}

bool CDBAPI::insertPackage(quint32 spaceId, const QByteArray& resourceId, qint64 size, int status, int errorStatus)
{
    const bool ok = status == kHistoryPackageDownloaded || status == kHistoryPackageNew || status == kHistoryPackageNotHeld;
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    const double now = nowMSecs();
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBQuery insert = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_package(SpaceID, ResourceID, Status, StatusUpdateTime, AccessTime, Size, "
                       "ErrorStatus) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    insert.bind(0, spaceId);
    insert.bindByteArray(1, CDBFileStatementHelper::nonNull(resourceId));
    insert.bind(2, status);
    insert.bind(3, now);
    insert.bind(4, now);
    insert.bind(5, size);
    insert.bind(6, errorStatus);
    if (!insert.execute() || !insert.checkRows(CDBQuery::Single))
        return false;
    CDBQuery check = getPackage(resourceId);
    if (!check.isActive() || !check.checkRows(CDBQuery::Single)) {
        kxPrintAssert("check.checkRows(CDBQuery::Single)", __FILE__, __LINE__);
        return false;
    }
    return guard.commit();
}

bool CDBAPI::touchPackage(const QByteArray& resourceId)
{
    const double now = nowMSecs();
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_package SET AccessTime = ? WHERE ResourceID = ? AND AccessTime < ?"));
    query.bind(0, now);
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(resourceId));
    query.bind(2, now - 60000.0);
    return query.execute() && query.checkRows(CDBQuery::NoneOrSingle);
}

bool CDBAPI::deletePackage(const QByteArray& resourceId, int* rows)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_package WHERE ResourceID = ?"));
    query.bindByteArray(0, CDBFileStatementHelper::nonNull(resourceId));
    int count = 0;
    if (!query.execute(&count))
        return false;
    if (rows)
        *rows = count;
    return true;
}

bool CDBAPI::deletePackagesOfSpace(quint32 spaceId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_package WHERE SpaceID = ?"));
    query.bind(0, spaceId);
    return query.execute();
}

bool CDBAPI::setPackageStatus(const QByteArray& resourceId, int status, int* rows)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_package SET Status = ?, StatusUpdateTime = ? WHERE ResourceID = ?"));
    query.bind(0, status);
    query.bind(1, nowMSecs());
    query.bindByteArray(2, CDBFileStatementHelper::nonNull(resourceId));
    return query.execute(rows) && query.checkRows(CDBQuery::Single);
}

bool CDBAPI::setPackageDownloaded(const QByteArray& resourceId, int status, qint64 size, int* rows)
{
    if (!((status == kHistoryPackageDownloaded) && (size > 0)))
        kxPrintAssert("((status == CVersionCache::S_DOWNLOADED) && (size > 0))", __FILE__, __LINE__);
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_package SET Status = ?, StatusUpdateTime = ?, Size = ? WHERE ResourceID = ?"));
    query.bind(0, status);
    query.bind(1, nowMSecs());
    query.bind(2, size);
    query.bindByteArray(3, CDBFileStatementHelper::nonNull(resourceId));
    return query.execute(rows) && query.checkRows(CDBQuery::Single);
}

bool CDBAPI::setPackageErrorStatus(const QByteArray& resourceId, int errorStatus)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_package SET ErrorStatus = ?, StatusUpdateTime = ? WHERE ResourceID = ? AND "
                       "ErrorStatus != ?"));
    query.bind(0, errorStatus);
    query.bind(1, nowMSecs());
    query.bindByteArray(2, CDBFileStatementHelper::nonNull(resourceId));
    query.bind(3, errorStatus);
    return query.execute() && query.checkRows(CDBQuery::NoneOrSingle);
}

bool CDBAPI::setPackagesErrorStatusOfSpace(quint32 spaceId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("UPDATE tbl_package SET ErrorStatus = ?, StatusUpdateTime = ? WHERE SpaceID = ? AND ErrorStatus != ?"));
    query.bind(0, 0);
    query.bind(1, nowMSecs());
    query.bind(2, spaceId);
    query.bind(3, 0);
    return query.execute();
}
