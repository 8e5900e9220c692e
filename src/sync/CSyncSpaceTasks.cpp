/*
 * Turns a task slot of a Space into a newly allocated task. The task is given only the ID of the
 * Space, not the object the caller passed in.
 */
#include "sync/CSyncSpaceTasks.h"

#include "core/CSpace.h"
#include "sync/CArchiverTask.h"
#include "sync/CDelayedArchiverTask.h"
#include "sync/CDelayedSynchronizerTask.h"
#include "sync/COfflineAvailableSpaceTask.h"
#include "sync/CScannerTask.h"
#include "sync/CSynchronizerTask.h"

CSpaceTask* CSyncSpaceTasks::createSpaceTask(int slot, CSpace& space)
{
    switch (slot) {
    case CSpace::TS_Scanner: return new CScannerTask(space.getSpaceID());
    case CSpace::TS_Synchronizer: return new CSynchronizerTask(space.getSpaceID());
    case CSpace::TS_DelayedSynchronizer: return new CDelayedSynchronizerTask(space.getSpaceID());
    case CSpace::TS_Archiver: return new CArchiverTask(space.getSpaceID());
    case CSpace::TS_DelayedArchiver: return new CDelayedArchiverTask(space.getSpaceID());
    case CSpace::TS_OfflineAvailable: return new COfflineAvailableSpaceTask(space.getSpaceID());
    // Other slots give null, so the result needs a test before use.
    default: return nullptr;
    }
}
