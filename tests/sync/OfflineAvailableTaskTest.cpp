// The offline-availability task: marked files are fetched and put on disk,
// unmarked ones purged, pinned versions copied into the offline cache, and a
// restored Space walked page by page into the active phase.

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include "ArchiverTestUtil.h"
#include "QmLogCapture.h"
#include "core/CTaskQueue.h"
#include "db/CDBVersionFlag.h"
#include "sync/COfflineAvailableSpaceTask.h"
#include "sync/CRestoredFiles.h"
#include "sync/CVersionCache.h"

class OfflineAvailableTaskTest : public ArchiverTest
{
public:
    COfflineAvailableSpaceTask* task() const
    {
        return dynamic_cast<COfflineAvailableSpaceTask*>(m_Space->task(CSpace::TS_OfflineAvailable));
    }
    CTaskQueueInfo run() { return runOnce(task()); }
    bool setFlags(quint32 fileID, int flags) const { return CDBAPI().setFileFlags(fileID, flags); }
    // Imports the content and closes its package: the content is at hand.
    bool store(const CDBFile& file, CDBVersion& version, const QByteArray& data)
    {
        return archive(file, version, data)
            && archiveManager()->versionCache(spaceID())->endPackage(version.getResourceID(), false);
    }
    // A file row whose current version is the package of data.
    CDBFile storedFile(const QString& path, const QString& name, const QByteArray& data, bool inFolder)
    {
        CDBVersion version;
        CDBFile file = makeFile(path, name, data, inFolder, &version);
        EXPECT_TRUE(store(file, version, data));
        return CDBFile::getFileByID(file.getID());
    }
    // A stored offline file "/e.txt" holding "confirmed words", then an edit
    // of it written to the folder and archived: the row as it was before.
    CDBFile storedFileEditedTo(const QByteArray& edit)
    {
        const CDBFile stored = storedFile(QStringLiteral("/"), QStringLiteral("e.txt"), "confirmed words", true);
        EXPECT_TRUE(setFlags(stored.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
        writeFile(QStringLiteral("/e.txt"), edit, 1600000100000LL);
        queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("e.txt"), false)});
        runArchiver();
        return stored;
    }
};

// A marked file whose content is nowhere: its content is asked for; once it
// is in the version cache a later run puts it on disk.
TEST_F(OfflineAvailableTaskTest, MarkedFilesAreDownloadedThenPutOnDisk)
{
    ASSERT_NE(task(), nullptr);
    EXPECT_EQ(task()->typeCode(), 33);
    EXPECT_EQ(task()->timeLimit(), 60000);
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("m.txt"), "marked", false, &version);
    ASSERT_TRUE(setFlags(file.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
    run();
    EXPECT_TRUE(task()->downloadsQueued() || CTransferManager::instance()->isDownloadQueued(version.getResourceID()));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/m.txt"))));

    ASSERT_TRUE(store(file, version, "marked"));
    const CTaskQueueInfo next = run();
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/m.txt"))), QByteArray("marked"));
    EXPECT_EQ(CDBFile::getFileByID(file.getID()).getCurrentVersionIDInFS(), version.getID());
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
}

// A local edit waits for its upload: the folder holds the new version while
// the row's current version is still the one it was made from. The run must
// not put that older version back over the edit (nor set the edit aside), at
// start-up or later; once the upload is confirmed the edit is current.
TEST_F(OfflineAvailableTaskTest, ALocalEditAwaitingItsUploadStaysInTheFolder)
{
    const CDBFile stored = storedFileEditedTo("an edit not uploaded yet");
    ASSERT_FALSE(HasFailure());
    const CDBFile edited = CDBFile::getFileByID(stored.getID());
    ASSERT_EQ(edited.getCurrentVersionID(), stored.getCurrentVersionID());
    ASSERT_NE(edited.getCurrentVersionIDInFS(), edited.getCurrentVersionID());
    ASSERT_NE(edited.getCurrentVersionIDInFS(), 0u);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run();
        EXPECT_EQ(qmReadFile(abs(QStringLiteral("/e.txt"))), QByteArray("an edit not uploaded yet"));
        const CDBFile after = CDBFile::getFileByID(stored.getID());
        EXPECT_EQ(after.getCurrentVersionIDInFS(), edited.getCurrentVersionIDInFS());
        EXPECT_EQ(after.getCurrentVersionID(), stored.getCurrentVersionID());
    }
    // Nothing of the edit was moved anywhere else below the Space root.
    QDirIterator files(abs(QStringLiteral("/")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.endsWith(QStringLiteral("/e.txt"))) {
            EXPECT_NE(qmReadFile(path), QByteArray("an edit not uploaded yet")) << qPrintable(path);
        }
    }
}

