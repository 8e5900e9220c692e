/*
 * Checks the statements CDBAPI builds for a table and column named by the caller, by their exact
 * text and by the rows they return or leave behind. Tests that need a database create a
 * DbTestEnvironment first, fill a table and read it back through idsOfDBAPITest or dbCount. Two of
 * them share one queue of thirty rows, so their expected ids and counts depend on the insert
 * pattern of that helper. Failing statements come last in a test, after a DbLogCapture is in
 * place.
 */
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/CDBAPI.h"
#include "db/CDBPreparedStatementCache.h"

namespace {
void makeQueueOfDBAPITest()
{
    ASSERT_TRUE(dbExec(QStringLiteral(
        "CREATE TABLE tbl_transferload (ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, SpaceID INTEGER, Size INTEGER)")));
    // Spaces 4, 7, 9, 4, 7, 4 ... ids 1..30
    const int spaces[] = {4, 7, 9};
    // Row i gets id i + 1, Size i and space spaces[i % 3]. Space 4 thus owns ids 1, 4 ... 28,
    // space 7 owns 2, 5 ... 29 and space 9 owns 3, 6 ... 30, ten each.
    for (int i = 0; i < 30; ++i) {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO tbl_transferload (SpaceID, Size) VALUES (?, ?)"));
        insert.bind(0, spaces[i % 3]);
        insert.bind(1, i);
        ASSERT_TRUE(insert.execute());
    }
}

// Reads from the query's current position to its end, so a second call on the same execution finds
// nothing.
QList<quint32> idsOfDBAPITest(CDBQuery& query)
{
    QList<quint32> ids;
    while (query.next())
        ids << query.getUInt(QStringLiteral("ID"));
    return ids;
}
} // namespace

TEST(CDBAPI, HistoryStatusLists)
{
    EXPECT_EQ(CDBAPI::historyStatusListBelow500(),
              QStringLiteral("100, 110, 120, 125, 130, 140, 145, 290, 300, 310"));
    EXPECT_EQ(CDBAPI::historyStatusListFrom500(), QStringLiteral("500, 510, 700"));
}

TEST(CDBAPI, SelectRowsByColumnTextsAndPaging)
{
    DbTestEnvironment env;
    makeQueueOfDBAPITest();
    CDBPreparedStatementCache* cache = CDBConnectionPool::aquireDefault()->statementCache();
    CDBAPI api;

    // The helper's insert is already in the cache, so the test compares with a starting size
    // instead of a fixed number.
    int cached = cache->size();
    CDBQuery one = api.selectRowsOfSpace(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 4, QString(), 0, 0);
    // The two spaces before ORDER BY are part of the expected text; a change in spacing alone
    // fails the test.
    EXPECT_EQ(one.lastQuery(), QStringLiteral("SELECT * FROM tbl_transferload WHERE SpaceID = ?  ORDER BY ID ASC"));
    EXPECT_EQ(one.boundValues().size(), 1);
    EXPECT_EQ(cache->size(), cached + 1);
    EXPECT_EQ(idsOfDBAPITest(one).size(), 10);

    cached = cache->size();
    CDBQuery three = api.selectRowsByColumn(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), {4, 7, 9},
                                            QString(), 0, 0);
    EXPECT_EQ(three.lastQuery(),
              QStringLiteral("SELECT * FROM tbl_transferload WHERE SpaceID IN (4, 7, 9)  ORDER BY ID ASC"));
    EXPECT_EQ(cache->size(), cached); // literal text, not cached
    EXPECT_EQ(idsOfDBAPITest(three).size(), 30);

    // An empty list still gives an executed query, so a caller can loop over the result without a
    // special case.
    CDBQuery empty = api.selectRowsByColumn(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), {},
                                            QString(), 0, 0);
    EXPECT_TRUE(empty.isActive());
    EXPECT_TRUE(idsOfDBAPITest(empty).isEmpty());

    // A limit of 3 after id 12: of the ids 1, 4, 7, 10, 13, 16, 19 ... of space 4, the first three
    // above 12 are 13, 16 and 19.
    CDBQuery page = api.selectRowsOfSpace(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 4, QString(),
                                          3, 12);
    EXPECT_EQ(page.lastQuery(),
              QStringLiteral("SELECT * FROM tbl_transferload WHERE SpaceID = ?  AND ID > ? ORDER BY ID ASC LIMIT ?"));
    EXPECT_EQ(idsOfDBAPITest(page), (QList<quint32>{13, 16, 19}));

    // With a limit of 1 and no starting id the text has no ORDER BY, so which row comes back is
    // left open and the test checks just the count.
    CDBQuery single = api.selectRowsOfSpace(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 7, QString(),
                                            1, 0);
    EXPECT_EQ(single.lastQuery(), QStringLiteral("SELECT * FROM tbl_transferload WHERE SpaceID = ?  LIMIT ?"));
    EXPECT_EQ(idsOfDBAPITest(single).size(), 1);

    // A negative limit adds no LIMIT. The extra condition is put into the text as it is, which
    // leaves one bound value. Size > 20 means id > 21, so id 21 of space 9 drops out and 24, 27
    // and 30 remain.
    CDBQuery negative = api.selectRowsOfSpace(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 9,
                                              QStringLiteral("Size > 20"), -5, 0);
    EXPECT_EQ(negative.lastQuery(),
              QStringLiteral("SELECT * FROM tbl_transferload WHERE SpaceID = ?  AND Size > 20 ORDER BY ID ASC"));
    EXPECT_EQ(negative.boundValues().size(), 1);
    EXPECT_EQ(idsOfDBAPITest(negative), (QList<quint32>{24, 27, 30}));
}

