#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/CCreateDatabase.h"

namespace {
struct StoredSchemaOfCreateTest
{
    QHash<QString, QString> tables;  // name -> sql
    QHash<QString, QString> indexes; // name -> sql
    QStringList internalTables;
};

StoredSchemaOfCreateTest readStoredSchemaOfCreateTest()
{
    StoredSchemaOfCreateTest schema;
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
    EXPECT_TRUE(query.execute());
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString name = query.value(1).toString();
        if (name.startsWith(QLatin1String("sqlite_"))) {
            if (type == QLatin1String("table"))
                schema.internalTables << name;
            continue;
        }
        (type == QLatin1String("table") ? schema.tables : schema.indexes).insert(name, query.value(2).toString());
    }
    return schema;
}
} // namespace

TEST(CCreateDatabase, ColumnTextsAndDefinitions)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    EXPECT_EQ(create.columnTypeText(QStringLiteral("GlobalID"), 2, 40, true, false, 0),
              QStringLiteral("GlobalID TEXT COLLATE BINARY NULL"));
    EXPECT_EQ(create.columnTypeText(QStringLiteral("ServerVersionCount"), 0, 0, false, false, 7),
              QStringLiteral("ServerVersionCount INTEGER NOT NULL DEFAULT 4294967295"));
    EXPECT_EQ(create.columnTypeText(QStringLiteral("ID"), 0, 0, false, true, 0),
              QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"));
    EXPECT_EQ(create.columnTypeText(QStringLiteral("X"), 14, 0, true, false, 9), QStringLiteral("X NULL"));
    EXPECT_EQ(create.tableDefinitions().size(), 29);
    EXPECT_EQ(create.indexDefinitions().size(), 32);

    // The first definition of a name wins.
    const CDBDefinition before = create.tableDefinitions().value(QStringLiteral("tbl_control"));
    create.tableStatement(QStringLiteral("tbl_control"), 0, {QStringLiteral("ID INTEGER")});
    EXPECT_EQ(create.tableDefinitions().value(QStringLiteral("tbl_control")), before);

    const CDBDefinition table(CDBDefinition::eTable, QStringLiteral("t"), QStringLiteral("t"),
                              QStringLiteral("CREATE TABLE IF NOT EXISTS t (  a  )"));
    EXPECT_EQ(table.m_Sql, QStringLiteral("CREATE TABLE IF NOT EXISTS t ( a )"));
    EXPECT_TRUE(table.isValid());
    EXPECT_EQ(table, CDBDefinition(CDBDefinition::eTable, QStringLiteral("t"), QStringLiteral("t"),
                                   QStringLiteral("CREATE TABLE t ( a )")));
    EXPECT_NE(table, CDBDefinition(CDBDefinition::eTable, QStringLiteral("t"), QStringLiteral("t"),
                                   QStringLiteral("CREATE TABLE t ( b )")));
    EXPECT_FALSE(CDBDefinition(CDBDefinition::eIndex, QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("x"))
                     .isValid());
    EXPECT_TRUE(CDBDefinition().isNull());
}

