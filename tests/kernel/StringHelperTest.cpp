// Size and duration texts, natural comparison, wildcard patterns, initials and
// file categories.
#include <algorithm>

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "CStringHelper.h"

class StringHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_Saved); }

    QLocale m_Saved;
    CStringHelper m_Helper;
};

TEST_F(StringHelperTest, SizeTexts)
{
    const struct
    {
        qlonglong bytes;
        const char* expected;
    } cases[] = {
        {500, "500 Bytes"},
        {1023, "1,023 Bytes"},
        {-5, "-5 Bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1,024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1,024.0 MB"},
        {1073741824, "1.0 GB"},
        {3221225472LL, "3.0 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.expected), m_Helper.bytesToTextRepresentation(c.bytes)) << c.bytes;
    EXPECT_EQ(QStringLiteral("  2 KB"), m_Helper.bytesToTextRepresentation(2048, 3, 'f', 0));
}

TEST_F(StringHelperTest, DurationTexts)
{
    const struct
    {
        qlonglong msec;
        const char* expected;
    } cases[] = {
        {999, "999 millisecond(s)"},
        {1000, "1.0 second(s)"},
        {59999, "60.0 second(s)"},
        {90000, "1.5 minute(s)"},
        {3599999, "60.0 minute(s)"},
        {86399999, "24.0 hour(s)"},
        {86400000, "1.0 day(s)"},
        {-3, "-3 millisecond(s)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.expected), m_Helper.msecToTextRepresentation(c.msec)) << c.msec;
    EXPECT_EQ(QStringLiteral("2 minute(s)"), m_Helper.msecToTextRepresentation(120000, 0, 'f', 0));
}

TEST_F(StringHelperTest, NaturalCompare)
{
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"a2", "a10", -1},
        {"file2", "file10", -1},
        {"File10", "file9", 1},
        {"ABC", "abc", 0},
        {"a02", "a2", -1},
        {"a 1", "a1", -1},
        {"a", "b", -1},
        {"", "", 0},
        {"", "a", -1},
        {"x100", "x99", 1},
        {"x007", "x7", -1},
        {"b1", "a2", 1},
        {"img12b", "img12a", 1},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromLatin1(c.a);
        const QString b = QString::fromLatin1(c.b);
        const int r = CStringHelper::naturalCompare(a, b);
        EXPECT_EQ(c.sign, r > 0 ? 1 : (r < 0 ? -1 : 0)) << c.a << " / " << c.b;
        const int back = CStringHelper::naturalCompare(b, a);
        EXPECT_EQ(-c.sign, back > 0 ? 1 : (back < 0 ? -1 : 0)) << c.b << " / " << c.a;
    }

    QStringList names {QStringLiteral("file10"), QStringLiteral("file2"), QStringLiteral("File1"),
        QStringLiteral("file20b"), QStringLiteral("file20a")};
    std::sort(names.begin(), names.end(),
        [](const QString& x, const QString& y) { return CStringHelper::naturalCompare(x, y) < 0; });
    EXPECT_EQ(QStringList({"File1", "file2", "file10", "file20a", "file20b"}), names);
}

TEST_F(StringHelperTest, PlainAsciiAndPermissions)
{
    EXPECT_TRUE(CStringHelper::isPlainAscii(QString()));
    EXPECT_TRUE(CStringHelper::isPlainAscii(QStringLiteral("abc~")));
    EXPECT_FALSE(CStringHelper::isPlainAscii(QString(QChar(0))));
    EXPECT_FALSE(CStringHelper::isPlainAscii(QString::fromUtf8("caf\xc3\xa9")));
    EXPECT_FALSE(CStringHelper::isPlainAscii(QString(QChar(128))));

    EXPECT_EQ(QStringLiteral("rwxr-xr-x"),
        CStringHelper::permissionsToString(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther | QFile::ReadUser));
    EXPECT_EQ(QStringLiteral("---------"), CStringHelper::permissionsToString(QFile::ReadUser));
}

TEST_F(StringHelperTest, WildcardPatterns)
{
    EXPECT_EQ(QStringLiteral("^\\Q\\E.*\\Q.tmp\\E$"), CStringHelper::wildcardToRegExp(QStringLiteral("*.tmp")));
    const struct
    {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.tmp", "a.tmp", true},
        {"*.tmp", "a.tmpx", false},
        {"*.tmp", "aXtmp", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"[ab]x", "bx", true},
        {"[ab]x", "cx", false},
        {"~$*", "~$doc", true},
        {"a+b(c)", "a+b(c)", true},
    };
    for (const auto& c : cases) {
        const QRegularExpression expression(CStringHelper::wildcardToRegExp(QString::fromLatin1(c.pattern)));
        ASSERT_TRUE(expression.isValid()) << c.pattern;
        EXPECT_EQ(c.matches, expression.match(QString::fromLatin1(c.text)).hasMatch()) << c.pattern << " " << c.text;
    }
}

TEST_F(StringHelperTest, VersionLabelsAndInitials)
{
    EXPECT_EQ(QStringLiteral("3"), CStringHelper::versionNumberText(1, 3, {}));
    EXPECT_EQ(QStringLiteral("0 (*)"), CStringHelper::versionNumberText(1, 0, {}));
    EXPECT_EQ(QStringLiteral("4 (*)"), CStringHelper::versionNumberText(1, 0, {{1, 4}}));

    const struct
    {
        const char* name;
        const char* initials;
    } cases[] = {
        {"  ", ""}, {"Al", "Al"}, {"Bob", "Bo"}, {"Mary Jane Smith", "MS"}, {"anna maria berg", "ab"}, {"  Q  ", "Q"}};
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.initials), CStringHelper::getInitials(QString::fromLatin1(c.name))) << c.name;
}

TEST_F(StringHelperTest, FileTypeCategories)
{
    const struct
    {
        const char* name;
        const char* category;
    } cases[] = {
        {"Report.PDF", "pdf"},
        {"archive.tar.gz", "archive"},
        {"x.bz2", "archive"},
        {"README", "default"},
        {"slides.pptx", "presentaion"},
        {"a/b/song.FLAC", "audio"},
        {"main.cpp", "code"},
        {"notes.txt", "text"},
        {"letter.docx", "text_document"},
        {"clip.ts", "video"},
        {"sheet.123", "spreadsheet"},
        {"font.woff", "font"},
        {"x.accdb", "database"},
        {"pic.jpeg", "image"},
        {"doc.indd", "layout"},
        {"weird.xyz", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.category), getFileTypeCategory(QString::fromLatin1(c.name))) << c.name;
}
