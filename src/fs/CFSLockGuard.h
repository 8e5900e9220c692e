#pragma once

class CFSLock;

// Releases a lock (when given one) at the end of its scope, on every exit path.
class CFSLockGuard
{
public:
    explicit CFSLockGuard(CFSLock* lock = nullptr)
        : m_Lock(lock)
    { }
    ~CFSLockGuard();
    void reset(CFSLock* lock) { m_Lock = lock; }

    CFSLockGuard(const CFSLockGuard&) = delete;
    CFSLockGuard& operator=(const CFSLockGuard&) = delete;

private:
    CFSLock* m_Lock;
};
