/*
 * Checks how CCreateDatabase reads the stored version, upgrades an older schema without losing
 * rows, rebuilds single tables and recovers interrupted rebuilds. A typical test creates the
 * current schema, ages or damages it with plain SQL, calls one step such as update() or
 * checkDatabase(), and then compares schema and rows with what is expected. The order of update()
 * and createIndexes() matters: the first drops a changed index and the second makes it again, so
 * the full schema is back only after both.
 */
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/CCreateDatabase.h"

namespace {
// A complete database of the current schema.
void createCurrentDatabaseOfUpgradeTest(CCreateDatabase& create)
{
    // The tables have to exist before the indexes on them can be created.
    ASSERT_TRUE(create.compactDatabase());
    ASSERT_TRUE(create.createIndexes());
}

// Replaces the version rows by the given ones in list order, so the last entry gets the highest
// ID.
void setVersionRowsOfUpgradeTest(const QList<QPair<int, QString>>& rows)
{
    ASSERT_TRUE(dbExec(QStringLiteral("DELETE FROM tbl_control")));
    // Deleting rows does not reset an AUTOINCREMENT counter; without this the IDs would go on from
    // the previous case.
    ASSERT_TRUE(dbExec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'tbl_control'")));
    for (const auto& row : rows) {
        CDBQuery insert =
            CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO tbl_control (DatabaseVersion, KernelVersion) VALUES (?, ?)"));
        insert.bind(0, row.first);
        insert.bindString(1, row.second);
        ASSERT_TRUE(insert.execute());
    }
}

// Makes the database look as an older program left it: tbl_file without
// Permissions and with a column since given up, an extra table and index, a
// changed index and a table that did not exist yet.
void makeOlderDatabaseOfUpgradeTest(CCreateDatabase& create)
{
    ASSERT_TRUE(dbExec(QStringLiteral("DROP TABLE tbl_file")));
    ASSERT_TRUE(dbExec(QStringLiteral(
        "CREATE TABLE tbl_file ( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, SpaceID INTEGER NOT NULL, "
        "CurrentVersionID INTEGER NOT NULL DEFAULT 0, CurrentVersionIDInFS INTEGER NOT NULL DEFAULT 0, CreatorID "
        "INTEGER NOT NULL, TrasherID INTEGER NOT NULL DEFAULT 0, CreateTime REAL NOT NULL, TrashTime REAL NOT NULL "
        "DEFAULT 0.0, Flags INTEGER NOT NULL, FSID NUMERIC NOT NULL DEFAULT 0, VersionNo INTEGER NOT NULL DEFAULT 0, "
        "Attributes INTEGER NOT NULL DEFAULT 0, OldColumn TEXT NULL, GlobalID TEXT COLLATE BINARY NULL, Path TEXT "
        "COLLATE UTF16 NOT NULL, Name TEXT COLLATE UTF16 NOT NULL )")));
    // Dropping tbl_file took its indexes along. They are made again here, so that the test sees a
    // changed table and not also a set of missing indexes.
    for (const CDBDefinition& def : create.indexDefinitions()) {
        if (def.m_TableName == QLatin1String("tbl_file")) {
            ASSERT_TRUE(create.createDefinition(def));
        }
    }
    // Values follow from i, so that a later query can notice mixed-up rows or columns: row 7 has
    // VersionNo 7, GlobalID gid7, Name f7 and CreateTime 7000.0.
    for (int i = 1; i <= 50; ++i) {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral(
            "INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, VersionNo, OldColumn, GlobalID, Path, Name) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        insert.bind(0, 1 + i % 2);
        insert.bind(1, 3);
        insert.bind(2, 1000.0 * i);
        insert.bind(3, 5);
        insert.bind(4, i);
        insert.bindString(5, QStringLiteral("old"));
        insert.bindString(6, QStringLiteral("gid%1").arg(i));
        insert.bindString(7, QStringLiteral("/dir/"));
        insert.bindString(8, QStringLiteral("f%1").arg(i));
        ASSERT_TRUE(insert.execute());
    }
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE tbl_old ( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, v INTEGER )")));
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE INDEX IndOld ON tbl_version (Size)")));
    // Made again under the same name with another definition, so it counts as changed, not as
    // missing or obsolete.
    ASSERT_TRUE(dbExec(QStringLiteral("DROP INDEX IndHistoryStatus")));
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE INDEX IndHistoryStatus ON tbl_history (Status)")));
    ASSERT_TRUE(dbExec(QStringLiteral("DROP TABLE tbl_snapshot")));
}
} // namespace

TEST(CCreateDatabaseVersion, ReadingTheVersionRow)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    createCurrentDatabaseOfUpgradeTest(create);
    struct Case
    {
        QList<QPair<int, QString>> rows;
        // Passed to the call instead of being counted there, so a case can pose as an empty
        // database with 0 while the real tables stay in place.
        int tableCount;
        int expectedVersion;
        QString expectedKernel;
        // Rows in tbl_control after the call; a case that starts with none ends with 1, so the
        // call has stored a row.
        int expectedRows;
    };
    // Without a row, 29 tables are read as version 0, but 0 tables as the current 35. A single row
    // with version 2 becomes 3 for kernel 3.0.100, but stays 2 for 3.0.165 or when a second row
    // exists. With several rows the last one counts: 34, not 20.
    const Case cases[] = {
        {{}, 29, 0, QStringLiteral("3.0.060 Beta"), 1},
        {{}, 0, 35, QStringLiteral("4.1.1316"), 1},
        {{{2, QStringLiteral("3.0.100")}}, 30, 3, QStringLiteral("3.0.100"), 1},
        {{{2, QStringLiteral("3.0.165")}}, 30, 2, QStringLiteral("3.0.165"), 1},
        {{{2, QStringLiteral("3.0.100")}, {2, QStringLiteral("3.0.101")}}, 30, 2, QStringLiteral("3.0.101"), 2},
        {{{20, QStringLiteral("4.0.1000")}, {34, QStringLiteral("4.1.1200")}}, 30, 34, QStringLiteral("4.1.1200"), 2},
    };
    for (const Case& c : cases) {
        setVersionRowsOfUpgradeTest(c.rows);
        int version = -1;
        QString kernel;
        ASSERT_TRUE(create.readDatabaseVersion(c.tableCount, &version, &kernel));
        EXPECT_EQ(version, c.expectedVersion);
        EXPECT_EQ(kernel, c.expectedKernel);
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_control")), c.expectedRows);
    }
    // The relabelled row is stored.
    setVersionRowsOfUpgradeTest({{2, QStringLiteral("3.0.100")}});
    int version = 0;
    // Null is accepted for the kernel when only the number is wanted.
    ASSERT_TRUE(create.readDatabaseVersion(30, &version, nullptr));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT DatabaseVersion FROM tbl_control")), 3);
}

TEST(CCreateDatabaseUpgrade, OlderDatabaseIsBroughtToTheSchemaKeepingItsRows)
{
    DbTestEnvironment env;
    QStringList progress;
    // The callback holds a reference to progress, which therefore has to be declared before create
    // and outlive it.
    CCreateDatabase create([&progress](const QString& text) { progress << text; });
    createCurrentDatabaseOfUpgradeTest(create);
    setVersionRowsOfUpgradeTest({{20, QStringLiteral("4.0.1000")}});
    makeOlderDatabaseOfUpgradeTest(create);

    CDBSchemaDiff tables;
    CDBSchemaDiff indexes;
    // Confirms the starting point: tbl_file changed, tbl_snapshot missing, tbl_old obsolete,
    // IndHistoryStatus changed and IndOld obsolete.
    ASSERT_TRUE(create.compareSchema(&tables, &indexes));
    EXPECT_EQ(tables.m_Changed.size(), 1);
    EXPECT_EQ(tables.m_Missing.size(), 1);
    EXPECT_EQ(tables.m_Obsolete.size(), 1);
    EXPECT_EQ(indexes.m_Changed.size(), 1);
    EXPECT_EQ(indexes.m_Obsolete.size(), 1);

    // The upgrade replaces tables, so it runs without cached statements that were prepared against
    // the old ones. The switch is static and stays off until it is turned on again.
    CDBConnection::setStatementCacheEnabled(false);
    ASSERT_TRUE(create.update());
    ASSERT_TRUE(create.createIndexes());
    CDBConnection::setStatementCacheEnabled(true);
    // Five steps of 100 / 5 = 20% each, as many as the differences counted above: three tables and
    // two indexes.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("Updating Database 20%"), QStringLiteral("Updating Database 40%"),
                                     QStringLiteral("Updating Database 60%"), QStringLiteral("Updating Database 80%"),
                                     QStringLiteral("Updating Database 100%")}));

    CDBSchemaDiff after;
    CDBSchemaDiff afterIndexes;
    ASSERT_TRUE(create.compareSchema(&after, &afterIndexes));
    // When the unchanged entries equal the total, nothing is left as changed, missing or obsolete.
    EXPECT_EQ(after.m_Unchanged.size(), 29);
    EXPECT_EQ(after.count(), 29);
    EXPECT_EQ(afterIndexes.m_Unchanged.size(), 32);
    EXPECT_EQ(afterIndexes.count(), 32);

    // Every row kept in the shared columns, the new column at its default.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_file")), 50);
    // Rebuilds the expected values from ID and VersionNo, so a value that landed in the wrong row
    // or column lowers the count. Row 7, for example, must have gid7, f7 and 7000.0.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE Permissions = 0 AND Flags = 5 AND "
                                     "CreatorID = 3 AND Path = '/dir/' AND GlobalID = 'gid' || VersionNo AND "
                                     "Name = 'f' || ID AND CreateTime = 1000.0 * ID")),
              50);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('tbl_old', 'IndOld')")), 0);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_snapshot")), 0);
    // New rows continue after the kept ones.
    ASSERT_TRUE(dbExec(QStringLiteral(
        "INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name) VALUES (1, 1, 1.0, 5, '/', 'n')")));
    // The 50 kept rows still have the IDs 1 to 50, so the next one gets 51.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT MAX(ID) FROM tbl_file")), 51);
    // The version row itself is written by the start-up afterwards.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT DatabaseVersion FROM tbl_control ORDER BY ID DESC")), 20);
}

