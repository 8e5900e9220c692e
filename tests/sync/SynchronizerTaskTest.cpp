// The synchronizer task and the delayed-synchronizer task: what each accepts,
// the order in which a run applies events, parking and replay, and the next
// schedule of a run.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

#include <signal.h>

#include <functional>

#include "QmDeadlockWatch.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "SyncTestUtil.h"
#include "core/CTaskQueue.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersion.h"
#include "events/CEvent.h"
#include "sync/CDelayedEventManager.h"
#include "sync/CDelayedSynchronizerTask.h"
#include "sync/CGenerateEvent.h"
#include "sync/CGuiEventManager.h"
#include "sync/CSynchronizer.h"
#include "sync/CSynchronizerTask.h"

using Key = CEvent::Key;

namespace {
// A synchronizer task that lets the test act after each incoming row.
class SeamSynchronizerTask : public CSynchronizerTask
{
public:
    using CSynchronizerTask::CSynchronizerTask;
    std::function<void(const CEvent&)> onRow;

protected:
    void rowDone(const CEvent& event) override
    {
        if (onRow)
            onRow(event);
    }
};
} // namespace

class SynchronizerTaskTest : public SyncTest
{
public:
    // One run of the task in a child process that is killed when it reaches
    // its killAfter-th row (0: the run ends by itself).
    void runKilledAfterRow(int killAfter)
    {
        const QmChildRun child = qmRunInChild([this, killAfter] {
            // Connections of its own; the parent's stay untouched.
            CDBConnectionPool::removeAll();
            SeamSynchronizerTask task(spaceID());
            int rows = 0;
            task.onRow = [&rows, killAfter](const CEvent&) {
                if (++rows == killAfter)
                    ::raise(SIGKILL);
            };
            QmLogCapture quiet;
            runOnce(&task);
            return 0;
        });
        if (killAfter > 0) {
            ASSERT_EQ(child.signal, SIGKILL) << child.describe();
        } else {
            ASSERT_TRUE(child.succeeded()) << child.describe();
        }
    }

