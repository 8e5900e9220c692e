/*
 * Checks the stored error information, the file locks and the copies that depend on them, using
 * real files in temporary directories. The error tests set errno or provoke a failing call and
 * compare the kept code and text with Qt's own. The lock tests let two lock objects, or a lock
 * object and a separate shell process, compete for one path, and read the result from return
 * values and captured log lines. The closing tests expect a copy to be put off while its source is
 * in use or changing, and to leave an existing target alone.
 */
#include <cerrno>

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "fs/CDir.h"
#include "fs/CFSErrorInfo.h"
#include "fs/CFSLock.h"
#include "fs/CFSLockGuard.h"
#include "fs/CFile.h"

namespace {

// A second program that keeps the file open for writing until it is killed.
class FsLockWriterProcess
{
public:
    explicit FsLockWriterProcess(const QString& path)
    {
        m_Process.setProgram(QStringLiteral("sh"));
        // The path arrives as $1, since the argument after the script becomes $0. Descriptor 3 is
        // opened for appending before "ready" is printed. The second exec replaces the shell with
        // sleep, which inherits the descriptor, so killing this one process closes the file; a
        // sleep started as a child would survive the shell and keep it open. The process ends by
        // itself after 30 seconds, so the checks have to be done by then.
        m_Process.setArguments({QStringLiteral("-c"), QStringLiteral("exec 3>>\"$1\"; echo ready; exec sleep 30"),
            QStringLiteral("sh"), path});
        m_Process.start();
        m_Ready = m_Process.waitForStarted(kQmWaitTimeoutMs) && m_Process.waitForReadyRead(kQmWaitTimeoutMs)
            && m_Process.readAll().contains("ready");
    }
    ~FsLockWriterProcess() { stop(); }
    bool ready() const { return m_Ready; }
    // May be called more than once: a test stops the writer early and the destructor calls this
    // again, when the state check makes it do nothing. Waiting for the end matters, because the
    // file is closed only once the process is gone.
    void stop()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.kill();
            m_Process.waitForFinished(kQmWaitTimeoutMs);
        }
    }

private:
    QProcess m_Process;
    bool m_Ready = false;
};

} // namespace

TEST(FsErrorInfo, FreshObjectHasTheTextOfCodeZero)
{
    CFSErrorInfo info;
    EXPECT_EQ(info.lastError(), 0);
    EXPECT_EQ(info.errorString(), qt_error_string(0));
}

TEST(FsErrorInfo, KeepsTheCodeOfTheLastFailure)
{
    CFSErrorInfo info;
    errno = ENOENT;
    // Picks up the current errno and stores it, so lastError and errorString can still give it
    // back after errno itself has changed.
    const QString text = info.lastErrorString();
    EXPECT_EQ(info.lastError(), ENOENT);
    EXPECT_EQ(text, qt_error_string(ENOENT));
    EXPECT_EQ(info.errorString(), text);
    // With errno at zero the caller's text is returned instead of the system's text for code zero.
    errno = 0;
    EXPECT_EQ(info.lastErrorString(QStringLiteral("fallback")), QStringLiteral("fallback"));
}

TEST(FsErrorInfo, AFailingCallIsLoggedOnceWithErrorTextAndPath)
{
    QmTestDir dir;
    const CPath folder(dir.filePath(QStringLiteral("exists")));
    ASSERT_TRUE(QDir().mkpath(folder.toString()));
    QmLogCapture log;
    CDir wrapper(CPath(dir.path()));
    EXPECT_FALSE(wrapper.mkdir(folder));
    // This count rules out a second critical line; the next one shows that the single line names
    // the method, the error and the folder.
    EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 1);
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"),
                  {QStringLiteral("CDir::mkdir"), qt_error_string(EEXIST), folder.toString()}),
        1);
    EXPECT_EQ(wrapper.lastError(), EEXIST);
    EXPECT_EQ(wrapper.errorString(), qt_error_string(EEXIST));
}

