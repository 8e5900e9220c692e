/*
 * Replays the parked events of one Space through a CSynchronizer and decides when the task runs
 * next. A run reads the list of delay groups once; for each row it rebuilds the event, vets it
 * with checkEvent, passes it to the CDelayedEventManager, processes it and then removes it. A row
 * that fails ends its own group, so later events never overtake it within the run, while the other
 * groups go on. One flag carries failures to the end, where it selects the next delay.
 */
#include "sync/CDelayedSynchronizerTask.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CCoordinatedTaskBody.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "sync/CDelayedEventManager.h"
#include "sync/CSynchronizer.h"

namespace {
constexpr int kDelayedSynchronizerTaskType = 6;
} // namespace

CDelayedSynchronizerTask::CDelayedSynchronizerTask(quint32 spaceID)
    : CSynchronizerTask(spaceID, kDelayedSynchronizerTaskType, QStringLiteral("CDelayedSynchronizerTask"),
                        QCoreApplication::translate("CDelayedSynchronizerTask", "Synchronizing"))
{
}

// Admits only the types listed in the switch. The rejections differ in what they log, but
// performTask treats them alike: it tries to remove the event unprocessed.
bool CDelayedSynchronizerTask::checkEvent(const CEvent& event) const
{
    const quint32 type = event.getEventType();
    const QString typeName = CEvent::eventTypeToString(type);
    if (!CEvent::isValidEventType(type)) {
        LOG_CRITICAL << "invalid event" << typeName;
        return false;
    }
    switch (type) {
    case CEvent::ET_NewFileVersion:
    case CEvent::ET_CreateFileVersion:
    case CEvent::ET_MoveFile:
    case CEvent::ET_DeleteFileVersion:
    case CEvent::ET_SetCurrentFileVersion:
    case CEvent::ET_SetFileData:
    case CEvent::ET_CreateDirectory:
    case CEvent::ET_MoveDirectory: return true;
    default: break;
    }
    if (type > CEvent::ET_LocalBegin) {
        kxPrintAssert("ev.isGlobalEventType(ev.getEventType())", __FILE__, __LINE__);
        return false;
    }
    LOG_CRITICAL << "unexpected event type" << typeName;
    kxPrintAssert("false", __FILE__, __LINE__);
    return false;
}

void CDelayedSynchronizerTask::performTask()
{
    const CCoordinatedTaskBody body(this, true);
    if (!body.isReady())
        return;
    const QSharedPointer<CSpace>& space = body.space();

    const QSharedPointer<CDelayedEventManager> delayed = CDelayedEventManager::ofSpace(space);
    CSynchronizer synchronizer(space.data(), this);
    CEvent event(CEvent::ET_EndOfStream);
    bool problem = false;
    CDBAPI api;
    const QList<quint32> groups = api.getDelayGroupsOfSpace(space->getSpaceID());

    for (const quint32 group : groups) {
        if (!checkRunnable(false, true, true))
            return; // the framework requeues the task
        CDBQuery rows = api.getEventsDelayedOfGroup(space->getSpaceID(), group);
        while (checkRunnable(true, true, true) && rows.next()) {
            const quint32 rowID = rows.getUInt(QStringLiteral("ID"));
            const bool valid = event.deserialize(rows.value(QStringLiteral("Event")).toByteArray());
            // Set even when deserialize failed, because the remove() below gets this same event
            // and learns the row's ID only from it.
            event.header.setEventID(rowID);
            event.header.setEventOrigin(CEventType::EO_Log);
            if (!valid || !checkEvent(event)) {
                // Its remaining rows wait for the next run.
                if (!delayed || !delayed->remove(event))
                    problem = true;
                break;
            }
            if (!delayed || !delayed->update(event)) {
                problem = true;
                break;
            }
            synchronizer.process(event);
            const CFSDBOperations::Status status = synchronizer.status();
            // WaitForDownload passes like Success, so the event is removed and not replayed. After
            // any other status it stays parked.
            if (status != CFSDBOperations::Success && status != CFSDBOperations::Skip
                && status != CFSDBOperations::WaitForDownload) {
                problem = true;
                break;
            }
            if (!delayed->remove(event)) {
                problem = true;
                break;
            }
        }
    }

    if (checkRunnable(false, true, true) || expired()) {
        // The list dates from the start of the run. After two groups are replayed completely it
        // still holds two entries, so the task runs again at once; only a run that starts with no
        // groups clears the rescan errors and goes idle.
        if (groups.isEmpty()) {
            space->clearRescanErrors(this);
            scheduleIn(kIdleMs);
        } else if (problem) {
            scheduleIn(kProblemRetryMs);
        } else {
            scheduleAsap(0, false);
        }
    }
}
