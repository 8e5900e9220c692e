#pragma once

#include "CSMutex.h"

// Holds a lock for the length of a scope; an error leaving the scope unlocks it.
class CSLockGuard
{
public:
    explicit CSLockGuard(CSMutex& lock);
    ~CSLockGuard();
    CSLockGuard(const CSLockGuard&) = delete;
    CSLockGuard& operator=(const CSLockGuard&) = delete;

private:
    CSMutex& m_Lock;
};
