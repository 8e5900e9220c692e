// The queue of local file-system events: tbl_eventfs, worked off by the
// archiver in ID order, and tbl_eventfsdelayed, where events wait that cannot
// be handled yet.
#include "sync/CFSDBOperations.h"

#include "CContext.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/CFileInfo.h"
#include "CGlobal.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceTask.h"
#include "db/CDBAPI.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBQuery.h"
#include "db/CDBScheduleTaskCommitTrigger.h"
#include "db/CDBTransactionGuard.h"
#include "sync/CFileRecord.h"

namespace {

const QString kQueueTable = QStringLiteral("tbl_eventfs");
const QString kParkTable = QStringLiteral("tbl_eventfsdelayed");

bool isFileChange(const CEvent& event)
{
    const quint32 type = event.getEventType();
    return (type == CEvent::ET_FS_FileCreated || type == CEvent::ET_FS_FileModified)
        && !event.getValue(CEventAttributeBase::AK_FS_IsDirectory).toBool();
}

bool addTrigger(int kind, quint32 spaceID)
{
    return CDBCommitTrigger::addToCurrentTransaction(new CDBScheduleTaskCommitTrigger(kind, spaceID));
}

bool deleteRowByID(const QString& table, quint32 id)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, QStringLiteral("ID")));
    query.bind(0, id);
    return query.execute();
}

} // namespace

bool CFSDBOperations::mergeIntoRow(CEvent& event, CDBQuery& row, bool delayedTable)
{
    bool ok = false;
    const quint32 id = row.value(QStringLiteral("ID")).toUInt(&ok);
    CEvent stored;
    if (!ok || !stored.deserialize(row.value(QStringLiteral("Event")).toByteArray())) {
        LOG_CRITICAL << "CFSDBOperations::insertFSEvents" << "stored event does not decode, row" << id;
        return false;
    }
    event.header.setEventID(id);
    event.header.setEventOrigin(CEventType::EO_Internal);
    event.header.setHistoryID(stored.getValue(CEventAttributeBase::AK_HistoryID).toUInt());
    QByteArray md5;
    const QByteArray data = event.serializeWithFingerprint(md5);
    if (data.isEmpty()) {
        kxPrintAssert("!event_data.isEmpty()", __FILE__, __LINE__);
        return false;
    }
    CDBAPI api;
    bool changed = false;
    const bool updated = delayedTable ? api.updateEventFSDelayed(id, data, md5, &changed)
                                      : api.updateEventFS(id, data, md5, &changed);
    return updated && changed;
}

