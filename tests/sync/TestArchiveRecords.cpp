// The package records and the size accounting of the archive manager, the
// failed addition that restores its package, and the upload preparation of
// packages that are nowhere.

#include <QFileInfo>

#include "VersionCacheTestUtil.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/IVersionCacheHook.h"
#include "db/CDBTransactionGuard.h"

namespace {

QString s_GrowPath;

// Appends to the source once the package is backed up, as another program
// writing the file during the copy would.
void recordsGrowSource(int step)
{
    if (step != CVersionCache::eBackupFlagged || s_GrowPath.isEmpty())
        return;
    QFile file(s_GrowPath);
    if (file.open(QIODevice::Append))
        file.write(QByteArray(4096, 'g'));
    s_GrowPath.clear();
}

} // namespace

class ArchiveRecords : public VersionCacheTestBase
{
protected:
    static void expectTotalsMatchReload()
    {
        const ArchiveManagerSizeInfo running = archiveManager()->getSizeInfo();
        ASSERT_TRUE(archiveManager()->loadPackageTotals(true));
        const ArchiveManagerSizeInfo reloaded = archiveManager()->getSizeInfo();
        EXPECT_EQ(running.cleanableSize, reloaded.cleanableSize);
        EXPECT_EQ(running.nonCleanableSize, reloaded.nonCleanableSize);
    }

    // Moves a package row to a status and books it as the clean-up does.
    static void moveTo(const QByteArray& id, int status)
    {
        qint64 size = 0;
        const int old = vctest::packageStatus(id, &size);
        ASSERT_TRUE(CDBAPI().setPackageStatus(id, status));
        archiveManager()->bookStatusChange(old, status, size);
    }
};

TEST_F(ArchiveRecords, StatusesCountInTheirAccountingClasses)
{
    struct Case
    {
        int status;
        CArchiveManager::AccountingClass expected;
    };
    const Case cases[] = {
        {0, CArchiveManager::eCountedNowhere}, {1, CArchiveManager::eCleanable},
        {2, CArchiveManager::eCleanable},      {3, CArchiveManager::eCleanable},
        {4, CArchiveManager::eCleanable},      {5, CArchiveManager::eNonCleanable},
        {6, CArchiveManager::eCleanable},      {7, CArchiveManager::eNonCleanable},
        {8, CArchiveManager::eCountedNowhere}, {9, CArchiveManager::eCleanable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CArchiveManager::accountingClass(c.status), c.expected) << c.status;
    }

    // Every status, reached from every start, keeps the running totals equal
    // to a reload from the database.
    const int starts[] = {CVersionCache::S_NEW, CVersionCache::S_DOWNLOADED, CVersionCache::S_REMOTE};
    int n = 0;
    for (const int start : starts) {
        for (int status = 0; status <= 9; ++status) {
            const QByteArray id = vctest::entryName(++n);
            ASSERT_TRUE(CDBAPI().insertPackage(vctest::kSpaceID, id, 1000 * n, start, 0));
            archiveManager()->bookStatusChange(CVersionCache::S_REMOTE, start, 1000 * n);
            moveTo(id, status);
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(start).arg(status).toStdString());
            expectTotalsMatchReload();
        }
    }
}

