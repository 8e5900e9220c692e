/*
 * Runs the check and repair calls of CDBAPI against a new schema, which the repair tests fill with
 * rows in an older or damaged form. Those rows go in as plain SQL or through a small insert
 * helper, and storage classes, counts and column values are read back afterwards, so a repair is
 * judged by what is stored as well as by its return value. Order matters within a test: later
 * steps work on what earlier repairs left behind.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"

namespace {
// Rows as an older program wrote them: identifiers stored as text, old Space
// modes, empty file identifiers, notifications without owner.
void makeOlderFixtureOfCheckTest()
{
    // Modes 0 to 4 are spread over Spaces 1 to 5, so each mode is the ID minus one. Space 1 has a
    // DepotGlobalID as text, Space 2 an explicit NULL, and the others leave the column out. The
    // two notifications differ in RegistrationID: 0 for the orphan, 1 for the one to keep.
    const QStringList rows = {
        QStringLiteral("INSERT INTO tbl_space (ID, Phase, Mode, Flags, GlobalID, DepotGlobalID, URL, OriginalName, SpaceKey, "
                       "CreationTime, PhaseChangeTime) VALUES (1, 5, 0, 0, 'sp-1', 'depot-1', 'u', 'n', 'k', 0, 0)"),
        QStringLiteral("INSERT INTO tbl_space (ID, Phase, Mode, Flags, GlobalID, DepotGlobalID, URL, OriginalName, SpaceKey, "
                       "CreationTime, PhaseChangeTime) VALUES (2, 5, 1, 0, 'sp-2', NULL, 'u', 'n', 'k', 0, 0)"),
        QStringLiteral("INSERT INTO tbl_space (ID, Phase, Mode, Flags, GlobalID, URL, OriginalName, SpaceKey, "
                       "CreationTime, PhaseChangeTime) VALUES (3, 5, 2, 0, 'sp-3', 'u', 'n', 'k', 0, 0)"),
        QStringLiteral("INSERT INTO tbl_space (ID, Phase, Mode, Flags, GlobalID, URL, OriginalName, SpaceKey, "
                       "CreationTime, PhaseChangeTime) VALUES (4, 5, 3, 0, 'sp-4', 'u', 'n', 'k', 0, 0)"),
        QStringLiteral("INSERT INTO tbl_space (ID, Phase, Mode, Flags, GlobalID, URL, OriginalName, SpaceKey, "
                       "CreationTime, PhaseChangeTime) VALUES (5, 5, 4, 0, 'sp-5', 'u', 'n', 'k', 0, 0)"),
        QStringLiteral("INSERT INTO tbl_server (ServerName, ServerGlobalID, ServerURL, CreationTime, RepositoryID, "
                       "ServerFlags, LogPageSize) VALUES ('s', 'srv-1', 'u', 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO tbl_transferout (SpaceID, Type, CreateTime, BlobMD5, GlobalID) VALUES (1, 1, 0, '', "
                       "'blob-1')"),
        QStringLiteral("INSERT INTO tbl_transferin (SpaceID, GlobalID, LogPosition) VALUES (1, 'msg-1', 'p')"),
        QStringLiteral("INSERT INTO tbl_transferdelete (SpaceID, CreateTime, ResourceID) VALUES (1, 0, 'res-1')"),
        QStringLiteral("INSERT INTO tbl_notificationmessage (RegistrationID, SpaceID, Type, Created, Subject, Receivers) "
                       "VALUES (0, 0, 1, 0, 'orphan', 'r')"),
        QStringLiteral("INSERT INTO tbl_notificationmessage (RegistrationID, SpaceID, Type, Created, Subject, Receivers) "
                       "VALUES (1, 0, 1, 0, 'kept', 'r')")};
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void. A
    // rejected row ends the filling and its SQL is printed.
    for (const QString& row : rows)
        ASSERT_TRUE(dbExec(row)) << qPrintable(row);
}

// SQLite's typeof gives the storage class of the one stored value, which can differ from row to
// row in the same column. Names cannot be bound, so they go into the text: the first arg call
// fills %1 and %2, the second fills %3.
QString typeOfCheckTest(const QString& table, const QString& column, int id)
{
    return dbValue(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE ID = %3").arg(column, table).arg(id)).toString();
}

// Returns the new row's ID, or 0 when the insert fails. A null globalId is stored as SQL NULL, an
// empty one is bound as an empty byte array; the duplicate check treats the two differently.
quint32 insertFileOfCheckTest(quint32 space, const QString& path, const QString& name, int flags, const QString& globalId)
{
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral(
        "INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name, GlobalID) VALUES (?, 1, 0, ?, ?, ?, ?)"));
    // Positions count the placeholders and not the columns: CreatorID and CreateTime are literals
    // in the text, so position 1 is Flags.
    query.bind(0, space);
    query.bind(1, flags);
    query.bindString(2, path);
    query.bindString(3, name);
    if (globalId.isNull())
        query.bind(4, QVariant(QVariant::ByteArray));
    else
        query.bindByteArray(4, globalId.toLatin1());
    if (!query.execute())
        return 0;
    quint32 id = 0;
    query.getLastInsertRowID(&id);
    return id;
}
} // namespace

TEST(DbCheck, IntegrityCheckOfASoundDatabase)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    DbLogCapture log;
    EXPECT_FALSE(api.shouldRecover());
    EXPECT_TRUE(log.contains(QStringLiteral("integrity_check")));
    bool ok = false;
    CDBQuery pragma = api.runPragma(QStringLiteral("user_version"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(pragma.isActive());
}

TEST(DbCheck, RepairsOfAnOlderDatabase)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    makeOlderFixtureOfCheckTest();
    CDBAPI api;
    // Makes sure the fixture really stored text. Without this the blob checks after the repair
    // would prove nothing.
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_space"), QStringLiteral("GlobalID"), 1), QStringLiteral("text"));

    // In SQLite a text value never equals a blob, even with the same bytes, so a lookup that binds
    // bytes misses 'sp-1' until its storage class is changed.
    ASSERT_TRUE(api.repairGlobalIDValues());
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_space"), QStringLiteral("GlobalID"), 1), QStringLiteral("blob"));
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_space"), QStringLiteral("DepotGlobalID"), 1), QStringLiteral("blob"));
    // The NULL of Space 2 has to stay NULL and must not turn into an empty blob.
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_space"), QStringLiteral("DepotGlobalID"), 2), QStringLiteral("null"));
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_server"), QStringLiteral("ServerGlobalID"), 1), QStringLiteral("blob"));
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_transferout"), QStringLiteral("GlobalID"), 1), QStringLiteral("blob"));
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_transferin"), QStringLiteral("GlobalID"), 1), QStringLiteral("blob"));
    EXPECT_EQ(typeOfCheckTest(QStringLiteral("tbl_transferdelete"), QStringLiteral("ResourceID"), 1), QStringLiteral("blob"));
    // Now the statements that bind identifiers as bytes find the rows.
    EXPECT_TRUE(api.getSpaceByGlobalID("sp-1"));
    quint32 type = 0;
    EXPECT_TRUE(api.getTransferOutByGlobalID(1, "blob-1", &type));
    // A second run finds everything in the present form.
    ASSERT_TRUE(api.repairGlobalIDValues());

    // Goes by RegistrationID 0. The kept message names registration 1, although the fixture
    // inserts no registration row.
    ASSERT_TRUE(api.deleteOrphanNotifications());
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Subject FROM tbl_notificationmessage")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_notificationmessage")), 1);

    // Modes 0, 1, 2, 3, 4 become 0, 0, 0, 0, 4. Old modes 0 and 3 leave their trace as flag 1,
    // modes 1 and 2 end without a flag, and Space 5 with mode 4 keeps both values.
    ASSERT_TRUE(api.repairSpaceModes());
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT Mode FROM tbl_space ORDER BY ID")), (QList<quint32>{0, 0, 0, 0, 4}));
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT Flags FROM tbl_space ORDER BY ID")), (QList<quint32>{1, 0, 0, 1, 0}));
}

TEST(DbCheck, MixedCasePathsAndDuplicateGlobalIDs)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    // An older database without the unique identifier indexes.
    ASSERT_TRUE(dbExec(QStringLiteral("DROP INDEX IndFileGlobalID")));
    // With the unique indexes in place the double identifiers inserted below would be rejected.
    ASSERT_TRUE(dbExec(QStringLiteral("DROP INDEX IndVersionGlobalID")));
    insertFileOfCheckTest(1, QStringLiteral(""), QStringLiteral("/"), 1, QString());
    insertFileOfCheckTest(1, QStringLiteral("/Docs/"), QStringLiteral("a.txt"), 0, QStringLiteral("f1"));
    insertFileOfCheckTest(1, QStringLiteral("/docs/"), QStringLiteral("b.txt"), 0, QStringLiteral("f2"));
    insertFileOfCheckTest(1, QStringLiteral("/DOCS/"), QStringLiteral("c.txt"), 0, QStringLiteral("f3"));
    // Space 2 also has two spellings of one folder, but one of its rows carries Flags 2. It is
    // expected to stay out of the result, unlike Space 1 with three spellings at Flags 0.
    insertFileOfCheckTest(2, QStringLiteral("/Docs/"), QStringLiteral("a.txt"), 2, QStringLiteral("f4"));
    insertFileOfCheckTest(2, QStringLiteral("/docs/"), QStringLiteral("b.txt"), 0, QStringLiteral("f5"));
    // Two empty identifiers in one Space count as duplicates of each other, while the two NULL
    // ones below do not.
    insertFileOfCheckTest(3, QStringLiteral("/"), QStringLiteral("Sub"), 1, QStringLiteral(""));
    insertFileOfCheckTest(3, QStringLiteral("/"), QStringLiteral("Other"), 1, QStringLiteral(""));
    insertFileOfCheckTest(3, QStringLiteral("/"), QStringLiteral("x"), 0, QString());
    insertFileOfCheckTest(3, QStringLiteral("/"), QStringLiteral("y"), 0, QString());
    bool ok = false;
    {
        DbLogCapture log;
        EXPECT_EQ(api.getSpacesWithMixedCaseFilePaths(&ok), QSet<quint32>{1});
        EXPECT_TRUE(ok);
        // One log line is expected for Space 1, although three spellings collide there.
        EXPECT_EQ(log.count(QStringLiteral("found mixed case paths:")), 1);
    }

    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_server (ServerName, ServerGlobalID, ServerURL, CreationTime, "
                                      "RepositoryID, ServerFlags, LogPageSize) VALUES ('s', 'srv', 'u', 0, 0, 0, 0)")));
    // Gives Space 7 the identifier v-1 and both rows of Space 8 the identifier v-2, so only Space
    // 8 holds a duplicate among the versions.
    for (int space : {7, 8, 8})
        ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, "
                                          "GlobalID) VALUES (%1, 1, 1, 0, 0, 'v-%2')")
                               .arg(space)
                               .arg(space == 7 ? 1 : 2)));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID) "
                                      "VALUES (9, 1, 1, 0, 0, 'v-3')")));

    // The empty file identifiers of Space 3 are duplicates until cleared.
    EXPECT_EQ(api.repairDuplicateGlobalIDs(false, &ok), (QSet<quint32>{3, 8}));
    EXPECT_TRUE(ok);
    // With false the call only reports: all four version rows are still there.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_version")), 4);
    ASSERT_TRUE(api.clearFileGlobalID());
    // Two empty identifiers were cleared and three rows were inserted with NULL, which makes 5.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE GlobalID IS NULL")), 5);
    EXPECT_EQ(api.repairDuplicateGlobalIDs(false, &ok), QSet<quint32>{8});
    // With true the Space is reported again and its rows go. Both version rows of Space 8 are
    // removed, not just the surplus one, so 7 and 9 remain.
    EXPECT_EQ(api.repairDuplicateGlobalIDs(true, &ok), QSet<quint32>{8});
    EXPECT_TRUE(ok);
    EXPECT_EQ(dbIdsOfSql(QStringLiteral("SELECT SpaceID FROM tbl_version ORDER BY SpaceID")), (QList<quint32>{7, 9}));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_server")), 1);

    {
        // An empty table name is refused before a result can exist: the set is empty, ok becomes
        // false although it was true before, and the failed condition appears in the log.
        DbLogCapture log;
        EXPECT_TRUE(api.findDuplicateGlobalIDs(QString(), QStringLiteral("SpaceID"), QStringLiteral("GlobalID"), QString(),
                                               false, &ok)
                        .isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_TRUE(log.contains(QStringLiteral("!table.isEmpty()")));
    }
}
