#include "RegServerCom/CRegServerTaskStandIn.h"

#include "CGlobal.h"
#include "core/CTask.h"

CRegServerTaskStandIn::CRegServerTaskStandIn(const QString& name)
    : m_Name(name)
{ }

void CRegServerTaskStandIn::setTask(CTask* task)
{
    QMutexLocker locker(&m_Mutex);
    m_Task = task;
}

void CRegServerTaskStandIn::scheduleAsap(int priority)
{
    CTask* task = nullptr;
    {
        QMutexLocker locker(&m_Mutex);
        m_Queued = true;
        ++m_ScheduleCount;
        task = m_Task;
        LOG_TRACE << m_Name << "scheduled with priority" << priority;
    }
    // Outside the record's mutex: the task takes its own locks.
    if (task)
        task->scheduleAsap(priority, false);
}

void CRegServerTaskStandIn::detach()
{
    CTask* task = nullptr;
    {
        QMutexLocker locker(&m_Mutex);
        m_Queued = false;
        ++m_DetachCount;
        task = m_Task;
    }
    if (task)
        task->detach();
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
