/*
 * Drives the file-system event queue through CFSDBOperations and compares the queued and parked
 * rows left in the database. Most tests insert through insertFSEvents, whose last argument chooses
 * between the queue and the parked rows, and then look at how repeated changes were merged, moved
 * or committed. Others cover the reset of the queue, the request for a download, the logging of a
 * status and the scan that follows a rescan error. The transfer manager is a single instance
 * shared by all of them, so the test that alters it also restores it.
 */
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "SyncTestUtil.h"
#include "db/CDBVersionFlag.h"
#include "sync/CFSDBOperations.h"
#include "transfer/CTransferManager.h"


class FSEventQueueTest : public SyncTest
{
public:
    // Builds the event from its arguments without looking at the disk. The size is what tells two
    // changes of the same file apart in the merge tests.
    CEvent fsEvent(int type, const QString& path, const QString& name, bool isDir = false, qint64 size = 1)
    {
        CEvent e(static_cast<CEvent::EventType>(type));
        e.header.initialize(int(spaceID()));
        e.header.setEventOrigin(CEventType::EO_Internal);
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, isDir);
        e.setString(CEventAttributeBase::AK_FS_FilePath, path);
        e.setString(CEventAttributeBase::AK_FS_FileName, name);
        e.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(size));
        return e;
    }

    int rowCount(bool parked = false) const { return queuedEvents(parked).size(); }
};

// Stops after a number of steps, like a task that is asked to stop.
class StoppingOperations : public CFSDBOperations
{
public:
    StoppingOperations(CSpace* space, int steps)
        : CFSDBOperations(space, nullptr)
        , m_Steps(steps)
    {
    }
    // The counter is tested before it is lowered: with 2 steps the first two calls return true and
    // the third returns false.
    bool keepGoing() override { return m_Steps-- > 0; }

private:
    int m_Steps;
};


TEST_F(FSEventQueueTest, RepeatedChangesMergeIntoOneRow)
{
    CFSDBOperations ops(m_Space.data(), nullptr);
    QList<CEvent> first{fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/d/"), QStringLiteral("f"), false, 10)};
    ASSERT_TRUE(ops.insertFSEvents(first, false, false));
    const QList<CEvent> afterFirst = queuedEvents();
    ASSERT_EQ(afterFirst.size(), 1);
    const uint historyID = afterFirst.first().getUInt(CEventAttributeBase::AK_HistoryID);
    // A history ID of 0 on both sides would make the later comparison succeed without proving
    // anything.
    EXPECT_NE(historyID, 0u);

    QList<CEvent> second{fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/d/"), QStringLiteral("f"), false, 20)};
    ASSERT_TRUE(ops.insertFSEvents(second, false, false));
    const QList<CEvent> rows = queuedEvents();
    ASSERT_EQ(rows.size(), 1);
    // The row takes over the newer size, 20 instead of 10, but keeps its history ID and its row
    // ID. The change is thus updated in place and does not lose its position in the queue.
    EXPECT_EQ(rows.first().getValue(CEventAttributeBase::AK_FS_FileSize).toULongLong(), 20u);
    EXPECT_EQ(rows.first().getUInt(CEventAttributeBase::AK_HistoryID), historyID);
    EXPECT_EQ(rows.first().getUInt(CEventAttributeBase::AK_EventID), afterFirst.first().getUInt(CEventAttributeBase::AK_EventID));
}

// A file change whose item is parked updates the parked row; a folder's
// change always goes to the queue.
TEST_F(FSEventQueueTest, ChangesOfParkedFilesStayParked)
{
    CFSDBOperations ops(m_Space.data(), nullptr);
    QList<CEvent> parked{fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("f"), false, 1),
                         fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("d"), true, 0)};
    ASSERT_TRUE(ops.insertFSEvents(parked, false, true));
    ASSERT_EQ(rowCount(true), 2);
    QList<CEvent> again{fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("f"), false, 2),
                        fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("d"), true, 0)};
    ASSERT_TRUE(ops.insertFSEvents(again, false, false));
    // File f went into its parked row, so nothing was added there. Folder d keeps its parked row
    // and gets a queued one besides, which is the single row found below.
    EXPECT_EQ(rowCount(true), 2);
    const QList<CEvent> queued = queuedEvents();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_TRUE(queued.first().getBool(CEventAttributeBase::AK_FS_IsDirectory));

    // Parking a queued event whose twin is parked already leaves one parked row.
    QList<CEvent> queuedG{fsEvent(CEvent::ET_FS_FileModified, QStringLiteral("/"), QStringLiteral("g"), false, 3)};
    ASSERT_TRUE(ops.insertFSEvents(queuedG, false, false));
    ASSERT_EQ(rowCount(false), 2);
    QByteArray md5;
    const QByteArray twin = queuedG.first().serializeWithFingerprint(md5);
    // Written directly with the fingerprint of the queued event, so that g now has a queued and a
    // parked row at once.
    ASSERT_TRUE(CDBAPI().insertEventFSDelayed(spaceID(), twin, md5));
    ASSERT_EQ(rowCount(true), 3);
    CEvent fromQueue;
    for (const CEvent& e : queuedEvents()) {
        if (e.getString(CEventAttributeBase::AK_FS_FileName) == QLatin1String("g"))
            fromQueue = e;
    }
    // Guards the loop above: without a match, delayFSEvent would be given an empty event.
    ASSERT_TRUE(fromQueue.isValid());
    ASSERT_TRUE(ops.delayFSEvent(fromQueue));
    // The parked rows are still f, d and the one g. The queued g is gone, which leaves folder d in
    // the queue.
    EXPECT_EQ(rowCount(true), 3);
    EXPECT_EQ(rowCount(false), 1);
}

