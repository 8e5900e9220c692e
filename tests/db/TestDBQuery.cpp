/*
 * Tests CDBQuery against a small SQLite table: binding, running, reading rows by position or name,
 * checking row counts, and the text logged on failure. Cached queries take bound values; uncached
 * ones run their SQL as written and ignore binds. A SELECT is normally read whole by execute, so
 * its count is known and its rows outlast later statements. The last test covers the exception, a
 * walk-once query inside a transaction, which must be walked or finished before the statement is
 * used again.
 */
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/CDBTransactionGuard.h"

namespace {
// Fills two rows, (1, n1, 10) and (2, n2, 20), on which the counts and values in the tests below
// rest. It returns void because ASSERT_TRUE needs that.
void makeQueryTestTableOfDBQueryTest()
{
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE q (ID INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
                                      "data BLOB, size INTEGER NOT NULL DEFAULT 0)")));
    for (int i = 1; i <= 2; ++i) {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO q (name, size) VALUES (?, ?)"));
        insert.bindString(0, QStringLiteral("n%1").arg(i));
        insert.bind(1, i * 10);
        ASSERT_TRUE(insert.execute());
    }
}
} // namespace

TEST(CDBQuery, ExpectationTexts)
{
    const QStringList expected = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("{0,1}"),
                                  QStringLiteral("0+"), QStringLiteral("1+"), QString()};
    // The index itself is passed as the expectation, so the order of the list must follow the
    // numeric values; 5 lies past the last one and gives an empty text.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(CDBQuery::expectationToString(i), expected.at(i));
}

TEST(CDBQuery, RowExpectationsAndTheirMessages)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    struct Case
    {
        QString sql;
        int expectation;
        bool met;
        QString message;
    };
    // A SELECT is judged by the rows it found, other statements by the rows they changed. The
    // UPDATE for ID 99 runs without error but changes 0 rows, so Single is not met. Failing the
    // expectation does not fail execute; it makes checkRows return false.
    const Case cases[] = {
        {QStringLiteral("SELECT * FROM q"), CDBQuery::NoneOrSingle, false,
         QStringLiteral("unexpected rowCount expected: {0,1} retrieved: 2")},
        {QStringLiteral("SELECT * FROM q WHERE ID > 5"), CDBQuery::NoneOrSingle, true, QString()},
        {QStringLiteral("SELECT * FROM q"), CDBQuery::SingleOrMore, true, QString()},
        {QStringLiteral("SELECT * FROM q WHERE ID = 1"), CDBQuery::Single, true, QString()},
        {QStringLiteral("SELECT * FROM q WHERE ID = 1"), CDBQuery::None, false,
         QStringLiteral("unexpected rowCount expected: 0 retrieved: 1")},
        {QStringLiteral("UPDATE q SET size = 1 WHERE ID = 99"), CDBQuery::Single, false,
         QStringLiteral("unexpected rowsAffected expected: 1 retrieved: 0")},
        {QStringLiteral("UPDATE q SET size = 1"), CDBQuery::NoneOrMore, true, QString()},
        {QStringLiteral("select * from q"), CDBQuery::NoneOrMore, true, QString()},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so that the check for an empty log sees nothing from an
        // earlier mismatch.
        DbLogCapture log;
        CDBQuery query = CDBQuery::makeUncachedQuery(c.sql);
        ASSERT_TRUE(query.execute()) << c.sql.toStdString();
        EXPECT_EQ(query.checkRows(c.expectation), c.met) << c.sql.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(log.contains(c.message)) << log.text().toStdString();
            EXPECT_TRUE(log.contains(c.sql));
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << log.text().toStdString();
        }
    }
    CDBQuery lower = CDBQuery::makeUncachedQuery(QStringLiteral("select * from q"));
    EXPECT_TRUE(lower.isSelect());
}

TEST(CDBQuery, CountOfAnInactiveQueryIsInvalid)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    DbLogCapture log;
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE q SET size = ? WHERE ID = ?"));
    // The query was never executed, so its count is -1. That is reported as invalid rather than
    // unexpected, and even NoneOrMore, which accepts 0, is not met.
    EXPECT_FALSE(query.checkRows(CDBQuery::NoneOrMore));
    EXPECT_TRUE(log.contains(QStringLiteral("invalid rowsAffected expected: 0+ retrieved: -1")));
}

