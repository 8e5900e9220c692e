// The GUI item cache: lookups, lists by IDs, listings and their capacity,
// and how every write of file and version rows reaches it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "QmItemCacheCheck.h"
#include "QmTestDatabase.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CGuiItemCache.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBVersionFlag.h"
#include "db/CDBTransactionGuard.h"

namespace guiitemcachetest {

// Drives the cache against a real database and compares what it returns with the rows. Entries are
// put into the tables through CDBAPI, loaded by a lookup or a listing, changed by a write and then
// asked for again, often with load off so that only memory can answer. To show that an answer
// needs no database lock, a helper runs the call while another thread holds the write lock. The
// last test runs readers and writers side by side in a child process.
constexpr int kFlagVirtual = CDBFileFlag::Virtual;

class GuiItemCache : public ::testing::Test
{
protected:
    // Members are initialised in this order, so the database is set up before the cache instance
    // is fetched.
    QmTestDatabase m_Db {QmTestDatabase::eFullSchema};
    // The instance is shared by the tests in this process, so its capacity may already have grown.
    // Tests therefore compare with values read at their start and not with fixed defaults.
    CGuiItemCache* m_Cache = CGuiItemCache::instance();

    // Adds a row only; nothing is loaded into the cache by hand. The serial keeps global IDs
    // distinct across tests, even for equal names. Visible is added to whatever flags are passed,
    // and Trashed also brings a trasher and a trash time. On failure the expectation is recorded
    // and the returned ID stays 0, unless the insert had set it.
    static quint32 addEntry(quint32 spaceID, const QString& folder, const QString& name, int flags = 0)
    {
        static int s_Serial = 0;
        quint32 id = 0;
        const bool trashed = flags & CDBFileFlag::Trashed;
        EXPECT_TRUE(
            CDBAPI().insertFile(spaceID, 1, trashed ? 1 : 0, 0, 0, folder, name, "G-" + QByteArray::number(++s_Serial),
                1600000000000.0, trashed ? 1650000000000.0 : 0.0, 0, flags | CDBFileFlag::Visible, 0, 0, &id));
        return id;
    }
    // The global ID comes from the file and the version number, for example "V-5-2" for version 2
    // of file 5, so a number should be used once per file.
    static quint32 addVersion(quint32 spaceID, quint32 fileID, quint32 versionNo)
    {
        quint32 id = 0;
        const QByteArray gid = "V-" + QByteArray::number(fileID) + "-" + QByteArray::number(versionNo);
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID, fileID, 0, 0, 1, 0, 1700000000000.0, 0.0, 0.0, 0.0, 10, versionNo,
            0, QByteArray(), gid, "R" + gid, &id));
        return id;
    }
    // Rows store their folder with a closing slash, "/big/", while the tests here also build keys
    // from "/big"; both have to name the same folder.
    static CSpacePathKey folderKey(quint32 spaceID, const QString& folder, bool trashed = false)
    {
        return CSpacePathKey(spaceID, CPath(folder), trashed);
    }
    // Asks with load off, because a loading lookup would put the entry into the cache and so
    // change what is being checked.
    bool cached(quint32 fileID) const { return m_Cache->getFileByID(fileID, false).getID() == fileID; }
};

