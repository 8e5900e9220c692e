/*
 * Turns a CSpace task slot into a new task that receives only the Space's ID, and separately makes
 * the log task that spans Spaces and receives the manager. No pointer is kept here, so each call
 * allocates another object and leaves it to the caller.
 */
#include "transfer/CTransferSpaceTasks.h"

#include "core/CSpace.h"
#include "transfer/CDownloaderTask.h"
#include "transfer/CLogPollerTask.h"
#include "transfer/CMessageBuilderTask.h"
#include "transfer/CMultiGetLogTask.h"
#include "transfer/CSnapshotTask.h"
#include "transfer/CStatisticsPollerTask.h"
#include "transfer/CTransferDeleteTask.h"
#include "transfer/CTransferOutTask.h"

CSpaceTask* CTransferSpaceTasks::createSpaceTask(int slot, CSpace& space)
{
    switch (slot) {
    case CSpace::TS_MessageBuilder: return new CMessageBuilderTask(space.getSpaceID());
    case CSpace::TS_TransferOut: return new CTransferOutTask(space.getSpaceID());
    case CSpace::TS_LogPoller: return new CLogPollerTask(space.getSpaceID());
    case CSpace::TS_Downloader: return new CDownloaderTask(space.getSpaceID());
    case CSpace::TS_StatisticsPoller: return new CStatisticsPollerTask(space.getSpaceID());
    case CSpace::TS_TransferDelete: return new CTransferDeleteTask(space.getSpaceID());
    case CSpace::TS_Snapshot: return new CSnapshotTask(space.getSpaceID());
    // Nothing is logged for an unknown slot, so the caller has to test for nullptr.
    default: return nullptr;
    }
}

CTask* CTransferSpaceTasks::createMultiLogTask(CSpaceManager* manager)
{
    return new CMultiGetLogTask(manager);
}
