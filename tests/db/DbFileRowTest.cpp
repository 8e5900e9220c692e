/*
 * Checks CDBFile, the in-memory record of a tbl_file row, and the CDBAPI calls that write and
 * query those rows. The first test needs no database; the others set up a DbTestEnvironment, add
 * rows through DbFileTestSeed or insert(), change them through CDBAPI and read them back as
 * CDBFile records to see which columns moved. Return values and stored rows are checked
 * separately, because a call can succeed without touching a row and a refused call must leave the
 * row as it was. Steps within a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include "CPath.h"
#include "CTimeUtil.h"
#include "DbFileTestSeed.h"
#include "db/CDBFile.h"

namespace {
// Returns the baseline for the validity table: a visible file in space 1 that passes
// isValid(false). It is returned by value, so each caller can spoil its own copy. It has no ID
// until insert() gives it one.
CDBFile validFileOfDbFileRowTest()
{
    CDBFile file;
    file.setSpaceID(1);
    file.setCreatorID(1);
    file.setPath(QStringLiteral("/"));
    file.setName(QStringLiteral("n.txt"));
    file.setFlags(CDBFileFlag::Visible);
    file.setGlobalID(QByteArray("gid"));
    return file;
}
} // namespace

TEST(DbFileRow, RecordValueSemanticsAndValidity)
{
    DbLogCapture log;
    const CDBFile none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none == CDBFile::initEmpty());
    EXPECT_FALSE(none.isValid(false));
    // Checking an empty record must stay quiet: "empty CDBFile" is the toString() text of such a
    // record and must not reach the log here.
    EXPECT_FALSE(log.contains(QStringLiteral("empty CDBFile")));

    // The root folder is the one entry named "/", with an empty path. It passes without a global
    // identifier because it is a directory. It was never inserted, so it has no ID, and the
    // stricter isValid(true) rejects it.
    CDBFile root;
    root.setSpaceID(1);
    root.setCreatorID(1);
    root.setName(QStringLiteral("/"));
    root.setPath(QStringLiteral(""));
    root.setFlags(CDBFileFlag::Directory | CDBFileFlag::Visible);
    EXPECT_TRUE(root.isValid(false));
    EXPECT_FALSE(root.isValid(true));

    // One row of the table: a label printed on failure, an edit applied to a fresh valid record,
    // and the expected answer of isValid(false).
    struct Case
    {
        const char* what;
        std::function<void(CDBFile&)> change;
        bool valid;
    };
    // Each edit departs from the baseline in one respect, so a failing row points at a single
    // rule. The first row changes nothing and proves that the baseline itself is valid.
    const QList<Case> cases = {
        {"plain file", [](CDBFile&) {}, true},
        {"no global id", [](CDBFile& f) { f.setGlobalID(QByteArray()); }, false},
        {"folder without global id",
         [](CDBFile& f) {
             // Files need a global identifier, folders do not. Directory alone is also enough as a
             // flag word; Visible is not required beside it.
             f.setGlobalID(QByteArray());
             f.setFlags(CDBFileFlag::Directory);
         },
         true},
        {"empty name", [](CDBFile& f) { f.setName(QString()); }, false},
        {"no creator", [](CDBFile& f) { f.setCreatorID(0); }, false},
        {"no space", [](CDBFile& f) { f.setSpaceID(0); }, false},
        {"neither folder nor visible", [](CDBFile& f) { f.setFlags(0); }, false},
        {"trashed without trasher",
         [](CDBFile& f) {
             // A trashed entry needs both a trasher and a trash time. This row gives only the
             // time, the next only the trasher, and the last one both.
             f.setFlags(CDBFileFlag::Visible | CDBFileFlag::Trashed);
             f.setTrashTime(5.0);
         },
         false},
        {"trashed without time",
         [](CDBFile& f) {
             f.setFlags(CDBFileFlag::Visible | CDBFileFlag::Trashed);
             f.setTrasherID(2);
         },
         false},
        {"trashed",
         [](CDBFile& f) {
             f.setFlags(CDBFileFlag::Visible | CDBFileFlag::Trashed);
             f.setTrasherID(2);
             f.setTrashTime(5.0);
         },
         true},
    };
    for (const Case& c : cases) {
        CDBFile file = validFileOfDbFileRowTest();
        c.change(file);
        EXPECT_EQ(file.isValid(false), c.valid) << c.what;
    }

    // Copies share until one is changed.
    CDBFile a = validFileOfDbFileRowTest();
    CDBFile b = a;
    b.setName(QStringLiteral("other"));
    EXPECT_EQ(a.getName(), QStringLiteral("n.txt"));
    // Equality goes by content: the two records were equal copies until the name of one changed.
    EXPECT_FALSE(a == b);

    // setFlag reports the validity of the word and keeps it either way.
    CDBFile folder = validFileOfDbFileRowTest();
    folder.setFlags(CDBFileFlag::Directory | CDBFileFlag::Visible);
    // Directory together with VersionConflict is the refused combination. The record still takes
    // the bit, so a caller that ignores the result is left holding an invalid word. The database
    // setter differs: it writes nothing when it refuses.
    EXPECT_FALSE(folder.setFlag(CDBFileFlag::VersionConflict, true));
    EXPECT_TRUE(folder.getFlags() & CDBFileFlag::VersionConflict);

    // Times.
    EXPECT_EQ(CDBFile().getCreateTime(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_TRUE(CDBFile().getTrashTime().isNull());
    CDBFile timed;
    timed.setCreateTime(DbFileTestSeed::kTime);
    EXPECT_EQ(timed.getCreateTime().toMSecsSinceEpoch(), qint64(DbFileTestSeed::kTime));
    EXPECT_EQ(timed.getCreateTime().timeSpec(), Qt::UTC);
    // A trash time can be set as a QDateTime or as milliseconds. Setting a QDateTime keeps its
    // time spec, while the number only holds the instant, here 1234.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(1234, Qt::LocalTime);
    timed.setTrashTime(local);
    EXPECT_EQ(timed.getTrashTimeMSecs(), 1234.0);
    EXPECT_EQ(timed.getTrashTime(), local);
    timed.setTrashTime(1234.0); // same value: cache kept
    // QDateTime equality compares instants, so the time spec needs its own check to show that the
    // local value survived.
    EXPECT_EQ(timed.getTrashTime().timeSpec(), Qt::LocalTime);
    // A different number must drop the cached QDateTime, otherwise the getter would still answer
    // 1234. The new value is built from the number, in UTC.
    timed.setTrashTime(99.0);
    EXPECT_EQ(timed.getTrashTime(), QDateTime::fromMSecsSinceEpoch(99, Qt::UTC));
    EXPECT_TRUE(validFileOfDbFileRowTest().toString().startsWith(QStringLiteral("Path: / Name: n.txt Flags: 4")));
    EXPECT_EQ(none.toString(), QStringLiteral("empty CDBFile"));
}

TEST(DbFileRow, InsertFindUpdateDelete)
{
    // Locals are destroyed in reverse order, so the environment outlives the seed. The tests below
    // keep the same order.
    DbTestEnvironment env;
    DbFileTestSeed seed;
    CDBFile file = validFileOfDbFileRowTest();
    file.setPermissions(0x7744);
    file.setCreateTime(DbFileTestSeed::kTime);
    file.setFSID(-5);
    ASSERT_TRUE(file.insert());
    // insert() writes the new row ID back into the record; the lookups and setters below depend on
    // it.
    ASSERT_NE(file.getID(), 0u);
    // The stored permissions lack the 0x0700 digit: 0x7744 goes in and 0x7044 is in the column.
    // Reading restores the digit, so code that compares the raw column with getPermissions() must
    // allow for the difference.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT Permissions FROM tbl_file WHERE ID = %1").arg(file.getID())), 0x7044);

    bool ok = false;
    CDBFile found = CDBFile::getFileByID(file.getID(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(found.getPermissions(), 0x7744);
    EXPECT_EQ(found.getFSID(), -5);
    EXPECT_EQ(found.getCreateTimeMSecs(), DbFileTestSeed::kTime);
    EXPECT_EQ(CDBFile::getFileByGlobalID(QByteArray("gid")).getID(), file.getID());
    // An unknown ID is not a failure: the record is empty but ok is true. Callers need both to
    // tell a missing row from a failed query.
    EXPECT_TRUE(CDBFile::getFileByID(999, &ok).isEmpty());
    EXPECT_TRUE(ok);

    CDBAPI api;
    // Duplicate global identifier: the unique index refuses it, no new ID.
    quint32 id = 77;
    EXPECT_FALSE(api.insertFile(1, 1, 0, 0, 0, QStringLiteral("/"), QStringLiteral("dup"), QByteArray("gid"), 1.0,
                                0.0, 0, CDBFileFlag::Visible, 0, 0, &id));
    EXPECT_EQ(id, 0u);
    // Empty global identifiers are stored as NULL, null paths as empty texts.
    ASSERT_TRUE(api.insertFile(1, 1, 0, 0, 0, QString(), QStringLiteral("e1"), QByteArray(""), 1.0, 0.0, 0,
                               CDBFileFlag::Directory, 0, 0, &id));
    ASSERT_TRUE(api.insertFile(1, 1, 0, 0, 0, QStringLiteral("/"), QStringLiteral("e2"), QByteArray(), 1.0, 0.0, 0,
                               CDBFileFlag::Directory, 0, 0, &id));
    // An empty and a null QByteArray both end up as NULL. That also lets several folders go
    // without an identifier, since the unique index would refuse a second equal text.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE GlobalID IS NULL")), 2);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE Path = '' AND Name = 'e1'")), 1);
    // Only rows with an empty identifier are found by a null one, not NULL rows.
    CDBQuery byNull = api.getFileByGlobalID(QByteArray());
    EXPECT_TRUE(dbFileColumn(byNull, QStringLiteral("ID")).isEmpty());
    // Name rule.
    EXPECT_FALSE(api.insertFile(1, 1, 0, 0, 0, QStringLiteral("/"), QStringLiteral("a/b"), QByteArray("x"), 1.0, 0.0,
                                0, CDBFileFlag::Visible, 0, 0, &id));
    EXPECT_FALSE(api.insertFile(1, 1, 0, 0, 0, QStringLiteral("/"), QStringLiteral("a\\b"), QByteArray("x"), 1.0, 0.0,
                                0, CDBFileFlag::Visible, 0, 0, &id));

    const quint32 fid = file.getID();
    EXPECT_TRUE(api.setFileName(fid, QStringLiteral("n.txt"))); // unchanged: 0 rows, success
    // A change of letter case alone is a real change and must be stored, as the read below
    // confirms.
    EXPECT_TRUE(api.setFileName(fid, QStringLiteral("N.txt")));
    EXPECT_FALSE(api.setFileName(fid, QStringLiteral("x/y")));
    EXPECT_FALSE(api.setFileName(fid, QStringLiteral("x\\y")));
    EXPECT_TRUE(api.setFilePath(fid, QStringLiteral("/Docs/")));
    // The word must hold Directory or Visible, so 0 is refused. Trashed with Virtual is refused
    // too, although Visible with Virtual is accepted in the last test.
    EXPECT_FALSE(api.setFileFlags(fid, 0));
    EXPECT_FALSE(api.setFileFlags(fid, CDBFileFlag::Visible | CDBFileFlag::Trashed | CDBFileFlag::Virtual));
    EXPECT_TRUE(api.setFileFlags(fid, CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
    EXPECT_TRUE(api.setFileCurrentVersionID(fid, 8));
    EXPECT_TRUE(api.setFileVersionNo(fid, 3));
    EXPECT_TRUE(api.setFileAttributes(fid, 7, 0x644));
    // Writes two columns at once: the version present in the folder (8) and the FSID (1234).
    EXPECT_TRUE(api.setFileInFS(fid, 8, 1234));
    EXPECT_TRUE(api.setFileCreatorID(fid, 5));
    EXPECT_TRUE(api.setFileCreateTime(fid, QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC)));
    // One read after all the setters shows that none of them overwrote another's column and that
    // the refused names and flags left no trace.
    found = CDBFile::getFileByID(fid);
    EXPECT_EQ(found.getName(), QStringLiteral("N.txt"));
    EXPECT_EQ(found.getPath(), QStringLiteral("/Docs/"));
    EXPECT_EQ(found.getFlags(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable);
    EXPECT_EQ(found.getCurrentVersionID(), 8u);
    EXPECT_EQ(found.getCurrentVersionIDInFS(), 8u);
    EXPECT_EQ(found.getFSID(), 1234);
    EXPECT_EQ(found.getAttributes(), 7u);
    EXPECT_EQ(found.getCreatorID(), 5u);
    EXPECT_EQ(found.getCreateTimeMSecs(), 5000.0);
    EXPECT_EQ(CDBFile::getFilesByPathName(1, QStringLiteral("/Docs/"), QStringLiteral("N.txt"), 2).size(), 1);

    EXPECT_FALSE(api.trashFile(fid, CDBFileFlag::Trashed | CDBFileFlag::Visible | CDBFileFlag::Virtual, 2,
                               QDateTime::currentDateTimeUtc()));
    // Trashing also clears the folder columns: version 8 and FSID 1234 set above become 0. Flags,
    // trasher and time are written together, because a row with only some of them would not be
    // valid when read back.
    EXPECT_TRUE(api.trashFile(fid, CDBFileFlag::Trashed | CDBFileFlag::Visible, 2,
                              QDateTime::fromMSecsSinceEpoch(7000, Qt::UTC)));
    found = CDBFile::getFileByID(fid);
    EXPECT_EQ(found.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(found.getFSID(), 0);
    EXPECT_EQ(found.getTrasherID(), 2u);
    EXPECT_EQ(found.getTrashTime(), QDateTime::fromMSecsSinceEpoch(7000, Qt::UTC));
    EXPECT_TRUE(found.isValid(true));

    // Success means that the statement ran, not that a row changed. Deleting the same row twice
    // below succeeds for the same reason.
    EXPECT_TRUE(api.setFileVersionNo(4242, 1)); // no such row: success
    EXPECT_TRUE(api.deleteFile(fid));
    EXPECT_TRUE(CDBFile::getFileByID(fid).isEmpty());
    EXPECT_TRUE(api.deleteFile(fid));
}

TEST(DbFileRow, ReadersRefuseWhatTheyCannotRead)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    DbLogCapture log;
    // Two rows where one is expected: the miss is logged, no record, ok false.
    CDBQuery two = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM tbl_file WHERE Path = '/Docs/'"));
    ASSERT_TRUE(two.execute());
    // Preset to true so that the false below must have been written by the call.
    bool ok = true;
    EXPECT_TRUE(CDBFile::fromSingleRowQuery(two, &ok).isEmpty());
    EXPECT_FALSE(ok);
    // The 10 is the number of seeded rows directly under /Docs/, so adding or removing such an
    // entry in seedTree() changes this text.
    EXPECT_TRUE(log.contains(QStringLiteral("unexpected rowCount expected: {0,1} retrieved: 10"))) << log.text().toStdString();
    // An unexecuted query.
    CDBQuery never;
    EXPECT_TRUE(CDBFile::listFromQuery(never, &ok).isEmpty());
    EXPECT_FALSE(ok);
    // An invalid row empties the whole list.
    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_file SET CreatorID = 0 WHERE Name = 'b.txt'")));
    CDBQuery docs = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM tbl_file WHERE Path = '/Docs/'"));
    ASSERT_TRUE(docs.execute());
    ok = true;
    EXPECT_TRUE(CDBFile::listFromQuery(docs, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains(QStringLiteral("entry.isValid()")));
}

TEST(DbFileRow, LookupsOverSeveralRows)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    CDBAPI api;
    const quint32 b = seed.id(1, QStringLiteral("/Docs/b.txt"));
    const quint32 c = seed.id(1, QStringLiteral("/Docs/Sub/c.txt"));
    const quint32 old = seed.id(1, QStringLiteral("/Docs/old.txt"));

    // The flag filter applies on top of the ID list: three IDs go in and two rows come out.
    CDBQuery byIds = api.getFilesByIDs({b, c, old}, CDBFileFlag::getSqlValues(8));
    EXPECT_EQ(dbFileColumn(byIds, QStringLiteral("Name")).size(), 3 - 1);
    // An empty ID list still gives an active query without rows. getFolderEntriesByIDs differs:
    // with no IDs, or with space 0, it returns an inactive query.
    CDBQuery noIds = api.getFilesByIDs({}, QString());
    EXPECT_TRUE(noIds.isActive());
    EXPECT_TRUE(dbFileColumn(noIds, QStringLiteral("Name")).isEmpty());

    // Same IDs and folder, with the last argument choosing between live and trashed entries: false
    // gives b.txt, true gives old.txt. c.txt appears in neither result because it lies in
    // /Docs/Sub/, and only direct children count.
    CDBQuery inFolder = api.getFolderEntriesByIDs({b, c, old}, 1, CPath(QStringLiteral("/Docs")), false);
    EXPECT_EQ(dbFileColumn(inFolder, QStringLiteral("Name")), QStringList{QStringLiteral("b.txt")});
    CDBQuery inTrash = api.getFolderEntriesByIDs({b, c, old}, 1, CPath(QStringLiteral("/Docs")), true);
    EXPECT_EQ(dbFileColumn(inTrash, QStringLiteral("Name")), QStringList{QStringLiteral("old.txt")});
    EXPECT_FALSE(api.getFolderEntriesByIDs({}, 1, CPath(QStringLiteral("/Docs")), false).isActive());
    EXPECT_FALSE(api.getFolderEntriesByIDs({b}, 0, CPath(QStringLiteral("/Docs")), false).isActive());

    // Parent chains: root first, quotes in folder names doubled.
    const quint32 q = seed.file(1, QStringLiteral("/"), QStringLiteral("it's"), DbFileTestSeed::kFolder);
    // The name contains "%2", which QString::arg would treat as a placeholder if the text were
    // substituted too early. The chain must still be "/", "it's" and this file, three entries.
    const quint32 inner = seed.file(1, QStringLiteral("/it's/"), QStringLiteral("%2 x"), DbFileTestSeed::kFile);
    const QList<QVariantMap> chain = CDBFile::getParentChain(1, inner, QStringLiteral("/it's/%2 x"), false);
    ASSERT_EQ(chain.size(), 3);
    EXPECT_EQ(chain.at(0).value(QStringLiteral("Name")).toString(), QStringLiteral("/"));
    EXPECT_EQ(chain.at(1).value(QStringLiteral("FileID")).toUInt(), q);
    EXPECT_EQ(chain.at(2).value(QStringLiteral("FileID")).toUInt(), inner);
    // Root, Docs, Sub and c.txt make four entries. For the root itself the chain is just one.
    const QList<QVariantMap> deep = CDBFile::getParentChain(1, c, QStringLiteral("/Docs/Sub/c.txt"), false);
    EXPECT_EQ(deep.size(), 4);
    const quint32 root = seed.id(1, QStringLiteral("/"));
    const QList<QVariantMap> rootOnly = CDBFile::getParentChain(1, root, QStringLiteral("/"), false);
    ASSERT_EQ(rootOnly.size(), 1);
    // Adds an entry directly below the root to the chain: two maps, the second with path "/".
    const QList<QVariantMap> top = CDBFile::getRootParentChain(1, root, 42, QStringLiteral("n"));
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top.at(1).value(QStringLiteral("Path")).toString(), QStringLiteral("/"));

    // Trashed entries due for removal.
    const QList<CDBFile> due = CDBFile::getTrashedEntriesOlderThan(
        1, QStringLiteral("/"), QDateTime::fromMSecsSinceEpoch(qint64(DbFileTestSeed::kTime) + 2000, Qt::UTC));
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due.first().getID(), old);
    EXPECT_TRUE(CDBFile::getTrashedEntriesOlderThan(1, QStringLiteral("/"),
                                                    QDateTime::fromMSecsSinceEpoch(qint64(DbFileTestSeed::kTime), Qt::UTC))
                    .isEmpty());
    EXPECT_TRUE(api.hasFiles(1, CDBFileFlag::getSqlValues(20)));
    EXPECT_FALSE(api.hasFiles(3, QString()));
    // Space 1 does have files, as the first check shows, yet a filter that is not a plain list of
    // values gives false.
    EXPECT_FALSE(api.hasFiles(1, QStringLiteral("4; DROP TABLE tbl_file")));
}

TEST(DbFileRow, FilesWithMoreVersions)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    const quint32 many = seed.file(1, QStringLiteral("/"), QStringLiteral("many"), DbFileTestSeed::kFile, 0, 5);
    const quint32 few = seed.file(1, QStringLiteral("/"), QStringLiteral("few"), DbFileTestSeed::kFile, 0, 5);
    CDBAPI api;
    quint32 last = 0;
    for (int i = 1; i <= 5; ++i)
        last = seed.version(1, many, i);
    ASSERT_TRUE(api.setFileCurrentVersionID(many, last));
    seed.version(1, few, 1);
    // "few" has three version rows but one is deleted, which leaves two, not more than the limit
    // of 2. "many" has five and is the only file returned.
    seed.version(1, few, 2, CDBVersionFlag::Deleted);
    const quint32 fewLast = seed.version(1, few, 3);
    ASSERT_TRUE(api.setFileCurrentVersionID(few, fewLast));
    const QList<CDBFile> files = CDBFile::getFilesWithMoreVersions(1, 2);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().getID(), many);
}

TEST(DbFileRow, OneColumnSettersAndPresenceInTheFolder)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    const quint32 fid = seed.file(1, QStringLiteral("/"), QStringLiteral("f"), DbFileTestSeed::kFile);
    CDBAPI api;
    ASSERT_TRUE(api.setFileCurrentVersionIDInFS(fid, 4));
    ASSERT_TRUE(api.setFileFSID(fid, 99));
    // The value is given in its stored form, without the 0x0700 digit, and still reads back as
    // 0x7744.
    ASSERT_TRUE(api.setFilePermissions(fid, 0x7044));
    ASSERT_TRUE(api.setFileAttributesColumn(fid, 3));
    ASSERT_TRUE(api.setFileTrasherID(fid, 6));
    ASSERT_TRUE(api.setFileTrashTime(fid, QDateTime::fromMSecsSinceEpoch(10, Qt::UTC)));
    CDBFile found = CDBFile::getFileByID(fid);
    EXPECT_EQ(found.getCurrentVersionIDInFS(), 4u);
    EXPECT_EQ(found.getFSID(), 99);
    EXPECT_EQ(found.getPermissions(), 0x7744);
    EXPECT_EQ(found.getAttributes(), 3u);
    EXPECT_EQ(found.getTrasherID(), 6u);
    EXPECT_EQ(found.getTrashTimeMSecs(), 10.0);

    ASSERT_TRUE(api.clearFileInFS(fid));
    found = CDBFile::getFileByID(fid);
    EXPECT_EQ(found.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(found.getFSID(), 0);

    // Fills both folder columns again so that the next calls have something to clear.
    ASSERT_TRUE(api.setFileInFS(fid, 5, 7));
    // A refused flag word must leave the whole row alone, so the FSID is still 7. The accepted
    // word that follows writes the flags and zeroes both folder columns in the same call.
    EXPECT_FALSE(api.setFileFlagsClearInFS(fid, CDBFileFlag::Directory | CDBFileFlag::VersionConflict));
    EXPECT_EQ(CDBFile::getFileByID(fid).getFSID(), 7);
    ASSERT_TRUE(api.setFileFlagsClearInFS(fid, CDBFileFlag::Visible | CDBFileFlag::Virtual));
    found = CDBFile::getFileByID(fid);
    EXPECT_EQ(found.getFlags(), CDBFileFlag::Visible | CDBFileFlag::Virtual);
    EXPECT_EQ(found.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(found.getFSID(), 0);
}
