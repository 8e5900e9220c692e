#include <random>

#include <gtest/gtest.h>

#include "fs/CFSFilter.h"
#include "fs/CFSFilterCache.h"

namespace {
// Splits "/a/b/name" into its folder key "/a/b/" and name, as a walk does.
bool cachedMatch(CFSFilterCache& cache, const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return cache.match(path.left(slash + 1), path.mid(slash + 1));
}

// Paths built from the pieces the built-in expressions care about: folder
// names that some of them match across ("ppt…", "~…", "._…"), short names,
// letters that might fold to ASCII ones (Kelvin sign, long s), spaces and
// line breaks.
QStringList generatedPaths(int count, quint32 seed)
{
    const QStringList pieces {QStringLiteral("a"), QStringLiteral("ppt"), QStringLiteral("PpT"), QStringLiteral("~"),
        QStringLiteral("~1"), QStringLiteral("~$"), QStringLiteral("$"), QStringLiteral("."), QStringLiteral("._"),
        QStringLiteral("#"), QStringLiteral(".~lock."), QStringLiteral("Word Work File "), QStringLiteral(" "),
        QStringLiteral("tmp"), QStringLiteral(".tmp"), QStringLiteral(".tmp$"), QStringLiteral("desktop.ini"),
        QStringLiteral("de\u212Atop.ini"), QStringLiteral(".Trash"), QStringLiteral(".TRA\u017FH"),
        QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("Icon"), QStringLiteral(".lnk"),
        QStringLiteral(".lock"), QStringLiteral("7"), QStringLiteral("ABCDEF"), QStringLiteral("\u00e9"),
        QStringLiteral(".idlk"), QStringLiteral(".~vsd"), QStringLiteral(".~qmcopy-abc123"), QStringLiteral("x.doc"),
        QStringLiteral(".quillmere"), QStringLiteral("Thumbs.db")};
    std::mt19937 random(seed);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QString path;
        const int depth = 1 + below(4);
        for (int level = 0; level < depth; ++level) {
            QString name;
            const int parts = 1 + below(3);
            for (int p = 0; p < parts; ++p)
                name += pieces.at(below(pieces.size()));
            path += QLatin1Char('/') + name;
        }
        paths << path;
    }
    return paths;
}
} // namespace

// The cache answers exactly as the whole path's match, also where a built-in
// expression reaches across a slash: those answers stay as they were.
TEST(FsFilterCache, AnswersAsTheWholePath)
{
    const CFSFilter filter;
    struct Case
    {
        const char* path;
        bool ignored;
    };
    const Case cases[] = {
        {"/pptx/draft.tmp", true},          // "ppt.*\.tmp" across the folder's slash
        {"/a/pptx/draft.tmp", true},
        {"/a/draft.tmp", false},
        {"/docs/~1", true},                  // a short name's "\S{1,6}" reaching back
        {"/longfoldername/~1", false},
        {"/.~lock.a/b.c#", true},
        {"/~$x/y.doc", true},
        {"/._res/any", true},
        {"/a/de\u212Atop.ini", false},       // the Kelvin sign is not a "k" to the filter
        {"/sub/.tmp$", false},
        {"/.tmp$/x", true},
        {"/.TMP$/sub/x", true},
        {"/a/.Trash/b/c", true},
        {"/a/b\nc/desktop.ini", false},      // ".*" stops at a line break
        {"/a/desktop.ini\n", true},          // "$" before a final line break
        {"/a/Icon\r", true},
        {"/a/PROGRA~1/file.txt", true},
        {"/a/b/c.txt", false},
        {"/desktop.ini", true},
    };
    CFSFilterCache cache(filter);
    for (int round = 0; round < 2; ++round) { // the second round from the cache
        for (const Case& c : cases) {
            const QString path = QString::fromUtf8(c.path);
            ASSERT_EQ(filter.match(path), c.ignored) << c.path;
            EXPECT_EQ(cachedMatch(cache, path), c.ignored) << c.path << " round " << round;
        }
    }
}

TEST(FsFilterCache, AgreesWithTheFilterOnGeneratedPaths)
{
    CFSFilter builtIn;
    CFSFilter withUsers;
    ASSERT_TRUE(withUsers.addFilter(QStringLiteral(R"(^\Q\E.*\Q.bak\E$)")));
    ASSERT_TRUE(withUsers.addFilter(QStringLiteral(R"(^\Q/a/\E.*\Q/x\E$)")));
    ASSERT_TRUE(withUsers.addFilter(QStringLiteral(R"(^/(ab)\1/.*$)"))); // matched on its own
    for (const CFSFilter* filter : {&builtIn, &withUsers}) {
        CFSFilterCache cache(*filter);
        int ignored = 0;
        for (const QString& path : generatedPaths(20000, 91)) {
            const bool expected = filter->match(path);
            ignored += expected ? 1 : 0;
            ASSERT_EQ(cachedMatch(cache, path), expected) << path.toStdString();
        }
        // Both answers occur often enough for the comparison to mean something.
        EXPECT_GT(ignored, 2000);
        EXPECT_LT(ignored, 18000);
    }
    CFSFilterCache cache(withUsers);
    for (const char* path : {"/q/old.bak", "/a/b/x", "/abab/c"})
        EXPECT_TRUE(cachedMatch(cache, QString::fromUtf8(path))) << path;
}
