/*
 * Checks the version records and the file and version statements against a real database. Tests
 * that need rows open a DbTestEnvironment first, then build a DbFileTestSeed, insert versions with
 * known numbers, sizes and flags, and compare what CDBVersion and CDBAPI return. Expected values
 * follow from those seeded rows, so a change to the seed must be carried through to the totals
 * here. The flag lists handed to many calls come from getSqlValues() and select which rows take
 * part.
 */
#include <gtest/gtest.h>

#include "DbFileTestSeed.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"

namespace {
// The smallest record that still passes isValid(false): a Space, a creator and a global ID,
// without a file or resource. Tests start from it and change one thing at a time.
CDBVersion validVersionOfDbFileVersionTest()
{
    CDBVersion version;
    version.setSpaceID(1);
    version.setCreatorID(1);
    version.setGlobalID(QByteArray("vg"));
    return version;
}

// Keeps the order of the rows, so comparing with a list also checks the sorting. An inactive query
// gives an empty list, which is why a test that expects no rows may check isActive() separately.
QList<quint32> idsOfDbFileVersionTest(CDBQuery& query)
{
    QList<quint32> ids;
    while (query.isActive() && query.next())
        ids << query.getUInt(QStringLiteral("ID"));
    return ids;
}
} // namespace

TEST(DbFileVersion, RecordValidityAndNumbers)
{
    EXPECT_TRUE(CDBVersion().isEmpty());
    EXPECT_FALSE(CDBVersion::initEmpty().isValid(false));
    // Each case changes a fresh valid record, so no case sees the changes of an earlier one.
    // Deleter and delete time have to be set together or not at all; either one alone makes the
    // record invalid.
    struct Case
    {
        const char* what;
        std::function<void(CDBVersion&)> change;
        bool valid;
    };
    const QList<Case> cases = {
        {"plain", [](CDBVersion&) {}, true},
        {"without file or resource", [](CDBVersion& v) { v.setFileID(0); }, true},
        {"without global id", [](CDBVersion& v) { v.setGlobalID(QByteArray()); }, false},
        {"deleter without time", [](CDBVersion& v) { v.setDeleterID(3); }, false},
        {"time without deleter", [](CDBVersion& v) { v.setDeleteTime(5.0); }, false},
        {"deleted",
         [](CDBVersion& v) {
             v.setDeleterID(3);
             v.setDeleteTime(5.0);
         },
         true},
    };
    for (const Case& c : cases) {
        CDBVersion version = validVersionOfDbFileVersionTest();
        c.change(version);
        EXPECT_EQ(version.isValid(false), c.valid) << c.what;
    }
    // isDeleted() follows the same pairing: the deleter alone is not enough, and it turns true
    // once the time is set too.
    CDBVersion half = validVersionOfDbFileVersionTest();
    half.setDeleterID(3);
    EXPECT_FALSE(half.isDeleted());
    half.setDeleteTime(5.0);
    EXPECT_TRUE(half.isDeleted());
    EXPECT_TRUE(half.setFlag(CDBVersionFlag::Archived, true));
    // An unset create time reads as the epoch, whereas the unset delete, archive and added times
    // read as null. Callers can therefore test only those three with isNull().
    EXPECT_EQ(CDBVersion().getCreateTime(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_TRUE(CDBVersion().getDeleteTime().isNull());
    EXPECT_TRUE(CDBVersion().getArchiveTime().isNull());
    EXPECT_TRUE(CDBVersion().getAddedToSpaceTime().isNull());

    QList<CDBVersion> list;
    // Zero means the version has no number yet. In list order such a version is shown as the
    // previous number plus one: 3 stays, the two zeros become 4 and 5, 7 stays, and the last zero
    // becomes 8.
    const quint32 numbers[] = {3, 0, 0, 7, 0};
    for (int i = 0; i < 5; ++i) {
        CDBVersion v;
        v.setID(i + 10);
        v.setVersionNo(numbers[i]);
        list << v;
    }
    // The map is keyed by version ID. The IDs rise with the list position here, so values() comes
    // out in list order.
    const QMap<quint32, quint32> shown = CDBVersion::versionNumbersFromList(list);
    EXPECT_EQ(shown.values(), (QList<quint32>{3, 4, 5, 7, 8}));

    CDBVersion text = validVersionOfDbFileVersionTest();
    text.setFingerprint(QByteArray("ab"));
    EXPECT_TRUE(text.toString().contains(QStringLiteral("FP: 4142 ")));
}

TEST(DbFileVersion, InsertFindUpdate)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    const quint32 file = seed.file(1, QStringLiteral("/"), QStringLiteral("f"), DbFileTestSeed::kFile);
    CDBVersion version = validVersionOfDbFileVersionTest();
    version.setFileID(file);
    // Larger than 32 bits can hold, so a size cut down to 32 bits anywhere on the way would break
    // the comparison with the record read back.
    version.setSize(12345678901LL);
    version.setCreateTime(DbFileTestSeed::kTime);
    version.setResourceID(QByteArray("res"));
    ASSERT_TRUE(version.insert());
    const quint32 vid = version.getID();
    ASSERT_NE(vid, 0u);

    bool ok = false;
    CDBVersion found = CDBVersion::getVersionByID(vid, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(found, version);
    EXPECT_EQ(CDBVersion::getVersionByGlobalID(QByteArray("vg")).getID(), vid);
    EXPECT_EQ(CDBFile::fromVersionGlobalID(QByteArray("vg")).getID(), file);

    CDBAPI api;
    // The same global identifier again: refused by the unique index.
    quint32 id = 9;
    EXPECT_FALSE(api.insertVersion(1, file, 0, 0, 1, 0, 1.0, 0.0, 0.0, 0.0, 1, 0, 0, QByteArray(), QByteArray("vg"),
                                   QByteArray(), &id));
    EXPECT_EQ(id, 0u);
    // Null fingerprint and resource are stored empty.
    ASSERT_TRUE(api.insertVersion(1, file, vid, 0, 1, 0, 1.0, 0.0, 0.0, 0.0, 1, 0, CDBVersionFlag::Received,
                                  QByteArray(), QByteArray("vg2"), QByteArray(), &id));
    // Bound as byte arrays: empty blobs, not NULL.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_version WHERE Fingerprint IS NOT NULL AND "
                                     "length(Fingerprint) = 0 AND ResourceID IS NOT NULL AND length(ResourceID) = 0")),
              1);

    EXPECT_TRUE(api.setVersionFlags(vid, 0)); // unchanged
    EXPECT_TRUE(api.setVersionNo(vid, 4));
    EXPECT_TRUE(api.setVersionSizeAndFingerprint(vid, 77, QByteArray()));
    EXPECT_TRUE(api.setVersionCreateTime(vid, QDateTime::fromMSecsSinceEpoch(42, Qt::UTC)));
    // Reads the record again, since the setters above work on the database row and not on the
    // object found earlier.
    found = CDBVersion::getVersionByID(vid);
    EXPECT_EQ(found.getVersionNo(), 4u);
    EXPECT_EQ(found.getSize(), 77);
    EXPECT_EQ(found.getFingerprint(), QByteArray(""));
    EXPECT_EQ(found.getCreateTimeMSecs(), 42.0);

    // Archiving moves every version of one content together.
    ASSERT_TRUE(api.insertVersion(1, file, 0, 0, 1, 0, 1.0, 0.0, 0.0, 0.0, 1, 0, CDBVersionFlag::Received,
                                  QByteArray(), QByteArray("vg3"), QByteArray("res"), &id));
    EXPECT_EQ(api.getVersionIDsByResourceID(QByteArray("res")), (QList<quint32>{vid, id}));
    ASSERT_TRUE(api.setVersionsArchived(QByteArray("res"), true));
    // The row was inserted with Received, yet only Archived is left: archiving does not keep the
    // Received flag. It also fills the archive time.
    EXPECT_EQ(CDBVersion::getVersionByID(id).getFlags(), int(CDBVersionFlag::Archived));
    EXPECT_FALSE(CDBVersion::getVersionByID(id).getArchiveTime().isNull());
    // Puts Received back beside Archived to show that unarchiving removes Archived and leaves the
    // other flag standing.
    ASSERT_TRUE(api.setVersionFlags(id, CDBVersionFlag::Archived | CDBVersionFlag::Received));
    ASSERT_TRUE(api.setVersionsArchived(QByteArray("res"), false));
    EXPECT_EQ(CDBVersion::getVersionByID(id).getFlags(), int(CDBVersionFlag::Received));

    // Sets the seven lowest bits. Clearing the flags of the file drops the lowest three, so 0x7F
    // becomes 0x78 and the higher bits survive.
    ASSERT_TRUE(api.setVersionFlags(id, 0x7F));
    ASSERT_TRUE(api.clearVersionFlagsOfFile(file));
    EXPECT_EQ(CDBVersion::getVersionByID(id).getFlags(), 0x78);

    const QDateTime when = QDateTime::fromMSecsSinceEpoch(9000, Qt::UTC);
    ASSERT_TRUE(api.setVersionDeleted(id, CDBVersionFlag::Deleted, 3, when));
    EXPECT_TRUE(CDBVersion::getVersionByID(id).isDeleted());
    // No version has the ID 4242. An update that matches no row still counts as success, so true
    // does not prove that a row changed.
    EXPECT_TRUE(api.setVersionDeleted(4242, 1, 3, when));

    CDBQuery byIds = api.getVersionsByIDs({vid, id});
    EXPECT_EQ(idsOfDbFileVersionTest(byIds).size(), 2);
    // An empty ID list gives a query that ran and has no rows, not a failed one, so callers need
    // no special case for it.
    CDBQuery none = api.getVersionsByIDs({});
    EXPECT_TRUE(none.isActive());
    EXPECT_TRUE(idsOfDbFileVersionTest(none).isEmpty());
    // The join gives one row for each version, not for each file. Two versions of f hold this
    // content, so its name appears twice.
    CDBQuery joined = api.getVersionsAndFilesByResourceID(QByteArray("res"));
    EXPECT_EQ(dbFileColumn(joined, QStringLiteral("Name")), (QStringList{QStringLiteral("f"), QStringLiteral("f")}));

    EXPECT_TRUE(api.deleteVersionsOfFile(file));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_version")), 0);
}

