// File moves between devices (renames, into and out of the trash) and the
// deletion of single versions.

#include <QFile>
#include <QSignalSpy>

#include "SyncHandlerTestUtil.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"

// Builds move and deletion events by hand, runs them through the synchronizer and compares what is
// left in the database rows, the local folder, the outgoing events and the transfer manager. The
// origin of an event decides much of the outcome: one from the log is applied without being sent
// again, while one from the user interface is recorded and sent. Rows are read again after each
// event, since the handler's result is in the database and not in the objects a test already
// holds. A local file that is in use or changed must end the event as Delay with rows and file
// untouched.
class SynchronizerMovesTest : public SyncHandlerTest
{
public:
    // An empty path or name leaves that part of the entry as it is: the letter case test passes
    // only a name and the file stays in "/", while the trash tests pass neither. The two flags
    // give the direction: false/true moves into the trash, true/false restores, false/false is a
    // plain move or rename.
    CEvent move(const CDBFile& file, const QString& newPath, const QString& newName, bool sourceTrashed,
                bool targetTrashed, CEventType::EventOrigin origin = CEventType::EO_Log)
    {
        CEvent e = event(CEvent::ET_MoveFile, origin);
        e.setByteArray(Key::AK_FileGlobalID, file.getGlobalID());
        e.setString(Key::AK_FileNewPath, newPath);
        e.setString(Key::AK_FileNewName, newName);
        e.setBool(Key::AK_SourceTrashed, sourceTrashed);
        e.setBool(Key::AK_TargetTrashed, targetTrashed);
        // Trasher and trash time go only with a move into the trash. A restore carries neither,
        // and the entry's trasher is expected to be 0 afterwards.
        if (targetTrashed) {
            e.setByteArray(Key::AK_FileTrasherID, QByteArray(kLocalDevice));
            e.setDateTime(Key::AK_FileTrashTime, QDateTime::fromMSecsSinceEpoch(1700000001000LL, Qt::UTC));
        }
        return e;
    }
    // The author of the event and the deleter named in it are separate: the deleter is this device
    // in every event built here, while the author defaults to the peer. A test can thus change the
    // author alone and see what depends on it.
    CEvent deletion(const CDBVersion& version, CEventType::EventOrigin origin, const char* author = kPeer)
    {
        CEvent e = event(CEvent::ET_DeleteFileVersion, origin, author);
        e.setByteArray(Key::AK_VersionGlobalID, version.getGlobalID());
        e.setDateTime(Key::AK_VersionDeleteTime, QDateTime::fromMSecsSinceEpoch(1700000002000LL, Qt::UTC));
        e.setByteArray(Key::AK_VersionDeleterID, QByteArray(kLocalDevice));
        return e;
    }
    // Reads the entry by its ID at the time of the call. For an entry that was removed the result
    // is empty, which the test of the last version relies on.
    static CDBFile row(quint32 id) { return CDBFile::getFileByID(id); }
};

// Deleted on another device: the file leaves the folder and the entry goes
// into the trash; restored, an offline-available file asks for its content.
TEST_F(SynchronizerMovesTest, IntoTheTrashAndBackWithTheOfflineDownload)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/docs/"), QStringLiteral("a.txt"), "alpha", true, &version);
    // The flag is added to those the entry already has, because setFileFlags() gets the whole set.
    // Without it the restore below would have no reason to ask for a download.
    ASSERT_TRUE(CDBAPI().setFileFlags(file.getID(), file.getFlags() | CDBFileFlag::OfflineAvailable));
    QmLogCapture log;
    CEvent trash = move(row(file.getID()), QString(), QString(), false, true);
    EXPECT_EQ(apply(trash), CFSDBOperations::Success);
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/docs/a.txt"))));
    CDBFile trashed = row(file.getID());
    EXPECT_NE(trashed.getFlags() & CDBFileFlag::Trashed, 0);
    // Version ID 0 in the file system means that the folder holds no copy of this entry.
    EXPECT_EQ(trashed.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(trashed.getTrasherID(), m_Space->getLocalDevice());
    // The time is the one carried by the event, not the moment of processing.
    EXPECT_EQ(trashed.getTrashTimeMSecs(), 1700000001000.0);
    // The handler also writes into the event it is given: file ID and local name were not set by
    // move() and are there after apply().
    EXPECT_EQ(trash.getUInt(Key::AK_FileID), file.getID());
    EXPECT_EQ(trash.getString(Key::AK_LocalName), QStringLiteral("a.txt"));
    // Checked before the restore, so that the single download found later can only come from the
    // restore.
    EXPECT_TRUE(CTransferManager::instance()->downloads().isEmpty());

    CEvent restore = move(trashed, QString(), QString(), true, false);
    EXPECT_EQ(apply(restore), CFSDBOperations::Success);
    const CDBFile back = row(file.getID());
    EXPECT_EQ(back.getFlags() & CDBFileFlag::Trashed, 0);
    EXPECT_EQ(back.getTrasherID(), 0u);
    EXPECT_TRUE(m_LastOffline);
    const QList<CTransferManager::Download> downloads = CTransferManager::instance()->downloads();
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads.first().m_ResourceID, version.getResourceID());
    // Events of the log are never sent again.
    EXPECT_EQ(outgoingOfType(CEvent::ET_MoveFile), 0);
}

