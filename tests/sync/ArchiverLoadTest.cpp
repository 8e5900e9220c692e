// Loading a Space's record: its archiver tasks drop the file-system events
// still queued or parked for it, unless the file-system features are off.
#include "ArchiverTestUtil.h"

namespace {

// Counts the rows a Space has in the given table. A failed query gives -1, which equals none of
// the expected counts, so it can't pass for an empty table.
int archiverLoadCount(const char* table, quint32 spaceID)
{
    CDBQuery rows = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SpaceID = %2")
                                                    .arg(QLatin1String(table))
                                                    .arg(spaceID));
    return rows.execute() && rows.next() ? rows.value(0).toInt() : -1;
}

} // namespace

using ArchiverLoadTest = ArchiverTest;

TEST_F(ArchiverLoadTest, LoadingTheRecordDropsTheQueuedEvents)
{
    // The record goes straight into the database, so the first getSpace of each round has to load
    // it.
    quint32 id = 0;
    bool duplicate = false;
    ASSERT_TRUE(CDBAPI().insertSpace(&id, &duplicate, 4711, CSpace::P_ACTIVE, 0, CSpace::M_Normal, 0,
        QStringLiteral("Loaded"), "https://host.example/spaces/loaded", "SPACELOADED00000000000000000000001",
        m_Root.path(), QString(), 600, "key", 0xFFFFFFFFu, "depot-1", 50, QDateTime::currentDateTimeUtc(), 0));
    ASSERT_NE(id, 0u);
    // Put back right after the load and before the next assertion, so that a failing ASSERT can't
    // leave a changed flag to later tests.
    const int before = settings()->scanQueueFlagState();
    struct Case
    {
        const char* name;
        int flag;
        bool dropped;
    };
    // Only 0 keeps the rows; the unset value -1 drops them just as 1 does.
    const Case cases[] = {{"file-system features on", 1, true}, {"start-up flag unset", -1, true},
        {"file-system features off", 0, false}};
    // Runs on through all rounds, so each row gets its own EventMD5: the number in hexadecimal,
    // padded to 32 digits, which makes 16 bytes.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"tbl_eventfs", "tbl_eventfsdelayed"}) {
            ASSERT_TRUE(sql(QStringLiteral("INSERT INTO %1 (SpaceID, EventMD5, Event) VALUES (%2, X'%3', X'00')")
                                .arg(QLatin1String(table))
                                .arg(id)
                                .arg(++serial, 32, 16, QLatin1Char('0'))));
        }
        // Another Space's rows stay whatever happens.
        ASSERT_TRUE(sql(QStringLiteral("INSERT INTO tbl_eventfs (SpaceID, EventMD5, Event) VALUES (%1, X'%2', X'00')")
                            .arg(spaceID())
                            .arg(++serial, 32, 16, QLatin1Char('0'))));
        settings()->setScanQueueFlagState(c.flag);
        const QSharedPointer<CSpace> loaded = spaceManager()->getSpace(id, 0, __FILE__, __LINE__);
        settings()->setScanQueueFlagState(before);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(archiverLoadCount("tbl_eventfs", id), c.dropped ? 0 : 1);
        EXPECT_EQ(archiverLoadCount("tbl_eventfsdelayed", id), c.dropped ? 0 : 1);
        // Each round uses three serials, one of them for the other Space, whose rows are not
        // deleted between rounds: after the second round 6 / 3 gives 2.
        EXPECT_EQ(archiverLoadCount("tbl_eventfs", spaceID()), serial / 3);
        // A look-up of the loaded Space drops nothing.
        ASSERT_TRUE(sql(QStringLiteral("INSERT INTO tbl_eventfs (SpaceID, EventMD5, Event) VALUES (%1, X'%2', X'FF')")
                            .arg(id)
                            .arg(1000 + serial, 32, 16, QLatin1Char('0'))));
        EXPECT_TRUE(spaceManager()->getSpace(id, 0, __FILE__, __LINE__));
        // Where the load dropped the rows only the new one is left; with the features off the kept
        // row and the new one make 2.
        EXPECT_EQ(archiverLoadCount("tbl_eventfs", id), c.dropped ? 1 : 2);
        // Both tables are emptied for this Space, so the next round's counts start at zero.
        ASSERT_TRUE(sql(QStringLiteral("DELETE FROM tbl_eventfs WHERE SpaceID = %1").arg(id)));
        ASSERT_TRUE(sql(QStringLiteral("DELETE FROM tbl_eventfsdelayed WHERE SpaceID = %1").arg(id)));
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            loaded->task(slot)->detach();
        // Without this the next round's getSpace would find the Space already loaded, and its rows
        // would stay.
        spaceManager()->forgetSpace(id);
    }
}
