/*
 * Tests transaction guards and commit triggers against a test database, following lock ownership,
 * nesting level, stored rows and trigger lifetimes together. Guards are mostly opened in inner
 * scopes, so that their destructors have run before the final checks. A recording trigger adds its
 * key to a journal when it runs and raises a counter when it is destroyed, which tells a trigger
 * that ran from one that was dropped. The journal has to be declared before the guard, because a
 * trigger keeps a raw pointer to it until it is deleted.
 */
#include <memory>

#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "CLocking.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBScheduleTaskCommitTrigger.h"
#include "db/CDBTransactionGuard.h"

namespace {
// Records its runs and deletions in a shared journal.
struct TriggerJournalOfTransactionTest
{
    // Keys in the order the triggers ran, so comparing the list checks order as well as number.
    QStringList runs;
    // Counts destroyed triggers whether they ran or not; 3 deletions with 2 runs means that one
    // was discarded.
    int deleted = 0;
};

// Equality goes by key alone, so two separately allocated triggers with key "a" count as the same
// action. The journal is not owned and must outlive the trigger.
class RecordingTriggerOfTransactionTest : public CDBCommitTrigger
{
public:
    RecordingTriggerOfTransactionTest(TriggerJournalOfTransactionTest* journal, const QString& key, bool valid = true)
        : m_Journal(journal)
        , m_Key(key)
        , m_Valid(valid)
    {
    }
    // The tests do not delete a trigger themselves, so a rising count shows that
    // addToCurrentTransaction took ownership.
    ~RecordingTriggerOfTransactionTest() override { ++m_Journal->deleted; }
    void run() override
    {
        // Runs after the lock is released.
        EXPECT_FALSE(CLocking::databaseLock().isLockedByCurrentThread());
        m_Journal->runs << m_Key;
    }
    bool isValid() const override { return m_Valid; }
    bool equals(const CDBCommitTrigger& other) const override
    {
        // The pointer form of dynamic_cast gives null for another trigger class, so comparing
        // across classes yields false instead of throwing.
        const auto* o = dynamic_cast<const RecordingTriggerOfTransactionTest*>(&other);
        return o && o->m_Key == m_Key;
    }

private:
    TriggerJournalOfTransactionTest* m_Journal;
    QString m_Key;
    bool m_Valid;
};

// Returns the result instead of asserting it, because some tests expect the insert to fail, as
// after an inner rollback.
bool insertValueOfTransactionTest(int v)
{
    CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO x (v) VALUES (?)"));
    insert.bind(0, v);
    return insert.execute();
}

// A fatal gtest assertion returns only from this helper, not from the test that called it, and it
// needs a void function.
void makeTableOfTransactionTest()
{
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE x (v INTEGER UNIQUE)")));
}
} // namespace

TEST(CDBTransactionGuard, NestedGuardsCommitOnceAndRunTriggersAfterTheLastCommit)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    TriggerJournalOfTransactionTest journal;
    CDBConnection* c = CDBConnectionPool::aquireDefault();
    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        EXPECT_TRUE(CLocking::databaseLock().isLockedByCurrentThread());
        EXPECT_TRUE(insertValueOfTransactionTest(1));
        EXPECT_TRUE(CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "a")));
        {
            CDBTransactionGuard inner;
            ASSERT_TRUE(inner.begin());
            EXPECT_EQ(c->nestingCount(), 2);
            EXPECT_TRUE(insertValueOfTransactionTest(2));
            EXPECT_TRUE(CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "b")));
            // The same action again is registered once.
            EXPECT_TRUE(CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "a")));
            // The inner commit only gives up its own level: the checks below still find the lock
            // held and no trigger run.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(journal.runs.isEmpty()); // nothing runs before the outermost commit
        EXPECT_TRUE(CLocking::databaseLock().isLockedByCurrentThread());
        // Another thread sees nothing yet (it waits for the lock).
        EXPECT_TRUE(outer.commit());
    }
    // The order is that of first registration; the second "a" neither repeats nor moves the first.
    EXPECT_EQ(journal.runs, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Two triggers ran and the duplicate was discarded, so all 2 + 1 = 3 objects are gone.
    EXPECT_EQ(journal.deleted, 3);
    EXPECT_FALSE(CLocking::databaseLock().isLockedByCurrentThread());
    EXPECT_EQ(c->nestingCount(), 0);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 2);
}

