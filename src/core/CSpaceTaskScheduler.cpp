#include "core/CSpaceTaskScheduler.h"

#include <QSharedPointer>

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBScheduleTaskCommitTrigger.h"

void CSpaceTaskScheduler::scheduleSpaceTask(quint32 spaceID, int taskKind, int mode, qint64 delay)
{
    // Looked up without the Space's lock: the trigger runs after the commit,
    // with no database lock held.
    QSharedPointer<CSpace> space = spaceManager()->getSpace(static_cast<int>(spaceID));
    if (space.isNull()) {
        KX_ASSERT(!space.isNull());
        return;
    }
    if (mode != CDBScheduleTaskCommitTrigger::eAtOnce && mode != CDBScheduleTaskCommitTrigger::eAfterDelay)
        return;
    // The Space's task scheduling (its run gates and task objects) belongs to
    // the Space subsystem; until it offers them the request is only logged.
    LOG_TRACE << "schedule task kind" << taskKind << "mode" << mode << "delay" << delay << "for Space"
              << space->getSpaceName();
}

void CSpaceTaskScheduler::registerHook()
{
    static CSpaceTaskScheduler* const s_Hook = new CSpaceTaskScheduler();
    ISpaceTaskScheduler::setHook(s_Hook);
}
