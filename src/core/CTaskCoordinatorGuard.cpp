/*
 * Locks the coordinator for the task on construction and unlocks it on destruction only if that
 * lock succeeded; a null argument leaves isLocked() false.
 */
#include "CTaskCoordinatorGuard.h"

#include "core/CTaskCoordinator.h"

CTaskCoordinatorGuard::CTaskCoordinatorGuard(CTaskCoordinator* coordinator, CSpaceTask* task)
    : m_Coordinator(coordinator)
    , m_Task(task)
    , m_Locked(coordinator && task && coordinator->lockCoordinator(task))
{
}

CTaskCoordinatorGuard::~CTaskCoordinatorGuard()
{
    if (m_Locked)
        m_Coordinator->unlockCoordinator(m_Task);
}