// The stored version is already the current one, so only the comparison of the schema can show
// that there is work to do.
TEST(CCreateDatabaseUpgrade, OneChangedIndexIsDroppedInOneStep)
{
    DbTestEnvironment env;
    QStringList progress;
    CCreateDatabase create([&progress](const QString& text) { progress << text; });
    createCurrentDatabaseOfUpgradeTest(create);
    setVersionRowsOfUpgradeTest({{35, QStringLiteral("4.1.1316")}});
    ASSERT_TRUE(dbExec(QStringLiteral("DROP INDEX IndCommentGlobalID")));
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE INDEX IndCommentGlobalID ON tbl_comment (GlobalID)")));
    DbLogCapture log;
    ASSERT_TRUE(create.update());
    EXPECT_TRUE(log.contains(QStringLiteral("database_version (35/4.1.1316) is current, but db schema has changed.")));
    // A single difference makes a single step, so the first report is already 100%.
    EXPECT_EQ(progress, QStringList{QStringLiteral("Updating Database 100%")});
    // The index is only dropped by update() and stays absent until createIndexes() runs.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IndCommentGlobalID'")), 0);
    ASSERT_TRUE(create.createIndexes());
    // The name alone would also match the plain index made above, so the stored SQL is checked for
    // UNIQUE.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IndCommentGlobalID' AND sql "
                                     "LIKE 'CREATE UNIQUE INDEX%'")),
              1);
}

