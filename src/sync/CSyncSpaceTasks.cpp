#include "sync/CSyncSpaceTasks.h"

#include "core/CSpace.h"
#include "sync/CScannerTask.h"

CSpaceTask* CSyncSpaceTasks::createSpaceTask(int slot, CSpace& space)
{
    switch (slot) {
    case CSpace::TS_Scanner: return new CScannerTask(space.getSpaceID());
    default: return nullptr;
    }
}
