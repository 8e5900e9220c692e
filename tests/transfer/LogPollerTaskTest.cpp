// The log poller task: when it asks the server for the Space's log, how many
// requests it makes in a row, and the next schedule at the end of the log and
// after a failure.
#include <functional>
#include <limits>
#include <thread>

#include <QDateTime>
#include <gtest/gtest.h>

#include "PollTaskTestUtil.h"
#include "QmLogCapture.h"
#include "CSettings.h"
#include "db/EventLevels.h"
#include "transfer/CLogPollerTask.h"

class LogPollerTaskTest : public PollTaskTest
{
protected:
    void SetUp() override
    {
        PollTaskTest::SetUp();
        // Page 0 is closed; the log goes on in "last.log" as page 1.
        ASSERT_TRUE(m_Server.writeFile(logFolder() + QStringLiteral("/0.log"), QByteArray()));
        ASSERT_TRUE(m_Server.writeFile(logFolder() + QStringLiteral("/last.log"), QByteArray()));
        poller()->clock().setSource(m_Clock.source());
    }
    CLogPollerTask* poller() const { return dynamic_cast<CLogPollerTask*>(m_Space->task(CSpace::TS_LogPoller)); }
    int logRequests() const
    {
        int count = 0;
        for (const auto& request : m_Server.requests())
            count += request.path.contains(QLatin1String("/protolog/")) ? 1 : 0;
        return count;
    }

    QmSteppingClock m_Clock {0};
};

TEST_F(LogPollerTaskTest, SpaceGetsThePoller)
{
    ASSERT_NE(poller(), nullptr);
    EXPECT_EQ(poller()->typeCode(), 13);
    EXPECT_EQ(poller()->name(), QStringLiteral("CLogPollerTask-%1").arg(m_SpaceID));
    EXPECT_EQ(poller()->timeLimit(), -1);
}

// At the end of the log the next run comes after the poll interval.
TEST_F(LogPollerTaskTest, EndOfLogWaitsThePollInterval)
{
    struct Case
    {
        qint64 stored;
        qint64 expected;
    };
    const Case cases[] = {{0, 60000}, {5000, 20000}, {19999, 20000}, {90000, 90000}, {-1, std::numeric_limits<qint64>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        m_Space->record().PollInterval = c.stored;
        EXPECT_EQ(CLogPollerTask::pollInterval(*m_Space), c.expected);
        if (c.stored < 0)
            continue;
        m_Server.clearRequests();
        expectScheduledIn(poller(), c.expected);
        EXPECT_GE(logRequests(), 1);
    }
    EXPECT_TRUE(queuedNames().isEmpty());
}

// A log that yields messages in every request is read in runs of ten
// requests, each followed at once by the next run.
TEST_F(LogPollerTaskTest, LongLogIsReadInRunsOfTenRequests)
{
    // Thirteen closed pages of one message each, then the open page.
    QStringList expected;
    for (int page = 1; page <= 13; ++page) {
        const QString name = QStringLiteral("d%1").arg(page);
        expected << name;
        ASSERT_TRUE(m_Server.writeFile(logFolder() + QStringLiteral("/%1.log").arg(page), logRecord(name)));
    }
    m_Space->record().PollInterval = 90000;

    const CTaskQueueInfo first = runOnce(poller());
    EXPECT_EQ(first.getQueueType(), int(CTaskQueue::Asap));
    EXPECT_EQ(queuedNames(), expected.mid(0, 10));

    // The rest of the log, then its end: the poll interval.
    expectScheduledIn(poller(), 90000);
    EXPECT_EQ(queuedNames(), expected);
}

// After a failure the wait is the larger of the base delay (10 s for a failed
// connection, else the poll interval) and twice the request's duration.
TEST_F(LogPollerTaskTest, FailureBacksOff)
{
    struct Case
    {
        const char* name;
        bool connection; // no HTTP answer at all, else the server refuses access
        qint64 interval;
        qint64 durationMs;
        qint64 expected;
    };
    const Case cases[] = {
        {"no answer after 40 s", true, 0, 40000, 80000},
        {"no answer after 2 s", true, 0, 2000, 10000},
        {"refused quickly", false, 300000, 1000, 300000},
        {"refused after 200 s", false, 300000, 200000, 400000},
    };
    // A server that no longer listens: no HTTP answer at all.
    QmLogPageServer gone;
    ASSERT_TRUE(gone.start());
    const CTransferUrl goneUrl(gone.spaceUrl(QString::fromLatin1(kSpacePath), QString::fromLatin1(kServerSpace)));
    gone.stop();
    const CTransferUrl url = m_Space->record().SpaceURL;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Space->record().PollInterval = c.interval;
        m_Clock.setStep(c.durationMs);
        QmLogCapture quiet;
        if (c.connection) {
            m_Space->record().SpaceURL = goneUrl;
        } else {
            QmLogPageServer::Fault fault;
            fault.method = QStringLiteral("GET");
            fault.kind = QmLogPageServer::eHostError;
            fault.status = 200;
            fault.errorCode = ATransfer::eHostServerErrorAccessDenied;
            fault.count = -1;
            m_Server.addFault(fault);
        }
        expectScheduledIn(poller(), c.expected);
        // The Space says so: offline without an answer, an error on a refusal.
        int icon = CSpace::I_OK;
        int code = CSpace::SC_OK;
        const QString status = m_Space->getSpaceStatus(&icon, &code);
        EXPECT_EQ(icon, c.connection ? int(CSpace::I_OFFLINE) : int(CSpace::I_ERROR)) << status.toStdString();
        EXPECT_NE(code, int(CSpace::SC_OK)) << status.toStdString();
        EXPECT_TRUE(m_Space->getErrorFlags() & (c.connection ? CSpace::EF_Offline : CSpace::EF_NetworkError));
        m_Space->record().SpaceURL = url;
        m_Server.clearFaults();
    }
    // However long the failed request or the interval, the next try comes
    // within the bound.
    const struct
    {
        bool retrySoon;
        qint64 interval;
        qint64 failed;
        qint64 expected;
    } delays[] = {
        {false, 60000, std::numeric_limits<qint64>::max(), CLogPollerTask::kMaxFailureDelayMs},
        {false, std::numeric_limits<qint64>::max(), 0, CLogPollerTask::kMaxFailureDelayMs},
        {true, 60000, 4 * 3600 * 1000LL, CLogPollerTask::kMaxFailureDelayMs},
        {true, 60000, 1000, CLogPollerTask::kRetrySoonMs},
        {false, 60000, 40000, 80000},
    };
    for (const auto& d : delays)
        EXPECT_EQ(CLogPollerTask::failureDelay(d.retrySoon, d.interval, d.failed), d.expected) << d.interval << d.failed;
}

