/*
 * Checks the inotify watcher against real folders and hand-built event records: which folders a
 * Space is told about, which scan is asked for and how many watches are held. Most tests drive the
 * engine by hand in a fixed order: set the watches, make a change, let readPending or
 * processBuffer take in the events, then compare what reported() hands over. Two tests near the
 * end run the real watcher thread instead and first finalize the fixture's engine. The cap on
 * watches is shared by the whole process, so the fixture resets it before and after every test.
 */
#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "SyncTestUtil.h"
#include "sync/CFileSystemWatcher.h"
#include "sync/CInotifyRecords.h"
#include "sync/CInotifyWatcherEngine.h"

// At most this many watches in all (-1: the system's limit).
template <>
struct CTestSeam<CInotifyWatcherEngine>
{
    static void setWatchCap(int cap) { CInotifyWatcherEngine::s_WatchCap.store(cap); }
};


class WatcherTest : public SyncTest
{
public:
    void SetUp() override
    {
        SyncTest::SetUp();
        CTestSeam<CInotifyWatcherEngine>::setWatchCap(-1);
        ASSERT_TRUE(m_Engine.initialize());
    }
    void TearDown() override
    {
        CTestSeam<CInotifyWatcherEngine>::setWatchCap(-1);
        // The engine is shut down before the base fixture takes away the Space and the folder that
        // it watches.
        m_Engine.finalize();
        SyncTest::TearDown();
    }

    bool watch() { return m_Engine.addWatcher(CWatchDescriptor(spaceID(), CPath(m_Root.path()))); }

    // The folders the Space was told about since the last call, as text.
    QStringList reported()
    {
        QStringList folders;
        // Taking the notifications also empties them, so a call whose result is dropped serves to
        // forget what came before.
        for (const CPath& p : m_Space->takeNotifications())
            folders << p.toString();
        // The order in which folders are reported is not part of the test; expected lists must
        // therefore be written in sorted order.
        folders.sort();
        return folders;
    }

    // Makes the system call directly, with a as the old path or link target and b as the new path
    // or the link. An unknown command returns false, so a misspelt one fails the test.
    static bool run(const char* command, const QString& a, const QString& b = QString())
    {
        const QByteArray x = QFile::encodeName(a);
        const QByteArray y = QFile::encodeName(b);
        if (qstrcmp(command, "rename") == 0)
            return ::rename(x.constData(), y.constData()) == 0;
        if (qstrcmp(command, "symlink") == 0)
            return ::symlink(x.constData(), y.constData()) == 0;
        return false;
    }

    int scanType() const { return m_Space->getCurrentScanJob().type(); }
    void clearScans()
    {
        // Beginning and ending a scan uses up the pending job, so a later scanType() speaks only
        // of what was asked for since.
        m_Space->beginScan();
        m_Space->endScan();
    }

    CInotifyWatcherEngine m_Engine;
};

struct WatchCase
{
    const char* name;
    // May be null when nothing has to exist beforehand; the test checks it before the call.
    std::function<void(WatcherTest&)> before; // made before the watch
    std::function<void(WatcherTest&)> change;
    QStringList folders;
};