    void SetUp() override
    {
        SyncTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(spaceRoot()));
        m_Space->record().SpaceRoot = CPath(spaceRoot());
        ASSERT_TRUE(qmWriteFile(m_Outer.filePath(QStringLiteral("canary")), QByteArray("canary")));
        m_Gui = CGuiEventManager::ofSpace(spaceID());
    }
    void TearDown() override
    {
        m_Gui->abortAllEvents();
        m_Gui.reset();
        SyncTest::TearDown();
    }

    QString spaceRoot() const { return m_Outer.filePath(QStringLiteral("space")); }

    static CEvent peerEvent(CEvent::EventType type, const QString& path = QStringLiteral("/"),
                            const QString& name = QStringLiteral("d"))
    {
        CEvent event(type);
        event.setUserGlobalID(QByteArray("U0000000000000000000000000000002"));
        event.setUserName(QStringLiteral("bob"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        event.setString(Key::AK_FilePath, path);
        event.setString(Key::AK_FileName, name);
        return event;
    }

    // Writes the event into tbl_eventin as the log poller does; its row ID.
    quint32 queueIn(const CEvent& event)
    {
        EXPECT_TRUE(CDBAPI().insertEventIn(spaceID(), event.serialize(), 1));
        const QList<quint32> ids = inIDs();
        return ids.isEmpty() ? 0 : ids.last();
    }
    quint32 queueRaw(const QByteArray& bytes)
    {
        EXPECT_TRUE(CDBAPI().insertEventIn(spaceID(), bytes, 1));
        const QList<quint32> ids = inIDs();
        return ids.isEmpty() ? 0 : ids.last();
    }
    QList<quint32> inIDs() const
    {
        QList<quint32> ids;
        CDBQuery rows = CDBAPI().getEventsIn(spaceID(), 1);
        while (rows.next())
            ids << rows.getUInt(QStringLiteral("ID"));
        return ids;
    }
    int parkedCount() const
    {
        CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_eventdelayed WHERE SpaceID = ?"));
        q.bind(0, spaceID());
        q.execute();
        return q.next() ? q.value(0).toInt() : -1;
    }

    // A user action of one group, as the event generator hands it over.
    void addGui(CEvent event, const QByteArray& group, quint32 id)
    {
        event.header.setEventOrigin(CEventType::EO_Gui);
        event.header.setEventGroupGlobalID(group);
        event.header.setEventID(id);
        CGenerateEvent::EventItem item;
        item.spaceID = spaceID();
        item.event = event;
        ASSERT_EQ(m_Gui->addEvents({item}).size(), 1);
    }

    // One run on the test's thread; the schedule it asked for.
    static CTaskQueueInfo runOnce(CTask* task)
    {
        task->detach();
        const CTaskMutexHolderPtr holder = task->beginRun();
        task->prepare();
        task->performTask();
        const CTaskQueueInfo asked = task->pendingInfo();
        task->finishRun();
        return asked;
    }
    CTask* synchronizer() const { return m_Space->task(CSpace::TS_Synchronizer); }

    // A file this device archived (its version not yet numbered) and the
    // log's copy of that version, queued as the log poller queues it.
    quint32 queueOwnReadBack(const QByteArray& fileID, const QByteArray& versionID)
    {
        static constexpr const char* kLocalDevice = "A0000000000000000000000000000001";
        CDBAPI api;
        const QString name = QString::fromLatin1(fileID) + QStringLiteral(".txt");
        quint32 file = 0;
        quint32 version = 0;
        EXPECT_TRUE(api.insertFile(spaceID(), m_Space->getLocalDevice(), 0, 0, 0, QStringLiteral("/"), name, fileID,
                                   1600000000000.0, 0.0, 0, CDBFileFlag::Visible, 0, 0x6644, &file));
        EXPECT_TRUE(api.insertVersion(spaceID(), file, 0, 0, m_Space->getLocalDevice(), 0, 1650000000000.0, 0.0, 0.0,
                                      0.0, 5, 0, 0, QByteArray("0123456789abcdef0123456789abcdef"), versionID,
                                      QByteArray("R") + versionID, &version));
        EXPECT_TRUE(api.setFileCurrentVersionID(file, version));
        return queueIn(qmLogVersionEvent(CEvent::ET_CreateFileVersion, kLocalDevice, kLocalDevice, QStringLiteral("/"),
                                         name, fileID, versionID));
    }
    // The version's number, 0 while the log has not confirmed it.
    static quint32 numberOf(const QByteArray& versionID)
    {
        return CDBVersion::getVersionByGlobalID(versionID).getVersionNo();
    }
    CTask* delayedSynchronizer() const { return m_Space->task(CSpace::TS_DelayedSynchronizer); }

    QmTestDir m_Outer;
    QSharedPointer<CGuiEventManager> m_Gui;
};

TEST_F(SynchronizerTaskTest, SpaceGetsBothTasks)
{
    auto* sync = dynamic_cast<CSynchronizerTask*>(synchronizer());
    auto* delayed = dynamic_cast<CDelayedSynchronizerTask*>(delayedSynchronizer());
    ASSERT_NE(sync, nullptr);
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(sync->typeCode(), 23);
    EXPECT_EQ(delayed->typeCode(), 6);
    EXPECT_EQ(sync->name(), QStringLiteral("CSynchronizerTask-%1").arg(spaceID()));
    EXPECT_EQ(delayed->name(), QStringLiteral("CDelayedSynchronizerTask-%1").arg(spaceID()));
    EXPECT_EQ(sync->timeLimit(), 10000);
    EXPECT_EQ(delayed->timeLimit(), 10000);
    EXPECT_EQ(CSynchronizerTask::eventOriginToString(CEventType::EO_Gui),
              QStringLiteral("CEventType::EventOrigin (EO_Gui)"));
    EXPECT_EQ(CSynchronizerTask::eventOriginToString(77), QStringLiteral("CEventType::EventOrigin (77)"));
}

TEST_F(SynchronizerTaskTest, EachTaskAcceptsItsTypesAndOrigins)
{
    struct Case
    {
        quint32 type;
        CEventType::EventOrigin origin;
        bool synchronizer;
        bool delayed;
    };
    const Case cases[] = {
        {1, CEventType::EO_Log, true, false},     {1, CEventType::EO_Gui, false, false},
        {5, CEventType::EO_Api, false, false},    {6, CEventType::EO_Log, true, true},
        {7, CEventType::EO_Gui, false, true},     {8, CEventType::EO_Gui, true, true},
        {9, CEventType::EO_Log, true, true},      {10, CEventType::EO_Log, true, true},
        {11, CEventType::EO_Log, true, true},     {12, CEventType::EO_Log, false, false},
        {13, CEventType::EO_Gui, true, true},     {14, CEventType::EO_Log, true, true},
        {15, CEventType::EO_Log, true, false},    {18, CEventType::EO_Log, true, false},
        {19, CEventType::EO_Log, false, false},   {20, CEventType::EO_Log, false, false},
        {21, CEventType::EO_Log, true, false},    {22, CEventType::EO_Log, false, false},
        {0, CEventType::EO_Log, false, false},    {10001, CEventType::EO_Gui, true, false},
        {10002, CEventType::EO_Api, true, false}, {10001, CEventType::EO_Log, false, false},
        {10002, CEventType::EO_Log, false, false}, {10003, CEventType::EO_Gui, false, false},
        {10006, CEventType::EO_Log, false, false}, {64536, CEventType::EO_Log, false, false},
    };
    CSynchronizerTask sync(spaceID());
    CDelayedSynchronizerTask delayed(spaceID());
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.type).arg(int(c.origin)).toStdString());
        CEvent event = peerEvent(CEvent::ET_CreateDirectory);
        event.setEventType(c.type);
        event.header.setEventOrigin(c.origin);
        QmLogCapture log;
        EXPECT_EQ(sync.checkEvent(event), c.synchronizer);
        EXPECT_EQ(delayed.checkEvent(event), c.delayed);
    }
    CEvent membership = peerEvent(CEvent::ET_JoinSpace);
    membership.header.setEventOrigin(CEventType::EO_Gui);
    QmLogCapture log;
    EXPECT_FALSE(sync.checkEvent(membership));
    EXPECT_TRUE(log.contains(QStringLiteral("unexpected CEventType::EventOrigin (EO_Gui) event type")));
}

// Rows that cannot or must not be applied leave the queue, and the run goes
// on with the next row; export and import rows from the log touch nothing.
TEST_F(SynchronizerTaskTest, RefusedRowsAreRemovedAndTheRunGoesOn)
{
    CEvent exportRow = peerEvent(CEvent::ET_ExportFileVersion);
    exportRow.setString(Key::AK_ExportPathAndName, m_Outer.filePath(QStringLiteral("canary")));
    CEvent snapshot = peerEvent(CEvent::ET_CreateSnapshot);
    CEvent hostile = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/../"), QStringLiteral("x"));
    CEvent versionData = peerEvent(CEvent::ET_SetVersionData);
    queueIn(exportRow);
    queueIn(peerEvent(CEvent::ET_ImportFileVersion));
    queueIn(snapshot);
    queueIn(peerEvent(CEvent::ET_DeleteSnapshot));
    queueRaw(QByteArray("not an event"));
    queueIn(hostile);
    queueIn(versionData);
    QmLogCapture log;
    const CTaskQueueInfo next = runOnce(synchronizer());
    EXPECT_TRUE(inIDs().isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("ev.getEventType() != CEventType::ET_CreateSnapshot")));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("ev.getEventType() != CEventType::ET_DeleteSnapshot")));
    EXPECT_TRUE(log.contains(QStringLiteral("refused CEventType::EventOrigin (EO_Log) event type")));
    EXPECT_TRUE(log.contains(QStringLiteral("event refused")));
    EXPECT_EQ(qmReadFile(m_Outer.filePath(QStringLiteral("canary"))), QByteArray("canary"));
    EXPECT_TRUE(QDir(spaceRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Progress with rows selected: the next batch at once.
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Asap));
}