// An offline client, a closed gate or a Space read by the multi-Space log task
// is never polled by this task, and the task asks for no run itself.
TEST_F(LogPollerTaskTest, ClosedGatesMeanNoRequest)
{
    struct Case
    {
        const char* name;
        std::function<void()> close;
        std::function<void()> reopen;
    };
    CSpaceRecord& r = m_Space->record();
    const Case cases[] = {
        {"offline", [] { CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOffline); },
         [] { CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline); }},
        {"transfer off", [&] { r.TransferEnabled = false; }, [&] { r.TransferEnabled = true; }},
        {"snapshot drained",
         [&] {
             r.SnapshotRequested = true;
             r.LogDrainedForSnapshot = true;
         },
         [&] {
             r.SnapshotRequested = false;
             r.LogDrainedForSnapshot = false;
         }},
        {"protocol v3",
         [&] {
             settings()->setSetting(ESetting::EnableKxpv3, true);
             r.HostProtocolCapability = 1;
         },
         [&] {
             settings()->resetSetting(ESetting::EnableKxpv3);
             r.HostProtocolCapability = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Server.clearRequests();
        c.close();
        const CTaskQueueInfo asked = runOnce(poller());
        c.reopen();
        EXPECT_TRUE(asked.isNull());
        EXPECT_EQ(logRequests(), 0);
    }
    runOnce(poller());
    EXPECT_GE(logRequests(), 1);
}

// At the end of the log with a snapshot pending, the drained flag says
// whether anything is left to upload; once set, polling pauses.
TEST_F(LogPollerTaskTest, EndOfLogSetsTheDrainedFlag)
{
    CSpaceRecord& r = m_Space->record();
    r.SnapshotRequested = true;
    EventLevels::instance()->setCount(m_SpaceID, 1, 0);
    EventLevels::instance()->setCount(m_SpaceID, 5, 1);
    runOnce(poller());
    EXPECT_FALSE(r.LogDrainedForSnapshot.load());
    EXPECT_TRUE(m_Space->canPollLog());

    EventLevels::instance()->setCount(m_SpaceID, 5, 0);
    runOnce(poller());
    EXPECT_TRUE(r.LogDrainedForSnapshot.load());
    EXPECT_FALSE(m_Space->canPollLog());

    // Without a snapshot pending the flag is left alone.
    r.SnapshotRequested = false;
    r.LogDrainedForSnapshot = false;
    runOnce(poller());
    EXPECT_FALSE(r.LogDrainedForSnapshot.load());
    EventLevels::instance()->removeSpace(m_SpaceID);
}

// The two flags are written by the poller's thread while the snapshot task
// and the gates read and write them on others: they must stay consistent.
TEST_F(LogPollerTaskTest, FlagsHoldUnderConcurrentUse)
{
    CSpaceRecord& r = m_Space->record();
    EventLevels::instance()->setCount(m_SpaceID, 1, 0);
    EventLevels::instance()->setCount(m_SpaceID, 5, 0);
    std::atomic<bool> stop {false};
    std::atomic<int> reads {0};
    std::thread gates([&] {
        while (!stop.load()) {
            r.SnapshotRequested = !r.SnapshotRequested.load();
            (void)m_Space->canPollLog();
            ++reads;
        }
    });
    // Both sides run many times at once; neither waits for the other.
    for (int i = 0; i < 2000 || reads.load() < 2000; ++i)
        poller()->reachedEndOfLog(*m_Space);
    stop = true;
    gates.join();
    EXPECT_GT(reads.load(), 0);
    r.SnapshotRequested = true;
    poller()->reachedEndOfLog(*m_Space);
    EXPECT_TRUE(r.LogDrainedForSnapshot.load());
    EXPECT_FALSE(m_Space->canPollLog());
    EventLevels::instance()->removeSpace(m_SpaceID);
}
