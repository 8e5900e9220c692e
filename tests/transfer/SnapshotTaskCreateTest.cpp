// Making, sending and retiring snapshots.

#include "SnapshotTaskTestUtil.h"
#include "core/ISnapshotFiles.h"
#include "snapshots/CSnapshot.h"
#include "snapshots/CSnapshotFiles.h"

using SnapshotCreateTest = SnapshotTaskTest;

namespace {
// The program's snapshot files, except that the written file comes out
// empty, as on a volume that lost the data.
class EmptyingSnapshotFiles : public CSnapshotFiles
{
public:
    bool store(CSpace* space, CSpaceTask* task, QByteArray* snapshotID, CPath* filePath) override
    {
        if (!CSnapshotFiles::store(space, task, snapshotID, filePath))
            return false;
        QFile file(filePath->toString());
        return file.resize(0);
    }
};

// Puts a hook in place for one scope and the program's back afterwards.
class SnapshotFilesScope
{
public:
    explicit SnapshotFilesScope(ISnapshotFiles* files)
        : m_Previous(ISnapshotFiles::hook())
    {
        ISnapshotFiles::setHook(files);
    }
    ~SnapshotFilesScope() { ISnapshotFiles::setHook(m_Previous); }

private:
    ISnapshotFiles* m_Previous;
};
} // namespace

// A first snapshot reserves half the database file, later ones 110 % of the
// last snapshot; a download twice the snapshot and at least 4 MiB.
TEST_F(SnapshotCreateTest, ReservationsFollowTheSizes)
{
    EXPECT_EQ(CSnapshotTask::creationReservation(CDBSnapshot(), 1000000), 500000);
    insertSnapshot(createEvent(gid('S', 1), gid('R', 1), kOwnDevice, "0_1", 2000000), CSnapshotPhase::Synced);
    EXPECT_EQ(CSnapshotTask::creationReservation(snapshot(gid('S', 1)), 1000000), 2200000);
    EXPECT_EQ(CSnapshotTask::creationReservation(CDBSnapshot(), 0), 0);
    EXPECT_EQ(CSnapshotTask::downloadReservation(1048576), 4194304);
    EXPECT_EQ(CSnapshotTask::downloadReservation(3 * 1048576), 6 * 1048576);
    EXPECT_EQ(CSnapshotTask::downloadReservation(0), 4194304);
    EXPECT_EQ(CSnapshotTask::downloadReservation(CSnapshotTask::kMaxSnapshotSize),
              2 * CSnapshotTask::kMaxSnapshotSize);
}

// A snapshot file that comes out empty is a failure: nothing is recorded,
// nothing stays behind, and the task tries again in a minute.
TEST_F(SnapshotCreateTest, EmptySnapshotFileIsAFailure)
{
    static EmptyingSnapshotFiles s_Emptying;
    SnapshotFilesScope scope(&s_Emptying);
    m_Space->record().LogPosition = QByteArray("0_500");
    bool made = true;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CTaskQueueInfo asked = inRun([&](CSnapshotTask& t) { made = t.createSnapshot(CDBSnapshot()); });
    EXPECT_FALSE(made);
    EXPECT_TRUE(isDelay(asked, before, QDateTime::currentMSecsSinceEpoch(), CSnapshotTask::kRetryMs));
    EXPECT_TRUE(CDBSnapshot::getSnapshotsOfSpace(spaceID(), {CSnapshotPhase::New}).isEmpty());
}