TEST(DbFileVersion, VersionsOfAFileAndTheCurrentOne)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    const quint32 file = seed.file(1, QStringLiteral("/"), QStringLiteral("f"), DbFileTestSeed::kFile, 0, 3);
    // The numbers are 1, none, 2 and 3 in insertion order, and the version numbered 2 is deleted.
    // The expectations below rest on this mix.
    const quint32 v1 = seed.version(1, file, 1);
    const quint32 v2 = seed.version(1, file, 0);
    const quint32 v3 = seed.version(1, file, 2, CDBVersionFlag::Deleted);
    const quint32 v4 = seed.version(1, file, 3);
    bool ok = false;
    // Deleted versions are part of this list, so all four come back, the first inserted one
    // leading.
    const QList<CDBVersion> all = CDBVersion::getVersionsOfFile(file, 0, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.first().getID(), v1);
    const QMap<quint32, quint32> numbers = CDBVersion::getVersionNumbersOfFile(file);
    // v2 has no stored number and follows version 1, so it is shown as 2, the same number the
    // deleted v3 has stored.
    EXPECT_EQ(numbers.value(v2), 2u);
    EXPECT_EQ(numbers.value(v4), 3u);

    // No current version: the newest one not deleted.
    EXPECT_EQ(CDBVersion::getCurrentVersionOfFile(file, &ok).getID(), v4);
    CDBAPI api;
    ASSERT_TRUE(api.setFileCurrentVersionID(file, v2));
    // A current version set on the file wins over the highest number: v2 is returned although it
    // is unnumbered and v4 has number 3.
    EXPECT_EQ(CDBVersion::getCurrentVersionOfFile(file, &ok).getID(), v2);
    // A file that does not exist gives an empty record.
    EXPECT_TRUE(CDBVersion::getCurrentVersionOfFile(4242, &ok).isEmpty());

    // Old versions: all but the n newest numbers, never the current one.
    ASSERT_TRUE(api.setFileCurrentVersionID(file, v1));
    // Keeping one version spares v4, which has the highest number. v1 is spared as the current one
    // and the unnumbered v2 is not listed, which leaves v3.
    CDBQuery old = api.getOldVersionsOfFile(file, 1, CDBVersionFlag::getSqlValues(0));
    EXPECT_EQ(idsOfDbFileVersionTest(old), (QList<quint32>{v3}));
    // With three kept, the numbers 1, 2 and 3 are all among the newest, so nothing is old.
    CDBQuery none = api.getOldVersionsOfFile(file, 3, CDBVersionFlag::getSqlValues(0));
    EXPECT_TRUE(idsOfDbFileVersionTest(none).isEmpty());

    CDBQuery desc = api.getVersionsOfFileDescending(file, CDBVersionFlag::getSqlValues(1));
    // The order is by descending ID and not by number, since the unnumbered v2 comes before v1.
    // The deleted v3 is left out by the flag list.
    EXPECT_EQ(idsOfDbFileVersionTest(desc), (QList<quint32>{v4, v2, v1}));
}