// Runs body on a thread while another thread holds the database write lock;
// true when body ended before the lock was let go (it took no database lock).
bool runsWhileDatabaseLocked(const std::function<void()>& body)
{
    // Signals that the lock is really held. Without this wait, body could run before the holder
    // got the lock, and the result would prove nothing.
    std::promise<void> locked;
    std::atomic<bool> release {false};
    std::thread holder([&] {
        CDatabaseWriteLocker dbLock;
        locked.set_value();
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    locked.get_future().wait();
    // The async policy forces a thread of its own. A deferred run would not start until the wait
    // at the end, and wait_for would never report it as ready.
    std::future<void> run = std::async(std::launch::async, body);
    // The outcome is taken before the lock is let go. A body that needs the lock costs the full 60
    // seconds and gives false, but doesn't hang the test.
    const bool finished = run.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Has to come before both waits: the holder loops until it sees this flag, and a blocked body
    // can't end until the holder has gone.
    release = true;
    holder.join();
    // Callers pass lambdas that write to their local variables by reference, so body must have
    // ended before this function returns.
    run.wait();
    return finished;
}

TEST_F(GuiItemCache, ListingGrowsTheMaximaAndNeverShrinksThem)
{
    {
        // Puts all 5010 inserts into one commit.
        CDBTransactionGuard transaction;
        ASSERT_TRUE(transaction.begin());
        for (int i = 0; i < 5000; ++i)
            addEntry(1, QStringLiteral("/big/"), QStringLiteral("f%1").arg(i));
        for (int i = 0; i < 10; ++i)
            addEntry(1, QStringLiteral("/small/"), QStringLiteral("s%1").arg(i));
        ASSERT_TRUE(transaction.commit());
    }
    const int files = m_Cache->fileCapacity();
    const int versions = m_Cache->versionCapacity();
    bool ok = false;
    EXPECT_EQ(m_Cache->getFilesInFolder(folderKey(1, QStringLiteral("/big")), &ok).size(), 5000);
    EXPECT_TRUE(ok);
    // A capacity below 5000 has to become 6000 for this listing, which leaves room beyond the
    // folder itself. One that was already 5000 or more stays as it was.
    EXPECT_EQ(m_Cache->fileCapacity(), files < 5000 ? 6000 : files);
    EXPECT_EQ(m_Cache->versionCapacity(), qMax(versions, 11000));
    const int grownFiles = m_Cache->fileCapacity();
    const int grownVersions = m_Cache->versionCapacity();
    // Ten files need far less room than the first listing did, so this would show a capacity that
    // is set to fit the latest folder.
    EXPECT_EQ(m_Cache->getFilesInFolder(folderKey(1, QStringLiteral("/small"))).size(), 10);
    EXPECT_EQ(m_Cache->fileCapacity(), grownFiles);
    EXPECT_EQ(m_Cache->versionCapacity(), grownVersions);
    // 5000 files from /big and 10 from /small: the second listing must not have pushed out entries
    // of the first.
    EXPECT_EQ(qmExpectItemCacheMatchesRows(), 5010);
}

TEST_F(GuiItemCache, HitsAndIdZeroTakeNoDatabaseLock)
{
    const quint32 file = addEntry(1, QStringLiteral("/"), QStringLiteral("a.txt"));
    const quint32 version = addVersion(1, file, 1);
    // These loading lookups fill the cache, so that the lookups under the lock below are hits.
    ASSERT_EQ(m_Cache->getFileByID(file, true).getID(), file);
    ASSERT_EQ(m_Cache->getVersionByID(version, true).getID(), version);

    CDBFile hit;
    CDBVersion versionHit;
    CDBFile none;
    QList<CDBFile> listed;
    EXPECT_TRUE(runsWhileDatabaseLocked([&] {
        hit = m_Cache->getFileByID(file, true);
        versionHit = m_Cache->getVersionByID(version, true);
        // Load is on here, yet ID 0 has to be answered without going to the database.
        none = m_Cache->getFileByID(0, true);
        listed = m_Cache->getFilesByIDs({file}, false);
    }));
    EXPECT_EQ(hit.getID(), file);
    EXPECT_EQ(versionHit.getID(), version);
    EXPECT_FALSE(none.isValid(true));
    ASSERT_EQ(listed.size(), 1);
    // A miss without load answers at once too.
    const quint32 other = addEntry(1, QStringLiteral("/"), QStringLiteral("b.txt"));
    CDBFile miss = CDBFile::initEmpty();
    // The row for b.txt exists but was never looked up. With load off the answer is an invalid
    // entry, not a wait for the lock.
    EXPECT_TRUE(runsWhileDatabaseLocked([&] { miss = m_Cache->getFileByID(other, false); }));
    EXPECT_FALSE(miss.isValid(true));
}

TEST_F(GuiItemCache, ListsByIdsKeepHitsFirstAndDropFailingHitsWithoutReading)
{
    const quint32 plain = addEntry(1, QStringLiteral("/docs/"), QStringLiteral("a.txt"));
    const quint32 trashed = addEntry(1, QStringLiteral("/docs/"), QStringLiteral("b.txt"), CDBFileFlag::Trashed);
    const quint32 elsewhere = addEntry(1, QStringLiteral("/other/"), QStringLiteral("c.txt"));
    const quint32 unread = addEntry(1, QStringLiteral("/docs/"), QStringLiteral("d.txt"));
    // Loads three of the four entries; d.txt is left out on purpose for the mixed request further
    // down.
    for (quint32 id : {plain, trashed, elsewhere})
        ASSERT_TRUE(m_Cache->getFileByID(id, true).isValid(true));

    // All cached: answered without the database, the trashed hit dropped.
    QList<CDBFile> outside;
    QList<CDBFile> inTrash;
    QList<CDBFile> inFolder;
    EXPECT_TRUE(runsWhileDatabaseLocked([&] {
        // Hits keep the order of the request: trashed is dropped, then elsewhere and plain follow
        // as asked.
        outside = m_Cache->getFilesByIDs({trashed, elsewhere, plain}, false);
        inTrash = m_Cache->getFilesByIDs({plain, trashed}, true);
        // Two hits fail for different reasons: elsewhere lies in another folder, and trashed
        // doesn't match a key for entries outside the trash. Neither may cause a read.
        inFolder = m_Cache->getFolderFilesByIDs({elsewhere, plain, trashed}, folderKey(1, QStringLiteral("/docs")));
    }));
    ASSERT_EQ(outside.size(), 2);
    EXPECT_EQ(outside.at(0).getID(), elsewhere);
    EXPECT_EQ(outside.at(1).getID(), plain);
    ASSERT_EQ(inTrash.size(), 1);
    EXPECT_EQ(inTrash.at(0).getID(), trashed);
    ASSERT_EQ(inFolder.size(), 1);
    EXPECT_EQ(inFolder.at(0).getID(), plain);

    // A missing ID is read after the hits; an ID that names nothing is absent.
    bool ok = false;
    // The request names unread first, but the result is plain, then unread, because hits come
    // before rows that were read. Callers can't rely on the order of their IDs. The unknown 999999
    // shortens the list and still leaves ok true.
    const QList<CDBFile> mixed
        = m_Cache->getFolderFilesByIDs({unread, 999999, plain}, folderKey(1, QStringLiteral("/docs")), &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed.at(0).getID(), plain);
    EXPECT_EQ(mixed.at(1).getID(), unread);
    EXPECT_TRUE(cached(unread));
    // A key with Space 0 gives an empty list, even though the entry asked for is cached.
    EXPECT_TRUE(m_Cache->getFolderFilesByIDs({plain}, CSpacePathKey(0, CPath(QStringLiteral("/")), false)).isEmpty());
}

TEST_F(GuiItemCache, CurrentVersionPrefersTheOneInTheFolder)
{
    const quint32 file = addEntry(1, QStringLiteral("/"), QStringLiteral("a.txt"));
    const quint32 local = addVersion(1, file, 1);
    const quint32 current = addVersion(1, file, 2);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file, current));
    // The file now points at version 2 as current and at version 1 as the one in the folder, so
    // the two can be told apart.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(file, local));
    const CDBFile entry = m_Cache->getFileByID(file, true);
    EXPECT_EQ(m_Cache->getCurrentVersionOfFile(entry, true).getID(), local);
    // Without load only a cached version answers.
    EXPECT_EQ(m_Cache->getCurrentVersionOfFile(entry, false).getID(), local);

    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(file, 0));
    // The file is fetched anew because entry is a copy that still carries the old version ID. With
    // 0 for the version in the folder, the choice falls back to the current version.
    EXPECT_EQ(m_Cache->getCurrentVersionOfFile(m_Cache->getFileByID(file, true), true).getID(), current);
    const quint32 folder = addEntry(1, QStringLiteral("/"), QStringLiteral("dir"), CDBFileFlag::Directory);
    // A directory has no version of its own, so the result is invalid even with load on.
    EXPECT_FALSE(m_Cache->getCurrentVersionOfFile(m_Cache->getFileByID(folder, true), true).isValid(true));
    EXPECT_EQ(m_Cache->getVersionsOfFile(file, nullptr).size(), 2);
}