// A run asks the Space's gate first: with transfers off it leaves the rows
// and makes no schedule of its own.
TEST_F(SynchronizerTaskTest, AClosedGateLeavesTheQueueAlone)
{
    const quint32 row = queueIn(peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("g")));
    m_Space->record().TransferEnabled = false;
    for (CTask* task : {synchronizer(), delayedSynchronizer()}) {
        const CTaskQueueInfo next = runOnce(task);
        EXPECT_TRUE(next.isNull());
    }
    EXPECT_EQ(inIDs(), QList<quint32>{row});
    m_Space->record().TransferEnabled = true;
}

// The gate closed and opened again: the Space queues its synchronizer once
// more and the row it left behind is applied.
TEST_F(SynchronizerTaskTest, AReopenedGateAppliesTheWaitingRow)
{
    CEvent folder = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("g"));
    folder.setUserName(QStringLiteral("alice"));
    folder.setByteArray(Key::AK_FileCreatorID, QByteArray("A0000000000000000000000000000001"));
    folder.setDateTime(Key::AK_FileCreateTime, QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    const quint32 row = queueIn(folder);
    m_Space->record().TransferEnabled = false;
    m_Space->updateTaskStates(false);
    EXPECT_FALSE(synchronizer()->isQueued());
    EXPECT_TRUE(runOnce(synchronizer()).isNull());
    EXPECT_EQ(inIDs(), QList<quint32>{row});

    m_Space->record().TransferEnabled = true;
    m_Space->updateTaskStates(false);
    EXPECT_TRUE(synchronizer()->isQueued());
    QmLogCapture log;
    runOnce(synchronizer());
    EXPECT_TRUE(inIDs().isEmpty()) << log.text().toStdString();
    bool ok = false;
    EXPECT_EQ(CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/"), QStringLiteral("g"), 6, &ok).size(), 1);
}

TEST_F(SynchronizerTaskTest, AnEmptyQueueSleepsFiveMinutes)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // User actions applied in the run do not change that.
    addGui(peerEvent(CEvent::ET_SetCommentData), "G1", 1);
    QmLogCapture log;
    const CTaskQueueInfo next = runOnce(synchronizer());
    EXPECT_FALSE(m_Gui->hasEvents());
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + CSynchronizerTask::kIdleMs);
    EXPECT_LE(next.getExecTime(), QDateTime::currentMSecsSinceEpoch() + CSynchronizerTask::kIdleMs);
}

// An event whose handler fails keeps its row and stops the run; the task
// tries again after 20 seconds.
TEST_F(SynchronizerTaskTest, AFailingRowStaysAndTheTaskRetriesLater)
{
    // A version whose file row is gone: its deletion fails every time.
    quint32 orphan = 0;
    ASSERT_TRUE(CDBAPI().insertVersion(spaceID(), 987654, 0, 0, 1, 0, 1600000000000.0, 0.0, 0.0, 0.0, 3, 1, 0,
                                       QByteArray(), "VORPHAN", "RVORPHAN", &orphan));
    CEvent limit = peerEvent(CEvent::ET_DeleteFileVersion);
    limit.removeValue(Key::AK_FilePath);
    limit.removeValue(Key::AK_FileName);
    limit.setByteArray(Key::AK_VersionGlobalID, "VORPHAN");
    const quint32 failing = queueIn(limit);
    const quint32 after = queueIn(peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/../"), QStringLiteral("x")));
    CSynchronizerTask* task = dynamic_cast<CSynchronizerTask*>(synchronizer());
    ASSERT_NE(task, nullptr);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QmLogCapture log;
    const CTaskQueueInfo next = runOnce(task);
    EXPECT_EQ(inIDs(), (QList<quint32>{failing, after}));
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + CSynchronizerTask::kRetryMs);
    EXPECT_LT(next.getExecTime(), before + CSynchronizerTask::kIdleMs);
}

