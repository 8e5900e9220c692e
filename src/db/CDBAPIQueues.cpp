// Statements of the work queues: outgoing events and transfers, incoming and
// delayed events, file-system events and downloads.
#include "db/CDBAPI.h"

#include <QDateTime>
#include <QStringList>

#include "CGlobal.h"
#include "db/CDBAddUploadCommitTrigger.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBFileStatementHelper.h"
#include "db/CDBTransactionGuard.h"
#include "db/DBTransferTypes.h"
#include "db/EventLevels.h"
#include "db/TransferOutEntry.h"

namespace {
enum { kQueuesSlotIn = 0, kQueuesSlotOut = 1, kQueuesSlotFS = 2, kQueuesSlotFSDelayed = 3, kQueuesSlotTransferOut = 5 };

const QString& delayableTypes()
{
    static const QString s_Types = QStringLiteral("1, 3, 5, 6");
    return s_Types;
}

bool isStoredEventType(quint32 type)
{
    return (type >= 1 && type <= 21) || (type >= 10001 && type <= 10006);
}

double nowMSecs()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

// ---- Outgoing events and transfers

bool CDBAPI::insertEventOut(quint32 spaceId, const QByteArray& event)
{
    EventLevels::instance()->increment(spaceId, kQueuesSlotIn);
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO tbl_eventout (SpaceID, Event) VALUES (?, ?)"));
    query.bind(0, spaceId);
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(event));
    EventLevels::instance()->increment(spaceId, kQueuesSlotOut);
    return query.execute();
}

CDBQuery CDBAPI::getEventsOut(quint32 spaceId, quint32 lastId)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_eventout WHERE SpaceID = ? AND ID > ? ORDER BY ID ASC"));
    query.bind(0, spaceId);
    query.bind(1, lastId);
    query.execute();
    EventLevels::instance()->setCount(spaceId, kQueuesSlotOut, query.isActive() ? query.numRows() : -1);
    return query;
}

bool CDBAPI::dequeueEventsOut(quint32 spaceId, quint32 lastEventId, const QByteArray& messageGlobalId,
                              const QMap<QByteArray, TransferOutEntry>& entries)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBQuery remove = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_eventout WHERE SpaceID = ? AND ID <= ?"));
    remove.bind(0, spaceId);
    remove.bind(1, lastEventId);
    if (!remove.execute())
        return false;
    const double now = nowMSecs();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const TransferOutEntry& entry = it.value();
        int type = DB_TRANSFEROUT_BLOB;
        if (entry.m_Kind == 1)
            type = DB_TRANSFEROUT_PUBLISHBLOB;
        else if (entry.m_Kind == 2)
            type = DB_TRANSFEROUT_PUBLISHMETA;
        const QByteArray eventBytes =
            isStoredEventType(entry.m_Event.getEventType()) ? entry.m_Event.serialize() : QByteArray();
        quint32 newId = 0;
        if (!insertTransferOut(spaceId, type, entry.m_BlobMD5, entry.m_GlobalID, eventBytes, QByteArray(), &newId,
                               nullptr, now))
            return false;
        // Announced to the transfer manager only once the row is committed.
        if (type == DB_TRANSFEROUT_BLOB)
            CDBCommitTrigger::addToCurrentTransaction(
                new CDBAddUploadCommitTrigger(newId, spaceId, entry.m_GlobalID, now));
    }
    if (!insertTransferOut(spaceId, DB_TRANSFEROUT_MESSAGE, QByteArray(), messageGlobalId, QByteArray(), QByteArray(),
                           nullptr, now))
        return false;
    return guard.commit();
}

bool CDBAPI::insertTransferOut(quint32 spaceId, int type, const QByteArray& blobMD5, const QByteArray& globalId,
                               const QByteArray& event, const QByteArray& eventMD5, quint32* newId, bool* duplicate,
                               double createTime)
{
    if (newId)
        *newId = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_transferout(SpaceID, Type, CreateTime, BlobMD5, GlobalID, Event, EventMD5) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.bind(0, spaceId);
    query.bind(1, type);
    query.bind(2, createTime);
    query.bindByteArray(3, CDBFileStatementHelper::nonNull(blobMD5));
    query.bindByteArray(4, CDBFileStatementHelper::nonNull(globalId));
    query.bindByteArray(5, CDBFileStatementHelper::nonNull(event));
    query.bindByteArray(6, CDBFileStatementHelper::nonNull(eventMD5));
    EventLevels::instance()->increment(spaceId, kQueuesSlotTransferOut);
    if (!query.execute(nullptr, duplicate))
        return false;
    return query.getLastInsertRowID(newId);
}

