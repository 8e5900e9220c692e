// Case-exact existence and the check for names that differ only in letter
// case, on the test folder's own volume and, where a FAT image can be
// mounted (root with vfat in the kernel), on a volume that finds names in
// any case.

#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "fs/CFSHelper.h"
#include "fs/CFile.h"
#include "fs/CFolderCaseNames.h"

namespace {

// A small FAT file system in an image file, mounted on a folder for the
// test's lifetime.
class QmFatMount
{
public:
    explicit QmFatMount(const QmTestDir& dir)
        : m_Image(dir.filePath(QStringLiteral("fat.img")))
        , m_Folder(dir.filePath(QStringLiteral("fat")))
    {
        if (::geteuid() != 0
            || QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), {"/usr/sbin", "/sbin"}).isEmpty())
            return;
        QFile image(m_Image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(8 << 20))
            return;
        image.close();
        if (QProcess::execute(QStringLiteral("/usr/sbin/mkfs.vfat"), {QStringLiteral("-q"), m_Image}) != 0
            && QProcess::execute(QStringLiteral("/sbin/mkfs.vfat"), {QStringLiteral("-q"), m_Image}) != 0)
            return;
        if (!QDir().mkpath(m_Folder))
            return;
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), m_Image, m_Folder});
        m_Mounted = mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    ~QmFatMount()
    {
        if (m_Mounted)
            ::umount2(QFile::encodeName(m_Folder).constData(), MNT_DETACH);
    }
    QmFatMount(const QmFatMount&) = delete;
    QmFatMount& operator=(const QmFatMount&) = delete;
    bool mounted() const { return m_Mounted; }
    QString path(const QString& name) const { return m_Folder + QLatin1Char('/') + name; }

private:
    QString m_Image;
    QString m_Folder;
    bool m_Mounted = false;
};

struct CaseNamesCase
{
    const char* name;
    bool exactly; // CFile::existsCS
    bool otherCase; // CFolderCaseNames::holdsOtherCase
    bool pattern; // a name FAT does not take
};

// The folder holds "Report.TXT", "b.txt" and "f[1]*.txt".
const CaseNamesCase kCaseNamesCases[] = {
    {"Report.TXT", true, false, false},
    {"report.txt", false, true, false},
    {"REPORT.TXT", false, true, false},
    {"b.txt", true, false, false},
    {"B.TXT", false, true, false},
    {"f[1]*.txt", true, false, true},
    {"F[1]*.TXT", false, true, true},
    // Characters of a name pattern are letters of a name here.
    {"f1x.txt", false, false, true},
    {"missing.txt", false, false, false},
};

void fillCaseNamesFolder(const std::function<QString(const QString&)>& path, bool fat)
{
    for (const char* name : {"Report.TXT", "b.txt"}) {
        ASSERT_TRUE(qmWriteFile(path(QString::fromLatin1(name)), "x")) << name;
    }
    if (!fat) {
        ASSERT_TRUE(qmWriteFile(path(QStringLiteral("f[1]*.txt")), "x"));
    }
}

void checkCaseNamesCases(const std::function<QString(const QString&)>& path, bool fat)
{
    CFolderCaseNames names;
    for (const CaseNamesCase& c : kCaseNamesCases) {
        if (fat && c.pattern)
            continue;
        const CPath place(path(QString::fromLatin1(c.name)));
        EXPECT_EQ(CFile::existsCS(place), c.exactly) << c.name;
        bool ok = false;
        EXPECT_EQ(names.holdsOtherCase(place, &ok), c.otherCase) << c.name;
        EXPECT_TRUE(ok) << c.name;
    }
    // All of them from one reading of the folder.
    EXPECT_EQ(names.reads(), 1);
}

} // namespace

TEST(FsFolderCaseNames, CaseExactExistenceOnThisVolume)
{
    QmTestDir dir;
    const auto path = [&](const QString& name) { return dir.filePath(QStringLiteral("d/") + name); };
    fillCaseNamesFolder(path, false);
    checkCaseNamesCases(path, false);
}

TEST(FsFolderCaseNames, CaseExactExistenceOnAFatVolume)
{
    QmTestDir dir;
    QmFatMount fat(dir);
    if (!fat.mounted())
        GTEST_SKIP() << "a FAT image cannot be mounted here (needs root, mkfs.vfat and vfat in the kernel)";
    bool ok = false;
    ASSERT_TRUE(CFSHelper::isCaseInsensitiveVolume(CPath(fat.path(QString())), &ok));
    const auto path = [&](const QString& name) { return fat.path(QStringLiteral("d/") + name); };
    fillCaseNamesFolder(path, true);
    checkCaseNamesCases(path, true);
}

// A change from outside makes the next look-up read the folder again; a
// name the process added itself is known without a second reading.
TEST(FsFolderCaseNames, TheFolderIsReadAgainOnlyAfterAChangeFromOutside)
{
    QmTestDir dir;
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("d/one.txt")), "1"));
    CFolderCaseNames names;
    bool ok = false;
    EXPECT_FALSE(names.holdsOtherCase(CPath(dir.filePath(QStringLiteral("d/TWO.txt"))), &ok));
    EXPECT_TRUE(ok);
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("d/two.txt")), "2"));
    names.noteAdded(CPath(dir.filePath(QStringLiteral("d/two.txt"))));
    EXPECT_TRUE(names.holdsOtherCase(CPath(dir.filePath(QStringLiteral("d/TWO.txt"))), &ok));
    EXPECT_EQ(names.reads(), 1);

    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("d/Three.txt")), "3"));
    // As a change a clock tick later leaves the folder's time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1500000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(QStringLiteral("d"))).constData(), times, 0), 0);
    EXPECT_TRUE(names.holdsOtherCase(CPath(dir.filePath(QStringLiteral("d/three.txt"))), &ok));
    EXPECT_EQ(names.reads(), 2);

    // A folder that is not there holds nothing, and says so.
    EXPECT_FALSE(names.holdsOtherCase(CPath(dir.filePath(QStringLiteral("none/x.txt"))), &ok));
    EXPECT_TRUE(ok);
}