// A rename of letter case only is a rename of the local file: the entry
// does not conflict with itself.
TEST_F(SynchronizerMovesTest, ARenameOfLetterCaseKeepsTheFile)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("Report.txt"), "report", true, &version);
    QmLogCapture log;
    CEvent rename = move(file, QString(), QStringLiteral("REPORT.txt"), false, false);
    EXPECT_EQ(apply(rename), CFSDBOperations::Success);
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/REPORT.txt"))), QByteArray("report"));
    // This needs a file system that tells letter cases apart; on one that does not, the old name
    // would still find the renamed file.
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/Report.txt"))));
    const CDBFile renamed = row(file.getID());
    EXPECT_EQ(renamed.getName(), QStringLiteral("REPORT.txt"));
    // The version in the folder is still known, so the file was renamed in place and not dropped
    // to be fetched again.
    EXPECT_EQ(renamed.getCurrentVersionIDInFS(), version.getID());
    EXPECT_EQ(renamed.getFlags() & (CDBFileFlag::NameConflict | CDBFileFlag::Virtual), 0);
}

// Onto a name another entry holds (in any letter case): that entry's file
// stays as it is, the moved file loses its local copy.
TEST_F(SynchronizerMovesTest, AMoveOntoAnotherEntrysNameNeverOverwritesIt)
{
    const struct
    {
        const char* targetName;
    } cases[] = {{"b.txt"}, {"B.TXT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targetName);
        CDBVersion mover;
        CDBVersion holder;
        const QString holderName = QString::fromLatin1(c.targetName);
        const CDBFile moved = makeFile(QStringLiteral("/src/"), QStringLiteral("a.txt"), "mover", true, &mover);
        const CDBFile other = makeFile(QStringLiteral("/dst/"), holderName, "holder", true, &holder);
        QmLogCapture log;
        CEvent e = move(moved, QStringLiteral("/dst/"), QStringLiteral("b.txt"), false, false);
        // The conflict does not fail the event: the entry itself moves to /dst/, and just its
        // local copy is given up.
        EXPECT_EQ(apply(e), CFSDBOperations::Success);
        EXPECT_EQ(qmReadFile(abs(QStringLiteral("/dst/") + holderName)), QByteArray("holder"));
        EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/src/a.txt"))));
        const CDBFile after = row(moved.getID());
        EXPECT_EQ(after.getPath(), QStringLiteral("/dst/"));
        EXPECT_EQ(after.getCurrentVersionIDInFS(), 0u);
        EXPECT_EQ(row(other.getID()).getCurrentVersionIDInFS(), holder.getID());
        // Clean slate for the next case.
        ASSERT_TRUE(CDBAPI().deleteFile(moved.getID()));
        ASSERT_TRUE(CDBAPI().deleteFile(other.getID()));
        // Deleting the row leaves the holder's file on disk, so it is removed separately. The
        // mover's file is already gone from /src/ at this point.
        ASSERT_TRUE(QFile::remove(abs(QStringLiteral("/dst/") + holderName)));
    }
}

// A local file that is open for writing elsewhere, or changed and not yet
// archived, stays where it is; the event waits.
TEST_F(SynchronizerMovesTest, ALockedOrModifiedFileDelaysTheMove)
{
    CDBVersion version;
    const CDBFile locked = makeFile(QStringLiteral("/"), QStringLiteral("open.txt"), "open", true, &version);
    const CDBFile modified = makeFile(QStringLiteral("/"), QStringLiteral("mod.txt"), "mod", true, &version);
    // The content on disk now differs from the version the row names, and moving the file away
    // would lose the only copy of the change.
    writeFile(QStringLiteral("/mod.txt"), "changed here", 1650000000000LL);
    // The writer has to live until the end of the loop, and ready() must hold before the first
    // move, or the file might not be open yet when the event is applied.
    LocalOpsWriterProcess writer(abs(QStringLiteral("/open.txt")));
    ASSERT_TRUE(writer.ready());
    for (const CDBFile& file : {locked, modified}) {
        SCOPED_TRACE(file.getName().toStdString());
        QmLogCapture log;
        CEvent trash = move(file, QString(), QString(), false, true);
        EXPECT_EQ(apply(trash), CFSDBOperations::Delay);
        EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/") + file.getName())));
        EXPECT_EQ(row(file.getID()).getFlags() & CDBFileFlag::Trashed, 0);
    }
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/mod.txt"))), QByteArray("changed here"));
}

// A move for a global ID without a row and a move for a folder entry both end as Skip, which gives
// the event up, unlike Delay, which keeps it waiting.
TEST_F(SynchronizerMovesTest, UnknownOrForeignEntriesAreSkipped)
{
    QmLogCapture log;
    CEvent unknown = event(CEvent::ET_MoveFile);
    unknown.setByteArray(Key::AK_FileGlobalID, "F-unknown");
    EXPECT_EQ(apply(unknown), CFSDBOperations::Skip);
    quint32 folder = 0;
    ASSERT_TRUE(CDBAPI().insertFile(spaceID(), 1, 0, 1, 0, QStringLiteral("/"), QStringLiteral("dir"), "FDIR",
                                    1600000000000.0, 0.0, 0, CDBFileFlag::Directory | CDBFileFlag::Visible, 0, 0755,
                                    &folder));
    CEvent onFolder = event(CEvent::ET_MoveFile);
    onFolder.setByteArray(Key::AK_FileGlobalID, "FDIR");
    // Asks for the trash so that a handler that took the folder for a file would leave a visible
    // trace, the Trashed flag checked below.
    onFolder.setBool(Key::AK_TargetTrashed, true);
    EXPECT_EQ(apply(onFolder), CFSDBOperations::Skip);
    EXPECT_EQ(row(folder).getFlags() & CDBFileFlag::Trashed, 0);
}

// Deleted by this device's user: delete time and deleter set, the event
// sent, a transfer of content no other version shares stopped, and the rows
// kept until the log confirms it.
TEST_F(SynchronizerMovesTest, AUserDeletionIsRecordedAndSent)
{
    CDBVersion current;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("v.txt"), "v2", false, &current);
    const CDBVersion old = addVersion(file, 0, "v1");
    // The transfer manager is a shared instance and the check below compares its whole list, so
    // aborts from the setup must not be in it.
    CTransferManager::instance()->clearAbortedTransfers();
    QmLogCapture log;
    CEvent e = deletion(old, CEventType::EO_Gui);
    EXPECT_EQ(apply(e), CFSDBOperations::Success);
    const CDBVersion after = CDBVersion::getVersionByID(old.getID());
    EXPECT_EQ(after.getDeleteTimeMSecs(), 1700000002000.0);
    EXPECT_EQ(after.getDeleterID(), m_Space->getLocalDevice());
    // The Deleted flag stays clear although time and deleter are set; it comes only with the event
    // read back from the log.
    EXPECT_EQ(after.getFlags() & CDBVersionFlag::Deleted, 0);
    EXPECT_EQ(outgoingOfType(CEvent::ET_DeleteFileVersion), 1);
    EXPECT_EQ(CTransferManager::instance()->abortedTransfers(), QList<QByteArray>{old.getResourceID()});
    EXPECT_FALSE(row(file.getID()).isEmpty());
    EXPECT_EQ(e.getString(Key::AK_LocalName), QStringLiteral("v.txt"));
}

