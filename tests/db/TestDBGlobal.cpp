/*
 * Tests the helpers that turn user text into SQLite LIKE and GLOB patterns, conditions and case
 * ranges, then error logging, connection options and the start and stop of the data base folder.
 * Patterns are checked first as text and then by running them on a table, where pattern and
 * condition must be built with the same glob setting. Connection options and configured paths are
 * shared by the whole process, so the tests that change them set up a known state first.
 */
#include <QSqlError>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/CDBConnectOptions.h"
#include "db/CDBGlobal.h"

namespace {
struct MatchPatternCase
{
    const char* text;
    int matchType;
    bool bound;
    bool glob;
    const char* expected;
};
} // namespace

TEST(CDBGlobal, MatchPatternsEscapeSpecialCharacters)
{
    // LIKE patterns escape %, _ and ^ with ^, so "50%_off^" becomes "50^%^_off^^" before the
    // closing wildcard is added. GLOB has no escape character, so [, * and ? are each put in
    // brackets, while a lone ] and the backslash stay as they are. A single quote is doubled just
    // when the pattern is not bound, because it then becomes part of an SQL literal.
    const MatchPatternCase cases[] = {
        {"50%_off^", CDBGlobal::BeginsWith, true, false, "50^%^_off^^%"},
        {"it's", CDBGlobal::Contains, false, false, "%it''s%"},
        {"it's", CDBGlobal::Contains, true, false, "%it's%"},
        {"abc", CDBGlobal::EndsWith, true, false, "%abc"},
        {"abc", CDBGlobal::Exact, true, false, "abc"},
        {"/a[1]/b*", CDBGlobal::BeginsWith, true, true, "/a[[]1[]]/b[*]*"},
        {"x\\*", CDBGlobal::Exact, true, true, "x\\[*]"},
        {"what?", CDBGlobal::Contains, true, true, "*what[?]*"},
        {"o'k", CDBGlobal::EndsWith, false, true, "*o''k"},
        {"sqlite_", CDBGlobal::BeginsWith, true, false, "sqlite^_%"},
    };
    for (const MatchPatternCase& c : cases) {
        EXPECT_EQ(CDBGlobal::makeMatchPattern(QString::fromUtf8(c.text), c.matchType, c.bound, c.glob),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(CDBGlobal, WrongMatchTypeAssertsAndKeepsTheEscapedText)
{
    DbLogCapture log;
    // 7 is no match type: the text is still escaped, but no wildcard is added, so the result
    // equals that of an exact match.
    EXPECT_EQ(CDBGlobal::makeMatchPattern(QStringLiteral("a%"), 7, true, false), QStringLiteral("a^%"));
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERT: \"false\"")));
}

TEST(CDBGlobal, MatchConditions)
{
    // The blanks at both ends let a condition be appended straight after a keyword such as WHERE.
    // Its column name is inserted as given, and the bound form leaves one placeholder for the
    // pattern.
    EXPECT_EQ(CDBGlobal::makeMatchCondition(QStringLiteral("F.Path"), false, true), QStringLiteral(" F.Path GLOB ? "));
    EXPECT_EQ(CDBGlobal::makeMatchCondition(QStringLiteral("name"), true, false),
              QStringLiteral(" name NOT LIKE (? || '') ESCAPE '^' "));
    EXPECT_EQ(CDBGlobal::makeInlineMatchCondition(QStringLiteral("Subject"), QStringLiteral("it's"),
                                                  CDBGlobal::Contains, false, false),
              QStringLiteral(" Subject LIKE '%it''s%' ESCAPE '^' "));
    EXPECT_EQ(CDBGlobal::makeInlineMatchCondition(QStringLiteral("Path"), QStringLiteral("/a*"), CDBGlobal::BeginsWith,
                                                  true, true),
              QStringLiteral(" Path NOT GLOB '/a[*]*' "));
}

