#pragma once

// Holds the process-wide database write lock for one scope. The owner thread
// may take it again (the lock only counts up); unlock() lets go early and the
// destructor then does nothing. Taken before any other lock of the kernel.
class CDatabaseWriteLocker
{
public:
    CDatabaseWriteLocker();
    ~CDatabaseWriteLocker();
    CDatabaseWriteLocker(const CDatabaseWriteLocker&) = delete;
    CDatabaseWriteLocker& operator=(const CDatabaseWriteLocker&) = delete;

    void unlock();
    bool isLocked() const { return m_Locked; }

private:
    bool m_Locked = false;
};
