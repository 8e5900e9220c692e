/*
 * Ignores the end of a task: nothing is kept here, so no pointer to it can be left behind.
 */
#include "core/ITaskCacheWaitList.h"

namespace {

class CUnregisteredTaskCacheWaitList final : public ITaskCacheWaitList
{
public:
    void taskDestroyed(CTask*) override {}
};

} // namespace

ITaskCacheWaitList& ITaskCacheWaitList::unregistered()
{
    return nullObject<CUnregisteredTaskCacheWaitList>();
}
