#include "core/CServer.h"

#include "CGlobal.h"

CServer::CServer(quint32 serverID)
    : m_ServerID(serverID)
{
}

CServer::~CServer() = default;

void CServer::lock(const char* file, int line)
{
    m_Mutex.lock();
    ++m_LockDepth;
    m_LockFile = file;
    m_LockLine = line;
}

void CServer::unlock()
{
    KX_ASSERT(m_LockDepth > 0);
    if (m_LockDepth > 0)
        --m_LockDepth;
    m_Mutex.unlock();
}