// Rows may share a path and name, and the lookup has to settle on one. A row with a version in the
// folder wins even if it is virtual, as in the last case; without one, a non-virtual row beats a
// virtual one. On a tie, two local rows give the later one, and two virtual rows without a local
// version give the first.
TEST_F(GuiItemCache, EntryByPathAndNameChoosesLocalThenNonVirtual)
{
    struct Row
    {
        int flags;
        bool local;
    };
    struct Case
    {
        const char* name;
        QList<Row> rows;
        int chosen; // index of the row expected
    } cases[] = {
        {"virtual first", {{kFlagVirtual, false}, {0, false}}, 1},
        {"both local", {{0, true}, {0, true}}, 1},
        {"only virtual", {{kFlagVirtual, false}, {kFlagVirtual, false}}, 0},
        {"local after plain", {{0, false}, {kFlagVirtual, true}}, 1},
    };
    for (const Case& c : cases) {
        // The case name serves as the file name, so the rows of one case never compete with those
        // of another.
        const QString name = QString::fromLatin1(c.name);
        QList<quint32> ids;
        for (const Row& row : c.rows) {
            const quint32 id = addEntry(1, QStringLiteral("/"), name, row.flags);
            if (row.local) {
                ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, addVersion(1, id, 1)));
            }
            ids << id;
        }
        const CDBFile chosen = m_Cache->getFileByPathName(CSpacePathKey(1, CPath(QStringLiteral("/") + name), false));
        EXPECT_EQ(chosen.getID(), ids.at(c.chosen)) << c.name;
    }
    EXPECT_FALSE(m_Cache->getFileByPathName(CSpacePathKey(1, CPath(QStringLiteral("/none")), false)).isValid(true));
}