// A change that fails run after run: the retries back off, then it is set
// aside (parked, not dropped), the Space shows what is blocked, and a later
// change of another file is applied.
TEST_F(SynchronizerTaskTest, AChangeThatKeepsFailingIsSetAsideAndShown)
{
    quint32 orphan = 0;
    ASSERT_TRUE(CDBAPI().insertVersion(spaceID(), 987655, 0, 0, 1, 0, 1600000000000.0, 0.0, 0.0, 0.0, 3, 1, 0,
                                       QByteArray(), "VPOISON", "RVPOISON", &orphan));
    CEvent poison = peerEvent(CEvent::ET_DeleteFileVersion);
    poison.removeValue(Key::AK_FilePath);
    poison.removeValue(Key::AK_FileName);
    poison.setByteArray(Key::AK_VersionGlobalID, "VPOISON");
    const quint32 failing = queueIn(poison);
    // A complete folder creation: it names its creator and time.
    CEvent folder = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("later"));
    folder.setUserName(QStringLiteral("alice"));
    folder.setByteArray(Key::AK_FileCreatorID, QByteArray("A0000000000000000000000000000001"));
    folder.setDateTime(Key::AK_FileCreateTime, QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    const quint32 later = queueIn(folder);
    CSynchronizerTask* task = dynamic_cast<CSynchronizerTask*>(synchronizer());
    ASSERT_NE(task, nullptr);
    delayedSynchronizer()->detach();
    QmLogCapture log;
    for (int run = 1; run < CSynchronizerTask::kMaxRowTries; ++run) {
        SCOPED_TRACE(run);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const CTaskQueueInfo next = runOnce(task);
        EXPECT_EQ(inIDs(), (QList<quint32>{failing, later}));
        EXPECT_GE(next.getExecTime(), before + (CSynchronizerTask::kRetryMs << (run - 1)));
        EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_ChangeBlocked);
    }
    runOnce(task);
    EXPECT_TRUE(inIDs().isEmpty());
    EXPECT_TRUE(CDBAPI().getEventsDelayed(failing).next()) << "set aside, not dropped";
    EXPECT_FALSE(CDBAPI().getEventsDelayed(later).next());
    // Applied: the folder's row is there (the folder itself is made later,
    // by the offline-availability task, not by the synchronizer).
    bool ok = false;
    EXPECT_EQ(CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/"), QStringLiteral("later"), 6, &ok).size(), 1);
    EXPECT_TRUE(m_Space->getErrorFlags() & CSpace::EF_ChangeBlocked);
    EXPECT_EQ(m_Space->getBlockedChange(), QStringLiteral("VPOISON"));
    EXPECT_TRUE(m_Space->getSpaceStatusText().contains(QStringLiteral("VPOISON"))) << m_Space->getSpaceStatusText().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("incoming change set aside")));
    // Once the parked change has left, the next run clears the error.
    ASSERT_TRUE(CDBAPI().deleteEventsDelayedOfEvent(failing));
    runOnce(task);
    EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_ChangeBlocked);
}

// User actions go before incoming rows, also those that arrive while a run
// works through the rows.
TEST_F(SynchronizerTaskTest, UserActionsGoFirstEvenWhenAddedMidRun)
{
    QStringList order;
    QObject receiver;
    QObject::connect(m_Gui.data(), &CGuiEventManager::doGuiEventProcessingStarted, &receiver,
                     [&](const QByteArray& group, uint id, const QString&) {
                         order << QStringLiteral("%1:%2").arg(QString::fromLatin1(group)).arg(id);
                     },
                     Qt::DirectConnection);
    const quint32 row1 = queueIn(peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/../"), QStringLiteral("a")));
    const quint32 row2 = queueIn(peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/../"), QStringLiteral("b")));
    addGui(peerEvent(CEvent::ET_SetCommentData), "G1", 1);
    SeamSynchronizerTask task(spaceID());
    task.onRow = [&](const CEvent& event) {
        const quint32 id = event.getUInt(Key::AK_EventID);
        order << QStringLiteral("row:%1").arg(id == row1 ? 1 : id == row2 ? 2 : 0);
        if (id == row1)
            addGui(peerEvent(CEvent::ET_SetCommentData), "G2", 2);
    };
    QmLogCapture log;
    runOnce(&task);
    EXPECT_EQ(order, (QStringList{"G1:1", "row:1", "G2:2", "row:2"}));
    EXPECT_TRUE(inIDs().isEmpty());
}

// A membership change made by this device's user is never applied: its
// group fails, and nothing else of the run is held up.
TEST_F(SynchronizerTaskTest, UserMembershipEventsFailTheirGroup)
{
    addGui(peerEvent(CEvent::ET_JoinSpace), "M1", 1);
    EXPECT_EQ(m_Gui->groupState("M1"), CGuiEventManager::eGroupOpen);
    QmLogCapture log;
    runOnce(synchronizer());
    EXPECT_EQ(m_Gui->groupState("M1"), CGuiEventManager::eGroupFailed);
    EXPECT_TRUE(log.contains(QStringLiteral("unexpected CEventType::EventOrigin (EO_Gui) event type")));
}

// An incoming event behind a parked one of the same place is parked too, the
// delayed task is woken and the run goes on with the next row.
TEST_F(SynchronizerTaskTest, AnEventBehindAParkedOneIsParked)
{
    const QSharedPointer<CDelayedEventManager> delayed = CDelayedEventManager::ofSpace(m_Space);
    ASSERT_TRUE(delayed);
    EXPECT_EQ(CDelayedEventManager::ofSpace(m_Space), delayed);
    CEvent first = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("docs"));
    first.header.setEventID(queueIn(first));
    ASSERT_TRUE(delayed->add(first));
    const quint32 behind = queueIn(peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("docs")));
    const quint32 other = queueIn(peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/../"), QStringLiteral("x")));
    delayedSynchronizer()->detach();
    QmLogCapture log;
    runOnce(synchronizer());
    EXPECT_TRUE(inIDs().isEmpty());
    CDBQuery parked = CDBAPI().getEventsDelayed(behind);
    EXPECT_TRUE(parked.next());
    EXPECT_TRUE(delayedSynchronizer()->isQueued());
    Q_UNUSED(other);
}

// A new Space object (a restart) takes its parked events back into the
// incoming queue under their old IDs, in their old order, each once.
TEST_F(SynchronizerTaskTest, ANewSpaceObjectTakesItsParkedEventsBack)
{
    const QSharedPointer<CDelayedEventManager> delayed = CDelayedEventManager::ofSpace(m_Space);
    CEvent a = peerEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("a"));
    a.setByteArray(Key::AK_FileGlobalID, "F1");
    a.setByteArray(Key::AK_VersionGlobalID, "V1");
    a.header.setEventID(queueIn(a));
    CEvent b = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("b"));
    b.header.setEventID(queueIn(b));
    ASSERT_TRUE(delayed->add(a));
    ASSERT_TRUE(delayed->add(b));
    EXPECT_TRUE(inIDs().isEmpty());
    EXPECT_EQ(parkedCount(), 3); // a waits in the groups of its file and its place

    auto restarted = qmMakeSpace(spaceID(), QStringLiteral("Scans"));
    const QSharedPointer<CDelayedEventManager> fresh = CDelayedEventManager::ofSpace(restarted);
    EXPECT_NE(fresh, delayed);
    EXPECT_EQ(inIDs(), (QList<quint32>{a.getUInt(Key::AK_EventID), b.getUInt(Key::AK_EventID)}));
    EXPECT_EQ(parkedCount(), 0);
    // Their IDs are never given to new rows.
    const quint32 next = queueIn(peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("c")));
    EXPECT_GT(next, b.getUInt(Key::AK_EventID));
    for (int slot = 0; slot < CSpace::TS_Count; ++slot)
        restarted->task(slot)->detach();
}

