/*
 * Checks the file and version listings of CDBAPI, and the CDBFile finders built on them, against
 * small trees written by DbFileTestSeed. Most tests seed rows, run one listing with varying
 * arguments and compare names, IDs or counts; some also look at the statement text and the number
 * of bound values to see which form of the query was chosen. Paging is tested by feeding the last
 * row of a page into the next call. Refused arguments show up as a query that is not active.
 */
#include <gtest/gtest.h>

#include "DbFileTestSeed.h"
#include "db/CDBFile.h"
#include "db/CDBGlobal.h"
#include "db/CDBTransactionGuard.h"

namespace {
// Fixes the arguments that most tests share: ordered by path and name, not by ID, with no filter,
// no row limit and no start position. The parameter order differs from getFileList, where the flag
// list comes before subtree.
CDBQuery listOfDbFileListingTest(const QList<quint32>& spaces, const QString& path, bool subtree,
                                 const QString& flags = QString(), const QString& name = QString(),
                                 int matchKind = 0, bool caseSensitive = false, bool ascending = true)
{
    CDBAPI api;
    return api.getFileList(spaces, path, flags, subtree, true, false, ascending, 0, name, matchKind, caseSensitive, 0,
                           0);
}

// Takes the list by value, so the caller's list keeps its order. Used where the order of rows is
// not what is being tested.
QStringList sortedOfDbFileListingTest(QStringList list)
{
    list.sort();
    return list;
}
} // namespace

TEST(DbFileListing, ExactFolderAndTopOfSpace)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();

    CDBQuery top = listOfDbFileListingTest({1}, QString(), false);
    // An empty path without subtree means the entries directly at the top, without the root entry
    // itself. Ignoring case puts a.txt before Docs, where byte order would put it last.
    EXPECT_EQ(dbFileFullNames(top), (QStringList{"/a.txt", "/Docs", "/Odd1", "/Odd[1]*"}));

    // With and without the final "/" the same rows, ordered by name without case.
    CDBQuery docs = listOfDbFileListingTest({1}, QStringLiteral("/Docs"), false);
    const QStringList names = dbFileColumn(docs, QStringLiteral("Name"));
    CDBQuery docs2 = listOfDbFileListingTest({1}, QStringLiteral("/Docs/"), false);
    EXPECT_EQ(dbFileColumn(docs2, QStringLiteral("Name")), names);
    // The nine entries include the folder Sub and the trashed old.txt; c.txt lies one folder
    // deeper and is left out.
    EXPECT_EQ(names.size(), 9);
    EXPECT_EQ(names.first(), QStringLiteral("50%_off.txt"));
    EXPECT_FALSE(names.contains(QStringLiteral("c.txt")));

    // Flag kinds: visible and not trashed, no folders.
    CDBQuery live = listOfDbFileListingTest({1}, QStringLiteral("/Docs/"), false, CDBFileFlag::getSqlValues(10));
    const QStringList liveNames = dbFileColumn(live, QStringLiteral("Name"));
    // Nine less the trashed file and the folder makes 7.
    EXPECT_EQ(liveNames.size(), 7);
    EXPECT_FALSE(liveNames.contains(QStringLiteral("old.txt")));
    EXPECT_FALSE(liveNames.contains(QStringLiteral("Sub")));

    // Descending by path keeps the names ascending without case.
    CDBQuery all = listOfDbFileListingTest({1}, QStringLiteral("/"), true, QString(), QString(), 0, false, false);
    // Entries at the top have the path "/", which every other path starts with, so in descending
    // order they come last.
    const QStringList paths = dbFileColumn(all, QStringLiteral("Path"));
    EXPECT_EQ(paths.first(), QStringLiteral("/Odd[1]*/"));
    EXPECT_EQ(paths.last(), QStringLiteral("/"));
}

