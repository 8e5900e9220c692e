#include <atomic>

#include <QDateTime>

#include <gtest/gtest.h>

#include "SyncTestUtil.h"
#include "core/CSpaceLocker.h"
#include "core/CTaskQueue.h"
#include "sync/CScannerTask.h"
#include "sync/IGuiEventGroups.h"

// The run's bookkeeping, set as if the last scan and change were long ago.
template <>
struct CTestSeam<CScannerTask>
{
    static void setLastFullScan(CScannerTask& task, const QDateTime& time) { task.m_LastFullScan = time; }
    static void setLastChange(CScannerTask& task, const QDateTime& time) { task.m_LastChange = time; }
};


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
    CTestSeam<CScannerTask>::setLastFullScan(*scanner(), longAgo);
    CTestSeam<CScannerTask>::setLastChange(*scanner(), longAgo);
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

// A scan of reported folders that is aborted (here: the root became another
// folder under it) keeps those folders for the next scan instead of
// forgetting the changes in them.
TEST_F(ScannerTaskTest, AbortedScanKeepsTheReportedFolders)
{
    const auto runOnce = [](CTask* task) {
        task->detach();
        const CTaskMutexHolderPtr holder = task->beginRun();
        task->prepare();
        task->performTask();
        task->finishRun();
        task->detach();
    };
    makeDir(QStringLiteral("/sub"));
    ASSERT_TRUE(m_Space->checkSpaceRoot(false, false)); // the folder as the program knows it
    m_Space->addNotifications({CPath(QStringLiteral("/sub"))});
    runOnce(scanner()); // takes the reports in and waits for quiet
    ASSERT_EQ(scanner()->bufferedPaths(), QList<CPath>({CPath(QStringLiteral("/sub"))}));
    CTestSeam<CScannerTask>::setLastChange(*scanner(), QDateTime::currentDateTimeUtc().addSecs(-3600));

    // The root is deleted and made again with the same contents.
    ASSERT_TRUE(QDir(abs(QString())).removeRecursively());
    makeDir(QStringLiteral("/sub"));
    writeFile(QStringLiteral("/sub/new.txt"), "new");
    m_Space->addScanJob(CScanJob(CScanJob::ST_FSChange), 0);
    runOnce(scanner());
    ASSERT_TRUE(m_Space->getErrorFlags() & CSpace::EF_RootReplaced);
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_EQ(scanner()->bufferedPaths(), QList<CPath>({CPath(QStringLiteral("/sub"))}));
}
