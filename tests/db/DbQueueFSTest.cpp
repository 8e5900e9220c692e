/*
 * Tests the stored event queues and the queue of downloads. The parameterised fixture runs the
 * same steps on two event queues, the plain and the delayed one, and its helpers pick the matching
 * CDBAPI call from the parameter. Besides the rows, the tests watch the per-space counters of
 * EventLevels, an instance shared between tests, so spaces are cleared there before their counters
 * are checked. The last two tests cover deleting an event and the uniqueness and version counts of
 * queued downloads.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "db/EventLevels.h"

namespace {
// Ties a queue to its table and to its index in m_Counters. The flag must fit both, since the
// helpers choose the API call by it alone.
struct FSQueueOfQueueFSTest
{
    const char* table;
    int slot;
    bool delayed;
};

class DbQueueFS : public ::testing::TestWithParam<FSQueueOfQueueFSTest>
{
protected:
    bool insert(CDBAPI& api, quint32 space, const QByteArray& event, const QByteArray& md5, bool* dup = nullptr)
    {
        return GetParam().delayed ? api.insertEventFSDelayed(space, event, md5, dup) : api.insertEventFS(space, event, md5, dup);
    }
    CDBQuery read(CDBAPI& api, quint32 space, int limit)
    {
        return GetParam().delayed ? api.getEventsFSDelayed(space, limit) : api.getEventsFS(space, limit);
    }
    CDBQuery byMD5(CDBAPI& api, quint32 space, const QByteArray& md5)
    {
        return GetParam().delayed ? api.getEventFSDelayedByMD5(space, md5) : api.getEventFSByMD5(space, md5);
    }
    bool update(CDBAPI& api, quint32 id, const QByteArray& event, const QByteArray& md5, bool* changed)
    {
        return GetParam().delayed ? api.updateEventFSDelayed(id, event, md5, changed) : api.updateEventFS(id, event, md5, changed);
    }
    int levelOf(quint32 space) { return EventLevels::instance()->levelsOf(space).m_Counters[GetParam().slot]; }
};
} // namespace

TEST_P(DbQueueFS, OneRowPerDigestAndSpace)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    EventLevels::instance()->removeSpace(51);
    bool dup = true;
    ASSERT_TRUE(insert(api, 51, "event", "md5-a", &dup));
    EXPECT_FALSE(dup);
    // A known digest is not an error: the call succeeds and reports the duplicate through dup. The
    // stored event stays "event", as the lookup below shows.
    ASSERT_TRUE(insert(api, 51, "event again", "md5-a", &dup));
    EXPECT_TRUE(dup);
    // The level counts both inserts, although the space has just one row.
    EXPECT_EQ(levelOf(51), 2);
    ASSERT_TRUE(insert(api, 52, "event", "md5-a", &dup));
    EXPECT_FALSE(dup);
    // One row for space 51 and one for space 52, since the same digest may occur in different
    // spaces.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(GetParam().table))), 2);

    CDBQuery found = byMD5(api, 51, "md5-a");
    ASSERT_TRUE(found.next());
    EXPECT_EQ(found.getByteArray(QStringLiteral("Event")), QByteArray("event"));
    const quint32 id = found.getUInt(QStringLiteral("ID"));
    EXPECT_FALSE(found.next());

    bool changed = false;
    ASSERT_TRUE(update(api, id, "replaced", "md5-b", &changed));
    EXPECT_TRUE(changed);
    CDBQuery replaced = byMD5(api, 51, "md5-b");
    ASSERT_TRUE(replaced.next());
    EXPECT_EQ(replaced.getByteArray(QStringLiteral("Event")), QByteArray("replaced"));
    // An unknown id counts as success with nothing changed, so a caller has to look at changed and
    // not at the return value.
    ASSERT_TRUE(update(api, 9999, "x", "y", &changed));
    EXPECT_FALSE(changed);

    // Changing a row to a digest another row of the Space holds changes nothing.
    ASSERT_TRUE(insert(api, 51, "second", "md5-c", &dup));
    ASSERT_TRUE(update(api, id, "clash", "md5-c", &changed));
    EXPECT_FALSE(changed);
    // The out-parameter may be null. An empty digest is stored so that a lookup with an empty
    // digest finds it.
    ASSERT_TRUE(update(api, id, QByteArray(), QByteArray(), nullptr));
    CDBQuery empty = byMD5(api, 51, QByteArray());
    EXPECT_TRUE(empty.next());
}

TEST_P(DbQueueFS, PagesOldestFirstAndSurvivesReopen)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    EventLevels::instance()->removeSpace(53);
    {
        // Groups the 2500 inserts into one transaction. It must be committed before the reopen, or
        // the rows would be lost.
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        for (int i = 0; i < 2500; ++i)
            ASSERT_TRUE(insert(api, 53, "e", QByteArray::number(i)));
        ASSERT_TRUE(guard.commit());
    }
    env.reopen();
    CDBQuery page = read(api, 53, 1000);
    const QList<quint32> ids = dbIdsOf(page);
    ASSERT_EQ(ids.size(), 1000);
    EXPECT_EQ(ids.first(), 1u);
    EXPECT_EQ(levelOf(53), 1000);
    CDBQuery all = read(api, 53, 0);
    EXPECT_EQ(dbIdsOf(all).size(), 2500);
    // Reading sets the level to the number of rows read and does not add to it: 1000 after the
    // page, then 2500 after the full read, not 3500. A limit of 0 reads all rows.
    EXPECT_EQ(levelOf(53), 2500);
}

INSTANTIATE_TEST_SUITE_P(Queues, DbQueueFS,
                         ::testing::Values(FSQueueOfQueueFSTest{"tbl_eventfs", 2, false},
                                           FSQueueOfQueueFSTest{"tbl_eventfsdelayed", 3, true}));

TEST(DbQueueFSDelete, DeleteEventFS)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.insertEventFS(54, "e", "m"));
    ASSERT_TRUE(api.deleteEventFS(1));
    // Deleting the same id again still succeeds.
    ASSERT_TRUE(api.deleteEventFS(1));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_eventfs")), 0);
}

TEST(DbQueueLoad, DownloadsUniquePerSpaceAndVersionCount)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 id = 0;
    bool dup = false;
    ASSERT_TRUE(api.insertTransferLoad(61, "res-1", 100, &id, &dup, 1.0));
    EXPECT_GT(id, 0u);
    ASSERT_TRUE(api.insertTransferLoad(61, "res-2", 200, &id, &dup, 2.0));
    ASSERT_TRUE(api.insertTransferLoad(62, "res-1", 100, &id, &dup, 3.0));
    {
        DbLogCapture log;
        // The pair of space and resource must be unique. Unlike an event with a known digest, a
        // duplicate download makes the call fail, and it sets dup and resets id to 0.
        EXPECT_FALSE(api.insertTransferLoad(61, "res-1", 100, &id, &dup, 4.0));
        EXPECT_TRUE(dup);
        EXPECT_EQ(id, 0u);
    }
    CDBQuery ofSpace = api.getTransfersLoadOfSpace(61);
    EXPECT_EQ(dbIdsOf(ofSpace), (QList<quint32>{1, 2}));
    CDBQuery plain = api.getTransfersLoad({61, 62}, false);
    EXPECT_EQ(dbIdsOf(plain).size(), 3);
    CDBQuery none = api.getTransfersLoad({}, false);
    // An empty list of spaces still gives an executed query, just one without rows.
    EXPECT_TRUE(none.isActive());
    EXPECT_FALSE(none.next());

    CDBQuery version = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, ResourceID) VALUES (61, 1, 1, 0, 0, ?, ?)"));
    for (const char* gid : {"v1", "v2"}) {
        // The same prepared statement runs twice with new values; bind positions count from 0.
        version.bindByteArray(0, QByteArray(gid));
        version.bindByteArray(1, QByteArray("res-1"));
        ASSERT_TRUE(version.execute());
    }
    CDBQuery counted = api.getTransfersLoad({61, 62}, true);
    ASSERT_TRUE(counted.next());
    EXPECT_EQ(counted.getByteArray(QStringLiteral("ResourceID")), QByteArray("res-1"));
    EXPECT_EQ(counted.getInt(QStringLiteral("VersionCount")), 4); // two queued rows grouped, joined with two versions
    // "res-2" is queued as well but has no version, so the join leaves it out.
    EXPECT_FALSE(counted.next());
}