bool CFSDBOperations::insertFSEvents(QList<CEvent>& events, bool scheduleArchiving, bool toDelayedQueue)
{
    if (events.isEmpty())
        return true;
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    const quint32 spaceID = m_Space->getSpaceID();
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBAPI api;
    bool lastTriggerFailed = false;
    int counter = 1;
    for (CEvent& event : events) {
        if (!keepGoing())
            return false;
        const QByteArray md5 = event.getFingerprint();
        bool merged = false;
        if (isFileChange(event)) {
            CDBQuery parked = api.getEventFSDelayedByMD5(spaceID, md5);
            if (!parked.isActive() || !parked.checkRows(CDBQuery::NoneOrSingle)) {
                kxPrintAssert("query.checkRows(CDBQuery::NoneOrSingle)", __FILE__, __LINE__);
                return false;
            }
            if (parked.next()) {
                if (!mergeIntoRow(event, parked, true))
                    return false;
                if (scheduleArchiving)
                    lastTriggerFailed = !addTrigger(CDBScheduleTaskCommitTrigger::eDelayedArchiver, spaceID);
                merged = true;
            }
        }
        if (!merged) {
            CDBQuery queued = api.getEventFSByMD5(spaceID, md5);
            if (!queued.isActive() || !queued.checkRows(CDBQuery::NoneOrSingle)) {
                kxPrintAssert("query.checkRows(CDBQuery::NoneOrSingle)", __FILE__, __LINE__);
                return false;
            }
            if (queued.next()) {
                if (!mergeIntoRow(event, queued, false))
                    return false;
                if (scheduleArchiving)
                    lastTriggerFailed = !addTrigger(CDBScheduleTaskCommitTrigger::eArchiver, spaceID);
                merged = true;
            }
        }
        if (!merged) {
            if (!history()->addFSEvent(*m_Space, event))
                return false;
            QByteArray eventMD5;
            const QByteArray data = event.serializeWithFingerprint(eventMD5);
            if (data.isEmpty()) {
                kxPrintAssert("!event_data.isEmpty()", __FILE__, __LINE__);
                return false;
            }
            bool duplicate = false;
            const bool inserted = toDelayedQueue ? api.insertEventFSDelayed(spaceID, data, eventMD5, &duplicate)
                                                 : api.insertEventFS(spaceID, data, eventMD5, &duplicate);
            if (!inserted)
                return false;
            if (duplicate && !history()->eventComplete(*m_Space, event)) {
                LOG_CRITICAL << "CFSDBOperations::insertFSEvents" << "history()->eventComplete failed";
                return false;
            }
            if (scheduleArchiving)
                lastTriggerFailed = !addTrigger(toDelayedQueue ? CDBScheduleTaskCommitTrigger::eDelayedArchiver
                                                               : CDBScheduleTaskCommitTrigger::eArchiver,
                                                spaceID);
        }
        if (counter % kEventsPerCommit == 0 && !guard.commitAndBegin())
            return false;
        ++counter;
    }
    if (!guard.commit())
        return false;
    if (scheduleArchiving && lastTriggerFailed && m_Space->canArchive()) {
        m_Space->task(CSpace::TS_Archiver)->scheduleAsap(0, false);
        m_Space->scheduleDelayedArchiverTask();
    }
    return true;
}

