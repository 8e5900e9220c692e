// The archiver task and the delayed archiver task: what each accepts, how a
// run walks the queue, and the next schedule a run asks for.

#include <QDateTime>
#include <QDir>

#include "ArchiverTestUtil.h"
#include "QmLogCapture.h"
#include "core/CTaskQueue.h"

using Key = CEventAttributeBase::EventAttributeKey;

// Drives the archiver task and the delayed archiver task of one Space a single run at a time. A
// test puts rows in the queue, either as events or as raw bytes, and starts a run by hand. It then
// compares the rows that remain, the events that went out and the CTaskQueueInfo the run returned.
// Rows queued with a second argument of true are the parked ones, which the delayed task works
// through; the others belong to the archiver.
class ArchiverTaskTest : public ArchiverTest
{
public:
    // Comparing IDs rather than counts shows whether a row stayed in place or was deleted and
    // queued anew. The tests rely on queue order, oldest first.
    QList<quint32> queuedIDs(bool parked = false) const
    {
        QList<quint32> ids;
        for (const CEvent& e : queuedEvents(parked))
            ids << e.getUInt(Key::AK_EventID);
        return ids;
    }
    // Stores the bytes as given, so a row that cannot be decoded can be queued too. The md5 is
    // only a label here, not the digest of the bytes. A failed ASSERT leaves this helper but not
    // the calling test.
    void queueRaw(const QByteArray& bytes, const QByteArray& md5)
    {
        ASSERT_TRUE(CDBAPI().insertEventFS(spaceID(), bytes, md5));
    }
    // Numbers start at 1: a count of 8 with prefix "f" gives f1.txt to f8.txt, so row n stands for
    // file n. Each file holds its own name, which keeps the contents different.
    void queueFiles(int count, const QString& prefix)
    {
        QList<CEvent> events;
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("%1%2.txt").arg(prefix).arg(i);
            writeFile(QLatin1Char('/') + name, name.toLatin1());
            events << fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), name, false);
        }
        queue(events);
    }
};

TEST_F(ArchiverTaskTest, SpaceGetsBothTasks)
{
    auto* archiver = dynamic_cast<CArchiverTask*>(archiverTask());
    auto* delayed = dynamic_cast<CDelayedArchiverTask*>(delayedArchiverTask());
    ASSERT_NE(archiver, nullptr);
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(archiver->typeCode(), 2);
    EXPECT_EQ(delayed->typeCode(), 5);
    EXPECT_EQ(archiver->name(), QStringLiteral("CArchiverTask-%1").arg(spaceID()));
    EXPECT_EQ(delayed->name(), QStringLiteral("CDelayedArchiverTask-%1").arg(spaceID()));
    EXPECT_EQ(archiver->timeLimit(), 10000);
    EXPECT_EQ(delayed->timeLimit(), 10000);
}

TEST_F(ArchiverTaskTest, EachTaskAcceptsItsTypes)
{
    struct Case
    {
        // Given as a plain number so that the table can also hold values that are not valid event
        // types.
        quint32 type;
        bool isDir;
        bool archiver;
        bool delayed;
        // Text that must be logged when either task checks the event; null where no such text is
        // looked for.
        const char* log;
    };
    const Case cases[] = {
        {10003, false, true, true, nullptr},
        {10004, false, true, true, nullptr},
        {10003, true, true, false, "unexpected dir event"},
        {10004, true, true, false, "unexpected dir event"},
        {10005, false, true, false, "unexpected event type"},
        {10006, true, true, false, "unexpected event type"},
        {10001, false, false, false, "unexpected event type"},
        {10002, false, false, false, "unexpected event type"},
        {7, false, false, false, nullptr},
        {13, true, false, false, nullptr},
        {0, false, false, false, "invalid event"},
        {64536, false, false, false, "invalid event"},
    };
    // Built directly and never run: checkEvent is called on its own, without any queue row.
    CArchiverTask archiver(spaceID());
    CDelayedArchiverTask delayed(spaceID());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CEvent event = fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("f"), c.isDir);
        // The event starts out as a well-formed one and only its type is replaced, so the outcome
        // depends on the type and isDir alone.
        event.setEventType(c.type);
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one.
        QmLogCapture log;
        EXPECT_EQ(archiver.checkEvent(event), c.archiver);
        EXPECT_EQ(delayed.checkEvent(event), c.delayed);
        if (c.log) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.log)));
        }
        // In the table only 7 and 13 fall in this range. Both tasks refuse them, and the trace is
        // a failed assert instead of a log text.
        if (c.type >= 1 && c.type <= 21) {
            EXPECT_TRUE(log.hasAssert(QStringLiteral("ev.isLocalEventType(ev.getEventType())")));
        }
    }
}

