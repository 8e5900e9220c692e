// Restore, export and move in the Space folder, and purge and unpurge.

#include <fcntl.h>
#include <sys/stat.h>

#include <QSignalSpy>

#include "LocalOpsTestUtil.h"
#include "QmLogCapture.h"
#include "QmTmpfsMount.h"
#include "fs/CFSHelper.h"
#include "fs/CFileInfo.h"
#include "fs/CFolderCaseNames.h"
#include "sync/CFileRecord.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

// Fixture for everything that brings content into the Space folder or takes it out again. The
// tests choose where a version's content can be found, namely the file cache, an offline copy, the
// version cache or a backup folder, then run an operation and compare the folder, the rows and the
// status. A mark of 0 in a row means that the entry is not in the folder, a version ID names the
// file version that is, and the all-ones value stands for a present folder.
class Restore : public LocalOpsTest
{
protected:
    void TearDown() override
    {
        spaceFileCacheManager()->forgetSpace(spaceID());
        // The first test moves the Space into another phase and may stop at a failed assertion, so
        // the phase is put back here and not at the end of that test.
        m_Space->record().Phase = CSpace::P_ACTIVE;
        LocalOpsTest::TearDown();
    }
    // Writes the bytes straight to the place where the offline archive keeps this version, so
    // content that does not match can be planted too. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void putOffline(const CDBVersion& version, const QString& name, const QByteArray& data)
    {
        const CPath path
            = COfflineArchiveManager::instance()->offlineVersionPath(spaceID(), version.getGlobalID(), name, true);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(qmWriteFile(path.toString(), data));
    }
    // Reads the row again by its ID, since the operations change the database and an object held
    // by a test may be out of date.
    static CDBFile row(const CDBFile& f) { return CDBFile::getFileByID(f.getID()); }
};