bool CDBAPI::insertTransferOut(quint32 spaceId, int type, const QByteArray& blobMD5, const QByteArray& globalId,
                               const QByteArray& event, const QByteArray& eventMD5, bool* duplicate, double createTime)
{
    quint32 newId = 0;
    return insertTransferOut(spaceId, type, blobMD5, globalId, event, eventMD5, &newId, duplicate, createTime);
}

bool CDBAPI::queueSnapshotTransfers(quint32 spaceId, const QByteArray& messageGlobalId, const QByteArray& blobGlobalId,
                                    const QByteArray& blobMD5)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    const double now = nowMSecs();
    if (!blobGlobalId.isEmpty()
        && !insertTransferOut(spaceId, DB_TRANSFEROUT_SNAPSHOTBLOB, blobMD5, blobGlobalId, QByteArray(), QByteArray(),
                              nullptr, now))
        return false;
    if (!insertTransferOut(spaceId, DB_TRANSFEROUT_SNAPSHOTMESSAGE, QByteArray(), messageGlobalId, QByteArray(),
                           QByteArray(), nullptr, now))
        return false;
    return guard.commit();
}

CDBQuery CDBAPI::getTransfersOutOfSpace(quint32 spaceId)
{
    CDBQuery query = selectRowsOfSpace(QStringLiteral("tbl_transferout"), QStringLiteral("SpaceID"), spaceId, QString(),
                                       1000, 0);
    EventLevels::instance()->setCount(spaceId, kQueuesSlotTransferOut, query.isActive() ? query.numRows() : -1);
    return query;
}

CDBQuery CDBAPI::getTransfersOut(const QList<quint32>& spaceIds, bool ascending, bool withVersionCount)
{
    const QString order = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString sql = withVersionCount
        ? QStringLiteral("SELECT t.*, COUNT(v.ID) AS VersionCount FROM tbl_transferout t, tbl_version v WHERE t.Type = ? "
                         "AND t.SpaceID IN (%1) AND v.ResourceID = t.GlobalID GROUP BY t.GlobalID ORDER BY t.ID %2")
        : QStringLiteral("SELECT * FROM tbl_transferout WHERE Type = ? AND SpaceID IN (%1) ORDER BY ID %2");
    CDBQuery query = CDBQuery::makeCachedQuery(sql.arg(CDBFileStatementHelper::idListOrZero(spaceIds), order));
    query.bind(0, static_cast<int>(DB_TRANSFEROUT_BLOB));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getTransfersOutOfSpaces(const QList<quint32>& spaceIds)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT * FROM tbl_transferout WHERE SpaceID IN (%1)")
            .arg(CDBFileStatementHelper::idListOrZero(spaceIds)));
    query.execute();
    return query;
}

bool CDBAPI::deleteTransferOut(quint32 id)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_transferout WHERE ID = ?"));
    query.bind(0, id);
    return query.execute();
}

bool CDBAPI::getTransferOutByGlobalID(quint32 spaceId, const QByteArray& globalId, quint32* type)
{
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM tbl_transferout WHERE SpaceID = ? AND GlobalID = ?"));
    query.bind(0, spaceId);
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(globalId));
    if (!query.execute())
        return false;
    const int rows = query.numRows();
    if (rows != 0 && rows != 1) {
        KX_ASSERT(query.checkRows(CDBQuery::NoneOrSingle));
        return query.next();
    }
    if (!query.next())
        return false;
    if (type)
        *type = query.getUInt(QStringLiteral("Type"));
    return true;
}

bool CDBAPI::getQueuedBlobIDs(quint32 spaceId, const QList<QByteArray>& globalIds, QSet<QByteArray>* queued)
{
    queued->clear();
    return selectForIDs(QStringLiteral("SELECT GlobalID FROM tbl_transferout WHERE SpaceID = ? AND Type = ? AND "
                                       "GlobalID IN (%1)"),
                        {spaceId, static_cast<int>(DB_TRANSFEROUT_BLOB)}, globalIds,
                        [queued](CDBQuery& query) { queued->insert(query.getByteArray(QStringLiteral("GlobalID"))); });
}

