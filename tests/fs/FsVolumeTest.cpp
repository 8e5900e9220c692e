/*
 * Asks the file and volume classes about the real file system, mostly in a fresh temporary folder,
 * and checks the answers. What depends on the machine, such as sizes, type and serial number, is
 * compared with a second source or a range instead of a fixed number. The services behind
 * IVolumeSpaceProvider, IVolumeLookup and IDataDirectoryTree are reached through current(). A
 * replacement set with setOverride is seen by every later caller of current(), so the test that
 * sets one must also take it away.
 */
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "fs/CFSHelper.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/CFileInfo.h"
#include "fs/IDataDirectoryTree.h"
#include "fs/IVolumeLookup.h"
#include "fs/IVolumeSpaceProvider.h"

TEST(FsFileInfo, ExistenceWithExactCaseTable)
{
    QmTestDir dir;
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("Docs/UPPER.TXT")), "x"));
    // The two filters differ in the kind of entry alone; Hidden and System are in both, so a wrong
    // answer cannot come from those attributes.
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QDir::Filters folders = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    struct Case
    {
        const char* name;
        Qt::CaseSensitivity cs;
        QDir::Filters filters;
        bool expected;
    };
    // With Qt::CaseSensitive the folder part has to match as well: "docs/UPPER.TXT" is not found
    // although the file name is exact. Qt::CaseInsensitive finds "Docs/Upper.txt", but a file that
    // is not there stays missing. The rows with the folder filter show that an existing file does
    // not pass as a folder.
    const Case cases[] = {
        {"Docs/UPPER.TXT", Qt::CaseSensitive, files, true},
        {"Docs/Upper.txt", Qt::CaseSensitive, files, false},
        {"Docs/Upper.txt", Qt::CaseInsensitive, files, true},
        {"docs/UPPER.TXT", Qt::CaseSensitive, files, false},
        {"Docs/missing.txt", Qt::CaseSensitive, files, false},
        {"Docs/missing.txt", Qt::CaseInsensitive, files, false},
        {"Docs/UPPER.TXT", Qt::CaseSensitive, folders, false},
        {"Docs", Qt::CaseSensitive, folders, true},
        {"DOCS", Qt::CaseSensitive, folders, false},
    };
    QmLogCapture log;
    for (const Case& c : cases) {
        const CFileInfo info(CPath(dir.filePath(QString::fromLatin1(c.name))));
        EXPECT_EQ(info.exists(c.cs, c.filters), c.expected) << c.name << int(c.cs);
    }
    // A missing entry is an ordinary answer and must not be logged as critical.
    EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 0);
}

TEST(FsFileInfo, TheListingWalkFindsACaseDifferenceAbove)
{
    QmTestDir dir;
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("Top/Mid/f.txt")), "x"));
    // Starts as false, so the check below shows that the call itself set it.
    bool ok = false;
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::CaseSensitive | QDir::NoDotAndDotDot;
    EXPECT_EQ(findEntriesCaseSensitive(CPath(dir.filePath(QStringLiteral("Top/Mid/f.txt"))), filters, &ok).size(), 1);
    EXPECT_TRUE(ok);
    // On this volume the name "top" cannot be opened at all, so the entry is
    // missing in that case either way.
    EXPECT_TRUE(findEntriesCaseSensitive(CPath(dir.filePath(QStringLiteral("Top/MID/f.txt"))), filters, &ok).isEmpty());
}

// Both objects are made before the file exists and are kept while it is written and removed. An
// object that remembered an earlier answer would fail one of the checks.
TEST(FsFileInfo, CachingIsOff)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // Braces, because CFileInfo first(CPath(path)) would declare a function with a parameter named
    // path.
    const CFileInfo first {CPath(path)};
    const CFileInfo second {CPath(path)};
    EXPECT_FALSE(first.exists());
    ASSERT_TRUE(qmWriteFile(path, "abc"));
    EXPECT_TRUE(first.exists());
    EXPECT_EQ(second.size(), 3);
    QFile::remove(path);
    EXPECT_FALSE(second.exists(Qt::CaseSensitive, QDir::Files | QDir::NoDotAndDotDot));
}

TEST(FsFileInfo, PermissionsWithoutUserBits)
{
    QmTestDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(path, "abc"));
    QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    // The owner's read and write are 0x4000 and 0x2000 and the group's read is 0x0040, together
    // 0x6040. The user bits 0x0400 and 0x0200, which describe the current user, must not appear
    // although they were passed to setPermissions.
    EXPECT_EQ(int(CFileInfo(CPath(path)).permissions()), 0x6040);
}

