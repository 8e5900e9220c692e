/*
 * Exercises file operations on real files in a temporary folder and checks three things for most
 * calls: the result, the state on disk and the log lines. Failures are expected to leave exactly
 * one critical line that names the operation and its path, so many tests put a log capture around
 * the call and count. The later tests cover permission texts, stored attributes, time stamps and
 * the empty path. Where a result could come from the CFile object's own memory, the disk is read
 * back through Qt or stat instead.
 */
#include <cerrno>
#include <ctime>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "fs/CFSHelper.h"
#include "fs/CFSInfo.h"
#include "fs/CFile.h"
#include "fs/CFilePermissions.h"

namespace {

// Marks the file read-only in two independent ways, by its mode bits and by the stored ReadOnly
// attribute, so the operations under test have to cope with both at once.
void fsFileMakeReadOnly(const QString& path)
{
    ::chmod(QFile::encodeName(path).constData(), 0444);
    CFile file {CPath(path)};
    file.setAttributes(CFSInfo::ReadOnly);
}

} // namespace

TEST(FsFile, ReadOnlyFilesAreCopiedRenamedAndRemoved)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("ro.txt"));
    ASSERT_TRUE(qmWriteFile(path, "content"));
    fsFileMakeReadOnly(path);
    // The child can work as owner only after the folder has been handed over, so this has to
    // follow the creation of the file and its read-only marks. A failure here ends the test,
    // because the child's result would mean nothing.
    ASSERT_TRUE(qmHandToUnprivileged(dir.path()));

    // As the owner without root's rights, for whom the read-only mode holds.
    const QmChildResult child = qmRunUnprivileged([&dir, &path]() -> QString {
        QmLogCapture log;
        const QString copy = dir.filePath(QStringLiteral("copy.txt"));
        const QString renamed = dir.filePath(QStringLiteral("sub/renamed.txt"));
        CFile file {CPath(path)};
        if (!file.copy(CPath(copy), false) || qmReadFile(copy) != QByteArray("content"))
            return QStringLiteral("no copy: ") + log.text();
        // The folder "sub" does not exist yet; the true flag lets the rename create it. The object
        // has to follow the file to its new name, because the remove below goes through the same
        // object.
        if (!file.rename(CPath(renamed), true) || file.fileName() != renamed || QFile::exists(path))
            return QStringLiteral("not renamed: ") + log.text();
        if (!file.remove() || QFile::exists(renamed))
            return QStringLiteral("not removed: ") + log.text();
        // The copy is expected to have the source's mode, so this is a second removal of a
        // read-only file, this time through the static call.
        if (!CFile::remove(CPath(copy)))
            return QStringLiteral("the copy was not removed: ") + log.text();
        // A call can succeed and still log an error on the way, for instance from a first attempt
        // that is then repeated. Such a line fails the test too.
        if (log.count(QStringLiteral("[Critical]")) != 0)
            return log.text();
        // An empty text reports that no step failed; any other text names the step and carries the
        // log out of the child.
        return QString();
    });
    EXPECT_TRUE(child.succeeded()) << child.exitCode << ": " << qPrintable(child.message);
}

TEST(FsFile, CopyIntoAMissingFolderNeedsTheCreateParentFlag)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "abc"));
    CFile file {CPath(path)};
    // The lock is taken just so that the copy has something to release; the check after the block
    // looks at it.
    ASSERT_TRUE(file.lockExclusive());
    {
        QmLogCapture log;
        EXPECT_FALSE(file.copy(CPath(dir.filePath(QStringLiteral("x/y/a.txt"))), false));
        EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 1);
        // The count above shows that there is one critical line in all, this one that the same
        // line names the operation and the source path.
        EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFile::copy"), path}), 1);
    }
    EXPECT_FALSE(file.isLocked()); // released for the copy and not taken again
    // Same target as in the refused attempt, now with leave to create "x" and "x/y". As a copy
    // does not replace a target, success also shows that the first attempt left no file there.
    EXPECT_TRUE(file.copy(CPath(dir.filePath(QStringLiteral("x/y/a.txt"))), true));
    EXPECT_EQ(qmReadFile(dir.filePath(QStringLiteral("x/y/a.txt"))), QByteArray("abc"));
}

