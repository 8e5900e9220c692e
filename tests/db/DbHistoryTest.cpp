/*
 * Checks the statements for the history, the Space metadata, the queue of server deletions and the
 * folder listing. Each test creates its own DbSchemaEnvironment, writes through CDBAPI or plain
 * SQL, and reads the rows back as IDs or column values. Much of it fixes how null, empty and zero
 * arguments differ, because several calls use them to mean leave unchanged, store empty or remove.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"
#include "db/EventLevels.h"

namespace {
// Fills in the same user, content and texts each time, so rows differ only in what a test passes.
// The result of the insert is not checked here; a failed one is meant to show as ID 0. Details are
// passed as null.
quint32 insertOfHistoryTest(CDBAPI& api, quint32 space, int status, int event = 3, double lastActive = 1.0)
{
    quint32 id = 0;
    api.insertHistory(space, 2, event, status, 10, "res", QStringLiteral("Space"), QStringLiteral("Ann"),
                      QStringLiteral("subject"), QString(), 0, 0, &id, 1.0, lastActive);
    return id;
}
} // namespace

TEST(DbHistory, InsertRaisesTheHistoryIDAndReadsBack)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    // An empty table gives 0, which is also the value for no entry.
    EXPECT_EQ(api.getMaxHistoryID(), 0u);
    const quint32 a = insertOfHistoryTest(api, 1, 100);
    ASSERT_GT(a, 0u);
    // Compared with at least and not with equal, since the shared instance may already hold a
    // higher ID from another test in the same process.
    EXPECT_GE(EventLevels::instance()->currentHistoryID(), a);
    EXPECT_EQ(api.getMaxHistoryID(), a);
    {
        DbLogCapture log;
        // Event 24 lies outside the known range. The check only writes its condition to the log,
        // and the row is inserted all the same.
        const quint32 odd = insertOfHistoryTest(api, 1, 100, 24);
        EXPECT_GT(odd, a);
        EXPECT_TRUE(log.contains(QStringLiteral("event >= History::H_E_UNKNOWN && event < History::H_E_COUNT")));
    }
    CDBQuery one = api.getHistory(a);
    ASSERT_TRUE(one.next());
    EXPECT_EQ(one.getString(QStringLiteral("UserName")), QStringLiteral("Ann"));
    // Null Details stay NULL in the table and are not turned into an empty text.
    EXPECT_TRUE(one.value(QStringLiteral("Details")).isNull());
    CDBQuery byResource = api.getHistoryByResourceID("res");
    // Both rows carry the content res, the one with the odd event included.
    EXPECT_EQ(dbIdsOf(byResource).size(), 2);
}

TEST(DbHistory, UpdatesWriteOnlyWhatIsGiven)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    const quint32 id = insertOfHistoryTest(api, 1, 100);
    ASSERT_TRUE(api.updateHistory(id, 110, 7, 8, QStringLiteral("d"), QStringLiteral("s"), 5.0));
    // Null texts and a pair of zero IDs leave the stored values alone, so the file ID 7 and both
    // texts of the first update remain. Status and time are written each time.
    ASSERT_TRUE(api.updateHistory(id, 120, 0, 0, QString(), QString(), 6.0));
    CDBQuery row = api.getHistory(id);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getInt(QStringLiteral("Status")), 120);
    EXPECT_EQ(row.getDouble(QStringLiteral("LastActiveTime")), 6.0);
    EXPECT_EQ(row.getInt(QStringLiteral("HistFileID")), 7);
    EXPECT_EQ(row.getString(QStringLiteral("Details")), QStringLiteral("d"));
    EXPECT_EQ(row.getString(QStringLiteral("Subject")), QStringLiteral("s"));
    // File and version ID are written as a pair as soon as one of them is not zero, so 0 and 5
    // overwrite the stored 7 and 8. The empty, non-null text clears Details, where a null one
    // would keep it.
    ASSERT_TRUE(api.updateHistory(id, 120, 0, 5, QStringLiteral(""), QString(), 6.0));
    CDBQuery row2 = api.getHistory(id);
    ASSERT_TRUE(row2.next());
    EXPECT_EQ(row2.getInt(QStringLiteral("HistFileID")), 0);
    EXPECT_EQ(row2.getInt(QStringLiteral("HistVersionID")), 5);
    EXPECT_EQ(row2.getString(QStringLiteral("Details")), QString(""));

    ASSERT_TRUE(api.updateHistoryTransfer(id, 300, 99, "r2", 1, 2, 7.0, 3.0));
    // Changes the status from 300 to 500, while size, content and start time from the transfer
    // update must survive.
    ASSERT_TRUE(api.setHistoryStatusDetails(id, 500, QStringLiteral("x"), 8.0));
    CDBQuery row3 = api.getHistory(id);
    ASSERT_TRUE(row3.next());
    EXPECT_EQ(row3.getInt(QStringLiteral("Size")), 99);
    EXPECT_EQ(row3.getByteArray(QStringLiteral("ResourceID")), QByteArray("r2"));
    EXPECT_EQ(row3.getInt(QStringLiteral("Status")), 500);
    EXPECT_EQ(row3.getDouble(QStringLiteral("StartTime")), 3.0);
    // There is no entry 9999. The call succeeds without changing a row.
    ASSERT_TRUE(api.updateHistory(9999, 1, 0, 0, QString(), QString(), 1.0));
}

TEST(DbHistory, ResumeSpaceAndStatusReaders)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    // The last active times run against the insertion order, so sorting by time and sorting by ID
    // give different results.
    const quint32 a = insertOfHistoryTest(api, 1, 100, 3, 30.0);
    const quint32 b = insertOfHistoryTest(api, 1, 500, 3, 10.0);
    const quint32 c = insertOfHistoryTest(api, 1, 1000, 3, 5.0); // done
    const quint32 d = insertOfHistoryTest(api, 2, 310, 3, 20.0);
    CDBQuery resume = api.getHistoryToResume({1, 2});
    // Longest inactive first, across both Spaces: 10, 20, 30. The entry with status 1000 is
    // finished and not resumed.
    EXPECT_EQ(dbIdsOf(resume), (QList<quint32>{b, d, a}));
    // No Spaces give a query that ran without rows, not a failed one.
    CDBQuery none = api.getHistoryToResume({});
    EXPECT_TRUE(none.isActive());
    EXPECT_FALSE(none.next());
    // An ID of 0 sets no upper bound, and the finished entry is left out. With an ID given,
    // entries up to and including it are returned.
    CDBQuery ofSpace = api.getHistoryOfSpace(1, 0);
    EXPECT_EQ(dbIdsOf(ofSpace), (QList<quint32>{a, b}));
    CDBQuery upTo = api.getHistoryOfSpace(1, a);
    EXPECT_EQ(dbIdsOf(upTo), QList<quint32>{a});
    // Status 500 itself is outside this list, so b is not found, and d belongs to another Space.
    CDBQuery below = api.getHistoryByStatus(1, CDBAPI::historyStatusListBelow500(), 0, 0);
    EXPECT_EQ(dbIdsOf(below), QList<quint32>{a});
    // Returns at most two rows with an ID above a, which is how a caller asks for the next page.
    CDBQuery page = api.getHistoryByStatus(1, QStringLiteral("100, 500, 1000"), 2, a);
    EXPECT_EQ(dbIdsOf(page), (QList<quint32>{b, c}));
    CDBQuery filtered = api.runSelect(QStringLiteral("SELECT * FROM tbl_history WHERE SpaceID = 2"));
    EXPECT_EQ(dbIdsOf(filtered), QList<quint32>{d});

    ASSERT_TRUE(api.deleteHistoryWithStatus(100));
    ASSERT_TRUE(api.deleteHistory(d));
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_history ORDER BY ID")), (QList<quint32>{b, c}));
}

TEST(DbSpaceMeta, ValuesTypesAndPaging)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.setSpaceMeta(3, QStringLiteral("quota"), QStringLiteral("10"), 2));
    // Writing an existing name replaces the value but keeps the type of the first write: the value
    // becomes 20 while the type stays 2 and not 5.
    ASSERT_TRUE(api.setSpaceMeta(3, QStringLiteral("quota"), QStringLiteral("20"), 5));
    ASSERT_TRUE(api.setSpaceMeta(3, QStringLiteral("fs"), QStringLiteral(""), 1));
    ASSERT_TRUE(api.setSpaceMeta(4, QStringLiteral("quota"), QStringLiteral("1"), 2));
    QString value;
    int type = -1;
    ASSERT_TRUE(api.getSpaceMetaValue(3, QStringLiteral("quota"), &value, &type));
    EXPECT_EQ(value, QStringLiteral("20"));
    EXPECT_EQ(type, 2);
    ASSERT_TRUE(api.getSpaceMetaValue(3, QStringLiteral("fs"), &value, &type));
    EXPECT_EQ(value, QString(""));
    // Asks the table directly, because a NULL and an empty text would compare equal once read into
    // a QString.
    EXPECT_FALSE(dbValue(QStringLiteral("SELECT SpaceMetaValue FROM tbl_spacemeta WHERE SpaceMetaName = 'fs'")).isNull());
    // A missing name is not an error: the call succeeds and resets both outputs to an empty text
    // and type 0.
    ASSERT_TRUE(api.getSpaceMetaValue(3, QStringLiteral("missing"), &value, &type));
    EXPECT_EQ(value, QString(""));
    EXPECT_EQ(type, 0);

    // Type -1 selects every type. The later call with type 1 finds only fs.
    CDBQuery all = api.getSpaceMeta(3, -1, 0, 0);
    const QList<quint32> ids = dbIdsOf(all);
    EXPECT_EQ(ids.size(), 2);
    CDBQuery ofType = api.getSpaceMeta(3, 1, 0, 0);
    EXPECT_EQ(dbIdsOf(ofType).size(), 1);
    // Continues after the given ID, so the first row is skipped and the rest follows in the same
    // order.
    CDBQuery after = api.getSpaceMeta(3, -1, 5, ids.first());
    EXPECT_EQ(dbIdsOf(after), ids.mid(1));

    // A null value removes the entry, unlike the empty value stored for fs above.
    ASSERT_TRUE(api.setSpaceMeta(3, QStringLiteral("quota"), QString(), 0));
    CDBQuery left = api.getSpaceMeta(3, -1, 0, 0);
    EXPECT_EQ(dbIdsOf(left).size(), 1);
    ASSERT_TRUE(api.deleteSpaceMeta(3, QStringLiteral("fs")));
    // The entry of Space 4 is left, which shows that the removals kept to Space 3.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_spacemeta")), 1);
}

TEST(DbTransferDelete, QueueOfServerDeletions)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.insertTransferDelete(3, 1, "res-1", QByteArray(), "md5"));
    // One row has a null event and another a null last argument. A null event has to be stored as
    // an empty value and not as NULL.
    ASSERT_TRUE(api.insertTransferDelete(3, 2, "res-2", "ev", QByteArray()));
    ASSERT_TRUE(api.insertTransferDelete(4, 1, "res-3", "ev", "m"));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_transferdelete WHERE length(Event) = 0 AND Event IS NOT NULL")), 1);
    // The queue is read only after reopening, so the test does not rest on state from before.
    env.reopen();
    CDBQuery queue = api.getTransfersDeleteOfSpace(3);
    const QList<quint32> ids = dbIdsOf(queue);
    ASSERT_EQ(ids.size(), 2);
    ASSERT_TRUE(api.deleteTransferDelete(ids.first()));
    CDBQuery rest = api.getTransfersDeleteOfSpace(3);
    EXPECT_EQ(dbIdsOf(rest), ids.mid(1));
    // The caller passes no time; the insert sets CreateTime itself.
    EXPECT_GT(dbValue(QStringLiteral("SELECT CreateTime FROM tbl_transferdelete WHERE ID = %1").arg(ids.last())).toDouble(),
              0.0);
}

TEST(DbSpaceMeta, DirectoriesInFolderAreVisibleUntrashedAndPresent)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    struct Entry
    {
        const char* path;
        const char* name;
        int flags;
        int inFS;
    };
    // Each of the unwanted entries fails for one reason: Trashed has an extra flag bit, Gone is
    // not on disk, and file.txt lacks the folder bit. Beta is inserted before Alpha to show that
    // the result is sorted.
    const Entry entries[] = {{"/", "Beta", 5, 1},  {"/", "Alpha", 5, 1}, {"/", "Trashed", 7, 1},
                             {"/", "Gone", 5, 0},  {"/", "file.txt", 4, 1}, {"/Beta/", "Deep", 5, 1}};
    for (const Entry& e : entries) {
        CDBQuery insert = CDBQuery::makeCachedQuery(
            QStringLiteral("INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name, CurrentVersionIDInFS) "
                           "VALUES (1, 1, 0, ?, ?, ?, ?)"));
        insert.bind(0, e.flags);
        insert.bindString(1, QString::fromLatin1(e.path));
        insert.bindString(2, QString::fromLatin1(e.name));
        insert.bind(3, e.inFS);
        ASSERT_TRUE(insert.execute());
    }
    // Takes the query by value, so the result of a call can be passed in directly.
    auto names = [](CDBQuery query) {
        QStringList list;
        while (query.next())
            list << query.getString(QStringLiteral("Name"));
        return list;
    };
    EXPECT_EQ(names(api.getDirectoriesInFolder(1, QStringLiteral("/"), false)),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    // With true the listing also goes into subfolders and finds Deep below /Beta/.
    EXPECT_EQ(names(api.getDirectoriesInFolder(1, QStringLiteral("/"), true)),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Deep")}));
}