TEST(DbFileListing, SubtreeMatchesTheFolderLiterally)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();

    CDBQuery docs = listOfDbFileListingTest({1}, QStringLiteral("/Docs"), true);
    const QStringList full = dbFileFullNames(docs);
    EXPECT_TRUE(full.contains(QStringLiteral("/Docs/Sub/c.txt")));
    EXPECT_FALSE(full.contains(QStringLiteral("/Docs"))); // never the folder itself
    // The nine direct entries and Sub/c.txt.
    EXPECT_EQ(full.size(), 10);

    // "[", "]" and "*" of a folder name are no wildcards.
    CDBQuery odd = listOfDbFileListingTest({1}, QStringLiteral("/Odd[1]*"), true);
    // Read as a GLOB pattern, this folder name would match /Odd1/ too.
    EXPECT_EQ(dbFileFullNames(odd), QStringList{QStringLiteral("/Odd[1]*/in.txt")});

    // The whole Space but its root.
    CDBQuery everything = listOfDbFileListingTest({1}, QString(), true);
    EXPECT_EQ(dbFileFullNames(everything).size(), 16);

    // Two Spaces: the list goes into the text, nothing bound for it.
    CDBQuery both = listOfDbFileListingTest({1, 2}, QStringLiteral("/Docs/"), false);
    EXPECT_TRUE(both.lastQuery().contains(QStringLiteral("F.SpaceID IN (1, 2)")));
    // The one bound value left is for the folder path.
    EXPECT_EQ(both.boundValues().size(), 1);
    EXPECT_TRUE(dbFileColumn(both, QStringLiteral("Name")).contains(QStringLiteral("s2.txt")));
}

TEST(DbFileListing, NameConditionsMatchLiterally)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    // kind 0 compares the whole name, 1 its beginning, 2 its end, and 3 finds the text anywhere.
    struct Case
    {
        QString name;
        int kind;
        bool caseSensitive;
        QStringList expected;
    };
    // The percent sign and underscore, wildcards of LIKE, are tried ignoring case; brackets and
    // the asterisk, wildcards of GLOB, are tried case-sensitively. The apostrophe is tried in both
    // ways because it would end an SQL string that is not escaped.
    const QList<Case> cases = {
        {QStringLiteral("50%_"), 1, false, {QStringLiteral("50%_off.txt")}},           // not "5000off.txt"
        {QStringLiteral("%"), 3, false, {QStringLiteral("50%_off.txt")}},
        {QStringLiteral("_"), 3, false, {QStringLiteral("50%_off.txt")}},
        {QStringLiteral("[x]*"), 1, true, {QStringLiteral("[x]*.txt")}},               // not "x.txt"
        {QStringLiteral("*"), 3, true, {QStringLiteral("[x]*.txt")}},
        {QStringLiteral("it's"), 1, false, {QStringLiteral("it's.txt")}},
        {QStringLiteral("it's"), 1, true, {QStringLiteral("it's.txt")}},
        {QStringLiteral("b.txt"), 0, false, {QStringLiteral("B.TXT"), QStringLiteral("b.txt")}},
        {QStringLiteral("b.txt"), 0, true, {QStringLiteral("b.txt")}},
        {QStringLiteral(".TXT"), 2, true, {QStringLiteral("B.TXT")}},
    };
    for (const Case& c : cases) {
        CDBQuery query =
            listOfDbFileListingTest({1}, QStringLiteral("/Docs/"), false, QString(), c.name, c.kind, c.caseSensitive);
        // The result is sorted with QStringList::sort, so the expected lists must be in that order
        // as well: B.TXT before b.txt.
        EXPECT_EQ(sortedOfDbFileListingTest(dbFileColumn(query, QStringLiteral("Name"))), c.expected)
            << qPrintable(c.name) << " " << c.kind << " " << c.caseSensitive;
    }
}