// Where the content of a restore comes from, and what happens when a source
// holds something else than the version.
TEST_F(Restore, SourcesAreTriedInOrderAndOnlyTheVersionsContentGoesIn)
{
    // eGood plants the version's own bytes, eBad plants others under the same ID, and eNone leaves
    // the source empty.
    enum Source { eNone = 0, eGood = 1, eBad = 2 };
    struct Case
    {
        const char* title;
        Source fileCache;
        Source offline;
        Source versionCache;
        Source backup;
        bool refuseDownload;
        CFSDBOperations::Status status;
        int downloads;
    };
    // The first rows fill several sources and then drop them one by one, which fixes the order:
    // file cache, offline copy, version cache. A source with the wrong bytes does not end the
    // search. When no source is left, one download is asked for and the status is WaitForDownload;
    // if that is refused, the status is Delay and nothing is queued.
    const Case cases[] = {
        {"file cache first", eGood, eGood, eGood, eNone, false, CFSDBOperations::Success, 0},
        {"offline copy", eNone, eGood, eGood, eNone, false, CFSDBOperations::Success, 0},
        {"version cache", eNone, eNone, eGood, eNone, false, CFSDBOperations::Success, 0},
        {"bad offline copy, version cache", eNone, eBad, eGood, eNone, false, CFSDBOperations::Success, 0},
        {"bad file cache, version cache", eBad, eNone, eGood, eNone, false, CFSDBOperations::Success, 0},
        {"backup folder", eNone, eNone, eNone, eGood, false, CFSDBOperations::Success, 0},
        {"bad backup file, download", eNone, eNone, eNone, eBad, false, CFSDBOperations::WaitForDownload, 1},
        {"corrupt version cache, download again", eNone, eNone, eBad, eNone, false,
         CFSDBOperations::WaitForDownload, 1},
        {"nothing local", eNone, eNone, eNone, eNone, false, CFSDBOperations::WaitForDownload, 1},
        {"nothing local, download refused", eNone, eNone, eNone, eNone, true, CFSDBOperations::Delay, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The number goes into the name and the content, so no case can be satisfied by what an
        // earlier one left behind.
        ++n;
        // The transfer manager is shared by all cases, so without this the download counts would
        // add up.
        CTransferManager::instance()->clearDownloads();
        CTransferManager::instance()->setRefuseDownloads(c.refuseDownload);
        const QByteArray data = QByteArray("restored content ") + QByteArray::number(n);
        const QByteArray other = QByteArray("other content ") + QByteArray::number(n);
        const QString name = QStringLiteral("r%1.txt").arg(n);
        CDBVersion version;
        CDBFile file = makeFile(QStringLiteral("/dir/"), name, data, false, &version);
        // A copy from before any source is set up, for the comparison with the stored row at the
        // end.
        const CDBVersion recorded = version;
        if (c.versionCache != eNone) {
            // The archiving works on a copy. With the wrong bytes it may describe those in the
            // object it is given, while size and fingerprint of the real version have to stay as
            // they are. Only the resource ID and the flags are carried over.
            CDBVersion archived = version;
            ASSERT_TRUE(archive(file, archived, c.versionCache == eGood ? data : other));
            // The row keeps what the version really is.
            version.setResourceID(archived.getResourceID());
            version.setFlags(archived.getFlags());
            ASSERT_TRUE(writeVersionResource(version));
            ASSERT_TRUE(CDBAPI().setVersionFlags(version.getID(), version.getFlags()));
        }
        if (c.offline != eNone) {
            // The flag is set in the object and in the row, so both tell the same story whichever
            // one the restore looks at.
            version.setFlag(CDBVersionFlag::OfflineArchived, true);
            ASSERT_TRUE(CDBAPI().setVersionFlags(version.getID(), version.getFlags()));
            putOffline(version, name, c.offline == eGood ? data : other);
        }
        if (c.fileCache != eNone) {
            // Written into the Space folder first, because putFile moves an existing file;
            // afterwards "/cached" is gone again.
            writeFile(QStringLiteral("/cached"), c.fileCache == eGood ? data : other);
            ASSERT_TRUE(spaceFileCacheManager()->getSpaceFileCache(spaceID())->putFile(
                CPath(abs(QStringLiteral("/cached"))), version.getGlobalID()));
        }
        // The backup folder is set up only together with the phase for unpurging from a backup.
        // The phase is set anew in every case, so the ones after a backup case run as active
        // again.
        m_Space->record().Phase = c.backup != eNone ? CSpace::P_UNPURGING_SPACE_FROM_BACKUP : CSpace::P_ACTIVE;
        if (c.backup != eNone) {
            const QString backup = m_Space->getBackupSpaceRoot().toString() + QStringLiteral("/dir/");
            ASSERT_TRUE(QDir().mkpath(backup));
            ASSERT_TRUE(qmWriteFile(backup + name, c.backup == eGood ? data : other));
        }
        CFSDBOperations ops(m_Space.data(), nullptr);
        const bool result = ops.restoreFileVersionInFS(file, version);
        EXPECT_EQ(ops.status(), c.status);
        // In this table success is the only status that goes with true; waiting for a download
        // counts as false, like Delay.
        EXPECT_EQ(result, c.status == CFSDBOperations::Success);
        const QString target = abs(QStringLiteral("/dir/") + name);
        if (c.status == CFSDBOperations::Success) {
            EXPECT_EQ(qmReadFile(target), data);
            CFSHelper::EntryFacts facts;
            ASSERT_TRUE(CFSHelper::readEntryFacts(target, facts));
            EXPECT_EQ(facts.modifiedMs, 1600000000000LL);
        } else {
            EXPECT_FALSE(QFile::exists(target));
        }
        // A cached file that is not the version is kept, never thrown away.
        if (c.fileCache != eNone) {
            // A good cached file has been moved into the folder and is gone from the cache, while
            // a bad one is still there. So the cache must hold the file exactly when the case
            // planted a bad one.
            EXPECT_EQ(spaceFileCacheManager()->getSpaceFileCache(spaceID())->containsFile(version.getGlobalID()),
                      c.fileCache == eBad);
        }
        EXPECT_EQ(CTransferManager::instance()->downloads().size(), c.downloads);
        // The row is never rewritten from what a source delivered.
        const CDBVersion stored = CDBVersion::getVersionByID(version.getID());
        // A source with other bytes must not make the row describe those bytes, or the wrong
        // content would count as right from then on.
        EXPECT_EQ(stored.getSize(), recorded.getSize());
        EXPECT_EQ(stored.getFingerprint(), recorded.getFingerprint());
        // Nothing of ours is left beside the target.
        for (const QString& entry : QDir(abs(QStringLiteral("/dir"))).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(entry.startsWith(QLatin1Char('r'))) << entry.toStdString();
        // Clears the bad file that a case may have left, so the next one starts with an empty
        // cache.
        spaceFileCacheManager()->getSpaceFileCache(spaceID())->removeCache();
    }
    // The last case turns downloads off in a shared object, and later tests need them.
    CTransferManager::instance()->setRefuseDownloads(false);
}

// Content from the version cache goes in as checked when it was copied out:
// renamed into place on the staging folder's file system, copied (synced and
// renamed beside the target) onto another one; either way with the row's
// times and mode, and nothing staged is left behind.
TEST_F(Restore, StagedContentIsRenamedInOrCopiedAcrossFileSystems)
{
    makeDir(QStringLiteral("/mounted/"));
    // A small file system of its own inside the Space folder. A rename from the staging folder
    // cannot cross into it, which forces the way by copying.
    QmTmpfsMount mount(abs(QStringLiteral("/mounted")), 8 * 1024 * 1024);
    if (!mount.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    struct Case
    {
        const char* folder;
        int size;
    };
    // A tiny and a larger file for each of the two ways. 3 MiB and 5 bytes are 3145733 bytes,
    // which leaves a short rest at the end of any copy made in even blocks.
    const Case cases[] = {{"/dir/", 3}, {"/dir/", 3 * 1024 * 1024 + 5}, {"/mounted/", 3}, {"/mounted/", 1024 * 1024}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.size));
        ++n;
        QByteArray data(c.size, '\0');
        // For the first case the bytes begin 1, 8, 15. As 7 is odd, all 256 values occur before
        // the pattern repeats, and n shifts the start so that the cases differ.
        for (int i = 0; i < c.size; ++i)
            data[i] = char((i * 7 + n) & 0xff);
        const QString name = QStringLiteral("staged%1.bin").arg(n);
        CDBVersion version;
        CDBFile file = makeFile(QString::fromLatin1(c.folder), name, data, false, &version);
        ASSERT_TRUE(archive(file, version, data));
        CFSDBOperations ops(m_Space.data(), nullptr);
        ASSERT_TRUE(ops.restoreFileVersionInFS(file, version));
        EXPECT_EQ(ops.status(), CFSDBOperations::Success);
        const QString target = abs(QString::fromLatin1(c.folder) + name);
        EXPECT_EQ(qmReadFile(target), data);
        CFSHelper::EntryFacts facts;
        ASSERT_TRUE(CFSHelper::readEntryFacts(target, facts));
        EXPECT_EQ(facts.modifiedMs, 1600000000000LL);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        // Compared with all the mode bits, so a tighter mode from the staged file or an extra bit
        // would show up.
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        // Holds for both ways: the rename takes the staged file away, and after a copy it has to
        // be deleted.
        EXPECT_TRUE(QDir(archiveManager()->getRestoredVersionsPath(false).toString())
                        .entryList(QDir::Files | QDir::Hidden)
                        .isEmpty());
        // Hidden files are listed as well, so a temporary copy left beside the target would be
        // found.
        for (const QString& entry : QDir(abs(QString::fromLatin1(c.folder))).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(entry.startsWith(QLatin1String("staged"))) << entry.toStdString();
    }
}

// Nor is a file the user named "~" beside it ever removed.
TEST_F(Restore, AnItemAtTheTargetIsNeverReplacedNorTheUsersTildeFile)
{
    const QByteArray data("the version");
    CDBVersion version;
    CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("t.txt"), data, false, &version);
    // The right content is at hand, so the Delay below comes from the item at the target and not
    // from a missing source.
    ASSERT_TRUE(archive(file, version, data));
    // A file named just "~" could be mistaken for a temporary one, so its content is checked after
    // the restore.
    writeFile(QStringLiteral("/~"), "the user's own file");
    writeFile(QStringLiteral("/t.txt"), "the user's newer text");
    CFSDBOperations ops(m_Space.data(), nullptr);
    EXPECT_FALSE(ops.restoreFileVersionInFS(file, version));
    EXPECT_EQ(ops.status(), CFSDBOperations::Delay);
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/t.txt"))), QByteArray("the user's newer text"));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/~"))), QByteArray("the user's own file"));
    // The same content already there only gets its times.
    writeFile(QStringLiteral("/t.txt"), data, 1234000000000LL);
    // The target now holds the version's content with another time. That counts as restored, and
    // the only visible change is the time, from 1234000000000 to 1600000000000.
    ASSERT_TRUE(ops.restoreFileVersionInFS(file, version));
    CFSHelper::EntryFacts facts;
    ASSERT_TRUE(CFSHelper::readEntryFacts(abs(QStringLiteral("/t.txt")), facts));
    EXPECT_EQ(facts.modifiedMs, 1600000000000LL);
}

// An export writes to a place outside the Space where something may already be. A file there is
// replaced once the new content is complete, a folder is left alone, and missing parent folders
// are created.
TEST_F(Restore, ExportReplacesAFileOnlyWhenCompleteAndNeverAFolder)
{
    const QByteArray data("exported content");
    CDBVersion version;
    CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("e.txt"), data, false, &version);
    ASSERT_TRUE(archive(file, version, data));
    const QString exportDir = m_Data.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(exportDir + QStringLiteral("/folder")));
    ASSERT_TRUE(qmWriteFile(exportDir + QStringLiteral("/folder/inside"), "keep"));
    ASSERT_TRUE(qmWriteFile(exportDir + QStringLiteral("/old.txt"), "old"));
    CFSDBOperations ops(m_Space.data(), nullptr);
    // The folder holds a file, so a replacement of the folder would be noticed by its loss.
    EXPECT_FALSE(ops.exportFileVersionInFS(file, version, exportDir + QStringLiteral("/folder")));
    EXPECT_EQ(ops.status(), CFSDBOperations::Delay);
    EXPECT_EQ(qmReadFile(exportDir + QStringLiteral("/folder/inside")), QByteArray("keep"));
    ASSERT_TRUE(ops.exportFileVersionInFS(file, version, exportDir + QStringLiteral("/old.txt")));
    EXPECT_EQ(qmReadFile(exportDir + QStringLiteral("/old.txt")), data);
    // The folder "new" does not exist yet; the export has to make it.
    ASSERT_TRUE(ops.exportFileVersionInFS(file, version, exportDir + QStringLiteral("/new/n.txt")));
    EXPECT_EQ(qmReadFile(exportDir + QStringLiteral("/new/n.txt")), data);
    // A cache that does not hold the version: the old file stays, Delay.
    CDBVersion broken = version;
    // Only the copy in memory gets the wrong fingerprint. The cached content is unchanged but no
    // longer matches what this version claims, as if the cache were damaged.
    broken.setFingerprint(localops::md5("something else"));
    EXPECT_FALSE(ops.exportFileVersionInFS(file, broken, exportDir + QStringLiteral("/old.txt")));
    EXPECT_EQ(ops.status(), CFSDBOperations::Delay);
    // This is the content of the successful export above, which the failed one must not touch.
    EXPECT_EQ(qmReadFile(exportDir + QStringLiteral("/old.txt")), data);
    // Only files are counted, not the folders "folder" and "new", so old.txt is the single entry
    // unless a temporary file was left behind.
    EXPECT_EQ(QDir(exportDir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A move may find that it has already been made, half made or made impossible. The four parts tell
// these situations apart by what lies at the source and at the target.
TEST_F(Restore, MovesRecogniseWhatAlreadyHappened)
{
    CFSDBOperations ops(m_Space.data(), nullptr);
    // A plain move into a folder that exists.
    CDBVersion version;
    CDBFile source = makeFile(QStringLiteral("/"), QStringLiteral("m.txt"), "move me", true, &version);
    makeDir(QStringLiteral("/to"));
    CDBFile target = source;
    // Gives the target data of its own before the path is set, so the source row keeps the old
    // path.
    target.detach();
    target.setPath(QStringLiteral("/to/"));
    ASSERT_TRUE(ops.moveFileInFS(source, target));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/to/m.txt"))), QByteArray("move me"));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/m.txt"))));

    // The user already moved it: the old copy goes, or Skip when none is left.
    CDBVersion v2;
    CDBFile s2 = makeFile(QStringLiteral("/"), QStringLiteral("u.txt"), "user moved", true, &v2);
    writeFile(QStringLiteral("/to/u.txt"), "user moved");
    // The rows carry this creation time. With it the file at the target agrees with the version in
    // content and in time, as a file moved by the user would.
    ASSERT_TRUE(CFSHelper::setCreationTime(CPath(abs(QStringLiteral("/to/u.txt"))),
                                           QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC)));
    CDBFile t2 = s2;
    t2.detach();
    t2.setPath(QStringLiteral("/to/"));
    ASSERT_TRUE(ops.moveFileInFS(s2, t2));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/u.txt"))));
    // The first call removed the old copy, so now the target alone is left; a repeated move is
    // still true, but with Skip.
    ASSERT_TRUE(ops.moveFileInFS(s2, t2));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);

    // A different file in the way: Delay, both stay.
    CDBVersion v3;
    CDBFile s3 = makeFile(QStringLiteral("/"), QStringLiteral("w.txt"), "mine", true, &v3);
    // The content differs from the version, so this is not the moved file but another one that
    // must not be overwritten.
    writeFile(QStringLiteral("/to/w.txt"), "someone else's");
    CDBFile t3 = s3;
    t3.detach();
    t3.setPath(QStringLiteral("/to/"));
    EXPECT_FALSE(ops.moveFileInFS(s3, t3));
    EXPECT_EQ(ops.status(), CFSDBOperations::Delay);
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/w.txt"))), QByteArray("mine"));

    // No content anywhere: Skip.
    CDBVersion v4;
    // Created without a file on disk, so neither name exists in the folder and there is nothing to
    // move.
    CDBFile s4 = makeFile(QStringLiteral("/"), QStringLiteral("none.txt"), "x", false, &v4);
    CDBFile t4 = s4;
    t4.detach();
    t4.setName(QStringLiteral("none2.txt"));
    ASSERT_TRUE(ops.moveFileInFS(s4, t4));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);
}