// No rollback is called here; leaving the scope without commit() is enough, and the destructor
// does the rest.
TEST(CDBTransactionGuard, GuardLeftUncommittedRollsBackAndDropsTriggers)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    TriggerJournalOfTransactionTest journal;
    {
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        EXPECT_TRUE(insertValueOfTransactionTest(1));
        EXPECT_TRUE(CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "a")));
    }
    EXPECT_TRUE(journal.runs.isEmpty());
    EXPECT_EQ(journal.deleted, 1);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 0);
    EXPECT_FALSE(CLocking::databaseLock().isLockedByCurrentThread());
}

// Looks at the time between an inner rollback and the end of the outer guard, when the transaction
// is already gone but one guard is still open.
TEST(CDBTransactionGuard, InnerRollbackMakesTheWholeTransactionRollbackOnly)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    TriggerJournalOfTransactionTest journal;
    CDBConnection* c = CDBConnectionPool::aquireDefault();
    DbLogCapture log;
    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        EXPECT_TRUE(insertValueOfTransactionTest(1));
        EXPECT_TRUE(CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "a")));
        {
            CDBTransactionGuard inner;
            ASSERT_TRUE(inner.begin());
            EXPECT_TRUE(insertValueOfTransactionTest(2));
            // Leaves without commit: rolls everything back.
        }
        EXPECT_FALSE(CLocking::databaseLock().isLockedByCurrentThread()); // released at the rollback
        // Both levels go at once, from 2 to 0. The outer guard is still alive, so one level is
        // remembered as rollback-only.
        EXPECT_EQ(c->nestingCount(), 0);
        EXPECT_EQ(c->rollbackOnlyLevels(), 1);
        // Later statements of the doomed transaction fail instead of being
        // committed on their own.
        EXPECT_FALSE(insertValueOfTransactionTest(3));
        CDBTransactionGuard late;
        EXPECT_FALSE(late.begin());
        // The refused trigger is deleted as well: with "a", dropped by the rollback, that makes
        // the 2 deletions expected below.
        EXPECT_FALSE(CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "c")));
        EXPECT_FALSE(outer.commit());
    }
    // The marker has to be gone once the outer guard ends, or the next begin() would be refused
    // like that of late.
    EXPECT_EQ(c->rollbackOnlyLevels(), 0);
    EXPECT_TRUE(journal.runs.isEmpty());
    EXPECT_EQ(journal.deleted, 2);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 0);

    // The next transaction starts fresh.
    CDBTransactionGuard next;
    ASSERT_TRUE(next.begin());
    EXPECT_TRUE(insertValueOfTransactionTest(4));
    EXPECT_TRUE(next.commit());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 1);
}

// Uses three levels, and the outermost guard is given no commit call, so its level is ended by its
// destructor alone.
TEST(CDBTransactionGuard, OuterGuardDestroyedAfterInnerRollbackEndsCleanly)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    CDBConnection* c = CDBConnectionPool::aquireDefault();
    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        {
            CDBTransactionGuard middle;
            ASSERT_TRUE(middle.begin());
            {
                CDBTransactionGuard inner;
                ASSERT_TRUE(inner.begin());
                EXPECT_TRUE(insertValueOfTransactionTest(1));
            }
            // The rollback of inner has doomed the levels above it too, so this commit must report
            // failure.
            EXPECT_FALSE(middle.commit());
        }
    }
    EXPECT_EQ(c->nestingCount(), 0);
    EXPECT_EQ(c->rollbackOnlyLevels(), 0);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 0);
    EXPECT_TRUE(insertValueOfTransactionTest(2));
}

