// Offline copies and previews of versions: when a download is needed, copies
// that come and go with their flags, copies that do not match their version,
// switching files off with the downloads nothing needs any more, and preview
// folders that stay while any value uses them.

#include <QDir>
#include <QFileInfo>

#include "QmItemCacheCheck.h"
#include "VersionCacheTestUtil.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"
#include "sync/CCleanupFilePreviewsTask.h"
#include "sync/CFilePreviewData.h"
#include "sync/CFilePreviewManager.h"
#include "sync/COfflineArchiveManager.h"
#include "transfer/CTransferManager.h"

namespace {

// Settings key that SetUp points at the test's own directory and TearDown resets; both use this
// constant, so the key that was changed is the one put back.
constexpr int kDataPathSetting = 1;

// Lets a test run a cleanup pass by calling cleanup() directly, so the result can be checked on
// the next line.
class PreviewCleanupRun : public CCleanupFilePreviewsTask
{
protected:
    // Never asks the pass to stop, so a folder still there after cleanup() was kept on purpose and
    // not missed by a pass cut short.
    bool keepGoing() override { return true; }
};

// Binds the values by position, the first to the first question mark, and returns the new row's
// ID, or 0 if the insert fails.
quint32 offlineInsert(const QString& sql, const QVariantList& values)
{
    CDBQuery query = CDBQuery::makeCachedQuery(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bind(i, values.at(i));
    if (!query.execute())
        return 0;
    quint32 id = 0;
    query.getLastInsertRowID(&id);
    return id;
}

} // namespace

class OfflineAndPreviews : public VersionCacheTestBase
{
protected:
    // The base fixture goes first, since the steps below use its directory and archive path.
    void SetUp() override
    {
        VersionCacheTestBase::SetUp();
        // The setting changes before any manager reloads, so that the reloads pick up the test's
        // directory and not the previous one.
        ASSERT_TRUE(settings()->setSetting(kDataPathSetting, m_Dir.path()));
        archiveManager()->reloadPaths();
        // Comes after reloadPaths(), which could otherwise replace the archive path given here.
        archiveManager()->setPaths(CPath(m_Archive), CPath());
        COfflineArchiveManager::instance()->reloadPath();
        CFilePreviewManager::instance()->reloadPath();
        m_Space = QSharedPointer<CSpace>::create(vctest::kSpaceID);
        // Global ID and phase are filled in before addSpace(), so the manager never holds a
        // half-prepared Space.
        m_Space->record().GlobalID = vctest::spaceGlobalID();
        m_Space->record().Phase = CSpace::P_ACTIVE;
        spaceManager()->addSpace(m_Space);
        // Every test here uses the same Space ID, so a version cache kept for it from an earlier
        // test could still refer to that test's directory.
        archiveManager()->forgetVersionCache(vctest::kSpaceID);
        // Other tests of the binary may have aborted transfers before.
        CTransferManager::instance()->clearAbortedTransfers();
    }

    // Undoes SetUp on managers that outlive the test. The comparison comes first, while the rows
    // and the Space are still there, and the base goes last, once the managers have left its
    // directory.
    void TearDown() override
    {
        // What the user interface would show equals the rows at the end.
        qmExpectItemCacheMatchesRows();
        archiveManager()->forgetVersionCache(vctest::kSpaceID);
        spaceManager()->forgetSpace(vctest::kSpaceID);
        // Reset before the reloads below, which would otherwise read the test's directory again.
        settings()->resetSetting(kDataPathSetting);
        archiveManager()->reloadPaths();
        COfflineArchiveManager::instance()->reloadPath();
        CFilePreviewManager::instance()->reloadPath();
        CTransferManager::instance()->clearAbortedTransfers();
        VersionCacheTestBase::TearDown();
    }

    // A file whose current version's content n of the size lies in an ended
    // package; size and fingerprint as recorded (the real ones by default).
    CDBVersion storedVersion(int n, qint64 size, qint64 recordedSize = -1, QByteArray fingerprint = {},
                             int fileFlags = 0x4)
    {
        // Filled by add() with the digest of the real content; it becomes the recorded fingerprint
        // unless the caller passes another one.
        QByteArray md5;
        const QByteArray package = add(n, size, false, &md5);
        EXPECT_TRUE(m_Cache->endPackage(package, false));
        if (fingerprint.isEmpty())
            fingerprint = md5;
        const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
        // Rows are linked in three steps: the version needs the file's ID, and the file can name
        // its current version only once that has an ID. The offset of 7000 keeps the file's global
        // ID apart from the version's, which is made from n itself.
        const quint32 file = offlineInsert(
            QStringLiteral("INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name, GlobalID) "
                           "VALUES (?, 1, ?, ?, '/', ?, ?)"),
            {vctest::kSpaceID, now, fileFlags, QStringLiteral("file%1.txt").arg(n), vctest::entryName(7000 + n)});
        // A negative recordedSize records the true size. With size 5000 and recordedSize 4000 the
        // package holds 5000 bytes while the row claims 4000, which is how a mismatch is staged.
        const quint32 version = offlineInsert(
            QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, "
                           "ResourceID, Size, Fingerprint) VALUES (?, ?, 1, ?, 4, ?, ?, ?, ?)"),
            {vctest::kSpaceID, file, now, vctest::entryName(n), package, recordedSize < 0 ? size : recordedSize,
             fingerprint});
        CDBQuery current = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_file SET CurrentVersionID = ? WHERE ID = ?"));
        current.bind(0, version);
        current.bind(1, file);
        EXPECT_TRUE(current.execute());
        // Read back from the database, so the caller gets the version as its row has it.
        return CDBVersion::getVersionByID(version);
    }