// The same edit once the log confirmed it (it has its number), after which
// another device made the older version current again: the older one is
// put back in the folder.
TEST_F(OfflineAvailableTaskTest, AConfirmedEditGivesWayToAnOlderVersionMadeCurrent)
{
    const CDBFile stored = storedFileEditedTo("an edit confirmed");
    ASSERT_FALSE(HasFailure());
    const quint32 edit = CDBFile::getFileByID(stored.getID()).getCurrentVersionIDInFS();
    ASSERT_NE(edit, stored.getCurrentVersionID());
    ASSERT_TRUE(CDBAPI().setVersionNo(edit, 2));
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(stored.getID(), stored.getCurrentVersionID()));

    run();
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/e.txt"))), QByteArray("confirmed words"));
    EXPECT_EQ(CDBFile::getFileByID(stored.getID()).getCurrentVersionIDInFS(), stored.getCurrentVersionID());
}

// Files restored in a group wait outside the folder until the group goes
// in: then they are whole in the folder (their data synced before their
// rename), and the rows claim them only when the group is recorded, all at
// once (after the sync of their folder). Such a file that the rows do not
// claim (a crash came before the record) is found in place and only marked;
// what a group still holds goes in and is recorded when the operations end.
TEST_F(OfflineAvailableTaskTest, RestoredFilesAreClaimedByTheRowsOnlyAsAWholeGroup)
{
    QList<CDBFile> files;
    QList<QByteArray> contents;
    for (int i = 0; i < 5; ++i) {
        contents << QByteArray("group content ") + QByteArray::number(i);
        files << storedFile(QStringLiteral("/"), QStringLiteral("g%1.txt").arg(i), contents.last(), false);
    }
    const auto place = [](int i) { return QStringLiteral("/g%1.txt").arg(i); };
    const auto inFS = [&](int i) { return CDBFile::getFileByID(files.at(i).getID()).getCurrentVersionIDInFS(); };
    const auto versionOf = [&](int i) { return CDBVersion::getVersionByID(files.at(i).getCurrentVersionID()); };
    {
        CFSDBOperations ops(m_Space.data(), nullptr);
        QSignalSpy unpurged(&ops, &CFSDBOperations::fileUnpurged);
        ops.beginRestoreGroup();
        for (int i = 0; i < files.size(); ++i) {
            CDBFile file = CDBFile::getFileByID(files.at(i).getID());
            CDBVersion version = versionOf(i);
            ASSERT_TRUE(ops.unPurgeFileVersion(file, version)) << i;
            EXPECT_FALSE(QFile::exists(abs(place(i)))) << i;
            for (int j = 0; j <= i; ++j)
                EXPECT_EQ(inFS(j), 0u) << j;
        }
        EXPECT_EQ(unpurged.size(), 0);
        ASSERT_TRUE(ops.flushRestored());
        for (int i = 0; i < files.size(); ++i) {
            EXPECT_EQ(qmReadFile(abs(place(i))), contents.at(i)) << i;
            EXPECT_EQ(inFS(i), versionOf(i).getID()) << i;
        }
        EXPECT_EQ(unpurged.size(), files.size());

        ASSERT_TRUE(CDBAPI().clearFileInFS(files.at(0).getID()));
        CDBFile unclaimed = CDBFile::getFileByID(files.at(0).getID());
        CDBVersion version = versionOf(0);
        ASSERT_TRUE(ops.unPurgeFileVersion(unclaimed, version));
        EXPECT_EQ(inFS(0), version.getID());
        EXPECT_EQ(qmReadFile(abs(place(0))), contents.at(0));

        ASSERT_TRUE(QFile::remove(abs(place(1))));
        ASSERT_TRUE(CDBAPI().clearFileInFS(files.at(1).getID()));
        CDBFile gone = CDBFile::getFileByID(files.at(1).getID());
        version = versionOf(1);
        ASSERT_TRUE(ops.unPurgeFileVersion(gone, version));
        EXPECT_FALSE(QFile::exists(abs(place(1))));
        EXPECT_EQ(inFS(1), 0u);
    }
    EXPECT_EQ(qmReadFile(abs(place(1))), contents.at(1));
    EXPECT_EQ(inFS(1), versionOf(1).getID());
}

