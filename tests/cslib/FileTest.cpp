// Paths, files and folders on a real file system: joins, listings, moves,
// locks seen from another process, and trees with symbolic links whose
// targets outside stay untouched.
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>

#include "CSLibTestSupport.h"
#include "QmTestChild.h"
#include "QmTestUtil.h"
#include "cslib/CSDirectory.h"
#include "cslib/CSFile.h"
#include "cslib/CSFileInputStream.h"
#include "cslib/CSFileOutputStream.h"
#include "cslib/CSPath.h"
#include "cslib/CSReleaser.h"
#include "cslib/CSStringBuffer.h"

namespace cslibfiletest {

class CSFileTest : public CSLibTest
{
protected:
    // Without an argument the result is the test folder with a slash at its end.
    std::string dir(const char* relative = "") const
    {
        return m_Dir.path().toStdString() + '/' + relative;
    }
    // The caller owns the path and releases it.
    CSPath* path(const char* relative) const { return CSPath::newPath(dir().c_str(), relative); }
    // Gives the entries in the order the folder lists them, each followed by a space and folders
    // with a slash: a lone folder y gives "y/ ". That order is not fixed, so tests compare the
    // whole text only where there is at most one entry.
    static std::string names(CSPath* folder)
    {
        CSDirectory* listing = folder->openDirectory();
        std::string all;
        while (listing->next())
            all += std::string(listing->name()) + (listing->isDir() ? "/ " : " ");
        listing->release();
        return all;
    }

