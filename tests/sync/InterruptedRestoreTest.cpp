// An offline-copies run replaces the file in the folder with the newer
// version another device made, and a step of it fails on the way (the
// database refuses a write, as with a full disk). Whatever step fails, the
// folder and the rows still agree: no scan takes the older file for a change
// of the user's (a deletion, nor that version made current again), and a
// later run puts the newer version in place.

#include <QDir>
#include <QFile>

#include "ArchiverTestUtil.h"
#include "sync/COfflineAvailableSpaceTask.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"
#include "sync/CVersionCache.h"

class InterruptedRestoreTest : public ArchiverTest
{
public:
    CTaskQueueInfo runOfflineTask()
    {
        auto* task = dynamic_cast<COfflineAvailableSpaceTask*>(m_Space->task(CSpace::TS_OfflineAvailable));
        EXPECT_NE(task, nullptr);
        return task ? runOnce(task) : CTaskQueueInfo();
    }
    // Imports the content and closes its package: the content is at hand.
    bool store(const CDBFile& file, CDBVersion& version, const QByteArray& data)
    {
        return archive(file, version, data)
            && archiveManager()->versionCache(spaceID())->endPackage(version.getResourceID(), false);
    }
    // The row's writes that say `versionID` is in the folder fail.
    bool refuseInFolder(quint32 fileID, quint32 versionID) const
    {
        return sql(QStringLiteral("CREATE TRIGGER test_refuse_in_folder BEFORE UPDATE OF CurrentVersionIDInFS ON "
                                  "tbl_file WHEN OLD.ID = %1 AND NEW.CurrentVersionIDInFS = %2 BEGIN "
                                  "SELECT RAISE(ABORT, 'database or disk is full'); END")
                       .arg(fileID)
                       .arg(versionID));
    }
    bool allowInFolder() const { return sql(QStringLiteral("DROP TRIGGER IF EXISTS test_refuse_in_folder")); }
    void TearDown() override
    {
        allowInFolder();
        ArchiverTest::TearDown();
    }
};

// The older version is in the folder and recorded there; the newer one,
// made from it on another device (confirmed, number 2), is current and its
// content at hand. The write that fails: the record of the older file leaving
// the folder, or the record of the newer one put in its place. With the
// file cache unable to keep the older file (it is removed outright, and
// cannot go back), the failed record leaves the folder as a crash between
// the removal and the record would.
TEST_F(InterruptedRestoreTest, AFailedStepNeverLeavesTheOlderVersionToTheNextScan)
{
    enum Refused { ePurgeRecord, eRestoreRecord };
    enum InFolder { eOlder, eNewer, eNothing };
    struct Case
    {
        const char* title;
        Refused refused;
        bool cacheRefuses;
        InFolder afterFailure;
        int sentByTheScan; // making the newer version current, found in place before its row claimed it
    };
    const Case cases[] = {
        {"the older file's removal is not recorded", ePurgeRecord, false, eOlder, 0},
        {"the newer file's arrival is not recorded", eRestoreRecord, false, eNewer, 1},
        {"the older file is gone and its removal not recorded", ePurgeRecord, true, eNothing, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ++n;
        const QString name = QStringLiteral("report%1.txt").arg(n);
        const QString place = QStringLiteral("/") + name;
        const QByteArray older = QByteArray("the older version in the folder ") + QByteArray::number(n);
        const QByteArray newer = QByteArray("the newer version from the other device ") + QByteArray::number(n);

        CDBVersion olderVersion;
        const CDBFile made = makeFile(QStringLiteral("/"), name, older, true, &olderVersion);
        ASSERT_TRUE(store(made, olderVersion, older));
        ASSERT_TRUE(CDBAPI().setFileFlags(made.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
        quint32 newerID = 0;
        const QByteArray gid = QStringLiteral("W%1").arg(spaceID() * 1000 + n, 31, 10, QLatin1Char('0')).toLatin1();
        ASSERT_TRUE(CDBAPI().insertVersion(spaceID(), made.getID(), olderVersion.getID(), 0, 2, 0, 1700000000000.0,
                                           0.0, 0.0, 0.0, newer.size(), 2, 0, localops::md5(newer), gid,
                                           QByteArray("X").append(gid.mid(1)), &newerID));
        CDBVersion newerVersion = CDBVersion::getVersionByID(newerID);
        ASSERT_TRUE(store(CDBFile::getFileByID(made.getID()), newerVersion, newer));
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(made.getID(), newerID));
        // The rows as a scan of the folder finds them.
        scanAndArchive();
        const int versions = versionCount();
        const int sent = outCount();

        // A folder where the file cache would keep the older file.
        const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(spaceID());
        ASSERT_TRUE(cache);
        const QString kept = cache->getVersionPath(olderVersion.getGlobalID()).toString();
        if (c.cacheRefuses) {
            ASSERT_TRUE(QDir().mkpath(kept));
        }
        ASSERT_TRUE(refuseInFolder(made.getID(), c.refused == ePurgeRecord ? 0u : newerID));
        runOfflineTask();
        ASSERT_TRUE(allowInFolder());
        if (c.cacheRefuses) {
            ASSERT_TRUE(QDir(kept).removeRecursively());
        }

        // Folder and row agree: the older file with its row, or the newer
        // file (the rows claim it once it is found in place); or the row
        // still claims the older file that is gone, marked as leaving.
        const CDBFile failed = CDBFile::getFileByID(made.getID());
        if (c.afterFailure == eNewer) {
            EXPECT_EQ(qmReadFile(abs(place)), newer);
            EXPECT_EQ(failed.getCurrentVersionIDInFS(), 0u);
        } else if (c.afterFailure == eOlder) {
            EXPECT_EQ(qmReadFile(abs(place)), older);
            EXPECT_EQ(failed.getCurrentVersionIDInFS(), olderVersion.getID());
            EXPECT_EQ(failed.getFSID(), 0);
        } else {
            EXPECT_FALSE(QFile::exists(abs(place)));
            EXPECT_EQ(failed.getCurrentVersionIDInFS(), olderVersion.getID());
        }

        // The next scan sends nothing that undoes the newer version (nor a
        // deletion of the file that left).
        scanAndArchive();
        const CDBFile scanned = liveRow(QStringLiteral("/"), name);
        ASSERT_EQ(scanned.getID(), made.getID()) << outSummary(sent).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(scanned.getCurrentVersionID(), newerID);
        if (c.afterFailure == eNothing) {
            EXPECT_EQ(scanned.getCurrentVersionIDInFS(), 0u);
            EXPECT_EQ(scanned.getFSID(), 0);
        }
        EXPECT_EQ(versionCount(), versions);
        EXPECT_EQ(outCount() - sent, c.sentByTheScan) << outSummary(sent).join(QLatin1Char('|')).toStdString();
        for (const CEvent& event : outEvents().mid(sent)) {
            ASSERT_EQ(event.getEventType(), quint32(CEvent::ET_SetCurrentFileVersion))
                << outSummary(sent).join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(event.setCurrentFileVersion.getVersionGlobalID(), newerVersion.getGlobalID());
        }

        // A later run puts the newer version in place for good.
        runOfflineTask();
        EXPECT_EQ(qmReadFile(abs(place)), newer);
        const CDBFile done = CDBFile::getFileByID(made.getID());
        EXPECT_EQ(done.getCurrentVersionIDInFS(), newerID);
        EXPECT_EQ(done.getCurrentVersionID(), newerID);
        const int before = outCount();
        scanAndArchive();
        EXPECT_EQ(outCount(), before) << outSummary(before).join(QLatin1Char('|')).toStdString();
    }
}
