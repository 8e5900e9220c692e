/*
 * Exercises CDir, CDirIterator, CFile and CProgressEnabledDir on real temporary trees: listing,
 * copying, renaming, counting and above all removing. Most tests build the tree of
 * fsDirMakeTree(), run one operation and compare what is left on disk, often through
 * fsDirListTree(). QmLogCapture objects record the log while they live, so where one is created
 * decides which messages a test counts. Two tests need special surroundings: one removes a
 * read-only tree in an unprivileged child process, the other walks a tree in a thread that has
 * already been told to stop.
 */
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "fs/CDir.h"
#include "fs/CDirIterator.h"
#include "fs/CFile.h"
#include "fs/CProgressEnabledDir.h"

namespace {

// a.txt, b.TXT, .hidden, sub/c.txt, sub/deeper/d.bin, empty/
void fsDirMakeTree(const QString& root)
{
    // The tree holds five files and three folders. The files have 1, 2, 1, 3 and 4 bytes, 11 in
    // all, and the sums expected by later tests depend on these lengths.
    qmWriteFile(root + QStringLiteral("/a.txt"), "a");
    qmWriteFile(root + QStringLiteral("/b.TXT"), "bb");
    qmWriteFile(root + QStringLiteral("/.hidden"), "h");
    qmWriteFile(root + QStringLiteral("/sub/c.txt"), "ccc");
    qmWriteFile(root + QStringLiteral("/sub/deeper/d.bin"), "dddd");
    QDir().mkpath(root + QStringLiteral("/empty"));
}

// Returns paths relative to the root, so the listings of two trees can be compared directly. Links
// are listed but not entered, as the iterator is not told to follow them. Only names are compared
// this way, not contents.
QStringList fsDirListTree(const QString& root)
{
    QStringList result;
    CDirIterator it(CPath(root), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        result.append(QDir(root).relativeFilePath(it.filePath()));
    }
    // The iterator delivers entries in whatever order the file system keeps them, so equal trees
    // would not give equal lists without sorting.
    result.sort();
    return result;
}

// A worker thread that is asked to stop before it walks a tree.
class FsDirStoppedWalker : public CBasicThread
{
public:
    explicit FsDirStoppedWalker(const QString& root)
        : CBasicThread(QStringLiteral("FsDirStoppedWalker"))
        , m_Root(root)
    { }
    // Both results start at the opposite of what a stopped walk must leave, false and -1, so a
    // thread that never got to its work fails the test. They are to be read after wait().
    bool m_Collected = true;
    qint64 m_Size = 0;

protected:
    void runMethod() override
    {
        // This only asks for the stop; runMethod() carries on, and the walks below have to notice
        // the request themselves.
        exitThread();
        CDirIterator it(CPath(m_Root), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QList<CFileInfo> folders;
        QList<CFileInfo> files;
        qint64 total = 0;
        m_Collected = it.collect(folders, files, total);
        CProgressEnabledDir dir {CPath(m_Root)};
        // A stopped count gives -1 rather than a partial sum, which a caller could not tell from
        // the size of a smaller tree.
        m_Size = dir.size({}, QDir::AllEntries | QDir::NoDotAndDotDot, true);
    }

private:
    QString m_Root;
};

} // namespace

TEST(FsDir, ExactNameListingsCompareWholeNames)
{
    QmTestDir dir;
    fsDirMakeTree(dir.path());
    CDir folder {CPath(dir.path())};
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // An exact name still ignores case unless the filter carries QDir::CaseSensitive: B.txt finds
    // b.TXT in the next check but not here.
    EXPECT_TRUE(folder.entryList({QStringLiteral("B.txt")}, true, all | QDir::CaseSensitive).isEmpty());
    EXPECT_EQ(folder.entryList({QStringLiteral("B.txt")}, true, all), QStringList(QStringLiteral("b.TXT")));
    EXPECT_EQ(folder.entryInfoList({QStringLiteral("b.TXT")}, true, all | QDir::CaseSensitive).size(), 1);
    // Without the flag the names are wildcards.
    EXPECT_EQ(folder.entryList({QStringLiteral("*.txt")}, false, QDir::Files).size(), 2);
    // As an exact name the asterisk is an ordinary character, and no file is called that.
    EXPECT_TRUE(folder.entryList({QStringLiteral("*.txt")}, true, QDir::Files).isEmpty());
}

TEST(FsDir, RemovingAMissingFolderIsFine)
{
    QmTestDir dir;
    CDir folder {CPath(dir.path())};
    QmLogCapture log;
    // The folder being gone is the wanted result, so its absence counts as success and leaves not
    // even a log line.
    EXPECT_TRUE(folder.rmdir(CPath(dir.filePath(QStringLiteral("missing"))), true));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(FsDir, RecursiveRemovalTakesReadOnlyEntries)
{
    QmTestDir dir;
    const QString root = dir.filePath(QStringLiteral("tree"));
    fsDirMakeTree(root);
    ASSERT_TRUE(qmHandToUnprivileged(dir.path()));
    ::chmod(QFile::encodeName(root + QStringLiteral("/sub/c.txt")).constData(), 0444);
    ::chmod(QFile::encodeName(root + QStringLiteral("/sub/deeper")).constData(), 0555);
    ::chmod(QFile::encodeName(root + QStringLiteral("/sub")).constData(), 0555);
    // As the owner without root's rights, for whom the modes hold.
    const QmChildResult child = qmRunUnprivileged([&dir, &root]() -> QString {
        // Deleting c.txt takes write permission on sub, not on the file, and mode 0555 denies that
        // even to the owner. The removal can succeed only if it changes the folder modes on its
        // way down.
        CDir folder {CPath(dir.path())};
        QmLogCapture log;
        if (!folder.rmdir(CPath(root), true))
            return QStringLiteral("the removal failed: ") + log.text();
        if (QFileInfo::exists(root))
            return QStringLiteral("the folder is still there");
        // Obstacles that were overcome must not be reported as critical either. The returned text
        // becomes the message of the child, and an empty one stands for success.
        if (log.count(QStringLiteral("[Critical]")) != 0)
            return log.text();
        return QString();
    });
    EXPECT_TRUE(child.succeeded()) << child.exitCode << ": " << qPrintable(child.message);
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST(FsDir, RemoveRecursivelyOfAFileRemovesNothing)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "a"));
    CDir folder {CPath(dir.path())};
    QmLogCapture log;
    // Unlike a missing folder, a path that names a file is a failure, and the file stays.
    EXPECT_FALSE(folder.removeRecursively(CPath(path)));
    EXPECT_TRUE(QFile::exists(path));
}