// A name looked up ignoring case in one folder is found through index ranges
// of its case variants; the rows must be those LIKE finds on its own: ASCII
// letters fold, nothing else does, and no wildcard of the name counts.
TEST(DbFileListing, NameLookUpIgnoringCaseFindsEveryVariantAndNoOther)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    // Many names are close neighbours in byte order, such as IMG_1233 and IMG_1235 around
    // IMG_1234, so a range that is too wide would bring in a wrong row. Others differ only in the
    // case of ASCII letters and must all be found. Names starting with characters outside ASCII
    // check that those do not fold.
    const QStringList stored = {
        QStringLiteral("IMG_1234.jpg"), QStringLiteral("img_1234.JPG"), QStringLiteral("Img_1234.Jpg"),
        QStringLiteral("IMG_1235.jpg"), QStringLiteral("IMG_1233.jpg"), QStringLiteral("IMH_1234.jpg"),
        QStringLiteral("f00550.bin"), QStringLiteral("F00550.BIN"), QStringLiteral("f00551.bin"),
        QStringLiteral("f00549.bin"), QStringLiteral("g00550.bin"), QStringLiteral("1234"),
        QStringLiteral("12ab"), QStringLiteral("12AB"), QStringLiteral("12aC"), QStringLiteral("a_b"),
        QStringLiteral("A_B"), QStringLiteral("a^b"), QStringLiteral("A[B"), QStringLiteral("50%_off"),
        QStringLiteral("5000off"), QString::fromUtf8("\xc3\x84pfel"), QString::fromUtf8("\xc3\xa4pfel"),
        QString::fromUtf8("\xc3\xa4PFEL"), QString::fromUtf8("\xf0\x9f\x98\x80x"),
        QString::fromUtf8("\xf0\x9f\x98\x80X"), QString::fromUtf8("\xef\xbd\x81"), QStringLiteral("z"),
        QStringLiteral("Z"), QStringLiteral("zz"),
    };
    // The root entry has an empty path and the name "/"; the files below then use the full folder
    // path with a final slash.
    seed.file(1, QString(), QStringLiteral("/"), DbFileTestSeed::kFolder);
    seed.file(1, QStringLiteral("/"), QStringLiteral("F"), DbFileTestSeed::kFolder);
    for (const QString& name : stored)
        seed.file(1, QStringLiteral("/F/"), name, DbFileTestSeed::kFile);
    // The same names one folder further and in another Space are never found.
    seed.file(1, QStringLiteral("/F/"), QStringLiteral("G"), DbFileTestSeed::kFolder);
    seed.file(1, QStringLiteral("/F/G/"), QStringLiteral("IMG_1234.jpg"), DbFileTestSeed::kFile);
    seed.file(2, QStringLiteral("/F/"), QStringLiteral("IMG_1234.jpg"), DbFileTestSeed::kFile);

    // An independent model of LIKE for names without wildcards: equal length, and each character
    // equal or the same ASCII letter in the other case.
    const auto likeMatches = [](const QString& a, const QString& b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            const ushort x = a.at(i).unicode(), y = b.at(i).unicode();
            // Setting bit 0x20 turns an ASCII capital into its small letter. For '[' it gives
            // 0x7b, just past 'z', so that character does not count as a letter and must match
            // exactly.
            const bool letter = (x | 0x20) >= 'a' && (x | 0x20) <= 'z';
            // Flipping the same bit gives the other case: 'G' is 0x47 and becomes 0x67, 'g'.
            if (x != y && !(letter && (x ^ 0x20) == y))
                return false;
        }
        return true;
    };
    // Every stored name is looked up, and then some that are not stored in that spelling. "5_%off"
    // read as a pattern would match both "50%_off" and "5000off", but taken literally it matches
    // nothing.
    QStringList probes = stored;
    probes << QStringLiteral("iMg_1234.jPG") << QStringLiteral("50%_OFF") << QStringLiteral("5_%off")
           << QStringLiteral("none") << QString::fromUtf8("\xc3\x84PFEL");
    for (const QString& probe : probes) {
        // The expected rows are worked out anew for each probe by comparing it with every stored
        // name.
        QStringList expected;
        for (const QString& name : stored) {
            if (likeMatches(probe, name))
                expected << name;
        }
        CDBQuery query =
            listOfDbFileListingTest({1}, QStringLiteral("/F/"), false, QString(), probe, CDBGlobal::Exact, false);
        // The rows would also be right if each name were tested one by one. This check proves that
        // the index ranges were used.
        EXPECT_TRUE(query.lastQuery().contains(QStringLiteral("BETWEEN"))) << qPrintable(probe);
        EXPECT_EQ(sortedOfDbFileListingTest(dbFileColumn(query, QStringLiteral("Name"))),
                  sortedOfDbFileListingTest(expected))
            << qPrintable(probe);
    }

    // A name that is not valid UTF-16 is tested row by row as before.
    const QString broken = QStringLiteral("IMG_1234.jpg") + QChar(0xd800);
    CDBQuery query =
        listOfDbFileListingTest({1}, QStringLiteral("/F/"), false, QString(), broken, CDBGlobal::Exact, false);
    // A lone surrogate has no valid UTF-8 form, so no range is built for it. The stored name
    // without that last character must not be found either.
    EXPECT_FALSE(query.lastQuery().contains(QStringLiteral("BETWEEN")));
    EXPECT_TRUE(dbFileColumn(query, QStringLiteral("Name")).isEmpty());
}