// 2,500 events are written in three transactions: a stop after the 2,100th
// keeps the first 2,000.
TEST_F(FSEventQueueTest, LargeListsCommitEveryThousandEvents)
{
    QList<CEvent> events;
    for (int i = 0; i < 2500; ++i)
        events << fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("f%1").arg(i));
    // The stopped run gets its own list, so whatever it does to the events cannot influence the
    // second run.
    QList<CEvent> copy = events;
    StoppingOperations stopping(m_Space.data(), 2100);
    EXPECT_FALSE(stopping.insertFSEvents(copy, false, false));
    // 2,100 steps fill two transactions of 1,000. The 100 events of the third are rolled back, not
    // kept as a partial batch.
    EXPECT_EQ(rowCount(), 2000);
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.insertFSEvents(events, false, false));
    // The complete list is inserted again. The 2,000 events already there merge with their rows,
    // so the total is 2,500 and not 4,500.
    EXPECT_EQ(rowCount(), 2500);
}

// A row that does not decode is deleted with the others: the reset reports
// success only when the queue is really empty.
TEST_F(FSEventQueueTest, ResetRemovesRowsThatDoNotDecode)
{
    CFSDBOperations ops(m_Space.data(), nullptr);
    QList<CEvent> before{fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("a"))};
    ASSERT_TRUE(ops.insertFSEvents(before, false, false));
    // The bytes go in through CDBAPI because insertFSEvents takes events and serializes them
    // itself, which would never give an unreadable row.
    ASSERT_TRUE(CDBAPI().insertEventFS(spaceID(), QByteArray("\x01\x02garbage"), QByteArray("0123456789abcdef")));
    QList<CEvent> after{fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("b"))};
    ASSERT_TRUE(ops.insertFSEvents(after, false, true));
    ASSERT_TRUE(ops.insertFSEvents(after, false, false));
    QmLogCapture log;
    EXPECT_TRUE(ops.resetFSEvents(spaceID()));
    // Reads the raw rows instead of decoded events, so that a leftover row which cannot be decoded
    // would still be noticed.
    CDBQuery left = CDBAPI().getEventsFS(spaceID(), 100);
    EXPECT_FALSE(left.next());
    EXPECT_EQ(rowCount(true), 0);
    EXPECT_TRUE(log.text().contains(QStringLiteral("undecodable")));
    EXPECT_TRUE(ops.resetFSEvents(spaceID())); // an empty queue resets too
}

