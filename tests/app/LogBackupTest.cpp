// The log folder's upkeep: old folders moved over, text logs zipped at
// 30 MiB, zips kept up to 29 MiB, crash reports and the file-manager
// extension's log collected.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>

#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "app/CLogBackup.h"

namespace {

// Makes a file of the given length by resizing it, without writing any content. This keeps files
// of many MiB cheap, as the tests need their size and not their bytes.
bool logBackupSizedFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Sorted by name and limited to the folder itself, so the results can be compared with a fixed
// list.
QStringList logBackupNames(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

// An archive that cannot be opened gives an empty list, so comparing with the expected names also
// fails for a broken zip.
QStringList logBackupZipEntries(const QString& path)
{
    QuaZip archive(path);
    return archive.open(QuaZip::mdUnzip) ? archive.getFileNameList() : QStringList();
}

} // namespace

class LogBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both places the backup collects from are redirected into the test's folder, so that the
        // machine's own crash reports and extension log are neither found nor moved.
        CTestSeam::setFoldersForTests(m_Dir.filePath(QStringLiteral("dumps")),
            m_Dir.filePath(QStringLiteral("run/quillmere-Overlays/quillmere-shell-extension.log")));
    }
    void TearDown() override { CTestSeam::setFoldersForTests(QString(), QString()); }

    QString logs() const { return m_Dir.filePath(QStringLiteral("logs")); }

    QmTestDir m_Dir;
};


// The limit counts log.log and notes.txt together and is inclusive: 31457280 is 30 * 1024 * 1024,
// and one byte less leaves both files alone. keep.dat does not count, as its 5 bytes would lift
// the smaller case to 31457284 and over the limit.
TEST_F(LogBackupTest, TextLogsAreZippedFromThirtyMebibytes)
{
    struct Case
    {
        qint64 total;
        bool zipped;
    };
    for (const Case& c : {Case {31457279, false}, Case {31457280, true}}) {
        SCOPED_TRACE(c.total);
        // Files and zips of the previous round would otherwise add to this round's counts.
        QDir(logs()).removeRecursively();
        ASSERT_TRUE(logBackupSizedFile(logs() + QStringLiteral("/log.log"), c.total - 1000));
        ASSERT_TRUE(logBackupSizedFile(logs() + QStringLiteral("/notes.txt"), 1000));
        ASSERT_TRUE(logBackupSizedFile(logs() + QStringLiteral("/keep.dat"), 5));
        // Starts as the opposite of the expected result, so the check shows that the call really
        // sets it.
        bool crashReport = true;
        ASSERT_TRUE(CLogBackup().saveAndBackupLogs(CPath(), CPath(logs()), &crashReport));
        EXPECT_FALSE(crashReport);
        const QStringList zips = logBackupNames(logs(), QStringLiteral("*_logs.zip"));
        EXPECT_EQ(zips.size(), c.zipped ? 1 : 0);
        EXPECT_EQ(QFile::exists(logs() + QStringLiteral("/log.log")), !c.zipped);
        EXPECT_EQ(QFile::exists(logs() + QStringLiteral("/notes.txt")), !c.zipped);
        EXPECT_TRUE(QFile::exists(logs() + QStringLiteral("/keep.dat")));
        if (c.zipped) {
            QStringList entries = logBackupZipEntries(logs() + QLatin1Char('/') + zips.value(0));
            entries.sort();
            EXPECT_EQ(entries, (QStringList {QStringLiteral("log.log"), QStringLiteral("notes.txt")}));
        }
    }
}

// Kept from the newest on while the sum fits: a and b make 20 MiB, and c would make 30, above 29.
// d goes too, although its single byte would still fit beside a and b: once the limit is passed,
// everything older is removed.
TEST_F(LogBackupTest, ZipsBeyondTwentyNineMebibytesGoOldestFirst)
{
    const qint64 mib = 1024 * 1024;
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char* name;
        qint64 size;
        int ageSeconds;
    } zips[] = {{"a.zip", 10 * mib, 10}, {"b.zip", 10 * mib, 20}, {"c.zip", 10 * mib, 30}, {"d.zip", 1, 40}};
    for (const auto& z : zips) {
        const QString path = logs() + QLatin1Char('/') + QLatin1String(z.name);
        ASSERT_TRUE(logBackupSizedFile(path, z.size));
        QFile file(path);
        // The file must be open for its time to be set. ReadWrite keeps the length given above,
        // where WriteOnly would truncate it to 0.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-z.ageSeconds), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(CLogBackup().removeOldBackups(CPath(logs())));
    EXPECT_EQ(logBackupNames(logs(), QStringLiteral("*.zip")), (QStringList {QStringLiteral("a.zip"), QStringLiteral("b.zip")}));
}

