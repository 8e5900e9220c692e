/*
 * Answers schedule requests while no scheduler is registered: each is logged as a warning and
 * dropped, and the caller gets no error back.
 */
#include "db/ISpaceTaskScheduler.h"

#include "CGlobal.h"

namespace {

class CUnregisteredSpaceTaskScheduler final : public ISpaceTaskScheduler
{
public:
    void scheduleSpaceTask(quint32 spaceID, int taskKind, int, qint64) override
    {
        LOG_WARNING << "no Space task scheduler: task kind" << taskKind << "for Space" << spaceID << "dropped";
    }
};

} // namespace

ISpaceTaskScheduler& ISpaceTaskScheduler::unregistered()
{
    return nullObject<CUnregisteredSpaceTaskScheduler>();
}