    QmTestDir m_Dir;
};

std::string joined(const char* base, const char* relative)
{
    CSString* text = CSPath::join(base, relative);
    // The characters belong to the string object, so they are copied before it is released.
    std::string result = text->getCString();
    text->release();
    return result;
}

TEST_F(CSFileTest, JoinTable)
{
    // The rows fix these rules: an absolute second part replaces the base, ".." takes off one name
    // but does not climb above "/", "." and doubled or closing slashes disappear, and a backslash
    // is an ordinary character. A relative base can shrink to nothing, as "a" with ".." does.
    struct Row
    {
        const char* base;
        const char* relative;
        const char* result;
    } rows[] = {
        {"/a", "../b", "/b"},    {"/a", "/x", "/x"},      {"/a", "./y", "/a/y"},    {"/a", "..", "/"},
        {"/", "..", "/"},        {"/a/b/", "..", "/a"},   {"/a/", "", "/a"},        {"/a", "b\\c", "/a/b\\c"},
        {"a", "..", ""},         {"/a", "b//c/", "/a/b/c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.base) + " + " + row.relative);
        EXPECT_EQ(joined(row.base, row.relative), row.result);
    }
    CSPath* trimmed = CSPath::newPath(CSString::newString("/a/"));
    EXPECT_STREQ(trimmed->getCString(), "/a");
    CSPath* parent = CSPath::newPath(trimmed, "..");
    EXPECT_STREQ(parent->getCString(), "/");
    parent->release();
    CSPath* root = CSPath::newPath(CSString::newString("/"));
    EXPECT_STREQ(root->getCString(), "/");
    root->release();
    // '\' is part of a name.
    CSPath* name = CSPath::newPath("/a", "b\\c");
    EXPECT_STREQ(name->getNameCString(), "b\\c");
    name->release();
}

TEST_F(CSFileTest, AJoinBeyondTheLimitIsRefusedNotCut)
{
    const std::string base = "/" + std::string(4000, 'a');
    const std::string relative = std::string(93, 'b');
    // 4001 characters of base, a slash and 93 more make 4095, the longest path allowed. One more
    // "b" gives 4096 and is refused.
    EXPECT_EQ(joined(base.c_str(), relative.c_str()).size(), 4095u);
    CSException caught;
    EXPECT_EQ(csErrorOf([&] { CSPath::join(base.c_str(), (relative + "b").c_str()); }, &caught), ENAMETOOLONG);
    EXPECT_NE(std::string(caught.getMessage()).find("File name too long (36)"), std::string::npos);
    const std::string tooLong(5000, 'x');
    // The limit holds for a single text as well, with no join involved.
    EXPECT_EQ(csErrorOf([&] { CSPath::newPath(CSString::newString(tooLong.c_str())); }), ENAMETOOLONG);
}

TEST_F(CSFileTest, ListingsSkipDotEntriesAndFilesAreMadeWithTheirFolders)
{
    CSPath* empty = path("empty");
    empty->makePath();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(names(empty), "");

    CSPath* deep = path("x/y/z.txt");
    // Neither x nor x/y exists yet; making the file makes both.
    CSFile* file = deep->createFile(0);
    file->write("hello", 0, 5);
    EXPECT_EQ(file->getEOF(), 5u);
    char buffer[8] = {};
    // Reads from offset 1 and asks for up to 8 bytes; the 4 that are left are enough, because the
    // last argument, the least number accepted, is 0.
    EXPECT_EQ(file->read(buffer, 1, 8, 0), 4u);
    // The buffer was filled with zeros, so the 4 bytes read end as a C string.
    EXPECT_STREQ(buffer, "ello");
    CSException caught;
    // From offset 3 only 2 of the 5 bytes are left, fewer than the 4 demanded, so the read fails
    // with an end-of-file error.
    EXPECT_EQ(csErrorOf([&] { file->read(buffer, 3, 8, 4); }, &caught), CS_ERR_EOF);
    EXPECT_EQ(std::string(caught.getMessage()), "EOF encountered: '" + dir("x/y/z.txt") + "'");
    file->release();
    EXPECT_EQ(deep->getSize(), 5u);
    EXPECT_FALSE(deep->isDir());

    CSPath* x = path("x");
    EXPECT_EQ(names(x), "y/ ");
    EXPECT_FALSE(x->isEmpty());
    // A missing file is removed silently; a missing folder cannot be listed.
    CSPath* missing = path("missing");
    missing->removeFile();
    missing->remove();
    EXPECT_EQ(csErrorOf([&] { missing->openDirectory(); }), ENOENT);
    for (CSPath* each : {empty, deep, x, missing})
        each->release();
}

TEST_F(CSFileTest, MovesIntoFoldersOntoMissingNamesAndNeverOverFiles)
{
    CSPath* source = path("source.txt");
    source->touch(true);
    CSPath* folder = path("folder");
    folder->makePath();
    CSPath* file = path("file.txt");
    file->touch(false);

    // The target exists and is no folder, so nothing is moved and file.txt is not replaced.
    EXPECT_EQ(csErrorOf([&] { source->moveTo(file); }, nullptr), ENOTDIR);
    source->moveTo(folder);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir("folder/source.txt"))));
    // Moving does not change the path object: source still names the old place. A new path is
    // needed to reach the file.
    CSPath* moved = path("folder/source.txt");
    CSPath* renamed = path("renamed.txt");
    moved->moveTo(renamed);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir("renamed.txt"))));
    // Nothing is left at the old place that source names.
    EXPECT_EQ(csErrorOf([&] { source->moveTo(folder); }), ENOENT);

    // A new name stays in its folder.
    renamed->rename("again.txt");
    // Unlike moveTo(), rename() updates the path object itself.
    EXPECT_EQ(std::string(renamed->getCString()), dir("again.txt"));
    // A new name containing a slash is refused, so a rename cannot lead out of the folder.
    EXPECT_EQ(csErrorOf([&] { renamed->rename("../escape.txt"); }), EINVAL);
    EXPECT_EQ(csErrorOf([&] { renamed->rename("file.txt"); }), EEXIST);
    for (CSPath* each : {source, folder, file, moved, renamed})
        each->release();
}

TEST_F(CSFileTest, APendingSignalReplacesAFailedRead)
{
    CSPath* folder = path("folder");
    folder->makePath();
    // A folder opens for reading, but cannot be read.
    CSFile* file = folder->openFile(CSPath::eReadOnly);
    char byte = 0;
    // With no signal pending, the system's own reason comes through. This is the comparison for
    // the same call below.
    EXPECT_EQ(csErrorOf([&] { file->read(&byte, 0, 1, 1); }), EISDIR);
    m_Self->signal(15);
    EXPECT_EQ(csErrorOf([&] { file->read(&byte, 0, 1, 1); }), 15);
    file->release();
    folder->release();
}

