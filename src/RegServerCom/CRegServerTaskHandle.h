#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

class CTask;

// A registration task's handle: it records being scheduled, taken off its
// queue and the requests handed to it, so that the client's decisions can be
// followed, and passes the scheduling on to the real task where one is built.
class CRegServerTaskStandIn
{
public:
    explicit CRegServerTaskStandIn(const QString& name);
    CRegServerTaskStandIn(const CRegServerTaskStandIn&) = delete;
    CRegServerTaskStandIn& operator=(const CRegServerTaskStandIn&) = delete;

    const QString& name() const { return m_Name; }
    // The task that does the work from now on (not owned).
    void setTask(CTask* task);

    void scheduleAsap(int priority);
    void detach();
    // A request for the task's next run (e.g. "rebalance", "refresh-profiles").
    void request(const QString& what);

    bool isQueued() const;
    int scheduleCount() const;
    int detachCount() const;
    QStringList requests() const;
    // Forgets what was recorded.
    void reset();

private:
    const QString m_Name;
    mutable QMutex m_Mutex; // guards the records below
    bool m_Queued = false;
    int m_ScheduleCount = 0;
    int m_DetachCount = 0;
    QStringList m_Requests;
    CTask* m_Task = nullptr;
};