TEST(FsLock, ExclusiveLockRefusesASecondRequestOnTheSameObject)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "abc"));
    CFSLock lock {CPath(path)};
    ASSERT_TRUE(lock.lockExclusive());
    QmLogCapture log;
    // A second request on an object that already holds a lock trips its assertion, which is logged
    // here while the program runs on. The refused request must not drop the lock that is held.
    EXPECT_FALSE(lock.lockExclusive());
    EXPECT_EQ(log.count(QStringLiteral("ASSERT"), {QStringLiteral("(m_Handle == INVALID_HANDLE_VALUE)")}), 1);
    EXPECT_TRUE(lock.isLocked());
    EXPECT_TRUE(lock.unlock());
    log.clear();
    // Unlocking without a lock returns false but logs nothing.
    EXPECT_FALSE(lock.unlock());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(FsLock, LocksOfTwoWrappersFollowTheSharingRules)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "abc"));
    struct Case
    {
        bool firstExclusive;
        bool secondExclusive;
        bool secondGranted;
    };
    // Two write locks can stand side by side, as in the last row, while an exclusive lock on
    // either side shuts the other out, whichever came first.
    const Case cases[] = {{true, true, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        // Both objects live for one row only. A lock that outlasted its row would make the first
        // request of the next one fail.
        CFSLock first {CPath(path)};
        CFSLock second {CPath(path)};
        ASSERT_TRUE(c.firstExclusive ? first.lockExclusive() : first.lockForWrite());
        QmLogCapture log;
        const bool granted = c.secondExclusive ? second.lockExclusive() : second.lockForWrite();
        EXPECT_EQ(granted, c.secondGranted) << c.firstExclusive << c.secondExclusive;
        EXPECT_EQ(log.count(QStringLiteral("[Critical]")), granted ? 0 : 1);
        // Readers are never kept out by a write lock.
        if (!c.firstExclusive) {
            EXPECT_EQ(qmReadFile(path), QByteArray("abc"));
        }
    }
}

TEST(FsLock, LockingAMissingPathFailsAndCreatesNothing)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.txt"));
    QmLogCapture log;
    CFSLock lock {CPath(path)};
    EXPECT_FALSE(lock.lockExclusive());
    EXPECT_FALSE(lock.isLocked());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFSLockPrivate::lockExclusive")}), 1);
}

// Files of another user (here root's) as an ordinary user sees them: one it
// may read is locked like its own, one it may not read is refused plainly.
TEST(FsLock, LocksOnFilesOfAnotherUser)
{
    QmTestDir dir;
    const QString readable = dir.filePath(QStringLiteral("readable.txt"));
    const QString closed = dir.filePath(QStringLiteral("closed.txt"));
    ASSERT_TRUE(qmWriteFile(readable, "abc"));
    ASSERT_TRUE(qmWriteFile(closed, "abc"));
    ASSERT_TRUE(QFile::setPermissions(readable, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                    | QFile::ReadOther));
    // An empty permission set denies reading even to the owner, but not to root, which is why the
    // checks run in an unprivileged child.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::Permissions()));
    // The steps report by returned text: empty when all of them held, otherwise a message for the
    // first that did not.
    const QmChildResult child = qmRunUnprivileged([&readable, &closed]() -> QString {
        QmLogCapture log;
        CFSLock first {CPath(readable)};
        if (!first.lockExclusive())
            return QStringLiteral("a readable file was not locked: ") + log.text();
        CFSLock second {CPath(readable)};
        if (second.lockForWrite())
            return QStringLiteral("a second lock was granted");
        // The order of the chain matters: the first lock is released, then the object refused a
        // moment ago gets its lock, which shows that a refusal leaves it usable.
        if (!first.unlock() || !second.lockForWrite() || !second.unlock())
            return QStringLiteral("the released lock was not free: ") + log.text();
        CFSLock refused {CPath(closed)};
        // Cleared so that the EACCES tested below can only come from this request.
        errno = 0;
        if (refused.lockExclusive())
            return QStringLiteral("a file that cannot be read was locked");
        if (errno != EACCES || refused.isLocked())
            return QStringLiteral("refused with %1").arg(errno);
        if (log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFSLockPrivate::lockExclusive"), closed}) != 1)
            return QStringLiteral("the refusal was not reported: ") + log.text();
        return QString();
    });
    EXPECT_TRUE(child.succeeded()) << child.exitCode << ": " << qPrintable(child.message);
}

TEST(FsLock, AFolderCanBeLocked)
{
    QmTestDir dir;
    CDir folder {CPath(dir.path())};
    EXPECT_TRUE(folder.lockExclusive());
    CDir other {CPath(dir.path())};
    EXPECT_FALSE(other.lockForWrite());
    EXPECT_TRUE(folder.unlock());
    // The same object was refused above, so this turns true only because the folder's lock has
    // been released.
    EXPECT_TRUE(other.isLockable());
}

TEST(FsLock, GuardReleasesOnEveryExit)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "abc"));
    CFSLock lock {CPath(path)};
    {
        // The guard is set up before the lock is taken and releases whatever the lock holds when
        // the block ends, including the early return of a failed ASSERT. It keeps a pointer, so
        // the lock has to outlive it.
        CFSLockGuard guard(&lock);
        ASSERT_TRUE(lock.lockExclusive());
    }
    EXPECT_FALSE(lock.isLocked());
    EXPECT_TRUE(lock.isLockable());
}

