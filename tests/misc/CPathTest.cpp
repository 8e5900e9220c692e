/*
 * Fixes the rules by which CPath splits text into an optional root (a drive, a UNC server or "/")
 * and components, and puts it together again. Tables of inputs build new paths for each row, so
 * their rows do not depend on each other, while the editing blocks change one path step by step
 * and rely on the order of the calls. The paths are handled as text and need not exist. Expected
 * values hold for a platform with "/" as native separator. Where a call breaks a precondition, the
 * tests expect a logged assertion and a harmless result, which QmLogCapture lets them check.
 */
#include <QDebug>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <gtest/gtest.h>

#include "CGlobal.h"
#include "QmLogCapture.h"
#include "misc/CPath.h"

namespace {

// Joins with a character that no input of the parsing table contains, so "a|b" in a row clearly
// means two components. An empty list gives an empty string.
QString cpathTestJoin(const QStringList& list)
{
    return list.join(QLatin1Char('|'));
}

} // namespace

TEST(CPathTest, ParsesRootsAndComponents)
{
    struct Case
    {
        QString input;
        // Without a trailing separator, and empty for a relative path.
        QString root;
        QString components; // '|'-joined
        QString text;
    };
    // The mark U+FEFF is dropped at the start of the text as well as inside it, as two rows show.
    const QString bom(QChar(0xFEFF));
    // Empty and "." parts vanish, and ".." removes the component before it: "a//b/./c/../d/" loses
    // c and leaves a, b, d. With nothing left to remove, ".." is kept in a relative path. Directly
    // after a root it is dropped, so "C:/../b" is "C:/b", but in "C:/a/../../b" the second ".."
    // stays, which climbsAboveRoot() relies on.
    const Case cases[] = {
        {"C:\\Users\\ann\\", "C:", "Users|ann", "C:/Users/ann"},
        {"c:", "C:", "", "C:/"},
        {"c:/x", "C:", "x", "C:/x"},
        {"C:/Data/", "C:", "Data", "C:/Data"},
        {"a//b/./c/../d/", "", "a|b|d", "a/b/d"},
        {"../../x", "", "..|..|x", "../../x"},
        {"/../x", "/", "x", "/x"},
        {"C:/a/../../b", "C:", "..|b", "C:/../b"},
        {"C:/../b", "C:", "b", "C:/b"},
        {"C:/./a", "C:", "a", "C:/a"},
        {"//./pipe/x", "/", "pipe|x", "/pipe/x"},
        {"//fileserver/Docs/a.txt", "//FILESERVER", "Docs|a.txt", "//FILESERVER/Docs/a.txt"},
        {"\\\\fileserver\\Docs\\a.txt", "//FILESERVER", "Docs|a.txt", "//FILESERVER/Docs/a.txt"},
        {"\\\\?\\UNC\\fs\\share\\a", "//?", "UNC|fs|share|a", "//?/UNC/fs/share/a"},
        {bom + "docs/a", "", "docs|a", "docs/a"},
        {"docs/" + bom + "a", "", "docs|a", "docs/a"},
        {"C:notes", "", "C:notes", "C:notes"},
        {"/", "/", "", "/"},
        {"///home//ann/", "//HOME", "ann", "//HOME/ann"},
        {"/home/ann/.config", "/", "home|ann|.config", "/home/ann/.config"},
        {"./a", "", "a", "a"},
        {"a/..", "", ".", "."},
        {"C:/a/..", "C:", "", "C:/"},
        {"", "", "", ""},
    };
    // Drive letters and server names are put in upper case, other components keep theirs.
    // "//./pipe/x" has no server, as "." is not taken for one, and gets the root "/". "C:notes"
    // has no separator after the colon, so it is one relative component. A relative path that
    // cancels itself out becomes ".", while a rooted one shrinks to its root.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CPath path(c.input);
        EXPECT_EQ(path.rootToString(false, false), c.root);
        EXPECT_EQ(cpathTestJoin(path.components(true)), c.components);
        EXPECT_EQ(path.toString(), c.text);
        // The root counts as one element, which is also why index 0 means the root in takeAt() and
        // removeAt().
        EXPECT_EQ(path.size(), path.components(true).size() + (c.root.isEmpty() ? 0 : 1));
    }
}

TEST(CPathTest, UncWithoutServerIsEmptyAndAsserts)
{
    // Must exist before the path, because it is the constructor that logs the assertion.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    // Starts like a UNC path, but no server name is left once the separators are split off.
    const CPath path(QStringLiteral("///"));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!components.isEmpty()")));
}