TEST(CDBTransactionGuard, FailedStatementInAGuardedOperationLeavesNothing)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    // Stored before the guarded operation, so the final count shows that only the two later
    // inserts were undone: 1 + 2 - 2 = 1.
    ASSERT_TRUE(insertValueOfTransactionTest(100));
    auto guardedOperation = [] {
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        if (!insertValueOfTransactionTest(1) || !insertValueOfTransactionTest(2))
            return false;
        // Fails after two inserts have succeeded; the early return leaves the guard uncommitted,
        // and its destructor takes both rows back.
        if (!dbExec(QStringLiteral("INSERT INTO no_table VALUES (1)")))
            return false;
        return guard.commit();
    };
    DbLogCapture log;
    EXPECT_FALSE(guardedOperation());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 1);
}

// Covers calls out of their usual order: commit without begin, begin twice and commit twice.
TEST(CDBTransactionGuard, CommitRules)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    DbLogCapture log;
    CDBTransactionGuard never;
    EXPECT_FALSE(never.commit());
    // The text of the failed condition is matched, so renaming the members it mentions also means
    // changing this test.
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERT: \"(m_Started && !m_Completed)\"")));

    CDBTransactionGuard guard;
    ASSERT_TRUE(guard.begin());
    EXPECT_TRUE(guard.begin()); // already begun: no second level
    EXPECT_EQ(CDBConnectionPool::aquireDefault()->nestingCount(), 1);
    EXPECT_TRUE(insertValueOfTransactionTest(1));
    // Ends one transaction and opens the next under the same guard, so value 1 is stored before
    // value 2 is inserted.
    EXPECT_TRUE(guard.commitAndBegin());
    EXPECT_TRUE(guard.isStarted());
    EXPECT_TRUE(insertValueOfTransactionTest(2));
    EXPECT_TRUE(guard.commit());
    // Cleared so that the match below can only come from the second commit(), not from the earlier
    // refusal on never.
    log.clear();
    EXPECT_FALSE(guard.commit());
    EXPECT_TRUE(log.contains(QStringLiteral("(m_Started && !m_Completed)")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 2);
}

// A commit that is refused before it reaches the transaction (here: asked on a
// thread that does not own the connection) leaves the guard open, so that its
// destructor still rolls the level back and releases the database lock.
TEST(CDBTransactionGuard, CommitRefusedBeforeTheTransactionStillRollsBack)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    CDBConnection* c = CDBConnectionPool::aquireDefault();
    {
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        EXPECT_TRUE(insertValueOfTransactionTest(1));
        DbLogCapture log;
        // Starts as true, so that only an actual refusal on the other thread can turn it false.
        bool committed = true;
        dbRunOnThread([&] { committed = guard.commit(); });
        EXPECT_FALSE(committed);
        EXPECT_TRUE(log.contains(QStringLiteral("ASSERT:")));
        // Started and not completed is the state in which the destructor still rolls back.
        // Completing the guard here would leave the level open.
        EXPECT_TRUE(guard.isStarted());
        EXPECT_FALSE(guard.isCompleted());
        EXPECT_EQ(c->nestingCount(), 1);
    }
    // These checks are fatal because the insert on another thread below needs the lock and could
    // wait for ever if this thread still held it.
    ASSERT_EQ(c->nestingCount(), 0);
    ASSERT_FALSE(CLocking::databaseLock().isLockedByCurrentThread());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 0);
    // Another thread can write again: the lock is free.
    bool inserted = false;
    dbRunOnThread([&] { inserted = insertValueOfTransactionTest(2); });
    EXPECT_TRUE(inserted);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 1);
}