TEST(CDBQuery, NullAndEmptyBindings)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO q (name, data) VALUES (?, ?)"));
    // A null QString or QByteArray is stored as NULL, an empty but non-null one as an empty value.
    // The two rows of the helper also have NULL data, but their names keep them out of both
    // counts.
    insert.bindString(0, QString());
    insert.bindByteArray(1, QByteArray());
    ASSERT_TRUE(insert.execute());
    insert.bindString(0, QStringLiteral(""));
    insert.bindByteArray(1, QByteArray(""));
    ASSERT_TRUE(insert.execute());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM q WHERE name IS NULL AND data IS NULL")), 1);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM q WHERE name = '' AND data IS NOT NULL")), 1);
}

TEST(CDBQuery, NamedGettersAndFirstRowReaders)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM q WHERE ID = ?"));
    query.bind(0, 2u);
    ASSERT_TRUE(query.execute());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.getUInt(QStringLiteral("ID")), 2u);
    EXPECT_EQ(query.getString(QStringLiteral("name")), QStringLiteral("n2"));
    EXPECT_EQ(query.getInt64(QStringLiteral("size")), 20);
    EXPECT_EQ(query.getDouble(QStringLiteral("size")), 20.0);
    // An unknown column gives an invalid QVariant, which the typed getters turn into 0 or an empty
    // string, so a misspelt name looks like an empty value.
    EXPECT_FALSE(query.value(QStringLiteral("missing")).isValid());
    EXPECT_EQ(query.getInt(QStringLiteral("missing")), 0);
    EXPECT_TRUE(query.getString(QStringLiteral("missing")).isEmpty());
    QStringList names = query.fieldNames(QStringLiteral("q"));
    // Sorting makes the check independent of column order; upper case sorts first, so q.ID leads.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("q.ID"), QStringLiteral("q.data"), QStringLiteral("q.name"),
                                  QStringLiteral("q.size")}));

    CDBQuery max = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT MAX(size), 'x' FROM q"));
    ASSERT_TRUE(max.execute());
    // The first-row readers need no call to next() and can be used repeatedly on the same result.
    // Column 1 holds the text 'x', which reads as 0.
    EXPECT_EQ(max.getFirstInt(), 20);
    EXPECT_EQ(max.getFirstUInt64(0), 20u);
    EXPECT_EQ(max.getFirstUInt(1), 0u);
    CDBQuery none = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT size FROM q WHERE ID > 100"));
    ASSERT_TRUE(none.execute());
    // No row also reads as 0 or empty, so these readers cannot tell a missing row from a stored 0.
    EXPECT_EQ(none.getFirstInt(), 0);
    EXPECT_TRUE(none.getFirstString().isEmpty());
}

TEST(CDBQuery, UncachedQueryIgnoresBinds)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM q WHERE ID = 1"));
    // Both binds are dropped: no value is kept, the SQL still runs with its literal 1, and the
    // debug text has no section for bound values.
    query.bind(0, 5);
    query.bindString(1, QStringLiteral("x"));
    EXPECT_FALSE(query.boundValue(0).isValid());
    EXPECT_TRUE(query.boundValues().isEmpty());
    ASSERT_TRUE(query.execute());
    EXPECT_EQ(query.toDebugString(), QStringLiteral("SELECT * FROM q WHERE ID = 1"));
}

TEST(CDBQuery, FailedStatementLogsItsBoundValuesWithoutSecrets)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    DbLogCapture log;
    CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO q (name, size) VALUES (?, ?)"));
    insert.bindString(0, QStringLiteral("secret-space-key"));
    // The default of 0 does not help here: SQLite applies it when a column is left out, not when
    // NULL is given explicitly.
    insert.bind(1, QVariant()); // NOT NULL column
    EXPECT_FALSE(insert.execute());
    EXPECT_TRUE(log.contains(QStringLiteral("execute failed:")));
    // Text is logged by its length, 16 for "secret-space-key", followed by a # part that is not
    // checked here. Byte arrays are treated alike, while numbers such as the 7 below appear in
    // full.
    EXPECT_TRUE(log.contains(QStringLiteral("INSERT INTO q (name, size) VALUES (?, ?)\n0 : <16 chars #")))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\n1 : NULL")));
    EXPECT_FALSE(log.contains(QStringLiteral("secret-space-key")));

    CDBQuery noValues = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM q"));
    EXPECT_EQ(noValues.toDebugString(), QStringLiteral("SELECT * FROM q\n- no bound values"));
    CDBQuery numbers = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM q WHERE ID = ? AND size = ?"));
    numbers.bind(0, 7u);
    numbers.bindByteArray(1, QByteArray("key"));
    EXPECT_TRUE(numbers.toDebugString().contains(QStringLiteral("\n0 : 7\n1 : <3 bytes #")))
        << numbers.toDebugString().toStdString();
}

