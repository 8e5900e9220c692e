#pragma once

#include "core/CAsapTaskQueue.h"

// Offline-available copies, on threads of their own like the scans.
class COfflineAvailableAsapTaskQueue : public CAsapTaskQueue
{
public:
    COfflineAvailableAsapTaskQueue();
};