// Walks the versions of a Space page by page, resuming each time after the file ID and version ID
// of the last row read. The joined pages must equal the full list for every page size, without a
// gap or a repeated row.
TEST(DbFileVersion, SpaceWalkAcrossPageBreaks)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    QList<quint32> expected;
    QList<quint32> files;
    for (int f = 0; f < 4; ++f)
        files << seed.file(1, QStringLiteral("/"), QStringLiteral("f%1").arg(f), DbFileTestSeed::kFile);
    // Versions of the files interleaved, so IDs and files do not run together.
    QMap<quint32, QList<quint32>> byFile;
    for (int round = 0; round < 3; ++round) {
        for (quint32 file : files)
            byFile[file] << seed.version(1, file, round + 1);
        seed.version(1, files.first(), 0); // never numbered: never walked
    }
    // The file belongs to Space 1 but this version carries Space 2. The walk goes by the Space of
    // the version, so it must not show up.
    seed.version(2, files.first(), 9); // another Space
    // The walk is grouped by file and runs by version ID within each file, although the rows were
    // inserted round by round. This gives 4 files with 3 versions each, 12 in all.
    for (quint32 file : files)
        expected << byFile.value(file);
    CDBAPI api;
    // A limit of one row is run without sorting, so only the number of rows is checked. For the
    // same reason 1 is missing from the limits of the loop below.
    CDBQuery single = api.getVersionsOfSpace(1, QString(), 1, 0, 0);
    EXPECT_FALSE(single.lastQuery().contains(QStringLiteral("ORDER BY")));
    EXPECT_EQ(idsOfDbFileVersionTest(single).size(), 1);
    // Limit 2 needs six full pages and an empty one, limit 5 gives pages of 5, 5, 2 and 0 rows.
    // Zero and -1 mean no limit and return everything at once.
    for (int limit : {2, 5, 0, -1}) {
        QList<quint32> seen;
        quint32 afterFile = 0;
        quint32 afterVersion = 0;
        // The bound of 30 keeps a walk that fails to advance from running forever; the comparison
        // after the loop then reports it.
        for (int page = 0; page < 30; ++page) {
            CDBQuery query = api.getVersionsOfSpace(1, QString(), limit, afterFile, afterVersion);
            ASSERT_TRUE(query.isActive());
            int rows = 0;
            while (query.next()) {
                seen << query.getUInt(QStringLiteral("ID"));
                // Both values are needed to resume. A page can end in the middle of a file, and
                // the version ID alone would not say where a list grouped by file continues.
                afterFile = query.getUInt(QStringLiteral("FileID"));
                afterVersion = query.getUInt(QStringLiteral("ID"));
                ++rows;
            }
            // Without a limit the first page is the whole result, so asking again would add
            // nothing.
            if (rows == 0 || limit <= 0)
                break;
        }
        EXPECT_EQ(seen, expected) << limit;
    }
}

