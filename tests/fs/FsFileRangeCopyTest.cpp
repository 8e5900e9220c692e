// Copies of a file's range inside the kernel: what arrives, where the target's
// position ends, and the refusals a caller falls back from.

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "fs/CFSDescriptor.h"
#include "fs/CFileRangeCopy.h"

namespace {

QByteArray rangeCopyContent(int size)
{
    // The bytes start out undefined and are all set by the loop. The fixed seed gives the same
    // content in every run, and irregular data shows a copy taken from the wrong offset.
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator rng(4711);
    for (char& c : data)
        c = char(rng.generate() & 0xFF);
    return data;
}

int rangeCopyOpen(const QString& path, int flags)
{
    // The mode matters only together with O_CREAT, which no caller here passes. A failed open
    // returns -1.
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
}

} // namespace

TEST(FsFileRangeCopy, CopiesTheRangeAtTheTargetsPosition)
{
    QmTestDir dir;
    const QByteArray source = rangeCopyContent(3 << 20);
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("source")), source));
    struct Case
    {
        const char* name;
        qint64 offset;
        qint64 length;
        QByteArray before; // already in the target, which continues after it
        bool ok;
    };
    // A range must lie wholly inside the source: 10 bytes from size - 10 are fine, 11 are refused
    // rather than cut short. A length of zero succeeds.
    const Case cases[] = {
        {"the whole file", 0, source.size(), {}, true},
        {"a middle piece after bytes of the target's own", 12345, 1 << 20, QByteArray("head"), true},
        {"nothing", 100, 0, {}, true},
        {"up to the source's end", source.size() - 10, 10, {}, true},
        {"beyond the source's end", source.size() - 10, 11, {}, false},
        {"a negative offset", -1, 10, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QStringLiteral("target"));
        // Writes the target anew, so nothing of the previous case remains.
        ASSERT_TRUE(qmWriteFile(target, c.before));
        const CFSDescriptor in(rangeCopyOpen(dir.filePath(QStringLiteral("source")), O_RDONLY));
        const CFSDescriptor out(rangeCopyOpen(target, O_WRONLY));
        ASSERT_GE(in.get(), 0);
        ASSERT_GE(out.get(), 0);
        // A fresh descriptor stands at 0, and without this step the copy would overwrite "head"
        // instead of following it.
        ASSERT_EQ(::lseek(out.get(), 0, SEEK_END), off_t(c.before.size()));
        errno = 0;
        EXPECT_EQ(CFileRangeCopy::copy(in.get(), c.offset, out.get(), c.length), c.ok);
        if (!c.ok) {
            // The caller learns the reason from errno, so a refusal must set it; which value is
            // left open.
            EXPECT_NE(errno, 0);
            continue;
        }
        // The position moves past the copied bytes: 4 + 1048576 = 1048580 in the second case, so
        // further writes continue there.
        EXPECT_EQ(::lseek(out.get(), 0, SEEK_CUR), off_t(c.before.size() + c.length));
        // The source's own position never moves.
        EXPECT_EQ(::lseek(in.get(), 0, SEEK_CUR), off_t(0));
        EXPECT_EQ(qmReadFile(target), c.before + source.mid(int(c.offset), int(c.length)));
    }
}

TEST(FsFileRangeCopy, RefusesATargetItCannotWriteInTheKernel)
{
    QmTestDir dir;
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("source")), rangeCopyContent(4096)));
    const CFSDescriptor in(rangeCopyOpen(dir.filePath(QStringLiteral("source")), O_RDONLY));
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    // The read end stays open during the attempt, so the refusal is not merely that of a pipe
    // without a reader.
    const CFSDescriptor reader(ends[0]);
    const CFSDescriptor writer(ends[1]);
    // A pipe, and a target opened for appending only.
    errno = 0;
    EXPECT_FALSE(CFileRangeCopy::copy(in.get(), 0, writer.get(), 4096));
    EXPECT_NE(errno, 0);
    const QString appended = dir.filePath(QStringLiteral("appended"));
    ASSERT_TRUE(qmWriteFile(appended, QByteArray()));
    // With O_APPEND each write goes to the end of the file, whatever the position of the
    // descriptor.
    const CFSDescriptor append(rangeCopyOpen(appended, O_WRONLY | O_APPEND));
    errno = 0;
    EXPECT_FALSE(CFileRangeCopy::copy(in.get(), 0, append.get(), 4096));
    EXPECT_NE(errno, 0);
    // Nothing may have been written before the refusal, or a caller that falls back to an ordinary
    // copy would store bytes twice.
    EXPECT_EQ(qmReadFile(appended), QByteArray());
}