// On a file system that ignores case, the new name would already seem to be taken, by the file
// itself. The first half renames it all the same; the second half has a real second entry in the
// way.
TEST_F(Restore, ARenameOfLetterCaseOnlyRenamesTheFile)
{
    CDBVersion version;
    CDBFile source = makeFile(QStringLiteral("/"), QStringLiteral("report.txt"), "case", true, &version);
    CDBFile target = source;
    target.detach();
    target.setName(QStringLiteral("Report.txt"));
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.moveFileInFS(source, target));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/Report.txt"))), QByteArray("case"));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/report.txt"))));
    // The move also updates the target row that was passed in, which then counts as present in the
    // folder.
    EXPECT_NE(target.getCurrentVersionIDInFS(), 0u);

    // Another entry of that name ignoring case: the file is purged instead.
    CDBVersion v2;
    CDBFile s2 = makeFile(QStringLiteral("/"), QStringLiteral("a.txt"), "first", true, &v2);
    // Differs from the wanted "A.txt" in letter case only. Looking for the exact name would not
    // find it, so the comparison has to ignore case.
    writeFile(QStringLiteral("/A.TXT"), "second");
    CDBFile t2 = s2;
    t2.detach();
    t2.setName(QStringLiteral("A.txt"));
    ASSERT_TRUE(ops.moveFileInFS(s2, t2));
    // The call returns true although the file did not reach its new name. The cleared mark is what
    // tells the caller that it is no longer in the folder.
    EXPECT_EQ(t2.getCurrentVersionIDInFS(), 0u);
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/a.txt"))));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/A.TXT"))), QByteArray("second"));
    EXPECT_EQ(row(s2).getCurrentVersionIDInFS(), 0u);
}