// Of the two dumps only the program's own is zipped and removed; Other.dmp stays where it was. The
// extension's log is moved into the log folder under a new name, not zipped.
TEST_F(LogBackupTest, CrashReportsAndTheExtensionLogAreCollected)
{
    const QString dumps = m_Dir.filePath(QStringLiteral("dumps"));
    ASSERT_TRUE(qmWriteFile(dumps + QStringLiteral("/Quillmere.dmp"), "crash report"));
    ASSERT_TRUE(qmWriteFile(dumps + QStringLiteral("/Other.dmp"), "not ours"));
    const QString extensionLog = CLogBackup::shellExtLogPath();
    ASSERT_TRUE(qmWriteFile(extensionLog, "extension"));

    bool crashReport = false;
    ASSERT_TRUE(CLogBackup().saveAndBackupLogs(CPath(), CPath(logs()), &crashReport));
    EXPECT_TRUE(crashReport);
    const QStringList reports = logBackupNames(logs(), QStringLiteral("*_crashreport.zip"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(logBackupZipEntries(logs() + QLatin1Char('/') + reports.first()),
        QStringList {QStringLiteral("Quillmere.dmp")});
    EXPECT_FALSE(QFile::exists(dumps + QStringLiteral("/Quillmere.dmp")));
    EXPECT_TRUE(QFile::exists(dumps + QStringLiteral("/Other.dmp")));
    const QStringList moved = logBackupNames(logs(), QStringLiteral("*_shellExt.log"));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(qmReadFile(logs() + QLatin1Char('/') + moved.first()), "extension");
    EXPECT_FALSE(QFile::exists(extensionLog));

    // Nothing left to collect: no report, nothing moved.
    crashReport = true;
    ASSERT_TRUE(CLogBackup().saveAndBackupLogs(CPath(), CPath(logs()), &crashReport));
    EXPECT_FALSE(crashReport);
    // The one report is still that of the first run, so the second run added none.
    EXPECT_EQ(logBackupNames(logs(), QStringLiteral("*_crashreport.zip")).size(), 1);
}

// The old folder's logs move into the new one; a copy that fails keeps the
// old folder with everything in it.
TEST_F(LogBackupTest, OldFolderIsRemovedOnlyAfterItWasCopied)
{
    const QString old = m_Dir.filePath(QStringLiteral("old-logs"));
    ASSERT_TRUE(qmWriteFile(old + QStringLiteral("/log.log"), "old log"));
    ASSERT_TRUE(qmWriteFile(old + QStringLiteral("/sub/x.txt"), "x"));
    ASSERT_TRUE(CLogBackup().saveAndBackupLogs(CPath(old), CPath(logs()), nullptr));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(qmReadFile(logs() + QStringLiteral("/log.log")), "old log");
    EXPECT_EQ(qmReadFile(logs() + QStringLiteral("/sub/x.txt")), "x");

    // A folder in the new place where the old one has a file: the copy fails.
    const QString failing = m_Dir.filePath(QStringLiteral("failing-logs"));
    ASSERT_TRUE(qmWriteFile(failing + QStringLiteral("/clash.log"), "kept"));
    ASSERT_TRUE(QDir().mkpath(logs() + QStringLiteral("/clash.log/inside")));
    // The call reports success although the old folder could not be taken over, so a caller cannot
    // learn of the failed copy from the result.
    EXPECT_TRUE(CLogBackup().saveAndBackupLogs(CPath(failing), CPath(logs()), nullptr));
    EXPECT_EQ(qmReadFile(failing + QStringLiteral("/clash.log")), "kept");
}

// Every rotation hands over a file of the same name; each zip is kept.
TEST_F(LogBackupTest, RotatedLogsOfOneNameAreAllKept)
{
    for (const char* content : {"first", "second", "third"}) {
        ASSERT_TRUE(qmWriteFile(logs() + QStringLiteral("/log.log"), content));
        ASSERT_TRUE(CLogBackup().backupLog(CPath(logs() + QStringLiteral("/log.log")), CPath(logs())));
        // The source must be gone after each round, or the next round would not be a fresh log of
        // the same name.
        EXPECT_FALSE(QFile::exists(logs() + QStringLiteral("/log.log")));
    }
    EXPECT_EQ(logBackupNames(logs(), QStringLiteral("log*.zip")).size(), 3);
    // The first zip gets the plain name; the names of the later two are left open and only their
    // number is checked.
    EXPECT_TRUE(QFile::exists(logs() + QStringLiteral("/log.log.zip")));
    // A log that does not exist is reported as a failure.
    EXPECT_FALSE(CLogBackup().backupLog(CPath(logs() + QStringLiteral("/gone.log")), CPath(logs())));
}