TEST(FsFile, CopyKeepsPermissionsAndNeverReplacesATarget)
{
    QmTestDir dir;
    const QString from = dir.filePath(QStringLiteral("a.sh"));
    const QString to = dir.filePath(QStringLiteral("b.sh"));
    // 3 << 20 is 3145728 bytes, enough that a copy in blocks needs more than one round for any
    // block below 3 MiB.
    ASSERT_TRUE(qmWriteFile(from, QByteArray(3 << 20, 'a')));
    ::chmod(QFile::encodeName(from).constData(), 0750);
    ASSERT_TRUE(CFile::copy(CPath(from), CPath(to)));
    EXPECT_EQ(qmReadFile(to), qmReadFile(from));
    EXPECT_EQ(QFileInfo(to).permissions(), QFileInfo(from).permissions());
    // The source shrinks to 7 bytes while the target keeps 3145728, so the size check below can
    // tell an untouched target from a replaced or truncated one.
    ASSERT_TRUE(qmWriteFile(from, "changed"));
    QmLogCapture log;
    CFile file {CPath(from)};
    EXPECT_FALSE(file.copy(CPath(to), false));
    EXPECT_EQ(file.lastError(), EEXIST);
    EXPECT_EQ(qmReadFile(to).size(), 3 << 20);
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFile::copy"), qt_error_string(EEXIST)}), 1);
    // The two are "a.sh" and "b.sh". Hidden is in the filter so that a temporary file with a
    // leading dot would be counted as well. The check has to come before "open.txt" is created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // nothing left behind
    // A file still open for writing is copied with what was written.
    CFile open {CPath(dir.filePath(QStringLiteral("open.txt")))};
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.write("buffered");
    EXPECT_TRUE(open.copy(CPath(dir.filePath(QStringLiteral("open-copy.txt"))), false));
    EXPECT_EQ(qmReadFile(dir.filePath(QStringLiteral("open-copy.txt"))), QByteArray("buffered"));
}

TEST(FsFile, ARenamedFileLocksItsNewName)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const QString renamed = dir.filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(qmWriteFile(path, "abc"));
    CFile file {CPath(path)};
    ASSERT_TRUE(file.rename(CPath(renamed), false));
    ASSERT_TRUE(file.lockExclusive());
    // A second object on the new name meets the lock only if the first one locked "b.txt" and not
    // the name it was created with.
    CFile other {CPath(renamed)};
    QmLogCapture log;
    EXPECT_FALSE(other.lockForWrite());
}

TEST(FsFile, AFailedRenameStaysOnTheOldName)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    const QString taken = dir.filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(qmWriteFile(path, "a"));
    ASSERT_TRUE(qmWriteFile(taken, "b"));
    CFile file {CPath(path)};
    QmLogCapture log;
    EXPECT_FALSE(file.rename(CPath(taken), false));
    // The object may take the new name only after the rename has succeeded; otherwise later calls
    // through it would act on "b.txt", which is another file.
    EXPECT_EQ(file.fileName(), path);
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CFile::rename"), path, taken}), 1);
}

TEST(FsFile, StaticOperationsLogTheirFailures)
{
    QmTestDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    struct Case
    {
        const char* name;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"CFile::copy", [&] { return CFile::copy(CPath(missing), CPath(other)); }},
        {"CFile::rename", [&] { return CFile::rename(CPath(missing), CPath(other)); }},
        {"CFile::remove", [&] { return CFile::remove(CPath(missing)); }},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps the counts apart, so the expected number is 1 for each call
        // and not a running total.
        QmLogCapture log;
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 1) << c.name << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QString::fromLatin1(c.name), missing}), 1) << c.name;
    }
    EXPECT_FALSE(CFile::exists(CPath(missing)));
    // The link's name is "other.txt", the target of the failed copy and rename above. Creating the
    // link works because neither of them left an entry there.
    EXPECT_TRUE(CFile::link(CPath(missing), CPath(other))); // a link to a missing target is fine
    // isSymLink looks at the link itself, whereas an existence check would follow it to the
    // missing target and answer false.
    EXPECT_TRUE(QFileInfo(other).isSymLink());
}