// In a group, a file that replaces another version of it in the folder goes
// in at once: its place is not left empty while the group gathers.
TEST_F(OfflineAvailableTaskTest, AGroupPutsAReplacingVersionInPlaceAtOnce)
{
    const CDBFile stored = storedFileEditedTo("an edit confirmed");
    ASSERT_FALSE(HasFailure());
    const quint32 edit = CDBFile::getFileByID(stored.getID()).getCurrentVersionIDInFS();
    ASSERT_TRUE(CDBAPI().setVersionNo(edit, 2));
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(stored.getID(), stored.getCurrentVersionID()));
    CFSDBOperations ops(m_Space.data(), nullptr);
    ops.beginRestoreGroup();
    CDBFile file = CDBFile::getFileByID(stored.getID());
    CDBVersion version = CDBVersion::getVersionByID(stored.getCurrentVersionID());
    ASSERT_TRUE(ops.unPurgeFileVersion(file, version));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/e.txt"))), QByteArray("confirmed words"));
    ASSERT_TRUE(ops.flushRestored());
    EXPECT_EQ(CDBFile::getFileByID(stored.getID()).getCurrentVersionIDInFS(), stored.getCurrentVersionID());
}

// A run restores more files than a group holds: every one is in the folder
// with its content and claimed by its row when the run ends.
TEST_F(OfflineAvailableTaskTest, ARunRecordsEveryGroupItRestored)
{
    const int count = CRestoredFiles::kMaxFiles + 6;
    QList<CDBFile> files;
    for (int i = 0; i < count; ++i) {
        files << storedFile(QStringLiteral("/"), QStringLiteral("n%1.txt").arg(i), QByteArray::number(i * 7919), false);
        ASSERT_TRUE(setFlags(files.last().getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
    }
    run();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qmReadFile(abs(QStringLiteral("/n%1.txt").arg(i))), QByteArray::number(i * 7919));
        const CDBFile row = CDBFile::getFileByID(files.at(i).getID());
        EXPECT_EQ(row.getCurrentVersionIDInFS(), row.getCurrentVersionID());
    }
}

