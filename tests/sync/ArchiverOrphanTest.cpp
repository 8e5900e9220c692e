// A file copied into the version cache for a version that never commits
// (its transaction fails, or the process dies first) leaves a package that
// no version names; the version-cache clean-up collects it once it has
// ended, and the content of the version archived afterwards stays.
#include <signal.h>

#include <QDirIterator>
#include <QRandomGenerator>

#include "ArchiverTestUtil.h"
#include "QmDeadlockWatch.h"
#include "db/CDBConnectionPool.h"
#include "sync/CCleanupArchiveTask.h"
#include "sync/CVersionCache.h"

namespace {

// The clean-up on the test's thread, always allowed to go on.
class OrphanCleanupRun : public CCleanupArchiveTask
{
public:
    using CCleanupArchiveTask::CCleanupArchiveTask;

protected:
    bool keepGoing() override { return true; }
};

// Larger than a package, so that the file gets a package of its own that
// ends with the next addition.
QByteArray orphanContent()
{
    QByteArray data(3 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(4711);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / int(sizeof(quint32)));
    return data;
}

void orphanKillAtStep(int step)
{
    if (step == CVersionCache::eBackupCleared)
        ::raise(SIGKILL);
}

} // namespace

class ArchiverOrphanTest : public ArchiverTest
{
protected:
    // The package files of the version cache.
    QStringList packageFiles() const
    {
        QStringList files;
        QDirIterator it(m_Data.filePath(QStringLiteral("versionCache")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().dir().dirName().size() == 2)
                files << path;
        }
        files.sort();
        return files;
    }

    // The big file is queued; the caller makes its first archiving fail.
    void queueBigFile()
    {
        writeFile(QStringLiteral("/big.bin"), orphanContent());
        queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("big.bin"), false)});
    }

    // After the failed first copy: the retry archives the file (ending the
    // orphan's package), the clean-up runs once the orphan is old enough,
    // and only the orphan goes.
    void retryAndCollect(const QString& orphan)
    {
        ASSERT_EQ(versionCount(), 0);
        ASSERT_EQ(packageFiles(), QStringList {orphan});
        runArchiver();
        EXPECT_TRUE(queuedEvents().isEmpty());
        ASSERT_EQ(versionCount(), 1);
        ASSERT_EQ(packageFiles().size(), 2);

        // Recently ended packages are left alone: their versions may be
        // about to commit.
        OrphanCleanupRun cleanup(archiveManager());
        EXPECT_EQ(cleanup.collectOrphanedPackages(), 0);
        EXPECT_EQ(packageFiles().size(), 2);
        ASSERT_TRUE(sql(QStringLiteral("UPDATE tbl_package SET StatusUpdateTime = 1000")));
        EXPECT_TRUE(cleanup.process());
        EXPECT_EQ(packageFiles().size(), 1);
        EXPECT_FALSE(packageFiles().contains(orphan));
        CDBQuery rows = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_package WHERE Status = 5"));
        ASSERT_TRUE(rows.execute());
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.value(0).toInt(), 0);

        // The committed version reads back whole.
        const CDBFile file = liveRow(QStringLiteral("/"), QStringLiteral("big.bin"));
        ASSERT_FALSE(file.isEmpty());
        const CDBVersion version = CDBVersion::getVersionByID(file.getCurrentVersionIDInFS());
        CFSDBOperations ops(m_Space.data(), nullptr);
        ASSERT_TRUE(ops.getBlob(version, file, CPath(out(QStringLiteral("big"))), false));
        EXPECT_EQ(qmReadFile(out(QStringLiteral("big"))), orphanContent());
    }
};

// The transaction of the version fails after the copy.
TEST_F(ArchiverOrphanTest, FailedTransactionLeavesAPackageTheCleanUpCollects)
{
    queueBigFile();
    ASSERT_TRUE(sql(QStringLiteral(
        "CREATE TRIGGER orphan_refuse BEFORE INSERT ON tbl_version BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    runArchiver();
    ASSERT_TRUE(sql(QStringLiteral("DROP TRIGGER orphan_refuse")));
    EXPECT_EQ(queuedEvents().size(), 1);
    const QStringList files = packageFiles();
    ASSERT_EQ(files.size(), 1);
    retryAndCollect(files.first());
}

// The process is killed between the copy and the commit.
TEST_F(ArchiverOrphanTest, ProcessKilledBeforeTheCommitLeavesAPackageTheCleanUpCollects)
{
    queueBigFile();
    const QmChildRun child = qmRunInChild([this] {
        // Connections of its own; the parent's stay untouched.
        CDBConnectionPool::removeAll();
        CVersionCache::setAddStepHook(&orphanKillAtStep);
        runArchiver();
        return 1;
    });
    ASSERT_EQ(child.signal, SIGKILL) << child.describe();
    // The parent opens the cache again as a new start would.
    archiveManager()->forgetVersionCache(spaceID());
    EXPECT_EQ(queuedEvents().size(), 1);
    const QStringList files = packageFiles();
    ASSERT_EQ(files.size(), 1);
    retryAndCollect(files.first());
}

// A snapshot's package is named by its snapshot row, not by a version: it is
// no orphan however long its upload takes.
TEST_F(ArchiverOrphanTest, ASnapshotsPackageIsNoOrphan)
{
    const QString source = m_Data.filePath(QStringLiteral("snapshot-file"));
    ASSERT_TRUE(qmWriteFile(source, orphanContent()));
    QByteArray packageID;
    QByteArray md5;
    QString why;
    const QByteArray snapshotGID("S0000000000000000000000000000001");
    ASSERT_TRUE(archiveManager()->copyIn(spaceID(), CPath(source), snapshotGID, &packageID, &md5, true, &why))
        << why.toStdString();
    quint32 snapshotID = 0;
    ASSERT_TRUE(CDBAPI().insertSnapshot(spaceID(), 1, QStringLiteral("1.0"), snapshotGID, QStringLiteral("0"),
                                        packageID, 1000.0, QByteArray("D0000000000000000000000000000001"),
                                        orphanContent().size(), md5, 0, QByteArray(), &snapshotID));
    // Its upload is prepared (the package ends and is encrypted with the
    // Space's key) and then waits long.
    m_Space->record().SpaceKeyText = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    QByteArray blobMd5;
    bool needsUpload = false;
    qint64 blobSize = 0;
    ASSERT_TRUE(archiveManager()->prepareForUpload(spaceID(), packageID, &blobMd5, &needsUpload, &blobSize, &why))
        << why.toStdString();
    ASSERT_TRUE(sql(QStringLiteral("UPDATE tbl_package SET StatusUpdateTime = 1000")));
    CDBQuery status = CDBAPI().getPackage(packageID);
    ASSERT_TRUE(status.next());
    ASSERT_EQ(status.getInt(QStringLiteral("Status")), int(CVersionCache::S_NEW));
    status.clear();

    OrphanCleanupRun cleanup(archiveManager());
    EXPECT_EQ(cleanup.collectOrphanedPackages(), 0);
    EXPECT_TRUE(archiveManager()->exists(spaceID(), packageID));
    EXPECT_EQ(packageFiles().size(), 1);
}