// Takes a file and its folder out and brings them back. After each step the marks in the rows have
// to agree with what is on disk.
TEST_F(Restore, PurgeAndUnpurgeKeepTheMarksInStepWithTheFolder)
{
    const QByteArray data("purge me");
    CDBVersion version;
    CDBFile file = makeFile(QStringLiteral("/p/"), QStringLiteral("f.txt"), data, true, &version);
    // The folder gets its own row here and is marked as present, otherwise its purge would have no
    // mark to clear.
    quint32 dirID = seedDir(QStringLiteral("/"), QStringLiteral("p"), 1000.0);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(dirID, 0xFFFFFFFFu));
    CDBFile dir = CDBFile::getFileByID(dirID);
    CFSDBOperations ops(m_Space.data(), nullptr);
    QSignalSpy purged(&ops, &CFSDBOperations::filePurged);
    QSignalSpy unpurged(&ops, &CFSDBOperations::fileUnpurged);

    ASSERT_TRUE(ops.purgeFile(file));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/p/f.txt"))));
    EXPECT_EQ(row(file).getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(purged.size(), 1);
    // The file has to be purged first: only then is the folder empty and can be removed from disk.
    ASSERT_TRUE(ops.purgeDirectory(dir));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/p"))));
    EXPECT_EQ(row(dir).getCurrentVersionIDInFS(), 0u);

    // The unpurge of the file forces its folder back, then takes the file
    // from the file cache.
    file = row(file);
    // Nothing was archived in this test, so the file cache, filled by the purge above, is the one
    // local source.
    ASSERT_TRUE(ops.unPurgeFileVersion(file, version));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/p/f.txt"))), data);
    EXPECT_EQ(row(file).getCurrentVersionIDInFS(), version.getID());
    EXPECT_EQ(row(dir).getCurrentVersionIDInFS(), 0xFFFFFFFFu);
    // Two signals from a single call: one for the folder that was brought back and one for the
    // file.
    EXPECT_EQ(unpurged.size(), 2);

    // Unchanged already: only the marks; unknown content: Delay.
    ASSERT_TRUE(CDBAPI().clearFileInFS(file.getID()));
    file = row(file);
    // The file was never taken away, only its mark was. The content is recognised and the mark is
    // set again.
    ASSERT_TRUE(ops.unPurgeFileVersion(file, version));
    EXPECT_EQ(row(file).getCurrentVersionIDInFS(), version.getID());
    writeFile(QStringLiteral("/p/f.txt"), "not a known version");
    ASSERT_TRUE(CDBAPI().clearFileInFS(file.getID()));
    file = row(file);
    // The same situation in the rows, but now the bytes on disk match no version. Marking the file
    // as present would hide the user's text, so the call fails and leaves it.
    EXPECT_FALSE(ops.unPurgeFileVersion(file, version));
    EXPECT_EQ(ops.status(), CFSDBOperations::Delay);
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/p/f.txt"))), QByteArray("not a known version"));

    // A trashed file is not purged.
    CDBFile trashed = row(file);
    // The trash flags are set in this object only and not stored, so the purge has to judge by the
    // row it is given.
    trashed.setFlags(CDBFileFlag::Visible | CDBFileFlag::Trashed);
    trashed.setTrasherID(1);
    trashed.setTrashTime(1700000000000.0);
    EXPECT_TRUE(ops.purgeFile(trashed));
    EXPECT_EQ(ops.status(), CFSDBOperations::Skip);
}