TEST(DbFileVersion, CountsSizesAndFeeds)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    CDBAPI api;
    // The folder itself is not counted, but everything below it is at any depth, trashed entries
    // included: 17 entries in Space 1 less the root give 16. Docs holds 10, with c.txt from its
    // subfolder and old.txt.
    EXPECT_EQ(api.countFiles(1, QString(), QStringLiteral("/"), QString(), QString()), 16);
    EXPECT_EQ(api.countFiles(1, QStringLiteral("/"), QStringLiteral("Docs"), QString(), QString()), 10);
    EXPECT_EQ(api.countFiles(1, QStringLiteral("/"), QStringLiteral("Docs"), CDBFileFlag::getSqlValues(0), QString()),
              1);
    // The name filter is case sensitive: B.TXT does not contain .tx, which leaves 8 of the 9 text
    // files below Docs.
    EXPECT_EQ(api.countFiles(1, QStringLiteral("/"), QStringLiteral("Docs"), QString(), QStringLiteral(".tx")), 8);
    // The asterisk is searched for as a plain character and found only in [x]*.txt. The next two
    // lines show the same for folder names: neither Odd folder counts the file of the other.
    EXPECT_EQ(api.countFiles(1, QStringLiteral("/"), QStringLiteral("Docs"), QString(), QStringLiteral("*")), 1);
    EXPECT_EQ(api.countFiles(1, QStringLiteral("/"), QStringLiteral("Odd[1]*"), QString(), QString()), 1);
    EXPECT_EQ(api.countFiles(1, QStringLiteral("/"), QStringLiteral("Odd1"), QString(), QString()), 1);
    // A flag list that is not made of numbers is refused with -1, which differs from the 0 of an
    // empty folder.
    EXPECT_EQ(api.countFiles(1, QStringLiteral("/"), QStringLiteral("Docs"), QStringLiteral("x"), QString()), -1);

    // Preset to 99 so that the zeros of the unused Space 3 are known to have been written by the
    // call.
    quint64 count = 99, size = 99;
    EXPECT_TRUE(api.getFileCountAndSize(3, &count, &size));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(size, 0u);

    const quint32 a = seed.id(1, QStringLiteral("/a.txt"));
    const quint32 b = seed.id(1, QStringLiteral("/Docs/b.txt"));
    const quint32 old = seed.id(1, QStringLiteral("/Docs/old.txt"));
    const double later = DbFileTestSeed::kTime + 60000;
    // Sizes are chosen so that each sum shows which versions went into it. Versions 1 and 2 of
    // a.txt share the content RA, version 3 is deleted, and old.txt lies in the trash.
    const quint32 a1 = seed.version(1, a, 1, 0, 10, QByteArray("RA"));
    seed.version(1, a, 2, 0, 20, QByteArray("RA"), later);
    seed.version(1, a, 3, CDBVersionFlag::Deleted, 40);
    const quint32 b1 = seed.version(1, b, 1, 0, 5);
    seed.version(1, old, 1, 0, 7);
    seed.version(2, seed.id(2, QStringLiteral("/other.txt")), 1, 0, 1000);
    ASSERT_TRUE(api.setFileInFS(a, a1, 1));
    ASSERT_TRUE(api.setFileInFS(b, b1, 2));

    EXPECT_TRUE(api.getFileCountAndSize(1, &count, &size));
    EXPECT_EQ(count, 2u);
    // 10 + 20 + 5: the versions of the two live files, without the deleted 40 and the 7 of the
    // trashed file.
    EXPECT_EQ(size, 35u);
    EXPECT_TRUE(api.getLocalFileCountAndSize(1, &count, &size));
    EXPECT_EQ(count, 2u);
    // 10 + 5: only the version of each file that is present on disk counts, not its other
    // versions.
    EXPECT_EQ(size, 15u);
    EXPECT_TRUE(api.getAllVersionsCountAndSize(1, &count, &size));
    // Only the single version of the trashed old.txt is counted here, with its 7 bytes. Live files
    // and the deleted version of a.txt stay out.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(size, 7u);

    CDBQuery counts = api.getVersionCounts({1});
    QMap<quint32, int> perFile;
    while (counts.next())
        perFile.insert(counts.getUInt(QStringLiteral("FileID")), counts.getInt(QStringLiteral("VersionCount")));
    // Deleted versions count here, so a.txt has 3. The three files of Space 1 that have versions
    // are listed; files without any have no row.
    EXPECT_EQ(perFile.value(a), 3);
    EXPECT_EQ(perFile.size(), 3);
    // An empty list means all Spaces for this call, which adds other.txt of Space 2.
    // getVersionsChangedSince() below treats an empty list the opposite way and finds nothing.
    CDBQuery everySpace = api.getVersionCounts({});
    EXPECT_EQ(dbFileColumn(everySpace, QStringLiteral("FileID")).size(), 4);

    // Each stored content once, smallest first, without those held in packages.
    CDBQuery resources = api.getVersionResources(1, QString(), 0, CDBVersionFlag::getSqlValues(1), 0);
    const QStringList ids = dbFileColumn(resources, QStringLiteral("ResourceID"));
    EXPECT_EQ(ids.count(QStringLiteral("RA")), 1);
    // RA, the content of b.txt and that of old.txt. The content of the deleted version is left out
    // by the flag list.
    EXPECT_EQ(ids.size(), 3);
    // X'5241' is the bytes R and A as a blob. Contents are stored as blobs, and a text literal
    // would not compare equal to them.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_package (SpaceID, ResourceID, Status) VALUES (1, X'5241', 3)")));
    CDBQuery fewer = api.getVersionResources(1, QString(), 1, CDBVersionFlag::getSqlValues(1), 3);
    EXPECT_EQ(dbFileColumn(fewer, QStringLiteral("ResourceID")).size(), 1);

    CDBQuery changed =
        api.getVersionsChangedSince({1, 2}, QDateTime::fromMSecsSinceEpoch(qint64(DbFileTestSeed::kTime + 1), Qt::UTC));
    EXPECT_EQ(dbFileColumn(changed, QStringLiteral("Name")),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("a.txt")})); // added later, deleted later
    CDBQuery nothing = api.getVersionsChangedSince({}, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_TRUE(nothing.lastQuery().contains(QStringLiteral("IN (0)")));
    EXPECT_TRUE(dbFileColumn(nothing, QStringLiteral("Name")).isEmpty());
    // The publish time is far in the past and the expiry far in the future. The row is still
    // reported for a start time of now.
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_publishedversion (SpaceID, FileID, VersionID, PublisherID, "
                                      "PublishTime, ExpiryTime, PublishName) VALUES (1, 1, 1, 1, 1.0, 9e15, 'p')")));
    CDBQuery publications = api.getPublicationsChangedSince({1}, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(dbFileColumn(publications, QStringLiteral("PublishName")), QStringList{QStringLiteral("p")});
}