TEST_F(GuiItemCache, UpdatesReplaceOnlyCachedEntriesAndSpacesLeaveWhole)
{
    const quint32 kept = addEntry(1, QStringLiteral("/"), QStringLiteral("a.txt"));
    const quint32 uncached = addEntry(1, QStringLiteral("/"), QStringLiteral("b.txt"));
    const quint32 otherSpace = addEntry(2, QStringLiteral("/"), QStringLiteral("c.txt"));
    const quint32 version = addVersion(1, kept, 1);
    CDBFile entry = m_Cache->getFileByID(kept, true);
    m_Cache->getFileByID(otherSpace, true);
    m_Cache->getVersionByID(version, true);

    // Reads the row directly and not through the cache, so the entry is still uncached when the
    // update arrives.
    CDBFile changed = CDBFile::getFileByID(uncached);
    m_Cache->updateFileIfCached(changed);
    EXPECT_FALSE(cached(uncached));
    // The new name is set on this copy only and never written to the database, so finding it below
    // proves that the cached entry was replaced.
    entry.setName(QStringLiteral("renamed.txt"));
    m_Cache->updateFilesIfCached({entry});
    EXPECT_EQ(m_Cache->getFileByID(kept, false).getName(), QStringLiteral("renamed.txt"));

    // Takes the files and the version of Space 1 together, while the entry of Space 2 has to stay.
    m_Cache->removeSpace(1);
    EXPECT_FALSE(cached(kept));
    EXPECT_FALSE(m_Cache->getVersionByID(version, false).isValid(true));
    EXPECT_TRUE(cached(otherSpace));
    m_Cache->removeFile(otherSpace);
    EXPECT_FALSE(cached(otherSpace));
}

