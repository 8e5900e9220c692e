#pragma once

#include <atomic>

#include <QSharedPointer>

#include "TaskTestUtil.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"
#include "core/CTaskQueueInfo.h"
#include "core/ILoginDataHook.h"

// A Space registered with the manager whose every task gate is open: logged
// in, activated, transfer on, active phase, normal mode, watched folder, no
// error flags. The task queues exist but no thread runs, so whatever the
// Space schedules stays queued for the test to look at.
class SpaceTaskTest : public TaskTestBase
{
protected:
    void SetUp() override
    {
        TaskTestBase::SetUp();
        regServer()->setLogin(
            4711, QStringLiteral("tasks@example.org"), QStringLiteral("reg.example.org"), ILoginDataHook::eLoggedIn);
        static std::atomic<quint32> s_NextID {91000};
        m_Space = qmMakeSpace(++s_NextID, QStringLiteral("Gates"));
        openAllGates(*m_Space);
        spaceManager()->addSpace(m_Space);
    }

    void TearDown() override
    {
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            m_Space->task(slot)->detach();
        spaceManager()->multiLogTask()->detach();
        spaceManager()->removeSpace(m_Space->getSpaceID());
        m_Space.reset();
        regServer()->setLogin(0, QString(), QString(), ILoginDataHook::eNotRegistered);
        TaskTestBase::TearDown();
    }

    static void openAllGates(CSpace& space)
    {
        CSpaceRecord& r = space.record();
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ScanMode = CSpace::SM_Automatic;
        r.ScanOptions = 1;
        r.ErrorFlags = 0;
        r.ReadOnly = false;
        r.SnapshotRequested = false;
        r.SnapshotInProgress = false;
        r.LogDrainedForSnapshot = false;
    }

    CSpaceTask* task(int slot) const { return m_Space->task(slot); }
    bool queued(int slot) const { return task(slot)->isQueued(); }

    // The slots whose task is queued, as a bit mask.
    int queuedMask() const
    {
        int mask = 0;
        for (int slot = 0; slot < CSpace::TS_Count; ++slot) {
            if (queued(slot)) {
                mask |= 1 << slot;
            }
        }
        return mask;
    }

    QSharedPointer<CSpace> m_Space;
};

// Bit of a task slot in a mask of queuedMask().
constexpr int qmSlotBit(int slot)
{
    return 1 << slot;
}
