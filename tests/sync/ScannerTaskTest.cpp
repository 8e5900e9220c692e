#include <atomic>

#include <QDateTime>

#include <gtest/gtest.h>

#include "SyncTestUtil.h"
#include "core/CSpaceLocker.h"
#include "core/CTaskMutexHolder.h"
#include "core/CTaskQueue.h"
#include "core/CTaskQueueInfo.h"
#include "sync/CScannerTask.h"
#include "sync/IGuiEventGroups.h"


// GUI event groups that stay pending; counts and times the questions.
class PendingGroups : public IGuiEventGroups
{
public:
    bool hasPendingGroups(quint32) const override
    {
        lastAskedMs.store(QDateTime::currentMSecsSinceEpoch());
        ++asked;
        return true;
    }
    bool waitForDownload(quint32, const CEvent&, const QByteArray&, qint64) override { return false; }

    mutable std::atomic<int> asked{0};
    mutable std::atomic<qint64> lastAskedMs{0};
};

class ScannerTaskTest : public SyncTest
{
public:
    void TearDown() override
    {
        IGuiEventGroups::setHook(nullptr);
        SyncTest::TearDown();
    }

    CScannerTask* scanner() const { return dynamic_cast<CScannerTask*>(m_Space->task(CSpace::TS_Scanner)); }
};


TEST_F(ScannerTaskTest, SpaceGetsTheRealScannerTask)
{
    ASSERT_NE(scanner(), nullptr);
    EXPECT_EQ(scanner()->typeCode(), 18);
    EXPECT_TRUE(scanner()->name().startsWith(QStringLiteral("CScannerTask")));
}

// While user actions wait, the scanner asks again a second later instead of
// at once, which would keep a task thread busy for nothing.
TEST_F(ScannerTaskTest, PendingGuiGroupsPostponeTheScanByASecond)
{
    static PendingGroups s_Groups; // registered hooks outlive their use
    s_Groups.asked = 0;
    IGuiEventGroups::setHook(&s_Groups);
    taskManager()->startThreads();
    m_Space->addScanJob(CScanJob(CScanJob::ST_Manual), 0);
    CScannerTask* task = scanner();
    ASSERT_TRUE(qmWaitFor([&] { return s_Groups.asked.load() >= 1 && !task->isRunning() && task->isQueued(); }));
    const CTaskQueueInfo info = task->currentInfo();
    EXPECT_EQ(info.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(info.getExecTime(), s_Groups.lastAskedMs.load() + CScannerTask::kBusyRetryMs);
}

// A periodic Space whose interval has passed during a scan of changed
// folders gets its interval scan at once instead of never again.
TEST_F(ScannerTaskTest, ElapsedIntervalSchedulesTheIntervalScanAtOnce)
{
    m_Space->record().ScanMode = CSpace::SM_Periodic;
    m_Space->record().ScanInterval = 60000;
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    scanner()->setLastFullScanForTesting(longAgo);
    scanner()->setLastChangeForTesting(longAgo);
    taskManager()->startThreads();
    m_Space->addScanJob(CScanJob(CScanJob::ST_APIChange), 0);
    ASSERT_TRUE(qmWaitFor([&] {
        CSpaceLocker locker(m_Space.data(), 1, __LINE__);
        return m_Space->record().LastScanType == CScanJob::ST_Interval;
    }));
}

// Changes that arrive in a burst are taken into the task's buffer and
// scanned together once the folder is quiet.
TEST_F(ScannerTaskTest, BurstOfChangesIsScannedOnce)
{
    writeFile(QStringLiteral("/one.txt"), "1");
    writeFile(QStringLiteral("/two.txt"), "2");
    taskManager()->startThreads();
    m_Space->addNotifications({CPath(QStringLiteral("/"))});
    m_Space->addNotifications({CPath(QStringLiteral("/"))});
    ASSERT_TRUE(qmWaitFor([&] { return queuedSummary().size() == 2 && !scanner()->isRunning(); }));
    EXPECT_EQ(queuedSummary(), QStringList({QStringLiteral("10003 /one.txt"), QStringLiteral("10003 /two.txt")}));
    EXPECT_TRUE(scanner()->bufferedPaths().isEmpty());
}

// How long the scanner waits after a report: the full quiet period while a
// file may still be written, a short one once the watch saw every written
// file closed.
TEST_F(ScannerTaskTest, ClosedWritesShortenTheQuietPeriod)
{
    struct Case
    {
        const char* name;
        bool settled;
        qint64 quietMs;
    };
    const Case cases[] = {{"written", false, CScannerTask::kQuietMs},
                          {"closed", true, CScannerTask::kSettledQuietMs}};
    taskManager()->startThreads();
    for (const Case& c : cases) {
        const QString name = QStringLiteral("/%1.txt").arg(QLatin1String(c.name));
        writeFile(name, c.name);
        m_Space->addNotifications({CPath(QStringLiteral("/"))}, c.settled);
        ASSERT_TRUE(qmWaitFor([&] {
            return queuedSummary().contains(QStringLiteral("10003 ") + name) && !scanner()->isRunning();
        })) << c.name;
        EXPECT_EQ(scanner()->quietMs(), c.quietMs) << c.name;
    }
}

// One run of the scanner on the test's thread; the schedule it asked for.
static CTaskQueueInfo runScannerOnce(CTask* task)
{
    task->detach();
    const CTaskMutexHolderPtr holder = task->beginRun();
    task->prepare();
    task->performTask();
    const CTaskQueueInfo asked = task->pendingInfo();
    task->finishRun();
    return asked;
}

// A scanner waiting out the full quiet period of a write is woken when the
// watch reports the writes closed; a report of more writing leaves it waiting.
TEST_F(ScannerTaskTest, ClosedWritesWakeAWaitingScanner)
{
    for (const bool settled : {false, true}) {
        m_Space->addNotifications({CPath(QStringLiteral("/"))}, false);
        const CTaskQueueInfo waiting = runScannerOnce(scanner());
        ASSERT_EQ(waiting.getQueueType(), int(CTaskQueue::Sched)) << settled;
        EXPECT_EQ(scanner()->quietMs(), CScannerTask::kQuietMs);

        m_Space->addNotifications({CPath(QStringLiteral("/"))}, settled);
        EXPECT_EQ(scanner()->currentInfo().getQueueType(),
                  int(settled ? CTaskQueue::ScanAsap : CTaskQueue::Sched)) << settled;
        const CTaskQueueInfo next = runScannerOnce(scanner());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(scanner()->quietMs(), settled ? CScannerTask::kSettledQuietMs : CScannerTask::kQuietMs);
        EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
        if (settled) {
            EXPECT_LE(next.getExecTime(), after + CScannerTask::kSettledQuietMs);
        }
        scanner()->detach();
        m_Space->beginScan();
        m_Space->endScan();
    }
}
