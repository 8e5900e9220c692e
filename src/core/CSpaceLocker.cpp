/*
 * Ties lock levels of Spaces and servers to object lifetime. The unlockers and handles adopt a
 * level that is already taken, while CSpaceLocker takes its own and leaves the release to its base
 * class.
 */
#include "core/CSpaceLocker.h"

#include "core/CServer.h"
#include "core/CSpace.h"

CSpaceUnlocker::CSpaceUnlocker(const QSharedPointer<CSpace>& lockedSpace)
    : m_SpaceRef(lockedSpace)
    , m_LockedSpace(lockedSpace.data())
{
}

CSpaceUnlocker::~CSpaceUnlocker()
{
    release();
}

void CSpaceUnlocker::release()
{
    // Unlocks before the reference is dropped, as that reference may be the last one keeping the
    // Space alive.
    if (m_LockedSpace) {
        m_LockedSpace->unlock();
        m_LockedSpace = nullptr;
    }
    m_SpaceRef.reset();
}

// Holds no reference, so the Space must outlive the locker. The type must be 1 to 3: type 0 takes
// no level, but the release would still unlock.
CSpaceLocker::CSpaceLocker(CSpace* space, int lockType, int line, const char* file)
{
    if (!space)
        return;
    space->lock(lockType, file, line);
    m_LockedSpace = space;
}

CSpaceLockHandle::CSpaceLockHandle(const QSharedPointer<CSpace>& lockedSpace)
    : m_Space(lockedSpace)
    , m_Unlocker(lockedSpace ? QSharedPointer<CSpaceUnlocker>::create(lockedSpace) : nullptr)
{
}

CServerUnlocker::CServerUnlocker(CServer* server, const QSharedPointer<CServer>& ref)
    : m_Server(server)
    , m_Ref(ref)
{
}

CServerUnlocker::~CServerUnlocker()
{
    if (m_Server)
        m_Server->unlock();
    m_Ref.reset();
}

CServerLockHandle::CServerLockHandle(const QSharedPointer<CServer>& lockedServer)
    : m_Server(lockedServer)
    , m_Unlocker(lockedServer ? QSharedPointer<CServerUnlocker>::create(lockedServer.data(), lockedServer) : nullptr)
{
}

CServerLockHandle::~CServerLockHandle()
{
    // The unlocker goes first: its drop releases the lock while the server
    // pointer still keeps the server alive.
    m_Unlocker.reset();
    m_Server.reset();
}
