#pragma once

#include "CLocking.h"

// Holds the process-wide database write lock for one scope (recursive on the
// owning thread); it is taken before the version cache's mutex.
class CDatabaseWriteLocker
{
public:
    CDatabaseWriteLocker() { CLocking::lockDatabaseForWrite(); }
    ~CDatabaseWriteLocker() { CLocking::unlockDatabase(); }
    CDatabaseWriteLocker(const CDatabaseWriteLocker&) = delete;
    CDatabaseWriteLocker& operator=(const CDatabaseWriteLocker&) = delete;
};

// Tells the test hook of the version cache that an addition reached a step.
void versionCacheReachedStep(int step);
