// The move of the data directory at start, through the real program: a
// destination holding another installation's database is refused (and the
// wish forgotten), the new place's lock is taken over, and a destination in
// use by another running program stops the boot.
#include <cerrno>
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "HeadlessProgram.h"
#include "QmTestUtil.h"

namespace {

bool dataMoveSizedFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Whether another process could lock the folder's lock file now.
bool dataMoveLockFree(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/.lock")).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // a folder cleaned up entirely holds no lock
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

class DataMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Program.start();
        ASSERT_TRUE(m_Program.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(m_Program.output());
        ASSERT_TRUE(m_Program.waitUntilServing());
        m_Program.signal(SIGTERM);
        ASSERT_EQ(m_Program.waitForExit(), 0) << qPrintable(m_Program.output());
        m_CurrentSize = QFileInfo(database(m_Program.dataFolder())).size();
        ASSERT_GT(m_CurrentSize, 0);
    }
    static QString database(const QString& folder) { return folder + QStringLiteral("/quillmere.sqlite"); }
    // The settings page records the wish in the settings file.
    bool askForMove(const QString& folder) const
    {
        return qmWriteFile(m_Program.dataFolder() + QStringLiteral("/quillmere.settings"),
            "[Settings]\nnew-data-path=" + folder.toUtf8() + "\n");
    }
    QString destination() const { return m_Dir.filePath(QStringLiteral("moved")); }

    QmTestDir m_Dir;
    HeadlessProgram m_Program {m_Dir.path()};
    qint64 m_CurrentSize = 0;
};


// More than three times our database's size is another installation's.
TEST_F(DataMoveTest, LargerDatabaseAtTheDestinationIsRefusedAndForgotten)
{
    ASSERT_TRUE(dataMoveSizedFile(database(destination()), 3 * m_CurrentSize + 1));
    ASSERT_TRUE(askForMove(destination()));
    m_Program.start();
    EXPECT_EQ(m_Program.waitForExit(), 1) << qPrintable(m_Program.output());
    EXPECT_TRUE(m_Program.output().contains(QStringLiteral("seems to be already in use by another installation")))
        << qPrintable(m_Program.output());
    EXPECT_EQ(QFileInfo(database(destination())).size(), 3 * m_CurrentSize + 1);
    EXPECT_TRUE(dataMoveLockFree(destination()));

    // The wish is forgotten: the next start boots from the old place.
    m_Program.start();
    ASSERT_TRUE(m_Program.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(m_Program.output());
    EXPECT_FALSE(m_Program.output().contains(QStringLiteral("Moving"))) << qPrintable(m_Program.output());
    ASSERT_TRUE(m_Program.waitUntilServing());
    EXPECT_FALSE(dataMoveLockFree(m_Program.dataFolder()));
    m_Program.signal(SIGTERM);
    EXPECT_EQ(m_Program.waitForExit(), 0);
}

// Three times the size is still an earlier copy of ours: the data moves and
// the program keeps the new place locked, the old one free.
TEST_F(DataMoveTest, MoveHandsTheNewPlacesLockToTheKernel)
{
    ASSERT_TRUE(dataMoveSizedFile(database(destination()), 3 * m_CurrentSize));
    ASSERT_TRUE(askForMove(destination()));
    m_Program.start();
    ASSERT_TRUE(m_Program.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(m_Program.output());
    ASSERT_TRUE(m_Program.waitUntilServing()) << qPrintable(m_Program.output());
    EXPECT_TRUE(m_Program.output().contains(QStringLiteral("Moving Quillmere Data location"))) << qPrintable(m_Program.output());
    EXPECT_FALSE(dataMoveLockFree(destination()));
    EXPECT_TRUE(dataMoveLockFree(m_Program.dataFolder()));
    m_Program.signal(SIGTERM);
    EXPECT_EQ(m_Program.waitForExit(), 0) << qPrintable(m_Program.output());
    EXPECT_TRUE(dataMoveLockFree(destination()));
    EXPECT_NE(QFileInfo(database(destination())).size(), 3 * m_CurrentSize);
}

// A destination that another running program uses is not touched.
TEST_F(DataMoveTest, DestinationInUseStopsTheBoot)
{
    QmTestDir other;
    HeadlessProgram holder(other.path());
    holder.start();
    ASSERT_TRUE(holder.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(holder.output());
    ASSERT_TRUE(holder.waitUntilServing()) << qPrintable(holder.output());
    const QString used = holder.dataFolder();

    ASSERT_TRUE(askForMove(used));
    m_Program.start();
    EXPECT_EQ(m_Program.waitForExit(), 1) << qPrintable(m_Program.output());
    EXPECT_FALSE(m_Program.output().contains(QStringLiteral("Moving"))) << qPrintable(m_Program.output());
    EXPECT_TRUE(holder.isRunning());
    EXPECT_TRUE(QFileInfo(database(used)).isFile());
    EXPECT_TRUE(QFileInfo(database(m_Program.dataFolder())).isFile());
    holder.signal(SIGTERM);
    EXPECT_EQ(holder.waitForExit(), 0) << qPrintable(holder.output());
}
