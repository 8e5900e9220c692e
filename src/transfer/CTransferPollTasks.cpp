/*
 * Maps a CSpace task slot to a newly allocated task built from the Space's ID; each call makes
 * another object, and any other slot gives nullptr.
 */
#include "transfer/CTransferPollTasks.h"

#include "core/CSpace.h"
#include "transfer/CDownloaderTask.h"
#include "transfer/CLogPollerTask.h"
#include "transfer/CStatisticsPollerTask.h"

CSpaceTask* CTransferPollTasks::createSpaceTask(int slot, CSpace& space)
{
    switch (slot) {
    case CSpace::TS_LogPoller: return new CLogPollerTask(space.getSpaceID());
    case CSpace::TS_Downloader: return new CDownloaderTask(space.getSpaceID());
    case CSpace::TS_StatisticsPoller: return new CStatisticsPollerTask(space.getSpaceID());
    default: return nullptr;
    }
}