// A download the transfer manager refuses is not reported as asked for.
TEST_F(FSEventQueueTest, RefusedDownloadIsAnError)
{
    CDBVersion version;
    version.setSpaceID(spaceID());
    version.setFileID(1);
    version.setID(7);
    version.setCreatorID(1);
    version.setGlobalID(QByteArray("VG1"));
    version.setResourceID(QByteArray("RES1"));
    version.setSize(42);
    struct Case
    {
        bool refuse;
        bool result;
        CFSDBOperations::Status status;
    };
    const Case cases[] = {{false, true, CFSDBOperations::Success}, {true, false, CFSDBOperations::Error}};
    for (const Case& c : cases) {
        // Downloads of an earlier case would spoil the count at the end of this one.
        CTransferManager::instance()->clearDownloads();
        CTransferManager::instance()->setRefuseDownloads(c.refuse);
        // A new object for each case starts with a fresh status, so the Error of one case cannot
        // carry over into another.
        CFSDBOperations ops(m_Space.data(), nullptr);
        QmLogCapture log;
        EXPECT_EQ(ops.scheduleDownloadBlob(version), c.result) << c.refuse;
        EXPECT_EQ(ops.status(), c.status) << c.refuse;
        EXPECT_EQ(CTransferManager::instance()->downloads().size(), c.refuse ? 0 : 1);
    }
    // The manager outlives this test. If it went on refusing, later downloads in the same process
    // would fail too.
    CTransferManager::instance()->setRefuseDownloads(false);
    CTransferManager::instance()->clearDownloads();
    // Content already in the version cache needs no download.
    version.setFlags(CDBVersionFlag::Archived);
    CFSDBOperations ops(m_Space.data(), nullptr);
    EXPECT_TRUE(ops.scheduleDownloadBlob(version));
    // The call succeeds although no download was requested: archived content counts as already
    // present.
    EXPECT_TRUE(CTransferManager::instance()->downloads().isEmpty());
}

TEST_F(FSEventQueueTest, ExitStatusLogsFailuresOnce)
{
    CFSDBOperations ops(m_Space.data(), nullptr);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_FALSE(ops.exitProcessing(CFSDBOperations::Error));
    // The status is Error already, so the repeated failure changes nothing and writes no second
    // line. The return value stays false all the same.
    EXPECT_FALSE(ops.exitProcessing(CFSDBOperations::Error));
    EXPECT_EQ(log.text().count(QStringLiteral("Status changed from")), 1);
    EXPECT_TRUE(ops.exitProcessing(CFSDBOperations::Skip));
    // Going from Error to Skip is a change too, but Skip is no failure: it returns true and is not
    // logged.
    EXPECT_EQ(log.text().count(QStringLiteral("Status changed from")), 1);
    EXPECT_EQ(CFSDBOperations::statusToString(CFSDBOperations::Delay), QStringLiteral("CFSDBOperations::Status (Delay)"));
}

TEST_F(FSEventQueueTest, SecondRescanErrorForAPathQueuesNoFurtherScan)
{
    CSpaceTask* task = m_Space->task(CSpace::TS_Archiver);
    CFSDBOperations ops(m_Space.data(), task);
    const CPath path(abs(QStringLiteral("/x")));
    ASSERT_TRUE(ops.setRescanErrorAndTriggerScan(path, CRescanErrorInfo::FileDoesNotExist));
    EXPECT_EQ(m_Space->getCurrentScanJob().type(), int(CScanJob::ST_Error));
    // Running the scan uses up the job from the first error. A job pending afterwards could then
    // come from the second call alone.
    m_Space->beginScan();
    m_Space->endScan();
    // The repeated error for the same path still returns true, but queues no scan. Otherwise a
    // file that keeps failing would cause one scan after another.
    ASSERT_TRUE(ops.setRescanErrorAndTriggerScan(path, CRescanErrorInfo::FileDoesNotExist));
    EXPECT_EQ(m_Space->getPendingScanJob().type(), int(CScanJob::ST_None));
}