TEST(DbFileListing, PagingByFileIDNeverSkipsOrRepeats)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    CDBAPI api;
    // Position 0 means the start in both directions; after that a page continues with larger IDs
    // when ascending and smaller ones when descending.
    for (bool ascending : {true, false}) {
        QList<quint32> seen;
        quint32 after = 0;
        // The bound keeps a paging error from looping forever. 16 rows at 3 per page need six
        // pages, and a seventh empty one ends the loop.
        for (int page = 0; page < 20; ++page) {
            CDBQuery query = api.getFileList({1}, QString(), QString(), true, false, true, ascending, 0, QString(), 0,
                                             false, 3, after);
            ASSERT_TRUE(query.isActive());
            int rows = 0;
            while (query.next()) {
                seen << query.getUInt(QStringLiteral("ID"));
                ++rows;
            }
            if (rows == 0)
                break;
            // last() is valid here because an empty page has already left the loop.
            after = seen.last();
        }
        EXPECT_EQ(seen.size(), 16);
        // The order is compared with a sorted copy of the same IDs, which alone would not notice a
        // repeated ID; the set below does that.
        QList<quint32> sorted = seen;
        std::sort(sorted.begin(), sorted.end());
        if (!ascending)
            std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(seen, sorted);
        EXPECT_EQ(QSet<quint32>(seen.begin(), seen.end()).size(), 16);
    }

    // Paging without ordering by ID is refused with a query never executed.
    CDBQuery refused = api.getFileList({1}, QString(), QString(), true, true, false, true, 0, QString(), 0, false, 3, 5);
    // The refused call had a start position of 5 but was ordered by path, where a file ID does not
    // mark a place in the order.
    EXPECT_FALSE(refused.isActive());
    EXPECT_FALSE(refused.next());
    // An empty Space list is refused here, not answered with an empty result.
    CDBQuery noSpace = api.getFileList({}, QString(), QString(), true, true, false, true, 0, QString(), 0, false, 3, 0);
    EXPECT_FALSE(noSpace.isActive());
    // A flag list that is no list of numbers never reaches the statement.
    CDBQuery hostile = api.getFileList({1}, QString(), QStringLiteral("1) OR (1=1"), true, true, false, true, 0,
                                       QString(), 0, false, 0, 0);
    EXPECT_FALSE(hostile.isActive());
    // Limit 1: no ORDER BY.
    CDBQuery one = api.getFileList({1}, QString(), QString(), true, true, false, true, 0, QString(), 0, false, 1, 0);
    // A single row is wanted and no particular one, so the statement is spared the sorting.
    EXPECT_FALSE(one.lastQuery().contains(QStringLiteral("ORDER BY")));
    EXPECT_EQ(dbFileColumn(one, QStringLiteral("ID")).size(), 1);
}

