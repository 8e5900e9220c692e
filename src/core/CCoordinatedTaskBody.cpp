#include "core/CCoordinatedTaskBody.h"

#include "CAssertText.h"
#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "core/CTaskCoordinator.h"

CCoordinatedTaskBody::CCoordinatedTaskBody(CSpaceTask* task, bool yield)
    : m_Space(task->taskSpace())
{
    KX_ASSERT_TEXT(m_Space, "m_TaskSpace");
    if (!m_Space)
        return;
    if (!task->checkRunnable(false, yield, true)) {
        m_Space->taskCoordinator()->removeTask(task);
        return;
    }
    m_Guard.emplace(m_Space->taskCoordinator(), task);
}