TEST_F(ArchiveRecords, RecordOperationsKeepTheTotals)
{
    // A queued download becomes a local package.
    const QByteArray queued = vctest::entryName(1);
    ASSERT_TRUE(CDBAPI().insertPackage(vctest::kSpaceID, queued, 0, CVersionCache::S_REMOTE, 0));
    const qint64 cleanable = archiveManager()->getSizeInfo().cleanableSize;
    ASSERT_TRUE(archiveManager()->addPackageToDB(vctest::kSpaceID, queued, 7000));
    EXPECT_EQ(vctest::packageStatus(queued), CVersionCache::S_DOWNLOADED);
    EXPECT_EQ(archiveManager()->getSizeInfo().cleanableSize, cleanable + 7000);
    // Without a row one is made.
    const QByteArray unknown = vctest::entryName(2);
    ASSERT_TRUE(archiveManager()->addPackageToDB(vctest::kSpaceID, unknown, 3000));
    EXPECT_EQ(vctest::packageStatus(unknown), CVersionCache::S_DOWNLOADED);
    // A new local package leaves the cache with its record.
    const QByteArray local = add(3, 5000);
    ASSERT_TRUE(m_Cache->endPackage(local, false));
    qint64 size = 0;
    ASSERT_EQ(vctest::packageStatus(local, &size), CVersionCache::S_NEW);
    const qint64 nonCleanable = archiveManager()->getSizeInfo().nonCleanableSize;
    ASSERT_TRUE(archiveManager()->removePackageFromDB(local, size, true));
    EXPECT_EQ(vctest::packageStatus(local), -1);
    EXPECT_EQ(archiveManager()->getSizeInfo().nonCleanableSize, nonCleanable - size);
    // A remote row stays as it is.
    ASSERT_TRUE(archiveManager()->removePackageFromDB(queued, 7000, false));
    EXPECT_EQ(vctest::packageStatus(queued), CVersionCache::S_REMOTE);
    ASSERT_TRUE(archiveManager()->removePackageFromDB(queued, 0, false));
    // An upload moves a new package into the cleanable class.
    const QByteArray uploaded = add(4, 5000);
    ASSERT_TRUE(m_Cache->endPackage(uploaded, false));
    ASSERT_TRUE(archiveManager()->uploadComplete(vctest::kSpaceID, uploaded));
    EXPECT_EQ(vctest::packageStatus(uploaded), CVersionCache::S_UPLOADED);
    expectTotalsMatchReload();
}

// Callers whose package file is already gone know no size and pass 0: the
// bytes booked for the row leave the totals all the same.
TEST_F(ArchiveRecords, RemovingAPackageOfUnknownSizeUnbooksItsRow)
{
    const QByteArray downloaded = vctest::entryName(1);
    ASSERT_TRUE(CDBAPI().insertPackage(vctest::kSpaceID, downloaded, 0, CVersionCache::S_REMOTE, 0));
    const ArchiveManagerSizeInfo before = archiveManager()->getSizeInfo();
    ASSERT_TRUE(archiveManager()->addPackageToDB(vctest::kSpaceID, downloaded, 9000));
    ASSERT_EQ(archiveManager()->getSizeInfo().cleanableSize, before.cleanableSize + 9000);
    ASSERT_TRUE(archiveManager()->removePackageFromDB(downloaded, 0, true));
    EXPECT_EQ(vctest::packageStatus(downloaded), -1);
    EXPECT_EQ(archiveManager()->getSizeInfo().cleanableSize, before.cleanableSize);
    expectTotalsMatchReload();
}