TEST(DbFileListing, FiltersOfTheFileList)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    CDBAPI api;
    const quint32 b = seed.id(1, QStringLiteral("/Docs/b.txt"));
    const quint32 x = seed.id(1, QStringLiteral("/Docs/x.txt"));
    // Gives x.txt a version number that sets it apart for filter 3.
    ASSERT_TRUE(api.setFileVersionNo(x, 4));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, CreateTime, "
                                      "GlobalID) VALUES (1, %1, 1, 1, 1.0, 'c1')")
                           .arg(b)));
    // This comment has a DeleterID and so counts as deleted; x.txt must not pass as a file with
    // comments.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, DeleterID, "
                                      "CreateTime, GlobalID) VALUES (1, %1, 1, 1, 2, 1.0, 'c2')")
                           .arg(x)));
    // ExpiryTime 0.0 means no end, while 2.0 on the publication of x.txt lies long in the past.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_publishedversion (SpaceID, FileID, VersionID, PublisherID, "
                                      "PublishTime, ExpiryTime, PublishName) VALUES (1, %1, 1, 1, 1.0, 0.0, 'p')")
                           .arg(b)));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_publishedversion (SpaceID, FileID, VersionID, PublisherID, "
                                      "PublishTime, ExpiryTime, PublishName) VALUES (1, %1, 1, 1, 1.0, 2.0, 'q')")
                           .arg(x)));
    const QString files = CDBFileFlag::getSqlValues(7);
    // Only the filter number changes between calls; folder, flag list and order stay the same.
    auto names = [&](int filter) {
        CDBQuery query = api.getFileList({1}, QStringLiteral("/Docs/"), files, false, true, false, true, filter,
                                         QString(), 0, false, 0, 0);
        return dbFileColumn(query, QStringLiteral("Name"));
    };
    // Filters 1 and 2 give one and six names, and so do 3 and 4.
    EXPECT_EQ(names(1), QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(names(2).size(), 6);
    EXPECT_EQ(names(3), QStringList{QStringLiteral("x.txt")});
    EXPECT_EQ(names(4).size(), 6);
    EXPECT_EQ(names(5), QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(names(6), QStringList{QStringLiteral("b.txt")}); // the other publication has expired

    // The file record's finders over the listing.
    const QList<CDBFile> below = CDBFile::getFilesInFolder(1, QStringLiteral("/"), QStringLiteral("Docs"), 2, false,
                                                           QString(), false);
    // The same nine as in the listing of the folder, with Sub and the trashed file.
    EXPECT_EQ(below.size(), 9);
    const QList<CDBFile> deep = CDBFile::getEntriesBelowDeepestFirst(1, QStringLiteral("/"), QStringLiteral("Docs"), 2,
                                                                     QString());
    ASSERT_EQ(deep.size(), 10);
    // The file inside Sub comes before Sub itself, so a caller going through the list meets the
    // contents before their folder.
    EXPECT_EQ(deep.first().getName(), QStringLiteral("c.txt"));
    const QList<CDBFile> trashed = CDBFile::getTrashedEntriesBelow(1, QStringLiteral("/"));
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(trashed.first().getName(), QStringLiteral("old.txt"));
    const QList<CDBFile> fromRoot =
        CDBFile::getFilesInFolder(1, QString(), QStringLiteral("/"), 2, false, QString(), false);
    // The folder is given by path and name. For the root, an empty path and the name "/", this
    // must lead to the four top entries.
    EXPECT_EQ(fromRoot.size(), 4);
}

TEST(DbFileListing, FileVersionListPagesOnFileAndVersion)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    // The file carries the offline flag and each version its own one; the versions below need both
    // to be listed as wanted.
    const int offlineFile = DbFileTestSeed::kFile | CDBFileFlag::OfflineAvailable;
    const int wanted = CDBVersionFlag::VersionOfflineAvailable;
    // Five files with three versions wanted offline each.
    QList<QPair<quint32, quint32>> expected;
    // Files and versions are created in rising order, so the expected pairs are already in the
    // order the pages must deliver.
    for (int f = 0; f < 5; ++f) {
        const quint32 file = seed.file(1, QStringLiteral("/"), QStringLiteral("f%1").arg(f), offlineFile);
        for (int v = 0; v < 3; ++v)
            expected << qMakePair(file, seed.version(1, file, v + 1, wanted));
    }
    // A version already archived offline and a deleted one do not qualify.
    const quint32 other = seed.file(1, QStringLiteral("/"), QStringLiteral("g"), offlineFile);
    // The file g qualifies, but neither of its versions does, so it must not appear at all.
    seed.version(1, other, 1, wanted | CDBVersionFlag::OfflineArchived);
    seed.version(1, other, 2, wanted | CDBVersionFlag::Deleted);

    CDBAPI api;
    // Sizes 1, 2, 4 and 7 make pages end in the middle of a file. With 4, the first page holds the
    // three versions of f0 and the first of f1.
    for (int pageSize : {1, 2, 4, 7}) {
        QList<QPair<quint32, quint32>> seen;
        quint32 afterFile = 0;
        quint32 afterVersion = 0;
        // The smallest page size needs 15 pages and an empty one, well below the bound.
        for (int page = 0; page < 40; ++page) {
            CDBQuery query = api.getFileVersionList({1}, 2, QString(), false, false, true, true, false, QString(), 0,
                                                    pageSize, afterFile, afterVersion);
            ASSERT_TRUE(query.isActive());
            int rows = 0;
            while (query.next()) {
                seen << qMakePair(query.getUInt(QStringLiteral("ID")), query.getUInt(QStringLiteral("vID")));
                ++rows;
            }
            if (rows == 0)
                break;
            // Both IDs are needed to go on. With the file ID alone, a page ending inside a file
            // would lose its remaining versions or bring the earlier ones again.
            afterFile = seen.last().first;
            afterVersion = seen.last().second;
        }
        EXPECT_EQ(seen, expected) << pageSize;
    }

    // Column set 1 gives each file once; set 3 the version rows with the name.
    CDBQuery files = api.getFileVersionList({1}, 1, QString(), false, false, true, true, false, QString(), 0, 0, 0);
    EXPECT_EQ(dbFileColumn(files, QStringLiteral("Name")).size(), 5);
    CDBQuery versions =
        api.getFileVersionList({1}, 3, QStringLiteral("/"), false, false, false, true, false, QStringLiteral("f1"), 0,
                               0, 0);
    // Three version rows of f1, each carrying the name of its file.
    EXPECT_EQ(dbFileColumn(versions, QStringLiteral("Name")).size(), 3);

    // Ordered by path and name; with packages, by their status.
    CDBQuery byPath = api.getFileVersionList({1}, 1, QString(), false, true, false, false, false, QString(), 0, 0, 0);
    EXPECT_EQ(dbFileColumn(byPath, QStringLiteral("Name")),
              (QStringList{QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"),
                           QStringLiteral("f4")}));
    // The 17 versions get the status ID % 9, so values from 0 to 8 are stored, and the listing
    // must leave out 0 and 8.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_package (SpaceID, ResourceID, Status) SELECT 1, ResourceID, "
                                      "ID % 9 FROM tbl_version")));
    CDBQuery packaged = api.getFileVersionList({1}, 3, QString(), false, false, false, true, true, QString(), 0, 0, 0);
    QList<int> statuses;
    while (packaged.next())
        statuses << packaged.getInt(QStringLiteral("Status"));
    // Without this an empty result would pass both the range check and the order check.
    EXPECT_FALSE(statuses.isEmpty());
    for (int status : statuses)
        EXPECT_TRUE(status >= 1 && status <= 7) << status;
    EXPECT_TRUE(std::is_sorted(statuses.begin(), statuses.end()));

    // Two Spaces and paging: no Space bound, afterFileID once per half.
    CDBQuery two = api.getFileVersionList({1, 2}, 1, QString(), false, false, true, true, false, QString(), 0, 0, 3);
    EXPECT_TRUE(two.isActive());
    EXPECT_EQ(two.boundValues().size(), 2);
    // Refusals.
    EXPECT_FALSE(api.getFileVersionList({1}, 1, QString(), false, true, true, true, false, QString(), 0, 0, 0)
                     .isActive());
    // Column set 4 is refused; the call before it asked for both orders at once.
    EXPECT_FALSE(api.getFileVersionList({1}, 4, QString(), false, false, true, true, false, QString(), 0, 0, 0)
                     .isActive());
    // A list without Spaces is refused too.
    EXPECT_FALSE(api.getFileVersionList({}, 1, QString(), false, false, true, true, false, QString(), 0, 0, 0)
                     .isActive());
}