TEST_F(SynchronizerTaskTest, TheDelayedTaskSleepsWithoutGroups)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CTaskQueueInfo next = runOnce(delayedSynchronizer());
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + CSynchronizerTask::kIdleMs);
}

// Refused rows of a group are removed and leave the group for the next run;
// a group whose event fails is left and retried after a minute, without
// holding up the other groups.
TEST_F(SynchronizerTaskTest, TheDelayedTaskReplaysGroupByGroup)
{
    const QSharedPointer<CDelayedEventManager> delayed = CDelayedEventManager::ofSpace(m_Space);
    // Group 1: a version of a file whose current version row is missing: its
    // handler fails.
    quint32 broken = 0;
    ASSERT_TRUE(CDBAPI().insertFile(spaceID(), 1, 0, 0, 1, QStringLiteral("/"), QStringLiteral("f"), "F9",
                                    1600000000000.0, 0.0, 0, 0x4, 0, 0x6644, &broken));
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(broken, 999999));
    CEvent failing = peerEvent(CEvent::ET_NewFileVersion, QStringLiteral("/"), QStringLiteral("f"));
    failing.setByteArray(Key::AK_FileGlobalID, "F9");
    failing.setByteArray(Key::AK_VersionGlobalID, "V9");
    failing.header.setEventID(queueIn(failing));
    ASSERT_TRUE(delayed->add(failing));
    // Another place: a hostile event that ends as Skip and leaves.
    CEvent skipped = peerEvent(CEvent::ET_MoveDirectory, QStringLiteral("/"), QStringLiteral("m"));
    skipped.setString(Key::AK_FileNewName, QStringLiteral(".."));
    skipped.header.setEventID(queueIn(skipped));
    ASSERT_TRUE(delayed->add(skipped));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QmLogCapture log;
    const CTaskQueueInfo next = runOnce(delayedSynchronizer());
    EXPECT_FALSE(CDBAPI().getEventsDelayed(skipped.getUInt(Key::AK_EventID)).next());
    EXPECT_TRUE(CDBAPI().getEventsDelayed(failing.getUInt(Key::AK_EventID)).next());
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + CDelayedSynchronizerTask::kProblemRetryMs);
    EXPECT_LT(next.getExecTime(), before + CSynchronizerTask::kIdleMs);
}

// This device's own versions read back from the log: each is confirmed
// (numbered) in the same commit that takes its row out of the queue. A run
// killed after any of its rows leaves each version confirmed with its row
// gone or unconfirmed with its row queued; the next runs confirm the rest.
TEST_F(SynchronizerTaskTest, OwnReadBacksAreConfirmedWithTheirRowsAlsoWhenKilled)
{
    constexpr int kVersions = 6;
    for (const int killAfter : {1, 4, 0}) {
        SCOPED_TRACE(killAfter);
        QMap<quint32, QByteArray> versionOfRow;
        for (int i = 0; i < kVersions; ++i) {
            const QByteArray id = QByteArray::number(killAfter * 100 + i);
            versionOfRow.insert(queueOwnReadBack("F" + id, "V" + id), "V" + id);
        }
        ASSERT_NO_FATAL_FAILURE(runKilledAfterRow(killAfter));
        const QList<quint32> queued = inIDs();
        for (auto it = versionOfRow.cbegin(); it != versionOfRow.cend(); ++it) {
            SCOPED_TRACE(it.value().toStdString());
            EXPECT_EQ(queued.contains(it.key()), numberOf(it.value()) == 0);
        }
        auto* task = dynamic_cast<CSynchronizerTask*>(synchronizer());
        ASSERT_NE(task, nullptr);
        for (int run = 0; run < 10 && !inIDs().isEmpty(); ++run)
            runOnce(task);
        EXPECT_TRUE(inIDs().isEmpty());
        for (const QByteArray& version : versionOfRow)
            EXPECT_EQ(numberOf(version), 1u) << version.toStdString();
    }
}

