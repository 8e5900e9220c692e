/*
 * Checks small text helpers (splitting, trimming, joining numbers) and base64 decoding, both
 * through CUtil and in the codec class. Most tests run a table of inputs with the exact results,
 * in which the edge cases matter most: a missing separator, empty text, text made only of slashes
 * or blanks. Several helpers change their argument in place, so those tests work on copies or
 * local strings. The decoding tests also fix how "nothing to decode" is reported, in the log and
 * in the codec's own state.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "CGlobal.h"
#include "CUtil.h"
#include "QmLogCapture.h"
#include "CSBase64.h"

TEST(CUtilTest, SplitsAtFirstAndLastSeparator)
{
    struct Case
    {
        QString text, separator;
        Qt::CaseSensitivity cs;
        QString leftFirst, rightFirst, leftLast, rightLast;
    };
    // Without a match the halves depend on the direction: searching for the first separator leaves
    // the whole text on the left, searching for the last leaves it on the right. The full
    // separator is removed, as " = " shows. In "=x=" the first match is at 0 and the last at 2,
    // which gives "" and "x=", then "=x" and "".
    const Case cases[] = {
        {"a=b=c", "=", Qt::CaseSensitive, "a", "b=c", "a=b", "c"},
        {"abc", "=", Qt::CaseSensitive, "abc", "", "", "abc"},
        {"", "=", Qt::CaseSensitive, "", "", "", ""},
        {"key = value", " = ", Qt::CaseSensitive, "key", "value", "key", "value"},
        {"name-RO-agent", "-ro", Qt::CaseInsensitive, "name", "-agent", "name", "-agent"},
        {"name-RO-agent", "-ro", Qt::CaseSensitive, "name-RO-agent", "", "", "name-RO-agent"},
        {"=x=", "=", Qt::CaseSensitive, "", "x=", "=x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.text + " at " + c.separator).toStdString());
        EXPECT_EQ(CUtil::leftOfFirst(c.text, c.separator, c.cs), c.leftFirst);
        EXPECT_EQ(CUtil::rightOfFirst(c.text, c.separator, c.cs), c.rightFirst);
        EXPECT_EQ(CUtil::leftOfLast(c.text, c.separator, c.cs), c.leftLast);
        EXPECT_EQ(CUtil::rightOfLast(c.text, c.separator, c.cs), c.rightLast);
    }
}

TEST(CUtilTest, ChopSuffix)
{
    // Only one suffix is taken off, even when it occurs twice.
    EXPECT_EQ(CUtil::chopSuffix(QStringLiteral("file.log.log"), QStringLiteral(".log"), Qt::CaseSensitive),
        QStringLiteral("file.log"));
    EXPECT_EQ(CUtil::chopSuffix(QStringLiteral("file.LOG"), QStringLiteral(".log"), Qt::CaseSensitive),
        QStringLiteral("file.LOG"));
    EXPECT_EQ(CUtil::chopSuffix(QStringLiteral("file.LOG"), QStringLiteral(".log"), Qt::CaseInsensitive),
        QStringLiteral("file"));
    EXPECT_EQ(CUtil::chopSuffix(QStringLiteral(".log.x"), QStringLiteral(".log"), Qt::CaseSensitive),
        QStringLiteral(".log.x"));
}

TEST(CUtilTest, CutAfterRootTag)
{
    // The closing tag appears twice, so the result shows that the cut is made after the first one.
    QString reply = QStringLiteral("<quillmere><a/></quillmere>\r\ngarbage</quillmere>");
    CUtil::cutAfterRootTag(reply);
    EXPECT_EQ(reply, QStringLiteral("<quillmere><a/></quillmere>"));
    QString noTag = QStringLiteral("<other/>tail");
    CUtil::cutAfterRootTag(noTag);
    EXPECT_EQ(noTag, QStringLiteral("<other/>tail"));
}

TEST(CUtilTest, JoinIds)
{
    EXPECT_EQ(CUtil::joinIds({7, 3, 12}), QStringLiteral("7,3,12"));
    // An empty list gives "0", not an empty text.
    EXPECT_EQ(CUtil::joinIds({}), QStringLiteral("0"));
    EXPECT_EQ(CUtil::joinIds({-1}), QStringLiteral("-1"));
}

TEST(CUtilTest, TrailingSlashes)
{
    struct Case
    {
        QString in, chopped, ensured;
    };
    // Chopping removes all slashes at the end but keeps one if there is nothing else. Ensuring
    // adds a slash only where the last character is none, so "a/b//" keeps both and an empty text
    // becomes "/".
    const Case cases[] = {
        {"a/b//", "a/b", "a/b//"},
        {"//", "/", "//"},
        {"/", "/", "/"},
        {"", "", "/"},
        {"a/", "a", "a/"},
        {"a", "a", "a/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        QString chopped = c.in;
        CUtil::chopTrailingSlashes(chopped);
        EXPECT_EQ(chopped, c.chopped);
        QString ensured = c.in;
        CUtil::ensureTrailingSlash(ensured);
        EXPECT_EQ(ensured, c.ensured);
    }
}

TEST(CUtilTest, FromBase64)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    // Blanks and line breaks are skipped, and the padding may be missing: six characters carry 36
    // bits, enough for 4 bytes. The expected bytes that begin with zero need an explicit length,
    // or the array would end at once.
    const Case cases[] = {
        {"QUJDREVG", "ABCDEF"}, {"QUJD\r\nREVG", "ABCDEF"}, {"  QUJDREU=  ", "ABCDE"}, {"QUJDRA==", "ABCD"},
        {"QUJDRA", "ABCD"}, {"AAEC/f7/", QByteArray("\x00\x01\x02\xfd\xfe\xff", 6)},
        {"-_-_", QByteArray(3, '\0')}, // outside the alphabet: value 0, never an error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CUtil::fromBase64(c.text), c.bytes);
    }
}

TEST(CUtilTest, FromBase64OfNothingToDecode)
{
    // Tells two kinds of empty result apart: an empty text is silent, while a text of blanks alone
    // logs one critical line.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_TRUE(CUtil::fromBase64(QString()).isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());

    EXPECT_TRUE(CUtil::fromBase64(QStringLiteral("   \t\r\n ")).isEmpty());
    // Must be an assertion that stops the test, since first() may not be called on an empty list.
    ASSERT_EQ(log.lines().size(), 1);
    const QString line = log.lines().first();
    EXPECT_TRUE(line.contains(QStringLiteral("[Critical]"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("CUtil::fromBase64"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("ERROR 0 :"))) << line.toStdString();
}

TEST(CSBase64Test, DecodeReportsLengthAndZeroTerminates)
{
    CSBase64 codec;
    // Starts at a wrong value, so a decode that did not set the length would be noticed.
    size_t length = 99;
    unsigned char* buffer = codec.decode("QUJD\r\nREVG", &length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 6u);
    // Built without a length, the array reads up to the first zero byte; equality therefore proves
    // that a zero follows the six bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer)), QByteArray("ABCDEF"));
    // The caller owns the buffer and releases it with free(), not delete.
    free(buffer);

    // Blanks alone give a null buffer and length 0 but leave the error code at 0, so a null result
    // does not by itself mean an error code was set.
    EXPECT_EQ(codec.decode(" \n", &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(codec.errorCode(), 0);
    EXPECT_STREQ(codec.errorText(), "");
}
