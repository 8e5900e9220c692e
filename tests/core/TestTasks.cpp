/*
 * Drives tasks through scheduling, running, detaching and destruction, and checks after the steps
 * which queue holds them. A test builds its tasks on the stack, asks for a run with scheduleAsap
 * or scheduleIn, then reads the outcome from the task's own queue info and from the queue's count.
 * Runs are simulated: beginRun and finishRun are called by the test itself, and requests made
 * between the two take effect at finishRun. Application state, the Space-tasks switch and the
 * registration server's flags lie outside the tasks and decide whether a request is accepted at
 * all.
 */
#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "TaskTestUtil.h"

namespace {

// One row of the gate table: the conditions set before scheduling, and whether a task of that type
// ends up in a queue under them.
struct TasksGateCase
{
    // Printed when a check fails, as the loop gives no other hint which row it was on.
    const char* what;
    int typeCode;
    int appState;
    bool spaceTasksEnabled;
    bool deviceWipedOut;
    bool expectQueued;
};

} // namespace

class TasksTest : public TaskTestBase
{
};

// The gates differ by type: with Space tasks off, 23 is refused but 28 and 29 are queued; on a
// wiped device 23 is refused but 20 and 28 are queued. The exemption of 28 ends with the
// application state, as the shutting-down row shows.
TEST_F(TasksTest, GatesDecideWhetherSchedulingQueues)
{
    const TasksGateCase cases[] = {
        {"synchronizer while running", 23, CStartUp::eRunning, true, false, true},
        {"synchronizer before background work", 23, CStartUp::eRunning, false, false, false},
        {"wipe-out before background work", 28, CStartUp::eRunning, false, false, true},
        {"Space wipe-out before background work", 29, CStartUp::eRunning, false, false, true},
        {"synchronizer while quitting", 23, CStartUp::eQuitting, true, false, false},
        {"wipe-out while shutting down", 28, CStartUp::eShuttingDown, true, false, false},
        {"synchronizer on a wiped device", 23, CStartUp::eRunning, true, true, false},
        {"poller on a wiped device", 20, CStartUp::eRunning, true, true, true},
        {"wipe-out on a wiped device", 28, CStartUp::eRunning, true, true, true},
    };
    // Each row sets all three conditions again, so nothing carries over from the row before.
    for (const TasksGateCase& c : cases) {
        CStartUp::setApplicationState(c.appState);
        if (c.spaceTasksEnabled)
            CStartUp::onEnableSpaceTasks();
        else
            CStartUp::disableSpaceTasks();
        regServer()->setDeviceWipedOut(c.deviceWipedOut);
        // A fresh task per row: its destruction at the end of the body takes it out of the queue.
        TaskTestTask task(QStringLiteral("gate"), c.typeCode);
        task.scheduleAsap();
        EXPECT_EQ(task.isQueued(), c.expectQueued) << c.what;
        // For a refused task this shows that the timed path is gated too; for an accepted one,
        // that a later time does not take it out.
        task.scheduleIn(60000);
        EXPECT_EQ(task.isQueued(), c.expectQueued) << c.what;
    }
}

TEST_F(TasksTest, EmptyNameBecomesPlaceholder)
{
    // The braces matter: with parentheses this line would declare a function instead of a task.
    TaskTestTask task{QString()};
    EXPECT_EQ(task.name(), QStringLiteral("Task???"));
    EXPECT_EQ(task.getNames(CTask::NameFlag | CTask::DescriptionFlag),
              QStringList({QStringLiteral("Task???"), QStringLiteral("test task")}));
}

TEST_F(TasksTest, SpaceTaskNameCarriesSpaceNumber)
{
    // The Space has to be known for its name to be found; the "-41" in the task name needs just
    // the number.
    spaceManager()->addSpace(qmMakeSpace(41, QStringLiteral("Projects")));
    TaskTestSpaceTask task(QStringLiteral("Sync"), 41);
    EXPECT_EQ(task.name(), QStringLiteral("Sync-41"));
    task.prepare();
    EXPECT_EQ(task.getNames(CTask::NameFlag | CTask::SpaceNameFlag),
              QStringList({QStringLiteral("Sync-41"), QStringLiteral("Projects")}));
    // finishRun drops the task's hold on the Space, which is checked before the Space is removed.
    task.finishRun();
    EXPECT_TRUE(task.taskSpace().isNull());
    spaceManager()->removeSpace(41);
}

