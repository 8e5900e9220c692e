#pragma once

class CSpaceTask;
class CTaskCoordinator;

// Takes a coordinator for a task body and gives it back when the body ends.
class CTaskCoordinatorGuard
{
public:
    CTaskCoordinatorGuard(CTaskCoordinator* coordinator, CSpaceTask* task);
    virtual ~CTaskCoordinatorGuard();

    CTaskCoordinatorGuard(const CTaskCoordinatorGuard&) = delete;
    CTaskCoordinatorGuard& operator=(const CTaskCoordinatorGuard&) = delete;

    bool isLocked() const { return m_Locked; }

private:
    CTaskCoordinator* const m_Coordinator;
    CSpaceTask* const m_Task;
    const bool m_Locked;
};
