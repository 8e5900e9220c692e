#pragma once

#include "core/CAsapTaskQueue.h"

// Folder scans, on threads of their own so long scans never hold up other work.
class CScanAsapTaskQueue : public CAsapTaskQueue
{
public:
    CScanAsapTaskQueue();
};