TEST(FsDir, RecursiveOperationsNeverFollowLinksOutOfTheTree)
{
    QmTestDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    const QString root = dir.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(qmWriteFile(outside + QStringLiteral("/precious.txt"), "keep"));
    ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/own.txt"), "own"));
    // Both links point to absolute paths outside the tree, so any step that followed one would
    // reach precious.txt.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linkToFolder")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/precious.txt"), root + QStringLiteral("/linkToFile")));

    CDir folder {CPath(dir.path())};
    const QString copy = dir.filePath(QStringLiteral("copy"));
    EXPECT_TRUE(folder.copyRecursively(CPath(root), CPath(copy), false));
    // The links are recreated as links to the same target. Copying what they point to would pull
    // the outside folder into the copy.
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/linkToFolder")).isSymLink());
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("/linkToFile")).isSymLink());
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/linkToFolder")).symLinkTarget(), outside);
    EXPECT_EQ(qmReadFile(copy + QStringLiteral("/own.txt")), QByteArray("own"));

    // Source and copy both hold links to the outside folder, so removing the two gives two
    // occasions to follow one; precious.txt must survive both.
    EXPECT_TRUE(folder.rmdir(CPath(root), true));
    EXPECT_TRUE(folder.rmdir(CPath(copy), true));
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(qmReadFile(outside + QStringLiteral("/precious.txt")), QByteArray("keep"));

    // A tree given through a link is not walked either.
    ASSERT_TRUE(QFile::link(outside, dir.filePath(QStringLiteral("alias"))));
    QmLogCapture log;
    // The refusal concerns the starting path itself: alias leads to a folder, but is a link.
    EXPECT_FALSE(folder.removeRecursively(CPath(dir.filePath(QStringLiteral("alias")))));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/precious.txt")));
}