// The versions carry no offline flag of their own here, so the file's flag and its current version
// decide. While the folder holds v1 and v2 is current, v2 is listed; once the folder holds v2,
// nothing is left to list.
TEST(DbFileListing, CurrentVersionNotInTheFolderIsListed)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    const quint32 file =
        seed.file(1, QStringLiteral("/"), QStringLiteral("cur"), DbFileTestSeed::kFile | CDBFileFlag::OfflineAvailable);
    const quint32 v1 = seed.version(1, file, 1);
    const quint32 v2 = seed.version(1, file, 2);
    CDBAPI api;
    ASSERT_TRUE(api.setFileCurrentVersionID(file, v2));
    ASSERT_TRUE(api.setFileInFS(file, v1, 77));
    CDBQuery query = api.getFileVersionList({1}, 2, QString(), false, false, true, true, false, QString(), 0, 0, 0);
    EXPECT_EQ(dbFileColumn(query, QStringLiteral("vID")), QStringList{QString::number(v2)});
    ASSERT_TRUE(api.setFileInFS(file, v2, 77));
    CDBQuery none = api.getFileVersionList({1}, 2, QString(), false, false, true, true, false, QString(), 0, 0, 0);
    EXPECT_TRUE(dbFileColumn(none, QStringLiteral("vID")).isEmpty());
}