bool CDBAPI::setTransferOutBlobMD5(quint32 id, const QByteArray& blobMD5)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_transferout SET BlobMD5 = ? WHERE ID = ?"));
    query.bindByteArray(0, CDBFileStatementHelper::nonNull(blobMD5));
    query.bind(1, id);
    return query.execute();
}

bool CDBAPI::getFirstTransferOutDelayed(const QList<quint32>& spaceIds)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT * FROM tbl_transferoutdelayed WHERE SpaceID IN (%1) AND Type IN (%2) LIMIT 1")
            .arg(CDBFileStatementHelper::joinIds(spaceIds, QStringLiteral(", ")), delayableTypes()));
    return query.execute() && query.next();
}

CDBQuery CDBAPI::getDelayedUploadVersions()
{
    CDBQuery query = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT t.GlobalID, v.ID FROM tbl_transferoutdelayed t, tbl_version v WHERE t.SpaceID = v.SpaceID "
                       "AND t.GlobalID = v.ResourceID AND t.Type = 1"));
    query.execute();
    return query;
}

CDBQuery CDBAPI::getTransfersOutDelayed(const QList<quint32>& spaceIds)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT * FROM tbl_transferoutdelayed WHERE SpaceID IN (%1)")
            .arg(CDBFileStatementHelper::idListOrZero(spaceIds)));
    query.execute();
    return query;
}

bool CDBAPI::moveTransfersOut(bool toDelayed, QList<quint32> spaceIds, QList<QByteArray>* movedBlobIds)
{
    if (spaceIds.isEmpty()) {
        KX_ASSERT(!spaceIds.isEmpty());
        return false;
    }
    CDBTransactionGuard guard;
    if (movedBlobIds)
        movedBlobIds->clear();
    const QString source = toDelayed ? QStringLiteral("tbl_transferout") : QStringLiteral("tbl_transferoutdelayed");
    const QString target = toDelayed ? QStringLiteral("tbl_transferoutdelayed") : QStringLiteral("tbl_transferout");
    CDBQuery select = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT ID, GlobalID, Type FROM %1 WHERE SpaceID IN (%2) AND Type IN (%3)")
            .arg(source, CDBFileStatementHelper::joinIds(spaceIds, QStringLiteral(", ")),
                 delayableTypes()));
    if (!select.execute())
        return false;
    QList<quint32> ids;
    while (select.next()) {
        ids << select.getUInt(QStringLiteral("ID"));
        if (select.getInt(QStringLiteral("Type")) == DB_TRANSFEROUT_BLOB && movedBlobIds)
            movedBlobIds->append(select.getByteArray(QStringLiteral("GlobalID")));
    }
    if (ids.isEmpty())
        return true;
    if (!guard.begin())
        return false;
    const QString idList = CDBFileStatementHelper::joinIds(ids, QStringLiteral(", "));
    CDBQuery insert = CDBQuery::makeUncachedQuery(
        QStringLiteral("INSERT INTO %1 (%2, SpaceID, Type, CreateTime, BlobMD5, GlobalID, Event, EventMD5) SELECT %3, "
                       "SpaceID, Type, CreateTime, BlobMD5, GlobalID, Event, EventMD5 FROM %4 WHERE ID IN (%5)")
            .arg(target, toDelayed ? QStringLiteral("OriginalID") : QStringLiteral("ID"),
                 toDelayed ? QStringLiteral("ID") : QStringLiteral("OriginalID"), source, idList));
    if (!insert.execute())
        return false;
    CDBQuery remove = CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)").arg(source, idList));
    if (!remove.execute())
        return false;
    return guard.commit();
}

bool CDBAPI::restoreTransfersOut(const QList<quint32>& spaceIds, QList<QByteArray>* movedBlobIds)
{
    return moveTransfersOut(false, spaceIds, movedBlobIds);
}

// ---- Incoming and delayed events