TEST(FsLock, AFileOpenForWritingInAnotherProgramIsNotLockable)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("busy.txt"));
    ASSERT_TRUE(qmWriteFile(path, QByteArray(4096, 'x')));
    CFile file {CPath(path)};
    // Asked once before the writer starts, so that the refusal below can be put down to the
    // writer.
    EXPECT_TRUE(file.isLockable());

    FsLockWriterProcess writer(path);
    ASSERT_TRUE(writer.ready());
    {
        QmLogCapture log;
        EXPECT_FALSE(file.isLockable());
        // isLockable is only a probe: it goes through the exclusive lock, as the log line shows,
        // and leaves the object unlocked.
        EXPECT_FALSE(file.isLocked());
        EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFSLockPrivate::lockExclusive"), path}), 1);
        // The copy of a file that is being written waits for a later try.
        const QString target = dir.filePath(QStringLiteral("copy.txt"));
        EXPECT_EQ(CFile::copyUnchanged(CPath(path), CPath(target)), CFile::CopyDelayed);
        EXPECT_FALSE(QFile::exists(target));
    }
    writer.stop();
    EXPECT_TRUE(file.isLockable());
    // The same target name as in the delayed try works now, because that try left nothing behind.
    EXPECT_EQ(CFile::copyUnchanged(CPath(path), CPath(dir.filePath(QStringLiteral("copy.txt")))), CFile::CopySuccess);
}

TEST(FsLock, ACopyOfAFileThatChangesUnderItIsDelayed)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("growing.bin"));
    // 64 << 20 is 67108864 bytes, large enough that appends land while the copy is still running.
    // Between two appends nobody holds the file open, so looking for a writer at the start would
    // not be enough to notice the change.
    ASSERT_TRUE(qmWriteFile(path, QByteArray(64 << 20, 'x')));
    // Appends in a loop, opening and closing the file each time.
    QProcess appender;
    appender.start(QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("echo ready; while :; do echo x >>\"$1\"; done"), QStringLiteral("sh"),
            path});
    ASSERT_TRUE(appender.waitForStarted(kQmWaitTimeoutMs) && appender.waitForReadyRead(kQmWaitTimeoutMs));
    const QString target = dir.filePath(QStringLiteral("copy.bin"));
    EXPECT_EQ(CFile::copyUnchanged(CPath(path), CPath(target)), CFile::CopyDelayed);
    EXPECT_FALSE(QFile::exists(target));
    // The loop runs in the shell itself, so killing the shell ends the appends. This has to happen
    // before the directory is removed, as a late append would create the file anew.
    appender.kill();
    appender.waitForFinished(kQmWaitTimeoutMs);
}

TEST(FsLock, CopyUnchangedNeverReplacesATarget)
{
    QmTestDir dir;
    const QString from = dir.filePath(QStringLiteral("a.txt"));
    const QString to = dir.filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(qmWriteFile(from, "new"));
    ASSERT_TRUE(qmWriteFile(to, "old"));
    QmLogCapture log;
    // An existing target is a failure and not a delay, since a later try would meet the same file.
    EXPECT_EQ(CFile::copyUnchanged(CPath(from), CPath(to)), CFile::CopyFailed);
    EXPECT_EQ(qmReadFile(to), QByteArray("old"));
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFile::copy")}), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left
}