// Covers how a scanned entry becomes a file row and a version, and how a row is made up for a
// parent folder that has none.
TEST_F(Restore, NewRowsDescribeTheLocalEntry)
{
    writeFile(QStringLiteral("/n.txt"), "new file", 1650000000000LL);
    const CFileRecord rec = CFileRecord::fromPath(CFileInfo(CPath(abs(QStringLiteral("/n.txt")))), CPath(m_Root.path()));
    CFSDBOperations ops(m_Space.data(), nullptr);
    CDBFile file;
    CDBVersion version;
    // The record describes a file, so asking for a folder row is refused; the same record then
    // works for newFileEntries.
    EXPECT_FALSE(ops.newDirectoryEntries(rec, file, version));
    ASSERT_TRUE(ops.newFileEntries(rec, file, version));
    EXPECT_EQ(file.getFlags(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable);
    EXPECT_EQ(file.getName(), QStringLiteral("n.txt"));
    EXPECT_EQ(file.getCreatorID(), m_Space->getLocalDevice());
    // The owner's bits stand in both of the first two digits and must agree. For 0x6644 the left
    // side is 0x600, and the word shifted by four bits is 0x664, which gives 0x600 too.
    EXPECT_EQ(file.getPermissions() & 0x700, (file.getPermissions() >> 4) & 0x700);
    EXPECT_FALSE(file.getGlobalID().isEmpty());
    EXPECT_EQ(version.getSize(), 8);
    EXPECT_EQ(version.getFingerprint(), localops::md5("new file"));
    // A new version takes its creation time from the modification time of the file on disk.
    EXPECT_EQ(version.getCreateTimeMSecs(), 1650000000000.0);

    CDBFile model = file;
    model.setFlags(CDBFileFlag::Visible | CDBFileFlag::Trashed);
    model.setTrasherID(3);
    model.setTrashTime(1700000000000.0);
    // The parent of a trashed entry takes over the trash state and the trasher. The whole flag
    // word is compared, so the invalid name "CON" must not add the flags that the live folder
    // below gets.
    const CDBFile parent = ops.newParentDirectoryEntry(model, QStringLiteral("/"), QStringLiteral("CON"));
    EXPECT_EQ(parent.getFlags(), CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::Trashed);
    EXPECT_EQ(parent.getTrasherID(), 3u);
    const CDBFile live = ops.newParentDirectoryEntry(file, QStringLiteral("/"), QStringLiteral("CON"));
    EXPECT_EQ(live.getFlags() & (CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName),
              CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName);
}

// An entry at the top of the Space has the root for its folder: its unpurge
// puts it back without taking the root for a path that leaves the Space.
TEST_F(Restore, UnpurgeAtTheTopOfTheSpaceNeedsNoFolderForced)
{
    const QByteArray data("top level");
    CDBVersion version;
    CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("top.txt"), data, true, &version);
    const quint32 dirID = seedDir(QStringLiteral("/"), QStringLiteral("top folder"), 1000.0);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(dirID, 0xFFFFFFFFu));
    makeDir(QStringLiteral("/top folder/"));
    CDBFile dir = CDBFile::getFileByID(dirID);
    CFSDBOperations ops(m_Space.data(), nullptr);
    // Both entries are purged first, so the unpurge has to create each of them again directly
    // below the root.
    ASSERT_TRUE(ops.purgeFile(file));
    ASSERT_TRUE(ops.purgeDirectory(dir));
    ASSERT_FALSE(QFile::exists(abs(QStringLiteral("/top.txt"))));
    ASSERT_FALSE(QFile::exists(abs(QStringLiteral("/top folder"))));

    // Starts after the purges, so that only messages from the two unpurge calls are searched.
    QmLogCapture log;
    // The purges cleared the marks in the database; both rows are read again so that the unpurge
    // sees them as absent.
    file = row(file);
    dir = row(dir);
    ASSERT_TRUE(ops.unPurgeFileVersion(file, version));
    ASSERT_TRUE(ops.unPurgeDirectory(dir));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/top.txt"))), data);
    EXPECT_TRUE(QFileInfo(abs(QStringLiteral("/top folder"))).isDir());
    EXPECT_EQ(row(file).getCurrentVersionIDInFS(), version.getID());
    EXPECT_EQ(row(dir).getCurrentVersionIDInFS(), 0xFFFFFFFFu);
    // The entries could come back and still leave a complaint about the root in the log, so the
    // log is checked separately.
    EXPECT_EQ(log.count(QStringLiteral("refused")), 0) << qPrintable(log.text());
}