// Read back from the log: Deleted set, publications withdrawn; only this
// device's own deletion queues the removal of the content on the server.
TEST_F(SynchronizerMovesTest, AReadBackDeletionConfirmsAndCleansUp)
{
    const struct
    {
        const char* author;
        int serverJobs;
    } cases[] = {{kPeer, 0}, {kLocalDevice, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.author);
        CDBVersion current;
        const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("p.txt"), "now", false, &current);
        const CDBVersion old = addVersion(file, 1, "then");
        ASSERT_TRUE(CDBAPI().setPublishedVersion(spaceID(), file.getID(), old.getID(), m_Space->getLocalDevice(),
                                                 QDateTime::currentDateTimeUtc(), QDateTime(), 0, 0, 0, QDateTime(),
                                                 QStringLiteral("pub")));
        // Only the difference counts, since jobs queued earlier may still be in the table.
        const int jobsBefore = transferDeleteRows(1);
        QmLogCapture log;
        CEvent e = deletion(old, CEventType::EO_Log, c.author);
        EXPECT_EQ(apply(e), CFSDBOperations::Success);
        const CDBVersion after = CDBVersion::getVersionByID(old.getID());
        EXPECT_NE(after.getFlags() & CDBVersionFlag::Deleted, 0);
        CDBQuery active = CDBAPI().getActivePublicationOfVersion(old.getID());
        EXPECT_FALSE(active.next());
        EXPECT_EQ(transferDeleteRows(1) - jobsBefore, c.serverJobs);
        EXPECT_FALSE(row(file.getID()).isEmpty());
        EXPECT_EQ(outgoing().size(), 0);

        // A second deletion of the confirmed version leaves the row alone.
        CEvent again = deletion(old, CEventType::EO_Log, c.author);
        again.setDateTime(Key::AK_VersionDeleteTime, QDateTime::fromMSecsSinceEpoch(1800000000000LL, Qt::UTC));
        EXPECT_EQ(apply(again), CFSDBOperations::Success);
        // The later time, 1800000000000, is ignored and the first one, 1700000002000, stays.
        EXPECT_EQ(CDBVersion::getVersionByID(old.getID()).getDeleteTimeMSecs(), 1700000002000.0);
        // The next round creates "/p.txt" again, so the versions and the entry of this one have to
        // go.
        ASSERT_TRUE(CDBAPI().deleteVersionsOfFile(file.getID()));
        ASSERT_TRUE(CDBAPI().deleteFile(file.getID()));
    }
}

