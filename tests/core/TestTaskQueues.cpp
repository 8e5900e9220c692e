/*
 * Checks the order in which queues hand out tasks, and what happens when a task goes away while a
 * queue is about to hand it out. Tasks are scheduled but no task threads run, so the tests call
 * takeNext() themselves. It returns a task with that task's mutex locked, and the caller has to
 * unlock it. Two tests use a second thread to catch takeNext() waiting for such a mutex, and the
 * last checks the task manager's table of running tasks.
 */
#include <thread>

#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

#include "QmJoiningThread.h"
#include "TaskTestUtil.h"

namespace {

// Empties a queue and returns the tasks in the order they were handed out. It stops at the first
// null, which for the timed queue can also mean that tasks remain but are not yet due.
QList<CTask*> taskQueuesDrain(int type)
{
    QList<CTask*> order;
    while (CTask* task = TaskTestBase::queue(type)->takeNext()) {
        // Balances the lock that takeNext() leaves on the task; otherwise this thread would go on
        // holding it and block others that need the task.
        task->mutexHolder()->mutex()->unlock();
        order.append(task);
    }
    return order;
}

} // namespace

class TaskQueuesTest : public TaskTestBase
{
};

TEST_F(TaskQueuesTest, QueuesHaveTheirKindsNamesAndThreadCounts)
{
    struct
    {
        int type;
        const char* name;
        int threads;
    } const expected[] = {{CTaskQueue::Asap, "ASAP", 4},
                          {CTaskQueue::Sched, "SCHED", 2},
                          {CTaskQueue::ScanAsap, "SCANA", 2},
                          {CTaskQueue::OfflineAvailableAsap, "OFAVA", 2}};
    for (const auto& e : expected) {
        CTaskQueue* q = queue(e.type);
        // Must stop the test on null, as the next lines dereference the queue.
        ASSERT_TRUE(q) << e.name;
        EXPECT_EQ(q->name(), QString::fromLatin1(e.name));
        EXPECT_EQ(q->getType(), e.type);
        EXPECT_EQ(q->threadCount(), e.threads);
    }
    EXPECT_EQ(taskManager()->getAsapQueue(), queue(CTaskQueue::Asap));
}

TEST_F(TaskQueuesTest, AsapOrderHighFirstFrontFlagWithinItsList)
{
    TaskTestTask a(QStringLiteral("a")), b(QStringLiteral("b")), front(QStringLiteral("front")),
        high1(QStringLiteral("high1")), high2(QStringLiteral("high2"));
    a.scheduleAsap();
    high1.scheduleAsap(1);
    b.scheduleAsap();
    // The front flag moves a task ahead only among those of its own priority. It passes a and b,
    // but high1 and high2 still come first, in the order they were scheduled.
    front.scheduleAsap(0, true);
    high2.scheduleAsap(1);
    EXPECT_TRUE(queue(CTaskQueue::Asap)->hasHighPriority());
    EXPECT_EQ(queue(CTaskQueue::Asap)->count(), 5);
    const QList<CTask*> expected = {&high1, &high2, &front, &a, &b};
    EXPECT_EQ(taskQueuesDrain(CTaskQueue::Asap), expected);
    EXPECT_FALSE(queue(CTaskQueue::Asap)->hasHighPriority());
}

TEST_F(TaskQueuesTest, ScheduleOrderByDueTimeThenScheduling)
{
    // One second ago, so the tasks are due at once and the drain need not wait. Equal times make
    // the order of scheduling decide, while past - 10 goes first although it is enqueued last.
    const qint64 past = QDateTime::currentMSecsSinceEpoch() - 1000;
    TaskTestTask first(QStringLiteral("first")), second(QStringLiteral("second")), third(QStringLiteral("third")),
        earlier(QStringLiteral("earlier"));
    first.enqueue(CTaskQueueInfo(CTaskQueue::Sched, past, 0), false);
    second.enqueue(CTaskQueueInfo(CTaskQueue::Sched, past, 0), true); // front flag means nothing here
    third.enqueue(CTaskQueueInfo(CTaskQueue::Sched, past, 0), false);
    earlier.enqueue(CTaskQueueInfo(CTaskQueue::Sched, past - 10, 0), false);
    EXPECT_FALSE(queue(CTaskQueue::Sched)->hasHighPriority());
    const QList<CTask*> expected = {&earlier, &first, &second, &third};
    EXPECT_EQ(taskQueuesDrain(CTaskQueue::Sched), expected);
}