// Rows that do not decode or are of a wrong type leave the queue and the run
// goes on with the next row.
TEST_F(ArchiverTaskTest, RefusedRowsAreDeletedAndTheRunGoesOn)
{
    queueRaw(QByteArray("not an event"), QByteArray("m1"));
    // Built as a normal file event with just the type changed, so the row still decodes and is
    // refused for its type.
    CEvent import = fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("i"), false);
    import.setEventType(CEvent::ET_ImportFileVersion);
    CEvent shared = fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("s"), false);
    shared.setEventType(CEvent::ET_CreateDirectory);
    CEvent invalid = fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("v"), false);
    invalid.setEventType(64536);
    queueRaw(import.serialize(), QByteArray("m2"));
    queueRaw(shared.serialize(), QByteArray("m3"));
    queueRaw(invalid.serialize(), QByteArray("m4"));
    writeFile(QStringLiteral("/ok.txt"), "ok");
    // Queued last, so ok.txt can only go out if the run got past all four refused rows.
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("ok.txt"), false)});
    QmLogCapture log;
    const CTaskQueueInfo next = runArchiver();
    EXPECT_TRUE(queuedIDs().isEmpty());
    EXPECT_EQ(outSummary(), QStringList({QStringLiteral("7 /ok.txt")}));
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Asap));
}

// An Error on row 5 keeps rows 5 and later; the task comes back in 30 s and
// starts again at row 5.
TEST_F(ArchiverTaskTest, AnErrorResumesAtTheSameRow)
{
    queueFiles(8, QStringLiteral("f"));
    const QList<quint32> ids = queuedIDs();
    ASSERT_EQ(ids.size(), 8);
    // ABORT makes the insert of this one file row fail and leaves the other files alone. A TEMP
    // trigger exists only on the connection that created it, so the run must use that same
    // connection.
    ASSERT_TRUE(sql(QStringLiteral("CREATE TEMP TRIGGER refuse_f5 BEFORE INSERT ON tbl_file WHEN NEW.Name = 'f5.txt' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QmLogCapture log;
    const CTaskQueueInfo next = runArchiver();
    // mid(4) skips indexes 0 to 3, the rows of f1 to f4, and leaves f5 to f8 under their old IDs.
    EXPECT_EQ(queuedIDs(), ids.mid(4));
    EXPECT_EQ(outCount(), 4);
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + CArchiverTask::kRetryMs);
    ASSERT_TRUE(sql(QStringLiteral("DROP TRIGGER refuse_f5")));
    runArchiver();
    EXPECT_TRUE(queuedIDs().isEmpty());
    EXPECT_EQ(outCount(), 8);
    // Index 4 is the fifth event sent: f5 follows the four from the first run, so the order
    // survives the retry.
    EXPECT_EQ(outEvents().at(4).getString(Key::AK_FileName), QStringLiteral("f5.txt"));
}

// A full batch handled: the archiver is back in the ASAP queue at once and
// the delayed task is scheduled; an empty queue sleeps five minutes.
TEST_F(ArchiverTaskTest, AFullBatchReschedulesAtOnceAndAnEmptyQueueSleeps)
{
    QList<CEvent> events;
    // One row more than a run takes, so exactly one is left over. The names were never written to
    // disk.
    for (int i = 0; i < CArchiverTask::kRowsPerRun + 1; ++i)
        events << fsEvent(CEvent::ET_FS_FileDeleted, QStringLiteral("/"), QStringLiteral("gone%1").arg(i), false);
    queue(events);
    // A snapshot request keeps the run from ending on its time budget.
    m_Space->record().SnapshotRequested = true;
    // Takes the task out of its schedule first, so that pending info found after the run must come
    // from that run.
    delayedArchiverTask()->detach();
    const CTaskQueueInfo next = runArchiver();
    EXPECT_EQ(queuedIDs().size(), 1);
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Asap));
    EXPECT_FALSE(delayedArchiverTask()->pendingInfo().isNull());
    runArchiver();
    EXPECT_TRUE(queuedIDs().isEmpty());
    m_Space->record().SnapshotRequested = false;

    // Taken before the runs, so the lower bound holds however long they last.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    for (CTask* task : {archiverTask(), delayedArchiverTask()}) {
        const CTaskQueueInfo idle = runOnce(task);
        EXPECT_EQ(idle.getQueueType(), int(CTaskQueue::Sched));
        EXPECT_GE(idle.getExecTime(), before + CArchiverTask::kIdleMs);
    }
}

