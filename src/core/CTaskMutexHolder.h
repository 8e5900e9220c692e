#pragma once

#include <atomic>

#include <QRecursiveMutex>
#include <QSharedPointer>

class CTask;

// A task's recursive mutex with a back-pointer to the task, shared between the
// task and a thread running it: the task's destructor clears the pointer under
// the mutex, so a thread still holding the holder sees that the task is gone.
class CTaskMutexHolder
{
public:
    explicit CTaskMutexHolder(CTask* task)
        : m_Task(task)
    {
    }

    QRecursiveMutex* mutex() { return &m_Mutex; }
    // Read with the mutex held to know whether the task still exists.
    CTask* task() const { return m_Task.load(); }
    void clearTask() { m_Task = nullptr; }

private:
    QRecursiveMutex m_Mutex;
    std::atomic<CTask*> m_Task;
};

using CTaskMutexHolderPtr = QSharedPointer<CTaskMutexHolder>;
