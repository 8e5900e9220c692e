// Deletion in the Space folder: files into the file cache, emptied folder
// chains, filtered leftovers, and what is never deleted.

#include <QSignalSpy>

#include "LocalOpsTestUtil.h"
#include "QmLogCapture.h"
#include "fs/CFSFilter.h"
#include "fs/CFSInfo.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

// Fixture for tests that run a deletion on a real Space folder and then compare three things: what
// is left on disk, what the database rows say, and which status CFSDBOperations reports. Rows and
// disk entries are set up separately, so a test can make them disagree on purpose. A true return
// does not mean that something was removed; status() tells Success from Skip.
class Deletion : public LocalOpsTest
{
protected:
    void TearDown() override
    {
        // The manager is reached through a global accessor, so a cache it kept for this Space
        // could carry over into the next test. It is dropped before the base TearDown, while the
        // fixture that supplies spaceID() is still whole.
        spaceFileCacheManager()->forgetSpace(spaceID());
        LocalOpsTest::TearDown();
    }
    // Inserts a folder row straight through CDBAPI and leaves the disk alone; a test that wants
    // the directory too calls makeDir itself. The row is read back by its ID, so the caller gets
    // what was stored and not what was passed in.
    CDBFile folderRow(const QString& path, const QString& name, bool present, int extra = 0)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertFile(spaceID(), 1, 0, 0, 0, path, name, QByteArray(), 1000.0, 0.0, 0,
                                        CDBFileFlag::Directory | CDBFileFlag::Visible | extra, 0, 0755, &id));
        if (present) {
            // A folder has no version of its own, so the mark for "is in the folder" is the
            // all-ones value; 0 means that the entry is not there.
            EXPECT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, 0xFFFFFFFFu));
        }
        return CDBFile::getFileByID(id);
    }
    // Reads the row again, because the CDBFile objects in the tests were taken before the
    // operation and would still show the old flags.
    static int flagsOf(const CDBFile& f) { return CDBFile::getFileByID(f.getID()).getFlags(); }
};