// A folder event among the parked rows is deleted; parked files that are
// still written are rewritten in place and tried again in 30 s.
TEST_F(ArchiverTaskTest, DelayedTaskDropsFoldersAndRetriesFiles)
{
    makeDir(QStringLiteral("/d"));
    writeFile(QStringLiteral("/busy.txt"), "busy");
    CEvent stale = fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("busy.txt"), false);
    // The file holds 4 bytes but the event says 1, so it looks as if it were still being written.
    stale.setULongLong(Key::AK_FS_FileSize, 1);
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("d"), true), stale}, true);
    ASSERT_EQ(queuedIDs(true).size(), 2);
    // The folder was queued first, so the last ID is that of the file.
    const quint32 fileRow = queuedIDs(true).last();
    QmLogCapture log;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CTaskQueueInfo next = runOnce(delayedArchiverTask());
    EXPECT_TRUE(log.contains(QStringLiteral("unexpected dir event")));
    EXPECT_EQ(queuedIDs(true), QList<quint32>{fileRow});
    EXPECT_EQ(queuedEvents(true).first().getValue(Key::AK_FS_FileSize).toULongLong(), 4u);
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + CArchiverTask::kRetryMs);
    // The row now carries the size found on disk, so this run sees a quiet file and archives it.
    // Calling the task by hand skips the 30 s wait.
    runOnce(delayedArchiverTask());
    EXPECT_TRUE(queuedIDs(true).isEmpty());
    EXPECT_EQ(outSummary(), QStringList({QStringLiteral("7 /busy.txt")}));
}

// A closed gate leaves both queues alone and asks for no schedule.
TEST_F(ArchiverTaskTest, AClosedGateLeavesTheQueuesAlone)
{
    writeFile(QStringLiteral("/a.txt"), "a");
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("a.txt"), false)});
    m_Space->record().ReadOnly = true;
    // The delayed queue is empty, yet its task returns null info instead of the five-minute idle
    // schedule: the gate is decided before that.
    for (CTask* task : {archiverTask(), delayedArchiverTask()})
        EXPECT_TRUE(runOnce(task).isNull());
    EXPECT_EQ(queuedIDs().size(), 1);
    m_Space->record().ReadOnly = false;
}

// The reset the Space asks for while it loads: both queues of the Space are
// emptied, another Space's rows stay.
TEST_F(ArchiverTaskTest, ResetEmptiesBothQueuesOfTheSpace)
{
    writeFile(QStringLiteral("/a.txt"), "a");
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("a.txt"), false)});
    queue({fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("b.txt"), false)}, true);
    // These bytes are no event, which is enough because the row is only counted, never decoded.
    ASSERT_TRUE(CDBAPI().insertEventFS(spaceID() + 1, QByteArray("other"), QByteArray("o1")));
    auto* archiver = dynamic_cast<CArchiverTask*>(archiverTask());
    ASSERT_NE(archiver, nullptr);
    EXPECT_TRUE(archiver->resetFSEvents());
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_TRUE(queuedEvents(true).isEmpty());
    EXPECT_EQ(CDBAPI().getEventsFS(spaceID() + 1, 10).numRows(), 1);
    QmLogCapture log;
    // Space ID 0 is refused: the call logs a failed assert and returns false.
    CArchiverTask nowhere(0);
    EXPECT_FALSE(nowhere.resetFSEvents());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(m_SpaceID != 0)")));
}
