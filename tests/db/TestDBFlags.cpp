/*
 * Checks the lists of flag words that CDBFileFlag and CDBVersionFlag produce for SQL IN clauses.
 * Each list is parsed into a set of numbers and compared with fixed counts or sample words and,
 * for file flags, with the predicates that test a word in code. The last test runs one list
 * against a real table. A kind past the last one must log an assertion and still return, with an
 * empty list or false.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"

namespace {
QSet<int> wordsOfFlagsTest(const QString& list)
{
    QSet<int> words;
    // Splitting an empty string still yields one empty part, which toInt turns into 0, so without
    // this check an empty list would come back as {0}.
    if (list.isEmpty())
        return words;
    for (const QString& part : list.split(QLatin1Char(',')))
        words.insert(part.toInt());
    return words;
}
} // namespace

TEST(CDBFileFlag, Validity)
{
    EXPECT_EQ(CDBFileFlag::mask(), 0xFFu);
    // One bit can decide: 0x6 is valid but 0x26 is not, and 0x80 fails alone while 0x87, which is
    // 0x7 plus 0x80, passes.
    for (unsigned w : {0x0u, 0x2u, 0x9u, 0x26u, 0x12u, 0x42u, 0x80u})
        EXPECT_FALSE(CDBFileFlag::isValidWord(w)) << w;
    for (unsigned w : {0x1u, 0x4u, 0x5u, 0x6u, 0x87u})
        EXPECT_TRUE(CDBFileFlag::isValidWord(w)) << w;
    int valid = 0;
    for (unsigned w = 0; w < 256; ++w)
        valid += CDBFileFlag::isValidWord(w) ? 1 : 0;
    EXPECT_EQ(valid, 72);
}

TEST(CDBFileFlag, FilterKindsYieldTheirWordCounts)
{
    const int counts[] = {36, 36, 72, 32, 32, 64, 16, 32, 48, 8, 16, 24, 8, 16, 24,
                          4,  4,  8,  2,  4,  6,  54, 18, 16, 32, 42, 2, 40, 18, 18};
    for (int kind = 0; kind < 30; ++kind) {
        const QString list = CDBFileFlag::getSqlValues(kind);
        EXPECT_FALSE(list.contains(QLatin1Char(' ')));
        const QSet<int> words = wordsOfFlagsTest(list);
        // The set drops repeats and the split below keeps them: "7,7" would give 1 here and 2
        // there.
        EXPECT_EQ(words.size(), counts[kind]) << "kind " << kind;
        EXPECT_EQ(list.split(QLatin1Char(',')).size(), counts[kind]) << "each word once, kind " << kind;
        EXPECT_EQ(CDBFileFlag::getSqlValues(kind), list); // stable within a run
    }
    EXPECT_EQ(wordsOfFlagsTest(CDBFileFlag::getSqlValues(18)), (QSet<int>{7, 135}));
    EXPECT_EQ(wordsOfFlagsTest(CDBFileFlag::getSqlValues(26)), (QSet<int>{14, 142}));
    EXPECT_EQ(wordsOfFlagsTest(CDBFileFlag::getSqlValueList(0x7, 0)), (QSet<int>{7, 135}));
    DbLogCapture log;
    EXPECT_TRUE(CDBFileFlag::getSqlValues(30).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERT: \"false\"")));
}

// Rows read without a list are tested in code: every word, for every kind
// and for the pairs of required and excluded bits, as the list would.
TEST(CDBFileFlag, TestsInCodeAgreeWithTheLists)
{
    for (int kind = 0; kind < 30; ++kind) {
        const QSet<int> words = wordsOfFlagsTest(CDBFileFlag::getSqlValues(kind));
        // Words from 256 up have bits outside the 0xFF mask. A predicate that masked first would
        // take 0x105 for 0x5 and disagree with the list.
        for (unsigned w = 0; w < 512; ++w)
            EXPECT_EQ(CDBFileFlag::isOfKind(w, kind), words.contains(int(w))) << "kind " << kind << ", word " << w;
    }
    for (unsigned required = 0; required < 256; required += 0x13)
        for (unsigned excluded : {0x0u, 0x2u, 0x21u, 0x82u}) {
            // Required and excluded bits may overlap, as 0x13 and 0x2 do. No word can meet both,
            // so the list and the predicate must both select nothing.
            const QSet<int> words = wordsOfFlagsTest(CDBFileFlag::getSqlValueList(required, excluded));
            for (unsigned w = 0; w < 256; ++w)
                EXPECT_EQ(CDBFileFlag::isInValueList(w, required, excluded), words.contains(int(w)))
                    << required << " " << excluded << " " << w;
        }
    DbLogCapture log;
    EXPECT_FALSE(CDBFileFlag::isOfKind(0x5, 30));
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERT: \"false\"")));
}

TEST(CDBVersionFlag, FilterKinds)
{
    EXPECT_EQ(CDBVersionFlag::mask(), 0x7Fu);
    const int counts[] = {128, 64, 64, 64, 64, 64, 32, 64, 64, 32, 16, 32, 16};
    for (int kind = 0; kind < 13; ++kind)
        EXPECT_EQ(wordsOfFlagsTest(CDBVersionFlag::getSqlValues(kind)).size(), counts[kind]) << "kind " << kind;
    QSet<int> all;
    for (int w = 0; w < 128; ++w)
        all.insert(w);
    EXPECT_EQ(wordsOfFlagsTest(CDBVersionFlag::getSqlValues(0)), all);
    DbLogCapture log;
    EXPECT_TRUE(CDBVersionFlag::getSqlValues(13).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERT: \"false\"")));
}

TEST(CDBFileFlag, ListSelectsTheRowsInSQL)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE f (Flags INTEGER)")));
    // Each word is stored once, so the row count below equals the number of words in the list, 32
    // for kind 7.
    for (int w = 0; w < 256; ++w) {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO f (Flags) VALUES (?)"));
        insert.bind(0, w);
        ASSERT_TRUE(insert.execute());
    }
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM f WHERE Flags IN (%1)").arg(CDBFileFlag::getSqlValues(7));
    EXPECT_EQ(dbCount(sql), 32);
}