CDBQuery CDBAPI::getEventsIn(quint32 spaceId, int type)
{
    const QString condition = type == 1 ? QStringLiteral("Type = 1") : QStringLiteral("Type = 2");
    CDBQuery query = selectRowsOfSpace(QStringLiteral("tbl_eventin"), QStringLiteral("SpaceID"), spaceId, condition, 1000, 0);
    EventLevels::instance()->setCount(spaceId, kQueuesSlotIn, query.isActive() ? query.numRows() : -1);
    return query;
}

bool CDBAPI::insertEventIn(quint32 spaceId, const QByteArray& event, int type)
{
    EventLevels::instance()->increment(spaceId, kQueuesSlotIn);
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO tbl_eventin (SpaceID, Event, Type) VALUES (?, ?, ?)"));
    query.bind(0, spaceId);
    query.bindByteArray(1, event);
    query.bind(2, type);
    return query.execute();
}

bool CDBAPI::deleteEventIn(quint32 id)
{
    return deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("ID"), id);
}

CDBQuery CDBAPI::getEventsDelayed(quint32 originalEventId)
{
    return selectRowsOfSpace(QStringLiteral("tbl_eventdelayed"), QStringLiteral("OriginalEventID"), originalEventId,
                             QString(), 0, 0);
}

CDBQuery CDBAPI::getEventsDelayedOfGroup(quint32 spaceId, quint32 delayGroupId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * FROM tbl_eventdelayed WHERE SpaceID = ? AND DelayGroupID = ? ORDER BY ID ASC"));
    query.bind(0, spaceId);
    query.bind(1, delayGroupId);
    query.execute();
    return query;
}

CDBQuery CDBAPI::getEventDelayed(quint32 id)
{
    return selectByNumber(QStringLiteral("SELECT * FROM tbl_eventdelayed WHERE ID = ?"), id);
}

namespace {
QList<quint32> delayGroups(const QString& sql, quint32 value)
{
    QList<quint32> groups;
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    query.bind(0, value);
    if (!query.execute())
        return groups;
    while (query.next())
        groups << query.getUInt(QStringLiteral("DelayGroupID"));
    return groups;
}
} // namespace

QList<quint32> CDBAPI::getDelayGroupsOfSpace(quint32 spaceId)
{
    return delayGroups(
        QStringLiteral("SELECT DISTINCT DelayGroupID FROM tbl_eventdelayed WHERE SpaceID = ? ORDER BY DelayGroupID ASC"),
        spaceId);
}

QList<quint32> CDBAPI::getDelayGroupsOfEvent(quint32 originalEventId)
{
    return delayGroups(QStringLiteral("SELECT DISTINCT DelayGroupID FROM tbl_eventdelayed WHERE "
                                      "OriginalEventID = ? ORDER BY DelayGroupID ASC"),
                       originalEventId);
}

bool CDBAPI::insertEventDelayed(quint32 spaceId, const QByteArray& event, quint32 originalEventId,
                                quint32 delayGroupId, quint32* id, bool* duplicate)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_eventdelayed (SpaceID, Event, OriginalEventID, DelayGroupID) VALUES (?, ?, ?, ?)"));
    query.bind(0, spaceId);
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(event));
    query.bind(2, originalEventId);
    query.bind(3, delayGroupId);
    if (!query.execute(nullptr, duplicate))
        return false;
    if (!query.checkRows(CDBQuery::Single))
        return false;
    return query.getLastInsertRowID(id);
}

bool CDBAPI::deleteEventsDelayedOfEvent(quint32 originalEventId)
{
    return deleteRows(QStringLiteral("tbl_eventdelayed"), QStringLiteral("OriginalEventID"), originalEventId);
}

bool CDBAPI::deleteEventsDelayedOfSpace(quint32 spaceId)
{
    return deleteRows(QStringLiteral("tbl_eventdelayed"), QStringLiteral("SpaceID"), spaceId);
}

