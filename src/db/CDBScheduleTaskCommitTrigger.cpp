#include "CDBScheduleTaskCommitTrigger.h"

#include <QSharedPointer>

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"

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
    const auto* o = dynamic_cast<const CDBScheduleTaskCommitTrigger*>(&other);
    return o && o->m_TaskKind == m_TaskKind && o->m_Mode == m_Mode && o->m_SpaceID == m_SpaceID &&
           o->m_Delay == m_Delay;
}

void CDBScheduleTaskCommitTrigger::run()
{
    if (!isValid())
        return;
    // Looked up without the Space's lock: the trigger runs after the commit,
    // with no database lock held.
    QSharedPointer<CSpace> space = spaceManager()->getSpace(static_cast<int>(m_SpaceID));
    if (space.isNull()) {
        KX_ASSERT(!space.isNull());
        return;
    }
    schedule(*space);
}

void CDBScheduleTaskCommitTrigger::schedule(CSpace& space) const
{
    if (m_Mode != eAtOnce && m_Mode != eAfterDelay)
        return;
    // The Space's task scheduling (its run gates and task objects) belongs to
    // the Space subsystem; until it offers them the request is only logged.
    LOG_TRACE << "schedule task kind" << m_TaskKind << "mode" << m_Mode << "delay" << m_Delay << "for Space"
              << space.name();
}
