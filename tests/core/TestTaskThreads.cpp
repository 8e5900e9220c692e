/*
 * Runs tasks on the real queue threads and checks routing, timing, waking, yielding, rescheduling
 * and shutdown. A task's body is a function set by the test; it runs on a queue thread and passes
 * results back through captured locals, semaphores or atomics. Tests wait for a run to be counted,
 * and mostly also for the task to stop running, before they read such locals or let the task go.
 * Shutdown with waiting must end the threads before tasks are deleted. The case where a thread
 * does not end is run in a child process, because it ends that process.
 */
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>


#include "CBasicThread.h"
#include "QmTestDatabase.h"
#include "QmJoiningThread.h"
#include "QmTestChild.h"
#include "QmTestUtil.h"
#include "TaskTestUtil.h"
#include "core/CTaskCoordinator.h"
#include "core/CTaskCoordinatorGuard.h"
#include "core/CTaskThread.h"
#include "db/CDBQuery.h"

namespace {

// Gives an empty name on a thread that is not a CBasicThread, so a prefix check fails there
// instead of reading through null.
QString taskThreadsCurrentThreadName()
{
    CBasicThread* thread = CBasicThread::currentBasicThread();
    return thread ? thread->name() : QString();
}

} // namespace

class TaskThreadsTest : public TaskTestBase
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the threads start last, so no thread runs before the
        // fixture is ready.
        TaskTestBase::SetUp();
        taskManager()->startThreads();
    }
};

TEST_F(TaskThreadsTest, EachQueueRunsItsTasksOnItsOwnThreads)
{
    struct
    {
        int queueType;
        const char* threadPrefix;
    } const cases[] = {{CTaskQueue::Asap, "ASAP"},
                       {CTaskQueue::ScanAsap, "SCANA"},
                       {CTaskQueue::OfflineAvailableAsap, "OFAVA"}};
    for (const auto& c : cases) {
        TaskTestSpaceTask task(QStringLiteral("Routed"), 9, 23, c.queueType);
        QString threadName, taskName;
        task.body = [&](TaskTestSpaceTask*) {
            threadName = taskThreadsCurrentThreadName();
            taskName = CBasicThread::currentBasicThread()->taskName();
        };
        task.scheduleAsap();
        // Both conditions are needed. The run is counted before the task has fully left its
        // running state, and the task and the strings its body writes are locals of this loop
        // pass.
        ASSERT_TRUE(qmWaitFor([&] { return task.runs.load() == 1 && !task.isRunning(); })) << c.threadPrefix;
        EXPECT_TRUE(threadName.startsWith(QLatin1String(c.threadPrefix))) << qPrintable(threadName);
        // The name shown for a Space task joins its own name and its Space id, here Routed and 9.
        EXPECT_EQ(taskName, QStringLiteral("Routed-9"));
    }
}

