// Blobs: importing files into the version cache, taking content back from
// the backup folder and providing a version's content for upload.

#include <sys/stat.h>

#include <QSignalSpy>

#include "LocalOpsTestUtil.h"
#include "fs/CFile.h"

namespace {

// Changes the source between the copy and the check, as another program
// writing the file at that moment would.
class ChangingImport : public CFSDBOperations
{
public:
    using CFSDBOperations::CFSDBOperations;

protected:
    // Runs inside createBlob, so the source grows by four bytes after its content was taken. The
    // copy then matches neither the size nor the MD5 of the file, and createBlob must answer Delay
    // instead of recording a version the folder no longer holds. The appended bytes stay in the
    // file for later steps of the test.
    void importCopied(const CPath& localPath) override
    {
        QFile f(localPath.toString());
        // If the file cannot be opened nothing changes, and the test that expects a Delay then
        // fails visibly.
        if (f.open(QIODevice::Append))
            f.write("more");
    }
};

} // namespace

TEST_F(LocalOpsTest, ImportCompletesTheVersionFromWhatWasCopied)
{
    const QByteArray data = QByteArray("content of the report ").repeated(100);
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/docs/"), QStringLiteral("report.txt"), data, true, &version);
    // The row was made when the file was smaller.
    version.setSize(5);
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.createBlob(file, version));
    EXPECT_EQ(ops.status(), CFSDBOperations::Success);
    // The stale 5 must give way to the bytes really copied: 22 characters repeated 100 times are
    // 2200.
    EXPECT_EQ(version.getSize(), data.size());
    EXPECT_EQ(version.getFingerprint(), localops::md5(data));
    EXPECT_FALSE(version.getResourceID().isEmpty());
    EXPECT_TRUE(version.getFlags() & CDBVersionFlag::Archived);
    EXPECT_TRUE(version.getFlags() & CDBVersionFlag::Compressed);
    EXPECT_GT(version.getArchiveTimeMSecs(), 0.0);
    EXPECT_TRUE(archiveManager()->exists(spaceID(), version.getResourceID()));

    // The cached content comes back out (the folder does not hold it).
    CDBFile elsewhere = file;
    // Changes only this copy of the record, not the row. The folder still holds the same bytes,
    // and reading them there would hide a cache that gives back nothing or the wrong content.
    elsewhere.setCurrentVersionIDInFS(0);
    ASSERT_TRUE(ops.getBlob(version, elsewhere, CPath(out(QStringLiteral("a"))), false));
    EXPECT_EQ(qmReadFile(out(QStringLiteral("a"))), data);
}

TEST_F(LocalOpsTest, ImportDelaysForAWriterOrAChangeAndLeavesTheVersion)
{
    const QByteArray data("stable text");
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("busy.txt"), data, true, &version);
    // createBlob takes the version by reference and fills it in on success, so a copy from before
    // the calls is needed to show that a delayed import left its fields alone.
    const CDBVersion before = version;
    {
        // The writer lives only in this block, so its process no longer has the file when the
        // later imports run. Waiting for ready() matters: an import started before the other
        // process has the file open would find nothing to delay for.
        LocalOpsWriterProcess writer(abs(QStringLiteral("/busy.txt")));
        ASSERT_TRUE(writer.ready());
        CFSDBOperations ops(m_Space.data(), nullptr);
        EXPECT_FALSE(ops.createBlob(file, version));
        EXPECT_EQ(ops.status(), CFSDBOperations::Delay);
        EXPECT_EQ(version.getResourceID(), before.getResourceID());
        EXPECT_EQ(version.getFlags(), before.getFlags());
    }
    ChangingImport changing(m_Space.data(), nullptr);
    EXPECT_FALSE(changing.createBlob(file, version));
    EXPECT_EQ(changing.status(), CFSDBOperations::Delay);
    EXPECT_EQ(version.getResourceID(), before.getResourceID());
    EXPECT_EQ(version.getFingerprint(), before.getFingerprint());
    EXPECT_EQ(version.getSize(), before.getSize());
    // Once the writer is gone the same import goes through.
    CFSDBOperations ops(m_Space.data(), nullptr);
    // The plain class does not append, so the source holds still this time. The file is now the 11
    // bytes of "stable text" plus the 4 of "more", and the version must record 15.
    EXPECT_TRUE(ops.createBlob(file, version));
    EXPECT_EQ(version.getSize(), data.size() + 4);
}