TEST(DbFileVersion, OfflineFlags)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    seed.seedTree();
    CDBAPI api;
    const int offline = CDBFileFlag::OfflineAvailable;
    // Counts anew at each call, so it can be used after every change. It reads the table directly
    // and does not depend on the statements under test.
    auto flagged = [] {
        return dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE SpaceID = 1 AND (Flags & 128) != 0"));
    };
    EXPECT_TRUE(api.setFlagOnFiles(1, false));
    EXPECT_EQ(flagged(), 0);
    ASSERT_TRUE(api.setFlagOnLocalFiles(1)); // a.txt, Docs and b.txt are present
    EXPECT_EQ(flagged(), 3);
    ASSERT_TRUE(api.setFlagOnFiles(1, true));
    // All 17 entries of Space 1 are flagged, with folders, the root and the trashed file among
    // them. Space 2 has to stay untouched.
    EXPECT_EQ(flagged(), 17);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE SpaceID = 2 AND (Flags & 128) != 0")), 0);
    ASSERT_TRUE(api.setFlagOnFiles(1, false));
    EXPECT_EQ(flagged(), 0);

    const quint32 a = seed.id(1, QStringLiteral("/a.txt"));
    const quint32 v1 = seed.version(1, a, 1, CDBVersionFlag::VersionOfflineAvailable | CDBVersionFlag::Archived);
    const quint32 v2 = seed.version(1, a, 2, CDBVersionFlag::OfflineArchived);
    // Removes both offline flags from the versions of the Space but leaves Archived, so v1 keeps
    // that flag and v2 ends at 0.
    ASSERT_TRUE(api.clearFlagOnVersions(1));
    EXPECT_EQ(CDBVersion::getVersionByID(v1).getFlags(), int(CDBVersionFlag::Archived));
    EXPECT_EQ(CDBVersion::getVersionByID(v2).getFlags(), 0);

    // The task's statement texts.
    auto words = [](const QString& sql) {
        const int from = sql.indexOf(QStringLiteral("Flags IN (")) + 10;
        const QStringList list = sql.mid(from, sql.indexOf(QLatin1Char(')'), from) - from).split(QLatin1Char(','));
        QList<int> values;
        for (const QString& w : list)
            values << w.trimmed().toInt();
        return values;
    };
    for (int w : words(CDBAPI::getLocalFilesOfSpace()))
        EXPECT_FALSE(w & CDBFileFlag::Directory) << w;
    for (int w : words(CDBAPI::getLocalFilesDescending()))
        EXPECT_TRUE(w & CDBFileFlag::Directory) << w;
    EXPECT_TRUE(CDBAPI::getVersionsWithNames().endsWith(QStringLiteral(" LIMIT 1000")));

    // Run them: a present file that is not offline-available, missing folders parents first.
    auto run = [](const QString& sql) {
        CDBQuery query = CDBQuery::makeCachedQuery(sql);
        query.bind(0, 1u);
        EXPECT_TRUE(query.execute());
        return dbFileFullNames(query);
    };
    QStringList local = run(CDBAPI::getLocalFilesOfSpace());
    // The order of this statement is not part of the test. After sorting, /Docs comes before
    // /a.txt because capitals sort before small letters.
    local.sort();
    EXPECT_EQ(local, (QStringList{QStringLiteral("/Docs/b.txt"), QStringLiteral("/a.txt")}));
    EXPECT_EQ(run(CDBAPI::getLocalFilesDescending()), QStringList{QStringLiteral("/Docs")});
    // Folders directly under the root come before /Docs/Sub, so a caller can create them in this
    // order. Docs is missing from the list because it is present.
    EXPECT_EQ(run(CDBAPI::getMissingLocalFiles()),
              (QStringList{QStringLiteral("/Odd1"), QStringLiteral("/Odd[1]*"), QStringLiteral("/Docs/Sub")}));
    Q_UNUSED(offline);
}