TEST(FsFile, PermissionsCarryTheOwnerBitsIntoTheUserBits)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("p.txt"));
    ASSERT_TRUE(qmWriteFile(path, "x"));
    CFile file {CPath(path)};
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // 0x6040 is ReadOwner 0x4000 plus WriteOwner 0x2000 plus ReadGroup 0x0040. The user digit,
    // third from the right, is 0 in this value, while QFileInfo below reports both user flags for
    // the same file.
    EXPECT_EQ(int(file.permissions()), 0x6040);
    EXPECT_TRUE(QFileInfo(path).permissions().testFlag(QFile::ReadUser));
    EXPECT_TRUE(QFileInfo(path).permissions().testFlag(QFile::WriteUser));
    EXPECT_FALSE(QFileInfo(path).permissions().testFlag(QFile::ReadOther));
}

TEST(FsFilePermissions, DefaultsFromTheSettingTexts)
{
    struct Case
    {
        bool folder;
        const char* text;
        int expected;
    };
    // The expected values have four hex digits: owner, user, group, other. The first octal digit
    // fills both owner and user, so "640" becomes 0x6640. A text that is no usable mode falls back
    // to 0x6644 for files and 0x7755 for folders. What is usable depends on the kind: "773" is
    // taken for a folder but not for a file, and "644" is refused for a folder.
    const Case cases[] = {
        {false, "640", 0x6640},
        {false, "646", 0x6644},
        {false, "64", 0x6644},
        {false, "abc", 0x6644},
        {false, "", 0x6644},
        {false, "000", 0x6644},
        {true, "750", 0x7750},
        {true, "644", 0x7755},
        {true, "773", 0x7773},
        {false, "773", 0x6644},
        {false, "777", 0x7777},
        {true, "", 0x7755},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(CFilePermissions::defaultPermissionsFor(c.folder, QString::fromLatin1(c.text))), c.expected)
            << c.folder << c.text;
    }
    // No permissions at all count as supported here, although the text "000" in the table above
    // still ends in the default.
    EXPECT_TRUE(CFilePermissions::isSupported(false, QFileDevice::Permissions()));
    // "8" is not an octal digit, and the plain conversion answers 0 for it; the fallback to a
    // default belongs to defaultPermissionsFor.
    EXPECT_EQ(int(CFilePermissions::fromOctalString(QStringLiteral("8"))), 0);
    EXPECT_EQ(int(CFilePermissions::fromOctalString(QStringLiteral("755"))), 0x7755);
}

TEST(FsInfo, AttributesRoundTripThroughTheEntry)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "x"));
    CFile file {CPath(path)};
    bool supported = false;
    EXPECT_EQ(int(file.getAttributes(&supported)), 0);
    if (!supported) {
        // Without user attributes on this volume every stored value counts as equal.
        EXPECT_TRUE(file.attributesMatch(CFSInfo::Hidden));
        // The remaining checks read stored values back, which this volume cannot provide.
        return;
    }
    ASSERT_TRUE(file.setAttributes(CFSInfo::Hidden | CFSInfo::System));
    EXPECT_EQ(file.getAttributes(), CFSInfo::Hidden | CFSInfo::System);
    EXPECT_TRUE(file.attributesMatch(CFSInfo::Hidden | CFSInfo::System));
    // A match means equality, not inclusion: Hidden is set, but System is set too.
    EXPECT_FALSE(file.attributesMatch(CFSInfo::Hidden));
    // ReadOnly alone on a hidden file clears Hidden and System.
    ASSERT_TRUE(file.setAttributes(CFSInfo::ReadOnly));
    EXPECT_EQ(file.getAttributes(), CFSInfo::Attributes(CFSInfo::ReadOnly));
    // Other bits of the stored word (archive) are kept.
    ASSERT_TRUE(CFSHelper::setFileAttributes(CPath(path), CFSHelper::AttrArchive | CFSHelper::AttrReadOnly));
    ASSERT_TRUE(file.setAttributes(CFSInfo::Hidden));
    // ReadOnly was replaced by Hidden, as the new set is complete for the bits it covers, while
    // the archive bit outside that set survived.
    EXPECT_EQ(CFSHelper::getFileAttributes(CPath(path)), quint32(CFSHelper::AttrArchive | CFSHelper::AttrHidden));
    // The normal word alone means no attributes.
    ASSERT_TRUE(CFSHelper::setFileAttributes(CPath(path), CFSHelper::AttrNormal));
    EXPECT_EQ(int(file.getAttributes()), 0);
}

