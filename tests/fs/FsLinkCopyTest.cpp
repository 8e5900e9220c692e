/*
 * Checks how file and folder copies behave when symbolic links stand in the source, in the target
 * or on the way to either. The fixture builds a small tree in a temporary directory, and the tests
 * add real links to it and judge the outcome by what is then on disk. The folder tests also count
 * the entries of a tree, so that a stray file written through a link shows up wherever in the tree
 * it lands. The last test needs no tree and checks which names the filter takes for temporary
 * files of a copy.
 */
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "fs/CDir.h"
#include "fs/CFSFilter.h"
#include "fs/CFile.h"

static bool fsLinkMake(const QString& target, const QString& link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// lstat looks at the link itself, so a link whose target is missing still counts as one, where
// stat would follow it and fail. A path that does not exist gives false.
static bool fsLinkIsLink(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

static int fsLinkCountEntries(const QString& root)
{
    int n = 0;
    // System is needed for broken links to be listed. Links to folders count as one entry and are
    // not entered, because FollowSymlinks is not set. A missing root gives 0 as well.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// source/top.txt, source/sub/f.txt and an empty folder "outside" beside them.
class FsLinkCopy : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Source = m_Dir.filePath(QStringLiteral("source"));
        m_Outside = m_Dir.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(qmWriteFile(m_Source + QStringLiteral("/top.txt"), "top"));
        ASSERT_TRUE(qmWriteFile(m_Source + QStringLiteral("/sub/f.txt"), "f"));
        ASSERT_TRUE(QDir().mkpath(m_Outside));
    }

    QmTestDir m_Dir;
    QString m_Source;
    QString m_Outside;
};

TEST_F(FsLinkCopy, AForcedCopyNeverWritesThroughALinkInTheTarget)
{
    const QString target = m_Dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    // The link has the name of the source's own subfolder, so a walk that followed it would write
    // f.txt into the outside folder and raise its count from 0 to 1.
    ASSERT_TRUE(fsLinkMake(m_Outside, target + QStringLiteral("/sub")));
    CDir dir {CPath(m_Source)};
    QmLogCapture log;
    // With force the walk goes on past the refused folder.
    EXPECT_TRUE(dir.copyTo(CPath(target), true));
    EXPECT_EQ(qmReadFile(target + QStringLiteral("/top.txt")), QByteArray("top"));
    EXPECT_TRUE(fsLinkIsLink(target + QStringLiteral("/sub")));
    EXPECT_EQ(fsLinkCountEntries(m_Outside), 0);
    EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CDir::copyRecursively")}), 1);

    // A target that is itself a link is refused, with or without force.
    const QString linkedTarget = m_Dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(fsLinkMake(m_Outside, linkedTarget));
    for (bool force : {true, false}) {
        EXPECT_FALSE(dir.copyRecursively(CPath(m_Source), CPath(linkedTarget), force));
        EXPECT_EQ(fsLinkCountEntries(m_Outside), 0);
    }
}

TEST_F(FsLinkCopy, ACopyIntoItselfThroughALinkIsRefused)
{
    const QString alias = m_Dir.filePath(QStringLiteral("alias"));
    ASSERT_TRUE(fsLinkMake(m_Source, alias));
    // This is 3 here: top.txt, sub and sub/f.txt. The alias lies beside the source and is not
    // counted.
    const int entries = fsLinkCountEntries(m_Source);
    CDir dir {CPath(m_Source)};
    for (bool force : {true, false}) {
        // Neither path starts with the text of the source path, so comparing strings would not
        // notice the nesting. In the second one "deeper" does not exist yet, so the check has to
        // work from the part of the path that does. The entry count also catches a folder created
        // before the refusal.
        for (const QString& target : QStringList {
                 QString(alias + QStringLiteral("/copy")), QString(alias + QStringLiteral("/sub/deeper/copy"))}) {
            SCOPED_TRACE(target.toStdString());
            QmLogCapture log;
            EXPECT_FALSE(dir.copyTo(CPath(target), force));
            EXPECT_EQ(fsLinkCountEntries(m_Source), entries);
            EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("CDir::copyRecursively")}), 1);
        }
    }
    // The source reached through the link is the same tree too.
    EXPECT_FALSE(dir.copyRecursively(CPath(alias), CPath(m_Source + QStringLiteral("/copy")), true));
    EXPECT_EQ(fsLinkCountEntries(m_Source), entries);
}