// Ownership passes even on refusal: the trigger is deleted, so a caller must not use its pointer
// afterwards.
TEST(CDBCommitTrigger, RefusedOutsideATransactionOrWhenInvalid)
{
    DbTestEnvironment env;
    TriggerJournalOfTransactionTest journal;
    EXPECT_FALSE(CDBCommitTrigger::addToCurrentTransaction(nullptr));
    EXPECT_FALSE(CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "a")));
    EXPECT_EQ(journal.deleted, 1);
    CDBTransactionGuard guard;
    ASSERT_TRUE(guard.begin());
    // An open transaction is not enough: the trigger reports itself invalid and is refused, while
    // the transaction can still be committed.
    EXPECT_FALSE(
        CDBCommitTrigger::addToCurrentTransaction(new RecordingTriggerOfTransactionTest(&journal, "b", false)));
    EXPECT_EQ(journal.deleted, 2);
    EXPECT_TRUE(guard.commit());
    EXPECT_TRUE(journal.runs.isEmpty());
}

TEST(CDBCommitTrigger, TriggersOfEachThreadStayWithItsTransaction)
{
    DbTestEnvironment env;
    makeTableOfTransactionTest();
    std::vector<std::thread> threads;
    std::atomic<int> totalRuns{0};
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t, &totalRuns] {
            for (int i = 0; i < 20; ++i) {
                // Private to one round and declared before the guard, so a trigger run by another
                // thread's commit would show as a wrong size below.
                TriggerJournalOfTransactionTest journal;
                CDBTransactionGuard guard;
                ASSERT_TRUE(guard.begin());
                // Keeps the values apart for the UNIQUE column: thread 2 in round 5 inserts 2005,
                // and 20 rounds cannot reach the next thousand.
                EXPECT_TRUE(insertValueOfTransactionTest(t * 1000 + i));
                EXPECT_TRUE(CDBCommitTrigger::addToCurrentTransaction(
                    new RecordingTriggerOfTransactionTest(&journal, QStringLiteral("k"))));
                EXPECT_TRUE(CDBCommitTrigger::addToCurrentTransaction(
                    new RecordingTriggerOfTransactionTest(&journal, QStringLiteral("k"))));
                EXPECT_TRUE(guard.commit());
                EXPECT_EQ(journal.runs.size(), 1);
                // Atomic, because this addition happens after the commit, when the database lock
                // no longer keeps the threads apart.
                totalRuns += journal.runs.size();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // 3 threads with 20 transactions each make 60 rows, and one run for each pair of equal
    // triggers makes 60 runs.
    EXPECT_EQ(totalRuns.load(), 60);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM x")), 60);
}

TEST(CDBScheduleTaskCommitTrigger, ValidityEqualityAndAMissingSpace)
{
    const CDBScheduleTaskCommitTrigger a(CDBScheduleTaskCommitTrigger::eMessageBuilder, 7);
    const CDBScheduleTaskCommitTrigger b(CDBScheduleTaskCommitTrigger::eMessageBuilder, 7);
    const CDBScheduleTaskCommitTrigger otherSpace(CDBScheduleTaskCommitTrigger::eMessageBuilder, 8);
    const CDBScheduleTaskCommitTrigger otherKind(CDBScheduleTaskCommitTrigger::eArchiver, 7);
    EXPECT_TRUE(a.isValid());
    EXPECT_EQ(a.mode(), CDBScheduleTaskCommitTrigger::eAtOnce);
    EXPECT_EQ(a.delay(), 0);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(otherSpace));
    EXPECT_FALSE(a.equals(otherKind));
    // A zero in either argument makes the trigger invalid, even when the other one is not zero.
    EXPECT_FALSE(CDBScheduleTaskCommitTrigger(0, 7).isValid());
    EXPECT_FALSE(CDBScheduleTaskCommitTrigger(14, 0).isValid());

    DbLogCapture log;
    CDBScheduleTaskCommitTrigger missing(CDBScheduleTaskCommitTrigger::eTransferDelete, 123456);
    // No space is found for 123456, so run() has to log the failed check and return.
    missing.run();
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERT: \"!space.isNull()\"")));
}