TEST(FsVolume, TheTestFoldersVolume)
{
    QmTestDir dir;
    QmLogCapture log;
    CFSVolumeInfo volume {CPath(dir.path())};
    ASSERT_TRUE(volume.isValid());
    // The root path is either a prefix of the folder or "/" itself.
    EXPECT_TRUE(CPath(dir.path()).startsWith(volume.getRootPath()) || volume.getRootPath().isRoot());
    EXPECT_GT(volume.getTotalSize(), 0);
    EXPECT_GE(volume.getFreeSize(), 0);
    EXPECT_LE(volume.getFreeSize(), volume.getTotalSize());
    EXPECT_FALSE(volume.getFileSystemName().isEmpty());
    // The name has to be in upper case because fsTypeFromName knows its names in that form; "ntfs"
    // gives UNKNOWN in the table further down.
    EXPECT_EQ(volume.getFileSystemName(), volume.getFileSystemName().toUpper());
    EXPECT_EQ(volume.getFsType(), CFSVolumeInfo::fsTypeFromName(volume.getFileSystemName()));
    EXPECT_NE(volume.getDriveType(), CFSVolumeInfo::UnknownDrive);
    EXPECT_NE(volume.getSerialNumber(), 0u);
    EXPECT_FALSE(volume.isReadOnly());
    EXPECT_EQ(log.count(QStringLiteral("[Critical]")), 0) << log.lines().join('\n').toStdString();

    bool ok = false;
    // None of the last three parts exists, yet the type is that of the volume they would be
    // created on.
    EXPECT_EQ(
        CFSVolumeInfo::getFsTypeByPath(CPath(dir.filePath(QStringLiteral("not/yet/there"))), &ok), volume.getFsType());
    EXPECT_TRUE(ok);
    QFile file(dir.filePath(QStringLiteral("h")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The handle is valid only while the file is open, so the file must not be closed before this
    // call.
    EXPECT_EQ(CFSVolumeInfo::getFsTypeByHandle(file.handle(), &ok), volume.getFsType());
    EXPECT_TRUE(ok);

    // A copy keeps its numbers when the original is refreshed.
    const CFSVolumeInfo copy = volume;
    EXPECT_TRUE(volume.refresh());
    EXPECT_EQ(copy.getRootPath(), volume.getRootPath());
    // Asking by the volume's root gives the same serial number as asking by a folder inside it, so
    // the number identifies the volume and not the path.
    EXPECT_EQ(CFSVolumeInfo(volume.getRootPath()).getSerialNumber(), volume.getSerialNumber());
}

// Without a replacement the services answer for real: the room of the test
// folder's volume, told apart by its device; nothing for a missing path.
TEST(FsVolume, TheRealServicesAnswerWithoutAReplacement)
{
    QmTestDir dir;
    const CPath folder(dir.path());
    CVolumeSpace space;
    ASSERT_TRUE(IVolumeSpaceProvider::current()->query(folder, &space));
    const CFSVolumeInfo volume(folder);
    EXPECT_EQ(space.rootPath, volume.getRootPath());
    EXPECT_GT(space.totalBytes, 0);
    EXPECT_GE(space.freeBytes, 0);
    EXPECT_LE(space.freeBytes, space.totalBytes);
    // The keyword struct is needed, since the function stat hides the type of the same name.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &st), 0);
    // The serial is the device number from stat, so paths on one device get the same value.
    EXPECT_EQ(space.serial, quint64(st.st_dev));

    QmLogCapture log;
    CVolumeSpace none;
    EXPECT_FALSE(IVolumeSpaceProvider::current()->query(CPath(), &none));
    // Unlike getFsTypeByPath, the query does not fall back to an existing parent: a missing path
    // fails.
    EXPECT_FALSE(IVolumeSpaceProvider::current()->query(CPath(dir.filePath(QStringLiteral("missing"))), &none));
    // A failed query must not leave half an answer in the caller's object.
    EXPECT_TRUE(none.rootPath.isEmpty());

    EXPECT_TRUE(IVolumeLookup::current()->folderExists(folder));
    EXPECT_EQ(IVolumeLookup::current()->volumeFacts(folder).rootPath, volume.getRootPath());
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("logs/a.log")), "four"));
    // "four" has 4 bytes, and the file lies in the one subfolder that is named.
    EXPECT_EQ(IDataDirectoryTree::current()->measure(folder, {QStringLiteral("logs")}), 4);
}

