#include <thread>
#include <vector>

#include <QFile>
#include <QTextCodec>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "core/CCompressionFilter.h"

TEST(CompressionFilterTest, LinesAcceptedAndRejected)
{
    struct Case
    {
        const char* line;
        bool ok;
        const char* warning;
        int warnings;
    };
    const Case cases[] = {
        {"*.zip", false, "':' missing", 1},
        {":*.zip", false, "'=' missing", 1},
        {"level=9;:*.txt", false, "'=' missing", 1},
        {";level=9:*.txt", false, "'=' missing", 1},
        {"level=-1:*.zip", false, "'level' argument out of range (0..9 allowed). Line: level=-1:*.zip", 1},
        {"level=10:*.zip", false, "'level' argument out of range", 1},
        {"memlevel=0:*.zip", false, "'memlevel' argument out of range (1..9 allowed)", 1},
        {"strategy=5:*.zip", false, "'strategy' argument out of range (0..4 allowed)", 1},
        {"windowbits=-9:*.log", true, "", 0},
        {"windowbits=99:*.log", true, "", 0},
        {"level = 5 ; strategy = 1 :*.doc", true, "", 0},
        {"Level=5:*.doc", false, "'Level' unknown argument", 2},
        {"level=x:*.doc", false, "'level=x' integer value required. Line: level=x:*.doc", 1},
        {"level=0:C:/data/*.iso", true, "", 0},
        {"level=1:[a-", false, "Invalid compression filter,", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CFilterItem item;
        QmLogCapture log;
        EXPECT_EQ(item.setFilter(QString::fromLatin1(c.line)), c.ok);
        EXPECT_EQ(log.lines().size(), c.warnings) << log.lines().join(QLatin1Char('\n')).toStdString();
        if (c.warnings > 0) {
            EXPECT_TRUE(log.lines().first().contains(QString::fromLatin1(c.warning)))
                << log.lines().first().toStdString();
        }
        if (c.warnings == 2) {
            EXPECT_TRUE(log.lines().last().contains(
                QStringLiteral("Possible arguments: level, windowbits, memlevel, stragey")));
        }
    }
}

TEST(CompressionFilterTest, ParsedValuesAndDefaults)
{
    CFilterItem item;
    EXPECT_EQ(item.level, -1);
    EXPECT_EQ(item.windowbits, -15);
    EXPECT_EQ(item.memlevel, 8);
    EXPECT_EQ(item.strategy, 0);
    ASSERT_TRUE(item.setFilter(QStringLiteral("level = 5 ; strategy = 1;level=7 :*.doc")));
    EXPECT_EQ(item.level, 7);
    EXPECT_EQ(item.strategy, 1);
    EXPECT_EQ(item.memlevel, 8);
    EXPECT_EQ(item.pattern(), QStringLiteral("*.doc"));
    CFilterItem drive;
    ASSERT_TRUE(drive.setFilter(QStringLiteral("level=0:C:/x:y")));
    EXPECT_EQ(drive.pattern(), QStringLiteral("C:/x:y"));
}

TEST(CompressionFilterTest, LoadAndLookup)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("rules.xfilter"));
    ASSERT_TRUE(qmWriteFile(path,
        QByteArray("# packed already\n"
                   "\n"
                   "  level=0:*.zip  \n"
                   "level=9:*.zip\n"
                   "level=1:*.ZIP\n"
                   "level=9;memlevel=9:*.txt\n"
                   "bad line\n"
                   "level=2:archive.zip\n")));
    CCompressionFilter filter;
    ASSERT_TRUE(filter.load(CPath(path)));
    EXPECT_EQ(filter.size(), 4);

    CFilterItem item;
    ASSERT_TRUE(filter.lookup(CPath(QStringLiteral("C:/Spaces/A/archive.ZIP")), item));
    EXPECT_EQ(item.level, 0);
    ASSERT_TRUE(filter.lookup(CPath(QStringLiteral("/home/ann/notes/a.TXT")), item));
    EXPECT_EQ(item.level, 9);
    EXPECT_EQ(item.memlevel, 9);

    CFilterItem untouched;
    untouched.level = 3;
    EXPECT_FALSE(filter.lookup(CPath(QStringLiteral("/home/ann/photo.jpg")), untouched));
    EXPECT_EQ(untouched.level, 3);

    // The whole path must match.
    CCompressionFilter exact;
    ASSERT_TRUE(qmWriteFile(path, QByteArray("level=2:archive.zip\n")));
    ASSERT_TRUE(exact.load(CPath(path)));
    EXPECT_FALSE(exact.lookup(CPath(QStringLiteral("C:/Spaces/A/archive.zip")), item));
    EXPECT_TRUE(exact.lookup(CPath(QStringLiteral("archive.zip")), item));
}

TEST(CompressionFilterTest, MissingOrEmptyFileMeansNoRules)
{
    QmTestDir dir;
    CCompressionFilter filter;
    EXPECT_FALSE(filter.load(CPath(dir.filePath(QStringLiteral("missing")))));
    CFilterItem item;
    EXPECT_FALSE(filter.lookup(CPath(QStringLiteral("/a.zip")), item));
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("empty")), QByteArray()));
    EXPECT_TRUE(filter.load(CPath(dir.filePath(QStringLiteral("empty")))));
    EXPECT_FALSE(filter.lookup(CPath(QStringLiteral("/a.zip")), item));
}

TEST(CompressionFilterTest, Utf16FileWithByteOrderMark)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("utf16.xfilter"));
    QTextCodec* codec = QTextCodec::codecForName("UTF-16LE");
    QByteArray bytes("\xff\xfe", 2);
    bytes += codec->fromUnicode(QString::fromUtf8("level=0:*.\xc3\xa4zip\n"));
    ASSERT_TRUE(qmWriteFile(path, bytes));
    CCompressionFilter filter;
    ASSERT_TRUE(filter.load(CPath(path)));
    CFilterItem item;
    EXPECT_TRUE(filter.lookup(CPath(QString::fromUtf8("/x/a.\xc3\x84ZIP")), item));
    EXPECT_EQ(item.level, 0);
}

TEST(CompressionFilterTest, ConcurrentLookupsAgree)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("rules"));
    ASSERT_TRUE(qmWriteFile(path, QByteArray("level=0:*.zip\nlevel=9:*.txt\nlevel=5:*/logs/*\n")));
    CCompressionFilter filter;
    ASSERT_TRUE(filter.load(CPath(path)));
    std::vector<std::thread> threads;
    std::atomic<int> wrong {0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&filter, &wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                CFilterItem item;
                const bool zip = (i + t) % 3 == 0;
                const bool log = (i + t) % 3 == 1;
                const QString file = zip ? QStringLiteral("/a/b%1.zip").arg(i)
                    : log                ? QStringLiteral("/var/logs/x%1").arg(i)
                                         : QStringLiteral("/a/%1.bin").arg(i);
                const bool found = filter.lookup(CPath(file), item);
                const int expected = zip ? 0 : log ? 5 : -2;
                if (found != (expected != -2) || (found && item.level != expected))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