    // Made anew by each SetUp and given to the space manager; TearDown has the manager forget it
    // by ID while this pointer still holds the object.
    QSharedPointer<CSpace> m_Space;
};

// The decision is a static function of plain numbers, so the table needs no rows, files or Space.
TEST_F(OfflineAndPreviews, DownloadIsNeededForWhatIsWantedAndMissing)
{
    struct Case
    {
        const char* name;
        int spaceFlags;
        // All three are version IDs; inFolder is the version whose copy lies in the offline
        // folder, 0 for none.
        quint32 version, current, inFolder;
        int fileFlags, versionFlags;
        bool needed;
    };
    // Neighbouring rows differ in little, so each shows one rule. With current version 5, an
    // offline file needs a download while the folder holds 4 and none once it holds 5. An offline
    // Space wants only current versions, so version 4 is not needed. The last two rows are wanted
    // as well, yet being trashed or deleted outweighs that.
    const Case cases[] = {
        {"plain file", 0, 5, 5, 0, 0x4, 0, false},
        {"version wanted by itself", 0, 5, 6, 0, 0x4, 0x10, true},
        {"version wanted and copied", 0, 5, 6, 0, 0x4, 0x50, false},
        {"offline file, current not in folder", 0, 5, 5, 4, 0x84, 0, true},
        {"offline file, current in folder", 0, 5, 5, 5, 0x84, 0, false},
        {"offline Space, old version", 0x1, 4, 5, 0, 0x4, 0, false},
        {"offline Space, current in folder", 0x1, 5, 5, 5, 0x4, 0, false},
        {"trashed", 0x1, 5, 5, 0, 0x6, 0x10, false},
        {"deleted version", 0, 5, 5, 0, 0x84, 0x11, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COfflineArchiveManager::isOfflineDownloadNeeded(c.spaceFlags, c.version, c.current, c.inFolder,
                                                                  c.fileFlags, c.versionFlags),
                  c.needed)
            << c.name;
    }
}

TEST_F(OfflineAndPreviews, OfflineCopiesComeAndGo)
{
    COfflineArchiveManager* offline = COfflineArchiveManager::instance();
    CDBVersion version = storedVersion(1, 6000);
    // Filled once the rows exist, because they were inserted by plain SQL. From here on each
    // change of a flag must reach the cache too, or the comparison in TearDown fails.
    qmFillItemCache();
    // The manager is shared by the whole binary, so sizes are compared with this starting value
    // and not with zero.
    const qint64 sizeBefore = offline->getOfflineArchiveSize();
    ASSERT_TRUE(offline->copyToOfflineCache(version, QStringLiteral("file1.txt")));
    const CPath copy = offline->offlineVersionPath(version, QStringLiteral("file1.txt"), false);
    EXPECT_EQ(qmReadFile(copy.toString()), vctest::content(1, 6000));
    // Fetched again by ID, since the local object was read before the copy was made.
    EXPECT_TRUE(CDBVersion::getVersionByID(version.getID()).getFlags() & CDBVersionFlag::OfflineArchived);
    EXPECT_EQ(offline->getOfflineArchiveSize(), sizeBefore + 6000);
    // Again: nothing to do.
    ASSERT_TRUE(offline->copyToOfflineCache(version, QStringLiteral("file1.txt")));
    // A repeated copy succeeds but is not counted twice; otherwise the total would be 12000 above
    // the start.
    EXPECT_EQ(offline->getOfflineArchiveSize(), sizeBefore + 6000);
    // Copied out again, and renamed with the file.
    const CPath restored(m_Dir.filePath(QStringLiteral("restore/file1.txt")));
    // Nothing here creates the restore folder, so copyOut() has to.
    EXPECT_TRUE(offline->copyOut(version, QStringLiteral("file1.txt"), restored));
    EXPECT_EQ(qmReadFile(restored.toString()), vctest::content(1, 6000));
    ASSERT_TRUE(offline->renameOfflineCopies(version.getFileID(), QStringLiteral("file1.txt"),
                                             QStringLiteral("renamed.txt")));
    EXPECT_TRUE(QFileInfo::exists(offline->offlineVersionPath(version, QStringLiteral("renamed.txt"), false).toString()));
    // Gone again: the version folder goes, its two-character folder stays.
    ASSERT_TRUE(offline->removeFromOfflineCache(version, QStringLiteral("renamed.txt")));
    const CPath folder = offline->getVersionOfflineDir(version, false);
    EXPECT_FALSE(QFileInfo::exists(folder.toString()));
    EXPECT_TRUE(QFileInfo(folder.parentToString(false, false)).isDir());
    EXPECT_FALSE(CDBVersion::getVersionByID(version.getID()).getFlags() & CDBVersionFlag::OfflineArchived);
    EXPECT_EQ(offline->getOfflineArchiveSize(), sizeBefore);
    // Subtracting 5 more than the total ends at 0, not at -5: the size never goes negative here.
    offline->subtractOfflineSize(offline->getOfflineArchiveSize() + 5);
    EXPECT_EQ(offline->getOfflineArchiveSize(), 0);
}