// A file edited while nothing watched the folder keeps its size but not its
// time: a newer version from another device must not replace it before the
// scanner has taken the edit in, whatever the hash-compare setting says.
TEST_F(Restore, AnUnscannedEditOfTheSameSizeIsNeverReplaced)
{
    const QByteArray recorded("edit by nobody");
    const QByteArray local("edit by device");
    const QByteArray incoming("edit by another");
    // Both texts are 14 bytes long, so the size cannot give the edit away. What does is the time:
    // 1650000000000 on disk against the recorded 1600000000000.
    ASSERT_EQ(recorded.size(), local.size());
    CDBVersion inFS;
    CDBFile file = makeFile(QStringLiteral("/c/"), QStringLiteral("doc.txt"), recorded, true, &inFS);
    writeFile(QStringLiteral("/c/doc.txt"), local, 1650000000000LL);

    // The other device's version becomes current, its content at hand.
    quint32 newerID = 0;
    ASSERT_TRUE(CDBAPI().insertVersion(spaceID(), file.getID(), inFS.getID(), 0, 2, 0, 1700000000000.0, 0.0, 0.0, 0.0,
                                       incoming.size(), 2, 0, localops::md5(incoming),
                                       QByteArray("V").append(QByteArray(31, '7')),
                                       QByteArray("R").append(QByteArray(31, '7')), &newerID));
    // The newer version is now the current one, while the mark for the folder still names the old
    // version. That is the state in which an unpurge would normally replace the file.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file.getID(), newerID));
    CDBVersion newer = CDBVersion::getVersionByID(newerID);
    // With the new content in the version cache, a Delay cannot be explained by a missing
    // download.
    ASSERT_TRUE(archive(row(file), newer, incoming));

    struct Step
    {
        const char* what;
        bool unpurge;
    };
    // Both steps run on the same file. The first must not change anything, which the assertion at
    // the top of the loop makes sure of before the second one starts.
    for (const Step& step : {Step {"unpurge of the newer version", true}, Step {"purge", false}}) {
        file = row(file);
        ASSERT_EQ(file.getCurrentVersionIDInFS(), inFS.getID()) << step.what;
        CFSDBOperations ops(m_Space.data(), nullptr);
        const bool done = step.unpurge ? ops.unPurgeFileVersion(file, newer) : ops.purgeFile(file);
        EXPECT_FALSE(done) << step.what;
        EXPECT_EQ(ops.status(), CFSDBOperations::Delay) << step.what;
        EXPECT_EQ(qmReadFile(abs(QStringLiteral("/c/doc.txt"))), local) << step.what;
        // The mark has to stay as well: were it cleared, the edited file would look like one that
        // does not belong to any row.
        EXPECT_EQ(row(file).getCurrentVersionIDInFS(), inFS.getID()) << step.what;
    }
}

