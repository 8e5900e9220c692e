/*
 * Checks who may hold a CTaskCoordinator, who waits for it and who is scheduled when it becomes
 * free. Tasks ask through lockCoordinator() or a CTaskCoordinatorGuard; a refused task joins the
 * waiting line, and the last release schedules the first in that line. That task stays in line
 * until it asks again and gets the lock, so a release alone does not hand over ownership. No task
 * threads are started here: tests take tasks from the queue and play their runs by hand, which
 * keeps each step in a fixed order.
 */
#include <gtest/gtest.h>

#include "TaskTestUtil.h"
#include "core/CTaskCoordinator.h"
#include "core/CTaskCoordinatorGuard.h"

class TaskCoordinatorTest : public TaskTestBase
{
protected:
    // Being a fixture member, it outlives the tasks, which are locals of the test bodies. A waiter
    // still in line when a test ends can therefore leave a coordinator that exists.
    CTaskCoordinator coordinator;
};

TEST_F(TaskCoordinatorTest, WaitingTaskIsScheduledAtFrontWhenReleased)
{
    TaskTestSpaceTask scanner(QStringLiteral("Scan"), 1, 18, CTaskQueue::ScanAsap);
    TaskTestSpaceTask synchronizer(QStringLiteral("Sync"), 1, 23);
    TaskTestTask other(QStringLiteral("other"));
    // Queued before the synchronizer, so plain arrival order would run this task first. The check
    // after the block thus proves that the release puts the waiter at the front.
    other.scheduleAsap();
    {
        CTaskCoordinatorGuard scanGuard(&coordinator, &scanner);
        ASSERT_TRUE(scanGuard.isLocked());
        EXPECT_TRUE(coordinator.isOwner(&scanner));
        CTaskCoordinatorGuard syncGuard(&coordinator, &synchronizer);
        EXPECT_FALSE(syncGuard.isLocked());
        EXPECT_EQ(synchronizer.waitingCoordinator(), &coordinator);
        // Waiting for the coordinator is not the same as being queued: no thread should pick the
        // task up while it could only be refused again.
        EXPECT_FALSE(synchronizer.isQueued());
    }
    // Released: the synchronizer is first in its queue, ahead of earlier work.
    EXPECT_EQ(coordinator.owner(), nullptr);
    EXPECT_EQ(takeNextUnlocked(CTaskQueue::Asap), &synchronizer);
    simulateRun(&synchronizer);
    EXPECT_TRUE(coordinator.lockCoordinator(&synchronizer));
    EXPECT_TRUE(coordinator.waitingTasks().isEmpty());
    EXPECT_EQ(synchronizer.waitingCoordinator(), nullptr);
    coordinator.unlockCoordinator(&synchronizer);
}

TEST_F(TaskCoordinatorTest, HighPriorityWaiterGoesFirst)
{
    TaskTestSpaceTask owner(QStringLiteral("Owner"), 1);
    TaskTestSpaceTask normal(QStringLiteral("Normal"), 1);
    TaskTestSpaceTask high(QStringLiteral("High"), 1);
    ASSERT_TRUE(coordinator.lockCoordinator(&owner));
    EXPECT_FALSE(coordinator.lockCoordinator(&normal));
    // The waiter's priority comes from how it was scheduled, so this has to precede its request.
    // Normal asked without being scheduled and does not count as high priority.
    high.scheduleAsap(1);
    EXPECT_FALSE(coordinator.lockCoordinator(&high));
    EXPECT_EQ(coordinator.highPriorityTasksCount(), 1);
    coordinator.unlockCoordinator(&owner);
    EXPECT_EQ(coordinator.waitingTasks(), QList<CSpaceTask*>({&high, &normal}));
    EXPECT_EQ(takeNextUnlocked(CTaskQueue::Asap), &high);
    // The coordinator is free at this point, yet Normal is refused because High heads the line.
    // Without this rule any task that happened to ask early could overtake the one just scheduled.
    EXPECT_FALSE(coordinator.lockCoordinator(&normal)); // not first in line
    EXPECT_TRUE(coordinator.lockCoordinator(&high));
    // Getting the lock takes High out of the line, so the count drops from 1 to 0.
    EXPECT_EQ(coordinator.highPriorityTasksCount(), 0);
    simulateRun(&high);
    coordinator.unlockCoordinator(&high);
    EXPECT_TRUE(coordinator.lockCoordinator(&normal));
    coordinator.unlockCoordinator(&normal);
}

TEST_F(TaskCoordinatorTest, AskingTwiceQueuesOnce)
{
    TaskTestSpaceTask owner(QStringLiteral("Owner"), 1);
    TaskTestSpaceTask waiter(QStringLiteral("Waiter"), 1);
    ASSERT_TRUE(coordinator.lockCoordinator(&owner));
    EXPECT_FALSE(coordinator.lockCoordinator(&waiter));
    // A repeated request must leave one entry. A second one would remain after the task got its
    // turn and hold up those behind it.
    EXPECT_FALSE(coordinator.lockCoordinator(&waiter));
    EXPECT_EQ(coordinator.waitingTasks().size(), 1);
    coordinator.unlockCoordinator(&owner);
}