TEST_F(LocalOpsTest, LargeImportsAreShownAsInProcess)
{
    struct Case
    {
        qint64 size;
        int reports;
    };
    // Both sides of the limit: a file of exactly kImportReportSize bytes is reported, one byte
    // less is not.
    const Case cases[] = {{CFSDBOperations::kImportReportSize, 1}, {CFSDBOperations::kImportReportSize - 1, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray data(static_cast<int>(c.size), 'x');
        CDBVersion version;
        const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("big%1").arg(++n), data, true, &version);
        CFSDBOperations ops(m_Space.data(), nullptr);
        // Both spies must exist before createBlob, because the signals are sent while it runs.
        // Equal counts show that a file reported as delayed is also released again when the import
        // ends.
        QSignalSpy delayed(&ops, &CFSDBOperations::fileDelayed);
        QSignalSpy undelayed(&ops, &CFSDBOperations::fileUndelayed);
        ASSERT_TRUE(ops.createBlob(file, version));
        EXPECT_EQ(delayed.size(), c.reports);
        EXPECT_EQ(undelayed.size(), c.reports);
        if (c.reports) {
            // Argument 5 of the signal carries the kind of delay. It is read only where a report
            // is expected, as the list is empty in the other case.
            EXPECT_EQ(delayed.at(0).at(5).toInt(), CFSDBOperations::FDT_InProcess);
        }
    }
}

// Where getBlob finds the content, source by source.
TEST_F(LocalOpsTest, GetBlobTakesTheFirstSourceThatHoldsTheContent)
{
    // One arrangement of places that may hold the content, with the result getBlob must give. The
    // flags are independent, so a row can combine a place that fails with the one that has to step
    // in.
    struct Case
    {
        const char* name;
        bool offlineFlag; // flag set, but the offline copy is missing
        bool inFolder; // the Space file is current
        bool folderChanged; // ... but holds other content
        bool archived;
        bool schedule;
        bool delivered;
        // Downloads registered after the call. Scheduling one still makes getBlob return false,
        // since the content is not there yet.
        int downloads;
    };
    const Case cases[] = {
        {"space file", false, true, false, false, false, true, 0},
        {"changed space file, version cache", false, true, true, true, false, true, 0},
        {"missing offline copy, version cache", true, false, false, true, false, true, 0},
        {"missing offline copy, space file", true, true, false, false, false, true, 0},
        {"nothing local, download", false, false, false, false, true, false, 1},
        {"nothing local, no download", false, false, false, false, false, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The transfer manager is shared by the cases: the download left by the fifth would
        // otherwise be counted in the sixth, which expects none.
        CTransferManager::instance()->clearDownloads();
        // The number makes the bytes differ from case to case, so content left by an earlier one
        // cannot pass for this one's.
        const QByteArray data = QByteArray("version content ") + QByteArray::number(++n);
        CDBVersion version;
        CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("f%1.txt").arg(n), data, c.inFolder, &version);
        if (c.archived) {
            ASSERT_TRUE(archive(file, version, data));
        }
        else
            version.setFlag(CDBVersionFlag::Archived, false);
        if (c.offlineFlag) {
            version.setFlag(CDBVersionFlag::OfflineArchived, true);
            // The flag is stored in the row as well as in the object, because the check at the end
            // of the loop reads the row again.
            ASSERT_TRUE(CDBAPI().setVersionFlags(version.getID(), version.getFlags()));
        }
        // Written after makeFile, so the row still names this version as the one in the folder
        // while the bytes differ. getBlob has to notice that and go on to the version cache.
        if (c.folderChanged)
            writeFile(QStringLiteral("/f%1.txt").arg(n), "edited since");
        const QString target = out(QString::number(n));
        CFSDBOperations ops(m_Space.data(), nullptr);
        EXPECT_EQ(ops.getBlob(version, file, CPath(target), c.schedule), c.delivered);
        if (c.delivered) {
            EXPECT_EQ(qmReadFile(target), data);
        } else {
            EXPECT_FALSE(QFile::exists(target));
        }
        EXPECT_EQ(CTransferManager::instance()->downloads().size(), c.downloads);
        if (c.offlineFlag) {
            // Finding the offline copy missing also corrects the row, so the flag does not go on
            // claiming a copy that is gone.
            EXPECT_FALSE(CDBVersion::getVersionByID(version.getID()).getFlags() & CDBVersionFlag::OfflineArchived);
        }
    }
}

