#pragma once

#include <atomic>
#include <mutex>

// Reader/writer lock interface of the key library. The own implementation
// polls every 10 ms; the key store replaces it by KeyFileLock.
class CSRWLock
{
public:
    virtual ~CSRWLock();
    virtual void lockRead();
    virtual void lockWrite();
    virtual void unlock();

private:
    std::mutex m_Guard;
    int m_Readers = 0;
    bool m_Writer = false;
};
