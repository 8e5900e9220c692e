/*
 * Checks which paths the filter ignores, mostly through tables of a path and its expected answer.
 * Expressions come from three sources, the built-in set, a user's file and addFilter, and a path
 * is ignored as soon as one of them matches. The tests also fix what happens to bad input: a
 * broken line in a file is skipped with a warning, while a list given to addFilter stops at its
 * first broken expression.
 */
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "fs/CFSFilter.h"
#include "fs/CFSFilterFile.h"

TEST(FsFilter, BuiltInExpressions)
{
    const CFSFilter filter;
    struct Case
    {
        const char* path;
        bool ignored;
    };
    // Many rows come in pairs that mark a border. "ABCDEF~2.TXT" has six characters before the
    // tilde and is ignored, "ABCDEFG~1" has seven and is not. "/.tmp$" counts at the root but not
    // below "/sub". "Icon" needs its trailing carriage return, and ".~lock.report#" lacks the
    // extension that the matching row has.
    const Case cases[] = {
        {"/.quillmere", true},
        {"/a/b/.QuillMere/x/y.txt", true},
        {"/a/quillmere/x.txt", false},
        {"/a/myquillmere.txt", false},
        {"/~", true},
        {"/a/~/b", true},
        {"/a/.Trash/x", true},
        {"/.Trashes", true},
        {"/a/.dropbox.cache/z", true},
        {"/.tmp$", true},
        {"/.tmp$/cache/file", true},
        {"/sub/.tmp$", false},
        {"/desktop.ini", true},
        {"/a/DESKTOP.INI", true},
        {"/a/desktop.ini.bak", false},
        {"/a/Thumbs.db", true},
        {"/a/.DS_Store", true},
        {"/a/.directory", true},
        {"/a/Icon\r", true},
        {"/a/Icon", false},
        {"/a/~$report.docx", true},
        {"/~$x.xls", true},
        {"/a/.~lock.report.odt#", true},
        {"/a/.~lock.report#", false},
        {"/a/ppt1234.tmp", true},
        {"/a/Word Work File L_123.tmp", true},
        {"/a/~$$drawing.~vsd", true},
        {"/a/~layout.idlk", true},
        {"/a/shortcut.lnk", true},
        {"/a/x.LOCK", true},
        {"/a/b.quillmere", true},
        {"/a/._resource", true},
        {"/a/PROGRA~1/file.txt", true},
        {"/a/progra~1", true},
        {"/a/ABCDEF~2.TXT", true},
        {"/a/ABCDEFG~1", false},
        {"/a/report.docx", false},
        {"/a/b/c.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.match(CPath(QString::fromUtf8(c.path))), c.ignored) << c.path;
}

TEST(FsFilter, TheUsersFile)
{
    QmTestDir dir;
    const QString file = dir.filePath(QStringLiteral("quillmere.fsfilter"));
    // Of the seven lines, the comment and the empty one add nothing, "broken[" is the single
    // invalid one, and the blanks around "*.BAK" have to be trimmed for it to match.
    ASSERT_TRUE(qmWriteFile(file, "# comment\n\n  *.BAK  \n~start\nbroken[\n/exact/path.txt\n/dir/*.o\n"));
    CFSFilter filter;
    QmLogCapture log;
    // One invalid line does not spoil the load; the lines after it are still read, as the "/exact"
    // and "/dir" rows show.
    EXPECT_TRUE(filter.loadFilterFile(CPath(file)));
    EXPECT_EQ(log.count(QStringLiteral("[Warning]"),
                  {QStringLiteral("CFSFilterFile::load"), QStringLiteral("invalid filter expression: ")}),
        1);
    struct Case
    {
        const char* path;
        bool ignored;
    };
    const Case cases[] = {
        {"/a/b/old.bak", true},
        {"/x.Bak", true},
        {"/~start", false},
        {"/a/~start", false},
        {"/exact/path.txt", true},
        {"/exact/PATH.TXT", true},
        {"/exact/path.txt2", false},
        {"/dir/a.o", true},
        {"/dir/sub/a.o", true},
        {"/other/a.o", false},
        {"/a/b/c.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.match(CPath(QString::fromUtf8(c.path))), c.ignored) << c.path;
}

TEST(FsFilter, MissingOrEmptyFilesAddNothing)
{
    QmTestDir dir;
    CFSFilter filter;
    EXPECT_FALSE(filter.loadFilterFile(CPath(dir.filePath(QStringLiteral("missing")))));
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("empty")), "# nothing\n"));
    // The list starts with one entry to tell the two failures apart: a missing file leaves it as
    // it was, while a file without expressions empties it. Both return false.
    QList<QRegularExpression> list {QRegularExpression(QStringLiteral("keep"))};
    EXPECT_FALSE(CFSFilterFile::load(list, CPath(dir.filePath(QStringLiteral("missing")))));
    EXPECT_EQ(list.size(), 1);
    EXPECT_FALSE(CFSFilterFile::load(list, CPath(dir.filePath(QStringLiteral("empty")))));
    EXPECT_TRUE(list.isEmpty());
}

TEST(FsFilter, AddingPatterns)
{
    CFSFilter filter;
    QmLogCapture log;
    EXPECT_TRUE(filter.addFilter(QStringLiteral("^/special$")));
    // Adding the same expression again is accepted and reported as success.
    EXPECT_TRUE(filter.addFilter(QStringLiteral("^/special$")));
    // A pattern given as text matches in any letter case. A ready QRegularExpression keeps its own
    // case, as "/exact" shows in the last test.
    EXPECT_TRUE(filter.match(CPath(QStringLiteral("/SPECIAL"))));
    EXPECT_FALSE(filter.addFilter(QStringLiteral("(unbalanced")));
    EXPECT_EQ(
        log.count(QStringLiteral("[Warning]"),
            {QStringLiteral("CFSFilter::addFilter"), QStringLiteral("invalid filter expression: (unbalanced - ")}),
        1);
    EXPECT_EQ(log.count(QStringLiteral("ASSERT"), {QStringLiteral("false")}), 1);

    // A list stops at its first invalid expression.
    log.clear();
    const QList<QRegularExpression> list {QRegularExpression(QStringLiteral("^/one$")),
        QRegularExpression(QStringLiteral("[")), QRegularExpression(QStringLiteral("^/two$"))};
    EXPECT_FALSE(filter.addFilter(list));
    // What came before the invalid expression stays in the filter; the failure does not undo it.
    EXPECT_TRUE(filter.match(CPath(QStringLiteral("/one"))));
    EXPECT_FALSE(filter.match(CPath(QStringLiteral("/two"))));
}

TEST(FsFilter, APathWithoutLeadingSlashIsAssertedAndStillMatched)
{
    const CFSFilter filter;
    QmLogCapture log;
    EXPECT_TRUE(filter.match(CPath(QStringLiteral("a/desktop.ini"))));
    EXPECT_EQ(log.count(QStringLiteral("ASSERT")), 1);
}

TEST(FsFilter, TheProcessWideFilterHasTheBuiltInExpressions)
{
    // The same pointer twice: callers share one filter instead of building their own.
    EXPECT_EQ(fsFilter(), fsFilter());
    EXPECT_TRUE(fsFilter()->match(CPath(QStringLiteral("/x/.quillmere"))));
}

// Expressions of other options or with back references are matched on their
// own; the rest as one combined expression, each with its own letter case.
TEST(FsFilter, CombinedAndSeparateExpressionsAgree)
{
    CFSFilter filter;
    // A back reference such as \1 counts groups from the start of the expression, so joining it
    // with others would shift its number. The third one needs its own option, without which the
    // dot does not match the line break in "/dot\nall".
    const QList<QRegularExpression> expressions{
        QRegularExpression(QStringLiteral("^/Exact$")),
        QRegularExpression(QStringLiteral("^/(ab)\\1$")),
        QRegularExpression(QStringLiteral("^/dot.all$"), QRegularExpression::DotMatchesEverythingOption),
    };
    ASSERT_TRUE(filter.addFilter(expressions));
    struct Case
    {
        const char* path;
        bool ignored;
    };
    // "/.ds_store" is ignored while "/exact" is not, so an expression without regard to case and
    // one with it keep their difference inside the combined expression.
    const Case cases[] = {
        {"/Exact", true},      {"/exact", false},      {"/abab", true}, {"/abba", false},
        {"/dot\nall", true},   {"/.DS_Store", true},   {"/.ds_store", true}, {"/plain.txt", false},
    };
    for (const Case& c : cases) {
        // Both overloads, for a string and for a CPath, have to give the same answer.
        EXPECT_EQ(filter.match(QString::fromLatin1(c.path)), c.ignored) << c.path;
        EXPECT_EQ(filter.match(CPath(QString::fromLatin1(c.path))), c.ignored) << c.path;
    }
}
