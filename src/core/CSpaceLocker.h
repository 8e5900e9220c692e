#pragma once

#include <QSharedPointer>

class CSpace;
class CServer;

// Releases one lock level of a Space when it goes: built around a Space that
// CSpaceManager::getSpace returned locked. Keeps the Space alive meanwhile.
class CSpaceUnlocker
{
public:
    CSpaceUnlocker() = default;
    explicit CSpaceUnlocker(const QSharedPointer<CSpace>& lockedSpace);
    virtual ~CSpaceUnlocker();
    CSpaceUnlocker(const CSpaceUnlocker&) = delete;
    CSpaceUnlocker& operator=(const CSpaceUnlocker&) = delete;

    // Releases the level now; the destructor then does nothing.
    void release();

protected:
    QSharedPointer<CSpace> m_SpaceRef;
    CSpace* m_LockedSpace = nullptr;
};

// Takes one lock level of a Space for a scope; the Space's own code uses it.
// A null Space makes it a no-op.
class CSpaceLocker : public CSpaceUnlocker
{
public:
    CSpaceLocker(CSpace* space, int lockType, int line, const char* file = "CSpace.cpp");
};

// A copyable handle of a locked Space: the level is released with the last copy.
class CSpaceLockHandle
{
public:
    CSpaceLockHandle() = default;
    explicit CSpaceLockHandle(const QSharedPointer<CSpace>& lockedSpace);

    CSpace* data() const { return m_Space.data(); }
    CSpace* operator->() const { return m_Space.data(); }
    bool isNull() const { return m_Space.isNull(); }
    const QSharedPointer<CSpace>& space() const { return m_Space; }

private:
    QSharedPointer<CSpace> m_Space;
    QSharedPointer<CSpaceUnlocker> m_Unlocker;
};

// Releases one level of a server's lock when it goes.
class CServerUnlocker
{
public:
    CServerUnlocker(CServer* server, const QSharedPointer<CServer>& ref);
    virtual ~CServerUnlocker();
    CServerUnlocker(const CServerUnlocker&) = delete;
    CServerUnlocker& operator=(const CServerUnlocker&) = delete;

private:
    CServer* m_Server;
    QSharedPointer<CServer> m_Ref;
};

// A copyable handle of a locked server: released with the last copy.
class CServerLockHandle
{
public:
    CServerLockHandle() = default;
    explicit CServerLockHandle(const QSharedPointer<CServer>& lockedServer);
    ~CServerLockHandle();
    CServerLockHandle(const CServerLockHandle&) = default;
    CServerLockHandle& operator=(const CServerLockHandle&) = default;

    CServer* data() const { return m_Server.data(); }
    CServer* operator->() const { return m_Server.data(); }
    bool isNull() const { return m_Server.isNull(); }

private:
    QSharedPointer<CServer> m_Server;
    QSharedPointer<CServerUnlocker> m_Unlocker;
};