// The descriptor of this process that has the file open.
int openDescriptorOf(const std::string& file)
{
    char wanted[PATH_MAX];
    // The links under /proc/self/fd give resolved paths, so the wanted path is resolved first;
    // otherwise a symbolic link in the test folder's path would prevent a match.
    if (!realpath(file.c_str(), wanted))
        return -1;
    QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        char target[PATH_MAX] = {};
        const std::string link = "/proc/self/fd/" + entry.toStdString();
        // readlink() writes no terminating zero, so the comparison goes by the length it returns.
        // An entry closed since the listing gives -1 and is passed over.
        const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == wanted)
            return entry.toInt();
    }
    return -1;
}

// What another process finds: whether it can take the first 512 bytes.
std::string rangeSeenByAnotherProcess(const std::string& file)
{
    // The probe is a test of its own, run in a child process. Its DISABLED_ prefix keeps it out of
    // normal runs, and the environment variable tells it which file to try.
    QmTestChild child(QStringLiteral("CSFileTest.DISABLED_LockProbeChild"));
    child.setEnv(QStringLiteral("QM_CSLIB_LOCK_FILE"), QString::fromStdString(file));
    if (!child.start() || !child.finish())
        return "no child";
    const QByteArray output = child.output();
    if (output.contains("range: busy"))
        return "busy";
    if (output.contains("range: free"))
        return "free";
    // Anything unexpected is returned as it is, so that the failed comparison shows what the child
    // printed.
    return output.toStdString();
}

TEST_F(CSFileTest, DISABLED_LockProbeChild)
{
    const char* file = std::getenv("QM_CSLIB_LOCK_FILE");
    ASSERT_NE(file, nullptr);
    const int fd = ::open(file, O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Setting all fields to zero matters: the range starts at offset 0, and open file description
    // locks require l_pid to be 0.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_len = 512;
    // F_OFD_SETLK does not wait: if the range is held elsewhere it fails at once, which is read as
    // busy. A lock taken here goes away with the close below.
    const bool taken = fcntl(fd, F_OFD_SETLK, &range) == 0;
    std::printf("range: %s\n", taken ? "free" : "busy");
    ::close(fd);
}

TEST_F(CSFileTest, ASecondLockMakesNoCallAndTheLastUnlockFreesTheRange)
{
    const std::string name = dir("locked.bin");
    CSPath* target = CSPath::newPath(dir().c_str(), "locked.bin");
    CSFile* file = target->createFile(0);
    target->release();
    file->lock();
    EXPECT_EQ(rangeSeenByAnotherProcess(name), "busy");

    // With the descriptor swapped for one no lock call accepts, a second
    // lock still succeeds: it only counts.
    const int fd = openDescriptorOf(name);
    // The CSFile does not hand out its descriptor, so it is found through the file's path.
    ASSERT_GE(fd, 0);
    // This duplicate keeps the open file alive while its number is lent to another descriptor, and
    // serves to put it back afterwards.
    const int saved = dup(fd);
    // An O_PATH descriptor only names a file; lock calls on it fail with EBADF.
    const int pathOnly = ::open(name.c_str(), O_PATH | O_CLOEXEC);
    ASSERT_GE(pathOnly, 0);
    // Replaces the open file behind the number that the CSFile uses, without the object noticing.
    ASSERT_EQ(dup2(pathOnly, fd), fd);
    EXPECT_EQ(csErrorOf([&] { file->lock(); }), 0);
    // The original must be back before unlock(), whose last call has to reach the real file.
    ASSERT_EQ(dup2(saved, fd), fd);
    ::close(saved);
    ::close(pathOnly);
    EXPECT_EQ(file->lockCount(), 2);

    // The count goes from 2 to 1 and the range stays locked; the next unlock() brings it to 0 and
    // frees it.
    file->unlock();
    EXPECT_EQ(rangeSeenByAnotherProcess(name), "busy");
    file->unlock();
    EXPECT_EQ(rangeSeenByAnotherProcess(name), "free");
    file->release();
}

// Run in a child: a file-size limit cuts a write short. The write must fail
// with the system's own reason, after keeping the part that fitted.
TEST_F(CSFileTest, DISABLED_ShortWriteChild)
{
    const char* folder = std::getenv("QM_CSLIB_SHORT_WRITE_FOLDER");
    ASSERT_NE(folder, nullptr);
    // By default this signal ends a process that writes past its limit. When it is ignored, the
    // write returns EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit to 1000 bytes. They hold for the whole process, and an
    // ordinary process cannot raise a lowered hard limit again, so this runs in a child.
    const struct rlimit limit { 1000, 1000 };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    CSPath* target = CSPath::newPath(folder, "limited.bin");
    CSFile* file = target->createFile(0);
    target->release();
    // Of these 4096 bytes the first 1000 fit. The system reports that as a short write, and only
    // the attempt to write the rest gives the reason.
    const std::vector<char> block(4096, 'x');
    const int error = csErrorOf([&] { file->write(block.data(), 0, block.size()); });
    // The parent looks for exactly this text in the child's output.
    std::printf("error: %d size: %llu\n", error, static_cast<unsigned long long>(file->getEOF()));
    file->release();
}

TEST_F(CSFileTest, AShortWriteFailsWithItsReasonAndNeverPassesForWhole)
{
    const std::string name = dir("limited.bin");
    QmTestChild child(QStringLiteral("CSFileTest.DISABLED_ShortWriteChild"));
    // The child's own fixture has a different folder, so the parent passes the one it is going to
    // check.
    child.setEnv(QStringLiteral("QM_CSLIB_SHORT_WRITE_FOLDER"), QString::fromStdString(dir()));
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.finish());
    const QByteArray expected = QByteArray("error: ") + QByteArray::number(EFBIG) + " size: 1000";
    EXPECT_TRUE(child.output().contains(expected)) << child.output().toStdString();
    // Checks the file itself too, not just what the child said about it.
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 1000);
}

