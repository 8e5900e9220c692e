#include "sync/CArchiverTask.h"

#include <QCoreApplication>
#include <QPair>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceRecord.h"
#include "core/CTaskCoordinator.h"
#include "core/CTaskCoordinatorGuard.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "sync/CArchiver.h"
#include "sync/CGuiEventManager.h"

namespace {
constexpr int kArchiverTaskType = 2;
} // namespace

CArchiverTask::CArchiverTask(quint32 spaceID)
    : CArchiverTask(spaceID, kArchiverTaskType, QStringLiteral("CArchiverTask"),
                    QCoreApplication::translate("CArchiverTask", "Archiving"))
{
}

CArchiverTask::CArchiverTask(quint32 spaceID, int typeCode, const QString& className, const QString& description)
    : CSpaceTask(typeCode, int(spaceID), className, description, kTimeLimitMs)
{
}

CArchiverTask::~CArchiverTask() = default;

bool CArchiverTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && space->canArchive();
}

bool CArchiverTask::refuse(const CEvent& event)
{
    const quint32 type = event.getEventType();
    const QString typeName = CEventType::eventTypeToString(type);
    if (type > CEventType::ET_LocalBegin && type < CEventType::ET_LocalEnd && CEventType::isValidEventType(type)) {
        LOG_CRITICAL << "unexpected event type" << typeName;
        kxPrintAssert("false", __FILE__, __LINE__);
    } else if (type >= 1 && type <= 21) {
        kxPrintAssert("ev.isLocalEventType(ev.getEventType())", __FILE__, __LINE__);
    } else {
        LOG_CRITICAL << "invalid event" << typeName;
    }
    return false;
}

bool CArchiverTask::checkEvent(const CEvent& event) const
{
    switch (event.getEventType()) {
    case CEvent::ET_FS_FileCreated:
    case CEvent::ET_FS_FileModified:
    case CEvent::ET_FS_FileMoved:
    case CEvent::ET_FS_FileDeleted: return true;
    default: return refuse(event);
    }
}

bool CArchiverTask::resetFSEvents()
{
    const quint32 spaceID = quint32(spaceNumber());
    if (spaceID == 0) {
        kxPrintAssert("(m_SpaceID != 0)", __FILE__, __LINE__);
        return false;
    }
    CArchiver archiver(nullptr, this);
    return archiver.resetFSEvents(spaceID);
}

void CArchiverTask::performTask()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return;
    }
    if (!checkRunnable(false, true, true)) {
        space->taskCoordinator()->removeTask(this);
        return;
    }
    CTaskCoordinatorGuard coordinator(space->taskCoordinator(), this);
    if (!coordinator.isLocked())
        return;
    const QSharedPointer<CGuiEventManager> guiEvents = CGuiEventManager::ofSpace(space->getSpaceID());
    if (!guiEvents) {
        kxPrintAssert("guiEventManager", __FILE__, __LINE__);
        return;
    }
    const bool delayed = delayedQueue();
    const quint32 spaceID = space->getSpaceID();
    CArchiver archiver(space.data(), this);

    // The batch is read before any row is handled: handling writes the
    // same table.
    QList<QPair<quint32, QByteArray>> rows;
    {
        CDBAPI api;
        CDBQuery query = delayed ? api.getEventsFSDelayed(spaceID, kRowsPerRun) : api.getEventsFS(spaceID, kRowsPerRun);
        while (query.next())
            rows.append({query.getUInt(QStringLiteral("ID")), query.value(QStringLiteral("Event")).toByteArray()});
    }
    if (rows.isEmpty())
        space->clearRescanErrors(this);

    CEvent event(CEvent::ET_EndOfStream);
    bool ok = true;
    for (const auto& row : qAsConst(rows)) {
        const bool checkExpiry = !space->record().SnapshotRequested && !guiEvents->hasEvents();
        if (!checkRunnable(checkExpiry, true, true))
            break;
        event = CEvent(CEvent::ET_EndOfStream);
        const bool decoded = event.deserialize(row.second);
        event.header.setEventID(row.first);
        event.header.setEventOrigin(CEventType::EO_Internal);
        if (!decoded)
            LOG_CRITICAL << "CArchiverTask::performTask" << "event row does not decode" << row.first;
        if (!decoded || !checkEvent(event)) {
            ok = archiver.deleteFSEvent(event, delayed);
        } else {
            archiver.process(event);
            switch (archiver.status()) {
            case CFSDBOperations::Success:
            case CFSDBOperations::Skip: ok = archiver.deleteFSEvent(event, delayed); break;
            case CFSDBOperations::Delay:
                if (!delayed) {
                    ok = archiver.delayFSEvent(event);
                } else {
                    archiver.signalDelayedEventInfo(spaceID, event, true);
                    QByteArray md5;
                    const QByteArray data = event.serializeWithFingerprint(md5);
                    ok = !data.isEmpty() && CDBAPI().updateEventFSDelayed(row.first, data, md5);
                }
                break;
            case CFSDBOperations::Rescan:
                archiver.resetFSEvents(spaceID);
                ok = false;
                break;
            default: ok = false; break;
            }
        }
        rowDone(event);
        if (!ok)
            break;
    }

    if (checkRunnable(false, true, true) || (expired() && !isWaitingForCache())) {
        if (rows.isEmpty()) {
            space->clearRescanErrors(this);
            if (delayed)
                archiver.signalFileAllUndelayed(spaceID);
            scheduleIn(kIdleMs);
        } else if (delayed) {
            scheduleIn(kRetryMs);
        } else {
            space->scheduleDelayedArchiverTask();
            if (ok)
                scheduleAsap(0, false);
            else
                scheduleIn(kRetryMs);
        }
    }
}