// A newer version whose content is not at hand (its package gone from the
// version cache, or holding another content: a copy out that fails) is fetched again while
// the version in the folder stays there; once the content is right it
// replaces it.
TEST_F(Restore, TheFileStaysInTheFolderUntilTheNewVersionIsInPlace)
{
    // Two ways to lose the content although the row still says it is archived: the package is
    // missing, or it is there with the wrong bytes.
    enum Damage { eGone, eOtherContent };
    struct Case
    {
        const char* title;
        Damage damage;
    };
    const Case cases[] = {{"package gone", eGone}, {"package holds another content", eOtherContent}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ++n;
        CTransferManager::instance()->clearDownloads();
        const QByteArray old = QByteArray("the version in the folder ") + QByteArray::number(n);
        const QByteArray incoming = QByteArray("the newer version ") + QByteArray::number(n);
        const QString name = QStringLiteral("keep%1.txt").arg(n);
        CDBVersion inFS;
        CDBFile file = makeFile(QStringLiteral("/k/"), name, old, true, &inFS);
        quint32 newerID = 0;
        // "N" and the case number padded to 31 digits, so each case has its own version ID; the
        // resource ID below has "Q" in front of the same digits.
        const QByteArray gid = QStringLiteral("N%1").arg(n, 31, 10, QLatin1Char('0')).toLatin1();
        ASSERT_TRUE(CDBAPI().insertVersion(spaceID(), file.getID(), inFS.getID(), 0, 2, 0, 1700000000000.0, 0.0, 0.0,
                                           0.0, incoming.size(), 2, 0, localops::md5(incoming), gid,
                                           QByteArray("Q").append(gid.mid(1)), &newerID));
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file.getID(), newerID));
        CDBVersion newer = CDBVersion::getVersionByID(newerID);
        CDBVersion archived = newer;
        // As in the table of sources, a copy is archived, so that the planted bytes do not change
        // what the newer version is said to be.
        ASSERT_TRUE(archive(row(file), archived, c.damage == eOtherContent ? QByteArray("other") : incoming));
        newer.setResourceID(archived.getResourceID());
        newer.setFlags(archived.getFlags());
        ASSERT_TRUE(writeVersionResource(newer)); // the row keeps what the version really is
        ASSERT_TRUE(CDBAPI().setVersionFlags(newer.getID(), newer.getFlags()));
        if (c.damage == eGone) {
            // Takes away the package alone. The flags written above still call the version
            // archived, so the loss comes to light only when the content is copied out.
            ASSERT_TRUE(archiveManager()->deleteBlob(spaceID(), newer.getResourceID(), false));
        }

        file = row(file);
        CFSDBOperations ops(m_Space.data(), nullptr);
        EXPECT_FALSE(ops.unPurgeFileVersion(file, newer));
        EXPECT_EQ(ops.status(), CFSDBOperations::WaitForDownload);
        // The old file may not be removed before the new content is ready, otherwise the folder
        // would be without the file until the download is done.
        EXPECT_EQ(qmReadFile(abs(QStringLiteral("/k/") + name)), old);
        EXPECT_EQ(row(file).getCurrentVersionIDInFS(), inFS.getID());
        EXPECT_EQ(CTransferManager::instance()->downloads().size(), 1);

        // The download brought the right content: now it replaces the old.
        archived = newer;
        ASSERT_TRUE(archive(row(file), archived, incoming));
        // Archiving again may have changed the stored version, so both objects are read again
        // before the second attempt.
        newer = CDBVersion::getVersionByID(newerID);
        file = row(file);
        // The same call as before now replaces the old file, since the content is right and the
        // file on disk is still the unedited old version.
        ASSERT_TRUE(ops.unPurgeFileVersion(file, newer)) << ops.status();
        EXPECT_EQ(qmReadFile(abs(QStringLiteral("/k/") + name)), incoming);
        EXPECT_EQ(row(file).getCurrentVersionIDInFS(), newerID);
    }
}