// Files without the mark leave the disk, folders after their contents; a
// folder that holds a marked file stays.
TEST_F(OfflineAvailableTaskTest, UnmarkedFilesArePurgedFoldersAfterTheirContents)
{
    makeDir(QStringLiteral("/keep"));
    makeDir(QStringLiteral("/drop/inner"));
    const quint32 keepDir = seedDir(QStringLiteral("/"), QStringLiteral("keep"), 1.0);
    const quint32 dropDir = seedDir(QStringLiteral("/"), QStringLiteral("drop"), 1.0);
    const quint32 innerDir = seedDir(QStringLiteral("/drop/"), QStringLiteral("inner"), 1.0);
    for (quint32 id : {keepDir, dropDir, innerDir})
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, 0xFFFFFFFFu));
    const CDBFile kept = storedFile(QStringLiteral("/keep/"), QStringLiteral("k.txt"), "k", true);
    const CDBFile dropped = storedFile(QStringLiteral("/drop/inner/"), QStringLiteral("d.txt"), "d", true);
    ASSERT_TRUE(setFlags(kept.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
    QmLogCapture log;
    run();
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/keep/k.txt"))));
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/drop/inner/d.txt"))));
    EXPECT_FALSE(QFileInfo::exists(abs(QStringLiteral("/drop/inner"))));
    EXPECT_FALSE(QFileInfo::exists(abs(QStringLiteral("/drop"))));
    EXPECT_TRUE(QFileInfo::exists(abs(QStringLiteral("/keep"))));
    EXPECT_EQ(CDBFile::getFileByID(dropped.getID()).getCurrentVersionIDInFS(), 0u);
    EXPECT_TRUE(task()->offlineFolders().isEmpty());
}

// Without the Space folder only downloads and offline-cache copies happen.
TEST_F(OfflineAvailableTaskTest, AMissingSpacePathAllowsOnlyDownloadsAndCacheCopies)
{
    const CDBFile onDisk = storedFile(QStringLiteral("/"), QStringLiteral("on.txt"), "on", true);
    CDBVersion pinned;
    const CDBFile pinnedFile = makeFile(QStringLiteral("/"), QStringLiteral("pin.txt"), "pin", false, &pinned);
    ASSERT_TRUE(store(pinnedFile, pinned, "pin"));
    ASSERT_TRUE(CDBAPI().setVersionFlags(pinned.getID(),
                                         CDBVersion::getVersionByID(pinned.getID()).getFlags()
                                             | CDBVersionFlag::VersionOfflineAvailable));
    CDBVersion missing;
    const CDBFile marked = makeFile(QStringLiteral("/"), QStringLiteral("m.txt"), "m", false, &missing);
    ASSERT_TRUE(setFlags(marked.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
    m_Space->record().ErrorFlags = CSpace::EF_PathNotFound;
    run();
    m_Space->record().ErrorFlags = 0;
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/on.txt"))));
    EXPECT_EQ(CDBFile::getFileByID(onDisk.getID()).getCurrentVersionIDInFS(), onDisk.getCurrentVersionIDInFS());
    EXPECT_TRUE(CDBVersion::getVersionByID(pinned.getID()).getFlags() & CDBVersionFlag::OfflineArchived);
    EXPECT_TRUE(CTransferManager::instance()->isDownloadQueued(missing.getResourceID()));
}

// At most 1000 unpinned copies per run; a full batch makes the next run
// follow at once.
TEST_F(OfflineAvailableTaskTest, UnpinnedCopiesAreDroppedAThousandPerRun)
{
    CDBVersion first;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("u.txt"), "u", false, &first);
    ASSERT_TRUE(sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
                                   "INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, ResourceID, "
                                   "Size) SELECT %1, %2, 1, 1, %3, 'G' || i, 'R' || i, 1 FROM n")
                        .arg(spaceID())
                        .arg(file.getID())
                        .arg(CDBVersionFlag::OfflineArchived)));
    const auto unpinned = [&] {
        CDBQuery q = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_version WHERE FileID = %1 AND Flags = %2")
                .arg(file.getID())
                .arg(CDBVersionFlag::OfflineArchived));
        q.execute();
        return q.next() ? q.value(0).toInt() : -1;
    };
    const CTaskQueueInfo next = run();
    EXPECT_EQ(unpinned(), 100);
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::OfflineAvailableAsap));
    run();
    EXPECT_EQ(unpinned(), 0);
}

// A restore of 9000 files goes in pages of 4000, 4000 and 1000; after the
// last page the Space becomes active.
TEST_F(OfflineAvailableTaskTest, ARestorePagesAndThenBecomesActive)
{
    m_Space->record().Phase = CSpace::P_UNPURGING_SPACE_IN_FS;
    ASSERT_TRUE(sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
                                   "INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Path, Name, GlobalID, Flags, "
                                   "CurrentVersionID, CurrentVersionIDInFS) SELECT %1, 1, 1, '/', 'r' || i, 'F' || i, %2, "
                                   "0, 0 FROM n")
                        .arg(spaceID())
                        .arg(CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable)));
    ASSERT_TRUE(sql(QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, "
                                   "ResourceID, Size) SELECT SpaceID, ID, 1, 1, 0, 'V' || ID, 'P' || ID, 1 FROM tbl_file WHERE SpaceID = %1 "
                                   "AND Name LIKE 'r%'")
                        .arg(spaceID())));
    ASSERT_TRUE(sql(QStringLiteral("UPDATE tbl_file SET CurrentVersionID = (SELECT ID FROM tbl_version v WHERE "
                                   "v.FileID = tbl_file.ID) WHERE SpaceID = %1")
                        .arg(spaceID())));
    ASSERT_TRUE(sql(QStringLiteral("INSERT INTO tbl_package (SpaceID, ResourceID, Status) SELECT %1, ResourceID, 2 "
                                   "FROM tbl_version WHERE SpaceID = %1")
                        .arg(spaceID())));
    // No folder: the rows are walked without disk work.
    m_Space->record().ErrorFlags = CSpace::EF_PathNotFound;
    QList<int> pages;
    quint32 last = 0;
    for (int i = 0; i < 3; ++i) {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const CTaskQueueInfo next = run();
        const QString text = log.text();
        const int at = text.indexOf(QStringLiteral("rows = "));
        ASSERT_GE(at, 0);
        pages << text.mid(at + 7).section(QRegularExpression(QStringLiteral("\\D")), 0, 0).toInt();
        if (i < 2) {
            EXPECT_GT(task()->lastUnpurgeFileID(), last);
            last = task()->lastUnpurgeFileID();
            EXPECT_TRUE(text.contains(QStringLiteral("scheduleAsap -")));
            EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_UNPURGING_SPACE_IN_FS));
        } else {
            EXPECT_EQ(task()->lastUnpurgeFileID(), 0u);
        }
        Q_UNUSED(next);
    }
    EXPECT_EQ(pages, QList<int>({4000, 4000, 1000}));
    EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_ACTIVE));
    m_Space->record().ErrorFlags = 0;
}