TEST_F(ArchiveRecords, FailedAdditionRestoresItsPackageAtOnce)
{
    const QByteArray package = add(1, 3000);
    ASSERT_FALSE(package.isEmpty());
    const QString path = m_Cache->packagePath(package, false).toString();
    const QByteArray before = qmReadFile(path);
    const CPath growing = source(2, 50000);
    s_GrowPath = growing.toString();
    CVersionCache::setAddStepHook(&recordsGrowSource);
    QByteArray id;
    QString why;
    const bool ok = m_Cache->copyIn(nullptr, growing, vctest::entryName(2), &id, nullptr, false, &why);
    CVersionCache::setAddStepHook(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(id.isEmpty());
    EXPECT_TRUE(why.contains(QLatin1String("changed"))) << why.toStdString();
    // The package is as it was, and the journal claims no backup any more.
    EXPECT_EQ(qmReadFile(path), before);
    CPackageLog log;
    ASSERT_TRUE(log.openPackageLog(CPath(m_Archive), vctest::spaceGlobalID()));
    EXPECT_FALSE(log.containsBackup);
    // The next addition goes on in the same package.
    EXPECT_EQ(add(3, 3000), package);
    EXPECT_TRUE(readsBack(package, 1, 3000));
    EXPECT_TRUE(readsBack(package, 3, 3000));
    EXPECT_TRUE(vctest::unzipTests(path));
}

TEST_F(ArchiveRecords, UploadPreparationOfPackages)
{
    const quint32 id = 41;
    auto space = QSharedPointer<CSpace>::create(id);
    space->record().GlobalID = QByteArray("SPACE00000000000000000000000041X");
    space->record().Phase = CSpace::P_ACTIVE;
    spaceManager()->addSpace(space);
    const CPath savedArchive = archiveManager()->getArchivePath();
    archiveManager()->setPaths(CPath(m_Archive), CPath());
    archiveManager()->forgetVersionCache(id);
    struct Case
    {
        const char* name;
        int rowStatus; // -1: no row
        bool ok;
        bool needsUpload;
        int statusAfter;
    };
    const Case cases[] = {
        {"uploaded before", CVersionCache::S_UPLOADED, true, false, CVersionCache::S_UPLOADED},
        {"recorded new but gone", CVersionCache::S_NEW, true, false, -1},
        {"neither on disk nor recorded", -1, false, true, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray package = vctest::entryName(++n);
        if (c.rowStatus >= 0) {
            ASSERT_TRUE(CDBAPI().insertPackage(id, package, 0, CVersionCache::S_NEW, 0));
            ASSERT_TRUE(CDBAPI().setPackageStatus(package, c.rowStatus));
        }
        bool needsUpload = false;
        qint64 size = 0;
        QString why;
        EXPECT_EQ(archiveManager()->prepareForUpload(id, package, nullptr, &needsUpload, &size, &why), c.ok);
        EXPECT_EQ(needsUpload, c.needsUpload);
        EXPECT_EQ(why.isEmpty(), c.ok);
        EXPECT_EQ(vctest::packageStatus(package), c.statusAfter);
    }
    archiveManager()->forgetVersionCache(id);
    archiveManager()->setPaths(savedArchive, CPath());
    archiveManager()->reloadPaths();
    spaceManager()->forgetSpace(id);
}

TEST_F(ArchiveRecords, OpeningASpaceCacheWritesItsBackupBack)
{
    // A package whose addition was cut short: the journal holds its former
    // bytes with the flag set, the package file is damaged.
    const QByteArray package = add(1, 3000);
    const QString path = m_Cache->packagePath(package, false).toString();
    const QByteArray before = qmReadFile(path);
    m_Cache.reset();
    {
        CPackageLog log;
        ASSERT_TRUE(log.openPackageLog(CPath(m_Archive), vctest::spaceGlobalID()));
        ASSERT_EQ(log.resourceID, package);
        log.dataOffset = 128;
        ASSERT_TRUE(log.file().seek(128));
        ASSERT_EQ(log.file().write(before), before.size());
        log.packageSize = before.size();
        log.containsBackup = true;
        ASSERT_TRUE(log.writeHeader());
    }
    ASSERT_TRUE(qmWriteFile(path, QByteArray(5000, 'x')));
    // The Spaces open their caches through the hook, as at a load.
    const CPath savedArchive = archiveManager()->getArchivePath();
    archiveManager()->setPaths(CPath(m_Archive), CPath());
    auto space = QSharedPointer<CSpace>::create(vctest::kSpaceID);
    space->record().GlobalID = vctest::spaceGlobalID();
    ASSERT_NE(IVersionCacheHook::hook(), nullptr);
    // A cache of the same Space number left by an earlier test is not this
    // Space's.
    archiveManager()->forgetVersionCache(vctest::kSpaceID);
    IVersionCacheHook::hook()->openVersionCache(space);
    EXPECT_EQ(qmReadFile(path), before);
    const auto cache = archiveManager()->versionCache(vctest::kSpaceID);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->currentPackageID(), package);
    IVersionCacheHook::hook()->closeOpenPackage(vctest::kSpaceID);
    archiveManager()->forgetVersionCache(vctest::kSpaceID);
    archiveManager()->setPaths(savedArchive, CPath());
    archiveManager()->reloadPaths();
    m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
    EXPECT_TRUE(readsBack(package, 1, 3000));
}