// A database from before an index was added: the start-up's update and
// index pass give it the index, and the lookups that it is for search it
// instead of walking (or sorting) every row.
TEST(CCreateDatabaseUpgrade, LaterIndexesAreAddedAndUsed)
{
    struct Case
    {
        const char* index;
        // Statements whose plan must not name the index while it is absent and must name it once
        // it is back.
        QStringList lookups;
    };
    const QList<Case> cases = {
        // Parking an event finds its earlier parking by the event's ID.
        {"IndEventDelayedOriginalEventID",
         {QStringLiteral("SELECT * FROM tbl_eventdelayed WHERE OriginalEventID = 7"),
          QStringLiteral("SELECT DISTINCT DelayGroupID FROM tbl_eventdelayed WHERE OriginalEventID = 7 ORDER BY "
                         "DelayGroupID ASC"),
          QStringLiteral("DELETE FROM tbl_eventdelayed WHERE OriginalEventID = 7")}},
        // The clean-up's pages of packages, least recently used first.
        {"IndPackageAccessTime",
         {QStringLiteral("SELECT * FROM tbl_package WHERE (Status <= 1 or StatusUpdateTime < 5.0) AND Status NOT "
                         "IN(5,8) ORDER BY AccessTime ASC LIMIT 1000"),
          QStringLiteral("SELECT * FROM tbl_package WHERE (Status <= 1 or StatusUpdateTime < 5.0) AND Status NOT "
                         "IN(5,8) AND AccessTime > 3.0 ORDER BY AccessTime ASC LIMIT 1000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case gets its own database, so an index dropped in one round cannot affect the
        // next.
        DbTestEnvironment env;
        CCreateDatabase create;
        createCurrentDatabaseOfUpgradeTest(create);
        setVersionRowsOfUpgradeTest({{35, QStringLiteral("4.1.1316")}});
        const QString index = QString::fromLatin1(c.index);
        ASSERT_TRUE(dbExec(QStringLiteral("DROP INDEX %1").arg(index)));
        // EXPLAIN QUERY PLAN describes a statement without running it, so even the DELETE changes
        // nothing. Column 3 holds the text that names a used index, and one matching row is
        // enough.
        const auto planUsesIndex = [&index](const QString& sql) {
            // Not cached, because the same text is planned once without the index and once with
            // it.
            CDBQuery plan = CDBQuery::makeUncachedQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            bool uses = false;
            if (plan.execute()) {
                while (plan.next())
                    uses = uses || plan.value(3).toString().contains(index);
            }
            return uses;
        };
        // Checked before the upgrade as well, so that a match afterwards can be put down to the
        // restored index.
        for (const QString& sql : c.lookups)
            EXPECT_FALSE(planUsesIndex(sql)) << sql.toStdString();

        ASSERT_TRUE(create.update());
        ASSERT_TRUE(create.createIndexes());
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(index)), 1);
        for (const QString& sql : c.lookups)
            EXPECT_TRUE(planUsesIndex(sql)) << sql.toStdString();
        CDBSchemaDiff tables;
        CDBSchemaDiff indexes;
        ASSERT_TRUE(create.compareSchema(&tables, &indexes));
        EXPECT_EQ(indexes.m_Unchanged.size(), indexes.count());
    }
}

TEST(CCreateDatabaseUpgrade, VersionsOutsideTheRangeAreRefused)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    createCurrentDatabaseOfUpgradeTest(create);
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE tbl_extra ( ID INTEGER )")));
    struct Case
    {
        int version;
        QString kernel;
        QString assertion;
    };
    const Case cases[] = {
        {36, QStringLiteral("4.1.2000"), QStringLiteral("(database_version <= CURRENT_DATABASE_VERSION)")},
        {1, QStringLiteral("3.0.100"), QStringLiteral("(database_version >= UPGRADE_DATABASE_VERSION)")},
        {30, QStringLiteral("5.0.100"), QStringLiteral("getMajorNo()")},
    };
    for (const Case& c : cases) {
        // Two equal rows, because a lone row can be relabelled while it is read, as 2 becomes 3 in
        // the version test. With a second row the number is taken as it stands.
        setVersionRowsOfUpgradeTest({{c.version, c.kernel}, {c.version, c.kernel}});
        DbLogCapture log;
        EXPECT_FALSE(create.update());
        EXPECT_TRUE(log.contains(c.assertion)) << log.text().toStdString();
        // This table is not part of the schema, so an update that went ahead would drop it.
        // Finding it shows that the refusal came before any change.
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'tbl_extra'")), 1);
    }
}

