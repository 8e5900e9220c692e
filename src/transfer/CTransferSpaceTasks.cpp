#include "transfer/CTransferSpaceTasks.h"

#include "core/CSpace.h"
#include "transfer/CMessageBuilderTask.h"
#include "transfer/CTransferOutTask.h"

CSpaceTask* CTransferSpaceTasks::createSpaceTask(int slot, CSpace& space)
{
    switch (slot) {
    case CSpace::TS_MessageBuilder: return new CMessageBuilderTask(space.getSpaceID());
    case CSpace::TS_TransferOut: return new CTransferOutTask(space.getSpaceID());
    default: return nullptr;
    }
}