// A rescan status of a folder operation ends the run with a scan job of
// kind 6 and a run in a minute.
TEST_F(OfflineAvailableTaskTest, ARescanStatusQueuesAnErrorScan)
{
    const CDBFile file = storedFile(QStringLiteral("/l/"), QStringLiteral("r.txt"), "r", true);
    // The unmarked file's folder is a link now: nothing is deleted through it.
    ASSERT_TRUE(QDir().rename(abs(QStringLiteral("/l")), abs(QStringLiteral("/real"))));
    ASSERT_TRUE(QFile::link(abs(QStringLiteral("/real")), abs(QStringLiteral("/l"))));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QmLogCapture log;
    const CTaskQueueInfo next = run();
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/real/r.txt"))));
    EXPECT_EQ(m_Space->getCurrentScanJob().type(), int(CScanJob::ST_Error));
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + COfflineAvailableSpaceTask::kSoonMs);
    EXPECT_LT(next.getExecTime(), before + COfflineAvailableSpaceTask::kIdleMs);
    Q_UNUSED(file);
}

// A folder displaced by a case-only name conflict: another device's "Docs"
// is real, this device's "docs" virtual. The folder moves aside as a copy
// with everything the user keeps in it, synced files and files the program
// never saw alike, and nothing of it lands only in the file cache.
TEST_F(OfflineAvailableTaskTest, AFolderDisplacedByACaseOnlyConflictStaysAsACopy)
{
    makeDir(QStringLiteral("/docs"));
    makeDir(QStringLiteral("/Docs"));
    const quint32 lower = seedDir(QStringLiteral("/"), QStringLiteral("docs"), 1.0);
    const quint32 upper = seedDir(QStringLiteral("/"), QStringLiteral("Docs"), 2.0);
    for (quint32 id : {lower, upper})
        ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(id, 0xFFFFFFFFu));
    const CDBFile synced = storedFile(QStringLiteral("/docs/"), QStringLiteral("a.txt"), "synced here", true);
    writeFile(QStringLiteral("/docs/notes.txt"), "never synced", 1650000000000LL);
    CDBFile handled = CDBFile::getFileByID(upper);
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.checkAndHandleNameConflict(handled));
    ASSERT_EQ(CDBFile::getFileByID(lower).getFlags() & CDBFileFlag::Virtual, CDBFileFlag::Virtual);
    ASSERT_EQ(CDBFile::getFileByID(upper).getFlags() & CDBFileFlag::Virtual, 0);

    QmLogCapture log;
    run();
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/docs_copy_2/a.txt"))), QByteArray("synced here"));
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/docs_copy_2/notes.txt"))), QByteArray("never synced"));
    EXPECT_FALSE(QFileInfo::exists(abs(QStringLiteral("/docs"))));
    QDirIterator cached(abs(QStringLiteral("/.tmp$")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(cached.hasNext()) << cached.next().toStdString();
    EXPECT_EQ(CDBFile::getFileByID(synced.getID()).getCurrentVersionIDInFS(), 0u);

    // The next scan takes the copy as the user's new folder, to be sent.
    scanAndArchive();
    QStringList names;
    for (const CDBFile& f : CDBFile::getFiles(spaceID(), CPath(QStringLiteral("/docs_copy_2/")).toDirKey(), 8, false, 0, nullptr))
        names << f.getName();
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("a.txt"), QStringLiteral("notes.txt")}));
}