// The names become part of the test names, so they must be unique and hold only letters and
// digits. An empty folder list means that the change must not be reported at all.
const WatchCase kWatchCases[] = {
    {"FileInSubfolder", [](WatcherTest& t) { t.makeDir(QStringLiteral("/docs")); },
     [](WatcherTest& t) { t.writeFile(QStringLiteral("/docs/a.txt"), "a"); }, {QStringLiteral("/docs")}},
    {"FileAtRoot", nullptr, [](WatcherTest& t) { t.writeFile(QStringLiteral("/a.txt"), "a"); },
     {QStringLiteral("/")}},
    {"MoveBetweenFolders",
     [](WatcherTest& t) {
         t.makeDir(QStringLiteral("/x"));
         t.makeDir(QStringLiteral("/y"));
         t.writeFile(QStringLiteral("/x/a"), "a");
     },
     [](WatcherTest& t) { ASSERT_TRUE(WatcherTest::run("rename", t.abs("/x/a"), t.abs("/y/b"))); },
     {QStringLiteral("/x"), QStringLiteral("/y")}},
    {"RenameWithinFolder",
     [](WatcherTest& t) {
         // The move raises two events in the same folder, but the folder is expected once.
         t.makeDir(QStringLiteral("/x"));
         t.writeFile(QStringLiteral("/x/a"), "a");
     },
     [](WatcherTest& t) { ASSERT_TRUE(WatcherTest::run("rename", t.abs("/x/a"), t.abs("/x/b"))); },
     {QStringLiteral("/x")}},
    {"IgnoredName", nullptr, [](WatcherTest& t) { t.writeFile(QStringLiteral("/.DS_Store"), "x"); }, {}},
    {"FolderCreatedAndFilledAtOnce", nullptr,
     [](WatcherTest& t) {
         // An inotify watch covers one folder, not the tree below it. By the time the engine hears
         // of /new, the deeper folders and the file already exist and raised no event of their
         // own, so it has to walk the new tree and report every folder in it.
         t.makeDir(QStringLiteral("/new/sub/deeper"));
         t.writeFile(QStringLiteral("/new/sub/f.txt"), "f");
     },
     {QStringLiteral("/"), QStringLiteral("/new"), QStringLiteral("/new/sub"), QStringLiteral("/new/sub/deeper")}},
    {"LinkToFolderGetsNoWatch", [](WatcherTest& t) { t.makeDir(QStringLiteral("/real")); },
     [](WatcherTest& t) {
         // Making the link changes the root; the file written afterwards is reported under /real
         // and not a second time under /link.
         ASSERT_TRUE(WatcherTest::run("symlink", t.abs("/real"), t.abs("/link")));
         t.writeFile(QStringLiteral("/real/inside"), "i");
     },
     {QStringLiteral("/"), QStringLiteral("/real")}},
    {"NameThatIsNotUtf8", nullptr,
     [](WatcherTest& t) {
         // The bytes ff and fe cannot occur in UTF-8, so the name is put together as raw bytes and
         // opened with fopen, without passing through a QString.
         const QByteArray bad = QFile::encodeName(t.abs(QString())) + QByteArray("/bad\xff\xfe");
         FILE* f = ::fopen(bad.constData(), "w");
         ASSERT_NE(f, nullptr);
         ::fclose(f);
     },
     {}},
};

class WatchCaseTest : public WatcherTest, public ::testing::WithParamInterface<int>
{
};


TEST_P(WatchCaseTest, ReportsTheChangedFolders)
{
    // The parameter is an index into kWatchCases.
    const WatchCase& c = kWatchCases[GetParam()];
    if (c.before)
        c.before(*this);
    ASSERT_TRUE(watch());
    // Anything left over from the preparation is read and dropped here, so that only the change
    // itself can show up below.
    m_Engine.readPending();
    reported();
    QmLogCapture log;
    c.change(*this);
    // The kernel queues inotify events as part of the call that causes them, so they can be read
    // at once, without waiting.
    m_Engine.readPending();
    EXPECT_EQ(reported(), c.folders);
}

// The end of the range is exclusive: with eight cases the indexes run from 0 to 7, and a new table
// row is picked up by itself.
INSTANTIATE_TEST_SUITE_P(Watcher, WatchCaseTest, ::testing::Range(0, int(sizeof(kWatchCases) / sizeof(kWatchCases[0]))),
                         [](const ::testing::TestParamInfo<int>& info) { return kWatchCases[info.param].name; });

TEST_F(WatcherTest, MovedFolderKeepsItsWatchesUnderTheNewPath)
{
    makeDir(QStringLiteral("/m1/inner"));
    ASSERT_TRUE(watch());
    // The root, /m1 and /m1/inner make three watches.
    const int before = m_Engine.watchCount(spaceID());
    ASSERT_TRUE(run("rename", abs("/m1"), abs("/m2")));
    m_Engine.readPending();
    EXPECT_EQ(reported(), QStringList({QStringLiteral("/")}));
    // An inotify watch stays with the folder when it is renamed. The engine has to change the
    // paths it keeps for /m1 and everything below, without adding or losing a watch.
    EXPECT_EQ(m_Engine.watchCount(spaceID()), before);
    writeFile(QStringLiteral("/m2/inner/f"), "f");
    m_Engine.readPending();
    EXPECT_EQ(reported(), QStringList({QStringLiteral("/m2/inner")}));
}

