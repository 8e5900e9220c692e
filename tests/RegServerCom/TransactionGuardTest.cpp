// The scope guard of record transactions: which record operations it calls
// in each path, and that a record saved inside a rolled-back transaction is
// saved again as it was restored.

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "RegServerCom/CLoginData.h"
#include "RegServerCom/CTransactionGuard.h"
#include "RegServerCom/CUserProfile.h"

namespace {

// Counts the calls and fails the ones it is told to.
struct GuardedRecord
{
    // The counters count attempts, not successes: a begin that fails still makes begins 1, as the
    // eFailedBegin row expects.
    int begins = 0;
    int commits = 0;
    int rollbacks = 0;
    // Everything works by default; a test switches off just the operation whose failure it wants
    // to see.
    bool beginWorks = true;
    bool commitWorks = true;
    bool rollbackWorks = true;
    bool begin() { ++begins; return beginWorks; }
    bool commit() { ++commits; return commitWorks; }
    bool rollback() { ++rollbacks; return rollbackWorks; }
};

} // namespace

TEST(TransactionGuardTest, CallsTheRecordOnlyAsItsPathRequires)
{
    // Each path is one way through the guard's life, and its row gives the calls the record should
    // have seen by the time the guard is gone.
    enum EPath { eNeverBegun, eBeginTwiceCommit, eEarlyReturn, eCommitWithoutBegin, eFailedBegin, eFailedCommit,
                 eFailedRollback };
    const struct
    {
        EPath path;
        // resaves counts runs of the savedWith callback, which follows a rollback that worked. A
        // failed commit gives 1 commit, 1 rollback and 1 resave; a failed rollback gives 1
        // rollback and no resave, as there is no restored state to write.
        int begins, commits, rollbacks, resaves;
        bool commitResult;
        bool asserts;
    } cases[] = {
        {eNeverBegun, 0, 0, 0, 0, false, false},
        {eBeginTwiceCommit, 1, 1, 0, 0, true, false},
        {eEarlyReturn, 1, 0, 1, 1, false, false},
        {eCommitWithoutBegin, 0, 0, 0, 0, false, true},
        {eFailedBegin, 1, 0, 0, 0, false, true},
        {eFailedCommit, 1, 1, 1, 1, false, false},
        {eFailedRollback, 1, 0, 1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.path));
        GuardedRecord record;
        record.beginWorks = c.path != eFailedBegin;
        record.commitWorks = c.path != eFailedCommit;
        record.rollbackWorks = c.path != eFailedRollback;
        int resaves = 0;
        bool commitResult = false;
        QmLogCapture log(QmLogCapture::eAdmitAll);
        {
            // The inner scope matters: the guard's destructor does the rollback and the resave, so
            // the counts are only final after the closing brace.
            CTransactionGuard guard(&record);
            // Registered in each path, even those that never begin, to show that the callback
            // alone does not cause a save.
            guard.savedWith([&resaves] { ++resaves; return true; });
            switch (c.path) {
            case eNeverBegun:
                break;
            case eBeginTwiceCommit:
                EXPECT_TRUE(guard.begin());
                // A second begin reports success without reaching the record, so begins stays at
                // 1.
                EXPECT_TRUE(guard.begin());
                commitResult = guard.commit();
                EXPECT_TRUE(guard.isCompleted());
                // Nothing is left to commit.
                EXPECT_FALSE(guard.commit());
                break;
            case eEarlyReturn:
            case eFailedRollback:
                EXPECT_TRUE(guard.begin());
                // Leaving without a commit is the whole path; the rollback comes from the
                // destructor.
                break;
            case eCommitWithoutBegin:
                commitResult = guard.commit();
                break;
            case eFailedBegin:
                EXPECT_FALSE(guard.begin());
                // After a failed begin there is no transaction: the commit is refused with an
                // assertion, and neither commit nor rollback reaches the record.
                commitResult = guard.commit();
                break;
            case eFailedCommit:
                EXPECT_TRUE(guard.begin());
                commitResult = guard.commit();
                // A failed commit leaves the transaction open, which is why the destructor still
                // rolls it back.
                EXPECT_TRUE(guard.isStarted());
                break;
            }
        }
        EXPECT_EQ(record.begins, c.begins);
        EXPECT_EQ(record.commits, c.commits);
        EXPECT_EQ(record.rollbacks, c.rollbacks);
        EXPECT_EQ(resaves, c.resaves);
        EXPECT_EQ(commitResult, c.commitResult);
        // The second commit in this path trips the same assertion although its row says false,
        // since the row describes only the first commit.
        const bool completedTwice = c.path == eBeginTwiceCommit;
        EXPECT_EQ(log.hasAssert(QStringLiteral("m_Started && !m_Completed")), c.asserts || completedTwice);
    }
}

TEST(TransactionGuardTest, WithoutRecordItDoesNothing)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    // A bare nullptr has no record type; the cast supplies one.
    CTransactionGuard guard(static_cast<GuardedRecord*>(nullptr));
    // The constructor already reports the missing record; the calls after it merely return false.
    EXPECT_TRUE(log.hasAssert(QStringLiteral("m_Object")));
    EXPECT_FALSE(guard.begin());
    EXPECT_FALSE(guard.commit());
}

TEST(TransactionGuardTest, RolledBackRecordIsSavedAgainAsRestored)
{
    CLoginData record;
    record.setUserName(QStringLiteral("old-name"));
    QString onDisk = record.getUserName();
    // Both captures are references, so each call writes what the record holds at that moment. The
    // first call stores "new-name", the one after the rollback "old-name".
    const auto save = [&record, &onDisk] { onDisk = record.getUserName(); return true; };
    {
        CTransactionGuard guard(&record);
        ASSERT_TRUE(guard.begin());
        record.setUserName(QStringLiteral("new-name"));
        ASSERT_TRUE(save());
        // Handed over after the save has succeeded. On leaving the scope the guard must roll back
        // first and save second, or the disk would keep "new-name".
        guard.savedWith(save);
        // A later step fails: the scope is left without commit.
    }
    EXPECT_EQ(record.getUserName(), QStringLiteral("old-name"));
    EXPECT_EQ(onDisk, QStringLiteral("old-name"));
    EXPECT_FALSE(record.isInTransaction());
}

TEST(TransactionGuardTest, ProfilesAreEqualExactlyWhenAllTextsAre)
{
    const CUserProfile base{QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("1"),
                            QStringLiteral("2"), QStringLiteral("notes")};
    CUserProfile other = base;
    EXPECT_TRUE(other == base);
    // The comparison is exact, so a change of case alone makes two profiles differ.
    other.notes = QStringLiteral("Notes");
    EXPECT_FALSE(other == base);
    // Starts again from the base, so that the name is the only difference in the next check.
    other = base;
    other.name = QStringLiteral("ann");
    EXPECT_FALSE(other == base);
}
