/*
 * Runs CScanner against a real folder and database and compares the events it queues with the
 * expected ones. A test puts files on disk and rows in the database, scans, and reads the queue
 * back as text lines. Scans go two ways: fullScan queues a job and lets the scanner cover the
 * whole Space, while changedScan hands it a list of folders. The lost-root tests build on this:
 * they seed a matching folder, take files away, scan again and check whether the Space stops or
 * sends the deletes. Files are written before their rows, because a row takes its creation time
 * from the file on disk.
 */
#include <functional>
#include <memory>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTmpfsMount.h"
#include "SyncTestUtil.h"
#include "cryptography/CHash.h"
#include "fs/CFSFilter.h"
#include "fs/CFile.h"
#include "fs/CTemporaryCopyNames.h"
#include "sync/CScanner.h"


// A fixed modification time in milliseconds since the epoch, given to both the file and its row so
// that the two agree. Cases that need a newer file add to it: kScanTime + 5000 is five seconds
// later.
constexpr qint64 kScanTime = 1600000000000LL;

static QByteArray md5(const QByteArray& data)
{
    return CHash::md5(data);
}

class ScannerTest : public SyncTest
{
public:
    // Runs a full scan of the given type as the scanner task would.
    bool fullScan(int type, bool* changed = nullptr, CScanner::Status* status = nullptr)
    {
        // The job is queued before beginScan, and endScan runs even when process() fails, because
        // the result waits in a local until the scan is closed.
        m_Space->addScanJob(CScanJob(type), 0);
        m_Space->beginScan();
        // The last argument is false here and true in changedScan, in step with the process()
        // overload each of them calls.
        CScanner scanner(CScanner::Success, nullptr, m_Space.data(), false);
        const bool result = scanner.process(changed);
        m_Space->endScan();
        // Read here because the scanner is a local and its status goes with it.
        if (status)
            *status = scanner.status();
        return result;
    }

    bool changedScan(const QList<CPath>& paths, bool* changed = nullptr)
    {
        // No job and no beginScan or endScan here: the folders go straight to process(), as paths
        // from the Space root such as "/docs".
        CScanner scanner(CScanner::Success, nullptr, m_Space.data(), true);
        return scanner.process(paths, changed);
    }

    // A file on disk and its matching database row.
    void sameFile(const QString& folderKey, const QString& name, const QByteArray& data)
    {
        // The file has to exist before seedFile runs, since createdOf asks the disk. Size and hash
        // come from the same data, so a scan finds nothing to report. folderKey needs its closing
        // slash, as it is joined directly to the name: "/A/" and "n.txt" give "/A/n.txt".
        writeFile(folderKey + name, data, kScanTime);
        seedFile(folderKey, name, createdOf(folderKey + name), double(kScanTime), data.size(), md5(data));
    }
};

struct ScanCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that gtest accepts there.
    const char* name;
    std::function<void(ScannerTest&)> prepare;
    QStringList expected; // queuedSummary() after a full scan
};