TEST_F(TaskQueuesTest, FutureTaskIsNotTakenNorAnythingBehindIt)
{
    TaskTestTask soon(QStringLiteral("soon")), later(QStringLiteral("later"));
    soon.scheduleIn(5 * 60 * 1000);
    later.scheduleIn(10 * 60 * 1000);
    // Both tasks are counted in the queue, yet none is due, so the result is null rather than a
    // wait.
    EXPECT_EQ(queue(CTaskQueue::Sched)->takeNext(), nullptr);
    EXPECT_EQ(queue(CTaskQueue::Sched)->count(), 2);
    TaskTestTask due(QStringLiteral("due"));
    due.enqueue(CTaskQueueInfo(CTaskQueue::Sched, QDateTime::currentMSecsSinceEpoch() - 1, 0), false);
    // Only the due task comes out; the drain then meets the five minute task and ends.
    const QList<CTask*> expected = {&due};
    EXPECT_EQ(taskQueuesDrain(CTaskQueue::Sched), expected);
}

TEST_F(TaskQueuesTest, TaskDetachedWhileTakeNextWaitsIsSkipped)
{
    TaskTestTask held(QStringLiteral("held")), next(QStringLiteral("next"));
    held.scheduleAsap();
    next.scheduleAsap();
    QRecursiveMutex* heldMutex = held.mutexHolder()->mutex();
    // Holding the first task's mutex makes takeNext() stop halfway: it has picked the task but
    // cannot lock it yet.
    heldMutex->lock();
    CTask* taken = nullptr;
    bool holding = true;
    QmJoiningThread taker(
        [&] {
            taken = queue(CTaskQueue::Asap)->takeNext();
            if (taken)
                taken->mutexHolder()->mutex()->unlock();
        },
        [&] {
            // Lets the other thread go if the test leaves before its own unlock. The flag prevents
            // unlocking the mutex twice.
            if (holding)
                heldMutex->unlock();
        });
    // Without this wait the detach could come before takeNext() looked at the queue, and the test
    // would pass without reaching the case it is for.
    ASSERT_TRUE(taker.waitUntilBlocked()); // on the held task's mutex
    held.detach();
    holding = false;
    heldMutex->unlock();
    taker.join();
    EXPECT_EQ(taken, &next);
    EXPECT_FALSE(held.isQueued());
}

TEST_F(TaskQueuesTest, TaskDeletedWhileTakeNextWaitsIsSkipped)
{
    auto* doomed = new TaskTestTask(QStringLiteral("doomed"));
    TaskTestTask next(QStringLiteral("next"));
    doomed->scheduleAsap();
    next.scheduleAsap();
    // Keeps the mutex alive on its own. The task is deleted below while the other thread still
    // waits on this mutex, and it is unlocked after that.
    const CTaskMutexHolderPtr holder = doomed->mutexHolder();
    holder->mutex()->lock();
    CTask* taken = nullptr;
    bool holding = true;
    QmJoiningThread taker(
        [&] {
            taken = queue(CTaskQueue::Asap)->takeNext();
            if (taken)
                taken->mutexHolder()->mutex()->unlock();
        },
        [&] {
            if (holding)
                holder->mutex()->unlock();
        });
    ASSERT_TRUE(taker.waitUntilBlocked()); // on the doomed task's mutex
    delete doomed;
    holding = false;
    holder->mutex()->unlock();
    taker.join();
    EXPECT_EQ(taken, &next);
}

TEST_F(TaskQueuesTest, RemoveOfTaskInAnotherQueueDoesNothing)
{
    TaskTestTask task(QStringLiteral("elsewhere"));
    task.scheduleIn(60000);
    // The task sits in the timed queue. A removal through the wrong queue must not clear its state
    // or change the other queue's count.
    queue(CTaskQueue::Asap)->remove(&task);
    EXPECT_TRUE(task.isQueued());
    EXPECT_EQ(queue(CTaskQueue::Sched)->count(), 1);
}

TEST_F(TaskQueuesTest, RunningTaskTableListsTypesAndSpaces)
{
    TaskTestTask plain(QStringLiteral("plain"), 13);
    TaskTestSpaceTask sync(QStringLiteral("Sync"), 5, 23);
    TaskTestSpaceTask otherSpace(QStringLiteral("Sync"), 6, 2);
    plain.beginRun();
    sync.beginRun();
    otherSpace.beginRun();
    QList<int> all = taskManager()->getRunningTasks({});
    // Sorted because the order of the running tasks is not part of what is checked.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, QList<int>({2, 13, 23}));
    // The list names types to leave out: of 2, 13 and 23, dropping 13 leaves two. For one Space
    // the other Space's task is left out as well, so Space 5 gives just 23.
    EXPECT_EQ(taskManager()->getRunningTasks({13}).size(), 2);
    EXPECT_EQ(taskManager()->getRunningTasksOfSpace(5, {}), QList<int>({23}));
    EXPECT_TRUE(taskManager()->getRunningTasksOfSpace(5, {23}).isEmpty());
    plain.finishRun();
    sync.finishRun();
    otherSpace.finishRun();
    EXPECT_TRUE(taskManager()->getRunningTasks({}).isEmpty());
}