TEST(FsDir, ProtectedFoldersAreNeverRemoved)
{
    QmTestDir dir;
    const QString data = dir.filePath(QStringLiteral("holder/data"));
    ASSERT_TRUE(qmWriteFile(data + QStringLiteral("/db.sqlite"), "x"));
    ASSERT_TRUE(qmWriteFile(data + QStringLiteral("/logs/a.log"), "x"));
    // Registered through a static call, so the protection belongs to no single CDir object and
    // holds for the ones created below.
    CDir::addProtectedPath(CPath(data));
    CDir folder {CPath(dir.path())};
    QmLogCapture log;
    // The root and the home folder are refused without having been registered here. They are the
    // real ones of the machine, so the refusal has to come before anything is deleted.
    EXPECT_FALSE(folder.rmdir(CPath(QStringLiteral("/")), true));
    EXPECT_FALSE(folder.removeRecursively(CPath(QDir::homePath())));
    EXPECT_FALSE(folder.rmdir(CPath(data), true));
    // holder is not registered itself, but it contains the protected folder, so removing or
    // emptying it would take data along.
    EXPECT_FALSE(folder.rmdir(CPath(dir.filePath(QStringLiteral("holder"))), true));
    EXPECT_FALSE(CDir(CPath(dir.filePath(QStringLiteral("holder")))).removeEntries({}));
    EXPECT_FALSE(CDir(CPath(QDir::homePath())).removeEntries({}));
    // One message for each of the six refused calls above; a call added there changes this number.
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("refusing")}), 6);
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/db.sqlite")));
    // What lies inside the data directory may still be removed.
    EXPECT_TRUE(folder.rmdir(CPath(data + QStringLiteral("/logs")), true));
    // Protection covers the folder as a whole. Entries picked by a pattern inside it can still go,
    // whereas the same method was refused on holder.
    EXPECT_TRUE(CDir(CPath(data)).removeEntries({QStringLiteral("*.sqlite")}));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/db.sqlite")));
}

TEST(FsDir, CopyWithoutForceNeedsANewTarget)
{
    QmTestDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    const QString target = dir.filePath(QStringLiteral("dst"));
    fsDirMakeTree(source);
    ASSERT_TRUE(qmWriteFile(target + QStringLiteral("/a.txt"), "existing"));
    CDir folder {CPath(source)};
    {
        QmLogCapture log;
        // Without force an existing target folder is an error, reported once by the step that
        // creates it, before any file is copied.
        EXPECT_FALSE(folder.copyTo(CPath(target), false));
        EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CDir::mkdir")}), 1);
    }
    QmLogCapture log;
    // With force the trees are merged, but a file already there is kept: a.txt remains "existing"
    // and costs one critical message, while the call as a whole still returns true.
    EXPECT_TRUE(folder.copyTo(CPath(target), true));
    EXPECT_EQ(qmReadFile(target + QStringLiteral("/a.txt")), QByteArray("existing"));
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFile::copy")}), 1);
    EXPECT_EQ(fsDirListTree(target), fsDirListTree(source));
    // A copy into the tree itself would never end.
    EXPECT_FALSE(folder.copyTo(CPath(source + QStringLiteral("/sub/inner")), true));
}

TEST(FsDir, RemoveEntriesKeepsTheFolder)
{
    QmTestDir dir;
    const QString root = dir.filePath(QStringLiteral("tree"));
    fsDirMakeTree(root);
    CDir folder {CPath(root)};
    EXPECT_TRUE(folder.removeEntries({QStringLiteral("*.txt")}));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/a.txt")));
    // The pattern applies to the direct entries. sub does not match it, so its c.txt is left
    // alone.
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/sub/c.txt")));
    // An empty pattern list means everything, including hidden entries and folders with contents,
    // but not the folder itself.
    EXPECT_TRUE(folder.removeEntries({}));
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(fsDirListTree(root).isEmpty());
}