TEST(DbFileVersion, LookupsByContentAndFlags)
{
    DbTestEnvironment env;
    DbFileTestSeed seed;
    const quint32 live = seed.file(1, QStringLiteral("/"), QStringLiteral("live"), DbFileTestSeed::kFile);
    const quint32 gone =
        seed.file(1, QStringLiteral("/"), QStringLiteral("gone"), DbFileTestSeed::kFile | CDBFileFlag::Trashed);
    // A live and a trashed file share one content, so lookups by content and lookups by file state
    // give different answers.
    const quint32 v1 = seed.version(1, live, 1, 0, 1, QByteArray("shared"));
    const quint32 v2 = seed.version(1, gone, 1, CDBVersionFlag::Archived, 1, QByteArray("shared"));
    const quint32 v3 = seed.version(1, live, 2, CDBVersionFlag::Deleted);
    CDBAPI api;
    CDBQuery shared = api.getVersionsByResourceID(QByteArray("shared"));
    // The lookup by content alone ignores the state of the file and of the version, so the
    // archived version of the trashed file is found too.
    EXPECT_EQ(idsOfDbFileVersionTest(shared), (QList<quint32>{v1, v2}));
    CDBQuery archived = api.getVersionsByResourceIDFlags(QByteArray("shared"), CDBVersionFlag::getSqlValues(3));
    EXPECT_EQ(idsOfDbFileVersionTest(archived), QList<quint32>{v2});
    CDBQuery ofLive = api.getVersionsOfSpaceFlags(1, CDBFileFlag::getSqlValues(8), QString());
    QList<quint32> ids = idsOfDbFileVersionTest(ofLive);
    // No order is promised for this query, so the IDs are sorted before comparing. The file flags
    // select live files only, but a deleted version of such a file is still listed.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<quint32>{v1, v3}));
    CDBQuery deleted = api.getVersionsOfSpaceFlags(1, QString(), CDBVersionFlag::getSqlValues(2));
    EXPECT_EQ(idsOfDbFileVersionTest(deleted), QList<quint32>{v3});
    EXPECT_TRUE(api.getVersionIDsByResourceID(QByteArray()).isEmpty());
    // The flag list becomes part of the statement text. Text that is not a plain list of numbers
    // gives an inactive query instead of being run.
    EXPECT_FALSE(api.getVersionsOfSpaceFlags(1, QStringLiteral("1 OR 1"), QString()).isActive());
}
