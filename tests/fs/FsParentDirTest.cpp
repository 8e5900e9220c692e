// Reaching an entry below a root without following links, and the writes
// that act on the folder so reached.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "fs/CFSParentDir.h"

// The fixture puts a folder "outside" next to the root and two links inside the root that lead to
// it. A call that follows one of these links leaves its mark in "outside", where the tests look
// for it.
class FsParentDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = m_Dir.filePath(QStringLiteral("root"));
        m_Outside = m_Dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(m_Root + QStringLiteral("/a/b")));
        ASSERT_TRUE(QDir().mkpath(m_Outside));
        // QFile::link takes the target first and the name of the new link second.
        ASSERT_TRUE(QFile::link(m_Outside, m_Root + QStringLiteral("/linked")));
        ASSERT_TRUE(QFile::link(m_Outside, m_Root + QStringLiteral("/a/inner")));
        // A regular file in the middle of a path, for the case where a component exists but cannot
        // be entered.
        ASSERT_TRUE(qmWriteFile(m_Root + QStringLiteral("/plain"), "x"));
    }
    // The relative part must begin with a slash, because it is appended to the root as plain text.
    CPath in(const QString& relative) const { return CPath(m_Root + relative); }

    QmTestDir m_Dir;
    QString m_Root;
    QString m_Outside;
};

TEST_F(FsParentDir, ResolvesOnlyRealFoldersBelowTheRoot)
{
    struct Case
    {
        const char* entry;
        bool create;
        CFSParentDir::State state;
    };
    // The rows with create set differ in what stands in the way: "/new/one" may be made, while
    // "/linked/deeper" has to stop at the link before anything is made behind it.
    const Case cases[] = {
        {"/top.txt", false, CFSParentDir::eOpen},
        {"/a/b/c.txt", false, CFSParentDir::eOpen},
        {"/linked/x.txt", false, CFSParentDir::eLinked},
        {"/a/inner/x.txt", false, CFSParentDir::eLinked},
        {"/linked/deeper/x.txt", true, CFSParentDir::eLinked},
        {"/plain/x.txt", false, CFSParentDir::eLinked},
        {"/missing/x.txt", false, CFSParentDir::eMissing},
        {"/new/one/x.txt", true, CFSParentDir::eOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CFSParentDir parent(CPath(m_Root), in(QString::fromLatin1(c.entry)), c.create);
        EXPECT_EQ(parent.state(), c.state);
        EXPECT_EQ(parent.isOpen(), c.state == CFSParentDir::eOpen);
    }
    EXPECT_TRUE(QDir(m_Root + QStringLiteral("/new/one")).exists());
    // With "/linked/deeper/x.txt" and create set, a followed link would have left a folder
    // "deeper" here.
    EXPECT_TRUE(QDir(m_Outside).isEmpty());
    // Outside the root, or the root itself, is never reached.
    for (const QString& entry : QStringList {m_Outside + QStringLiteral("/x"), m_Root, m_Dir.path()}) {
        // The braces matter: with parentheses, CPath(m_Root) and CPath(entry) would be read as
        // parameters, and the line would declare a function.
        CFSParentDir parent {CPath(m_Root), CPath(entry)};
        EXPECT_EQ(parent.state(), CFSParentDir::eOutside) << entry.toStdString();
    }
}

TEST_F(FsParentDir, WritesActOnTheReachedFolder)
{
    CFSParentDir dir(CPath(m_Root), in(QStringLiteral("/a/b/made")));
    ASSERT_TRUE(dir.isOpen());
    EXPECT_EQ(dir.entryKind(), 0);
    ASSERT_TRUE(dir.makeDir(0755));
    EXPECT_EQ(dir.entryKind(), 2);
    EXPECT_TRUE(dir.removeDir());

    // A copy keeps its source's times and never drops the owner's access.
    const QString source = m_Dir.filePath(QStringLiteral("source"));
    ASSERT_TRUE(qmWriteFile(source, "payload"));
    // The first element is the access time, the second the modification time. The 123000000
    // nanoseconds show whether the copy keeps fractions of a second.
    struct timespec times[2] = {{1500000000, 0}, {1600000000, 123000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0044), 0);
    CFSParentDir target(CPath(m_Root), in(QStringLiteral("/a/copy")));
    qint64 written = 0;
    ASSERT_TRUE(CFSParentDir::copyInto(CPath(source), target, false, &written));
    // "payload" has 7 bytes.
    EXPECT_EQ(written, 7);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(m_Root + QStringLiteral("/a/copy")).constData(), &st), 0);
    // The source's mode is 0044, so the expected 0644 is that mode with the owner's read and write
    // added: 0044 | 0600.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123000000);
    // An existing entry stays unless it may be replaced; no temporary is left.
    ASSERT_TRUE(qmWriteFile(source, "newer payload"));
    // The same target object serves several copies, so it has to stay usable after a refused one.
    EXPECT_FALSE(CFSParentDir::copyInto(CPath(source), target, false));
    EXPECT_EQ(qmReadFile(m_Root + QStringLiteral("/a/copy")), QByteArray("payload"));
    EXPECT_TRUE(CFSParentDir::copyInto(CPath(source), target, true));
    EXPECT_EQ(qmReadFile(m_Root + QStringLiteral("/a/copy")), QByteArray("newer payload"));
    // The one file is "copy": "b" is a folder and "inner" a link to a folder. QDir::Hidden makes a
    // leftover with a leading dot count too.
    EXPECT_EQ(QDir(m_Root + QStringLiteral("/a")).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A link as the entry itself is replaced by a rename, never written through.
    const QString victim = m_Outside + QStringLiteral("/victim");
    ASSERT_TRUE(qmWriteFile(victim, "outside"));
    ASSERT_TRUE(QFile::link(victim, m_Root + QStringLiteral("/a/b/ln")));
    CFSParentDir ln(CPath(m_Root), in(QStringLiteral("/a/b/ln")));
    EXPECT_EQ(ln.entryKind(), 3);
    // O_TRUNC would empty the victim as soon as the link was followed, which the comparison with
    // "outside" further down would show.
    EXPECT_LT(ln.openEntry(O_WRONLY | O_TRUNC), 0);
    EXPECT_TRUE(CFSParentDir::copyInto(CPath(source), ln, true));
    EXPECT_EQ(qmReadFile(victim), QByteArray("outside"));

    CFSParentDir from(CPath(m_Root), in(QStringLiteral("/a/copy")));
    CFSParentDir to(CPath(m_Root), in(QStringLiteral("/a/b/moved")));
    EXPECT_TRUE(CFSParentDir::rename(from, to, true));
    // The last argument works the other way round than in copyInto: with true, the move to a free
    // name succeeds, and the move onto the existing "ln" is refused with EEXIST.
    EXPECT_FALSE(CFSParentDir::rename(to, ln, true));
    EXPECT_EQ(errno, EEXIST);
    // The refused rename must leave its source in place, or there would be nothing to remove here.
    EXPECT_TRUE(to.removeFile());
}
