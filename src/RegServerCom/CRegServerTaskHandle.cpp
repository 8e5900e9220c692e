#include "RegServerCom/CRegServerTaskHandle.h"

#include "CGlobal.h"
#include "core/CTask.h"

CRegServerTaskHandle::CRegServerTaskHandle(const QString& name)
    : m_Name(name)
{ }

void CRegServerTaskHandle::setTask(CTask* task)
{
    QMutexLocker locker(&m_Mutex);
    m_Task = task;
}

void CRegServerTaskHandle::scheduleAsap(int priority)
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

void CRegServerTaskHandle::detach()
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

void CRegServerTaskHandle::request(const QString& what)
{
    QMutexLocker locker(&m_Mutex);
    ++m_RequestCounts[what];
    ++m_RequestTotal;
    LOG_INFO << m_Name << "asked for" << what;
}

bool CRegServerTaskHandle::isQueued() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Queued;
}

int CRegServerTaskHandle::scheduleCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_ScheduleCount;
}

int CRegServerTaskHandle::requestCount(const QString& what) const
{
    QMutexLocker locker(&m_Mutex);
    return what.isEmpty() ? m_RequestTotal : m_RequestCounts.value(what);
}

void CRegServerTaskHandle::reset()
{
    QMutexLocker locker(&m_Mutex);
    m_Queued = false;
    m_ScheduleCount = 0;
    m_DetachCount = 0;
    m_RequestCounts.clear();
    m_RequestTotal = 0;
}