// Every way the database changes file and version rows reaches the cache
// before the writer lets go of the database lock, whether or not a notice
// follows.
TEST_F(GuiItemCache, EveryWriteOfRowsReachesTheCache)
{
    struct Writer
    {
        const char* name;
        // Each writer gets the same three IDs and uses those it needs, so one loop can serve
        // writes to a single row, to a Space and to a whole table.
        std::function<bool(quint32 space, quint32 file, quint32 version)> write;
    } writers[] = {
        {"attributes", [](quint32, quint32 f, quint32) { return CDBAPI().setFileAttributes(f, 7, 0644); }},
        {"flags of a Space's files", [](quint32 s, quint32, quint32) { return CDBAPI().setFlagOnFiles(s, false); }},
        {"in folder", [](quint32, quint32 f, quint32 v) { return CDBAPI().setFileInFS(f, v, 42); }},
        {"deleted file", [](quint32, quint32 f, quint32) { return CDBAPI().deleteFile(f); }},
        {"Space's files", [](quint32 s, quint32, quint32) { return CDBAPI().deleteSpaceFiles(s, false); }},
        {"version deleted",
            [](quint32, quint32, quint32 v) {
                return CDBAPI().setVersionDeleted(v, 1, 3, QDateTime::currentDateTimeUtc());
            }},
        {"flags of a Space's versions", [](quint32 s, quint32, quint32) { return CDBAPI().clearFlagOnVersions(s); }},
        {"versions of a file", [](quint32, quint32 f, quint32) { return CDBAPI().clearVersionFlagsOfFile(f); }},
        {"all files", [](quint32, quint32, quint32) { return CDBAPI().deleteAllRows(QStringLiteral("tbl_file")); }},
    };
    // Each writer works in a Space of its own, 11 for the first and 19 for the last, so a write to
    // a whole Space meets only the rows made for it.
    quint32 space = 10;
    for (const Writer& writer : writers) {
        ++space;
        const quint32 file = addEntry(space, QStringLiteral("/"), QStringLiteral("a.txt"));
        const quint32 version = addVersion(space, file, 1);
        // Gives the file and its version extra flags and a current version, so that writes which
        // clear such values have something to change.
        ASSERT_TRUE(CDBAPI().setFileFlags(file, CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file, version));
        ASSERT_TRUE(
            CDBAPI().setVersionFlags(version, CDBVersionFlag::Archived | CDBVersionFlag::VersionOfflineAvailable));
        // Without these loads the checks below would pass for nothing, since an entry that isn't
        // cached counts as correct.
        m_Cache->getFileByID(file, true);
        m_Cache->getVersionByID(version, true);
        {
            // The checks run inside the transaction, so a cache that is brought up to date only at
            // the commit would fail here.
            CDBTransactionGuard transaction;
            ASSERT_TRUE(transaction.begin());
            ASSERT_TRUE(writer.write(space, file, version)) << writer.name;
            // Before the commit and before any notice: no stale entry.
            const CDBFile seen = m_Cache->getFileByID(file, false);
            const CDBVersion seenVersion = m_Cache->getVersionByID(version, false);
            // The cache may either drop the entry or replace it; what it must not do is return one
            // that differs from the row. The direct read sees the uncommitted change because it
            // runs in the same transaction.
            EXPECT_TRUE(!seen.isValid(true) || seen == CDBFile::getFileByID(file)) << writer.name;
            EXPECT_TRUE(!seenVersion.isValid(true) || seenVersion == CDBVersion::getVersionByID(version))
                << writer.name;
            ASSERT_TRUE(transaction.commit());
        }
        // Compares again once the change is committed.
        qmExpectItemCacheMatchesRows();
    }
}