// A read-back that fails among others that go together: nothing of their
// common commit counts, the rows are applied one by one, the failing one is
// retried and set aside as alone, and the others are confirmed.
TEST_F(SynchronizerTaskTest, AFailingReadBackAmongOthersIsSetAsideAlone)
{
    const quint32 first = queueOwnReadBack("FA", "VA");
    const quint32 broken = queueOwnReadBack("FB", "VB");
    const quint32 last = queueOwnReadBack("FC", "VC");
    // Its file names a current version that does not exist: it fails each time.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(CDBFile::getFileByGlobalID("FB").getID(), 987654));
    auto* task = dynamic_cast<CSynchronizerTask*>(synchronizer());
    ASSERT_NE(task, nullptr);
    delayedSynchronizer()->detach();
    QmLogCapture log;
    for (int run = 0; run < 3 * CSynchronizerTask::kMaxRowTries && !inIDs().isEmpty(); ++run)
        runOnce(task);
    EXPECT_TRUE(inIDs().isEmpty());
    EXPECT_EQ(numberOf("VA"), 1u);
    EXPECT_EQ(numberOf("VB"), 0u);
    EXPECT_EQ(numberOf("VC"), 1u);
    EXPECT_TRUE(CDBAPI().getEventsDelayed(broken).next()) << "set aside, not dropped";
    EXPECT_FALSE(CDBAPI().getEventsDelayed(first).next());
    EXPECT_FALSE(CDBAPI().getEventsDelayed(last).next());
    EXPECT_TRUE(log.contains(QStringLiteral("incoming change set aside")));
}

namespace {
constexpr const char* kPeerDevice = "B0000000000000000000000000000002";
constexpr const char* kNewDevice = "C0000000000000000000000000000003";
} // namespace

// New versions that another device made, applied by the task: in batches of
// one transaction where nothing of a row reaches beyond the database, alone
// where it would.
class PeerVersionBatchTest : public SynchronizerTaskTest
{
public:
    void SetUp() override
    {
        SynchronizerTaskTest::SetUp();
        // The other member and its device are known, as after its join.
        quint32 user = 0;
        quint32 device = 0;
        insertMemberDevice(4712, QStringLiteral("bob"), QString::fromLatin1(kPeerDevice), 2, QStringLiteral("desk"),
                           &user, &device);
        ASSERT_TRUE(m_Space->loadMembers());
        // Every file is to be here: each new version asks for its content.
        m_Space->record().Flags = m_Space->record().Flags | 0x1;
        // The transfer manager's list outlives the test's database: global
        // IDs (and so resources) of their own per run.
        static std::atomic<int> s_Run{0};
        m_Run = QByteArray::number(++s_Run) + "r";
    }

    // A file made by the other device in folder ("/one/"), tagged for its IDs.
    CEvent peerCreate(const QString& folder, const QString& name, const QByteArray& tag) const
    {
        CEvent event = qmLogVersionEvent(CEvent::ET_CreateFileVersion, kPeerDevice, kPeerDevice, folder, name,
                                         fileOf(tag), versionOf(tag));
        event.setUserName(QStringLiteral("bob"));
        return event;
    }
    // A second version of the file of fileTag, made from its first.
    CEvent peerNewVersion(const QString& folder, const QString& name, const QByteArray& fileTag,
                          const QByteArray& tag) const
    {
        CEvent event = qmLogVersionEvent(CEvent::ET_NewFileVersion, kPeerDevice, kPeerDevice, folder, name,
                                         fileOf(fileTag), versionOf(tag), versionOf(fileTag));
        event.setUserName(QStringLiteral("bob"));
        return event;
    }
    // The global IDs of a tag's file and version in this run.
    QByteArray fileOf(const QByteArray& tag) const { return "F" + m_Run + tag; }
    QByteArray versionOf(const QByteArray& tag) const { return "V" + m_Run + tag; }
    // The rows of tbl_transferload for the version's content.
    static int downloadRows(const QByteArray& version)
    {
        CDBQuery load = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_transferload WHERE ResourceID = ?"));
        load.bind(0, QByteArray(QByteArray("R") + version));
        return load.execute() && load.next() ? load.value(0).toInt() : -1;
    }
    // A folder row in the Space root; its path as files in it carry it.
    QString folderRow(const QString& name)
    {
        seedDir(QStringLiteral("/"), name, 1600000000000.0);
        return QStringLiteral("/%1/").arg(name);
    }

    // The rows directly in folder as the user would see them, without IDs:
    // one line per entry, sorted.
    QStringList describe(const QString& folder) const
    {
        CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral(
            "SELECT f.Name, f.Flags, f.VersionNo, f.CurrentVersionIDInFS != 0, f.CreatorID, f.Permissions, "
            "v.VersionNo, v.Flags, v.Size, v.CreatorID, v.Fingerprint, "
            "(SELECT COUNT(*) FROM tbl_version w WHERE w.FileID = f.ID), "
            "(SELECT COUNT(*) FROM tbl_transferload t WHERE t.ResourceID = v.ResourceID) "
            "FROM tbl_file f LEFT JOIN tbl_version v ON v.ID = f.CurrentVersionID "
            "WHERE f.SpaceID = ? AND f.Path = ?"));
        q.bind(0, spaceID());
        q.bind(1, folder);
        EXPECT_TRUE(q.execute()) << q.lastError().text().toStdString();
        QStringList lines;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < 13; ++i)
                fields << q.value(i).toString();
            lines << fields.join(QLatin1Char(' '));
        }
        lines.sort();
        return lines;
    }

    // Runs the task until the queue is empty; whether each of rows was
    // applied inside a batch's open transaction.
    QList<bool> runTask(const QList<quint32>& rows)
    {
        QMap<quint32, bool> batched;
        SeamSynchronizerTask task(spaceID());
        task.onRow = [&batched](const CEvent& event) {
            const CDBConnection* connection = CDBConnectionPool::current();
            batched.insert(event.getUInt(Key::AK_EventID), connection && connection->nestingCount() > 0);
        };
        for (int run = 0; run < 10 && !inIDs().isEmpty(); ++run)
            runOnce(&task);
        EXPECT_TRUE(inIDs().isEmpty());
        QList<bool> result;
        for (const quint32 row : rows)
            result << batched.value(row, false);
        return result;
    }
    // The way of a row without batches: applied, then out of the queue.
    void applyAlone(CEvent event)
    {
        event.header.setEventID(queueIn(event));
        event.header.setEventOrigin(CEventType::EO_Log);
        CSynchronizer applier(m_Space.data(), nullptr);
        applier.process(event);
        ASSERT_TRUE(applier.status() == CFSDBOperations::Success || applier.status() == CFSDBOperations::Skip)
            << CFSDBOperations::statusToString(applier.status()).toStdString();
        ASSERT_TRUE(CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("ID"),
                                        event.getUInt(Key::AK_EventID)));
    }

    QByteArray m_Run;
};