TEST_F(TasksTest, EarlierTimeMovesForwardLaterNeverDelays)
{
    // Both orders must end at the 1000 ms time: 60000 then 1000 moves the task forward, 1000 then
    // 60000 leaves it where it is.
    for (const bool longFirst : {true, false}) {
        TaskTestTask task(QStringLiteral("timed"));
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        task.scheduleIn(longFirst ? 60000 : 1000);
        task.scheduleIn(longFirst ? 1000 : 60000);
        // The two clock readings enclose the moment of scheduling, so the bounds hold however
        // slowly the test runs.
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        const CTaskQueueInfo current = task.currentInfo();
        EXPECT_EQ(current.getQueueType(), int(CTaskQueue::Sched));
        EXPECT_GE(current.getExecTime(), before + 1000);
        EXPECT_LE(current.getExecTime(), after + 1000);
        EXPECT_EQ(queue(CTaskQueue::Sched)->count(), 1);
        task.detach();
    }
}

// An at-once task is already due sooner than any delay, so a timed request must not move it to the
// timed queue.
TEST_F(TasksTest, TimedRequestLeavesAtOnceTaskInPlace)
{
    TaskTestTask task(QStringLiteral("asap"));
    task.scheduleAsap();
    task.scheduleIn(1000);
    EXPECT_EQ(task.currentInfo().getQueueType(), int(CTaskQueue::Asap));
    EXPECT_EQ(queue(CTaskQueue::Asap)->count(), 1);
    EXPECT_EQ(queue(CTaskQueue::Sched)->count(), 0);
}

TEST_F(TasksTest, AtOnceRequestPullsTimedTaskIntoAsap)
{
    TaskTestTask task(QStringLiteral("pulled"));
    task.scheduleIn(60000);
    task.scheduleAsap(1);
    // The priority 1 of the second request is kept, and the 60000 ms delay leaves no trace.
    EXPECT_EQ(task.currentInfo(), CTaskQueueInfo(CTaskQueue::Asap, 0, 1));
    EXPECT_EQ(queue(CTaskQueue::Sched)->count(), 0);
    EXPECT_TRUE(queue(CTaskQueue::Asap)->hasHighPriority());
}

TEST_F(TasksTest, RepeatedRequestsQueueOnce)
{
    TaskTestTask task(QStringLiteral("once"));
    for (int i = 0; i < 5; ++i)
        task.scheduleAsap();
    EXPECT_EQ(queue(CTaskQueue::Asap)->count(), 1);
}

TEST_F(TasksTest, RequestsDuringRunApplyOnceAfterWithHigherPriority)
{
    TaskTestTask task(QStringLiteral("rerun"));
    task.scheduleAsap();
    // The task has to leave the queue before beginRun, as a real run would start.
    ASSERT_EQ(takeNextUnlocked(CTaskQueue::Asap), &task);
    task.beginRun();
    // Requests during the run are merged, not queued: of priorities 0 and 1 the higher wins, and
    // at once wins over 5000 ms.
    task.scheduleAsap(0);
    task.scheduleAsap(1);
    task.scheduleIn(5000);
    EXPECT_FALSE(task.isQueued());
    task.finishRun();
    EXPECT_TRUE(task.isQueued());
    EXPECT_EQ(task.currentInfo(), CTaskQueueInfo(CTaskQueue::Asap, 0, 1));
    // lastInfo still describes the request that started the finished run, with its priority 0.
    EXPECT_EQ(task.lastInfo(), CTaskQueueInfo(CTaskQueue::Asap, 0, 0));
    EXPECT_EQ(queue(CTaskQueue::Asap)->count(), 1);
}

TEST_F(TasksTest, DetachReturnsTaskToIdle)
{
    TaskTestTask task(QStringLiteral("detached"));
    task.scheduleIn(60000);
    task.detach();
    EXPECT_FALSE(task.isQueued());
    EXPECT_TRUE(task.currentInfo().isNull());
    EXPECT_TRUE(task.pendingInfo().isNull());
    EXPECT_EQ(queue(CTaskQueue::Sched)->count(), 0);
}

