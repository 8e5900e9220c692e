#pragma once

#include <QMutex>
#include <QString>

// A hosting server of the current login. This holds the server's lock: a
// recursive mutex with its depth and the place of the last locker. The record
// itself comes with the server registry.
class CServer
{
public:
    explicit CServer(quint32 serverID = 0);
    virtual ~CServer();
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    quint32 getServerID() const { return m_ServerID; }

    // Recursive per thread, exclusive between threads.
    void lock(const char* file, int line);
    void unlock();
    int lockDepth() const { return m_LockDepth; }

private:
    const quint32 m_ServerID;
    QRecursiveMutex m_Mutex;
    int m_LockDepth = 0; // changed only by the holder
    const char* m_LockFile = nullptr;
    int m_LockLine = 0;
};