// Peer versions applied in batches end as the same rows as applied one by
// one, with their downloads queued; a row that would reach beyond the
// database (a local file with its name, a folder to force, a device to make)
// is applied alone between batches and ends as it does alone.
TEST_F(PeerVersionBatchTest, BatchedPeerVersionsEndAsAppliedOneByOne)
{
    using Special = std::function<CEvent(PeerVersionBatchTest&, const QString&, const QByteArray&)>;
    const struct
    {
        const char* name;
        // The fourth row, in folder with the tag of its IDs.
        Special special;
        bool batched;
        // A folder it makes, whose rows are compared too.
        QString forced;
    } cases[] = {
        {"plain",
         [](PeerVersionBatchTest& test, const QString& f, const QByteArray& t) {
             return test.peerCreate(f, QStringLiteral("c.txt"), t + "c");
         },
         true, QString()},
        {"name taken by a local file",
         [](PeerVersionBatchTest& test, const QString& f, const QByteArray& t) {
             test.writeFile(f + QStringLiteral("C.txt"), QByteArray("local"));
             test.seedFile(f, QStringLiteral("C.txt"), 1600000000000.0, 1600000000000.0, 5);
             return test.peerCreate(f, QStringLiteral("c.txt"), t + "c");
         },
         false, QString()},
        {"folder to force",
         [](PeerVersionBatchTest& test, const QString& f, const QByteArray& t) {
             return test.peerCreate(f + QStringLiteral("sub/"), QStringLiteral("c.txt"), t + "c");
         },
         false, QStringLiteral("sub/")},
        {"device to make",
         [](PeerVersionBatchTest& test, const QString& f, const QByteArray& t) {
             CEvent event = test.peerCreate(f, QStringLiteral("c.txt"), t + "c");
             event.setByteArray(Key::AK_FileCreatorID, QByteArray(kNewDevice));
             event.setByteArray(Key::AK_VersionCreatorID, QByteArray(kNewDevice));
             return event;
         },
         false, QString()},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const auto events = [&](const QString& folder, const QByteArray& tag) {
            return QList<CEvent>{peerCreate(folder, QStringLiteral("a.txt"), tag + "a"),
                                 peerCreate(folder, QStringLiteral("b.txt"), tag + "b"),
                                 peerNewVersion(folder, QStringLiteral("a.txt"), tag + "a", tag + "a2"),
                                 c.special(*this, folder, tag),
                                 peerCreate(folder, QStringLiteral("d.txt"), tag + "d")};
        };
        // In batches first: a device made there is known when the same rows
        // go alone.
        const QString batchFolder = folderRow(QStringLiteral("b%1").arg(round));
        QList<quint32> rows;
        for (const CEvent& event : events(batchFolder, QByteArray::number(round) + "B-"))
            rows << queueIn(event);
        QmLogCapture log;
        EXPECT_EQ(runTask(rows), (QList<bool>{true, true, true, c.batched, true})) << log.text().toStdString();
        const QString aloneFolder = folderRow(QStringLiteral("a%1").arg(round));
        for (const CEvent& event : events(aloneFolder, QByteArray::number(round) + "A-"))
            applyAlone(event);

        const QStringList batched = describe(batchFolder);
        EXPECT_GE(batched.size(), 4);
        EXPECT_EQ(batched, describe(aloneFolder));
        EXPECT_EQ(describe(batchFolder + c.forced), describe(aloneFolder + c.forced));
        for (const char* file : {"a", "a2", "b", "c", "d"}) {
            const QByteArray version = versionOf(QByteArray::number(round) + "B-" + file);
            EXPECT_EQ(CDBVersion::getVersionByGlobalID(version).getVersionNo(), QByteArray(file) == "a2" ? 2u : 1u)
                << file;
            EXPECT_EQ(downloadRows(version), 1) << file;
        }
    }
}