// After a rename SQLite stores the table name in quotes, so the SQL text differs from the
// definition although the table is the same. Without allowance for this, the table would be
// rebuilt for nothing.
TEST(CCreateDatabaseUpgrade, RenamedTableQuotingCountsAsUnchanged)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    createCurrentDatabaseOfUpgradeTest(create);
    ASSERT_TRUE(create.renameTable(QStringLiteral("tbl_comment"), QStringLiteral("tbl_comment2")));
    ASSERT_TRUE(create.renameTable(QStringLiteral("tbl_comment2"), QStringLiteral("tbl_comment")));
    CDBSchemaDiff tables;
    CDBSchemaDiff indexes;
    ASSERT_TRUE(create.compareSchema(&tables, &indexes));
    EXPECT_EQ(tables.m_Unchanged.size(), 29);
}

TEST(CCreateDatabaseRebuild, CopyKeepsSharedColumns)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE S (ID INTEGER, A TEXT, B TEXT)")));
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE D (ID INTEGER, B TEXT, C INTEGER DEFAULT 7)")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO S VALUES (1, 'a1', 'b1'), (2, 'a2', 'b2')")));
    // Columns are matched by name, not position: B is third in S and second in D. A has no
    // counterpart and is left out, while C is not in S and takes its default of 7.
    ASSERT_TRUE(create.copyTableData(QStringLiteral("S"), QStringLiteral("D")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM D WHERE B = 'b' || ID AND C = 7")), 2);
}

TEST(CCreateDatabaseRebuild, UpdateTableRefusals)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    createCurrentDatabaseOfUpgradeTest(create);
    // A name that already has the prefix of a temporary copy is refused, and so is SQLite's own
    // sqlite_sequence.
    EXPECT_FALSE(create.updateTable(QStringLiteral("temptbl_file")));
    EXPECT_FALSE(create.updateTable(QStringLiteral("sqlite_sequence")));
    // Unlike updateTable(), this accepts sqlite_sequence and reports success.
    EXPECT_TRUE(create.restoreTable(QStringLiteral("sqlite_sequence")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, CreateTime, "
                                      "GlobalID) VALUES (1, 1, 1, 1, 1.0, 'c1')")));
    // Takes the name that the rebuild needs for its copy, so updateTable() has to stop before it
    // touches the original and its row.
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE temptbl_comment ( ID INTEGER )")));
    DbLogCapture log;
    EXPECT_FALSE(create.updateTable(QStringLiteral("tbl_comment")));
    EXPECT_TRUE(log.contains(QStringLiteral("(nameExists && !tempNameExists)")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_comment")), 1);
    // The refusal must not leave a transaction open on the connection.
    EXPECT_EQ(CDBConnectionPool::aquireDefault()->nestingCount(), 0);
}

// Builds two states that an interrupted rebuild can leave, a copy without its original and an
// original beside a leftover copy, and expects one pass to repair both.
TEST(CCreateDatabaseRecovery, RestoresInterruptedRebuilds)
{
    DbTestEnvironment env;
    QStringList progress;
    CCreateDatabase create([&progress](const QString& text) { progress << text; });
    createCurrentDatabaseOfUpgradeTest(create);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, CreateTime, "
                                          "GlobalID) VALUES (1, %1, 1, 1, 1.0, 'c%1')")
                               .arg(i)));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_history (SpaceID, Origin, Event, Status, SpaceName, Subject) "
                                          "VALUES (1, 1, 1, 100, 's', 'x%1')")
                               .arg(i)));
    // tbl_comment lost between drop and rename: only its copy exists.
    QString copy = create.tableDefinitions().value(QStringLiteral("tbl_comment")).m_Sql;
    // Turns the current definition into the statement for the copy, so that both have the same
    // columns.
    copy.replace(QStringLiteral("tbl_comment"), QStringLiteral("temptbl_comment"));
    ASSERT_TRUE(dbExec(copy));
    ASSERT_TRUE(create.copyTableData(QStringLiteral("tbl_comment"), QStringLiteral("temptbl_comment")));
    // Dropped only after the copy has been filled; from here on the five rows exist in
    // temptbl_comment alone.
    ASSERT_TRUE(create.dropTable(QStringLiteral("tbl_comment")));
    // tbl_history exists next to a leftover copy.
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE temptbl_history ( ID INTEGER, junk TEXT )")));

    bool recovery = true;
    int resets = 0;
    // The first callback tells whether recovery is wanted, the second withdraws the request. Both
    // work on local variables, so the test can see the switch change and count the resets.
    create.setRecoverySwitch([&recovery] { return recovery; },
                             [&recovery, &resets] {
                                 recovery = false;
                                 ++resets;
                             });
    // Recovery replaces tables as the upgrade does, so the statement cache is off here too.
    CDBConnection::setStatementCacheEnabled(false);
    ASSERT_TRUE(create.checkDatabase());
    CDBConnection::setStatementCacheEnabled(true);
    EXPECT_FALSE(recovery);
    // The request has to be withdrawn exactly once; otherwise the next call would go through all
    // tables again.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_comment")), 5);
    // The existing original wins over the leftover copy: its three rows stay and the junk table is
    // removed.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_history WHERE Subject LIKE 'x%'")), 3);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'temp%'")), 0);
    // The restored tables keep their indexes.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                     "'tbl_history' AND name NOT LIKE 'sqlite%'")),
              2);
    // 31 rows (29 tables, the copy, sqlite_sequence): 3%, 6%, 9%, ...
    ASSERT_GE(progress.size(), 3);
    // Percentages are rounded down: 1 * 100 / 31 gives 3 and 2 * 100 / 31 gives 6.
    EXPECT_EQ(progress.at(0), QStringLiteral("Checking Database 3%"));
    EXPECT_EQ(progress.at(1), QStringLiteral("Checking Database 6%"));
    EXPECT_EQ(progress.size(), 30); // 29 tables and sqlite_sequence

    CDBSchemaDiff tables;
    CDBSchemaDiff indexes;
    ASSERT_TRUE(create.compareSchema(&tables, &indexes));
    EXPECT_EQ(tables.m_Unchanged.size(), 29);
    EXPECT_EQ(tables.count(), 29);

    // Switch off: the pass does nothing.
    progress.clear();
    // The reset left recovery at false, so this call succeeds without a single progress report.
    EXPECT_TRUE(create.checkDatabase());
    EXPECT_TRUE(progress.isEmpty());
}