bool CFSDBOperations::delayFSEvent(CEvent& event)
{
    const quint32 type = event.getEventType();
    if (!CEventType::isValidEventType(type)) {
        LOG_CRITICAL << "CFSDBOperations::delayFSEvent" << "invalid event" << CEventType::eventTypeToString(type);
        return false;
    }
    if (!(type > CEventType::ET_LocalBegin && type < CEventType::ET_LocalEnd)) {
        kxPrintAssert("ev.isLocalEventType(ev.getEventType())", __FILE__, __LINE__);
        return false;
    }
    if (type == CEvent::ET_FS_FileCreated || type == CEvent::ET_FS_FileModified) {
        if (event.getValue(CEventAttributeBase::AK_FS_IsDirectory).toBool()) {
            LOG_CRITICAL << "CFSDBOperations::delayFSEvent" << "unexpected dir event";
            kxPrintAssert("false", __FILE__, __LINE__);
            return false;
        }
    } else {
        LOG_CRITICAL << "CFSDBOperations::delayFSEvent" << "unexpected event type" << CEventType::eventTypeToString(type);
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    const quint32 spaceID = m_Space->getSpaceID();
    {
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        CDBAPI api;
        QByteArray md5;
        const QByteArray data = event.serializeWithFingerprint(md5);
        bool duplicate = false;
        if (!api.insertEventFSDelayed(spaceID, data, md5, &duplicate)) {
            LOG_CRITICAL << "CFSDBOperations::delayFSEvent" << "insertEventFsDelayed failed";
            return false;
        }
        if (duplicate) {
            if (!history()->eventComplete(*m_Space, event)) {
                LOG_CRITICAL << "CFSDBOperations::delayFSEvent" << "history()->eventComplete failed";
                return false;
            }
        } else if (!history()->delayEventFs(event)) {
            LOG_CRITICAL << "CFSDBOperations::delayFSEvent" << "history()->delayEventFs failed";
            return false;
        }
        if (!deleteRowByID(kQueueTable, event.getValue(CEventAttributeBase::AK_EventID).toUInt())) {
            LOG_CRITICAL << "CFSDBOperations::delayFSEvent" << "deleteEventFs failed";
            return false;
        }
        if (!guard.commit())
            return false;
    }
    signalDelayedEventInfo(spaceID, event, true);
    m_Space->scheduleDelayedArchiverTask();
    return true;
}

bool CFSDBOperations::deleteFSEvent(const CEvent& event, bool fromDelayedQueue)
{
    {
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        if (!deleteRowByID(fromDelayedQueue ? kParkTable : kQueueTable,
                           event.getValue(CEventAttributeBase::AK_EventID).toUInt()))
            return false;
        if (m_Space && !history()->eventComplete(*m_Space, event))
            return false;
        if (!guard.commit())
            return false;
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    if (fromDelayedQueue)
        signalDelayedEventInfo(m_Space->getSpaceID(), event, false);
    if (m_Space->hasAnyRescanErrors())
        m_Space->clearRescanError(m_Task, event.getFingerprint());
    return true;
}

bool CFSDBOperations::deleteAllFSEvents(quint32 spaceID, bool delayedQueue)
{
    if (spaceID == 0) {
        kxPrintAssert("(spaceID != 0)", __FILE__, __LINE__);
        return false;
    }
    const QString table = delayedQueue ? kParkTable : kQueueTable;
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBQuery rows = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT ID, Event FROM %1 WHERE SpaceID = ? ORDER BY ID ASC").arg(table));
    rows.bind(0, spaceID);
    if (!rows.execute())
        return false;
    QList<QPair<quint32, QByteArray>> found;
    while (rows.next())
        found.append({rows.value(0).toUInt(), rows.value(1).toByteArray()});
    rows.finish();
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    for (const auto& row : qAsConst(found)) {
        // A row that does not decode is removed all the same: stopping there
        // would leave it and every later row behind while reporting success.
        CEvent event;
        const bool decoded = event.deserialize(row.second);
        if (!deleteRowByID(table, row.first))
            return false;
        if (!decoded) {
            LOG_WARNING << "CFSDBOperations::deleteAllFSEvents" << "deleted an undecodable event row" << row.first
                        << "of" << table;
            continue;
        }
        event.header.setEventID(row.first);
        event.header.setEventOrigin(CEventType::EO_Internal);
        if (space && !history()->eventComplete(*space, event))
            return false;
    }
    return guard.commit();
}

bool CFSDBOperations::resetFSEvents(quint32 spaceID)
{
    if (spaceID == 0) {
        kxPrintAssert("(spaceID != 0)", __FILE__, __LINE__);
        return false;
    }
    {
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        if (!deleteAllFSEvents(spaceID, false) || !deleteAllFSEvents(spaceID, true))
            return false;
        if (!guard.commit())
            return false;
    }
    signalFileAllUndelayed(spaceID);
    return true;
}

bool CFSDBOperations::scheduleCreateFileVersion(const CFileInfo& info)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const CPath root = m_Space->getSpaceRoot();
    const CFSVolumeInfo volume(root);
    const CFileRecord record = CFileRecord::fromPath(info, root, &volume);
    CEvent event(CEvent::ET_FS_FileModified);
    event.header.initialize(int(m_Space->getSpaceID()));
    event.header.setEventOrigin(CEventType::EO_Internal);
    event.setBool(CEventAttributeBase::AK_FS_IsDirectory, record.isDirectory());
    event.setString(CEventAttributeBase::AK_FS_FilePath, record.getPath());
    event.setString(CEventAttributeBase::AK_FS_FileName, record.getName());
    event.setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, record.getCreated());
    event.setULongLong(CEventAttributeBase::AK_FS_FSID, quint64(record.getFSID()));
    event.setULongLong(CEventAttributeBase::AK_FS_NewFSID, quint64(record.getFSID()));
    event.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, record.getModified());
    event.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(record.getSize()));
    QList<CEvent> events{event};
    if (!insertFSEvents(events, true, true))
        QM_FSDB_EXIT(Error);
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::setRescanErrorAndTriggerScan(const CPath& path, CRescanErrorInfo::Error error)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Task) {
        kxPrintAssert("m_Task", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const QByteArray md5 = m_Event.isValid() ? m_Event.getFingerprint() : QByteArray();
    m_Space->setRescanError(CRescanErrorInfo(path, md5, error, m_Task));
    QM_FSDB_EXIT(Success);
}
