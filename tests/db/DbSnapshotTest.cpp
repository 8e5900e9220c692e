/*
 * Covers snapshots on two levels: the row functions of CDBAPI on tbl_snapshot and the CDBSnapshot
 * record on top of them. A record is filled from a creation event or loaded from a row, checked by
 * isValid, and written by insert, which also gives it its ID. Copies of a record may share data,
 * so several tests make sure that reading or changing one leaves the others alone. The tests of
 * the bare record need no database and set none up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"
#include "db/CDBSnapshot.h"
#include "events/CEvent.h"
#include "events/CEventWrapper.h"

namespace {
// Inserts a snapshot with fixed values and returns its row ID, or 0 when the insert fails. The
// resource ID is made from the global ID, so "s2" can be found again as "res-s2".
quint32 insertOfSnapshotTest(CDBAPI& api, quint32 space, const QByteArray& gid, int phase,
                             const QByteArray& fingerprint = "fp")
{
    quint32 id = 0;
    api.insertSnapshot(space, 35, QStringLiteral("1.2.3"), gid, QStringLiteral("log-7"), "res-" + gid, 1000.0, "creator",
                       4096, fingerprint, phase, "event", &id);
    return id;
}
} // namespace

TEST(DbSnapshotRows, InsertReadPhaseDeleteAndEvent)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    const quint32 a = insertOfSnapshotTest(api, 1, "s1", 2);
    const quint32 b = insertOfSnapshotTest(api, 1, "s2", 4, QByteArray());
    const quint32 c = insertOfSnapshotTest(api, 1, "s3", 0);
    ASSERT_GT(a, 0u);
    // A null fingerprint is stored as a blob value and not as NULL.
    EXPECT_EQ(dbValue(QStringLiteral("SELECT typeof(Fingerprint) FROM tbl_snapshot WHERE ID = %1").arg(b)).toString(),
              QStringLiteral("blob"));
    {
        DbLogCapture log;
        // Starting from 9 shows that the failed insert of the global ID s1, which is already
        // taken, sets the output to 0.
        quint32 dup = 9;
        EXPECT_FALSE(api.insertSnapshot(1, 35, QString(), "s1", QString(), "r", 1.0, "c", 1, "f", 0, "e", &dup));
        EXPECT_EQ(dup, 0u);
    }
    CDBQuery ofSpace = api.getSnapshotsOfSpace(1, {2, 4});
    // The phases are written into the statement as numbers, so the Space is the single bound value
    // whatever the length of the list.
    EXPECT_TRUE(ofSpace.lastQuery().contains(QStringLiteral("IN (2, 4)")));
    EXPECT_EQ(ofSpace.boundValues().size(), 1);
    QList<quint32> ids = dbIdsOf(ofSpace);
    // The query's order is not part of what is checked, so the IDs are sorted before the
    // comparison.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<quint32>{a, b}));
    CDBQuery byGlobal = api.getSnapshotByGlobalID("s3");
    EXPECT_EQ(dbIdsOf(byGlobal), QList<quint32>{c});
    CDBQuery byResource = api.getSnapshotByResourceID("res-s2");
    EXPECT_EQ(dbIdsOf(byResource), QList<quint32>{b});

    ASSERT_TRUE(api.setSnapshotPhase(c, 1));
    // Setting the phase a row already has counts as success too.
    ASSERT_TRUE(api.setSnapshotPhase(c, 1));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT SnapshotPhase FROM tbl_snapshot WHERE ID = %1").arg(c)).toInt(), 1);
    ASSERT_TRUE(api.setSnapshotDeleted(a, "deleter", 5000.0));
    CDBSnapshot deleted = CDBSnapshot::getByGlobalID("s1");
    // Deleting marks the row and does not remove it: the phase becomes 8, deleter and time are
    // filled in, and the size and kernel version stay readable.
    EXPECT_EQ(deleted.getPhase(), 8);
    EXPECT_EQ(deleted.getDeleteTimeDouble(), 5000.0);
    EXPECT_EQ(deleted.getDeleterGlobalID(), QByteArray("deleter"));
    EXPECT_EQ(deleted.getSize(), 4096);
    EXPECT_EQ(deleted.getKernelVersion(), QStringLiteral("1.2.3"));
    ASSERT_TRUE(api.setSnapshotEvent(b));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT typeof(Event) || length(Event) FROM tbl_snapshot WHERE ID = %1").arg(b))
                  .toString(),
              QStringLiteral("blob0"));
    // An update that matches no row is reported as success, so the result does not prove that the
    // snapshot exists.
    ASSERT_TRUE(api.setSnapshotEvent(9999));
}

TEST(DbSnapshotRecord, EmptySharingAndTimes)
{
    const CDBSnapshot empty = CDBSnapshot::initEmpty();
    EXPECT_TRUE(empty.isEmpty());
    CDBSnapshot fresh;
    EXPECT_TRUE(fresh.isEmpty());
    EXPECT_EQ(fresh.toString(), QStringLiteral("empty CDBSnapshot"));
    EXPECT_FALSE(fresh.isValid(false));
    // The defaults are not uniform: the size is -1, the creation time reads as the epoch, and the
    // deletion time is a null QDateTime.
    EXPECT_EQ(fresh.getSize(), -1);
    EXPECT_EQ(fresh.getCreateTime(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_TRUE(fresh.getDeleteTime().isNull());

    CDBSnapshot copy = empty;
    // Writing to the copy must detach it from the data it shares with the empty record.
    copy.setSpaceID(4);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(copy.isEmpty());
    copy.setCreateTime(1000.0);
    EXPECT_EQ(copy.getCreateTime(), QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC));
    // The time was read just before, so this also checks that setting it again does not leave the
    // earlier 1000 behind.
    copy.setCreateTime(2000.0);
    EXPECT_EQ(copy.getCreateTime(), QDateTime::fromMSecsSinceEpoch(2000, Qt::UTC));
    copy.setDeleteTime(QDateTime::fromMSecsSinceEpoch(3000, Qt::UTC));
    EXPECT_EQ(copy.getDeleteTimeDouble(), 3000.0);
    EXPECT_EQ(CDBSnapshot::phaseText(4), QStringLiteral("CSnapshot::Phase (Uploaded_And_Synced)"));
    // A phase without a name is printed as its number.
    EXPECT_EQ(CDBSnapshot::phaseText(42), QStringLiteral("CSnapshot::Phase (42)"));
}

// Reading the times of a record never changes what the shared empty record
// (or any other record sharing data) reads as.
TEST(DbSnapshotRecord, ReadingTimesLeavesTheSharedEmptyRecordEmpty)
{
    const CDBSnapshot empty = CDBSnapshot::initEmpty();
    const CDBSnapshot sharer = CDBSnapshot::initEmpty();
    // Reading must not store the epoch in the shared data. Otherwise the sharer, which was not
    // read itself, would stop being empty.
    EXPECT_EQ(empty.getCreateTime(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_TRUE(empty.getDeleteTime().isNull());
    EXPECT_EQ(sharer.toString(), QStringLiteral("empty CDBSnapshot"));
    // A record of its own with the same (empty) fields still equals the
    // shared one, whichever of them has been read.
    CDBSnapshot fresh;
    EXPECT_TRUE(fresh.isEmpty());
    // Equality goes by the fields, not by whether two records share the same data.
    EXPECT_TRUE(CDBSnapshot::initEmpty() == fresh);
    EXPECT_EQ(fresh.getCreateTime(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_TRUE(fresh.isEmpty());
    EXPECT_TRUE(fresh == empty);

    // A copy made before a read does not see a time that only its sharer read.
    CDBSnapshot original;
    original.setCreateTime(5000.0);
    const CDBSnapshot copy = original;
    EXPECT_EQ(original.getCreateTime(), QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC));
    EXPECT_TRUE(copy == original);
    CDBSnapshot changed = copy;
    // This copy of a copy gets its own time, while the original keeps 5000 although it was the
    // first one read.
    changed.setCreateTime(6000.0);
    EXPECT_EQ(changed.getCreateTime(), QDateTime::fromMSecsSinceEpoch(6000, Qt::UTC));
    EXPECT_EQ(original.getCreateTime(), QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC));
}

TEST(DbSnapshotRecord, FromEventInsertListAndValidity)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CEvent event(CEvent::ET_CreateSnapshot);
    // The wrapper works on the event it points to, so the event must outlive it. The setters fill
    // in the event that the record is then built from.
    CCreateSnapshotEvent view(&event);
    view.setDatabaseVersion(35);
    view.setKernelVersion(QStringLiteral("2.0"));
    view.setSnapshotCreatorID("creator");
    view.setResourceGlobalID("res-x");
    view.setSnapshotGlobalID("snap-x");
    view.setSpaceLogPosition("pos");
    view.setFileSize(77);
    view.setFileFingerPrint("fpr");
    view.setEventTime(QDateTime::fromMSecsSinceEpoch(1600000000123LL, Qt::UTC));
    CDBSnapshot snapshot = CDBSnapshot::fromCreateSnapshotEvent(view);
    EXPECT_EQ(snapshot.getDatabaseVersion(), 35u);
    EXPECT_EQ(snapshot.getSpaceLogPosition(), QStringLiteral("pos"));
    EXPECT_EQ(snapshot.getCreateTimeDouble(), 1600000000123.0);
    EXPECT_EQ(snapshot.getID(), 0u);
    {
        // Validity needs a Space, and the event brings none. The argument decides whether a row ID
        // is needed too: after setSpaceID the record passes with false but fails with true until
        // insert has set the ID.
        DbLogCapture log;
        EXPECT_FALSE(snapshot.isValid(false)); // no Space yet
        EXPECT_TRUE(log.contains(QStringLiteral("SID: 0")));
    }
    snapshot.setSpaceID(3);
    EXPECT_TRUE(snapshot.isValid(false));
    EXPECT_FALSE(snapshot.isValid(true));
    ASSERT_TRUE(snapshot.insert());
    EXPECT_GT(snapshot.getID(), 0u);
    EXPECT_TRUE(snapshot.isValid(true));
    EXPECT_TRUE(snapshot.toString().contains(QStringLiteral("RID: 5245532d58")));
    EXPECT_TRUE(snapshot.toString().contains(QStringLiteral("P: CSnapshot::Phase (New)")));
    // 1600000000123 ms after the epoch is this moment in UTC; the 123 shows that the milliseconds
    // survive the way through a double.
    EXPECT_TRUE(snapshot.toString().contains(QStringLiteral("CT: 13.09.2020 12:26:40:123")));
    const quint32 firstId = snapshot.getID();
    // A second insert of the same snapshot fails and leaves the record alone.
    {
        DbLogCapture log;
        EXPECT_FALSE(snapshot.insert());
        EXPECT_EQ(snapshot.getID(), firstId);
    }

    bool ok = false;
    const CDBSnapshot loaded = CDBSnapshot::getByResourceID("res-x", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(loaded.getGlobalID(), QByteArray("snap-x"));
    EXPECT_EQ(loaded.getFingerprint(), QByteArray("fpr"));
    // A lookup that finds nothing is no error: ok stays true and the record is empty, so a caller
    // has to check both.
    const CDBSnapshot missing = CDBSnapshot::getByGlobalID("nope", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(missing.isEmpty());

    const QList<CDBSnapshot> list = CDBSnapshot::getSnapshotsOfSpace(3, {0}, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().getID(), firstId);
    // A row that breaks the deletion rule makes the whole list fail.
    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_snapshot SET DeleteTime = 5.0")));
    // The row still has phase 0, so a deletion time contradicts it. One such row costs the caller
    // the complete list, not just that entry.
    DbLogCapture log;
    EXPECT_TRUE(CDBSnapshot::getSnapshotsOfSpace(3, {0}, &ok).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("entry.isValid()")));
}