// A replacement answers while it is in place; taking it away brings the real
// one back.
TEST(FsVolume, AReplacementAnswersUntilItIsTakenAway)
{
    // The replacement lives on the test's stack and is handed over as a plain pointer, so it must
    // be taken away before the test returns. The checks in between are EXPECT and not ASSERT,
    // which could return early and leave the pointer behind.
    struct FullVolume : IVolumeSpaceProvider
    {
        bool query(const CPath& path, CVolumeSpace* space) const override
        {
            space->rootPath = path;
            space->totalBytes = 100;
            space->freeBytes = 0;
            return true;
        }
    } full;
    IVolumeSpaceProvider* const real = IVolumeSpaceProvider::current();
    IVolumeSpaceProvider::setOverride(&full);
    CVolumeSpace space;
    // The path does not exist, so success can come only from the replacement; the same query fails
    // at the end, when the real service is back.
    EXPECT_TRUE(IVolumeSpaceProvider::current()->query(CPath(QStringLiteral("/nowhere")), &space));
    EXPECT_EQ(space.freeBytes, 0);
    IVolumeSpaceProvider::setOverride(nullptr);
    EXPECT_EQ(IVolumeSpaceProvider::current(), real);
    EXPECT_FALSE(IVolumeSpaceProvider::current()->query(CPath(QStringLiteral("/nowhere")), &space));
}

// The path lies below the mount point, so the root has to be found by going up to "/proc". The
// type is UNKNOWN although the name is known, because this file system has no type of its own.
TEST(FsVolume, ProcFileSystemIsItsOwnVolume)
{
    const CFSVolumeInfo volume {CPath(QStringLiteral("/proc/self"))};
    EXPECT_EQ(volume.getRootPath(), CPath(QStringLiteral("/proc")));
    EXPECT_EQ(volume.getFileSystemName(), QStringLiteral("PROC"));
    EXPECT_EQ(volume.getFsType(), CFSVolumeInfo::UNKNOWN);
}

TEST(FsVolume, AnEmptyPathGivesAnInvalidValue)
{
    // With parentheses, CPath() would be read as a function type and the line would declare a
    // function.
    const CFSVolumeInfo volume {CPath()};
    EXPECT_FALSE(volume.isValid());
    // The sizes are -1, not 0, because 0 free bytes is a real answer for a full volume.
    EXPECT_EQ(volume.getTotalSize(), -1);
    EXPECT_EQ(volume.getFreeSize(), -1);
    EXPECT_EQ(volume.getSerialNumber(), 0u);
    EXPECT_EQ(volume.getFsType(), CFSVolumeInfo::UNKNOWN);
    EXPECT_EQ(volume.getDriveType(), CFSVolumeInfo::UnknownDrive);
    EXPECT_TRUE(volume.getVolumeName().isEmpty());
}

TEST(FsVolume, FileSystemTypesByName)
{
    struct Case
    {
        const char* name;
        CFSVolumeInfo::FsType type;
    };
    // Several names share a type: FAT, FAT32, EXFAT and VFAT all give FAT. A real file system
    // without a type of its own, such as TMPFS, gives UNKNOWN just like the empty name, and the
    // match is exact in case.
    const Case cases[] = {
        {"", CFSVolumeInfo::UNKNOWN},
        {"NTFS", CFSVolumeInfo::NTFS},
        {"FAT", CFSVolumeInfo::FAT},
        {"FAT32", CFSVolumeInfo::FAT},
        {"EXFAT", CFSVolumeInfo::FAT},
        {"VFAT", CFSVolumeInfo::FAT},
        {"EXT4", CFSVolumeInfo::EXT},
        {"BTRFS", CFSVolumeInfo::BTRFS},
        {"XFS", CFSVolumeInfo::XFS},
        {"NFS4", CFSVolumeInfo::NFS},
        {"CIFS", CFSVolumeInfo::SMB},
        {"ISO9660", CFSVolumeInfo::CDFS},
        {"UDF", CFSVolumeInfo::UDF},
        {"TMPFS", CFSVolumeInfo::UNKNOWN},
        {"ntfs", CFSVolumeInfo::UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFSVolumeInfo::fsTypeFromName(QString::fromLatin1(c.name)), c.type) << c.name;
    EXPECT_EQ(CFSVolumeInfo::toDriveType(3), CFSVolumeInfo::FixedDrive);
    // A number without a matching drive type gives UnknownDrive instead of being cast as it is.
    EXPECT_EQ(CFSVolumeInfo::toDriveType(9), CFSVolumeInfo::UnknownDrive);
}

TEST(FsVolume, CaseSensitivityOfTheTestVolume)
{
    QmTestDir dir;
    bool ok = false;
    const bool insensitive = CFSHelper::isCaseInsensitiveVolume(CPath(dir.path()), &ok);
    EXPECT_TRUE(ok);
    const CFSVolumeInfo volume {CPath(dir.path())};
    // The expected answer follows from the type of whatever volume holds the temporary folder:
    // case is ignored on FAT and SMB and counts on the others.
    EXPECT_EQ(insensitive, volume.getFsType() == CFSVolumeInfo::FAT || volume.getFsType() == CFSVolumeInfo::SMB);
}