TEST_F(CSFileTest, StreamsCopyFilesInBlocksAndPrintNumbers)
{
    QByteArray content;
    // The pattern repeats every 26 bytes. A block whose size is a power of two is no multiple of
    // that, so a block lost, repeated or out of place would change the content.
    for (int i = 0; i < 300000; ++i)
        content.append(static_cast<char>('a' + i % 26));
    ASSERT_TRUE(qmWriteFile(QString::fromStdString(dir("big.bin")), content));
    CSPath* big = path("big.bin");
    CSPath* copy = path("copy.bin");
    big->copyTo(copy, false);
    EXPECT_EQ(qmReadFile(QString::fromStdString(dir("copy.bin"))), content);
    EXPECT_EQ(csErrorOf([&] { big->copyTo(copy, false); }), EEXIST);
    big->copyTo(copy, true);
    EXPECT_EQ(copy->getSize(), 300000u);

    CSPath* printed = path("printed.txt");
    CSOutputStream* out = CSFileOutputStream::newStream(printed->createFile(CSPath::eTruncate));
    // The largest 64-bit value, which a signed conversion would print as -1.
    out->print(uint64_t(18446744073709551615u));
    out->print(" ");
    out->print(-42);
    out->print(out->getEOL());
    CSString* text = CSString::newString("done");
    out->print(text);
    text->release();
    // Closed before the file is read back below, so that all the output is in it.
    out->close();
    out->release();
    EXPECT_EQ(qmReadFile(QString::fromStdString(dir("printed.txt"))), QByteArray("18446744073709551615 -42\ndone"));

    CSInputStream* in = CSFileInputStream::newStream(printed->openFile(CSPath::eReadOnly));
    CSStringBuffer* line = in->readLine();
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->getCString(), "18446744073709551615 -42");
    line->release();
    // peek() leaves the character in the stream: the next line still starts with its "d".
    EXPECT_EQ(in->peek(), 'd');
    line = in->readLine();
    // The last line has no line end and is returned all the same; only the call after it gives
    // null.
    EXPECT_STREQ(line->getCString(), "done");
    line->release();
    EXPECT_EQ(in->readLine(), nullptr);
    in->reset();
    // reset() goes back to the start of the file, whose first character is the "1" of the large
    // number.
    EXPECT_EQ(in->read(), '1');
    in->release();
    for (CSPath* each : {big, copy, printed})
        each->release();
}