TEST(CPathTest, ConstructorsAgree)
{
    const CPath fromQString(QStringLiteral("C:/x/\u00e9"));
    // Narrow text is read as UTF-8: the bytes c3 a9 are the one character U+00E9.
    EXPECT_EQ(CPath("C:/x/\xc3\xa9"), fromQString);
    EXPECT_EQ(CPath(QLatin1String("C:/x/y")), CPath(QStringLiteral("C:/x/y")));
    EXPECT_EQ(CPath(QUrl::fromLocalFile(QStringLiteral("/home/ann/a b.txt"))).toString(),
        QStringLiteral("/home/ann/a b.txt"));
    const QList<CPath> list = CPath::fromStringList({QStringLiteral("/a"), QStringLiteral("b")});
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toString(), QStringLiteral("/a"));
    EXPECT_EQ(list.at(1).toString(), QStringLiteral("b"));

    CPath assigned;
    assigned = fromQString;
    EXPECT_EQ(assigned, fromQString);
}

TEST(CPathTest, SetPathOnlyChangesEmptyPaths)
{
    CPath path(QStringLiteral("/a"));
    // Ignored, since the path already has a value. setPath() only fills an empty path and is no
    // way to replace one.
    path.setPath(QStringLiteral("/b"));
    EXPECT_EQ(path.toString(), QStringLiteral("/a"));
    CPath empty;
    // Empty text leaves the path empty, so the next setPath() still takes effect.
    empty.setPath(QString());
    EXPECT_TRUE(empty.isEmpty());
    empty.setPath(QStringLiteral("x"));
    EXPECT_EQ(empty.toString(), QStringLiteral("x"));
}

TEST(CPathTest, NonLocalUrlGivesEmptyPath)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    // The path part of the URL, "/a", must not be mistaken for a local path.
    EXPECT_TRUE(CPath(QUrl(QStringLiteral("https://example.org/a"))).isEmpty());
    EXPECT_TRUE(CPath::fromLocalFileUrl(QUrl(QStringLiteral("https://example.org/a"))).isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("url.isLocalFile()")));
    EXPECT_EQ(
        CPath::fromLocalFileUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/x"))).toString(), QStringLiteral("/tmp/x"));
}