TEST(CDBAPI, DeleteAndHasRows)
{
    DbTestEnvironment env;
    makeQueueOfDBAPITest();
    CDBAPI api;
    EXPECT_TRUE(api.hasRows(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 9));
    EXPECT_TRUE(api.deleteRows(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 9));
    EXPECT_FALSE(api.hasRows(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 9));
    // Deleting nothing is a success too; 30 rows less the ten of space 9 leave 20.
    EXPECT_TRUE(api.deleteRows(QStringLiteral("tbl_transferload"), QStringLiteral("SpaceID"), 12345));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_transferload")), 20);
    EXPECT_TRUE(api.deleteAllRows(QStringLiteral("tbl_transferload")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_transferload")), 0);
    DbLogCapture log;
    // A false from hasRows can mean a failed statement as well as an empty result.
    EXPECT_FALSE(api.hasRows(QStringLiteral("no_table"), QStringLiteral("SpaceID"), 1));
    EXPECT_FALSE(api.deleteAllRows(QStringLiteral("no_table")));
}

TEST(CDBAPI, ConditionalUpdateChangesOnlyOtherValues)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE tbl_space (ID INTEGER PRIMARY KEY AUTOINCREMENT, Phase INTEGER, "
                                      "LogPosition TEXT)")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_space (Phase) VALUES (2)")));
    CDBAPI api;
    CDBQuery check = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT Phase FROM tbl_space WHERE ID = 1"));
    // Phase is already 2, and the call still returns true: the result tells that the statement
    // ran, not that a row changed.
    EXPECT_TRUE(api.updateColumnIfChanged(1, QStringLiteral("tbl_space"), QStringLiteral("Phase"), 2));
    EXPECT_TRUE(api.updateColumnIfChanged(1, QStringLiteral("tbl_space"), QStringLiteral("Phase"), 3));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT Phase FROM tbl_space WHERE ID = 1")), 3);
    // A NULL column counts as different.
    EXPECT_TRUE(api.updateColumnIfChanged(1, QStringLiteral("tbl_space"), QStringLiteral("LogPosition"),
                                          QStringLiteral("p1")));
    // The insert left LogPosition NULL. In SQL a plain <> with NULL yields NULL and matches no
    // row, so the condition has to treat NULL apart.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_space WHERE LogPosition = 'p1'")), 1);
    EXPECT_TRUE(api.setSpaceColumn(1, QStringLiteral("Phase"), 7));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT Phase FROM tbl_space WHERE ID = 1")), 7);
    DbLogCapture log;
    EXPECT_FALSE(api.updateColumnIfChanged(1, QStringLiteral("tbl_space"), QStringLiteral("NoColumn"), 1));
}
