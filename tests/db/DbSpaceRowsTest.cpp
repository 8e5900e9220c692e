#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"
#include "db/DBTransferTypes.h"

namespace {
bool insertSpaceOfSpaceRowsTest(CDBAPI& api, quint32* id, bool* dup, const QByteArray& globalId, quint32 phase = 1,
                                quint32 registration = 1, const QString& name = QStringLiteral("Plans"))
{
    return api.insertSpace(id, dup, registration, phase, 0, 0, 3, name, "https://host/space", globalId,
                           QStringLiteral("/home/u/Plans"), QStringLiteral("/home/u/.backup"), 600, "key", 10, "depot",
                           50, QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC), 7);
}
} // namespace

TEST(DbSpaceRows, FreshSpaceRow)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 id = 0;
    bool dup = false;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &id, &dup, "g-1"));
    EXPECT_FALSE(dup);
    EXPECT_GT(id, 0u);
    CDBQuery row = api.getSpace(id);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getDouble(QStringLiteral("CreationTime")), 1500000000000.0);
    EXPECT_EQ(row.getDouble(QStringLiteral("PhaseChangeTime")), 1500000000000.0);
    EXPECT_FALSE(row.value(QStringLiteral("LogPosition")).isNull());
    EXPECT_EQ(row.getString(QStringLiteral("LogPosition")), QString(""));
    EXPECT_EQ(row.getInt(QStringLiteral("TransferEnabled")), 1);
    EXPECT_EQ(row.getInt(QStringLiteral("RestoreID")), 1);
    EXPECT_EQ(row.getInt(QStringLiteral("LogPageSize")), 50);
    EXPECT_EQ(row.getInt(QStringLiteral("SpaceServerFlags")), 7);
    EXPECT_EQ(row.getInt(QStringLiteral("Flags")), 3);

    CDBQuery ofOther = api.getSpace(id, 2);
    EXPECT_FALSE(ofOther.next());
    CDBQuery ofLogin = api.getSpace(id, 1);
    EXPECT_TRUE(ofLogin.next());
    bool ok = false;
    EXPECT_TRUE(api.getSpaceByGlobalID("g-1", &ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(api.getSpaceByGlobalID("g-2", &ok));
}

TEST(DbSpaceRows, RecordWithoutNameIsStoredWithAnEmptyOne)
{
    // A Space record from an older backup may lack its original name; the
    // insert and the take-over of a deleted row must both still store it.
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 id = 0;
    bool dup = false;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &id, &dup, "g-unnamed", 1, 1, QString()));
    EXPECT_FALSE(dup);
    CDBQuery row = api.getSpace(id);
    ASSERT_TRUE(row.next());
    EXPECT_FALSE(row.value(QStringLiteral("OriginalName")).isNull());
    EXPECT_EQ(row.getString(QStringLiteral("OriginalName")), QString(""));

    quint32 deletedId = 0;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &deletedId, &dup, "g-gone", 100));
    quint32 takenId = 0;
    dup = true;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &takenId, &dup, "g-gone", 5, 1, QString()));
    EXPECT_TRUE(dup);
    EXPECT_EQ(takenId, deletedId);
    CDBQuery taken = api.getSpace(takenId);
    ASSERT_TRUE(taken.next());
    EXPECT_EQ(taken.getString(QStringLiteral("OriginalName")), QString(""));
}

TEST(DbSpaceRows, DuplicateGlobalIDWithAndWithoutTakeOver)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 deletedId = 0, liveId = 0;
    bool dup = false;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &deletedId, &dup, "g-del", 100));
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &liveId, &dup, "g-live", 5));
    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_space SET TransferEnabled = 0, RestoreID = 9, LogPosition = 'x', "
                                      "Flags = 8, SpaceServerFlags = 9")));

    // Without take-over: reported as duplicate, the row ID left alone.
    quint32 id = 4711;
    dup = false;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &id, &dup, "g-del", 1, 3, QStringLiteral("New")));
    EXPECT_TRUE(dup);
    EXPECT_EQ(id, 4711u);

    // Take-over of a deleted marker.
    dup = true;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &id, &dup, "g-del", 1, 3, QStringLiteral("New")));
    EXPECT_TRUE(dup);
    EXPECT_EQ(id, deletedId);
    CDBQuery row = api.getSpace(deletedId);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getString(QStringLiteral("OriginalName")), QStringLiteral("New"));
    EXPECT_EQ(row.getInt(QStringLiteral("RegistrationID")), 3);
    EXPECT_EQ(row.getInt(QStringLiteral("Phase")), 1);
    EXPECT_EQ(row.getInt(QStringLiteral("TransferEnabled")), 1);
    EXPECT_EQ(row.getInt(QStringLiteral("RestoreID")), 1);
    EXPECT_EQ(row.getString(QStringLiteral("LogPosition")), QString(""));
    EXPECT_EQ(row.getInt(QStringLiteral("Flags")), 8);
    EXPECT_EQ(row.getInt(QStringLiteral("SpaceServerFlags")), 9);

    // A live Space is never taken over.
    dup = true;
    id = 0;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &id, &dup, "g-live", 1, 3, QStringLiteral("Other")));
    EXPECT_TRUE(dup);
    EXPECT_EQ(id, liveId);
    CDBQuery live = api.getSpace(liveId);
    ASSERT_TRUE(live.next());
    EXPECT_EQ(live.getString(QStringLiteral("OriginalName")), QStringLiteral("Plans"));
    EXPECT_EQ(live.getInt(QStringLiteral("Phase")), 5);
}