// The halves of a move come in two reads; a half without its partner names
// its own parent.
TEST_F(WatcherTest, MoveHalvesPairAcrossReads)
{
    makeDir(QStringLiteral("/a"));
    makeDir(QStringLiteral("/b"));
    ASSERT_TRUE(watch());
    const int root = m_Engine.watchOf(spaceID(), QStringLiteral("/"));
    const int a = m_Engine.watchOf(spaceID(), QStringLiteral("/a"));
    ASSERT_GE(root, 0);
    ASSERT_GE(a, 0);
    QByteArray first;
    // The cookie 77 is what ties the two halves together. Nothing is renamed on disk; the records
    // alone change the engine's paths.
    qmAppendInotifyRecord(first, root, IN_MOVED_FROM | IN_ISDIR, 77, "a");
    QByteArray second;
    qmAppendInotifyRecord(second, root, IN_MOVED_TO | IN_ISDIR, 77, "c");
    ASSERT_TRUE(m_Engine.processBuffer(first.constData(), first.size()));
    ASSERT_TRUE(m_Engine.processBuffer(second.constData(), second.size()));
    EXPECT_EQ(reported(), QStringList({QStringLiteral("/")}));
    // The watch descriptor of /a now answers to /c, and so the file created on it below is
    // reported under /c.
    EXPECT_EQ(m_Engine.watchOf(spaceID(), QStringLiteral("/c")), a);

    QByteArray inside;
    qmAppendInotifyRecord(inside, a, IN_CREATE, 0, "f");
    const int b = m_Engine.watchOf(spaceID(), QStringLiteral("/b"));
    // No record with cookie 78 follows, so this half stands alone and only /b, the folder it left,
    // can be named.
    qmAppendInotifyRecord(inside, b, IN_MOVED_FROM, 78, "lonely");
    ASSERT_TRUE(m_Engine.processBuffer(inside.constData(), inside.size()));
    EXPECT_EQ(reported(), QStringList({QStringLiteral("/b"), QStringLiteral("/c")}));
}

// Synthetic reads: an overflow and records that do not fit their bytes.
TEST_F(WatcherTest, OverflowAndMalformedRecordsAskForAnErrorScan)
{
    ASSERT_TRUE(watch());
    const int root = m_Engine.watchOf(spaceID(), QStringLiteral("/"));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool wellFormed;
        const char* logText;
    };
    QByteArray overflow;
    // An overflow belongs to no single watch, so its record carries the descriptor -1 and no name.
    qmAppendInotifyRecord(overflow, -1, IN_Q_OVERFLOW, 0, QByteArray());
    QByteArray longName;
    qmAppendInotifyRecord(longName, root, IN_CREATE, 0, "name");
    longName.chop(5); // the name runs past the bytes read
    QByteArray shortHeader;
    qmAppendInotifyRecord(shortHeader, root, IN_CREATE, 0, "ok");
    // An inotify header takes 16 bytes, so 7 bytes after a complete record cannot be another one.
    shortHeader.append(QByteArray(7, '\x01'));
    const Case cases[] = {
        {"overflow", overflow, true, "fs.inotify.max_queued_events"},
        {"name past the end", longName, false, "malformed"},
        {"header cut short", shortHeader, false, "malformed"},
    };
    for (const Case& c : cases) {
        // Scans and notifications are cleared for each case; otherwise the error scan of the case
        // before would satisfy the check.
        clearScans();
        reported();
        QmLogCapture log;
        // The overflow record is well formed and returns true, yet it asks for an error scan just
        // as the broken ones do, because events were lost.
        EXPECT_EQ(m_Engine.processBuffer(c.bytes.constData(), c.bytes.size()), c.wellFormed) << c.what;
        EXPECT_TRUE(log.text().contains(QLatin1String(c.logText))) << c.what;
        EXPECT_EQ(scanType(), int(CScanJob::ST_Error)) << c.what;
    }
    QList<CInotifyRecord> records;
    // Without the 7 stray bytes the same buffer parses, so it was the tail that made it malformed.
    EXPECT_TRUE(qmParseInotifyRecords(shortHeader.constData(), shortHeader.size() - 7, records));
    EXPECT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().name, QByteArray("ok"));
}