// Both rows are filled in memory, so a plain TEST without the fixture is enough. The count is the
// number of folder levels to clear, from the deepest one up to and including the trashed root: for
// "/A/B/" under root A these are B and A, so 2.
TEST(LocalOpsDeletePath, ChainOfATrashMove)
{
    struct Case
    {
        const char* title;
        QString path;
        QString name;
        bool folder;
        // The Space root is described by an empty path and the name "/". With it as the root no
        // level may be cleared, so the third case expects 0 although "/A/" is still returned as
        // the path.
        QString rootPath;
        QString rootName;
        QString deletePath;
        int count;
    };
    const Case cases[] = {
        {"file in A/B under A", QStringLiteral("/A/B/"), QStringLiteral("f"), false, QStringLiteral("/"),
         QStringLiteral("A"), QStringLiteral("/A/B/"), 2},
        {"folder A/B under A", QStringLiteral("/A/"), QStringLiteral("B"), true, QStringLiteral("/"),
         QStringLiteral("A"), QStringLiteral("/A/B/"), 2},
        {"file under the Space root", QStringLiteral("/A/"), QStringLiteral("f"), false, QString(),
         QStringLiteral("/"), QStringLiteral("/A/"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CDBFile target;
        target.setID(5);
        target.setSpaceID(1);
        target.setPath(c.path);
        target.setName(c.name);
        target.setFlags(CDBFileFlag::Visible | (c.folder ? CDBFileFlag::Directory : 0));
        target.setGlobalID("G");
        target.setCreatorID(1);
        target.setCreateTime(1000.0);
        CDBFile root;
        root.setID(6);
        root.setSpaceID(1);
        root.setPath(c.rootPath);
        root.setName(c.rootName);
        root.setFlags(CDBFileFlag::Directory | CDBFileFlag::Visible);
        root.setCreatorID(1);
        root.setCreateTime(1000.0);
        CPath deletePath;
        // Starts at a value that no case expects, so a call that returns true without setting the
        // count fails, even in the case that expects 0.
        int count = -1;
        ASSERT_TRUE(CFSDBOperations::calculateDeletePath(target, root, deletePath, count));
        EXPECT_EQ(deletePath.toDirKey(), c.deletePath);
        EXPECT_EQ(count, c.count);
    }
}

// Runs deletePath over several chains in one Space. It starts at the named folder and climbs at
// most the given number of levels, ending early at a folder that still holds something. Later
// steps rely on /A still being there with keep.txt in it.
TEST_F(Deletion, EmptiedFoldersGoFromTheInnermostOutwards)
{
    const CDBFile a = folderRow(QStringLiteral("/"), QStringLiteral("A"), true);
    const CDBFile b = folderRow(QStringLiteral("/A/"), QStringLiteral("B"), true);
    makeDir(QStringLiteral("/A/B"));
    CDBVersion version;
    // This file is what stops the climb: two levels from /A/B/ would cover A as well, but A is not
    // empty.
    makeFile(QStringLiteral("/A/"), QStringLiteral("keep.txt"), "kept", true, &version);
    // Only the program's own temporary copy goes; whatever else the filters
    // hide was never synced and is still the user's: it keeps the folder on
    // disk while the folder's row goes.
    const QStringList usersLeftovers = {QStringLiteral("/A/B/.DS_Store"), QStringLiteral("/A/B/notes.secret"),
                                        QStringLiteral("/A/B/~/draft.txt"), QStringLiteral("/A/B/report.lock"),
                                        QStringLiteral("/A/B/~$report.docx")};
    makeDir(QStringLiteral("/A/B/~"));
    for (const QString& leftover : usersLeftovers)
        writeFile(leftover, leftover.toUtf8());
    // The suffix ".~qmcopy-" with six characters after it marks a temporary copy of the program.
    // Names in the list above such as "~$report.docx" only look temporary and must not be taken
    // for one.
    writeFile(QStringLiteral("/A/B/x.txt.~qmcopy-a1B2c3"), "half a copy");
    // Adds a rule for names that end in ".secret", so that notes.secret stands for files hidden by
    // a filter that was added at run time.
    ASSERT_TRUE(fsFilter()->addFilter(QStringLiteral(R"(^.*\.secret$)")));
    CFSDBOperations ops(m_Space.data(), nullptr);
    {
        // The capture lives for this one call, so the message must come from it and not from a
        // later step.
        QmLogCapture log;
        EXPECT_TRUE(ops.deletePath(CPath(QStringLiteral("/A/B/")), 2, false));
        EXPECT_TRUE(log.contains(QStringLiteral("folder kept for files that are not synced")));
    }
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip); // A still holds a file
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/A/B/x.txt.~qmcopy-a1B2c3"))));
    for (const QString& leftover : usersLeftovers)
        EXPECT_EQ(qmReadFile(abs(leftover)), leftover.toUtf8()) << leftover.toStdString();
    EXPECT_FALSE(flagsOf(b) & CDBFileFlag::Visible);
    // Row and disk part here: B is marked as not in the folder although /A/B still stands with the
    // user's files in it.
    EXPECT_EQ(CDBFile::getFileByID(b.getID()).getCurrentVersionIDInFS(), 0u);
    EXPECT_TRUE(flagsOf(a) & CDBFileFlag::Visible);
    // A folder that held only the program's own leftover goes on disk too.
    const CDBFile e = folderRow(QStringLiteral("/A/"), QStringLiteral("E"), true);
    // E lies in A, where keep.txt still is, so two levels remove E alone and A stays once more.
    makeDir(QStringLiteral("/A/E"));
    writeFile(QStringLiteral("/A/E/y.txt.~qmcopy-Zz0099"), "half a copy");
    EXPECT_TRUE(ops.deletePath(CPath(QStringLiteral("/A/E/")), 2, false));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/A/E"))));
    EXPECT_FALSE(flagsOf(e) & CDBFileFlag::Visible);

    // Nothing to do: levels 0 or an empty path.
    EXPECT_TRUE(ops.deletePath(CPath(), 2, false));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);
    EXPECT_TRUE(ops.deletePath(CPath(QStringLiteral("/A/")), 0, false));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);

    // A folder that is only in the database, and an empty one on disk.
    const CDBFile c = folderRow(QStringLiteral("/"), QStringLiteral("C"), false);
    const CDBFile d = folderRow(QStringLiteral("/C/"), QStringLiteral("D"), true);
    // Making /C/D also makes /C on disk, while the row of C says that it is not in the folder. The
    // deletion goes by the row: C loses Visible, but its directory is left standing, as the checks
    // below expect.
    makeDir(QStringLiteral("/C/D"));
    // Created only now, so the calls above are not counted.
    QSignalSpy trash(&ops, &CFSDBOperations::trashContentChanged);
    // Three levels are asked for, but the chain has two folders, D and C, with the Space root
    // above them. Running out of folders is no failure: the status is Success.
    ASSERT_TRUE(ops.deletePath(CPath(QStringLiteral("/C/D/")), 3, false));
    EXPECT_EQ(ops.status(), CFSDBOperations::Success);
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/C/D"))));
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/C"))));
    EXPECT_FALSE(flagsOf(c) & CDBFileFlag::Visible);
    EXPECT_FALSE(flagsOf(d) & CDBFileFlag::Visible);
    EXPECT_EQ(trash.size(), 0);
    // The last argument asks for the trash signal. This test made neither a row nor a directory
    // for /X/, so the signal does not depend on anything having been removed.
    ASSERT_TRUE(ops.deletePath(CPath(QStringLiteral("/X/")), 1, true));
    EXPECT_EQ(trash.size(), 1);
}