TEST(DbSpaceRows, RegistrationListsPhasesAndColumns)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 a = 0, b = 0, c = 0;
    bool dup = false;
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &a, &dup, "a", 5));
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &b, &dup, "b", 100));
    ASSERT_TRUE(insertSpaceOfSpaceRowsTest(api, &c, &dup, "c", 5, 2));
    CDBQuery live = api.getSpacesOfRegistration(1);
    EXPECT_EQ(dbIdsOf(live), QList<quint32>{a});
    CDBQuery deleted = api.getSpaceIDsOfRegistration(1);
    EXPECT_EQ(dbIdsOf(deleted), QList<quint32>{b});
    EXPECT_FALSE(api.getSpaceByGlobalID("b"));

    ASSERT_TRUE(api.setSpacePhase(a, 5, 1));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Phase FROM tbl_space WHERE ID = %1").arg(a)).toUInt(), 65541u);
    EXPECT_GT(dbValue(QStringLiteral("SELECT PhaseChangeTime FROM tbl_space WHERE ID = %1").arg(a)).toDouble(),
              1500000000000.0);

    ASSERT_TRUE(api.setSpaceLogPosition(a, QStringLiteral("pos-1"), DB_TRANSFERIN_MESSAGE));
    ASSERT_TRUE(api.setSpaceLogPosition(a, QStringLiteral("pos-2"), DB_TRANSFERIN_SNAPSHOTMESSAGE));
    ASSERT_TRUE(api.setSpaceLogPosition(a, QStringLiteral("pos-1"), DB_TRANSFERIN_MESSAGE));
    {
        DbLogCapture log;
        EXPECT_FALSE(api.setSpaceLogPosition(a, QStringLiteral("pos-3"), 3));
        EXPECT_TRUE(log.contains(QStringLiteral("(type == DB_TRANSFERIN_MESSAGE) || (type == DB_TRANSFERIN_SNAPSHOTMESSAGE)")));
    }
    CDBQuery row = api.getSpace(a);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getString(QStringLiteral("LogPosition")), QStringLiteral("pos-1"));
    EXPECT_EQ(row.getString(QStringLiteral("SnapshotLogPosition")), QStringLiteral("pos-2"));

    ASSERT_TRUE(api.setSpaceRestoreID(a, Q_UINT64_C(5000000000)));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT RestoreID FROM tbl_space WHERE ID = %1").arg(a)).toULongLong(),
              Q_UINT64_C(5000000000));
    ASSERT_TRUE(api.updateSpaceColumn(a, QStringLiteral("PollInterval"), quint32(60)));
    ASSERT_TRUE(api.updateSpaceColumn(a, QStringLiteral("PollInterval"), quint32(60)));
    ASSERT_TRUE(api.updateSpaceColumn(a, QStringLiteral("LastViewTime"), 12.5));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT PollInterval FROM tbl_space WHERE ID = %1").arg(a)).toInt(), 60);
    ASSERT_TRUE(api.setSpaceColumn(a, QStringLiteral("DepotGlobalID"), QByteArray()));
    EXPECT_TRUE(dbValue(QStringLiteral("SELECT DepotGlobalID FROM tbl_space WHERE ID = %1").arg(a)).isNull());

    ASSERT_TRUE(api.deleteSpaceByGlobalID("a")); // live: stays
    ASSERT_TRUE(api.deleteSpaceByGlobalID("b"));
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT ID FROM tbl_space ORDER BY ID")), (QList<quint32>{a, c}));
}

TEST(DbSpaceRows, ServerRows)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 id = 0;
    ASSERT_TRUE(api.insertServer(&id, 4, QStringLiteral("Main"), "srv-1", QStringLiteral("Owner"), "https://srv",
                                 QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC), 2, QStringLiteral("C-1"),
                                 QStringLiteral("K-1"), 3, 100));
    EXPECT_GT(id, 0u);
    quint32 second = 0;
    {
        DbLogCapture log;
        // The server global ID is unique.
        EXPECT_FALSE(api.insertServer(&second, 4, QStringLiteral("Again"), "srv-1", QString(), "u", QDateTime(), 0,
                                      QString(), QString(), 0, 0));
        EXPECT_EQ(second, 0u);
    }
    CDBQuery ofLogin = api.getServersOfRegistration(4);
    EXPECT_EQ(dbIdsOf(ofLogin), QList<quint32>{id});
    ASSERT_TRUE(api.updateServerColumn(id, QStringLiteral("ServerName"), QStringLiteral("Renamed")));
    ASSERT_TRUE(api.setServerColumn(id, QStringLiteral("ServerURL"), QByteArray("https://new")));
    CDBQuery row = api.getServer(id);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getString(QStringLiteral("ServerName")), QStringLiteral("Renamed"));
    EXPECT_EQ(row.getByteArray(QStringLiteral("ServerURL")), QByteArray("https://new"));
    EXPECT_EQ(row.getDouble(QStringLiteral("CreationTime")), 1000.0);
    EXPECT_EQ(row.getString(QStringLiteral("ContractNumber")), QStringLiteral("C-1"));
    ASSERT_TRUE(api.deleteServer(id));
    CDBQuery gone = api.getServer(id);
    EXPECT_FALSE(gone.next());
}
