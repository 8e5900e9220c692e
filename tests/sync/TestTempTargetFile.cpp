// Files written in full before they appear under their name, among them files
// large enough that their first windows go to the disk while the writing
// goes on.

#include <QDir>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "sync/CTempTargetFile.h"

namespace {

QByteArray tempTargetContent(int length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char(i * 31 + (i >> 11));
    return bytes;
}

// Entries of the folder other than the target itself: temporary names left.
QStringList tempTargetLeftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Written in pieces of uneven size, with the first bytes rewritten at the end
// as a zip writer does with its headers: the committed file holds exactly the
// final content, for sizes below, at and well past the write-behind window.
TEST(CTempTargetFile, CommittedContentIsExactAtEverySize)
{
    QmTestDir dir;
    const int sizes[] = {0, 5, 8 * 1024 * 1024, 8 * 1024 * 1024 + 1, 21 * 1024 * 1024 + 333};
    for (int size : sizes) {
        SCOPED_TRACE(size);
        const QString target = dir.filePath(QStringLiteral("target"));
        ASSERT_TRUE(qmWriteFile(target, QByteArray("old content")));
        QByteArray content = tempTargetContent(size);
        CTempTargetFile file{CPath(target)};
        ASSERT_TRUE(file.open()) << file.errorString().toStdString();
        int at = 0;
        int step = 1;
        while (at < size) {
            const int n = qMin(step, size - at);
            ASSERT_EQ(file.device().write(content.constData() + at, n), n);
            at += n;
            step = step * 3 + 7;
            if (step > 3 * 1024 * 1024)
                step = 4093;
        }
        if (size >= 4) {
            content.replace(0, 4, "HEAD");
            ASSERT_TRUE(file.device().seek(0));
            ASSERT_EQ(file.device().write("HEAD", 4), 4);
            ASSERT_TRUE(file.device().seek(size));
        }
        // Nothing is seen under the name before the commit.
        EXPECT_EQ(qmReadFile(target), QByteArray("old content"));
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_TRUE(qmReadFile(target) == content);
        EXPECT_EQ(tempTargetLeftovers(dir.path()), QStringList{QStringLiteral("target")});
    }
}

// Dropped after several windows went to the disk: the target keeps its old
// content and no temporary file is left.
TEST(CTempTargetFile, DiscardAfterWriteBehindLeavesTheTarget)
{
    QmTestDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(qmWriteFile(target, QByteArray("old content")));
    const QByteArray content = tempTargetContent(19 * 1024 * 1024);
    {
        CTempTargetFile file{CPath(target)};
        ASSERT_TRUE(file.open());
        for (int at = 0; at < content.size(); at += 256 * 1024)
            ASSERT_EQ(file.device().write(content.constData() + at, 256 * 1024), 256 * 1024);
        file.discard();
        EXPECT_FALSE(file.device().isOpen());
    }
    {
        // The destructor drops it the same way.
        CTempTargetFile file{CPath(target)};
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.device().write(content), content.size());
    }
    EXPECT_EQ(qmReadFile(target), QByteArray("old content"));
    EXPECT_EQ(tempTargetLeftovers(dir.path()), QStringList{QStringLiteral("target")});
}
