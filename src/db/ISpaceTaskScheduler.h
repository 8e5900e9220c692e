#pragma once

#include <QtGlobal>

#include "CHook.h"

// Schedules a task of a Space once the queue rows it reads are committed.
// Without a hook a request is logged and dropped.
class ISpaceTaskScheduler : public CHook<ISpaceTaskScheduler>
{
public:
    // What answers while nothing is registered (as said above).
    static ISpaceTaskScheduler& unregistered();

    virtual ~ISpaceTaskScheduler() = default;

    // taskKind and mode as in CDBScheduleTaskCommitTrigger; delay in ms.
    virtual void scheduleSpaceTask(quint32 spaceID, int taskKind, int mode, qint64 delay) = 0;
};
