/*
 * Records the calls made on it and does no work of its own: scheduling, detaching and requests
 * change a flag, two counters and a list, which the const getters hand back. After construction
 * each access holds m_Mutex, so one thread may schedule while another reads. A reset clears the
 * record but keeps the name.
 */
#include "RegServerCom/CRegServerTaskStandIn.h"

#include "CGlobal.h"

CRegServerTaskStandIn::CRegServerTaskStandIn(const QString& name)
    : m_Name(name)
{ }

void CRegServerTaskStandIn::scheduleAsap(int priority)
{
    QMutexLocker locker(&m_Mutex);
    // Scheduling twice without a detach leaves one flag set but counts 2.
    m_Queued = true;
    ++m_ScheduleCount;
    LOG_TRACE << m_Name << "scheduled with priority" << priority;
}

void CRegServerTaskStandIn::detach()
{
    QMutexLocker locker(&m_Mutex);
    m_Queued = false;
    ++m_DetachCount;
}

void CRegServerTaskStandIn::request(const QString& what)
{
    QMutexLocker locker(&m_Mutex);
    m_Requests.append(what);
    LOG_INFO << m_Name << "asked for" << what;
}

bool CRegServerTaskStandIn::isQueued() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Queued;
}

int CRegServerTaskStandIn::scheduleCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ScheduleCount;
}

int CRegServerTaskStandIn::detachCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_DetachCount;
}

QStringList CRegServerTaskStandIn::requests() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Requests;
}

void CRegServerTaskStandIn::reset()
{
    QMutexLocker locker(&m_Mutex);
    m_Queued = false;
    m_ScheduleCount = 0;
    m_DetachCount = 0;
    m_Requests.clear();
}