TEST_F(FsLinkCopy, AFileCopyTakesALinkAsALinkUnlessAskedToFollow)
{
    const QString secret = m_Outside + QStringLiteral("/secret.txt");
    ASSERT_TRUE(qmWriteFile(secret, "secret"));
    const QString link = m_Source + QStringLiteral("/link");
    ASSERT_TRUE(fsLinkMake(secret, link));
    const QString dangling = m_Source + QStringLiteral("/dangling");
    // Nothing ever exists at this target, so a copy that tried to open what the link leads to
    // could not succeed.
    ASSERT_TRUE(fsLinkMake(m_Outside + QStringLiteral("/none"), dangling));

    struct Case
    {
        const char* name;
        std::function<bool(const QString& from, const QString& to)> copy;
    };
    const Case cases[] = {
        {"static", [](const QString& from, const QString& to) { return CFile::copy(CPath(from), CPath(to)); }},
        {"member", [](const QString& from, const QString& to) { return CFile(CPath(from)).copy(CPath(to), false); }},
        {"unchanged",
            [](const QString& from, const QString& to) {
                return CFile::copyUnchanged(CPath(from), CPath(to)) == CFile::CopySuccess;
            }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& from : {link, dangling}) {
            // The counter runs on across all cases, giving copy1 to copy6, because a name used
            // twice would be refused as an existing target.
            const QString to = m_Dir.filePath(QStringLiteral("copy%1").arg(++n));
            EXPECT_TRUE(c.copy(from, to));
            EXPECT_TRUE(fsLinkIsLink(to));
            EXPECT_EQ(QFileInfo(to).symLinkTarget(), QFileInfo(from).symLinkTarget());
        }
    }
    // Asked to follow, the copy holds what the link leads to.
    const QString followed = m_Dir.filePath(QStringLiteral("followed"));
    EXPECT_TRUE(CFile::copy(CPath(link), CPath(followed), true));
    EXPECT_FALSE(fsLinkIsLink(followed));
    EXPECT_EQ(qmReadFile(followed), QByteArray("secret"));
    const QString followedByMember = m_Dir.filePath(QStringLiteral("followed2"));
    EXPECT_TRUE(CFile(CPath(link)).copy(CPath(followedByMember), false, true));
    EXPECT_EQ(qmReadFile(followedByMember), QByteArray("secret"));
    // A copy never replaces what is already there, link or not.
    EXPECT_FALSE(CFile::copy(CPath(link), CPath(followed)));
    EXPECT_EQ(qmReadFile(followed), QByteArray("secret"));
}

TEST(FsLinkCopyFilter, TheCopyTemporaryNameIsIgnored)
{
    const CFSFilter filter;
    struct Case
    {
        const char* path;
        bool ignored;
    };
    // The suffix counts only at the end of the last path component, and its case is ignored. In
    // the matching rows six letters or digits follow the dash; "abc" has three and does not match,
    // and neither does a file inside a folder with such a name.
    const Case cases[] = {
        {"/a/report.docx.~qmcopy-Ab12Cd", true},
        {"/report.docx.~QMCOPY-000000", true},
        {"/a/b/photo.jpg.~qmcopy-zZ9yY8", true},
        {"/a/report.~qmcopy.docx", false},
        {"/a/report.docx.~qmcopy-abc", false},
        {"/a/report.docx.~qmcopy-Ab12Cd/inside.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter.match(CPath(QString::fromUtf8(c.path))), c.ignored) << c.path;
}
