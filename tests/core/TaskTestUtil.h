#pragma once

#include <atomic>
#include <functional>

#include <QSharedPointer>

#include <gtest/gtest.h>

#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"
#include "core/CTask.h"
#include "core/CTaskManager.h"
#include "core/CTaskQueue.h"

// A task whose body is given by the test.
class TaskTestTask : public CTask
{
public:
    explicit TaskTestTask(const QString& name, int typeCode = 2, qint64 timeLimitMs = NoTimeLimit)
        : CTask(typeCode, name, QStringLiteral("test task"), timeLimitMs)
    {
    }
    void performTask() override
    {
        if (body)
            body(this);
        ++runs;
    }
    std::function<void(TaskTestTask*)> body;
    std::atomic<int> runs{0};
};

// A Space task that routes its at-once requests to a queue of the test's
// choice, as the scanner and offline-availability tasks do.
class TaskTestSpaceTask : public CSpaceTask
{
public:
    TaskTestSpaceTask(const QString& prefix, int spaceNumber, int typeCode = 23,
                      int queueType = CTaskQueue::Asap)
        : CSpaceTask(typeCode, spaceNumber, prefix, QStringLiteral("test space task"))
        , m_QueueType(queueType)
    {
    }
    void scheduleAsap(int priority = 0, bool front = false) override
    {
        if (!isAllowedToRun())
            return;
        scheduleAsapInQueue(m_QueueType, priority, front);
    }
    void performTask() override
    {
        if (body)
            body(this);
        ++runs;
    }
    std::function<void(TaskTestSpaceTask*)> body;
    std::atomic<int> runs{0};

private:
    const int m_QueueType;
};

// Every task test starts from a running client with background work enabled,
// the queues present and no thread started; it leaves it so.
class TaskTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        regServer()->setAccountDisabled(false);
        regServer()->setDeviceWipedOut(false);
        taskManager()->setShutdownWait(10, 2000);
        taskManager()->createQueues();
    }
    void TearDown() override
    {
        CTask::cancelAll();
        if (taskManager()->hasRunningThreads() != 0)
            taskManager()->shutdownTasks(true);
        taskManager()->createQueues();
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        regServer()->setAccountDisabled(false);
        regServer()->setDeviceWipedOut(false);
    }

public:
    static CTaskQueue* queue(int type) { return taskManager()->queueOfType(type); }

    // Takes the next task of a queue as a thread would and releases its mutex.
    static CTask* takeNextUnlocked(int type)
    {
        CTask* task = queue(type)->takeNext();
        if (task)
            task->mutexHolder()->mutex()->unlock();
        return task;
    }

    // Runs a taken task's bookkeeping without a thread, so it can be queued again.
    static void simulateRun(CTask* task)
    {
        task->beginRun();
        task->finishRun();
    }
};

// A Space object with a name, registered by the test itself (no database row).
inline QSharedPointer<CSpace> qmMakeSpace(quint32 spaceID, const QString& name)
{
    auto space = QSharedPointer<CSpace>::create(spaceID);
    space->record().OriginalName = name;
    return space;
}