const ScanCase kScanCases[] = {
    {"NewFile", [](ScannerTest& t) { t.writeFile(QStringLiteral("/new.txt"), "new"); },
     {QStringLiteral("10003 /new.txt")}},
    {"UnchangedFile", [](ScannerTest& t) { t.sameFile(QStringLiteral("/"), QStringLiteral("same.txt"), "same"); },
     {}},
    {"ChangedFile",
     [](ScannerTest& t) {
         // The row has the same path and creation time but is five seconds older, with 3 bytes
         // against 11 and another hash, so this is a change and not a new file.
         t.writeFile(QStringLiteral("/changed.txt"), "new content", kScanTime + 5000);
         t.seedFile(QStringLiteral("/"), QStringLiteral("changed.txt"), t.createdOf(QStringLiteral("/changed.txt")),
                    double(kScanTime), 3, md5("old"));
     },
     {QStringLiteral("10004 /changed.txt")}},
    {"RenamedFileFoundByFingerprint",
     [](ScannerTest& t) {
         t.writeFile(QStringLiteral("/renamed-new.txt"), "renamed", kScanTime);
         // The row has the old name but the creation time, modification time, size (7 bytes) and
         // hash of the new file. That match is what joins a missing row and an unknown file into
         // one rename instead of a delete and an add.
         t.seedFile(QStringLiteral("/"), QStringLiteral("renamed-old.txt"),
                    t.createdOf(QStringLiteral("/renamed-new.txt")), double(kScanTime), 7, md5("renamed"));
     },
     {QStringLiteral("10005 /renamed-old.txt -> /renamed-new.txt")}},
    {"RenamedFolderWithContents",
     [](ScannerTest& t) {
         t.makeDir(QStringLiteral("/B"));
         t.writeFile(QStringLiteral("/B/x.txt"), "x-content", kScanTime);
         // The row for /A has the creation time of /B, which lets the folder pair up. The file
         // below gets a rename line of its own, so a renamed folder queues one event per entry.
         t.seedDir(QStringLiteral("/"), QStringLiteral("A"), t.createdOf(QStringLiteral("/B")));
         t.seedFile(QStringLiteral("/A/"), QStringLiteral("x.txt"), t.createdOf(QStringLiteral("/B/x.txt")),
                    double(kScanTime), 9, md5("x-content"));
     },
     {QStringLiteral("10005 /A -> /B"), QStringLiteral("10005 /A/x.txt -> /B/x.txt")}},
    {"DeletedFolder",
     [](ScannerTest& t) {
         // Nothing is made on disk for these two rows, and their small made-up times match no real
         // entry, so they can only end as deletions.
         t.seedDir(QStringLiteral("/"), QStringLiteral("Gone"), 1000.0);
         t.seedFile(QStringLiteral("/Gone/"), QStringLiteral("y.txt"), 1000.0, 2000.0, 4, md5("nope"));
         // A Space that lost every file stops instead: one stays.
         t.sameFile(QStringLiteral("/"), QStringLiteral("kept.txt"), "kept");
     },
     {QStringLiteral("10006 /Gone"), QStringLiteral("10006 /Gone/y.txt")}},
    {"UpperAgainstLowerCaseIsNoPair",
     [](ScannerTest& t) {
         t.writeFile(QStringLiteral("/a"), "case", kScanTime);
         // Size, times and hash all differ from those of /a, so the fingerprint cannot pair the
         // two. That leaves the name, and a comparison that ignored case would report a change
         // instead of an add and a delete.
         t.seedFile(QStringLiteral("/"), QStringLiteral("A"), 1000.0, 2000.0, 5, md5("other case"));
         // Without this file the only known file would be gone, and the scan would stop instead of
         // queuing the delete.
         t.sameFile(QStringLiteral("/"), QStringLiteral("kept.txt"), "kept");
     },
     {QStringLiteral("10003 /a"), QStringLiteral("10006 /A")}},
    {"HiddenFileIsListed", [](ScannerTest& t) { t.writeFile(QStringLiteral("/.hidden"), "h"); },
     {QStringLiteral("10003 /.hidden")}},
    {"LinkIsSkipped",
     [](ScannerTest& t) {
         t.sameFile(QStringLiteral("/"), QStringLiteral("target.txt"), "t");
         // Both links point at entries that exist, so they are left out for being links and not
         // for being broken. /realdir has no row and shows up as new, which proves that the scan
         // got this far.
         ASSERT_EQ(::symlink("target.txt", QFile::encodeName(t.abs(QStringLiteral("/link"))).constData()), 0);
         t.makeDir(QStringLiteral("/realdir"));
         ASSERT_EQ(::symlink("realdir", QFile::encodeName(t.abs(QStringLiteral("/dirlink"))).constData()), 0);
     },
     {QStringLiteral("10003 /realdir")}},
    {"NameThatIsNotUtf8IsSkipped",
     [](ScannerTest& t) {
         t.writeFile(QStringLiteral("/good.txt"), "g");
         // The bytes 0xff and 0xfe never occur in UTF-8. The path is put together as raw bytes and
         // opened with fopen, because a QString could not carry them unchanged.
         const QByteArray bad = QFile::encodeName(t.abs(QString())) + QByteArray("/bad\xff\xfe.txt");
         FILE* f = ::fopen(bad.constData(), "w");
         ASSERT_NE(f, nullptr);
         ::fclose(f);
     },
     {QStringLiteral("10003 /good.txt")}},
    {"SameNameInTwoFoldersStaysApart",
     [](ScannerTest& t) {
         t.makeDir(QStringLiteral("/A"));
         t.makeDir(QStringLiteral("/B"));
         t.seedDir(QStringLiteral("/"), QStringLiteral("A"), t.createdOf(QStringLiteral("/A")));
         t.seedDir(QStringLiteral("/"), QStringLiteral("B"), t.createdOf(QStringLiteral("/B")));
         t.sameFile(QStringLiteral("/A/"), QStringLiteral("n.txt"), "in A");
         t.sameFile(QStringLiteral("/"), QStringLiteral("n.txt"), "at the top");
         // Of the three files called n.txt only this one differs from its row: 9 bytes against 4,
         // and five seconds newer. Matching by leaf name alone would mix it up with the one in /A
         // or at the top.
         t.writeFile(QStringLiteral("/B/n.txt"), "B changed", kScanTime + 5000);
         t.seedFile(QStringLiteral("/B/"), QStringLiteral("n.txt"), t.createdOf(QStringLiteral("/B/n.txt")),
                    double(kScanTime), 4, md5("in B"));
     },
     {QStringLiteral("10004 /B/n.txt")}},
    {"FileMovedToAnotherFolder",
     [](ScannerTest& t) {
         t.makeDir(QStringLiteral("/X"));
         t.makeDir(QStringLiteral("/Y"));
         t.seedDir(QStringLiteral("/"), QStringLiteral("X"), t.createdOf(QStringLiteral("/X")));
         t.seedDir(QStringLiteral("/"), QStringLiteral("Y"), t.createdOf(QStringLiteral("/Y")));
         t.sameFile(QStringLiteral("/X/"), QStringLiteral("stays.txt"), "stays");
         t.writeFile(QStringLiteral("/Y/m.txt"), "moved", kScanTime);
         // The row places the file in /X with the fingerprint of /Y/m.txt. Both folders have
         // matching rows, so the move is the one event left, and stays.txt must not be drawn into
         // it.
         t.seedFile(QStringLiteral("/X/"), QStringLiteral("m.txt"), t.createdOf(QStringLiteral("/Y/m.txt")),
                    double(kScanTime), 5, md5("moved"));
     },
     {QStringLiteral("10005 /X/m.txt -> /Y/m.txt")}},
    {"ManyUnchangedFolders",
     [](ScannerTest& t) {
         // Makes 6 folders with 4 files each, 24 files in all. The contents run 0 to 3, 10 to 13
         // and so on up to 53, so no two files share a hash and a mix-up between folders would
         // show.
         for (int folder = 0; folder < 6; ++folder) {
             const QString name = QStringLiteral("F%1").arg(folder);
             t.makeDir(QLatin1Char('/') + name);
             t.seedDir(QStringLiteral("/"), name, t.createdOf(QLatin1Char('/') + name));
             for (int file = 0; file < 4; ++file)
                 t.sameFile(QLatin1Char('/') + name + QLatin1Char('/'), QStringLiteral("f%1.txt").arg(file),
                            QByteArray::number(folder * 10 + file));
         }
     },
     {}},
    {"PipeIsNeverListed",
     [](ScannerTest& t) {
         t.writeFile(QStringLiteral("/plain.txt"), "p");
         // Opening a pipe for reading blocks until a writer comes, so a scanner that tried to hash
         // this entry would hang the test.
         ASSERT_EQ(::mkfifo(QFile::encodeName(t.abs(QStringLiteral("/pipe"))).constData(), 0644), 0);
     },
     {QStringLiteral("10003 /plain.txt")}},
};