TEST(CDBGlobal, PatternsMatchLiterallyInSQLite)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v TEXT)")));
    // The values come in pairs: one holds the special characters, the other is what they would
    // match as wildcards. Unescaped, "/a[1]/b*" would also find "/a1/bxc", since [1] matches the 1
    // and * the rest.
    const QStringList values = {QStringLiteral("50%_off^x"), QStringLiteral("50xyoff^x"), QStringLiteral("/a[1]/b*c"),
                                QStringLiteral("/a1/bxc"), QStringLiteral("x\\*"), QStringLiteral("x\\y")};
    for (const QString& v : values) {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO t (v) VALUES (?)"));
        insert.bindString(0, v);
        ASSERT_TRUE(insert.execute());
    }
    struct Case
    {
        QString text;
        int type;
        bool glob;
        QStringList expected;
    };
    // LIKE ignores the case of ASCII letters, so "50%_OFF^X" finds the lower-case row even as an
    // exact match. Every case expects a single row, so the query needs no ORDER BY.
    const Case cases[] = {
        {QStringLiteral("50%_off^"), CDBGlobal::BeginsWith, false, {QStringLiteral("50%_off^x")}},
        {QStringLiteral("50%_OFF^X"), CDBGlobal::Exact, false, {QStringLiteral("50%_off^x")}},
        {QStringLiteral("XY"), CDBGlobal::Contains, false, {QStringLiteral("50xyoff^x")}},
        {QStringLiteral("/a[1]/b*"), CDBGlobal::BeginsWith, true, {QStringLiteral("/a[1]/b*c")}},
        {QStringLiteral("x\\*"), CDBGlobal::Exact, true, {QStringLiteral("x\\*")}},
    };
    for (const Case& c : cases) {
        CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT v FROM t WHERE") +
                                                   CDBGlobal::makeMatchCondition(QStringLiteral("v"), false, c.glob));
        // The pattern is built as bound because it goes through bindString; doubled quotes would
        // be searched for literally.
        query.bindString(0, CDBGlobal::makeMatchPattern(c.text, c.type, true, c.glob));
        ASSERT_TRUE(query.execute());
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        EXPECT_EQ(found, c.expected) << c.text.toStdString();
    }
}

TEST(CDBGlobal, CaseVariantRangesSplitTheFirstLetters)
{
    using Ranges = QVector<QPair<QString, QString>>;
    const auto pair = [](const char* low, const char* high) {
        return QPair<QString, QString>(QString::fromUtf8(low), QString::fromUtf8(high));
    };
    // The number counts letters to split, not characters: "12ab" with 2 skips the digits and gives
    // 2 * 2 = 4 ranges, while "1234" has no letters and gives one. In byte order upper case sorts
    // before lower, so "F1.BIN" to "F1.bin" also takes in "F1.Bin". Such a range can hold other
    // names too, for example "F1.Zoo".
    EXPECT_EQ(CDBGlobal::caseVariantRanges(QStringLiteral("1234"), 2), Ranges{pair("1234", "1234")});
    EXPECT_EQ(CDBGlobal::caseVariantRanges(QStringLiteral("12ab"), 2),
              (Ranges{pair("12AB", "12AB"), pair("12Ab", "12Ab"), pair("12aB", "12aB"), pair("12ab", "12ab")}));
    // Past the split letters each range runs from upper to lower case.
    EXPECT_EQ(CDBGlobal::caseVariantRanges(QStringLiteral("f1.bin"), 1),
              (Ranges{pair("F1.BIN", "F1.bin"), pair("f1.BIN", "f1.bin")}));
    // Only ASCII letters have two cases here, as in LIKE.
    EXPECT_EQ(CDBGlobal::caseVariantRanges(QString::fromUtf8("\xc3\xa4x"), 0),
              Ranges{pair("\xc3\xa4X", "\xc3\xa4x")});
    EXPECT_EQ(CDBGlobal::caseVariantRanges(QString(), 2), Ranges{pair("", "")});
    // A lone surrogate is not valid Unicode text and gives no range at all, unlike the empty
    // string above, which gives one empty range.
    EXPECT_TRUE(CDBGlobal::caseVariantRanges(QString(QChar(0xdc00)), 2).isEmpty());
}

