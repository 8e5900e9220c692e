/*
 * Creates a new delete task for the TS_TransferDelete slot and returns nullptr for other slots,
 * keeping no pointer itself.
 */
#include "transfer/CTransferDeleteTasks.h"

#include "core/CSpace.h"
#include "transfer/CTransferDeleteTask.h"

CSpaceTask* CTransferDeleteTasks::createSpaceTask(int slot, CSpace& space)
{
    if (slot == CSpace::TS_TransferDelete)
        return new CTransferDeleteTask(space.getSpaceID());
    return nullptr;
}
