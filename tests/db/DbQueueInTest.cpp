/*
 * Drives the incoming event queue and the delayed events through CDBAPI, then compares row IDs,
 * the EventLevels counters and raw SQL counts. Events enter by insertEventIn, are set aside by
 * insertEventDelayed under an original event ID and a delay group, and return to tbl_eventin
 * through the restore calls. Each test builds its own DbSchemaEnvironment first, and literal row
 * IDs such as 1 and 1501 rely on that fresh start. The counters live in a shared singleton
 * instead, so the tests that check them first call removeSpace for their Space.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"
#include "db/EventLevels.h"

TEST(DbQueueIn, ReadsAtMostAThousandOfOneTypeOldestFirst)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    EventLevels::instance()->removeSpace(41);
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(api.insertEventIn(41, "e", 1));
    ASSERT_TRUE(api.insertEventIn(41, "snap", 2));
    ASSERT_TRUE(api.insertEventIn(42, "other", 1));
    // 1500 + 1: the counter takes in both types of Space 41, but not the row of Space 42.
    EXPECT_EQ(EventLevels::instance()->levelsOf(41).m_Counters[0], 1501);

    CDBQuery first = api.getEventsIn(41, 1);
    const QList<quint32> ids = dbIdsOf(first);
    ASSERT_EQ(ids.size(), 1000);
    EXPECT_EQ(ids.first(), 1u);
    EXPECT_EQ(ids.last(), 1000u);
    // Reading replaces the running count by the number of rows returned: 1501 becomes 1000,
    // although nothing was deleted.
    EXPECT_EQ(EventLevels::instance()->levelsOf(41).m_Counters[0], 1000);

    // Asking with 7 yields the row inserted as type 2, so the argument is not matched literally
    // against the Type column. The counter drops to 1 while 1500 rows of type 1 are still stored.
    CDBQuery snapshots = api.getEventsIn(41, 7);
    EXPECT_EQ(dbIdsOf(snapshots), QList<quint32>{1501});
    EXPECT_EQ(EventLevels::instance()->levelsOf(41).m_Counters[0], 1);

    ASSERT_TRUE(api.deleteEventIn(1501));
    CDBQuery none = api.getEventsIn(41, 2);
    EXPECT_FALSE(none.next());
    EXPECT_EQ(EventLevels::instance()->levelsOf(41).m_Counters[0], 0);
}

TEST(DbQueueIn, InsertCountsUpEvenWhenTheInsertFails)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    EventLevels::instance()->removeSpace(43);
    DbLogCapture log;
    // The event column takes no NULL.
    EXPECT_FALSE(api.insertEventIn(43, QByteArray(), 1));
    // The level rises whether or not a row was stored. A later getEventsIn evens this out, because
    // it overwrites the level with its own row count.
    EXPECT_EQ(EventLevels::instance()->levelsOf(43).m_Counters[0], 1);
}

TEST(DbQueueIn, DelayedEventsGroupsAndRestore)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.insertEventIn(44, "a", 1)); // ID 1
    ASSERT_TRUE(api.insertEventIn(44, "b", 1)); // ID 2
    quint32 id = 0;
    // The last arguments are the original event ID, the delay group and the new row's ID. Event 1
    // ends up in groups 5 and 3, event 2 in group 3, and event 9 of Space 45 in group 4.
    ASSERT_TRUE(api.insertEventDelayed(44, "a", 1, 5, &id));
    EXPECT_GT(id, 0u);
    ASSERT_TRUE(api.insertEventDelayed(44, "a", 1, 3, &id));
    ASSERT_TRUE(api.insertEventDelayed(44, "b", 2, 3, &id));
    ASSERT_TRUE(api.insertEventDelayed(45, QByteArray(), 9, 4, &id));
    // Restoring reuses the original IDs, so rows 1 and 2 have to leave tbl_eventin first.
    ASSERT_TRUE(api.deleteEventIn(1));
    ASSERT_TRUE(api.deleteEventIn(2));

    // Group 5 was inserted before 3, so the result is sorted. For the Space, group 3 has two rows
    // but is listed once.
    EXPECT_EQ(api.getDelayGroupsOfEvent(1), (QList<quint32>{3, 5}));
    EXPECT_EQ(api.getDelayGroupsOfSpace(44), (QList<quint32>{3, 5}));
    CDBQuery ofGroup = api.getEventsDelayedOfGroup(44, 3);
    EXPECT_EQ(dbIdsOf(ofGroup, QStringLiteral("OriginalEventID")), (QList<quint32>{1, 2}));
    CDBQuery ofEvent = api.getEventsDelayed(1);
    EXPECT_EQ(dbIdsOf(ofEvent).size(), 2);
    // The inserts shared one variable, so id now names the last row, the one of Space 45.
    CDBQuery one = api.getEventDelayed(id);
    ASSERT_TRUE(one.next());
    EXPECT_EQ(one.getUInt(QStringLiteral("SpaceID")), 45u);
    // A null event is stored empty, not NULL.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventdelayed WHERE SpaceID = 45 AND length(Event) = 0 AND Event IS NOT NULL")), 1);

    // Survives reopening; an event comes back once, under its old row ID.
    env.reopen();
    int rows = -1;
    ASSERT_TRUE(api.restoreEventsDelayedOfSpace(44, &rows));
    // Three delay rows of Space 44 stand for two events. The count is of events brought back,
    // while the three delay rows all go.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_eventin ORDER BY ID")), (QList<quint32>{1, 2}));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Type FROM tbl_eventin WHERE ID = 1")).toInt(), 1);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventdelayed WHERE SpaceID = 44")), 0);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventdelayed WHERE SpaceID = 45")), 1);

    ASSERT_TRUE(api.deleteEventsDelayedOfEvent(9));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventdelayed")), 0);
}

TEST(DbQueueIn, RestoreSkipsOnlyEventsWhoseIDIsTaken)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 id = 0;
    for (quint32 original : {10u, 11u, 12u})
        ASSERT_TRUE(api.insertEventDelayed(46, "d" + QByteArray::number(original), original, 1, &id));
    ASSERT_TRUE(api.insertEventDelayed(47, "d20", 20, 1, &id));
    // ID 11 is taken again by a newer event.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_eventin (ID, SpaceID, Event, Type) VALUES (11, 46, 'new', 1)")));

    int rows = -1;
    ASSERT_TRUE(api.restoreAllEventsDelayed(&rows));
    // Originals 10, 12 and 20 return and 11 is skipped. The call still succeeds, so the count is
    // what tells a caller about the skip.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_eventin ORDER BY ID")), (QList<quint32>{10, 11, 12, 20}));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Event FROM tbl_eventin WHERE ID = 11")).toByteArray(), QByteArray("new"));
    // The skipped event keeps its delay row for a later restore.
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT OriginalEventID FROM tbl_eventdelayed")), QList<quint32>{11});

    ASSERT_TRUE(api.deleteEventIn(11));
    ASSERT_TRUE(api.restoreEventsDelayedOfSpace(46, &rows));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Event FROM tbl_eventin WHERE ID = 11")).toByteArray(), QByteArray("d11"));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventdelayed")), 0);

    // With nothing left to restore the call succeeds and overwrites the earlier 1 with 0.
    ASSERT_TRUE(api.restoreAllEventsDelayed(&rows));
    EXPECT_EQ(rows, 0);
}

TEST(DbQueueIn, DuplicateDelayedInsertFails)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    // The test adds this index itself, so that a second row with original event 1 and group 1
    // breaks a constraint.
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE UNIQUE INDEX h9_delay_once ON tbl_eventdelayed (OriginalEventID, DelayGroupID)")));
    quint32 id = 0;
    ASSERT_TRUE(api.insertEventDelayed(48, "x", 1, 1, &id));
    bool duplicate = false;
    DbLogCapture log;
    EXPECT_FALSE(api.insertEventDelayed(48, "x", 1, 1, &id, &duplicate));
    EXPECT_TRUE(duplicate);
    // The failed insert puts 0 in place of the first row's ID, so a caller cannot go on with a
    // stale one.
    EXPECT_EQ(id, 0u);
    ASSERT_TRUE(api.deleteEventsDelayedOfSpace(48));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventdelayed")), 0);
}