// A peer version that fails among others of a batch: nothing of the batch
// counts, its rows go one by one, the failing one is retried and set aside as
// alone, and the others are applied with their downloads queued.
TEST_F(PeerVersionBatchTest, AFailingPeerVersionAmongOthersIsSetAsideAlone)
{
    const QString folder = folderRow(QStringLiteral("f"));
    // A file whose current version row is missing: a new version of it fails
    // each time.
    quint32 brokenFile = 0;
    ASSERT_TRUE(CDBAPI().insertFile(spaceID(), 1, 0, 0, 1, folder, QStringLiteral("x.txt"), fileOf("X"),
                                    1600000000000.0, 0.0, 0, CDBFileFlag::Visible, 0, 0x6644, &brokenFile));
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(brokenFile, 987654));
    CEvent broken = peerNewVersion(folder, QStringLiteral("x.txt"), "X", "X2");
    const QList<quint32> rows{queueIn(peerCreate(folder, QStringLiteral("a.txt"), "FA")),
                              queueIn(peerCreate(folder, QStringLiteral("b.txt"), "FB")), queueIn(broken),
                              queueIn(peerCreate(folder, QStringLiteral("d.txt"), "FD"))};
    auto* task = dynamic_cast<CSynchronizerTask*>(synchronizer());
    ASSERT_NE(task, nullptr);
    delayedSynchronizer()->detach();
    QmLogCapture log;
    runOnce(task);
    // The batch with the failing row was rolled back whole.
    EXPECT_EQ(inIDs(), rows);
    EXPECT_TRUE(CDBVersion::getVersionByGlobalID(versionOf("FA")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("a batched row did not apply")));
    for (int run = 0; run < 3 * CSynchronizerTask::kMaxRowTries && !inIDs().isEmpty(); ++run)
        runOnce(task);
    EXPECT_TRUE(inIDs().isEmpty());
    for (const char* tag : {"FA", "FB", "FD"}) {
        EXPECT_EQ(CDBVersion::getVersionByGlobalID(versionOf(tag)).getVersionNo(), 1u) << tag;
        EXPECT_EQ(downloadRows(versionOf(tag)), 1) << tag;
    }
    EXPECT_TRUE(CDBVersion::getVersionByGlobalID(versionOf("X2")).isEmpty());
    EXPECT_TRUE(CDBAPI().getEventsDelayed(rows.at(2)).next()) << "set aside, not dropped";
    for (const int i : {0, 1, 3})
        EXPECT_FALSE(CDBAPI().getEventsDelayed(rows.at(i)).next()) << i;
    EXPECT_TRUE(log.contains(QStringLiteral("incoming change set aside")));
}

// A run killed inside a batch of peer versions leaves every row of the open
// batch queued and nothing of it applied (no version, no download); rows of
// a batch committed before, and a row applied alone, are out of the queue
// with their effects. The next runs apply the rest as if never interrupted.
TEST_F(PeerVersionBatchTest, PeerVersionsLeaveTheQueueWithTheirRowsAlsoWhenKilled)
{
    for (const int killAfter : {2, 5, 0}) {
        SCOPED_TRACE(killAfter);
        const QString folder = folderRow(QStringLiteral("k%1").arg(killAfter));
        // The third row's name is taken by a local file: it goes alone and
        // ends the batch before it.
        writeFile(folder + QStringLiteral("C.txt"), QByteArray("local"));
        seedFile(folder, QStringLiteral("C.txt"), 1600000000000.0, 1600000000000.0, 5);
        QMap<quint32, QByteArray> versionOfRow;
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            const QByteArray tag = QByteArray::number(killAfter) + "K" + name;
            versionOfRow.insert(queueIn(peerCreate(folder, QString::fromLatin1(name) + QStringLiteral(".txt"), tag)),
                                versionOf(tag));
        }
        ASSERT_NO_FATAL_FAILURE(runKilledAfterRow(killAfter));
        const QList<quint32> queued = inIDs();
        int applied = 0;
        for (auto it = versionOfRow.cbegin(); it != versionOfRow.cend(); ++it) {
            SCOPED_TRACE(it.value().toStdString());
            const bool present = !CDBVersion::getVersionByGlobalID(it.value()).isEmpty();
            EXPECT_EQ(queued.contains(it.key()), !present);
            EXPECT_EQ(downloadRows(it.value()), present ? 1 : 0);
            applied += present ? 1 : 0;
        }
        // Killed in the first batch: nothing; in the second: the first
        // batch's two rows and the one alone.
        EXPECT_EQ(applied, killAfter == 2 ? 0 : killAfter == 5 ? 3 : 6);
        auto* task = dynamic_cast<CSynchronizerTask*>(synchronizer());
        ASSERT_NE(task, nullptr);
        QmLogCapture log;
        for (int run = 0; run < 10 && !inIDs().isEmpty(); ++run)
            runOnce(task);
        EXPECT_TRUE(inIDs().isEmpty());
        for (const QByteArray& version : versionOfRow) {
            EXPECT_EQ(CDBVersion::getVersionByGlobalID(version).getVersionNo(), 1u) << version.toStdString();
            EXPECT_EQ(downloadRows(version), 1) << version.toStdString();
        }
    }
}

// Change signals raised inside a transaction by an applier in batch mode go
// once the transaction commits, and never when it rolls back; outside a
// transaction, and without batch mode, they go at once.
TEST_F(PeerVersionBatchTest, HeldSignalsGoAtTheCommitAndNeverAfterARollback)
{
    const quint32 id = seedFile(QStringLiteral("/"), QStringLiteral("s.txt"), 1600000000000.0, 1600000000000.0, 5);
    const CDBFile file = CDBFile::getFileByID(id);
    ASSERT_TRUE(file.isValid(true));
    CSynchronizer applier(m_Space.data(), nullptr);
    int sent = 0;
    QObject receiver;
    QObject::connect(&applier, &CFSDBOperations::fileEntryChanged, &receiver, [&sent](const CDBFile&) { ++sent; },
                     Qt::DirectConnection);
    const struct
    {
        bool batched;
        bool commit;
        int before;
        int after;
    } cases[] = {{true, true, 0, 1}, {true, false, 0, 0}, {false, true, 1, 1}, {false, false, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.batched << c.commit);
        sent = 0;
        applier.setBatched(c.batched);
        {
            CDBTransactionGuard transaction;
            ASSERT_TRUE(transaction.begin());
            applier.signalFileEntryChanged(file);
            EXPECT_EQ(sent, c.before);
            if (c.commit) {
                ASSERT_TRUE(transaction.commit());
            }
        }
        EXPECT_EQ(sent, c.after);
    }
    applier.setBatched(true);
    sent = 0;
    applier.signalFileEntryChanged(file);
    EXPECT_EQ(sent, 1);
}