// The last version gone: the entry goes with its comments and publications,
// and the local copy leaves the folder first.
TEST_F(SynchronizerMovesTest, TheLastVersionRemovesTheFile)
{
    CDBVersion only;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("last.txt"), "last", true, &only);
    CDBAPI api;
    quint32 comment = 0;
    ASSERT_TRUE(api.insertComment(spaceID(), file.getID(), only.getID(), m_Space->getLocalDevice(),
                                  QDateTime::currentDateTimeUtc(), "C1", QStringLiteral("hi"), &comment));
    ASSERT_TRUE(api.setPublishedVersion(spaceID(), file.getID(), only.getID(), m_Space->getLocalDevice(),
                                        QDateTime::currentDateTimeUtc(), QDateTime(), 0, 0, 0, QDateTime(),
                                        QStringLiteral("pub")));
    // Built here and not through apply(), because the spies must be connected to this very object
    // before it processes the event.
    CSynchronizer sync(m_Space.data(), nullptr);
    QSignalSpy commentsGone(&sync, &CFSDBOperations::fileCommentsDeleted);
    QSignalSpy trash(&sync, &CFSDBOperations::trashContentChanged);
    QmLogCapture log;
    CEvent e = deletion(only, CEventType::EO_Log);
    ASSERT_TRUE(sync.process(e));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/last.txt"))));
    EXPECT_TRUE(row(file.getID()).isEmpty());
    // With another version left, the deleted one keeps its row and gets the Deleted flag; as the
    // last one, its row goes together with the entry.
    EXPECT_TRUE(CDBVersion::getVersionByID(only.getID()).isEmpty());
    CDBQuery comments = api.getCommentsOfFile(file.getID());
    EXPECT_FALSE(comments.next());
    CDBQuery publications = api.getActivePublicationsOfFile(file.getID());
    EXPECT_FALSE(publications.next());
    ASSERT_EQ(commentsGone.size(), 1);
    EXPECT_EQ(commentsGone.first().at(1).toUInt(), file.getID());
    EXPECT_EQ(trash.size(), 1);
}

// The version in the folder is deleted while the local file is open for
// writing elsewhere: nothing changes and the event waits.
TEST_F(SynchronizerMovesTest, DeletingTheVersionOfALockedFileWaits)
{
    CDBVersion only;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("busy.txt"), "busy", true, &only);
    LocalOpsWriterProcess writer(abs(QStringLiteral("/busy.txt")));
    ASSERT_TRUE(writer.ready());
    QmLogCapture log;
    CEvent e = deletion(only, CEventType::EO_Log);
    EXPECT_EQ(apply(e), CFSDBOperations::Delay);
    EXPECT_TRUE(QFile::exists(abs(QStringLiteral("/busy.txt"))));
    const CDBVersion after = CDBVersion::getVersionByID(only.getID());
    // A delete time of 0 means not deleted. Were it set before the lock is noticed, the row would
    // claim a deletion while the file is still in the folder.
    EXPECT_EQ(after.getDeleteTimeMSecs(), 0.0);
    EXPECT_EQ(after.getFlags() & CDBVersionFlag::Deleted, 0);
    // The row still names the version in the folder, so the waiting event finds the same state
    // when it is applied again.
    EXPECT_EQ(row(file.getID()).getCurrentVersionIDInFS(), only.getID());
}
