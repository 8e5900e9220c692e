#pragma once

#include <optional>

#include <QSharedPointer>

#include "core/CTaskCoordinatorGuard.h"

class CSpace;
class CSpaceTask;

// What the body of every task that shares its Space's coordinator begins with:
// the task's Space (a task without one logs the assertion "m_TaskSpace"), the
// task still runnable (otherwise it leaves its coordinator's list), and the
// coordinator taken for the body and given back when this object goes.
class CCoordinatedTaskBody
{
public:
    // yield: whether high-priority tasks waiting for the coordinator stop this one.
    CCoordinatedTaskBody(CSpaceTask* task, bool yield);

    CCoordinatedTaskBody(const CCoordinatedTaskBody&) = delete;
    CCoordinatedTaskBody& operator=(const CCoordinatedTaskBody&) = delete;

    // The body may run: the task has its Space and holds the coordinator.
    bool isReady() const { return m_Guard && m_Guard->isLocked(); }
    const QSharedPointer<CSpace>& space() const { return m_Space; }

private:
    const QSharedPointer<CSpace> m_Space;
    std::optional<CTaskCoordinatorGuard> m_Guard;
};