TEST(CDBQuery, SelectResultIsReadWholeAndWalkedAfterwards)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT ID FROM q ORDER BY ID"));
    int rows = -1;
    ASSERT_TRUE(query.execute(&rows));
    // The count is known before the first next() because execute has already read all rows; the
    // cursor still stands before the first one.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(query.at(), QSql::BeforeFirstRow);
    // Another statement may run before the rows are walked.
    ASSERT_TRUE(dbExec(QStringLiteral("DELETE FROM q")));
    QList<int> ids;
    while (query.next())
        ids << query.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    EXPECT_EQ(query.numRows(), 2);
}

// A walk-once SELECT inside a transaction gives its rows straight from the
// statement; outside one, and for every other user of the same cached
// statement, the rows are read whole as before.
TEST(CDBQuery, WalkOnceRowsComeStraightOnlyInsideATransaction)
{
    DbTestEnvironment env;
    makeQueryTestTableOfDBQueryTest();
    const QString sql = QStringLiteral("SELECT ID, name FROM q ORDER BY ID");
    const auto walk = [](CDBQuery& query) {
        QList<int> ids;
        while (query.next())
            ids << query.getInt(QStringLiteral("ID"));
        return ids;
    };
    struct Case
    {
        bool inTransaction;
        bool walkOnce;
        bool straight;
    };
    // All rounds share one SQL text and so one cached statement. The straight round comes first,
    // so the second also shows that its forward-only mode does not carry over to a plain user.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transaction " << c.inTransaction << " walk once " << c.walkOnce);
        CDBTransactionGuard transaction;
        if (c.inTransaction) {
            ASSERT_TRUE(transaction.begin());
        }
        CDBQuery query = CDBQuery::makeCachedQuery(sql);
        query.setWalkOnce(c.walkOnce);
        int rows = -1;
        ASSERT_TRUE(query.execute(&rows));
        EXPECT_EQ(query.isForwardOnly(), c.straight);
        // Rows taken straight from the statement are not counted in advance, so execute reports -1
        // instead of 2.
        EXPECT_EQ(rows, c.straight ? -1 : 2);
        EXPECT_EQ(walk(query), (QList<int>{1, 2}));
        if (!c.straight) {
            EXPECT_EQ(query.numRows(), 2);
        }
        if (c.inTransaction) {
            ASSERT_TRUE(transaction.commit());
        }
    }

    // Stopped after the first row and finished: the statement holds nothing,
    // and the next plain user of it gets every row with their count.
    {
        // The block ends the guard and both queries before the writer thread starts.
        CDBTransactionGuard transaction;
        ASSERT_TRUE(transaction.begin());
        CDBQuery query = CDBQuery::makeCachedQuery(sql);
        query.setWalkOnce(true);
        ASSERT_TRUE(query.execute());
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.getInt(QStringLiteral("ID")), 1);
        query.finish();
        EXPECT_FALSE(query.isActive());
        // This takes the same cached statement while the first query object still exists; finish()
        // has released it, so the rows start again from ID 1.
        CDBQuery plain = CDBQuery::makeCachedQuery(sql);
        ASSERT_TRUE(plain.execute());
        EXPECT_FALSE(plain.isForwardOnly());
        EXPECT_EQ(plain.numRows(), 2);
        EXPECT_EQ(walk(plain), (QList<int>{1, 2}));
        ASSERT_TRUE(transaction.commit());
    }
    // After the commit no read stays open: another connection can write.
    std::thread writer([] {
        CDBQuery insert = CDBQuery::makeUncachedQuery(QStringLiteral("INSERT INTO q (name) VALUES ('n3')"));
        EXPECT_TRUE(insert.execute());
    });
    // Joining first ensures the insert is done before the count: two rows from the helper plus n3
    // make 3.
    writer.join();
    CDBQuery count = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM q"));
    ASSERT_TRUE(count.execute());
    EXPECT_EQ(count.getFirstInt(), 3);
}
