#include "core/CSpaceTaskScheduler.h"

#include <QSharedPointer>

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"

void CSpaceTaskScheduler::scheduleSpaceTask(quint32 spaceID, int taskKind, int mode, qint64 delay)
{
    // Looked up without the Space's lock: the trigger runs after the commit,
    // with no database lock held; the Space locks what it needs itself.
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (space.isNull()) {
        KX_ASSERT(!space.isNull());
        return;
    }
    space->scheduleTaskOfKind(taskKind, mode, delay);
}

void CSpaceTaskScheduler::registerHook()
{
    static CSpaceTaskScheduler* const s_Hook = new CSpaceTaskScheduler();
    ISpaceTaskScheduler::setHook(s_Hook);
}
