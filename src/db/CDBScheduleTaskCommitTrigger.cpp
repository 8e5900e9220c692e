/*
 * Hands one task kind of one Space to the scheduler hook, in at-once mode and with delay 0, as the
 * constructor sets them.
 */
#include "CDBScheduleTaskCommitTrigger.h"

#include "CGlobal.h"
#include "db/ISpaceTaskScheduler.h"

CDBScheduleTaskCommitTrigger::CDBScheduleTaskCommitTrigger(int taskKind, quint32 spaceId)
    : m_TaskKind(taskKind)
    , m_Mode(eAtOnce)
    , m_SpaceID(spaceId)
    , m_Delay(0)
{
}

bool CDBScheduleTaskCommitTrigger::isValid() const
{
    return m_TaskKind != 0 && m_Mode != eInvalid && m_SpaceID != 0;
}

bool CDBScheduleTaskCommitTrigger::equals(const CDBCommitTrigger& other) const
{
    // A trigger of an unrelated class gives null here and so is unequal.
    const auto* o = dynamic_cast<const CDBScheduleTaskCommitTrigger*>(&other);
    return o && o->m_TaskKind == m_TaskKind && o->m_Mode == m_Mode && o->m_SpaceID == m_SpaceID &&
           o->m_Delay == m_Delay;
}

void CDBScheduleTaskCommitTrigger::run()
{
    // A zero kind or Space ID turns the run into a silent no-op.
    if (!isValid())
        return;
    ISpaceTaskScheduler::hook()->scheduleSpaceTask(m_SpaceID, m_TaskKind, m_Mode, m_Delay);
}