TEST_F(TaskThreadsTest, ThreadGoingIdleAfterWorkEmptiesItsDatabaseCache)
{
    QmTestDatabase database;
    {
        CDBQuery create = CDBQuery::makeUncachedQuery(QStringLiteral("CREATE TABLE c (t TEXT)"));
        ASSERT_TRUE(create.execute());
        // The recursion makes the numbers 1 to 2000 and the format pads each with zeros to 1000
        // digits. That is 2,000,000 characters, enough to tell a filled cache clearly from an
        // emptied one.
        CDBQuery fill = CDBQuery::makeUncachedQuery(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO c (t) SELECT printf('%.1000d', i) FROM n"));
        ASSERT_TRUE(fill.execute());
    }
    TaskTestTask reader(QStringLiteral("reader"));
    CTaskThread* thread = nullptr;
    CDBConnection* connection = nullptr;
    int releasesBefore = -1;
    int filled = -1;
    int total = -1;
    reader.body = [&](TaskTestTask*) {
        thread = qobject_cast<CTaskThread*>(CBasicThread::currentBasicThread());
        // Read during the run, before the thread can go idle. Reading it after the wait could
        // already include the release the test looks for, which would then time out.
        releasesBefore = thread ? thread->cacheReleases() : -1;
        CDBQuery sum = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT SUM(LENGTH(t)) FROM c"));
        total = sum.execute() ? sum.getFirstInt() : -1;
        // The connection belongs to the thread running this body, so it has to be fetched here and
        // not on the test's thread.
        connection = CDBConnectionPool::current();
        filled = connection ? qmDbCacheUsed(connection) : -1;
    };
    reader.scheduleAsap();
    ASSERT_TRUE(qmWaitFor([&] { return reader.runs.load() == 1 && !reader.isRunning(); }));
    ASSERT_NE(thread, nullptr);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(total, 2000 * 1000);
    EXPECT_GT(filled, 1000 * 1000); // the table's pages, about 2 MB

    // Idle after its work the thread empties its cache once, and nothing
    // else uses its connection meanwhile.
    ASSERT_TRUE(qmWaitFor([&] { return thread->cacheReleases() > releasesBefore; }));
    // Compared with the measured use rather than with zero, as some pages may stay in use. With
    // 2,000,000 bytes filled, less than 200,000 may remain.
    EXPECT_LT(qmDbCacheUsed(connection), filled / 10);
}

TEST_F(TaskThreadsTest, TimedTaskRunsOnSchedThreadNotBeforeItsTime)
{
    TaskTestTask task(QStringLiteral("timed"));
    qint64 ranAt = 0;
    QString threadName;
    task.body = [&](TaskTestTask*) {
        ranAt = QDateTime::currentMSecsSinceEpoch();
        threadName = taskThreadsCurrentThreadName();
    };
    task.scheduleIn(150);
    // Taken from the task's own record, so the run is compared with the exact time the queue uses.
    const qint64 due = task.currentInfo().getExecTime();
    ASSERT_TRUE(qmWaitFor([&] { return task.runs.load() == 1 && !task.isRunning(); }));
    EXPECT_GE(ranAt, due);
    EXPECT_TRUE(threadName.startsWith(QLatin1String("SCHED")));
}

TEST_F(TaskThreadsTest, EarlierDueTimeWakesWaitingThread)
{
    TaskTestTask later(QStringLiteral("later")), sooner(QStringLiteral("sooner"));
    later.scheduleIn(60 * 60 * 1000);
    // The SCHED threads now wait for the later task.
    QList<long> sched;
    // Waits until both timed threads can be found by name, then until each one sleeps. Otherwise a
    // thread still on its way to sleep could notice the new task by itself, and the wake-up would
    // go untested.
    ASSERT_TRUE(qmWaitFor([&sched] {
        sched = qmThreadIdsNamed(QStringLiteral("SCHED"));
        return sched.size() == queue(CTaskQueue::Sched)->threadCount();
    }));
    for (long id : sched)
        ASSERT_TRUE(qmWaitUntilBlocked(id));
    // Due long before the hour the threads are waiting for. If scheduling did not wake one of
    // them, this task would not run before the wait below times out.
    sooner.scheduleIn(20);
    ASSERT_TRUE(qmWaitFor([&] { return sooner.runs.load() == 1; }));
    EXPECT_EQ(later.runs.load(), 0);
}

TEST_F(TaskThreadsTest, IdleThreadsTakeWorkWhileOneIsBusy)
{
    QSemaphore release;
    TaskTestTask longTask(QStringLiteral("long"));
    // Holds one of the four ASAP threads until the test releases it, so the four quick tasks have
    // to share the other three.
    longTask.body = [&](TaskTestTask*) { release.acquire(); };
    longTask.scheduleAsap();
    ASSERT_TRUE(qmWaitFor([&] { return longTask.isRunning(); }));
    TaskTestTask quick1(QStringLiteral("q1")), quick2(QStringLiteral("q2")), quick3(QStringLiteral("q3")),
        quick4(QStringLiteral("q4"));
    for (TaskTestTask* t : {&quick1, &quick2, &quick3, &quick4})
        t->scheduleAsap();
    EXPECT_TRUE(qmWaitFor([&] {
        return quick1.runs.load() == 1 && quick2.runs.load() == 1 && quick3.runs.load() == 1
               && quick4.runs.load() == 1;
    }));
    release.release();
    // The task and the semaphore are locals, so the run must be over before the test returns.
    ASSERT_TRUE(qmWaitFor([&] { return longTask.runs.load() == 1 && !longTask.isRunning(); }));
}

TEST_F(TaskThreadsTest, RescheduleDuringRunRunsAgainOnce)
{
    TaskTestTask task(QStringLiteral("again"));
    task.body = [](TaskTestTask* self) {
        // The count goes up after the body, so it is 0 during the first run and 1 during the
        // second. Only the first run schedules again, and its two requests merge into one: two
        // runs in all, with the higher priority 1 kept.
        if (self->runs.load() == 0) {
            self->scheduleAsap();
            self->scheduleAsap(1);
        }
    };
    task.scheduleAsap();
    ASSERT_TRUE(qmWaitFor([&] { return task.runs.load() == 2 && !task.isRunning(); }));
    // A third run would be queued before the second one ended.
    EXPECT_FALSE(task.isQueued());
    EXPECT_EQ(task.runs.load(), 2);
    EXPECT_EQ(task.lastInfo().getPriority(), 1);
}

TEST_F(TaskThreadsTest, BusyQueueYieldsToHighPriorityWork)
{
    QSemaphore started, release;
    std::atomic<bool> yielded{false};
    // Three blockers and the yielder fill the four ASAP threads. The urgent task can then start
    // only if one of them gives up its thread, and only the yielder does.
    TaskTestTask blockers[3] = {TaskTestTask(QStringLiteral("b0")), TaskTestTask(QStringLiteral("b1")),
                                TaskTestTask(QStringLiteral("b2"))};
    for (TaskTestTask& b : blockers) {
        b.body = [&](TaskTestTask* self) {
            // A repeated run must not wait on the semaphore again, since just one release per
            // blocker is given.
            if (self->runs.load() > 0)
                return;
            started.release();
            release.acquire();
        };
        b.scheduleAsap();
    }
    TaskTestTask yielder(QStringLiteral("yielder"));
    QSemaphore yielderStarted, highQueued;
    yielder.body = [&](TaskTestTask* self) {
        if (self->runs.load() > 0)
            return;
        yielderStarted.release();
        // Holds the check back until the urgent task is queued; checked earlier, there would be
        // nothing to yield to.
        highQueued.acquire();
        yielded = !self->checkRunnable(false, true, true);
    };
    yielder.scheduleAsap();
    ASSERT_TRUE(started.tryAcquire(3, kQmWaitTimeoutMs));
    ASSERT_TRUE(yielderStarted.tryAcquire(1, kQmWaitTimeoutMs));
    TaskTestTask urgent(QStringLiteral("urgent"));
    urgent.scheduleAsap(1);
    highQueued.release();
    ASSERT_TRUE(qmWaitFor([&] { return urgent.runs.load() == 1; }));
    EXPECT_TRUE(yielded.load());
    // The yielder was stopped, not finished, so it is queued again by itself. Its second run
    // returns at once, which makes the count 2.
    ASSERT_TRUE(qmWaitFor([&] { return yielder.runs.load() == 2; }));
    // Comes after the checks on the urgent task, which therefore ran while the three blockers
    // still held their threads.
    release.release(3);
    ASSERT_TRUE(qmWaitFor([&] {
        return blockers[0].runs.load() == 1 && blockers[1].runs.load() == 1 && blockers[2].runs.load() == 1;
    }));
}

TEST_F(TaskThreadsTest, OrderlyShutdownWithTasksStillQueued)
{
    QSemaphore release;
    TaskTestTask running(QStringLiteral("running"));
    // Nobody releases this semaphore, so the body lasts about 200 ms and the shutdown begins while
    // it runs. The task must be allowed to end its run, not be cut off.
    running.body = [&](TaskTestTask*) { release.tryAcquire(1, 200); };
    running.scheduleAsap();
    ASSERT_TRUE(qmWaitFor([&] { return running.isRunning(); }));
    TaskTestTask timed(QStringLiteral("timed")), scan(QStringLiteral("scan")), waiting(QStringLiteral("waiting"));
    timed.scheduleIn(60 * 60 * 1000);
    waiting.scheduleIn(30 * 60 * 1000);
    // The sum over the four queues: 4 ASAP, 2 SCHED, 2 SCANA and 2 OFAVA threads.
    EXPECT_EQ(taskManager()->hasRunningThreads(), 10);

    taskManager()->shutdownTasks(true);

    EXPECT_EQ(taskManager()->hasRunningThreads(), 0);
    // With waiting, shutdown also removes the queues. Tasks still in them are taken out and their
    // records emptied, so they hold nothing of the old queues and can be scheduled again after a
    // new start.
    EXPECT_EQ(taskManager()->queueOfType(CTaskQueue::Asap), nullptr);
    EXPECT_EQ(taskManager()->queueOfType(CTaskQueue::Sched), nullptr);
    EXPECT_EQ(running.runs.load(), 1);
    EXPECT_FALSE(running.isRunning());
    for (TaskTestTask* t : {&timed, &waiting}) {
        EXPECT_FALSE(t->isQueued());
        EXPECT_TRUE(t->currentInfo().isNull());
    }
    EXPECT_EQ(timed.runs.load(), 0);

    // A later start creates new queues and runs new work.
    taskManager()->startThreads();
    timed.scheduleAsap();
    EXPECT_TRUE(qmWaitFor([&] { return timed.runs.load() == 1; }));
}

TEST_F(TaskThreadsTest, ShutdownWithoutWaitOnlyStopsThreads)
{
    taskManager()->shutdownTasks(false);
    // Without waiting the call may return while threads are still ending, so the count is polled.
    // The queues stay until the second call, which waits.
    EXPECT_TRUE(qmWaitFor([] { return taskManager()->runningThreadCount() == 0; }));
    EXPECT_NE(taskManager()->queueOfType(CTaskQueue::Asap), nullptr);
    taskManager()->shutdownTasks(true);
    EXPECT_EQ(taskManager()->hasRunningThreads(), 0);
}

// Space tasks of two Spaces reschedule themselves, raise their priority,
// are detached and scheduled from other threads, all at once, for a thousand
// runs. The coordinator must keep each Space's tasks apart and nothing may
// deadlock (the lock order is register, coordinator, task, queue).
TEST_F(TaskThreadsTest, ContendedCoordinatedTasksNeitherOverlapNorDeadlock)
{
    constexpr int kSpaces = 2;
    constexpr int kTasksPerSpace = 5;
    QSharedPointer<CSpace> spaces[kSpaces];
    // Counts the tasks at work in each Space. Anything above 1 means the coordinator let two in
    // together.
    std::atomic<int> inside[kSpaces];
    std::atomic<int> overlaps{0};
    std::atomic<int> worked{0};
    std::atomic<bool> stop{false};
    QList<TaskTestSpaceTask*> tasks;
    for (int s = 0; s < kSpaces; ++s) {
        inside[s] = 0;
        spaces[s] = qmMakeSpace(900 + s, QStringLiteral("Contended"));
        spaceManager()->addSpace(spaces[s]);
        for (int i = 0; i < kTasksPerSpace; ++i) {
            // Spreads each Space's tasks over three queues: the first for scans, the second for
            // offline, the other three at once. They run on different threads, so only the
            // coordinator keeps them apart.
            const int queueType = i == 0 ? int(CTaskQueue::ScanAsap)
                                         : (i == 1 ? int(CTaskQueue::OfflineAvailableAsap) : int(CTaskQueue::Asap));
            auto* task = new TaskTestSpaceTask(QStringLiteral("T%1").arg(i), 900 + s, 23, queueType);
            // The Space index is captured by value because the loop variable changes and is gone
            // when the body runs. The rest is captured by reference, so those locals must outlive
            // the threads.
            task->body = [&, s](TaskTestSpaceTask* self) {
                if (!self->checkRunnable(false, true, true))
                    return;
                CTaskCoordinatorGuard guard(self->spaceCoordinator(), self);
                // Nothing needs rescheduling here: a refused task is in the coordinator's line and
                // is scheduled when its turn comes.
                if (!guard.isLocked())
                    return;
                // fetch_add returns the value before adding, so anything but 0 means another task
                // of this Space is inside.
                if (inside[s].fetch_add(1) != 0)
                    ++overlaps;
                // Stays inside a while, letting the other threads run.
                for (int y = QRandomGenerator::global()->bounded(20); y > 0; --y)
                    std::this_thread::yield();
                ++worked;
                // Done while the guard is still held. After the release the next task could enter
                // and find the count not yet lowered, giving a false overlap.
                inside[s].fetch_sub(1);
                if (!stop.load())
                    self->scheduleAsap(QRandomGenerator::global()->bounded(2));
            };
            tasks.append(task);
        }
    }
    for (TaskTestSpaceTask* task : qAsConst(tasks))
        task->scheduleAsap();
    QmJoiningThread disturber(
        [&] {
            int seen = 0;
            while (!stop.load()) {
                TaskTestSpaceTask* task = tasks.at(QRandomGenerator::global()->bounded(tasks.size()));
                // About one pass in four detaches the task, which may be waiting, queued or
                // running at that moment. It is scheduled again right after, so no task drops out
                // for good.
                if (QRandomGenerator::global()->bounded(4) == 0)
                    task->detach();
                task->scheduleAsap(QRandomGenerator::global()->bounded(2),
                                   QRandomGenerator::global()->bounded(2) == 0);
                // About one disturbance per piece of work done, however fast
                // the machine.
                for (int y = 0; y < 1000 && !stop.load() && worked.load() == seen; ++y)
                    std::this_thread::yield();
                seen = worked.load();
            }
        },
        [&] { stop = true; });
    // A failure here does not leave the test, because the steps below must still stop the threads
    // before the tasks and counters go away.
    EXPECT_TRUE(qmWaitFor([&] { return worked.load() >= 1000; }));
    stop = true;
    disturber.join();
    CTask::cancelAll();
    // Returns once the threads have ended. Only then are the counts final and the tasks free to be
    // deleted.
    taskManager()->shutdownTasks(true);
    EXPECT_EQ(taskManager()->hasRunningThreads(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    for (int s = 0; s < kSpaces; ++s) {
        // An owner left over here would mean that some run ended without giving its lock back.
        EXPECT_EQ(spaces[s]->taskCoordinator()->owner(), nullptr);
        spaceManager()->removeSpace(900 + s);
    }
    qDeleteAll(tasks);
}

// The fatal end of a shutdown that cannot finish runs in a child process.
TEST(TaskShutdownChild, Run)
{
    // In a normal run of all tests the variable is not set and the test is skipped; otherwise it
    // would end the whole test process.
    if (qEnvironmentVariable("QM_TASK_SHUTDOWN_CHILD") != QLatin1String("stuck"))
        GTEST_SKIP() << "runs only as a child of TaskShutdownTest";
    // There is no fixture here, so the application state that lets tasks run is set by hand before
    // the threads start.
    CStartUp::setApplicationState(CStartUp::eRunning);
    CStartUp::onEnableSpaceTasks();
    // Long enough for every other thread to end, even on a busy machine.
    taskManager()->setShutdownWait(2, 4000);
    taskManager()->startThreads();
    // Static, because its body never returns: a local would be destroyed on leaving the test while
    // the thread was still using it.
    static TaskTestTask stuck(QStringLiteral("stuck"));
    stuck.body = [](TaskTestTask*) {
        for (;;)
            QThread::sleep(1);
    };
    stuck.scheduleAsap();
    ASSERT_TRUE(qmWaitFor([] { return stuck.isRunning(); }));
    taskManager()->shutdownTasks(true);
    // Reached only if shutdown comes back, which it must not do while a thread is still running.
    ADD_FAILURE() << "shutdown returned although a thread still runs";
}

TEST(TaskShutdownTest, ThreadThatNeverEndsEndsTheProcess)
{
    QmTestChild child(QStringLiteral("TaskShutdownChild.Run"));
    child.setEnv(QStringLiteral("QM_TASK_SHUTDOWN_CHILD"), QStringLiteral("stuck"));
    ASSERT_TRUE(child.start());
    // Says only that the child came to an end. Whether it succeeded is asked separately below, and
    // here it has to have failed.
    ASSERT_TRUE(child.finish());
    const QString output = QString::fromLocal8Bit(child.output());
    EXPECT_FALSE(child.passed()) << qPrintable(output);
    // A failure alone could have other causes, so the message is checked too. It must count
    // exactly one thread, the stuck one, which shows that the other nine ended in time.
    EXPECT_TRUE(output.contains(QLatin1String("failed to shutdown threads, 1 threads still running")))
        << qPrintable(output);
}