// The parameter is an index into kScanCases; the test body and the name generator both look the
// case up by it.
class ScannerCaseTest : public ScannerTest, public ::testing::WithParamInterface<int>
{
};


TEST_P(ScannerCaseTest, FullScanWritesExpectedRows)
{
    const ScanCase& c = kScanCases[GetParam()];
    c.prepare(*this);
    bool changed = false;
    ASSERT_TRUE(fullScan(CScanJob::ST_Manual, &changed));
    EXPECT_EQ(queuedSummary(), c.expected);
    // The flag has to agree with the queue: false for a case that expects no lines, such as
    // UnchangedFile, and true otherwise.
    EXPECT_EQ(changed, !c.expected.isEmpty());
}

// The range leaves out its upper end, and the end is computed from the table, so a case added
// there is run without a change here.
INSTANTIATE_TEST_SUITE_P(Scanner, ScannerCaseTest, ::testing::Range(0, int(sizeof(kScanCases) / sizeof(kScanCases[0]))),
                         [](const ::testing::TestParamInfo<int>& info) { return kScanCases[info.param].name; });

// A filter that names a folder leaves that folder out; what lies below it is
// matched entry by entry: the built-in filters, which name whole subtrees,
// keep theirs out, a pattern for the folder alone does not.
TEST_F(ScannerTest, EntriesBelowAnIgnoredFolderAreMatchedOneByOne)
{
    makeDir(QStringLiteral("/Named/deeper"));
    writeFile(QStringLiteral("/Named/inside.txt"), "in");
    writeFile(QStringLiteral("/Named/deeper/more.txt"), "more");
    writeFile(QStringLiteral("/Named/skip.secret"), "s");
    writeFile(QStringLiteral("/.tmp$/current/cached"), "c");
    writeFile(QStringLiteral("/top.txt"), "t");
    CFSFilter filter;
    // The anchors make this match "/Named" itself and not "/Named/inside.txt". In the next pattern
    // ".*" also spans slashes, so it catches "/Named/skip.secret" at any depth.
    ASSERT_TRUE(filter.addFilter(QStringLiteral("^/Named$")));
    ASSERT_TRUE(filter.addFilter(QStringLiteral("^.*\\.secret$")));
    CScanner scanner(CScanner::Success, nullptr, m_Space.data(), false);
    CScanner::Table dirs;
    CScanner::Table files;
    const CPath root(abs(QString()));
    // Calls scan() directly, so the tables show what was listed before any comparison with the
    // database.
    ASSERT_TRUE(scanner.scan(root, root, dirs, files, filter, nullptr, true));
    QStringList dirKeys = dirs.keys();
    QStringList fileKeys = files.keys();
    // Sorted so that the check does not depend on the order in which the tables hand out their
    // keys.
    dirKeys.sort();
    fileKeys.sort();
    EXPECT_EQ(dirKeys, QStringList({QStringLiteral("/Named/deeper")}));
    EXPECT_EQ(fileKeys, QStringList({QStringLiteral("/Named/deeper/more.txt"), QStringLiteral("/Named/inside.txt"),
                            QStringLiteral("/top.txt")}));
}