TEST(FsInfo, SettingPresentAttributesWritesNothing)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "x"));
    CFile file {CPath(path)};
    ASSERT_TRUE(file.setAttributes(CFSInfo::Hidden));
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // Any change from now on would get a later change time.
    ASSERT_TRUE(qmWaitFor([&before] {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > before.st_ctim.tv_sec
               || (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec > before.st_ctim.tv_nsec);
    }));
    // Nothing has to be done, and that still counts as success.
    EXPECT_TRUE(file.setAttributes(CFSInfo::Hidden));
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(before.st_ctim.tv_nsec, after.st_ctim.tv_nsec);
    EXPECT_EQ(before.st_ctim.tv_sec, after.st_ctim.tv_sec);
}

TEST(FsInfo, TimeStampsOfFilesAndFolders)
{
    QmTestDir dir;
    const QString folder = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The odd 123 and 456 milliseconds would be lost if a time were stored in whole seconds, so
    // the comparisons below notice it.
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1500000000123LL, Qt::UTC);
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1400000000456LL, Qt::UTC);
    CFile entry {CPath(folder)};
    // The last value is an invalid time; the call succeeds with the two valid ones.
    ASSERT_TRUE(entry.setTimeStamps(created, modified, QDateTime()));
    QFileInfo info(folder);
    EXPECT_EQ(info.lastModified().toMSecsSinceEpoch(), modified.toMSecsSinceEpoch());
    EXPECT_EQ(entry.getCreationTime().toMSecsSinceEpoch(), created.toMSecsSinceEpoch());

    QmLogCapture log;
    // With no valid time there is nothing to set: the answer is false, but the log stays empty, as
    // this is no failure of the file system.
    EXPECT_FALSE(entry.setTimeStamps(QDateTime(), QDateTime(), QDateTime()));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(FsInfo, CreationTimeFallsBackToTheVolumesOwn)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "x"));
    CFile file {CPath(path)};
    // No creation time has been stored for this file, so the answer has to come from somewhere
    // else than in the previous test.
    const QDateTime created = file.getCreationTime();
    ASSERT_TRUE(created.isValid());
    // qAbs allows a difference of up to 60 seconds in either direction.
    EXPECT_LE(qAbs(created.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST(FsInfo, AnEmptyPathIsRefusedWithAnAssertion)
{
    CFile file;
    QmLogCapture log;
    EXPECT_EQ(int(file.getAttributes()), 0);
    EXPECT_FALSE(file.setAttributes(CFSInfo::Hidden));
    EXPECT_FALSE(file.setTimeStamps(QDateTime::currentDateTime(), QDateTime(), QDateTime()));
    bool ok = true;
    // The qualified name selects the base class's version and not CFile's own. The flag starts as
    // true, so finding it true afterwards shows that the early return did not write to it.
    EXPECT_FALSE(file.CFSInfo::existsCS(&ok));
    EXPECT_TRUE(ok); // untouched
    // Four calls were made on the empty name, and each has to assert once: reading attributes,
    // setting them, setting times and the existence check.
    EXPECT_EQ(log.count(QStringLiteral("ASSERT"), {QStringLiteral("!m_FileName.isEmpty()")}), 4);
}