namespace {
// Moves delayed events (all, or those of one Space) back to tbl_eventin under
// their former row ID, each once. An event whose former ID is taken again in
// tbl_eventin cannot come back yet and keeps its delay rows; only the events
// restored lose theirs. One transaction, so a crash restores all or nothing.
bool restoreDelayed(bool oneSpace, quint32 spaceId, int* rows)
{
    if (rows)
        *rows = 0;
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    const QString spaceCondition = oneSpace ? QStringLiteral(" AND d.SpaceID = ?") : QString();
    CDBQuery select = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT DISTINCT d.OriginalEventID FROM tbl_eventdelayed d WHERE NOT EXISTS "
                       "(SELECT 1 FROM tbl_eventin i WHERE i.ID = d.OriginalEventID)%1 ORDER BY d.OriginalEventID ASC")
            .arg(spaceCondition));
    if (oneSpace)
        select.bind(0, spaceId);
    if (!select.execute())
        return false;
    QList<quint32> ids;
    while (select.next())
        ids << select.getUInt(QStringLiteral("OriginalEventID"));
    CDBQuery total = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT COUNT(DISTINCT d.OriginalEventID) FROM tbl_eventdelayed d WHERE 1 = 1%1").arg(spaceCondition));
    if (oneSpace)
        total.bind(0, spaceId);
    if (total.execute()) {
        const int skipped = total.getFirstInt() - ids.size();
        if (skipped > 0) {
            LOG_WARNING << "delayed events kept, their row ID is in use:" << skipped;
        }
    }
    if (ids.isEmpty())
        return guard.commit();
    const QString idList = CDBFileStatementHelper::joinIds(ids, QStringLiteral(", "));
    // GROUP BY keeps one row per event even if its copies in several delay
    // groups should differ.
    CDBQuery insert = CDBQuery::makeUncachedQuery(
        QStringLiteral("INSERT INTO tbl_eventin (ID, SpaceID, Event) SELECT OriginalEventID, SpaceID, Event FROM "
                       "tbl_eventdelayed WHERE OriginalEventID IN (%1) GROUP BY OriginalEventID")
            .arg(idList));
    int inserted = 0;
    bool duplicate = false;
    if (!insert.execute(&inserted, &duplicate) || duplicate)
        return false;
    CDBQuery remove = CDBQuery::makeUncachedQuery(
        QStringLiteral("DELETE FROM tbl_eventdelayed WHERE OriginalEventID IN (%1)").arg(idList));
    if (!remove.execute())
        return false;
    if (!guard.commit())
        return false;
    if (rows)
        *rows = inserted;
    return true;
}
} // namespace

bool CDBAPI::restoreAllEventsDelayed(int* rows)
{
    return restoreDelayed(false, 0, rows);
}

bool CDBAPI::restoreEventsDelayedOfSpace(quint32 spaceId, int* rows)
{
    return restoreDelayed(true, spaceId, rows);
}

// ---- File-system events and downloads

namespace {
CDBQuery readEventsFS(CDBAPI& api, const QString& table, quint32 spaceId, int limit, int slot)
{
    CDBQuery query = api.selectRowsOfSpace(table, QStringLiteral("SpaceID"), spaceId, QString(), limit, 0);
    EventLevels::instance()->setCount(spaceId, slot, query.isActive() ? query.numRows() : -1);
    return query;
}

CDBQuery eventFSByMD5(const QString& table, quint32 spaceId, const QByteArray& md5)
{
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT * from %1 WHERE SpaceID = ? AND EventMD5 = ? ORDER BY ID ASC").arg(table));
    query.bind(0, spaceId);
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(md5));
    query.execute();
    return query;
}

bool insertEventFSInto(const QString& table, int slot, quint32 spaceId, const QByteArray& event,
                       const QByteArray& md5, bool* duplicate)
{
    EventLevels::instance()->increment(spaceId, slot);
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO %1 (SpaceID, EventMD5, Event) VALUES (?, ?, ?)").arg(table));
    query.bind(0, spaceId);
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(md5));
    query.bindByteArray(2, CDBFileStatementHelper::nonNull(event));
    return query.execute(nullptr, duplicate);
}

bool updateEventFSIn(const QString& table, quint32 id, const QByteArray& event, const QByteArray& md5,
                     bool* changed)
{
    bool localChanged = false;
    bool* flag = changed ? changed : &localChanged;
    *flag = false;
    CDBQuery query =
        CDBQuery::makeCachedQuery(QStringLiteral("UPDATE %1 SET Event = ?, EventMD5 = ? WHERE ID = ?").arg(table));
    query.bindByteArray(0, CDBFileStatementHelper::nonNull(event));
    query.bindByteArray(1, CDBFileStatementHelper::nonNull(md5));
    query.bind(2, id);
    int rows = 0;
    bool result = query.execute(&rows);
    if (result)
        result = query.checkRows(CDBQuery::NoneOrSingle);
    *flag = rows > 0;
    return result;
}
} // namespace