// The run function gets nothing but its thread object, so the path and the counters are shared
// here. The path is written before the threads start and cleared after they are joined, and
// therefore needs no lock.
std::string s_RacePath;
std::atomic<int> s_RaceErrors {0};
std::atomic<int> s_RaceWaiting {0};
std::atomic<bool> s_RaceGo {false};

int makeRacePath(CSThread*)
{
    // Reports this thread as ready and then spins until the start flag is set, so that the threads
    // reach makePath() as close together as possible.
    ++s_RaceWaiting;
    while (!s_RaceGo.load())
        sched_yield();
    // Errors are counted here and not checked with a gtest macro; the test looks at the sum once
    // all threads are joined.
    try {
        CSFrame frame;
        CSPath* made = CSPath::newPath(s_RacePath.c_str(), "");
        // Releases the path on leaving the block, also when makePath() raises.
        CSReleaser hold(CSReleaser::eRelease, made);
        // Another thread may make the same folder between any two steps. Finding it already there
        // must count as success.
        made->makePath();
    } catch (const CSException&) {
        ++s_RaceErrors;
    }
    return 0;
}

TEST_F(CSFileTest, ThreadsMakingOnePathAllSucceed)
{
    // Builds race/0/1/2 and so on up to 39 below the test folder. With 40 levels there are 40
    // places where the threads can collide.
    for (int depth = 0; depth < 40; ++depth)
        s_RacePath += (depth ? "/" : dir("race/")) + std::to_string(depth);
    // Static values survive the test, so they are set again in case it runs more than once in a
    // process.
    s_RaceErrors = 0;
    s_RaceWaiting = 0;
    s_RaceGo = false;
    std::vector<CSThread*> threads;
    for (int i = 0; i < 8; ++i) {
        threads.push_back(CSThread::newCSThread());
        threads.back()->setRunFunction(makeRacePath);
    }
    // All start making it at once.
    for (CSThread* thread : threads)
        thread->start();
    // Without this wait the first threads could finish the path before the last ones have started.
    ASSERT_TRUE(qmWaitFor([] { return s_RaceWaiting.load() == 8; }));
    s_RaceGo = true;
    for (CSThread* thread : threads) {
        thread->join();
        thread->release();
    }
    EXPECT_EQ(s_RaceErrors.load(), 0);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(s_RacePath)).isDir());
    // The loop above appends to this string, so a repeated run has to find it empty.
    s_RacePath.clear();
}

// A tree holding links to a folder and a file outside it.
class CSLinkTreeTest : public CSFileTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it starts the library and sets this thread's object.
        CSFileTest::SetUp();
        ASSERT_TRUE(qmWriteFile(q("outside/secret.txt"), "secret"));
        ASSERT_TRUE(qmWriteFile(q("outside/inner/kept.txt"), "kept"));
        ASSERT_TRUE(qmWriteFile(q("tree/own.txt"), "own"));
        ASSERT_TRUE(qmWriteFile(q("tree/sub/deep.txt"), "deep"));
        // symlink() makes no folders, so it comes after the file that brought tree/sub into being.
        // The targets are absolute, and a copied link therefore names the same place wherever it
        // lies.
        ASSERT_EQ(symlink(dir("outside").c_str(), dir("tree/sub/folderLink").c_str()), 0);
        ASSERT_EQ(symlink(dir("outside/secret.txt").c_str(), dir("tree/fileLink").c_str()), 0);
    }
    QString q(const char* relative) const { return QString::fromStdString(dir(relative)); }
    // Comparing contents finds a file that was emptied or overwritten through a link as well as
    // one that was removed.
    void expectOutsideKept()
    {
        EXPECT_EQ(qmReadFile(q("outside/secret.txt")), QByteArray("secret"));
        EXPECT_EQ(qmReadFile(q("outside/inner/kept.txt")), QByteArray("kept"));
    }
};