// Files put one after another into one folder read that folder's names once
// for the check of names that differ only in letter case, not once a file;
// a name taken in another case is still left alone, and so is one that came
// from outside after the folder was read.
TEST_F(Restore, AGroupIntoOneFolderReadsItsNamesOnceAndKeepsOffOtherCases)
{
    // Enough files that reading the folder once for each of them would go far beyond the limit
    // checked below.
    constexpr int kFiles = 40;
    std::vector<CDBFile> files;
    std::vector<CDBVersion> versions;
    CFSDBOperations ops(m_Space.data(), nullptr);
    for (int i = 0; i < kFiles; ++i) {
        CDBVersion version;
        const QString name = QStringLiteral("f%1.txt").arg(i);
        CDBFile file = makeFile(QStringLiteral("/g/"), name, "content " + name.toLatin1(), true, &version);
        // The purge moves the content into the file cache and clears the mark, so each file can be
        // put back later without a download.
        ASSERT_TRUE(ops.purgeFile(file));
        files.push_back(row(file));
        versions.push_back(version);
    }
    // A name with the characters of a name pattern, beside a name the
    // pattern would match.
    CDBVersion patternVersion;
    // Read as a pattern, "p[1]*.txt" would match "P1x.txt" when case is ignored. A check that does
    // so would see a clash and wrongly leave this file out.
    CDBFile patternFile = makeFile(QStringLiteral("/g/"), QStringLiteral("p[1]*.txt"), "pattern", true, &patternVersion);
    ASSERT_TRUE(ops.purgeFile(patternFile));
    patternFile = row(patternFile);
    writeFile(QStringLiteral("/g/P1x.txt"), "matches the pattern");
    // The user's own files, named as two of the rows but in other letters.
    writeFile(QStringLiteral("/g/F3.TXT"), "the user's");
    // The counter runs on for the whole process, so the test looks at the difference.
    const int before = CFolderCaseNames::totalReads();
    // From here on the names of a folder may be reused from one file to the next. The calls up to
    // flushRestored below belong together.
    ops.beginRestoreGroup();
    for (int i = 0; i < kFiles; ++i) {
        // By now the names of the folder have been read, and the turn of f30.txt is still to come.
        // The clash can be noticed only if the change of the folder is.
        if (i == 20) {
            writeFile(QStringLiteral("/g/F30.txt"), "came later");
            // The folder's time as a change one clock tick later leaves it
            // (two changes within one tick of a coarse clock look alike).
            const struct timespec times[2] = {{0, UTIME_OMIT}, {1500000000, 0}};
            // Sets the modification time and leaves the access time as it is. The value lies in
            // the past, so the change is seen only if the times are compared for being different,
            // not for being newer.
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(abs(QStringLiteral("/g"))).constData(), times, 0), 0);
        }
        const bool done = ops.unPurgeFileVersion(files[size_t(i)], versions[size_t(i)]);
        // A file that is left out because its name is taken ends with Skip, which is accepted
        // here; which files were really placed is checked after the loop.
        EXPECT_TRUE(done || ops.status() == CFSDBOperations::Skip) << i << ops.status();
    }
    ASSERT_TRUE(ops.unPurgeFileVersion(patternFile, patternVersion)) << ops.status();
    // Closes the group before the folder is examined, so that the checks see the final state.
    ASSERT_TRUE(ops.flushRestored());
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/g/p[1]*.txt"))), QByteArray("pattern"));
    // Once at the start and once after the outside change.
    EXPECT_GE(CFolderCaseNames::totalReads() - before, 1);
    // Leaves room for one more read than the two expected, and is still far from one for each of
    // the 40 files.
    EXPECT_LE(CFolderCaseNames::totalReads() - before, 3);
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        const bool placed = QFile::exists(abs(QStringLiteral("/g/") + name));
        // f3.txt gives way to the user's F3.TXT, which was there from the start, and f30.txt to
        // F30.txt, which came in the middle of the group.
        EXPECT_EQ(placed, i != 3 && i != 30) << qPrintable(name);
        if (placed) {
            EXPECT_EQ(qmReadFile(abs(QStringLiteral("/g/") + name)), "content " + name.toLatin1());
        }
    }
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/g/F3.TXT"))), QByteArray("the user's"));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/g/F30.txt"))), QByteArray("came later"));
    // A file that was left out must not be marked as present, or its absence would look like a
    // deletion by the user.
    EXPECT_EQ(row(files[3]).getCurrentVersionIDInFS(), 0u);
}