// A folder listed again, and the version counts of its files, come from
// memory; every write of file or version rows is seen by the next listing
// and count, whether the row was in the folder before or enters it.
TEST_F(GuiItemCache, WarmListingsAndCountsFollowEveryWrite)
{
    struct Writer
    {
        const char* name;
        std::function<bool(quint32 space, quint32 listed, quint32 elsewhere)> write;
    } writers[] = {
        {"entry added", [](quint32 s, quint32, quint32) { return addEntry(s, QStringLiteral("/"), QStringLiteral("n")) != 0; }},
        {"entry moved in", [](quint32, quint32, quint32 e) { return CDBAPI().setFilePath(e, QStringLiteral("/")); }},
        {"entry moved out", [](quint32, quint32 f, quint32) { return CDBAPI().setFilePath(f, QStringLiteral("/sub/")); }},
        {"entry trashed",
            [](quint32, quint32 f, quint32) {
                return CDBAPI().setFileFlags(f, CDBFileFlag::Visible | CDBFileFlag::Trashed);
            }},
        {"entry deleted", [](quint32, quint32 f, quint32) { return CDBAPI().deleteFile(f); }},
        {"version added", [](quint32 s, quint32 f, quint32) { return addVersion(s, f, 3) != 0; }},
        {"versions deleted", [](quint32, quint32 f, quint32) { return CDBAPI().deleteVersionsOfFile(f); }},
        {"all files", [](quint32, quint32, quint32) { return CDBAPI().deleteAllRows(QStringLiteral("tbl_file")); }},
    };
    // Sorts the IDs, so the comparisons check which files are listed and not their order.
    const auto idsOf = [](const QList<CDBFile>& files) {
        QList<quint32> ids;
        for (const CDBFile& file : files)
            ids << file.getID();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    quint32 space = 30;
    for (const Writer& writer : writers) {
        ++space;
        const quint32 listed = addEntry(space, QStringLiteral("/"), QStringLiteral("a.txt"));
        addEntry(space, QStringLiteral("/"), QStringLiteral("b.txt"));
        const quint32 elsewhere = addEntry(space, QStringLiteral("/other/"), QStringLiteral("c.txt"));
        addVersion(space, listed, 1);
        addVersion(space, listed, 2);
        const CSpacePathKey root = folderKey(space, QStringLiteral("/"));
        bool ok = false;
        // The first listing and the first count fill the cache; the locked calls below depend on
        // both. Each round starts with a.txt and b.txt in the root, two versions of a.txt and
        // c.txt in another folder.
        const QList<quint32> before = idsOf(m_Cache->getFilesInFolder(root, &ok));
        ASSERT_TRUE(ok) << writer.name;
        ASSERT_EQ(before.size(), 2) << writer.name;
        ASSERT_EQ(m_Cache->getVersionCountsOfFiles(before).value(listed), 2u) << writer.name;

        // Warm: neither the listing nor the counts take the database lock.
        QList<quint32> warm;
        QHash<quint32, quint32> warmCounts;
        EXPECT_TRUE(runsWhileDatabaseLocked([&] {
            warm = idsOf(m_Cache->getFilesInFolder(root));
            warmCounts = m_Cache->getVersionCountsOfFiles(before);
        })) << writer.name;
        EXPECT_EQ(warm, before) << writer.name;
        EXPECT_EQ(warmCounts.value(listed), 2u) << writer.name;

        ASSERT_TRUE(writer.write(space, listed, elsewhere)) << writer.name;
        bool read = false;
        // Reads the folder straight from the table as the expected result. Starting from two
        // files, "entry moved in" should give three and "entry moved out" one.
        const QList<CDBFile> rows = CDBFile::getFiles(space, CPath(QStringLiteral("/")).toDirKey(), 8, false, 0, &read);
        ASSERT_TRUE(read) << writer.name;
        EXPECT_EQ(idsOf(m_Cache->getFilesInFolder(root)), idsOf(rows)) << writer.name;
        QHash<quint32, quint32> counts;
        CDBQuery query = CDBAPI().getVersionCountsOfFiles({listed});
        while (query.next())
            counts.insert(query.getUInt(QStringLiteral("FileID")), query.getUInt(QStringLiteral("VersionCount")));
        // Whole hashes are compared, so a file held with a count of 0 would differ from a file
        // that is absent.
        EXPECT_EQ(m_Cache->getVersionCountsOfFiles({listed}), counts) << writer.name;
    }
}

// An entry let go of (capacity, a Space removed) makes its folder read again.
TEST_F(GuiItemCache, WarmListingReadsAgainWhenAnEntryWasLetGo)
{
    const quint32 first = addEntry(3, QStringLiteral("/"), QStringLiteral("a.txt"));
    const quint32 second = addEntry(3, QStringLiteral("/"), QStringLiteral("b.txt"));
    const CSpacePathKey root = folderKey(3, QStringLiteral("/"));
    ASSERT_EQ(m_Cache->getFilesInFolder(root).size(), 2);
    // Only the cache forgets the Space; the rows stay in the table. The next listing must
    // therefore find both files again, and not return a remembered list with gaps or an empty one.
    m_Cache->removeSpace(3);
    EXPECT_FALSE(cached(first));
    const QList<CDBFile> rows = m_Cache->getFilesInFolder(root);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(cached(first));
    EXPECT_TRUE(cached(second));
}

// Readers that miss and load beside writers that change rows: the database
// lock always comes first, so nobody waits for the other for ever. Run in a
// child so that a deadlock fails the test instead of hanging it.
TEST(GuiItemCacheRace, MissesBesideWritersDoNotDeadlock)
{
    QmTestDir dir;
    // The child's return value tells where it stopped: 2 for the tables or indexes, 3 for an
    // insert, 4 for the final check and 0 for success.
    const QmChildRun result = qmRunWithDatabaseInChild(dir.path(), [] {
        CCreateDatabase create;
        if (!create.createTables() || !create.createIndexes())
            return 2;
        QList<quint32> files;
        for (int i = 0; i < 40; ++i) {
            quint32 id = 0;
            if (!CDBAPI().insertFile(1, 1, 0, 0, 0, QStringLiteral("/"), QStringLiteral("f%1").arg(i),
                    "G" + QByteArray::number(i), 1.0, 0.0, 0, CDBFileFlag::Visible, 0, 0, &id))
                return 3;
            files << id;
        }
        CGuiItemCache* cache = CGuiItemCache::instance();
        std::atomic<bool> stop {false};
        std::vector<std::thread> threads;
        for (int w = 0; w < 4; ++w) {
            threads.emplace_back([&, w] {
                for (int round = 0; round < 60 && !stop; ++round) {
                    CDBTransactionGuard transaction;
                    if (!transaction.begin())
                        continue;
                    // The files are shared out in steps of four: writer 1 changes 1, 5, 9 and so
                    // on up to 37, so no two writers change the same row.
                    for (int i = w; i < files.size(); i += 4) {
                        CDBAPI().setFileAttributes(files.at(i), quint32(round), 0644);
                        // A writer may read through the cache inside its transaction.
                        cache->getFileByID(files.at((i + 1) % files.size()), true);
                    }
                    transaction.commit();
                }
            });
        }
        // Readers go through single lookups, a list by IDs and a folder listing, so that each of
        // these ways of loading meets the writers.
        for (int r = 0; r < 2; ++r) {
            threads.emplace_back([&] {
                for (int round = 0; round < 60; ++round) {
                    for (quint32 id : files)
                        cache->getFileByID(id, true);
                    cache->getFilesByIDs(files, false);
                    cache->getFilesInFolder(CSpacePathKey(1, CPath(QStringLiteral("/")), false));
                }
            });
        }
        // All threads must have ended before the comparison, or rows could change while it runs.
        for (std::thread& thread : threads)
            thread.join();
        // A count above 0 rules out an empty cache that matches trivially. Failed expectations in
        // the child are turned into return value 4, so that the parent learns of them.
        return qmExpectItemCacheMatchesRows() > 0 && !::testing::Test::HasFailure() ? 0 : 4;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}

} // namespace guiitemcachetest