CDBQuery CDBAPI::getEventsFS(quint32 spaceId, int limit)
{
    return readEventsFS(*this, QStringLiteral("tbl_eventfs"), spaceId, limit, kQueuesSlotFS);
}

CDBQuery CDBAPI::getEventsFSDelayed(quint32 spaceId, int limit)
{
    return readEventsFS(*this, QStringLiteral("tbl_eventfsdelayed"), spaceId, limit, kQueuesSlotFSDelayed);
}

CDBQuery CDBAPI::getEventFSByMD5(quint32 spaceId, const QByteArray& md5)
{
    return eventFSByMD5(QStringLiteral("tbl_eventfs"), spaceId, md5);
}

CDBQuery CDBAPI::getEventFSDelayedByMD5(quint32 spaceId, const QByteArray& md5)
{
    return eventFSByMD5(QStringLiteral("tbl_eventfsdelayed"), spaceId, md5);
}

bool CDBAPI::insertEventFS(quint32 spaceId, const QByteArray& event, const QByteArray& md5, bool* duplicate)
{
    return insertEventFSInto(QStringLiteral("tbl_eventfs"), kQueuesSlotFS, spaceId, event, md5, duplicate);
}

bool CDBAPI::insertEventFSDelayed(quint32 spaceId, const QByteArray& event, const QByteArray& md5, bool* duplicate)
{
    return insertEventFSInto(QStringLiteral("tbl_eventfsdelayed"), kQueuesSlotFSDelayed, spaceId, event, md5,
                             duplicate);
}

bool CDBAPI::updateEventFS(quint32 id, const QByteArray& event, const QByteArray& md5, bool* changed)
{
    return updateEventFSIn(QStringLiteral("tbl_eventfs"), id, event, md5, changed);
}

bool CDBAPI::updateEventFSDelayed(quint32 id, const QByteArray& event, const QByteArray& md5, bool* changed)
{
    return updateEventFSIn(QStringLiteral("tbl_eventfsdelayed"), id, event, md5, changed);
}

bool CDBAPI::deleteEventFS(quint32 id)
{
    return deleteRows(QStringLiteral("tbl_eventfs"), QStringLiteral("ID"), id);
}

CDBQuery CDBAPI::getTransfersLoadOfSpace(quint32 spaceId)
{
    return selectRowsOfSpace(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), spaceId, QString(), 1000, 0);
}

bool CDBAPI::insertTransferLoad(quint32 spaceId, const QByteArray& resourceId, qint64 size, quint32* id,
                                bool* duplicate, double createTime)
{
    if (id)
        *id = 0;
    CDBQuery query = CDBQuery::makeCachedQuery(
        QStringLiteral("INSERT INTO tbl_transferload (SpaceID, CreateTime, ResourceID, Size) VALUES (?, ?, ?, ?)"));
    query.bind(0, spaceId);
    query.bind(1, createTime);
    query.bindByteArray(2, CDBFileStatementHelper::nonNull(resourceId));
    query.bind(3, size);
    bool exists = false;
    if (!query.execute(nullptr, &exists))
        return false;
    if (duplicate)
        *duplicate = exists;
    // The space's row for the resource is there already: no new ID.
    if (exists)
        return false;
    return query.getLastInsertRowID(id);
}

CDBQuery CDBAPI::getTransfersLoad(const QList<quint32>& spaceIds, bool withVersionCount)
{
    const QString sql = withVersionCount
        ? QStringLiteral("SELECT t.*, COUNT(v.ID) AS VersionCount FROM tbl_transferload t, tbl_version v WHERE t.SpaceID "
                         "IN (%1) AND v.ResourceID = t.ResourceID GROUP BY t.ResourceID")
        : QStringLiteral("SELECT * FROM tbl_transferload WHERE SpaceID IN (%1)");
    CDBQuery query = CDBQuery::makeUncachedQuery(sql.arg(CDBFileStatementHelper::idListOrZero(spaceIds)));
    query.execute();
    return query;
}
