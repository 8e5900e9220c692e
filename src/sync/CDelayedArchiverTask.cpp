/*
 * Narrows CArchiverTask to the delayed queue of one Space. checkEvent() admits creations and
 * modifications of files and leaves every other event type to refuse().
 */
#include "sync/CDelayedArchiverTask.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CLog.h"
#include "events/CEvent.h"

namespace {
constexpr int kDelayedArchiverTaskType = 5;
} // namespace

CDelayedArchiverTask::CDelayedArchiverTask(quint32 spaceID)
    : CArchiverTask(spaceID, kDelayedArchiverTaskType, QStringLiteral("CDelayedArchiverTask"),
                    QCoreApplication::translate("CDelayedArchiverTask", "Archiving"))
{
}

CDelayedArchiverTask::~CDelayedArchiverTask() = default;

bool CDelayedArchiverTask::checkEvent(const CEvent& event) const
{
    // Both admitted types share one test: a directory flag on either is logged, asserted and
    // turned down here, without going through refuse().
    switch (event.getEventType()) {
    case CEvent::ET_FS_FileCreated:
    case CEvent::ET_FS_FileModified:
        // Only files wait for their writer; a folder here is a fault.
        if (!event.getBool(CEventAttributeBase::AK_FS_IsDirectory))
            return true;
        LOG_CRITICAL << "unexpected dir event";
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    default: return refuse(event);
    }
}