TEST(CCreateDatabase, NewDatabaseHoldsExactlyTheSchema)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    EXPECT_EQ(create.tableCount(), 0);
    ASSERT_TRUE(create.compactDatabase());
    ASSERT_TRUE(create.createIndexes());
    const StoredSchemaOfCreateTest stored = readStoredSchemaOfCreateTest();
    EXPECT_EQ(stored.tables.size(), 29);
    EXPECT_EQ(stored.indexes.size(), 32);
    EXPECT_EQ(stored.internalTables, QStringList{QStringLiteral("sqlite_sequence")});
    for (const CDBDefinition& def : create.tableDefinitions())
        EXPECT_EQ(CDBDefinition(CDBDefinition::eTable, def.m_Name, def.m_Name, stored.tables.value(def.m_Name)), def)
            << def.m_Name.toStdString();
    for (const CDBDefinition& def : create.indexDefinitions())
        EXPECT_EQ(CDBDefinition(CDBDefinition::eIndex, def.m_Name, def.m_TableName, stored.indexes.value(def.m_Name)),
                  def)
            << def.m_Name.toStdString();
    EXPECT_EQ(stored.tables.value(QStringLiteral("tbl_control")),
              QStringLiteral("CREATE TABLE tbl_control ( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, DatabaseVersion "
                             "INTEGER NOT NULL, KernelVersion TEXT COLLATE BINARY NULL )"));
    EXPECT_EQ(stored.indexes.value(QStringLiteral("IndFileSpaceIDPathNameFlags")),
              QStringLiteral("CREATE INDEX IndFileSpaceIDPathNameFlags ON tbl_file (SpaceID, Path, Name, Flags)"));
    EXPECT_EQ(create.tableCount(), 30);

    CDBSchemaDiff tables;
    CDBSchemaDiff indexes;
    ASSERT_TRUE(create.compareSchema(&tables, &indexes));
    EXPECT_EQ(tables.m_Unchanged.size(), 29);
    EXPECT_EQ(indexes.m_Unchanged.size(), 32);
    EXPECT_EQ(tables.count(), 29);
    EXPECT_EQ(indexes.count(), 32);

    // The version row of a new database.
    int version = 0;
    QString kernel;
    ASSERT_TRUE(create.readDatabaseVersion(0, &version, &kernel));
    EXPECT_EQ(version, 35);
    EXPECT_EQ(kernel, QStringLiteral("4.1.1316"));
    CDBQuery row = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT DatabaseVersion, KernelVersion FROM tbl_control"));
    ASSERT_TRUE(row.execute());
    ASSERT_EQ(row.numRows(), 1);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 35);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("4.1.1316"));

    // Creating again changes nothing.
    EXPECT_TRUE(create.compactDatabase());
    EXPECT_TRUE(create.createIndexes());
    EXPECT_EQ(readStoredSchemaOfCreateTest().tables, stored.tables);
    EXPECT_TRUE(create.update());
}

TEST(CCreateDatabase, FreshTablesWithoutIndexesNeedNoUpdate)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    ASSERT_TRUE(create.compactDatabase());
    // All tables unchanged, all indexes missing: nothing to do, no version read.
    EXPECT_TRUE(create.update());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_control")), 0);
}

TEST(CCreateDatabase, SchemaConstraintsAndDefaults)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    ASSERT_TRUE(create.compactDatabase());
    ASSERT_TRUE(create.createIndexes());
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_eventin (SpaceID, Event) VALUES (1, x'00')")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT Type FROM tbl_eventin")), 1);
    ASSERT_TRUE(dbExec(QStringLiteral(
        "INSERT INTO tbl_invitation (ServerMessageID, MessageText) VALUES (5, 'hello')")));
    CDBQuery read = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_invitation SET `Read` = 1 WHERE ID = ?"));
    read.bind(0, 1u);
    ASSERT_TRUE(read.execute());
    EXPECT_TRUE(read.checkRows(CDBQuery::Single));

    const QString space = QStringLiteral(
        "INSERT INTO tbl_space (Phase, Mode, GlobalID, URL, OriginalName, SpaceKey, CreationTime, PhaseChangeTime) "
        "VALUES (2, 0, 'g1', 'u', 'Name', 'k', 1.0, 1.0)");
    bool duplicate = false;
    CDBQuery first = CDBQuery::makeUncachedQuery(space);
    ASSERT_TRUE(first.execute(nullptr, &duplicate));
    EXPECT_FALSE(duplicate);
    CDBQuery second = CDBQuery::makeUncachedQuery(space);
    ASSERT_TRUE(second.execute(nullptr, &duplicate));
    EXPECT_TRUE(duplicate);
    CDBQuery count = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ServerVersionCount, PollInterval FROM tbl_space"));
    ASSERT_TRUE(count.execute());
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toULongLong(), 4294967295ull);
    EXPECT_EQ(count.value(1).toInt(), 3600);

    // Case-insensitive text columns compare without case.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_spacemeta (SpaceID, SpaceMetaName) VALUES (1, 'Colour')")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_spacemeta WHERE SpaceMetaName = 'COLOUR'")), 1);
}
