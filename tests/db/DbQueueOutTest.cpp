/*
 * Checks the way from queued outgoing events to queued transfers, and what happens to transfers
 * that are delayed, restored or looked up. dequeueEventsOut is the centre: it removes events up to
 * an ID, writes upload rows and a message row to tbl_transferout, and hands blob uploads to
 * CTransferManager once the outermost transaction commits. The tests read the tables back by plain
 * SQL, so the API's readers are not used to prove its writers. CTransferManager and EventLevels
 * are shared singletons, so a test that inspects them clears its part before it starts.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "db/DBTransferTypes.h"
#include "db/EventLevels.h"
#include "db/TransferOutEntry.h"
#include "transfer/CTransferManager.h"

namespace {
// Builds a map value for dequeueEventsOut. The tests below show how the kind turns into a row
// type: 0 gives a blob, 1 a published blob and 2 published metadata. The MD5 is derived from the
// global ID, so "blob-b" carries "md5-blob-b" and a mixed-up row is easy to spot. User and time
// are fixed, which keeps the event the same on every run.
TransferOutEntry entryOfQueueOutTest(int kind, const QByteArray& globalId, quint32 eventType)
{
    TransferOutEntry entry;
    entry.m_Kind = kind;
    entry.m_GlobalID = globalId;
    entry.m_BlobMD5 = "md5-" + globalId;
    entry.m_Event = CEvent(static_cast<CEvent::EventType>(eventType));
    entry.m_Event.setUserGlobalID("user-1");
    entry.m_Event.setUserName(QStringLiteral("Ann"));
    entry.m_Event.setEventTime(QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    return entry;
}

// One row of tbl_transferout with the columns the tests compare. The reader fills it by position,
// so the order of the fields must match the order of the values there.
struct TransferRowOfQueueOutTest
{
    quint32 id;
    int type;
    QByteArray globalId;
    QByteArray blobMD5;
    QByteArray event;
};

// Reads the table in ID order, which is the order of insertion here, so callers can check by index
// what was queued before what.
QList<TransferRowOfQueueOutTest> transferRowsOfQueueOutTest(const QString& table = QStringLiteral("tbl_transferout"))
{
    QList<TransferRowOfQueueOutTest> rows;
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM %1 ORDER BY ID ASC").arg(table));
    // A failed query gives an empty list, so callers assert the size before they index into it.
    if (!query.execute())
        return rows;
    while (query.next())
        rows << TransferRowOfQueueOutTest{query.getUInt(QStringLiteral("ID")), query.getInt(QStringLiteral("Type")),
                                          query.getByteArray(QStringLiteral("GlobalID")),
                                          query.getByteArray(QStringLiteral("BlobMD5")),
                                          query.getByteArray(QStringLiteral("Event"))};
    return rows;
}
} // namespace

TEST(DbQueueOut, EventsOutOrderPagingAndLevels)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    EventLevels::instance()->removeSpace(31);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(api.insertEventOut(31, QByteArray("ev") + QByteArray::number(i)));
    ASSERT_TRUE(api.insertEventOut(32, QByteArray()));
    // One outgoing insert raises counter 1 and counter 0 alike, so five inserts leave both at 5.
    EXPECT_EQ(EventLevels::instance()->levelsOf(31).m_Counters[1], 5);
    EXPECT_EQ(EventLevels::instance()->levelsOf(31).m_Counters[0], 5);

    CDBQuery all = api.getEventsOut(31, 0);
    QList<QByteArray> events;
    QList<quint32> ids;
    while (all.next()) {
        ids << all.getUInt(QStringLiteral("ID"));
        events << all.getByteArray(QStringLiteral("Event"));
    }
    EXPECT_EQ(events, (QList<QByteArray>{"ev0", "ev1", "ev2", "ev3", "ev4"}));
    EXPECT_EQ(EventLevels::instance()->levelsOf(31).m_Counters[1], 5);
    // The ID is an exclusive lower bound: starting from the third ID gives the fourth and fifth
    // rows. A caller can thus page by passing the last ID it has seen, and 0 starts at the
    // beginning.
    CDBQuery rest = api.getEventsOut(31, ids[2]);
    EXPECT_EQ(dbIdsOf(rest), ids.mid(3));
    CDBQuery none = api.getEventsOut(31, ids.last());
    EXPECT_TRUE(dbIdsOf(none).isEmpty());
    // The five rows are still in the table. Counter 1 reflects what the latest read returned, here
    // nothing, and not the size of the queue.
    EXPECT_EQ(EventLevels::instance()->levelsOf(31).m_Counters[1], 0);
    // A null event is stored as an empty value, not NULL.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventout WHERE SpaceID = 32 AND length(Event) = 0 AND Event IS NOT NULL")), 1);
}

TEST(DbQueueOut, DequeueQueuesUploadsThenMessageAndAnnouncesAfterCommit)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    CTransferManager::instance()->clearUploads();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(api.insertEventOut(7, "e"));
    CDBQuery events = api.getEventsOut(7, 0);
    const QList<quint32> ids = dbIdsOf(events);

    QMap<QByteArray, TransferOutEntry> entries;
    // QMap iterates by key, not by insertion, so the rows below come out as a, b, c although b is
    // inserted first.
    entries.insert("b", entryOfQueueOutTest(0, "blob-b", 3));
    entries.insert("a", entryOfQueueOutTest(1, "pub-a", 3));
    // Event type 999 is the odd one out: its row is queued like the others, but with an empty
    // Event column, unlike type 3.
    entries.insert("c", entryOfQueueOutTest(2, "meta-c", 999));
    // The ID is an inclusive upper bound. Of the four events the first three go and the fourth
    // stays for a later message.
    ASSERT_TRUE(api.dequeueEventsOut(7, ids[2], "message-1", entries));

    CDBQuery left = api.getEventsOut(7, 0);
    EXPECT_EQ(dbIdsOf(left), QList<quint32>{ids[3]});
    const QList<TransferRowOfQueueOutTest> rows = transferRowsOfQueueOutTest();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].type, DB_TRANSFEROUT_PUBLISHBLOB);
    EXPECT_EQ(rows[0].globalId, QByteArray("pub-a"));
    EXPECT_FALSE(rows[0].event.isEmpty());
    EXPECT_EQ(rows[1].type, DB_TRANSFEROUT_BLOB);
    EXPECT_EQ(rows[1].blobMD5, QByteArray("md5-blob-b"));
    EXPECT_EQ(rows[2].type, DB_TRANSFEROUT_PUBLISHMETA);
    EXPECT_TRUE(rows[2].event.isEmpty()); // not a stored event type
    // The message row has the highest ID of the four, so its uploads come before it in the queue.
    EXPECT_EQ(rows[3].type, DB_TRANSFEROUT_MESSAGE);
    EXPECT_EQ(rows[3].globalId, QByteArray("message-1"));
    EXPECT_TRUE(rows[3].blobMD5.isEmpty());

    const QList<CTransferManager::Upload> uploads = CTransferManager::instance()->uploads();
    // Of the four rows just the plain blob is announced. The upload carries the ID of its own row,
    // which ties the transfer back to tbl_transferout.
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].m_GlobalID, QByteArray("blob-b"));
    EXPECT_EQ(uploads[0].m_RowID, rows[1].id);
    EXPECT_EQ(uploads[0].m_SpaceID, 7u);
}

TEST(DbQueueOut, DequeueEmptyMapQueuesOnlyTheMessage)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.insertEventOut(8, "e"));
    // The upper bound need not be an existing ID; 1000 lies above the single event here and takes
    // in the whole queue of the Space.
    ASSERT_TRUE(api.dequeueEventsOut(8, 1000, "msg", {}));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventout")), 0);
    const QList<TransferRowOfQueueOutTest> rows = transferRowsOfQueueOutTest();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, DB_TRANSFEROUT_MESSAGE);
    EXPECT_TRUE(rows[0].event.isEmpty());
}

// The trigger aborts inserts of Type 2, the value of DB_TRANSFEROUT_MESSAGE. Since the message is
// written after the uploads, the blob row is already in place when the failure comes. Both events
// must be back, the blob row gone and no upload announced, so the deletion, the uploads and the
// message stand or fall together.
TEST(DbQueueOut, FailedDequeueRollsBackAndAnnouncesNothing)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    CTransferManager::instance()->clearUploads();
    ASSERT_TRUE(api.insertEventOut(9, "e1"));
    ASSERT_TRUE(api.insertEventOut(9, "e2"));
    // The message row cannot be written: its global ID must not be NULL.
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TRIGGER h9_no_message BEFORE INSERT ON tbl_transferout WHEN NEW.Type = 2 "
                                      "BEGIN SELECT RAISE(ABORT, 'no messages'); END")));
    QMap<QByteArray, TransferOutEntry> entries;
    entries.insert("x", entryOfQueueOutTest(0, "blob-x", 1));
    DbLogCapture log;
    EXPECT_FALSE(api.dequeueEventsOut(9, 1000, "msg", entries));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventout WHERE SpaceID = 9")), 2);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_transferout")), 0);
    EXPECT_TRUE(CTransferManager::instance()->uploads().isEmpty());
}

// dequeueEventsOut may run inside a transaction of its caller. Its own success then settles
// nothing yet: the rows and the announcement depend on what the outer guard does. An upload
// announced too early would point to a row that a rollback takes away.
TEST(DbQueueOut, DequeueInsideCallerTransactionAnnouncesOnOutermostCommit)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    CTransferManager::instance()->clearUploads();
    QMap<QByteArray, TransferOutEntry> entries;
    entries.insert("x", entryOfQueueOutTest(0, "blob-y", 1));
    {
        // This guard goes out of scope without a commit, which rolls back what the nested call
        // wrote.
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        ASSERT_TRUE(api.dequeueEventsOut(10, 0, "msg", entries));
        EXPECT_TRUE(CTransferManager::instance()->uploads().isEmpty());
        // outer rolled back
    }
    EXPECT_TRUE(CTransferManager::instance()->uploads().isEmpty());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_transferout")), 0);
    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        ASSERT_TRUE(api.dequeueEventsOut(10, 0, "msg", entries));
        ASSERT_TRUE(outer.commit());
    }
    // One upload and not two: the announcement from the rolled-back round was dropped, not kept
    // for the next commit.
    EXPECT_EQ(CTransferManager::instance()->uploads().size(), 1);
}

TEST(DbQueueOut, TransfersOutReadersAndSnapshotQueue)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    EventLevels::instance()->removeSpace(11);
    quint32 id1 = 0;
    ASSERT_TRUE(api.insertTransferOut(11, DB_TRANSFEROUT_BLOB, "m1", "g1", QByteArray(), QByteArray(), &id1, nullptr, 5.0));
    EXPECT_GT(id1, 0u);
    EXPECT_EQ(EventLevels::instance()->levelsOf(11).m_Counters[5], 1);
    ASSERT_TRUE(api.insertTransferOut(11, DB_TRANSFEROUT_MESSAGE, "", "g2", "", "", nullptr, 6.0));
    ASSERT_TRUE(api.insertTransferOut(12, DB_TRANSFEROUT_BLOB, "m3", "g3", "", "", nullptr, 7.0));
    // Without a blob this queues one row, the snapshot message. With a blob it queues two, the
    // blob first and the message after it, as rows 3 to 5 show below.
    ASSERT_TRUE(api.queueSnapshotTransfers(11, "snapmsg"));
    ASSERT_TRUE(api.queueSnapshotTransfers(11, "snapmsg2", "snapblob", "snapmd5"));

    CDBQuery ofSpace = api.getTransfersOutOfSpace(11);
    EXPECT_EQ(dbIdsOf(ofSpace).size(), 5);
    // Space 11 holds g1, g2, the first snapshot message, the snapshot blob and the second message,
    // which makes 5. The row of Space 12 is the sixth in the table.
    EXPECT_EQ(EventLevels::instance()->levelsOf(11).m_Counters[5], 5);
    CDBQuery blobs = api.getTransfersOut({11, 12}, false, false);
    QList<QByteArray> globalIds;
    while (blobs.next())
        globalIds << blobs.getByteArray(QStringLiteral("GlobalID"));
    // Messages are left out, and so is the snapshot blob, which has a type of its own. With the
    // second argument false the later row g3 (time 7.0) comes before g1 (5.0).
    EXPECT_EQ(globalIds, (QList<QByteArray>{"g3", "g1"}));
    // An empty list of Spaces is no error for this reader: the query is active and simply has no
    // rows. moveTransfersOut treats the same input as a failure.
    CDBQuery none = api.getTransfersOut({}, true, false);
    EXPECT_TRUE(none.isActive());
    EXPECT_FALSE(none.next());
    CDBQuery bySpaces = api.getTransfersOutOfSpaces({12});
    EXPECT_EQ(dbIdsOf(bySpaces).size(), 1);

    const QList<TransferRowOfQueueOutTest> rows = transferRowsOfQueueOutTest();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[3].type, DB_TRANSFEROUT_SNAPSHOTMESSAGE);
    EXPECT_EQ(rows[4].type, DB_TRANSFEROUT_SNAPSHOTBLOB);
    EXPECT_EQ(rows[4].blobMD5, QByteArray("snapmd5"));
    EXPECT_EQ(rows[5].type, DB_TRANSFEROUT_SNAPSHOTMESSAGE);

    quint32 type = 0;
    EXPECT_TRUE(api.getTransferOutByGlobalID(11, "g2", &type));
    EXPECT_EQ(type, 2u);
    EXPECT_FALSE(api.getTransferOutByGlobalID(12, "g2", &type));
    // A second row with global ID g2 in the same Space makes the lookup below ambiguous.
    ASSERT_TRUE(api.insertTransferOut(11, DB_TRANSFEROUT_BLOB, "", "g2", "", "", nullptr, 8.0));
    type = 0;
    {
        DbLogCapture log;
        // With two matches the function still answers true, but logs the failed row check and
        // leaves the type at 0. A caller that needs the type cannot go by the result alone.
        EXPECT_TRUE(api.getTransferOutByGlobalID(11, "g2", &type));
        EXPECT_EQ(type, 0u);
        EXPECT_TRUE(log.contains(QStringLiteral("query.checkRows(CDBQuery::NoneOrSingle)")));
    }
    ASSERT_TRUE(api.setTransferOutBlobMD5(id1, "newmd5"));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT BlobMD5 FROM tbl_transferout WHERE ID = %1").arg(id1)).toByteArray(),
              QByteArray("newmd5"));
    ASSERT_TRUE(api.deleteTransferOut(id1));
    EXPECT_FALSE(api.getTransferOutByGlobalID(11, "g1", &type));
}

TEST(DbQueueOut, MoveTransfersToDelayedAndBackKeepsIDs)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 blobId = 0, msgId = 0, pubId = 0;
    ASSERT_TRUE(api.insertTransferOut(20, DB_TRANSFEROUT_BLOB, "m", "blob", "", "", &blobId, nullptr, 1.0));
    ASSERT_TRUE(api.insertTransferOut(20, DB_TRANSFEROUT_MESSAGE, "", "msg", "", "", &msgId, nullptr, 1.0));
    ASSERT_TRUE(api.insertTransferOut(20, DB_TRANSFEROUT_PUBLISHBLOB, "", "pub", "", "", &pubId, nullptr, 1.0));
    EXPECT_FALSE(api.getFirstTransferOutDelayed({20}));

    // The stale entry shows that the list is replaced and not appended to.
    QList<QByteArray> moved{"stale"};
    ASSERT_TRUE(api.moveTransfersOut(true, {20}, &moved));
    // Two rows move, the blob and the publication, yet the list names just the blob. The message
    // stays in tbl_transferout.
    EXPECT_EQ(moved, QList<QByteArray>{"blob"});
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_transferout")), QList<quint32>{msgId});
    // Delayed rows have IDs of their own; OriginalID remembers the one from tbl_transferout, which
    // is how the restore can bring back the same IDs.
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT OriginalID FROM tbl_transferoutdelayed ORDER BY OriginalID")),
              (QList<quint32>{blobId, pubId}));
    EXPECT_TRUE(api.getFirstTransferOutDelayed({20}));
    EXPECT_FALSE(api.getFirstTransferOutDelayed({}));
    CDBQuery delayed = api.getTransfersOutDelayed({20});
    EXPECT_EQ(dbIdsOf(delayed).size(), 2);

    // Survives closing and reopening the database.
    env.reopen();
    ASSERT_TRUE(api.restoreTransfersOut({20}, &moved));
    EXPECT_EQ(moved, QList<QByteArray>{"blob"});
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_transferout ORDER BY ID")),
              (QList<quint32>{blobId, msgId, pubId}));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_transferoutdelayed")), 0);

    // A Space without transfers is a success with an emptied list, while an empty list of Spaces
    // fails and logs the broken condition.
    ASSERT_TRUE(api.moveTransfersOut(true, {99}, &moved));
    EXPECT_TRUE(moved.isEmpty());
    DbLogCapture log;
    EXPECT_FALSE(api.moveTransfersOut(true, {}, &moved));
    EXPECT_TRUE(log.contains(QStringLiteral("!spaceIds.isEmpty()")));
}

// The delayed transfer's GlobalID is matched with the version's ResourceID. Versions 5 and 6 share
// the resource 'res', but the transfer belongs to Space 21, so version 6 of Space 22 must not
// appear.
TEST(DbQueueOut, DelayedUploadVersionsJoinVersionsOfTheSpace)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_version (ID, SpaceID, FileID, CreatorID, CreateTime, Flags, "
                                      "GlobalID, ResourceID) VALUES (5, 21, 1, 1, 0, 0, 'v5', 'res')")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_version (ID, SpaceID, FileID, CreatorID, CreateTime, Flags, "
                                      "GlobalID, ResourceID) VALUES (6, 22, 1, 1, 0, 0, 'v6', 'res')")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_transferoutdelayed (OriginalID, SpaceID, Type, CreateTime, "
                                      "BlobMD5, GlobalID) VALUES (1, 21, 1, 0, '', 'res')")));
    CDBQuery query = api.getDelayedUploadVersions();
    EXPECT_EQ(dbIdsOf(query), QList<quint32>{5});
}

TEST(DbQueueOut, ContentBlobUploadsWithVersionCount)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.insertTransferOut(23, DB_TRANSFEROUT_BLOB, "m", "blob-1", "", "", nullptr, 1.0));
    ASSERT_TRUE(api.insertTransferOut(23, DB_TRANSFEROUT_BLOB, "m", "blob-2", "", "", nullptr, 1.0));
    ASSERT_TRUE(api.insertTransferOut(23, DB_TRANSFEROUT_PUBLISHBLOB, "m", "blob-1", "", "", nullptr, 1.0));
    // One statement is prepared and run three times with new bindings. Versions v1 and v2 point to
    // blob-1 and v3 to blob-2.
    CDBQuery version = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, ResourceID) VALUES (23, 1, 1, 0, 0, ?, ?)"));
    for (const char* gid : {"v1", "v2", "v3"}) {
        version.bindByteArray(0, QByteArray(gid));
        // Turning one side into a QByteArray makes this compare the text; two plain char pointers
        // would compare addresses.
        version.bindByteArray(1, QByteArray(gid == QByteArray("v3") ? "blob-2" : "blob-1"));
        ASSERT_TRUE(version.execute());
    }
    CDBQuery counted = api.getTransfersOut({23}, true, true);
    QList<QPair<QByteArray, int>> rows;
    while (counted.next())
        rows << qMakePair(counted.getByteArray(QStringLiteral("GlobalID")), counted.getInt(QStringLiteral("VersionCount")));
    // The third argument adds the VersionCount column. The published row for blob-1 neither shows
    // up as an entry nor raises the count of 2.
    EXPECT_EQ(rows, (QList<QPair<QByteArray, int>>{{"blob-1", 2}, {"blob-2", 1}}));
}

// The queued-blob lookup answers for lists longer than one statement takes:
// only blob rows of the asked Space count, across every slice of the list.
TEST(DbQueueOut, QueuedBlobsAreFoundAcrossSlicesOfTheList)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    const auto id = [](int n) -> QByteArray { return QByteArray("blob-") + QByteArray::number(n); };
    {
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        // Every third number is queued: 0, 3, 6 up to 1197, which makes 400 rows. The gaps let a
        // wrong hit show up as well as a missed one.
        for (int n = 0; n < 1200; n += 3)
            ASSERT_TRUE(api.insertTransferOut(30, DB_TRANSFEROUT_BLOB, "m", id(n), "", "", nullptr, 1.0));
        ASSERT_TRUE(guard.commit());
    }
    // Not blobs of Space 30: a message, another Space's blob, a publication.
    ASSERT_TRUE(api.insertTransferOut(30, DB_TRANSFEROUT_MESSAGE, "", id(1), "", "", nullptr, 1.0));
    // The numbers 1, 2 and 4 are not multiples of 3, so a row matched by the wrong type or Space
    // would appear as an extra element below.
    ASSERT_TRUE(api.insertTransferOut(31, DB_TRANSFEROUT_BLOB, "m", id(2), "", "", nullptr, 1.0));
    ASSERT_TRUE(api.insertTransferOut(30, DB_TRANSFEROUT_PUBLISHBLOB, "m", id(4), "", "", nullptr, 1.0));
    // The lengths cover an empty list, a single entry, neighbours around 16 and 500, and a long
    // list. For 17 the expected set is 0, 3, 6, 9, 12 and 15; for 1200 it has 400 entries.
    for (const int count : {0, 1, 16, 17, 499, 500, 501, 1200}) {
        SCOPED_TRACE(count);
        QList<QByteArray> ids;
        QSet<QByteArray> expected;
        for (int n = 0; n < count; ++n) {
            ids.append(id(n));
            if (n % 3 == 0)
                expected.insert(id(n));
        }
        // The leftover entry must disappear for each length, also for 0, where an early return
        // that skips the output would leave it in place.
        QSet<QByteArray> queued {"left over"};
        ASSERT_TRUE(api.getQueuedBlobIDs(30, ids, &queued));
        EXPECT_EQ(queued, expected);
    }
}
