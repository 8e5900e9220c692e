#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

class CTask;

// The handle of a registration task: it passes the scheduling on to the real
// task once one is set and counts how often it was scheduled, taken off its
// queue and asked for each kind of run, so that the client's decisions can
// be followed. Counts only: nothing grows with the life of the process.
class CRegServerTaskHandle
{
public:
    explicit CRegServerTaskHandle(const QString& name);
    CRegServerTaskHandle(const CRegServerTaskHandle&) = delete;
    CRegServerTaskHandle& operator=(const CRegServerTaskHandle&) = delete;

    const QString& name() const { return m_Name; }
    // The task that does the work from now on (not owned).
    void setTask(CTask* task);

    void scheduleAsap(int priority);
    void detach();
    // A request for the task's next run (e.g. "rebalance", "refresh-profiles").
    void request(const QString& what);

    bool isQueued() const;
    int scheduleCount() const;
    // How often the request was made (empty: all requests together).
    int requestCount(const QString& what = QString()) const;
    // Forgets what was recorded.
    void reset();

private:
    const QString m_Name;
    mutable QMutex m_Mutex; // guards the records below
    bool m_Queued = false;
    int m_ScheduleCount = 0;
    int m_DetachCount = 0;
    QHash<QString, int> m_RequestCounts;
    int m_RequestTotal = 0;
    CTask* m_Task = nullptr;
};