TEST_F(WatcherTest, WatchLimitMarksTheSpaceAndRecovers)
{
    makeDir(QStringLiteral("/a/b"));
    makeDir(QStringLiteral("/c"));
    // The tree has four folders: the root, /a, /a/b and /c. A cap of 2 leaves two of them without
    // a watch.
    CTestSeam<CInotifyWatcherEngine>::setWatchCap(2);
    QmLogCapture log;
    m_Engine.updateWatchers();
    EXPECT_TRUE(m_Engine.hasMissingWatches(spaceID()));
    EXPECT_TRUE(m_Space->getErrorFlags() & CSpace::EF_FolderWatchError);
    EXPECT_TRUE(log.text().contains(QStringLiteral("fs.inotify.max_user_watches")));
    // Two folders lack a watch, but the log names the limit once.
    EXPECT_EQ(log.text().count(QStringLiteral("fs.inotify.max_user_watches")), 1);
    EXPECT_EQ(scanType(), int(CScanJob::ST_Error));
    clearScans();

    CTestSeam<CInotifyWatcherEngine>::setWatchCap(-1);
    m_Engine.updateWatchers();
    EXPECT_FALSE(m_Engine.hasMissingWatches(spaceID()));
    EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_FolderWatchError);
    EXPECT_EQ(m_Engine.watchCount(spaceID()), 4);
    // Changes made in a folder without a watch raised no event, so gaining the missing watches has
    // to come with a scan.
    EXPECT_EQ(scanType(), int(CScanJob::ST_Internal));
}

TEST_F(WatcherTest, PeriodicSpaceIsNotWatchedPausedSpaceIs)
{
    m_Space->record().ScanMode = CSpace::SM_Periodic;
    // Changing the record has no effect on the watches until updateWatchers compares them with the
    // Spaces.
    m_Engine.updateWatchers();
    EXPECT_EQ(m_Engine.watchCount(spaceID()), 0);
    m_Space->record().ScanMode = CSpace::SM_Automatic;
    m_Engine.updateWatchers();
    EXPECT_EQ(m_Engine.watchCount(spaceID()), 1);
}

// The whole road: a file made in a watched Space becomes one event through
// the watcher thread, the scanner task and the scanner.
TEST_F(WatcherTest, EndToEndFileCreationBecomesAnEvent)
{
    // The fixture's engine would watch the same folder beside the watcher's own, so it is shut
    // down first.
    m_Engine.finalize();
    taskManager()->startThreads();
    CFileSystemWatcher watcher;
    ASSERT_TRUE(watcher.start());
    auto* engine = static_cast<CInotifyWatcherEngine*>(watcher.engine());
    // The thread sets its watches in its own time. A file written before that would raise no
    // event, and the test would wait in vain.
    ASSERT_TRUE(qmWaitFor([&] { return engine->watchCount(spaceID()) > 0; }));
    writeFile(QStringLiteral("/e2e.txt"), "end to end");
    ASSERT_TRUE(qmWaitFor([&] { return queuedSummary().contains(QStringLiteral("10003 /e2e.txt")); }));
    // The wait above is content with finding the entry; this also demands that nothing else was
    // queued with it.
    EXPECT_EQ(queuedSummary(), QStringList({QStringLiteral("10003 /e2e.txt")}));
    watcher.stop(true);
    EXPECT_TRUE(watcher.isFinished());
}

// With no watchable Space the thread waits; a change of the Space's state
// wakes it at once and the Space is watched.
TEST_F(WatcherTest, ThreadWaitsForAWatchableSpaceAndWakesWhenTold)
{
    m_Engine.finalize();
    m_Space->record().ScanMode = CSpace::SM_Periodic;
    CFileSystemWatcher watcher;
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(qmWaitFor([&] { return watcher.isRunning(); }));
    auto* engine = static_cast<CInotifyWatcherEngine*>(watcher.engine());
    EXPECT_EQ(engine->watchCount(spaceID()), 0);
    m_Space->record().ScanMode = CSpace::SM_Automatic;
    // The thread is waiting and does not see the changed record by itself; this call is what wakes
    // it.
    EXPECT_TRUE(watcher.spaceRunnabilityChanged(spaceID()));
    EXPECT_TRUE(qmWaitFor([&] { return engine->watchCount(spaceID()) == 1; }));
    watcher.stop(true);
    EXPECT_TRUE(watcher.isFinished());
}

TEST(WatcherVolumes, RemoteFileSystemsAreScannedPeriodically)
{
    struct Case
    {
        const char* name;
        bool remote;
    };
    // Case does not matter: both NFS and nfs4 count as remote. So does fuseblk, like the other
    // FUSE type in the list.
    const Case cases[] = {{"NFS", true},   {"nfs4", true},  {"CIFS", true},  {"smb3", true}, {"FUSE.SSHFS", true},
                          {"fuseblk", true}, {"EXT4", false}, {"TMPFS", false}, {"BTRFS", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CInotifyWatcherEngine::isRemoteFileSystem(QString::fromLatin1(c.name)), c.remote) << c.name;
}