TEST(CPathTest, FromNativePathStripsNameSpacePrefixes)
{
    struct Case
    {
        QString input;
        QString viaNative;
        QString viaConstructor;
    };
    // fromNativePath() removes the name space prefix first, so "fs" becomes the server. The
    // constructor knows no such prefix: it takes "?" for a server name, and drops the "." of
    // "\\.\", which leaves "C:" as an ordinary component below "/".
    const Case cases[] = {
        {"\\\\?\\UNC\\fs\\share\\a", "//FS/share/a", "//?/UNC/fs/share/a"},
        {"\\\\?\\C:\\x", "C:/x", "//?/C:/x"},
        {"\\\\.\\C:\\x", "C:/x", "/C:/x"},
        {"/home/ann", "/home/ann", "/home/ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(CPath::fromNativePath(c.input).toString(), c.viaNative);
        EXPECT_EQ(CPath(c.input).toString(), c.viaConstructor);
    }
}

TEST(CPathTest, TextTests)
{
    EXPECT_TRUE(CPath::isDotDot(QStringLiteral("..")));
    EXPECT_FALSE(CPath::isDotDot(QStringLiteral(".")));
    EXPECT_TRUE(CPath::isDotOrDotDot(QStringLiteral(".")));
    EXPECT_FALSE(CPath::isDotOrDotDot(QStringLiteral("...")));
    EXPECT_TRUE(CPath::isDiskDesignator(QStringLiteral("c:")));
    EXPECT_FALSE(CPath::isDiskDesignator(QStringLiteral("1:")));
    // The whole text must be a letter and a colon. hasDriveLetterPrefix() is the counterpart that
    // needs a separator after them, so it refuses "C:" alone.
    EXPECT_FALSE(CPath::isDiskDesignator(QStringLiteral("C:/")));
    EXPECT_TRUE(CPath::hasDriveLetterPrefix(QStringLiteral("C:\\x")));
    EXPECT_FALSE(CPath::hasDriveLetterPrefix(QStringLiteral("C:")));
    EXPECT_TRUE(CPath::isUNC(QStringLiteral("\\\\fs")));
    // Two separators are not enough; a server name has to follow, and "." does not count as one.
    EXPECT_FALSE(CPath::isUNC(QStringLiteral("//")));
    EXPECT_FALSE(CPath::isUNC(QStringLiteral("//./pipe")));
    EXPECT_TRUE(CPath::isUnixRoot(QStringLiteral("/")));
    EXPECT_FALSE(CPath::isUnixRoot(QStringLiteral("//fs")));
    EXPECT_TRUE(CPath::isAbsolutePath(QStringLiteral("/x")));
    EXPECT_TRUE(CPath::isAbsolutePath(QStringLiteral("C:\\x")));
    // As plain text "C:" is not absolute, although a CPath made from it is a drive root.
    EXPECT_FALSE(CPath::isAbsolutePath(QStringLiteral("C:")));
    EXPECT_FALSE(CPath::isAbsolutePath(QStringLiteral("x/y")));
}

TEST(CPathTest, StateQueries)
{
    struct Case
    {
        QString input;
        bool empty, root, relative, drive, unc, parent;
        int size;
    };
    // An empty path is neither a root nor relative, so "not relative" does not yet mean that there
    // is a root. There is a parent from two elements on: "a" and "C:/" have none, "a/b" and "C:/a"
    // do.
    const Case cases[] = {
        {"", true, false, false, false, false, false, 0},
        {"c:", false, true, false, true, false, false, 1},
        {"/", false, true, false, false, false, false, 1},
        {"//fs", false, true, false, false, true, false, 1},
        {"a", false, false, true, false, false, false, 1},
        {"a/b", false, false, true, false, false, true, 2},
        {"C:/a", false, false, false, true, false, true, 2},
        {"//fs/share/x", false, false, false, false, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CPath path(c.input);
        EXPECT_EQ(path.isEmpty(), c.empty);
        EXPECT_EQ(path.isRoot(), c.root);
        EXPECT_EQ(path.isRelative(), c.relative);
        EXPECT_EQ(path.hasDriveLetter(), c.drive);
        EXPECT_EQ(path.isUNC(), c.unc);
        EXPECT_EQ(path.hasParent(), c.parent);
        EXPECT_EQ(path.size(), c.size);
    }
}

TEST(CPathTest, Texts)
{
    const CPath path(QStringLiteral("C:\\Users\\ann\\"));
    EXPECT_EQ(path.toString(), QStringLiteral("C:/Users/ann"));
    // The first argument asks for a separator at the end.
    EXPECT_EQ(path.toString(true, false), QStringLiteral("C:/Users/ann/"));
    // '/' is the native separator here.
    EXPECT_EQ(path.toNativeString(), QStringLiteral("C:/Users/ann"));
    // The bare root reads "C:" here without the trailing separator, whereas toString() of a
    // root-only drive gives "C:/".
    EXPECT_EQ(path.rootToString(true, false), QStringLiteral("C:/"));
    EXPECT_EQ(path.rootToString(false, false), QStringLiteral("C:"));
    EXPECT_EQ(path.componentsToString(true), QStringLiteral("Users/ann/"));
    EXPECT_EQ(path.components(), QStringList({"C:", "Users", "ann"}));
    EXPECT_EQ(path.components(true), QStringList({"Users", "ann"}));
    EXPECT_EQ(path.parentToString(), QStringLiteral("C:/Users"));
    EXPECT_EQ(path.parentToString(true, false), QStringLiteral("C:/Users/"));

    struct Case
    {
        QString input;
        QString trailing;
        QString parent; // parentToString with trailing
    };
    const Case cases[] = {
        {"c:", "C:/", "C:/"},
        {"/", "/", "/"},
        {"//fileserver", "//FILESERVER/", "//FILESERVER/"},
        {"/a", "/a/", "/"},
        {"a", "a/", ""},
        {"a/b", "a/b/", "a/"},
        {"", "", ""},
    };
    // A trailing separator is never doubled on "/" and never added to an empty path, which would
    // turn it into the root. The parent of a root is the root itself, while a lone relative
    // component has an empty parent text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CPath p(c.input);
        EXPECT_EQ(p.toString(true, false), c.trailing);
        EXPECT_EQ(p.parentToString(true, false), c.parent);
    }
    EXPECT_EQ(CPath().componentsToString(true), QString());
    EXPECT_EQ(CPath(QStringLiteral("/a/b")).toUrl(), QUrl::fromLocalFile(QStringLiteral("/a/b")));

    QString debugText;
    QDebug(&debugText) << CPath(QStringLiteral("/a")) << CPath(QStringLiteral("b"));
    // Each path is printed in quotes, with no space between the two.
    EXPECT_EQ(debugText, QStringLiteral("\"/a\"\"b\""));
}

TEST(CPathTest, NameParts)
{
    struct Case
    {
        QString input;
        QString last, fileName, baseName, suffix, completeSuffix;
    };
    // The base name ends at the first dot and the suffix starts after the last one:
    // "archive.tar.gz" gives "archive" and "gz", with "tar.gz" as the complete suffix. A leading
    // dot counts too, so ".hidden" has an empty base name. For a bare root, fileName() falls back
    // to the root text while lastComponent() stays empty; ".." is not split at its dots.
    const Case cases[] = {
        {"C:/d/archive.tar.gz", "archive.tar.gz", "archive.tar.gz", "archive", "gz", "tar.gz"},
        {"c:", "", "C:", "", "", ""},
        {"/", "", "/", "", "", ""},
        {"", "", "", "", "", ""},
        {"../..", "..", "..", "..", "", ""},
        {"a/README", "README", "README", "README", "", ""},
        {"a/.hidden", ".hidden", ".hidden", "", "hidden", "hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CPath p(c.input);
        EXPECT_EQ(p.lastComponent(), c.last);
        EXPECT_EQ(p.fileName(), c.fileName);
        EXPECT_EQ(p.baseName(), c.baseName);
        EXPECT_EQ(p.suffix(), c.suffix);
        EXPECT_EQ(p.completeSuffix(), c.completeSuffix);
    }
}

TEST(CPathTest, RootOnlyDrive)
{
    CPath path(QStringLiteral("c:"));
    EXPECT_EQ(path.size(), 1);
    EXPECT_TRUE(path.isRoot());
    EXPECT_EQ(path.toString(), QStringLiteral("C:/"));
    EXPECT_EQ(path.fileName(), QStringLiteral("C:"));
    EXPECT_EQ(path.lastComponent(), QString());
    // A root is its own parent, so a loop that walks upwards has to stop on hasParent() or
    // isRoot() and not wait for an empty path.
    EXPECT_EQ(path.parent(), path);
    // Unlike parent(), this does take the root away.
    path.removeLast();
    EXPECT_TRUE(path.isEmpty());
}

TEST(CPathTest, ComparisonAndHashing)
{
    // Only the drive letter is normalised; the components below are compared with their case.
    EXPECT_EQ(CPath(QStringLiteral("c:/x")), CPath(QStringLiteral("C:/x")));
    EXPECT_NE(CPath(QStringLiteral("C:/Data")), CPath(QStringLiteral("C:/data")));
    const CPath file(QStringLiteral("C:/data/f"));
    EXPECT_FALSE(file.startsWith(CPath(QStringLiteral("C:/Data")), Qt::CaseSensitive));
    EXPECT_TRUE(file.startsWith(CPath(QStringLiteral("C:/Data")), Qt::CaseInsensitive));
    EXPECT_TRUE(file.startsWith(CPath(QStringLiteral("c:")), Qt::CaseSensitive));
    EXPECT_TRUE(file.startsWith(file, Qt::CaseSensitive));
    // The roots must match as well: "/data" is no start of "C:/data", even though the component is
    // the same. In the same way "/a" is no start of the relative "a/b".
    EXPECT_FALSE(file.startsWith(CPath(QStringLiteral("/data")), Qt::CaseSensitive));
    EXPECT_FALSE(CPath(QStringLiteral("C:/data")).startsWith(file, Qt::CaseSensitive));
    EXPECT_TRUE(CPath(QStringLiteral("a/b")).startsWith(CPath(QStringLiteral("a")), Qt::CaseSensitive));
    EXPECT_FALSE(CPath(QStringLiteral("a/b")).startsWith(CPath(QStringLiteral("/a")), Qt::CaseSensitive));

    // Compares the end of the text without regard to case and not whole components, so "B" matches
    // the tail of "xb". This differs from startsWith(), where the caller chooses the case rule.
    EXPECT_TRUE(CPath(QStringLiteral("/a/xb")).endsWith(CPath(QStringLiteral("B"))));
    EXPECT_FALSE(CPath(QStringLiteral("/a/xb")).endsWith(CPath(QStringLiteral("c"))));

    EXPECT_TRUE(CPath(QStringLiteral("/a")) < CPath(QStringLiteral("/b")));
    EXPECT_FALSE(CPath(QStringLiteral("/b")) < CPath(QStringLiteral("/a")));

    QMap<CPath, int> map;
    map.insert(CPath(QStringLiteral("/b")), 2);
    map.insert(CPath(QStringLiteral("/a")), 1);
    EXPECT_EQ(map.firstKey(), CPath(QStringLiteral("/a")));
    QSet<CPath> set;
    set.insert(CPath(QStringLiteral("c:/x")));
    set.insert(CPath(QStringLiteral("C:/x")));
    // Both spellings are normalised to "C:/x", so they are equal and must also hash alike, or the
    // set would hold two entries.
    EXPECT_EQ(set.size(), 1);
    // The hash is that of the path's text.
    EXPECT_EQ(qHash(CPath(QStringLiteral("/a"))), qHash(QStringLiteral("/a")));
}

TEST(CPathTest, IsARegisteredMetaType)
{
    // Registered by name, as queued connections look it up.
    const int id = QMetaType::type("CPath");
    ASSERT_NE(id, int(QMetaType::UnknownType));
    const CPath path(QStringLiteral("/a/b"));
    // QVariant copies the path by means of the type registered under this id, so the value read
    // back also shows that the name belongs to CPath.
    const QVariant byId(id, &path);
    EXPECT_EQ(byId.value<CPath>(), path);
    EXPECT_EQ(QVariant::fromValue(path).value<CPath>(), path);
}

TEST(CPathTest, Append)
{
    struct Case
    {
        QString path, other, result;
    };
    // A second path with a drive or server is ignored unless the first one is empty, and a leading
    // "/" is dropped. ".." is resolved against the first path: "C:/a" with "../b" gives "C:/b".
    // One step more finds nothing to remove and stays, as in "C:/../b".
    const Case cases[] = {
        {"C:/a", "D:/x", "C:/a"},
        {"C:/a", "//fs/s", "C:/a"},
        {"C:/a", "/b", "C:/a/b"},
        {"C:/a", "../b", "C:/b"},
        {"C:/a", "", "C:/a"},
        {"", "D:/x", "D:/x"},
        {"", "", ""},
        {"a", "b/c", "a/b/c"},
        {"a", "../../b", "../b"},
        {"C:/a", "../../b", "C:/../b"},
        {"/", "x", "/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.path + " + " + c.other).toStdString());
        // The path is appended once as a CPath and once as text; both overloads must give the same
        // result.
        CPath p(c.path);
        EXPECT_EQ(p.append(CPath(c.other)).toString(), c.result);
        CPath q(c.path);
        EXPECT_EQ(q.append(c.other).toString(), c.result);
    }
}

TEST(CPathTest, Prepend)
{
    struct Case
    {
        QString path, base, result;
    };
    // A path with its own drive or server keeps it and ignores the base. A "/" root gives way to
    // the base, so "docs/a" and "/docs/a" end up in the same place.
    const Case cases[] = {
        {"docs/a", "C:/base", "C:/base/docs/a"},
        {"/docs/a", "C:/base", "C:/base/docs/a"},
        {"D:/a", "C:/base", "D:/a"},
        {"//fs/s/a", "C:/base", "//FS/s/a"},
        {"", "C:/base", "C:/base"},
        {"docs/a", "/", "/docs/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.base + " before " + c.path).toStdString());
        CPath p(c.path);
        EXPECT_EQ(p.prepend(CPath(c.base)).toString(), c.result);
    }
}

TEST(CPathTest, ClimbingAboveTheRootIsReported)
{
    struct Case
    {
        QString input;
        bool climbs;
    };
    // What counts is a ".." left over after a real component was used up. In "C:/a/../../b" the
    // first one cancels a and the second remains. In "C:/../b" the ".." directly follows the root
    // and is dropped on parsing, so nothing remains to report.
    const Case cases[] = {
        {"C:/a/../../b", true},
        {"/a/../../b", true},
        {"//fs/share/../../b", true},
        {"C:/../b", false},
        {"/../x", false},
        {"C:/a/../b", false},
        {"../../x", false}, // relative: no root to climb above
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CPath p(c.input);
        EXPECT_EQ(p.climbsAboveRoot(), c.climbs);
        if (c.climbs) {
            // A climbing path also fails the name check, so callers that only ask
            // hasInvalidFileName() refuse it too.
            EXPECT_TRUE(p.hasInvalidFileName());
        }
    }
    CPath appended(QStringLiteral("/home/ann/Space"));
    // Four ".." meet three components: home, ann and Space are cancelled and one ".." stays below
    // the root.
    appended.append(CPath(QStringLiteral("../../../../etc/passwd")));
    EXPECT_TRUE(appended.climbsAboveRoot());
    EXPECT_TRUE(appended.hasInvalidFileName());
}

TEST(CPathTest, Editing)
{
    {
        CPath p(QStringLiteral("C:/a/b.txt"));
        // Extends the text of the last component without adding a separator. Empty text changes
        // nothing, as the next line shows.
        EXPECT_EQ(p.appendToName(QStringLiteral(".bak")).toString(), QStringLiteral("C:/a/b.txt.bak"));
        EXPECT_EQ(p.appendToName(QString()).toString(), QStringLiteral("C:/a/b.txt.bak"));
    }
    // A root has no name to extend, so the text becomes its first component. On an empty path the
    // text is taken as the path itself.
    EXPECT_EQ(CPath(QStringLiteral("c:")).appendToName(QStringLiteral("x")).toString(), QStringLiteral("C:/x"));
    EXPECT_EQ(CPath(QStringLiteral("/")).appendToName(QStringLiteral("x")).toString(), QStringLiteral("/x"));
    EXPECT_EQ(CPath().appendToName(QStringLiteral("x/y")).toString(), QStringLiteral("x/y"));

    struct NameCase
    {
        QString path, name, result;
    };
    // The last element is replaced, and if the path is only a root, that is the root: "c:" with
    // the name "D:" becomes "D:/". An empty path takes the name as its first component.
    const NameCase names[] = {
        {"C:/a/b", "c", "C:/a/c"},
        {"a", "b", "b"},
        {"c:", "D:", "D:/"},
        {"//fs/share/x", "y", "//FS/share/y"},
        {"/a/b", "c", "/a/c"},
        {"", "x", "x"},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(QString(c.path + " name " + c.name).toStdString());
        CPath p(c.path);
        EXPECT_EQ(p.setName(c.name).toString(), c.result);
    }
    // Replaces element 0, which is the root if there is one and otherwise the first component.
    EXPECT_EQ(CPath(QStringLiteral("C:/a/b")).setFirst(QStringLiteral("D:")).toString(), QStringLiteral("D:/a/b"));
    EXPECT_EQ(CPath(QStringLiteral("a/b")).setFirst(QStringLiteral("x")).toString(), QStringLiteral("x/b"));

    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        CPath p(QStringLiteral("/a"));
        // Empty names are refused by both setters: the path stays as it was and the assertion is
        // logged.
        p.setName(QString());
        p.setFirst(QString());
        EXPECT_EQ(p.toString(), QStringLiteral("/a"));
        EXPECT_TRUE(log.hasAssert(QStringLiteral("!str.isEmpty()")));
    }

    {
        CPath p(QStringLiteral("a/b"));
        EXPECT_EQ(p.takeAt(1), QStringLiteral("b"));
        EXPECT_EQ(p.toString(), QStringLiteral("a"));
        EXPECT_EQ(p.takeLast(), QStringLiteral("a"));
        EXPECT_TRUE(p.isEmpty());
        // Taking from an empty path gives an empty string.
        EXPECT_EQ(p.takeLast(), QString());
    }
    {
        CPath p(QStringLiteral("C:/x/y"));
        // Without its root the rest becomes a relative path.
        EXPECT_EQ(p.takeAt(0), QStringLiteral("C:"));
        EXPECT_EQ(p.toString(), QStringLiteral("x/y"));
    }
    {
        CPath p(QStringLiteral("C:/x/y"));
        // Index 1 is x, because the drive is element 0.
        p.removeAt(1);
        EXPECT_EQ(p.toString(), QStringLiteral("C:/y"));
        p.removeFirst();
        EXPECT_EQ(p.toString(), QStringLiteral("y"));
        p.removeLast();
        EXPECT_TRUE(p.isEmpty());
        p.removeLast();
        EXPECT_TRUE(p.isEmpty());
    }
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        CPath p(QStringLiteral("a/b"));
        // Valid indexes run from 0 to size() - 1, so 2 is just past the end of "a/b". A bad index
        // gives an empty string or removes nothing, and the path keeps its value.
        EXPECT_EQ(p.takeAt(2), QString());
        p.removeAt(-1);
        EXPECT_EQ(p.toString(), QStringLiteral("a/b"));
        CPath empty;
        empty.removeFirst();
        EXPECT_TRUE(log.hasAssert(QStringLiteral("((index >= 0) && (index < size()))")));
    }
    {
        // Copies taken before an edit keep their value.
        CPath p(QStringLiteral("/a/b"));
        const CPath copy = p;
        p.setName(QStringLiteral("c"));
        EXPECT_EQ(copy.toString(), QStringLiteral("/a/b"));
    }
}

TEST(CPathTest, Parent)
{
    const struct
    {
        const char* input;
        const char* parent;
    } cases[] = {
        {"a", "a"},
        {"c:", "C:/"},
        {"/", "/"},
        {"/a", "/"},
        {"C:/a/b", "C:/a"},
        {"a/b", "a"},
        {"", ""},
    };
    // A lone relative component is its own parent here, while parentToString() gives an empty text
    // for it. hasParent() tells such a path from one that can go up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(CPath(c.input).parent().toString(), QString::fromUtf8(c.parent));
    }
}

TEST(CPathTest, RelativeTo)
{
    struct Case
    {
        QString path, base, result;
    };
    // Common leading elements are dropped, each base element left over becomes "..", and the rest
    // of the path follows: "C:/x/y" seen from "C:/x/z/w" shares C: and x, so z and w give "../.."
    // before y. With different drives, or a relative path against a rooted base, the base itself
    // comes back, so the result is not always relative. If one side is empty, the other is
    // returned.
    const Case cases[] = {
        {"C:/Spaces/Plans/docs/a.txt", "C:/Spaces/Plans", "docs/a.txt"},
        {"C:/x/y", "C:/x/z/w", "../../y"},
        {"C:/a", "/b", "../a"},
        {"D:/a", "C:/b", "C:/b"},
        {"C:/a", "C:/a", "."},
        {"", "C:/a", "C:/a"},
        {"C:/a", "", "C:/a"},
        {"a/b", "C:/a", "C:/a"},
        {"//fs/s/a", "C:/x", "C:/x"},
        {"//fs/s/a/b", "//fs/s", "a/b"},
        {"/home/ann/Space/docs/a", "/home/ann/Space", "docs/a"},
        {"/home/ann/Space", "/home/ann/Space/docs", ".."},
        {"a/b/c", "a", "b/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.path + " from " + c.base).toStdString());
        EXPECT_EQ(CPath(c.path).relativeTo(CPath(c.base)).toString(), c.result);
    }
    const CPath self(QStringLiteral("/x"));
    // Equal paths give the single component "." and not an empty path.
    EXPECT_EQ(self.relativeTo(self).components(), QStringList({"."}));
}

TEST(CPathTest, Rebased)
{
    struct Case
    {
        QString path, base, result;
    };
    // A "/" root is replaced by the whole base. A drive or server is replaced only if the base is
    // a bare root, and with a server its share goes too: "//FILESERVER/Docs/x" on "D:" is "D:/x".
    // On "D:/Spaces" the path "C:/x/y" stays unchanged, and so does "/a" on a relative base.
    const Case cases[] = {
        {"/docs/a.txt", "D:/Spaces/Plans", "D:/Spaces/Plans/docs/a.txt"},
        {"C:/x/y", "D:", "D:/x/y"},
        {"//FILESERVER/Docs/x", "D:", "D:/x"},
        {"C:/x/y", "D:/Spaces", "C:/x/y"},
        {"docs/a", "/", "/docs/a"},
        {"/a", "b", "/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.path + " on " + c.base).toStdString());
        EXPECT_EQ(CPath(c.path).rebased(CPath(c.base)).toString(), c.result);
    }
    // A file found in a folder tree as a "/"-rooted path inside the tree.
    const CPath tree(QStringLiteral("/home/ann/tree"));
    const CPath found(QStringLiteral("/home/ann/tree/sub/f.txt"));
    // The first step cuts off the tree and leaves "sub/f.txt"; the second gives it the root "/".
    EXPECT_EQ(found.relativeTo(tree).rebased(CPath(QStringLiteral("/"))).toString(), QStringLiteral("/sub/f.txt"));
}

TEST(CPathTest, DatabaseKeys)
{
    struct Case
    {
        QString input, dirKey, parentDirKey, nameKey;
    };
    // Directory keys end with "/", and relative paths get a leading one, so "docs/a" and "/docs/a"
    // share their keys. The end separator keeps "/docs/" from being a prefix of "/docs2/". The two
    // kinds of root differ: "/" has itself as name and no parent key, while a drive has an empty
    // name and is its own parent key.
    const Case cases[] = {
        {"/", "/", "", "/"},
        {"a.png", "/a.png/", "/", "a.png"},
        {"docs/img", "/docs/img/", "/docs/", "img"},
        {"docs/img/a.png", "/docs/img/a.png/", "/docs/img/", "a.png"},
        {"/docs/a", "/docs/a/", "/docs/", "a"},
        {"/docs", "/docs/", "/", "docs"},
        {"C:/data", "C:/data/", "C:/", "data"},
        {"C:/data/a", "C:/data/a/", "C:/data/", "a"},
        {"c:", "C:/", "C:/", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const CPath p(c.input);
        EXPECT_EQ(p.toDirKey(), c.dirKey);
        EXPECT_EQ(p.parentDirKey(), c.parentDirKey);
        EXPECT_EQ(p.nameKey(), c.nameKey);
    }
}

TEST(CPathTest, AncestorDirNameKeys)
{
    using Pairs = QList<QPair<QString, QString>>;
    const CPath relative(QStringLiteral("docs/img/a.png"));
    // There is one pair for each component, deepest first, each with the directory and the name in
    // it. The first flag adds the leading "/", the second the trailing one.
    EXPECT_EQ(
        relative.ancestorDirNameKeys(true, true), Pairs({{"/docs/img/", "a.png"}, {"/docs/", "img"}, {"/", "docs"}}));
    EXPECT_EQ(
        relative.ancestorDirNameKeys(false, true), Pairs({{"docs/img/", "a.png"}, {"docs/", "img"}, {"", "docs"}}));
    EXPECT_EQ(
        relative.ancestorDirNameKeys(false, false), Pairs({{"docs/img", "a.png"}, {"docs", "img"}, {"", "docs"}}));
    const CPath rooted(QStringLiteral("/docs/a"));
    EXPECT_EQ(rooted.ancestorDirNameKeys(true, true), Pairs({{"/docs/", "a"}, {"/", "docs"}}));
    // A root has no component and therefore gives no pair.
    EXPECT_TRUE(CPath(QStringLiteral("/")).ancestorDirNameKeys(true, true).isEmpty());
    EXPECT_TRUE(CPath().ancestorDirNameKeys(true, true).isEmpty());
}

TEST(CPathTest, InvalidFileNames)
{
    struct Case
    {
        QString name;
        bool invalid;
    };
    // Device names are matched as the whole name and in any case, so "CON.txt" passes. The short
    // name pattern needs at most eight characters before the dot and three after it: "PROGRA~1" is
    // refused, "ABCDEFG~1" and "A~1.HTML" are not. Length is counted in UTF-8 bytes with 255 as
    // the limit: 128 times U+00FC makes 256 bytes and fails, 127 times makes 254 and passes.
    const Case cases[] = {
        {"CON", true},
        {"con", true},
        {"Lpt1", true},
        {"CLOCK$", true},
        {"a.", true},
        {"a ", true},
        {"x:y", true},
        {"a*b", true},
        {"a?b", true},
        {"a<b", true},
        {"a|b", true},
        {"a\"b", true},
        {"a\\b", true},
        {"a/b", true},
        {QStringLiteral("a") + QChar(0x01) + QStringLiteral("b"), true},
        {QStringLiteral("a") + QChar(0x1F), true},
        {"PROGRA~1", true},
        {"progra~1", true},
        {"REPORT~2.DOC", true},
        {".", true},
        {"..", true},
        {QString(256, QLatin1Char('n')), true},
        {QString(128, QChar(0x00FC)), true}, // 256 bytes of UTF-8
        {"CON.txt", false},
        {"ABCDEFG~1", false},
        {"A~1.HTML", false},
        {"report.pdf", false},
        {".config", false},
        {"COM0", false},
        {QString(255, QLatin1Char('n')), false},
        {QString(127, QChar(0x00FC)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The second argument makes no difference to these rows; it matters only for decomposed
        // characters, as checked below.
        EXPECT_EQ(CPath::isInvalidFileName(c.name, false), c.invalid);
        EXPECT_EQ(CPath::isInvalidFileName(c.name, true), c.invalid);
    }

    // The letter u followed by a combining diaeresis, which looks like the single character
    // U+00FC. With the flag set, only the composed form is accepted.
    const QString decomposed = QStringLiteral("u") + QChar(0x0308);
    EXPECT_FALSE(CPath::isInvalidFileName(decomposed, false));
    EXPECT_TRUE(CPath::isInvalidFileName(decomposed, true));
    EXPECT_FALSE(CPath::isInvalidFileName(QString(QChar(0x00FC)), true));

    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_TRUE(CPath::isInvalidFileName(QString(), false));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!fileName.isEmpty()")));

    EXPECT_FALSE(CPath(QStringLiteral("/home/ann/report.pdf")).hasInvalidFileName());
    EXPECT_TRUE(CPath(QStringLiteral("/home/ann/CON")).hasInvalidFileName());
    // An empty path has no component to object to, whereas an empty name given to
    // isInvalidFileName() is invalid.
    EXPECT_FALSE(CPath().hasInvalidFileName());
}

namespace {

// A "/"-rooted path of exactly the given number of bytes, in 100-byte pieces.
CPath cpathTestPathOfLength(int bytes)
{
    // Pieces of 100 bytes stay below the limit for a single name, so only the total length can
    // decide the result. The number must be at least 2; for less the loop does not run and the
    // path is empty.
    QString text;
    int remaining = bytes;
    while (remaining > 1) {
        // The piece includes its separator. With 101 bytes left, 100 would leave 1, so it becomes
        // 99 and the last piece is "/p". A lone "/" at the end would be dropped on parsing and
        // make the path a byte too short.
        int piece = qMin(100, remaining);
        if (remaining - piece == 1)
            --piece; // never leave a lone separator for the end
        text += QLatin1Char('/') + QString(piece - 1, QLatin1Char('p'));
        remaining -= piece;
    }
    return CPath(text);
}

} // namespace

TEST(CPathTest, ExceedsMaxPath)
{
    EXPECT_FALSE(CPath().exceedsMaxPath(false));

    struct Case
    {
        int bytes;
        bool isDirectory;
        bool exceeds;
    };
    // The longest accepted text has 4095 bytes. A directory is counted with one byte more for its
    // separator, so 4094 still fits and 4095 does not.
    const Case cases[] = {
        {4095, false, false},
        {4096, false, true},
        {4094, true, false}, // with its trailing '/' exactly at the limit
        {4095, true, true},
        {100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const CPath path = cpathTestPathOfLength(c.bytes);
        // Guards the helper: with a wrong length the next check would say nothing about the limit.
        // The letters are ASCII, so characters and bytes are the same number.
        ASSERT_EQ(path.toString().size(), c.bytes);
        EXPECT_EQ(path.exceedsMaxPath(c.isDirectory), c.exceeds);
    }

    // Each name has its own limit of 255 bytes, however short the whole path is. It counts UTF-8
    // bytes as well, so 128 times U+00FC is too long.
    EXPECT_FALSE(CPath(QStringLiteral("/a/") + QString(255, QLatin1Char('n'))).exceedsMaxPath(false));
    EXPECT_TRUE(CPath(QStringLiteral("/a/") + QString(256, QLatin1Char('n'))).exceedsMaxPath(false));
    EXPECT_TRUE(CPath(QStringLiteral("/a/") + QString(128, QChar(0x00FC))).exceedsMaxPath(true));
    EXPECT_TRUE(CPath(QStringLiteral("C:/") + QString(256, QLatin1Char('n'))).exceedsMaxPath(false));
    EXPECT_FALSE(CPath(QStringLiteral("C:/data")).exceedsMaxPath(true));

    QmLogCapture log(QmLogCapture::eAdmitAll);
    // The full length of a relative path is not known, so the answer is false together with a
    // logged assertion.
    EXPECT_FALSE(CPath(QStringLiteral("a/b")).exceedsMaxPath(false));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!isRelative()")));
}