TEST(CDBGlobal, CheckSqlErrorLogsTypeNumberAndText)
{
    DbLogCapture log;
    // A default QSqlError means no error: the check returns true and logs nothing.
    EXPECT_TRUE(CDBGlobal::checkSqlError(QSqlError()));
    EXPECT_TRUE(log.lines().isEmpty());
    const QSqlError error(QStringLiteral("driver"), QStringLiteral("UNIQUE constraint failed"),
                          QSqlError::StatementError, QStringLiteral("19"));
    EXPECT_FALSE(CDBGlobal::checkSqlError(error));
    // QSqlError::text() joins the database and driver texts, so it is reused here; the second
    // error has no driver text and logs just "x".
    EXPECT_TRUE(log.contains(QStringLiteral("StatementError: [19] ") + error.text())) << log.text().toStdString();
    EXPECT_FALSE(CDBGlobal::checkSqlError(QSqlError(QString(), QStringLiteral("x"), QSqlError::UnknownError,
                                                    QStringLiteral("1"))));
    EXPECT_TRUE(log.contains(QStringLiteral("UnknownError: [1] x")));
}

TEST(CDBConnectOptions, DefaultsAndStoredOptions)
{
    // The options outlive a test, so they are reset here and again at the end, to keep the stored
    // path from reaching later tests.
    CDBConnectOptions::resetAll();
    CDBConnectOptions::setSqliteDefaults(QStringLiteral("quillmere.sqlite"), QStringLiteral("/data/sqltemp/"));
    const CDBConnectOptions defaults = CDBConnectOptions::get(CDBConnection::eSQLite);
    EXPECT_EQ(defaults.m_DatabaseName, QStringLiteral("quillmere.sqlite"));
    // The trailing slash of the given folder is dropped in the option string.
    EXPECT_EQ(defaults.m_ConnectOptions, QStringLiteral("QSQLITE_OPEN_NOMUTEX;QSQLITE_TEMP_DIRECTORY=/data/sqltemp"));
    EXPECT_EQ(defaults.m_Port, -1);
    EXPECT_TRUE(defaults.m_HostName.isEmpty());

    CDBConnectOptions stored;
    stored.m_DatabaseName = QStringLiteral("/x/quillmere.sqlite");
    stored.m_Port = 0;
    CDBConnectOptions::set(CDBConnection::eSQLite, stored);
    EXPECT_EQ(CDBConnectOptions::get(CDBConnection::eSQLite).m_DatabaseName, QStringLiteral("/x/quillmere.sqlite"));

    DbLogCapture log;
    // An unsupported driver type is logged and yields empty options with port -1, not the SQLite
    // ones stored above.
    const CDBConnectOptions ibase = CDBConnectOptions::get(CDBConnection::eIBase);
    EXPECT_TRUE(log.contains(QStringLiteral("QIBASE not supported ...")));
    EXPECT_TRUE(ibase.m_DatabaseName.isEmpty());
    EXPECT_EQ(ibase.m_Port, -1);
    CDBConnectOptions::resetAll();
}

TEST(CDataBase, StartUpRecreatesTheTemporaryFolder)
{
    QmTestDir dir;
    // Pooled connections go first, before the configured paths change. Configuring only sets the
    // paths; the folder appears with startUp.
    CDBConnectionPool::removeAll();
    CDataBase::configure(dir.path());
    const QString temp = dir.filePath(QStringLiteral("sqltemp"));
    EXPECT_EQ(CDataBase::sqlTempPath(), temp);
    EXPECT_EQ(CDataBase::databaseFilePath(), dir.filePath(QStringLiteral("quillmere.sqlite")));
    EXPECT_FALSE(QDir(temp).exists());
    EXPECT_TRUE(dataBase()->startUp());
    EXPECT_TRUE(QDir(temp).exists());
    EXPECT_TRUE(dataBase()->startUp()); // empty leftover: removed and made again
    EXPECT_TRUE(QDir(temp).exists());
    EXPECT_TRUE(CDBConnectOptions::get(CDBConnection::eSQLite)
                    .m_ConnectOptions.endsWith(QStringLiteral("QSQLITE_TEMP_DIRECTORY=") + temp));
    EXPECT_TRUE(dataBase()->shutDown());
    EXPECT_FALSE(QDir(temp).exists());
    EXPECT_TRUE(QDir(dir.path()).exists()); // never the data directory itself
}