TEST_F(TasksTest, DestroyedTaskLeavesItsQueue)
{
    {
        TaskTestTask task(QStringLiteral("gone"));
        task.scheduleAsap();
        EXPECT_EQ(queue(CTaskQueue::Asap)->count(), 1);
    }
    EXPECT_EQ(queue(CTaskQueue::Asap)->count(), 0);
    // A pointer left behind here would refer to a destroyed task.
    EXPECT_EQ(takeNextUnlocked(CTaskQueue::Asap), nullptr);
}

TEST_F(TasksTest, CancelAllDetachesEveryTask)
{
    TaskTestTask a(QStringLiteral("a")), b(QStringLiteral("b"));
    a.scheduleAsap();
    b.scheduleIn(60000);
    CTask::cancelAll();
    EXPECT_FALSE(a.isQueued());
    EXPECT_FALSE(b.isQueued());
}

TEST_F(TasksTest, RescheduleNonSpaceTasksSkipsSpaceTasksAndDetachesBlocked)
{
    // Not scheduled beforehand: rescheduling itself must put it into the at-once queue.
    TaskTestTask plain(QStringLiteral("plain"));
    TaskTestTask blocked(QStringLiteral("blocked"));
    TaskTestSpaceTask spaceTask(QStringLiteral("Scan"), 7);
    blocked.scheduleIn(60000);
    // Waiting for the cache makes a task not runnable, so rescheduling takes it out of the timed
    // queue instead of moving it to the at-once one.
    blocked.setWaitingForCache(true);
    CTask::rescheduleNonSpaceTasks();
    EXPECT_EQ(plain.currentInfo().getQueueType(), int(CTaskQueue::Asap));
    EXPECT_FALSE(blocked.isQueued());
    EXPECT_FALSE(spaceTask.isQueued());
}

TEST_F(TasksTest, CheckRunnableGates)
{
    TaskTestTask task(QStringLiteral("gated"));
    EXPECT_TRUE(task.checkRunnable(false, false, false));
    // From inside a run, the task must be running.
    EXPECT_FALSE(task.checkRunnable(false, false, true));
    task.beginRun();
    EXPECT_TRUE(task.checkRunnable(false, false, true));
    task.setWaitingForCache(true);
    EXPECT_FALSE(task.checkRunnable(false, false, true));
    task.setWaitingForCache(false);
    // A disabled account stops the default type but not type 20, which the poller below uses.
    regServer()->setAccountDisabled(true);
    EXPECT_FALSE(task.checkRunnable(false, false, true));
    TaskTestTask poller(QStringLiteral("poller"), 20);
    EXPECT_TRUE(poller.checkRunnable(false, false, false));
    regServer()->setAccountDisabled(false);
    CStartUp::setApplicationState(CStartUp::eQuitting);
    EXPECT_FALSE(task.checkRunnable(false, false, true));
    CStartUp::setApplicationState(CStartUp::eRunning);
    task.finishRun();
}

TEST_F(TasksTest, TimeLimitEndsRunnability)
{
    // An hour cannot run out during the test, so the time check is on here and still passes.
    TaskTestTask roomy(QStringLiteral("roomy"), 23, 60 * 60 * 1000);
    roomy.beginRun();
    EXPECT_FALSE(roomy.expired());
    EXPECT_TRUE(roomy.checkRunnable(true, false, true));
    roomy.finishRun();

    TaskTestTask task(QStringLiteral("limited"), 23, 50);
    EXPECT_FALSE(task.expired()); // the time runs only during a run
    task.beginRun();
    EXPECT_TRUE(qmWaitFor([&] { return task.expired(); }));
    // The first argument decides whether the time limit counts: the same expired task is refused
    // with true and accepted with false.
    EXPECT_FALSE(task.checkRunnable(true, false, true));
    EXPECT_TRUE(task.checkRunnable(false, false, true));
    task.finishRun();
    EXPECT_FALSE(task.expired());
}

TEST_F(TasksTest, ScanTaskGoesToItsOwnQueue)
{
    TaskTestSpaceTask scan(QStringLiteral("Scan"), 3, 18, CTaskQueue::ScanAsap);
    // A delay of 0 counts as at once, and goes to the at-once queue named in the constructor
    // rather than the common one.
    scan.scheduleIn(0);
    EXPECT_EQ(scan.currentInfo().getQueueType(), int(CTaskQueue::ScanAsap));
    EXPECT_EQ(queue(CTaskQueue::ScanAsap)->count(), 1);
    EXPECT_EQ(queue(CTaskQueue::Asap)->count(), 0);
}