TEST_F(OfflineAndPreviews, CopiesThatDoNotMatchTheirVersionAreRefused)
{
    COfflineArchiveManager* offline = COfflineArchiveManager::instance();
    struct Case
    {
        const char* name;
        // -1 records the real size, and an empty fingerprint the real one, so each case is wrong
        // in just one respect.
        qint64 recordedSize;
        QByteArray fingerprint;
        QString fileName;
    };
    const Case cases[] = {
        {"content larger than its version", 4000, {}, QStringLiteral("a.txt")},
        {"another fingerprint", -1, vctest::md5("other"), QStringLiteral("b.txt")},
        {"name climbing out", -1, {}, QStringLiteral("..")},
        {"name with a folder", -1, {}, QStringLiteral("x/c.txt")},
    };
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts from 11 to 14, giving each case its own file, version and package entry.
        CDBVersion version = storedVersion(++n, 5000, c.recordedSize, c.fingerprint);
        QString why;
        EXPECT_FALSE(offline->copyToOfflineCache(version, c.fileName, &why));
        EXPECT_FALSE(CDBVersion::getVersionByID(version.getID()).getFlags() & CDBVersionFlag::OfflineArchived);
        // No copy, complete or not, under any name.
        const CPath folder = offline->getVersionOfflineDir(version, false);
        // A missing folder and an empty one both pass. Hidden entries count, so a partial copy
        // left under a hidden name would fail the test.
        EXPECT_TRUE(!QFileInfo::exists(folder.toString())
                    || QDir(folder.toString()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(OfflineAndPreviews, SwitchingOffAbortsDownloadsNothingNeeds)
{
    COfflineArchiveManager* offline = COfflineArchiveManager::instance();
    // Two files whose current versions share one package.
    CDBVersion first = storedVersion(21, 3000, -1, {}, 0x84);
    CDBVersion second = storedVersion(22, 3000, -1, {}, 0x84);
    const QByteArray shared = first.getResourceID();
    // Only the row changes: the object second still carries its old resource ID, so it is used
    // below just for its IDs.
    CDBQuery share = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_version SET ResourceID = ? WHERE ID = ?"));
    share.bind(0, shared);
    share.bind(1, second.getID());
    ASSERT_TRUE(share.execute());
    // Marks the package as being downloaded without any real transfer, so that there is something
    // to abort.
    CTransferManager::instance()->setDownloadActive(shared, true);
    // Must follow the UPDATE above, which goes past the item cache.
    qmFillItemCache();
    // The other file still wants it: not aborted.
    ASSERT_TRUE(offline->setOfflineFileAccess(first.getFileID(), false, false));
    EXPECT_TRUE(CTransferManager::instance()->abortedTransfers().isEmpty());
    // Already in that state: nothing changes.
    EXPECT_FALSE(offline->setOfflineFileAccess(first.getFileID(), false, false));
    // Nothing wants it any more: aborted.
    ASSERT_TRUE(offline->setOfflineFileAccess(second.getFileID(), false, false));
    EXPECT_EQ(CTransferManager::instance()->abortedTransfers(), QList<QByteArray>({shared}));
    // Both files are switched off and neither version is wanted by itself, so nothing holds the
    // package.
    EXPECT_TRUE(offline->isResourceReleasable(shared));
    // A version wanted by itself holds its resource again.
    ASSERT_TRUE(offline->setVersionOfflineAvailable(first.getID(), true));
    // Both files are still off; the wish for the one version is enough to hold the package.
    EXPECT_FALSE(offline->isResourceReleasable(shared));
    // The transfer manager outlives the test, and TearDown clears only its aborted transfers, not
    // this mark.
    CTransferManager::instance()->setDownloadActive(shared, false);
}

// Follows one folder through the lifetimes of the values that use it; the braces decide when each
// use ends, so moving a declaration changes what is tested.
TEST_F(OfflineAndPreviews, PreviewFoldersStayWhileAnyValueUsesThem)
{
    CDBVersion version = storedVersion(31, 7000);
    PreviewCleanupRun cleanup;
    CPath folder;
    {
        CFilePreviewData first;
        ASSERT_TRUE(first.prepareFromVersionCache(vctest::kSpaceID, version.getGlobalID(), version.getResourceID(),
                                                  QStringLiteral("doc.txt"), version.getSize(),
                                                  version.getFingerprint()));
        EXPECT_EQ(qmReadFile(first.getPath().toString()), vctest::content(31, 7000));
        EXPECT_FALSE(first.getUrl().isEmpty());
        // Kept outside the block, since the path is still needed after the values that used it are
        // gone.
        folder = CPath(first.getPath().parentToString(false, false));
        // A second preview of the same version replaces the file.
        CFilePreviewData again;
        ASSERT_TRUE(again.prepareFromVersionCache(vctest::kSpaceID, version.getGlobalID(), version.getResourceID(),
                                                  QStringLiteral("doc.txt")));
        {
            // Shares the path of first. When it goes out of scope it must give up only its own use
            // of the folder.
            CFilePreviewData copy = first;
            EXPECT_EQ(copy.getPath(), first.getPath());
        }
        // The copy is gone; the others still use the folder.
        ASSERT_TRUE(cleanup.cleanup());
        EXPECT_TRUE(QFileInfo::exists(first.getPath().toString()));
        // A free folder goes with its content.
        const QString stale = CFilePreviewManager::instance()->getPreviewsPath(true).toString()
                              + QStringLiteral("/") + QString::fromLatin1(vctest::entryName(999));
        ASSERT_TRUE(qmWriteFile(stale + QStringLiteral("/old.txt"), "old"));
        ASSERT_TRUE(cleanup.cleanup());
        EXPECT_FALSE(QFileInfo::exists(stale));
        // The same pass that removed the stale folder has to spare the one in use.
        EXPECT_TRUE(QFileInfo::exists(first.getPath().toString()));
    }
    // The last value is gone: the folder is free.
    EXPECT_FALSE(CFilePreviewManager::instance()->isFolderInUse(folder));
    ASSERT_TRUE(cleanup.cleanup());
    EXPECT_FALSE(QFileInfo::exists(folder.toString()));
    // With its last folder gone, the previews folder itself is removed too.
    EXPECT_FALSE(QFileInfo::exists(CFilePreviewManager::instance()->getPreviewsPath(false).toString()));
    // A never prepared value has no URL, and names from outside are checked.
    CFilePreviewData none;
    EXPECT_TRUE(none.getUrl().isEmpty());
    // Here only the global ID is bad, and in the next call only the file name, so each check has
    // to refuse by itself.
    EXPECT_FALSE(none.prepareFromVersionCache(vctest::kSpaceID, "../../../../etc", version.getResourceID(),
                                              QStringLiteral("doc.txt")));
    EXPECT_FALSE(none.prepareFromVersionCache(vctest::kSpaceID, version.getGlobalID(), version.getResourceID(),
                                              QStringLiteral("../doc.txt")));
}

// The preview refers to the offline copy instead of holding the bytes again, so the copy has to be
// made first.
TEST_F(OfflineAndPreviews, PreviewOfAnOfflineCopyIsALink)
{
    COfflineArchiveManager* offline = COfflineArchiveManager::instance();
    CDBVersion version = storedVersion(41, 2000);
    ASSERT_TRUE(offline->copyToOfflineCache(version, QStringLiteral("pic.png")));
    CFilePreviewData preview;
    ASSERT_TRUE(preview.prepareFromOfflineCache(vctest::kSpaceID, version.getGlobalID(), QStringLiteral("pic.png")));
    EXPECT_TRUE(QFileInfo(preview.getPath().toString()).isSymLink());
    EXPECT_EQ(qmReadFile(preview.getPath().toString()), vctest::content(41, 2000));
    CFilePreviewData missing;
    // The version has an offline copy, but under pic.png; asking by another name fails instead of
    // giving a link to nothing.
    EXPECT_FALSE(missing.prepareFromOfflineCache(vctest::kSpaceID, version.getGlobalID(), QStringLiteral("other.png")));
}
