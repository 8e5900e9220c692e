/*
 * Finds the task for a Space's slot by asking a list of maker functions, which registerHook()
 * fills once before installing the factory as the process-wide hook.
 */
#include "app/CSpaceTaskFactory.h"

#include "RegServerCom/CWipeOutSpaceTask.h"
#include "sync/CSyncSpaceTasks.h"
#include "transfer/CTransferSpaceTasks.h"

CSpaceTask* CSpaceTaskFactory::createSpaceTask(int slot, CSpace& space)
{
    // Makers are asked in the order they were registered: sync, transfer, wipe-out. A null result
    // passes the slot on to the next.
    for (Maker maker : qAsConst(m_Makers)) {
        if (CSpaceTask* task = maker(slot, space))
            return task;
    }
    return nullptr;
}

CTask* CSpaceTaskFactory::createMultiLogTask(CSpaceManager* manager)
{
    return CTransferSpaceTasks::createMultiLogTask(manager);
}

void CSpaceTaskFactory::registerHook()
{
    // Registered hooks are never destroyed. Each folder that makes Space
    // tasks adds its maker here.
    static CSpaceTaskFactory* const s_Factory = [] {
        auto* factory = new CSpaceTaskFactory;
        factory->m_Makers << &CSyncSpaceTasks::createSpaceTask;
        factory->m_Makers << &CTransferSpaceTasks::createSpaceTask;
        factory->m_Makers << &CWipeOutSpaceTask::createSpaceTask;
        return factory;
    }();
    ISpaceTaskFactory::setHook(s_Factory);
}