// A made snapshot is recorded New with its CreateSnapshot event; sent, its
// package and the message are queued and the row is Uploading. Sent again
// while its package still waits for upload, nothing more is queued.
TEST_F(SnapshotCreateTest, MadeSnapshotIsQueuedOnce)
{
    m_Space->record().LogPosition = QByteArray("0_500");
    bool made = false;
    inRun([&](CSnapshotTask& t) { made = t.createSnapshot(CDBSnapshot()); });
    ASSERT_TRUE(made);
    const CDBSnapshot fresh = mostRecent({CSnapshotPhase::New});
    ASSERT_FALSE(fresh.isEmpty());
    CEvent stored;
    ASSERT_TRUE(stored.deserialize(fresh.getEvent()));
    EXPECT_EQ(stored.createSnapshot.getSnapshotGlobalID(), fresh.getGlobalID());
    EXPECT_EQ(stored.createSnapshot.getResourceGlobalID(), fresh.getResourceID());
    EXPECT_EQ(stored.createSnapshot.getSpaceLogPosition(), QByteArray("0_500"));
    EXPECT_EQ(stored.createSnapshot.getFileSize(), fresh.getSize());
    EXPECT_FALSE(fresh.getFingerprint().isEmpty());
    // The written file went into the version cache and is gone from disk.
    EXPECT_TRUE(QDir(CSnapshot::snapshotDirectory(m_Space->getGlobalID()).toString())
                    .entryList(QDir::Files)
                    .isEmpty());

    bool sent = false;
    inRun([&](CSnapshotTask& t) { sent = t.sendSnapshot(stored.serializeGlobal(), fresh); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(phaseOf(fresh.getGlobalID()), CSnapshotPhase::Uploading);
    EXPECT_EQ(outTypes(), (QList<int>{DB_TRANSFEROUT_SNAPSHOTBLOB, DB_TRANSFEROUT_SNAPSHOTMESSAGE}));

    const QStringList filesBefore = outgoingFiles();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CTaskQueueInfo asked = inRun([&](CSnapshotTask& t) { sent = t.sendSnapshot(stored.serializeGlobal(), fresh); });
    EXPECT_FALSE(sent);
    EXPECT_TRUE(isDelay(asked, before, QDateTime::currentMSecsSinceEpoch(), CSnapshotTask::kRetryMs));
    EXPECT_EQ(outTypes(), (QList<int>{DB_TRANSFEROUT_SNAPSHOTBLOB, DB_TRANSFEROUT_SNAPSHOTMESSAGE}));
    EXPECT_EQ(outgoingFiles().size(), filesBefore.size() + 1);
}

// Once the current snapshot is confirmed every other one is deleted on the
// server and in the version cache and announced in one message; one the
// server refuses to delete stays for the next run. A current snapshot that
// is not yet confirmed deletes nothing.
TEST_F(SnapshotCreateTest, OldSnapshotsAreRetiredInOneMessage)
{
    for (int i = 1; i <= 3; ++i)
        insertSnapshot(createEvent(gid('S', i), gid('R', i), kOtherDevice, "0_100"),
                       i == 3 ? CSnapshotPhase::LoadFailed : CSnapshotPhase::Synced);
    insertSnapshot(createEvent(gid('S', 4), gid('R', 4), kOwnDevice, "0_900"), CSnapshotPhase::Uploaded);
    bool ok = false;
    inRun([&](CSnapshotTask& t) { ok = t.checkDeleteOldSnapshots(snapshot(gid('S', 4))); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("POST"), QString::fromLatin1(gid('R', 1))), 0);

    ASSERT_TRUE(CDBAPI().setSnapshotPhase(snapshot(gid('S', 4)).getID(), CSnapshotPhase::Uploaded_And_Synced));
    addFault(QStringLiteral("POST"), QString::fromLatin1(gid('R', 2)), QmLogPageServer::eHostError, 1, -1);
    inRun([&](CSnapshotTask& t) { ok = t.checkDeleteOldSnapshots(snapshot(gid('S', 4))); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(phaseOf(gid('S', 1)), CSnapshotPhase::Deleting);
    EXPECT_EQ(phaseOf(gid('S', 2)), CSnapshotPhase::Synced);
    EXPECT_EQ(phaseOf(gid('S', 3)), CSnapshotPhase::Deleting);
    EXPECT_EQ(phaseOf(gid('S', 4)), CSnapshotPhase::Uploaded_And_Synced);
    const QList<OutRow> rows = outRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, DB_TRANSFEROUT_SNAPSHOTMESSAGE);
    QList<CEvent> events = messageEvents(readMessage(rows[0].globalID));
    ASSERT_EQ(events.size(), 2);
    QList<QByteArray> announced;
    for (CEvent& event : events) {
        EXPECT_EQ(event.getEventType(), quint32(CEventType::ET_DeleteSnapshot));
        EXPECT_EQ(event.deleteSnapshot.getSnapshotDeleterID(), QByteArray(kOwnDevice));
        announced << event.deleteSnapshot.getSnapshotGlobalID();
    }
    EXPECT_EQ(announced, (QList<QByteArray>{gid('S', 1), gid('S', 3)}));

    // The next run deletes the rest.
    inRun([&](CSnapshotTask& t) { ok = t.checkDeleteOldSnapshots(snapshot(gid('S', 4))); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(phaseOf(gid('S', 2)), CSnapshotPhase::Deleting);
    EXPECT_EQ(outRows().size(), 2);
}
