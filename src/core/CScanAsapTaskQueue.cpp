/*
 * Only the constructor arguments are its own; all behaviour is inherited.
 */
#include "CScanAsapTaskQueue.h"

CScanAsapTaskQueue::CScanAsapTaskQueue()
    : CAsapTaskQueue(CTaskQueue::ScanAsap, QStringLiteral("SCANA"), 2)
{
}