TEST_F(TaskCoordinatorTest, NestedTakesNeedAsManyReleases)
{
    TaskTestSpaceTask owner(QStringLiteral("Owner"), 1);
    TaskTestSpaceTask waiter(QStringLiteral("Waiter"), 1);
    ASSERT_TRUE(coordinator.lockCoordinator(&owner));
    // The owner may take the lock again without waiting. The count goes 1, 2 here, then 1 after
    // the first release and 0 after the second, and only the step to 0 schedules the waiter.
    ASSERT_TRUE(coordinator.lockCoordinator(&owner));
    EXPECT_EQ(coordinator.lockCount(), 2);
    EXPECT_FALSE(coordinator.lockCoordinator(&waiter));
    coordinator.unlockCoordinator(&owner);
    EXPECT_FALSE(waiter.isQueued());
    coordinator.unlockCoordinator(&owner);
    EXPECT_TRUE(waiter.isQueued());
    EXPECT_EQ(coordinator.lockCount(), 0);
}

TEST_F(TaskCoordinatorTest, ReleaseByOtherTaskChangesNothing)
{
    TaskTestSpaceTask owner(QStringLiteral("Owner"), 1);
    TaskTestSpaceTask stranger(QStringLiteral("Stranger"), 1);
    ASSERT_TRUE(coordinator.lockCoordinator(&owner));
    // A release counts only when it comes from the owner, so the count stays at 1 and the real
    // owner keeps its lock.
    coordinator.unlockCoordinator(&stranger);
    EXPECT_TRUE(coordinator.isOwner(&owner));
    EXPECT_EQ(coordinator.lockCount(), 1);
    coordinator.unlockCoordinator(&owner);
}

TEST_F(TaskCoordinatorTest, DestroyedWaiterLeavesLineAndNextIsScheduled)
{
    TaskTestSpaceTask owner(QStringLiteral("Owner"), 1);
    TaskTestSpaceTask second(QStringLiteral("Second"), 1);
    auto* first = new TaskTestSpaceTask(QStringLiteral("First"), 1);
    ASSERT_TRUE(coordinator.lockCoordinator(&owner));
    EXPECT_FALSE(coordinator.lockCoordinator(first));
    EXPECT_FALSE(coordinator.lockCoordinator(&second));
    coordinator.unlockCoordinator(&owner);
    // Only the head of the line is scheduled by a release; the second waiter has to wait for its
    // own turn.
    EXPECT_TRUE(first->isQueued());
    EXPECT_FALSE(second.isQueued());
    // First was already chosen but never took the lock. Its destruction must pass the turn on, or
    // the coordinator would stay free with Second waiting and nobody left to schedule it.
    delete first;
    EXPECT_EQ(coordinator.waitingTasks(), QList<CSpaceTask*>({&second}));
    EXPECT_TRUE(second.isQueued());
}

TEST_F(TaskCoordinatorTest, DetachedWaiterLeavesLine)
{
    TaskTestSpaceTask owner(QStringLiteral("Owner"), 1);
    TaskTestSpaceTask waiter(QStringLiteral("Waiter"), 1);
    ASSERT_TRUE(coordinator.lockCoordinator(&owner));
    EXPECT_FALSE(coordinator.lockCoordinator(&waiter));
    waiter.detach();
    EXPECT_TRUE(coordinator.waitingTasks().isEmpty());
    EXPECT_EQ(waiter.waitingCoordinator(), nullptr);
    coordinator.unlockCoordinator(&owner);
    EXPECT_FALSE(waiter.isQueued());
}

TEST_F(TaskCoordinatorTest, OwnerYieldsToHighPriorityWaiter)
{
    auto space = qmMakeSpace(77, QStringLiteral("Yield"));
    spaceManager()->addSpace(space);
    CTaskCoordinator* spaceCoordinator = space->taskCoordinator();
    TaskTestSpaceTask owner(QStringLiteral("Owner"), 77);
    TaskTestSpaceTask urgent(QStringLiteral("Urgent"), 77);
    owner.scheduleAsap();
    ASSERT_EQ(takeNextUnlocked(CTaskQueue::Asap), &owner);
    // Begins the run by hand, as no thread does it here. The matching finishRun() below ends it.
    owner.beginRun();
    owner.prepare();
    ASSERT_TRUE(spaceCoordinator->lockCoordinator(&owner));
    EXPECT_TRUE(owner.checkRunnable(false, true, true));
    urgent.scheduleAsap(1);
    EXPECT_FALSE(spaceCoordinator->lockCoordinator(&urgent));
    // Same call as three lines earlier, now false: a high priority task waiting for the
    // coordinator asks the owner to stop, even though the owner still holds the lock.
    EXPECT_FALSE(owner.checkRunnable(false, true, true));
    EXPECT_TRUE(owner.checkRunnable(false, false, true)); // without yield it may go on
    spaceCoordinator->unlockCoordinator(&owner);
    owner.finishRun();
    // The owner is queued again behind the urgent task, which goes first.
    EXPECT_EQ(takeNextUnlocked(CTaskQueue::Asap), &urgent);
    EXPECT_EQ(takeNextUnlocked(CTaskQueue::Asap), &owner);
    spaceManager()->removeSpace(77);
}