TEST_F(LocalOpsTest, BackupFolderGivesOnlyIdenticalContent)
{
    const QByteArray data("kept in the backup");
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/sub/"), QStringLiteral("b.txt"), data, false, &version);
    const QString backup = m_Space->getBackupSpaceRoot().toString();
    ASSERT_TRUE(QDir().mkpath(backup + QStringLiteral("/sub")));
    makeDir(QStringLiteral("/sub"));
    CFSDBOperations ops(m_Space.data(), nullptr);
    const CPath target(abs(QStringLiteral("/sub/b.txt")));

    // Both texts are 18 bytes long, so a comparison of sizes would accept this one; only the
    // content tells them apart.
    ASSERT_TRUE(qmWriteFile(backup + QStringLiteral("/sub/b.txt"), "other content!!!!!"));
    EXPECT_FALSE(ops.takeFromBackupFolder(file, version, target, false));
    EXPECT_FALSE(QFile::exists(target.toString()));

    ASSERT_TRUE(qmWriteFile(backup + QStringLiteral("/sub/b.txt"), data));
    EXPECT_TRUE(ops.takeFromBackupFolder(file, version, target, false));
    EXPECT_EQ(qmReadFile(target.toString()), data);
    EXPECT_TRUE(QFile::exists(backup + QStringLiteral("/sub/b.txt")));
    // The target is removed so that the next read proves a new delivery. The last argument decides
    // what becomes of the backup: false leaves it in place, true takes it away once the content is
    // delivered.
    ASSERT_TRUE(QFile::remove(target.toString()));
    EXPECT_TRUE(ops.takeFromBackupFolder(file, version, target, true));
    EXPECT_EQ(qmReadFile(target.toString()), data);
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral("/sub/b.txt")));
}

TEST_F(LocalOpsTest, ALinkInTheFolderIsNeverWrittenThrough)
{
    const QByteArray data("must stay inside");
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/sub/"), QStringLiteral("b.txt"), data, false, &version);
    const QString backup = m_Space->getBackupSpaceRoot().toString();
    ASSERT_TRUE(QDir().mkpath(backup + QStringLiteral("/sub")));
    ASSERT_TRUE(qmWriteFile(backup + QStringLiteral("/sub/b.txt"), data));
    // "sub" in the Space is a link to a folder outside it.
    const QString outside = m_Data.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(outside, abs(QStringLiteral("/sub"))));
    CFSDBOperations ops(m_Space.data(), nullptr);
    // The backup holds the right content, so the link in the target's path is the only reason to
    // refuse. Although true asks for the backup to be taken away, a refusal must leave it, or the
    // content would be lost.
    EXPECT_FALSE(ops.takeFromBackupFolder(file, version, CPath(abs(QStringLiteral("/sub/b.txt"))), true));
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_TRUE(QFile::exists(backup + QStringLiteral("/sub/b.txt")));
}
