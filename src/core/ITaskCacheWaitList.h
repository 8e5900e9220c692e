#pragma once

#include "CHook.h"

class CTask;

// The list of tasks whose working-cache reservation waits, kept above the
// tasks: a task leaves it when it is destroyed, so that nobody wakes a task
// that is gone. Without a hook no task waits.
class ITaskCacheWaitList : public CHook<ITaskCacheWaitList>
{
public:
    // What answers while nothing is registered (as said above).
    static ITaskCacheWaitList& unregistered();

    virtual ~ITaskCacheWaitList() = default;

    virtual void taskDestroyed(CTask* task) = 0;
};
