/*
 * Hands its kind, name and number to the base queue.
 */
#include "COfflineAvailableAsapTaskQueue.h"

COfflineAvailableAsapTaskQueue::COfflineAvailableAsapTaskQueue()
    : CAsapTaskQueue(CTaskQueue::OfflineAvailableAsap, QStringLiteral("OFAVA"), 2)
{
}