TEST(FsDir, RenameAndSimpleChanges)
{
    QmTestDir dir;
    CDir folder {CPath(dir.path())};
    // Relative paths are resolved against the folder of the CDir object, not the working directory
    // of the process.
    EXPECT_TRUE(folder.mkpath(CPath(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b/c"))).isDir());
    EXPECT_TRUE(folder.rename(CPath(QStringLiteral("a")), CPath(QStringLiteral("z"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("z/b/c"))).isDir());
    // Removes c, then b and z in turn, since each is empty once its child is gone.
    EXPECT_TRUE(folder.rmpath(CPath(QStringLiteral("z/b/c"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("z"))));
    QmLogCapture log;
    EXPECT_FALSE(folder.rename(CPath(QStringLiteral("missing")), CPath(QStringLiteral("other"))));
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CDir::rename")}), 1);
}

TEST(FsDir, HasEntriesByKind)
{
    QmTestDir dir;
    CDir folder {CPath(dir.path())};
    // "." and ".." do not count as entries, though this filter does not exclude them.
    EXPECT_FALSE(folder.hasEntries(QDir::AllEntries | QDir::Hidden));
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral(".h")), "x"));
    EXPECT_FALSE(folder.hasEntries(QDir::AllEntries));
    EXPECT_TRUE(folder.hasEntries(QDir::AllEntries | QDir::Hidden));
    QFile::remove(dir.filePath(QStringLiteral(".h")));
    QDir().mkpath(dir.filePath(QStringLiteral("x/y")));
    EXPECT_TRUE(folder.hasEntries(QDir::Dirs));
    EXPECT_FALSE(folder.hasEntries(QDir::Files));
}

TEST(FsDir, ExistenceWithExactCase)
{
    QmTestDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("Folder")));
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("Folder/File.txt")), "x"));
    CDir folder {CPath(dir.filePath(QStringLiteral("Folder")))};
    // Without an argument the name of the folder itself is checked, with one an entry inside it.
    // Each is then asked for with a single letter in the wrong case and must not be found.
    EXPECT_TRUE(folder.existsCS());
    EXPECT_TRUE(folder.existsCS(QStringLiteral("File.txt")));
    EXPECT_FALSE(folder.existsCS(QStringLiteral("file.txt")));
    EXPECT_FALSE(CDir(CPath(dir.filePath(QStringLiteral("folder")))).existsCS());
}