TEST_F(ScannerTest, ChangedFolderScanFollowsRenamedAndDeletedFolders)
{
    makeDir(QStringLiteral("/B/sub"));
    writeFile(QStringLiteral("/B/x.txt"), "x-content", kScanTime);
    writeFile(QStringLiteral("/B/sub/z.txt"), "z-content", kScanTime);
    seedDir(QStringLiteral("/"), QStringLiteral("A"), createdOf(QStringLiteral("/B")));
    seedDir(QStringLiteral("/A/"), QStringLiteral("sub"), createdOf(QStringLiteral("/B/sub")));
    seedFile(QStringLiteral("/A/"), QStringLiteral("x.txt"), createdOf(QStringLiteral("/B/x.txt")), double(kScanTime), 9,
             md5("x-content"));
    seedFile(QStringLiteral("/A/sub/"), QStringLiteral("z.txt"), createdOf(QStringLiteral("/B/sub/z.txt")),
             double(kScanTime), 9, md5("z-content"));
    seedDir(QStringLiteral("/"), QStringLiteral("Gone"), 1000.0);
    seedFile(QStringLiteral("/Gone/"), QStringLiteral("y.txt"), 1000.0, 2000.0, 4, md5("nope"));

    bool changed = false;
    // Only the top folder is passed, yet lines are expected down to /B/sub/z.txt and /Gone/y.txt:
    // the scan has to go down into renamed and deleted folders by itself.
    ASSERT_TRUE(changedScan({CPath(QStringLiteral("/"))}, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(queuedSummary(),
              QStringList({QStringLiteral("10005 /A -> /B"), QStringLiteral("10005 /A/sub -> /B/sub"),
                           QStringLiteral("10005 /A/sub/z.txt -> /B/sub/z.txt"),
                           QStringLiteral("10005 /A/x.txt -> /B/x.txt"), QStringLiteral("10006 /Gone"),
                           QStringLiteral("10006 /Gone/y.txt")}));
}

TEST_F(ScannerTest, ChangedScanOfEmptyListOrVanishedFolderWritesNothing)
{
    // Starts as true, so the check below proves that the scan writes false itself, even for an
    // empty list.
    bool changed = true;
    EXPECT_TRUE(changedScan({}, &changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(changedScan({CPath(QStringLiteral("/no-such-folder"))}, &changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(queuedEvents().isEmpty());
}

TEST_F(ScannerTest, ScanPathThatIsAFileIsAnErrorAndAsksForAnErrorScan)
{
    writeFile(QStringLiteral("/plain"), "p");
    // Must exist before the scanner is called, or the message checked below would not be captured.
    QmLogCapture log;
    CScanner scanner(CScanner::Success, nullptr, m_Space.data(), true);
    CScanner::Table files;
    CScanner::Table dirs;
    // Files come before dirs here, the reverse of scan(). Both are the same type, so swapped
    // arguments would compile.
    EXPECT_FALSE(scanner.getFSEntries(CPath(abs(QStringLiteral("/plain"))), files, dirs, false));
    EXPECT_EQ(scanner.status(), CScanner::Error);
    EXPECT_TRUE(log.text().contains(QStringLiteral("path to scan is not a directory:")));
    // The error scan may already be the current job or still be pending. Combining the two types
    // accepts either, provided that no other type is present.
    EXPECT_EQ(m_Space->getCurrentScanJob().type() | m_Space->getPendingScanJob().type(), int(CScanJob::ST_Error));
}

// A full scan other than the initial one replaces what was queued; an error
// scan starts by dropping it, the initial scan keeps it.
TEST_F(ScannerTest, FullScanTypesAndTheQueue)
{
    struct Case
    {
        int type;
        bool oldRowKept;
    };
    const Case cases[] = {{CScanJob::ST_Manual, false}, {CScanJob::ST_Error, false}, {CScanJob::ST_Initial, true}};
    for (const Case& c : cases) {
        // Each round starts from an empty queue. n.txt adds one row per round, so a count of 1
        // means the planted row was dropped and 2 means it was kept.
        CDBAPI().deleteAllRows(QStringLiteral("tbl_eventfs"));
        ASSERT_TRUE(CDBAPI().insertEventFS(spaceID(), QByteArray("not an event"), QByteArray("0123456789abcdef")));
        writeFile(QStringLiteral("/n.txt"), "n");
        m_Space->record().Phase = CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS; // admits the initial scan
        ASSERT_TRUE(fullScan(c.type)) << c.type;
        m_Space->record().Phase = CSpace::P_ACTIVE;
        // Rows are counted without decoding them, because the planted one does not hold an event.
        CDBQuery rows = CDBAPI().getEventsFS(spaceID(), 100);
        int count = 0;
        while (rows.next())
            ++count;
        EXPECT_EQ(count, c.oldRowKept ? 2 : 1) << c.type;
    }
}

TEST_F(ScannerTest, CompareResultText)
{
    // An empty result prints the header alone. Setting equals to 3 adds exactly one line, so
    // counters left at zero print nothing.
    CCompareResult empty;
    EXPECT_EQ(empty.toString(QStringLiteral("Files"), QStringLiteral("L"), QStringLiteral("R")),
              QStringLiteral("Comparison Result (Files):\nL [Left] <-> [Right] R"));
    CCompareResult equals;
    equals.equals = 3;
    EXPECT_EQ(equals.toString(QStringLiteral("Dirs"), QStringLiteral("L"), QStringLiteral("R")),
              QStringLiteral("Comparison Result (Dirs):\nL [Left] <-> [Right] R\nEquals[L and R] : 3"));
}

// ---- A root that is another folder now, or lost (nearly) all its files ----

namespace {

// Large enough to tell a loss from ordinary deleting: 9 of 10 files gone at once stops the Space,
// while 2 of 10 are sent as usual.
constexpr int kLostRootFiles = 10;

} // namespace

class ScannerLostRootTest : public ScannerTest
{
public:
    void seedFiles(int count = kLostRootFiles)
    {
        // The folder and each file match their rows, so a scan right after seeding queues nothing.
        // The contents differ by a letter, "content a" for f0 and "content b" for f1, so a file
        // left over cannot pass for a lost one.
        makeDir(QStringLiteral("/docs"));
        seedDir(QStringLiteral("/"), QStringLiteral("docs"), createdOf(QStringLiteral("/docs")));
        for (int i = 0; i < count; ++i)
            sameFile(QStringLiteral("/docs/"), QStringLiteral("f%1.txt").arg(i), QByteArray("content ") + char('a' + i));
    }

    // Deletions of files (the folder's own deletion not counted).
    int queuedDeletes() const
    {
        int count = 0;
        // Folders are deleted with the same event type as files, so the ".txt" ending is what
        // tells them apart. Seeded files must keep that ending to be counted.
        for (const CEvent& e : queuedEvents()) {
            count += e.getEventType() == CEvent::ET_FS_FileDeleted
                    && e.getString(CEventAttributeBase::AK_FS_FileName).endsWith(QLatin1String(".txt"))
                ? 1
                : 0;
        }
        return count;
    }

    // Tests one bit of the Space's error flags; resolveReplacedRoot() clears it, whichever answer
    // is given.
    bool stopped() const { return (m_Space->getErrorFlags() & CSpace::EF_RootReplaced) != 0; }

    // Both kinds of scan after the loss: neither sends a delete.
    void expectNothingDeleted()
    {
        // Starts as Success, so a scan that never reported its stop would fail the check below.
        CScanner::Status status = CScanner::Success;
        fullScan(CScanJob::ST_Manual, nullptr, &status);
        EXPECT_NE(status, CScanner::Success);
        EXPECT_TRUE(stopped());
        // Both the root and the subfolder are named, because a loss may show at either level: in
        // some cases /docs itself is gone, in others only files inside it.
        changedScan({CPath(QStringLiteral("/")), CPath(QStringLiteral("/docs"))});
        EXPECT_EQ(queuedDeletes(), 0) << queuedSummary().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(m_Space->checkSpaceRoot(false, false));
        EXPECT_EQ(m_Space->getSpaceStatusText(),
                  QStringLiteral("Space folder replaced or emptied: keep the server's files or delete them?"));
    }

    // Set for the unmount case alone. The fixture holds it so that the mount outlasts prepare()
    // and the lose step can reach it.
    std::unique_ptr<QmTmpfsMount> m_Mount;
};

struct LostRootCase
{
    // prepare() looks for the prefix "DiskUnmounted" in this name to decide whether to mount, so
    // renaming that case changes what it does.
    const char* name;
    bool scannedBefore; // whether this run of the program saw the folder before
    // Has to equal the number of files that lose() takes away: it is the expected count of deletes
    // and gives the expected count of files still present.
    int lost;           // files gone from the folder
    std::function<void(ScannerLostRootTest&)> lose;
};

const LostRootCase kLostRootCases[] = {
    {"FolderDeletedAndMadeAgain", true, kLostRootFiles,
     [](ScannerLostRootTest& t) {
         // This removes the root as well, so mkpath makes a different directory under the same
         // path.
         ASSERT_TRUE(QDir(t.abs(QString())).removeRecursively());
         ASSERT_TRUE(QDir().mkpath(t.abs(QString())));
     }},
    {"DiskUnmountedUnderTheRoot", true, kLostRootFiles,
     [](ScannerLostRootTest& t) {
         // Unmounting uncovers the directory below the mount point, which never held the seeded
         // files. The path still exists but is empty.
         ASSERT_TRUE(t.m_Mount->unmount());
         ASSERT_TRUE(QDir(t.abs(QStringLiteral("/docs"))).entryList(QDir::Files).isEmpty());
     }},
    {"AllFilesGoneBeforeTheProgramStarted", false, kLostRootFiles,
     [](ScannerLostRootTest& t) { ASSERT_TRUE(QDir(t.abs(QStringLiteral("/docs"))).removeRecursively()); }},
    {"MostFilesGoneAtOnce", true, kLostRootFiles - 1,
     [](ScannerLostRootTest& t) {
         // Starts at 1, so f0.txt stays and 9 of the 10 files go.
         for (int i = 1; i < kLostRootFiles; ++i)
             ASSERT_TRUE(QFile::remove(t.abs(QStringLiteral("/docs/f%1.txt").arg(i))));
     }},
};

// The parameters are the index of the case and the user's answer, true for keeping the server's
// files. The first test below does not read the answer, so it runs the same way for both.
class ScannerLostRootCaseTest : public ScannerLostRootTest,
                                public ::testing::WithParamInterface<std::tuple<int, bool>>
{
public:
    const LostRootCase& lostCase() const { return kLostRootCases[std::get<0>(GetParam())]; }

    void prepare()
    {
        const LostRootCase& c = lostCase();
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("DiskUnmounted"))) {
            // Mounting must come before seedFiles(). Files written earlier would lie under the
            // mount, and unmounting would bring them back instead of losing them.
            m_Mount = std::make_unique<QmTmpfsMount>(abs(QString()), 4 << 20);
            if (!m_Mount->mounted())
                GTEST_SKIP() << "mounting a file system needs root";
        }
        seedFiles();
        // This scan lets the program see the intact folder first. The empty queue afterwards shows
        // that disk and rows agree, so later deletes can only come from the loss.
        if (c.scannedBefore) {
            ASSERT_TRUE(fullScan(CScanJob::ST_Manual));
            ASSERT_TRUE(queuedEvents().isEmpty()) << queuedSummary().join(QLatin1Char('\n')).toStdString();
        }
        c.lose(*this);
    }
};

TEST_P(ScannerLostRootCaseTest, StopsWithTheRootErrorInsteadOfDeleting)
{
    prepare();
    // A failed ASSERT or a skip inside prepare() leaves only that function, so the test has to
    // check for both before going on.
    if (IsSkipped() || HasFatalFailure())
        return;
    expectNothingDeleted();
    // A second look changes nothing until the user chose.
    expectNothingDeleted();
}

// The user's two answers: the folder as it is sends the deletes; keeping the
// server's files leaves every row and waits for the missing ones to come back.
TEST_P(ScannerLostRootCaseTest, TheUsersChoiceDecides)
{
    const bool keep = std::get<1>(GetParam());
    const LostRootCase& c = lostCase();
    prepare();
    if (IsSkipped() || HasFatalFailure())
        return;
    // The result is not checked because this scan is meant to stop; the flag on the next line is
    // what counts.
    fullScan(CScanJob::ST_Manual);
    ASSERT_TRUE(stopped());
    ASSERT_TRUE(m_Space->resolveReplacedRoot(keep));
    EXPECT_FALSE(stopped());
    EXPECT_TRUE(m_Space->checkSpaceRoot(false, false));
    if (keep) {
        EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_UNPURGING_SPACE_IN_FS));
        quint64 local = 0;
        ASSERT_TRUE(CDBAPI().getLocalFileCountAndSize(spaceID(), &local, nullptr));
        // Keeping changes what counts as present, not which rows exist. With MostFilesGoneAtOnce
        // 10 - 9 = 1 file is local while all 10 rows remain.
        EXPECT_EQ(local, quint64(kLostRootFiles - c.lost));
        quint64 all = 0;
        ASSERT_TRUE(CDBAPI().getFileCountAndSize(spaceID(), &all, nullptr));
        EXPECT_EQ(all, quint64(kLostRootFiles));
        // Set by hand, since nothing in this test brings the files back. The next scan still finds
        // them missing and must not take that for a deletion.
        m_Space->record().Phase = CSpace::P_ACTIVE;
        ASSERT_TRUE(fullScan(CScanJob::ST_Manual));
        EXPECT_EQ(queuedDeletes(), 0) << queuedSummary().join(QLatin1Char('\n')).toStdString();
    } else {
        // The same loss, once accepted, sends one delete per lost file and must not raise the stop
        // again.
        ASSERT_TRUE(fullScan(CScanJob::ST_Manual));
        EXPECT_EQ(queuedDeletes(), c.lost);
        EXPECT_FALSE(stopped());
    }
}

// Four cases with two answers each make eight tests, with names such as
// "MostFilesGoneAtOnce_Keep".
INSTANTIATE_TEST_SUITE_P(
    Scanner, ScannerLostRootCaseTest,
    ::testing::Combine(::testing::Range(0, int(sizeof(kLostRootCases) / sizeof(kLostRootCases[0]))),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
        return std::string(kLostRootCases[std::get<0>(info.param)].name)
            + (std::get<1>(info.param) ? "_Keep" : "_Delete");
    });

// A small Space loses every file as surely as a big one: emptied, it stops
// whatever its size. Only the last file gone under a watched folder's
// eyes (a changed-folder scan) is sent as the user's deletion.
struct SmallSpaceLossCase
{
    int files;
    int deleted;
    // Which scan follows the deletion: true for a full scan, false for a changed-folder scan of
    // /docs.
    bool fullScan;
    bool stops;
};

class ScannerSmallSpaceLossTest : public ScannerLostRootTest, public ::testing::WithParamInterface<SmallSpaceLossCase>
{
};

TEST_P(ScannerSmallSpaceLossTest, EveryFileGoneStopsWhateverTheSize)
{
    const SmallSpaceLossCase c = GetParam();
    seedFiles(c.files);
    ASSERT_TRUE(fullScan(CScanJob::ST_Manual));
    // Deletes from f0 upwards, so deleted must not be greater than files.
    for (int i = 0; i < c.deleted; ++i)
        ASSERT_TRUE(QFile::remove(abs(QStringLiteral("/docs/f%1.txt").arg(i))));
    if (c.fullScan)
        fullScan(CScanJob::ST_Initial);
    else
        changedScan({CPath(QStringLiteral("/docs"))});
    EXPECT_EQ(stopped(), c.stops);
    EXPECT_EQ(queuedDeletes(), c.stops ? 0 : c.deleted) << queuedSummary().join(QLatin1Char('\n')).toStdString();
}

// The size alone does not decide. One file of one gone stops a full scan, but a changed-folder
// scan sends it as one delete; three of three stop both kinds. With two of three gone one file is
// left, so two deletes are sent.
INSTANTIATE_TEST_SUITE_P(Scanner, ScannerSmallSpaceLossTest,
                         ::testing::Values(SmallSpaceLossCase {3, 3, true, true}, SmallSpaceLossCase {1, 1, true, true},
                                           SmallSpaceLossCase {3, 3, false, true},
                                           SmallSpaceLossCase {1, 1, false, false},
                                           SmallSpaceLossCase {3, 2, true, false}));

// Deleting a few files at once is no lost folder.
TEST_F(ScannerLostRootTest, DeletingAFewFilesIsSentAsUsual)
{
    seedFiles();
    ASSERT_TRUE(fullScan(CScanJob::ST_Manual));
    ASSERT_TRUE(QFile::remove(abs(QStringLiteral("/docs/f0.txt"))));
    ASSERT_TRUE(QFile::remove(abs(QStringLiteral("/docs/f1.txt"))));
    ASSERT_TRUE(fullScan(CScanJob::ST_Manual));
    EXPECT_EQ(queuedDeletes(), 2);
    EXPECT_FALSE(stopped());
}

// A temporary copy of the program's own that an earlier run left in the
// folder goes with the next scan of it, however fresh its time; one that a
// copy of this process is writing stays, and neither is ever synced.
TEST_F(ScannerTest, TemporaryCopiesLeftByACrashAreRemoved)
{
    makeDir(QStringLiteral("/docs"));
    // The current time makes the leftovers look freshly written, so a scanner that spared recent
    // files would fail here.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    writeFile(QStringLiteral("/docs/a.txt.~qmcopy-AbC123"), "half a copy", now);
    writeFile(QStringLiteral("/docs/b.txt.~qmcopy-XyZ789"), "a copy being written", now);
    // Eight characters follow the marker instead of the six in the other names, so this is an
    // ordinary file and is queued as new.
    writeFile(QStringLiteral("/docs/c.txt.~qmcopy-toolong1"), "the user's own file", kScanTime);
    // The claim names the leaf without its folder. It lives to the end of the test and so protects
    // the file during both scans.
    const CTemporaryCopyNames::Claim beingWritten(QByteArrayLiteral("b.txt.~qmcopy-XyZ789"));
    ASSERT_TRUE(fullScan(CScanJob::ST_Manual));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/docs/a.txt.~qmcopy-AbC123"))));
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/docs/b.txt.~qmcopy-XyZ789"))));
    EXPECT_EQ(queuedSummary(),
              QStringList({QStringLiteral("10003 /docs"), QStringLiteral("10003 /docs/c.txt.~qmcopy-toolong1")}));
    // The same for a scan of the reported folder.
    writeFile(QStringLiteral("/docs/d.txt.~qmcopy-000000"), "half a copy", now);
    ASSERT_TRUE(changedScan({CPath(QStringLiteral("/docs"))}));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/docs/d.txt.~qmcopy-000000"))));
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/docs/b.txt.~qmcopy-XyZ789"))));
}

// Every name a copy is written under is one the scanner ignores, however
// long the target's name.
TEST_F(ScannerTest, TemporaryCopyNamesAreAlwaysIgnored)
{
    // 250 bytes, a two-byte character and ".txt" make 256 bytes, already one more than the limit
    // checked below, so the target's name has to be shortened to fit.
    const QByteArray longName = QByteArray(250, 'x') + "\xc3\xa9.txt";
    for (const QByteArray& leaf : {QByteArray("a.txt"), QByteArray(".hidden"), longName}) {
        for (int i = 0; i < 200; ++i) {
            const QByteArray name = CFile::temporaryCopyName(leaf);
            // size() counts bytes and not characters, which is how Linux file systems measure
            // their limit of 255 for a name.
            ASSERT_LE(name.size(), 255);
            ASSERT_TRUE(CFile::isTemporaryCopyName(name)) << name.constData();
            // The name check and the path filter are tested separately: a name known to one but
            // not the other could be synced or left lying in the folder.
            ASSERT_TRUE(fsFilter()->match(QString(QStringLiteral("/docs/") + QFile::decodeName(name)))) << name.constData();
        }
    }
}
