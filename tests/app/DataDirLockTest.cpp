// The lock file of a data directory: one holder at a time, the file is kept
// (never unlinked under a holder), its path is taken as it is written.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "QmTestUtil.h"
#include "app/CStartUp.h"
#include "app/QtLockedFile.h"

namespace {

CPath dataDirLockPath(const QString& folder)
{
    QDir().mkpath(folder);
    return CPath(folder + QStringLiteral("/.lock"));
}

} // namespace

TEST(DataDirLockTest, OneHolderAtATimeAndTheFileStays)
{
    QmTestDir dir;
    const CPath path = dataDirLockPath(dir.filePath(QStringLiteral("data")));
    std::unique_ptr<QtLockedFile> holder;
    ASSERT_TRUE(CStartUp::checkDataDirLock(holder, path));
    EXPECT_TRUE(holder->isLocked());
    EXPECT_EQ(qmFileMode(path.toString()), 0600u);
    // Taking it again through the same object is no new attempt.
    EXPECT_TRUE(CStartUp::checkDataDirLock(holder, path));

    // Another open file of the same lock (as another process has) is refused
    // after its tries, and takes it once the holder is gone.
    std::unique_ptr<QtLockedFile> other;
    EXPECT_FALSE(CStartUp::checkDataDirLock(other, path));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->isLocked());
    holder.reset();
    EXPECT_TRUE(QFileInfo(path.toString()).isFile()) << "the lock file must never be removed";
    EXPECT_TRUE(CStartUp::checkDataDirLock(other, path));
    other.reset();
    EXPECT_TRUE(QFileInfo(path.toString()).isFile());

    // A refused object that never held the lock leaves the file as well.
    std::unique_ptr<QtLockedFile> third;
    ASSERT_TRUE(CStartUp::checkDataDirLock(third, path));
    std::unique_ptr<QtLockedFile> refused;
    EXPECT_FALSE(CStartUp::checkDataDirLock(refused, path));
    refused.reset();
    EXPECT_TRUE(third->isLocked());
    EXPECT_TRUE(QFileInfo(path.toString()).isFile());
}

// Folders that differ only in letter case are different data directories:
// each has its own lock.
TEST(DataDirLockTest, FoldersDifferingInCaseLockApart)
{
    QmTestDir dir;
    std::unique_ptr<QtLockedFile> upper;
    std::unique_ptr<QtLockedFile> lower;
    ASSERT_TRUE(CStartUp::checkDataDirLock(upper, dataDirLockPath(dir.filePath(QStringLiteral("Data")))));
    ASSERT_TRUE(CStartUp::checkDataDirLock(lower, dataDirLockPath(dir.filePath(QStringLiteral("data")))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Data/.lock"))).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("data/.lock"))).isFile());
}

// What cannot be opened as the lock file is refused, and a symbolic link in
// its place is not followed.
TEST(DataDirLockTest, UnusableLockFileIsRefused)
{
    QmTestDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/.lock")));
    std::unique_ptr<QtLockedFile> lock;
    EXPECT_FALSE(CStartUp::checkDataDirLock(lock, CPath(folder + QStringLiteral("/.lock"))));
    EXPECT_FALSE(QFile::exists(target));

    std::unique_ptr<QtLockedFile> missing;
    EXPECT_FALSE(CStartUp::checkDataDirLock(missing, CPath(dir.filePath(QStringLiteral("no/such/folder/.lock")))));
}