TEST(FsDirIterator, CollectsFoldersFilesAndSize)
{
    QmTestDir dir;
    fsDirMakeTree(dir.path());
    CDirIterator it(
        CPath(dir.path()), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QList<CFileInfo> folders;
    QList<CFileInfo> files;
    // Starts at -1 so that the sum can only be right if collect() sets it instead of adding to it.
    qint64 total = -1;
    EXPECT_TRUE(it.collect(folders, files, total));
    // The starting folder is not counted among its own contents: sub, sub/deeper and empty make
    // three.
    EXPECT_EQ(folders.size(), 3);
    EXPECT_EQ(files.size(), 5);
    EXPECT_EQ(total, 1 + 2 + 1 + 3 + 4);
}

TEST(FsProgressDir, SizeCountsMatchingFilesAndProgressRunsToTheTotal)
{
    QmTestDir dir;
    const QString root = dir.filePath(QStringLiteral("tree"));
    fsDirMakeTree(root);
    CProgressEnabledDir folder {CPath(root)};
    const QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // The pattern selects files, not the folders to enter: sub does not match *.txt, yet the 3
    // bytes of sub/c.txt count. b.TXT matches in spite of its case.
    EXPECT_EQ(folder.size({QStringLiteral("*.txt")}, filters, true), 1 + 2 + 3);
    EXPECT_EQ(folder.size({}, filters, true), 1 + 2 + 1 + 3 + 4);
    EXPECT_EQ(folder.size({QStringLiteral("*.txt")}, filters, false), 1 + 2);

    ASSERT_GE(folder.size({QStringLiteral("*.txt")}, filters, true), 0);
    // The trailing underscore is needed because Qt defines signals as a macro.
    QList<QPair<int, int>> signals_;
    QObject::connect(&folder, &CProgressEnabledDir::progress,
        [&signals_](int current, int max, const QString&) { signals_.append(qMakePair(current, max)); });
    EXPECT_TRUE(folder.removeEntries({}));
    ASSERT_FALSE(signals_.isEmpty());
    // The maximum is 3, the number of files the size() call just above matched, although this
    // removal takes all eight entries of the tree. The last signal must reach that maximum
    // exactly.
    EXPECT_EQ(signals_.first().second, 3);
    EXPECT_EQ(signals_.last(), qMakePair(3, 3));
}

TEST(FsDirIterator, AStoppedThreadEndsTheWalk)
{
    QmTestDir dir;
    fsDirMakeTree(dir.path());
    FsDirStoppedWalker walker(dir.path());
    ASSERT_TRUE(walker.startThread());
    // The members of the walker are read only after the thread has ended, so no lock is needed for
    // them.
    ASSERT_TRUE(walker.wait(kQmWaitTimeoutMs));
    EXPECT_FALSE(walker.m_Collected);
    EXPECT_EQ(walker.m_Size, -1);
}

// The tree copy walks open folders: kinds, contents and permission bits come
// over, links stay links, pipes stay behind, the count of the progress walk
// matches the tree, and the file copy of the walk never replaces an entry,
// never follows a link and leaves no temporary file behind.
TEST(FsDir, TreeCopyThroughOpenFoldersKeepsKindsAndModes)
{
    QmTestDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    fsDirMakeTree(source);
    ASSERT_TRUE(qmWriteFile(source + QStringLiteral("/sub/private.key"), "key"));
    ASSERT_TRUE(qmWriteFile(source + QStringLiteral("/sub/empty.bin"), ""));
    ASSERT_EQ(::chmod(QFile::encodeName(source + QStringLiteral("/sub/private.key")).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source + QStringLiteral("/a.txt")).constData(), 0640), 0);
    // A relative target is resolved from the folder of the link, so the copied link must lead to
    // dst/sub/c.txt.
    ASSERT_TRUE(QFile::link(QStringLiteral("sub/c.txt"), source + QStringLiteral("/relative-link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + QStringLiteral("/pipe")).constData(), 0600), 0);
    const QStringList all = fsDirListTree(source);
    // Every entry counts, whatever its kind: the eight of the basic tree plus two files, a link
    // and a pipe make 12. A missing folder counts as 0.
    EXPECT_EQ(CDir::countTree(CPath(source)), all.size());
    EXPECT_EQ(CDir::countTree(CPath(dir.filePath(QStringLiteral("missing")))), 0);

    const QString target = dir.filePath(QStringLiteral("dst"));
    CDir folder {CPath(source)};
    ASSERT_TRUE(folder.copyTo(CPath(target), false));
    QStringList expected = all;
    // The pipe is left out without making the copy fail, so 11 of the 12 entries arrive.
    expected.removeAll(QStringLiteral("pipe"));
    EXPECT_EQ(fsDirListTree(target), expected);
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("sub/private.key"),
             QStringLiteral("sub/empty.bin"), QStringLiteral("sub/deeper/d.bin")}) {
        SCOPED_TRACE(name.toStdString());
        struct stat from;
        struct stat to;
        ASSERT_EQ(::stat(QFile::encodeName(source + QLatin1Char('/') + name).constData(), &from), 0);
        ASSERT_EQ(::stat(QFile::encodeName(target + QLatin1Char('/') + name).constData(), &to), 0);
        // The mask drops the file type and keeps the permissions with the set-id and sticky bits.
        EXPECT_EQ(from.st_mode & 07777, to.st_mode & 07777);
        EXPECT_EQ(qmReadFile(target + QLatin1Char('/') + name), qmReadFile(source + QLatin1Char('/') + name));
    }
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/relative-link")).isSymLink());
    EXPECT_EQ(qmReadFile(target + QStringLiteral("/relative-link")), QByteArray("ccc"));

    // The walk's file copy, on names in open folders.
    struct Fds
    {
        int source;
        int target;
        // A failed ASSERT returns from the test at once, so closing is left to the destructor,
        // which runs on that path too.
        ~Fds()
        {
            ::close(source);
            ::close(target);
        }
    } fds {::open(QFile::encodeName(source).constData(), O_RDONLY | O_DIRECTORY),
        ::open(QFile::encodeName(target).constData(), O_RDONLY | O_DIRECTORY)};
    ASSERT_GE(fds.source, 0);
    ASSERT_GE(fds.target, 0);
    // Differs from the "bb" in the source, so a replaced file would be noticed below.
    ASSERT_TRUE(qmWriteFile(target + QStringLiteral("/b.TXT"), "kept"));
    struct Case
    {
        const char* name;
        int error;
    };
    // relative-link and sub also exist in the target, yet their errors name the kind of the
    // source, not EEXIST. A name must be a single component: ".." and "sub/c.txt" are refused with
    // EINVAL although both exist.
    for (const Case& c : {Case {"b.TXT", EEXIST}, Case {"relative-link", ELOOP}, Case {"sub", EISDIR},
             Case {"pipe", EINVAL}, Case {"missing", ENOENT}, Case {"..", EINVAL}, Case {"sub/c.txt", EINVAL}}) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an error left by the previous one cannot pass for this one.
        errno = 0;
        EXPECT_FALSE(CFile::copyAt(fds.source, fds.target, QByteArray(c.name)));
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(qmReadFile(target + QStringLiteral("/b.TXT")), QByteArray("kept"));
    // Seven failed copies leave the listing unchanged, temporary names included.
    EXPECT_EQ(fsDirListTree(target), expected);
}