// A case-only name conflict: another device's "Report.txt" (the entry being
// handled, real) displaces this device's "report.txt". The displaced file,
// as synced or with an edit not yet archived, stays in the folder as a copy
// beside the real entry (never only in the file cache), and its row moves
// with it: the other devices get a rename, the next scan finds nothing new
// to upload but the edit.
TEST_F(OfflineAvailableTaskTest, AFileDisplacedByACaseOnlyConflictStaysAsACopy)
{
    const struct
    {
        const char* name;
        QByteArray onDisk; // the displaced file's content when the task runs
        int versionsAfterScan;
    } cases[] = {{"synced", "older", 1}, {"edited", "older, edited here", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QStringLiteral("/%1/").arg(QLatin1String(c.name));
        const CDBFile older = storedFile(folder, QStringLiteral("report.txt"), "older", true);
        const CDBFile newer = storedFile(folder, QStringLiteral("Report.txt"), "newer", false);
        for (const CDBFile& f : {older, newer})
            ASSERT_TRUE(setFlags(f.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
        if (c.onDisk != QByteArray("older"))
            writeFile(folder + QStringLiteral("report.txt"), c.onDisk, 1650000000000LL);
        CDBFile handled = CDBFile::getFileByID(newer.getID());
        CFSDBOperations ops(m_Space.data(), nullptr);
        ASSERT_TRUE(ops.checkAndHandleNameConflict(handled));
        ASSERT_EQ(CDBFile::getFileByID(older.getID()).getFlags() & CDBFileFlag::Virtual, CDBFileFlag::Virtual);
        const int outBefore = outCount();

        QmLogCapture log;
        run();
        EXPECT_EQ(qmReadFile(abs(folder + QStringLiteral("Report.txt"))), QByteArray("newer"));
        EXPECT_EQ(qmReadFile(abs(folder + QStringLiteral("report_copy_2.txt"))), c.onDisk);
        EXPECT_FALSE(QFile::exists(abs(folder + QStringLiteral("report.txt"))));
        QDirIterator cached(abs(QStringLiteral("/.tmp$")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        EXPECT_FALSE(cached.hasNext()) << cached.next().toStdString();

        const CDBFile copy = CDBFile::getFileByID(older.getID());
        EXPECT_EQ(copy.getName(), QStringLiteral("report_copy_2.txt"));
        EXPECT_EQ(copy.getFlags() & (CDBFileFlag::NameConflict | CDBFileFlag::Virtual), 0);
        EXPECT_EQ(copy.getCurrentVersionIDInFS(), older.getCurrentVersionIDInFS());
        const CDBFile real = CDBFile::getFileByID(newer.getID());
        EXPECT_EQ(real.getFlags() & (CDBFileFlag::NameConflict | CDBFileFlag::Virtual), 0);
        EXPECT_NE(real.getCurrentVersionIDInFS(), 0u);
        const QList<CEvent> sent = outEvents().mid(outBefore);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().getEventType(), quint32(CEvent::ET_MoveFile));
        EXPECT_EQ(sent.first().getByteArray(CEventAttributeBase::AK_FileGlobalID), older.getGlobalID());
        EXPECT_EQ(sent.first().getString(CEventAttributeBase::AK_FileNewName), QStringLiteral("report_copy_2.txt"));

        // The copy is the displaced entry itself: no second upload of it,
        // an edit becomes its next version.
        scanAndArchive();
        QStringList names;
        for (const CDBFile& f : CDBFile::getFiles(spaceID(), CPath(folder).toDirKey(), 8, false, 0, nullptr))
            names << f.getName();
        names.sort();
        EXPECT_EQ(names, QStringList({QStringLiteral("Report.txt"), QStringLiteral("report_copy_2.txt")}));
        EXPECT_EQ(versionsOf(older.getID()).size(), c.versionsAfterScan);
        EXPECT_EQ(qmReadFile(abs(folder + QStringLiteral("report_copy_2.txt"))), c.onDisk);
    }
}