TEST(DbFileListing, PendingUploadsAndFolderRows)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    CDBAPI api;
    const quint32 a = seed.id(1, QStringLiteral("/a.txt"));
    const quint32 b = seed.id(1, QStringLiteral("/Docs/b.txt"));
    const quint32 c = seed.id(1, QStringLiteral("/Docs/Sub/c.txt"));
    const quint32 va = seed.version(1, a, 0); // not numbered yet
    // The bytes "RB" are the same as X'5242' in the delayed upload below. That match makes b.txt
    // pending although its version already has a number.
    seed.version(1, b, 1, 0, 100, QByteArray("RB"));
    // Numbered and without a delayed upload, so c.txt must not appear among the pending files.
    const quint32 vc = seed.version(1, c, 3);
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_transferoutdelayed (OriginalID, SpaceID, Type, CreateTime, "
                                      "BlobMD5, GlobalID) VALUES (1, 1, 1, 1.0, 'm', X'5242')")));
    CDBQuery pending = api.getFilesWithPendingUploads({1}, QString(), QString(), true, QString(), 0);
    EXPECT_EQ(dbFileFullNames(pending), (QStringList{QStringLiteral("/a.txt"), QStringLiteral("/Docs/b.txt")}));
    EXPECT_EQ(pending.boundValues().size(), 4);
    CDBQuery named = api.getFilesWithPendingUploads({1}, QStringLiteral("/Docs"), QString(), false,
                                                    QStringLiteral("B."), 1);
    // The folder is given without a final slash, and the beginning "B." finds b.txt ignoring case.
    EXPECT_EQ(dbFileFullNames(named), QStringList{QStringLiteral("/Docs/b.txt")});

    // Only a.txt and c.txt get an entry for a copy in the folder, so b.txt is missing from the
    // rows read next.
    ASSERT_TRUE(api.setFileInFS(a, va, 11));
    ASSERT_TRUE(api.setFileInFS(c, vc, 12));
    CDBQuery rows = api.getFileVersionRows(1, QStringLiteral("/"), true);
    ASSERT_TRUE(rows.isActive());
    // Each row becomes one string, path and name, then "@" and the version ID, then "#" and the
    // file ID, so one comparison covers all the columns.
    QStringList got;
    while (rows.next())
        got << rows.getString(QStringLiteral("Path")) + rows.getString(QStringLiteral("Name")) + QLatin1Char('@') +
                   QString::number(rows.getUInt(QStringLiteral("VersionID"))) + QLatin1Char('#') +
                   QString::number(rows.getUInt(QStringLiteral("FileID")));
    EXPECT_EQ(got, (QStringList{QStringLiteral("/a.txt@%1#%2").arg(va).arg(a),
                                QStringLiteral("/Docs/Sub/c.txt@%1#%2").arg(vc).arg(c)}));
    CDBQuery exact = api.getFileVersionRows(1, QStringLiteral("/"), false);
    // Without subtree the row from /Docs/Sub/ drops out.
    EXPECT_EQ(dbFileFullNames(exact), QStringList{QStringLiteral("/a.txt")});
    // Outside a transaction the rows were read whole; inside one the same
    // rows come straight from the statement, so that it keeps no row cache.
    EXPECT_FALSE(rows.isForwardOnly());
    // The count is available even after the loop has walked through all rows, since they are kept
    // in memory.
    EXPECT_EQ(rows.numRows(), 2);
    CDBTransactionGuard transaction;
    ASSERT_TRUE(transaction.begin());
    CDBQuery walked = api.getFileVersionRows(1, QStringLiteral("/"), true);
    ASSERT_TRUE(walked.isActive());
    EXPECT_TRUE(walked.isForwardOnly());
    // A forward-only query can be walked once, so this single pass is the whole check of its rows.
    EXPECT_EQ(dbFileFullNames(walked), (QStringList{QStringLiteral("/a.txt"), QStringLiteral("/Docs/Sub/c.txt")}));
    // Ends the open read before the transaction is committed.
    walked.finish();
    EXPECT_TRUE(transaction.commit());
}
