// An outgoing event and its history row are stored together or not at all.
#include "HistoryTestUtil.h"

#include "core/CSpaceTask.h"
#include "db/CDBTransactionGuard.h"

namespace {
CEvent historyEventOutUpload()
{
    // The history row is the one under test, so the event carries just a path, a name, a resource
    // ID and a size.
    CEvent event = HistoryTest::makeEvent(CEventType::ET_CreateFileVersion);
    event.createFileVersion.setFilePath(QStringLiteral("/docs"));
    event.createFileVersion.setFileName(QStringLiteral("out.txt"));
    event.createFileVersion.setResourceGlobalID("BLOB-OUT");
    event.createFileVersion.setFileSize(5);
    return event;
}

// Returns void because ASSERT_TRUE needs it. A failed statement ends this helper and marks the
// test as failed, but the calling test still runs on.
void historyEventOutExec(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    ASSERT_TRUE(query.execute()) << qPrintable(sql);
}
} // namespace

using HistoryEventOutTest = HistoryTest;

TEST_F(HistoryEventOutTest, AFailingHistoryRowWritesNoEventRow)
{
    auto space = addSpace(51, QStringLiteral("Alpha"));
    // The trigger refuses the history insert alone; nothing blocks the row in tbl_eventout.
    // Finding that table empty therefore means the event was given up together with its history
    // row.
    historyEventOutExec(QStringLiteral("CREATE TRIGGER history_test_no_rows BEFORE INSERT ON tbl_history "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    CEvent event = historyEventOutUpload();
    EXPECT_FALSE(spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), true));
    // While the trigger exists, no insert into tbl_history of this database can succeed.
    historyEventOutExec(QStringLiteral("DROP TRIGGER history_test_no_rows"));
    EXPECT_EQ(countRows(QStringLiteral("tbl_eventout")), 0);
    EXPECT_EQ(countRows(QStringLiteral("tbl_history")), 0);
    EXPECT_EQ(history()->uploadCount(), 0);
}

TEST_F(HistoryEventOutTest, ACallersRollbackLeavesNeitherRowNorRecord)
{
    auto space = addSpace(52, QStringLiteral("Alpha"));
    CEvent event = historyEventOutUpload();
    {
        // The guard leaves its block without a commit, so its destructor undoes an insert that had
        // already reported success to the caller.
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        ASSERT_TRUE(spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), false));
    }
    EXPECT_EQ(countRows(QStringLiteral("tbl_eventout")), 0);
    EXPECT_EQ(countRows(QStringLiteral("tbl_history")), 0);
    EXPECT_EQ(history()->cachedCount(), 0);
    EXPECT_EQ(history()->messageCount(), 0);
    EXPECT_EQ(history()->uploadCount(), 0);
    // No work may stay queued for a message whose row is gone.
    EXPECT_FALSE(space->task(CSpace::TS_MessageBuilder)->isQueued());

    // Committed, both rows stay and the row counts as an upload.
    ASSERT_TRUE(spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), true));
    // Both calls used the same event object. A count of 1 rather than 2 shows again that the
    // rolled-back attempt left nothing behind.
    EXPECT_EQ(countRows(QStringLiteral("tbl_eventout")), 1);
    EXPECT_EQ(countRows(QStringLiteral("tbl_history")), 1);
    EXPECT_EQ(history()->uploadCount(), 1);
}