// deleteFileVersionInFS compares the file on disk with the version before it touches it. A file
// that no longer matches is left for later with Delay; a matching one is moved into the file
// cache, from where it can be taken back.
TEST_F(Deletion, AVersionFileGoesIntoTheCacheUnlessItChanged)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("a.txt"), "content", true, &version);
    CFSDBOperations ops(m_Space.data(), nullptr);
    // Edited after the version was recorded: stays, Delay.
    writeFile(QStringLiteral("/a.txt"), "edited since then", 1700000000000LL);
    EXPECT_FALSE(ops.deleteFileVersionInFS(file, version));
    EXPECT_EQ(ops.status(), CFSDBOperations::Delay);
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/a.txt"))));
    writeFile(QStringLiteral("/a.txt"), "content");
    ASSERT_TRUE(ops.deleteFileVersionInFS(file, version));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/a.txt"))));
    // The cache finds the file by the version's global ID, not by its name in the folder.
    EXPECT_TRUE(spaceFileCacheManager()->getSpaceFileCache(spaceID())->containsFile(version.getGlobalID()));
}

// Covers a read-only file, a file that is already gone, and paths that run through a link to a
// folder outside the Space.
TEST_F(Deletion, RemovalsClearReadOnlyAndNeverFollowLinks)
{
    writeFile(QStringLiteral("/ro.txt"), "x");
    ASSERT_TRUE(CFSInfo(CPath(abs(QStringLiteral("/ro.txt")))).setAttributes(CFSInfo::ReadOnly));
    CFSDBOperations ops(m_Space.data(), m_Space->task(CSpace::TS_Archiver));
    EXPECT_TRUE(ops.deleteFSFile(CPath(abs(QStringLiteral("/ro.txt")))));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/ro.txt"))));
    // Deleting what is already gone counts as done: true again, with Skip as the only difference.
    EXPECT_TRUE(ops.deleteFSFile(CPath(abs(QStringLiteral("/ro.txt")))));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);

    // Lies under m_Data and not in the Space folder, so whatever disappears here was reached
    // through the link made below.
    const QString outside = m_Data.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/inner")));
    ASSERT_TRUE(qmWriteFile(outside + QStringLiteral("/victim.txt"), "v"));
    ASSERT_TRUE(QFile::link(outside, abs(QStringLiteral("/l"))));
    // The last part of the path is an ordinary file, but "/l" before it is a link. A check of the
    // last part alone would miss that and delete the file outside.
    EXPECT_FALSE(ops.deleteFSFile(CPath(abs(QStringLiteral("/l/victim.txt")))));
    EXPECT_EQ(ops.status(), CFSDBOperations::Rescan);
    // "inner" is empty, so it is the link in its path, not its content, that keeps it from being
    // removed.
    EXPECT_FALSE(ops.deleteFSDir(CPath(abs(QStringLiteral("/l/inner"))), true));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/victim.txt")));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/inner")));
    // The link itself, as an entry, may go; what it names stays.
    EXPECT_TRUE(ops.deleteFSFile(CPath(abs(QStringLiteral("/l")))));
    // QFile::exists follows a link and answers for its target, so the entry itself has to be asked
    // with isSymLink.
    EXPECT_FALSE(QFileInfo(abs(QStringLiteral("/l"))).isSymLink());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/victim.txt")));
}