TEST_F(CSLinkTreeTest, ListingsShowLinksAsLinks)
{
    CSPath* sub = path("tree/sub");
    // The link leads to a folder but must be listed without the slash of one. The text is
    // searched, not compared, because deep.txt is in the same folder and the order is open.
    EXPECT_EQ(names(sub).find("folderLink/"), std::string::npos) << names(sub);
    EXPECT_NE(names(sub).find("folderLink "), std::string::npos) << names(sub);
    sub->release();
}

TEST_F(CSLinkTreeTest, RemovingAFolderRemovesItsLinksOnly)
{
    CSPath* tree = path("tree");
    // Removes the folder with all it holds. A link inside is deleted as an entry and not followed.
    tree->remove();
    EXPECT_FALSE(QFileInfo::exists(q("tree")));
    expectOutsideKept();
    tree->release();
}

TEST_F(CSLinkTreeTest, EmptyingKeepsWhatLinksName)
{
    CSPath* tree = path("tree");
    // emptyPath() removes files and links but keeps the folders, so tree/sub remains; emptyDir()
    // below removes the folders as well.
    tree->emptyPath();
    EXPECT_TRUE(QFileInfo(q("tree/sub")).isDir());
    // isSymLink() asks about the link itself, whereas exists() would follow it to its target.
    EXPECT_FALSE(QFileInfo(q("tree/sub/folderLink")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(q("tree/own.txt")));
    expectOutsideKept();
    tree->emptyDir();
    EXPECT_TRUE(tree->isEmpty());
    // A link to a folder is no folder to empty.
    ASSERT_EQ(symlink(dir("outside").c_str(), dir("tree/alias").c_str()), 0);
    CSPath* alias = path("tree/alias");
    EXPECT_EQ(csErrorOf([&] { alias->emptyDir(); }), ENOTDIR);
    EXPECT_EQ(csErrorOf([&] { alias->emptyPath(); }), ENOTDIR);
    // remove() on a link deletes just the link, although the two emptying calls refuse it.
    alias->remove();
    expectOutsideKept();
    alias->release();
    tree->release();
}

TEST_F(CSLinkTreeTest, CopiesCopyLinksAsLinks)
{
    CSPath* tree = path("tree");
    CSPath* copy = path("copy");
    // The target does not exist yet, so it becomes the copy itself: tree/own.txt arrives as
    // copy/own.txt.
    tree->copyTo(copy, false);
    EXPECT_EQ(qmReadFile(q("copy/own.txt")), QByteArray("own"));
    EXPECT_EQ(qmReadFile(q("copy/sub/deep.txt")), QByteArray("deep"));
    EXPECT_TRUE(QFileInfo(q("copy/sub/folderLink")).isSymLink());
    EXPECT_EQ(QFileInfo(q("copy/sub/folderLink")).symLinkTarget(), q("outside"));
    EXPECT_TRUE(QFileInfo(q("copy/fileLink")).isSymLink());
    // Into an existing folder the copy goes below it; a second time only
    // with overwrite.
    tree->copyTo(copy, false);
    EXPECT_EQ(qmReadFile(q("copy/tree/own.txt")), QByteArray("own"));
    // The target is now copy/tree, which the call before has made, so a copy without overwrite is
    // refused.
    EXPECT_EQ(csErrorOf([&] { tree->copyTo(copy, false); }), EEXIST);
    // The overwriting copy meets its own links from the earlier run. Writing through one of them
    // would change the files outside, which the check below would show.
    tree->copyTo(copy, true);
    EXPECT_EQ(qmReadFile(q("copy/tree/sub/deep.txt")), QByteArray("deep"));
    expectOutsideKept();
    // The copied links name the outside folder too, so removing the copy must not follow them
    // either.
    copy->remove();
    expectOutsideKept();
    tree->release();
    copy->release();
}

} // namespace cslibfiletest
