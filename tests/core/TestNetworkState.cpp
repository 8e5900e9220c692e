// The network state: when the registration server is pinged, what each
// answer stores, which changes reach the hub, and the retry after the system
// reports online. A test clock stands for time; the ping is a scripted
// stand-in of the registration client.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "QmTestUtil.h"
#include "app/CStartUp.h"
#include "core/CNetworkState.h"
#include "core/IRegServerPing.h"

namespace {

// Answers pings from a script (0 once it runs out) and counts the calls.
class ScriptedRegServerPing final : public IRegServerPing
{
public:
    int pingRegServer(const QString& userName) override
    {
        ++pings;
        lastUser = userName;
        if (duringPing)
            duringPing();
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    void onRegServerReachable() override
    {
        ++reachableCalls;
        if (onReachable)
            onReachable();
    }

    QList<int> answers;
    std::atomic<int> pings{0};
    std::atomic<int> reachableCalls{0};
    QString lastUser;
    std::function<void()> duringPing;
    std::function<void()> onReachable;
};

class NetworkStateTest : public ::testing::Test
{
protected:
    static constexpr qint64 kSpacing = CNetworkState::kDefaultCheckSpacingMs;

    void SetUp() override
    {
        QCoreApplication::processEvents();
        m_PreviousPing = IRegServerPing::hook();
        IRegServerPing::setHook(&m_Ping);
        m_PreviousAppState = CStartUp::applicationState();
        m_PreviousKernelInitialized = CStartUp::isKernelInitialized();
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::setKernelInitialized(true);
        m_State = std::make_unique<CNetworkState>(false);
        m_State->setClock([this] { return m_Now.load(); });
        m_State->setRetryDelay(0);
    }

    void TearDown() override
    {
        m_State.reset();
        QCoreApplication::processEvents();
        IRegServerPing::setHook(m_PreviousPing);
        CStartUp::setApplicationState(m_PreviousAppState);
        CStartUp::setKernelInitialized(m_PreviousKernelInitialized);
    }

    void advance(qint64 ms) { m_Now += ms; }

    // Makes the server count as unreachable, one spacing ago.
    void startUnreachable()
    {
        m_State->setRegserverState(CNetworkState::eRegServerUnreachable);
        advance(kSpacing);
        QCoreApplication::processEvents();
    }

    // Runs the events posted so far (timers of delay 0 included).
    static void drainPosted()
    {
        bool reached = false;
        QTimer::singleShot(0, [&reached] { reached = true; });
        ASSERT_TRUE(qmWaitFor([&reached] { return reached; }));
    }

    ScriptedRegServerPing m_Ping;
    std::atomic<qint64> m_Now{1000000};
    std::unique_ptr<CNetworkState> m_State;
    IRegServerPing* m_PreviousPing = nullptr;
    int m_PreviousAppState = 0;
    bool m_PreviousKernelInitialized = false;
};

TEST_F(NetworkStateTest, PingsAreSpacedFromTheLastStoredResult)
{
    const QString user = QStringLiteral("alice");
    // Within the first spacing after construction even a forced check only
    // answers the stored state.
    EXPECT_TRUE(m_State->checkRegServer(user, true));
    advance(kSpacing - 1);
    EXPECT_TRUE(m_State->checkRegServer(user, true));
    EXPECT_EQ(m_Ping.pings.load(), 0);

    // While the server counts as reachable an unforced check sends nothing.
    advance(10 * kSpacing);
    EXPECT_TRUE(m_State->checkRegServer(user, false));
    EXPECT_EQ(m_Ping.pings.load(), 0);

    // Two forced checks one second apart send one ping; the second answers
    // the stored result.
    m_Ping.answers = {IRegServerPing::kNetworkError};
    EXPECT_FALSE(m_State->checkRegServer(user, true));
    EXPECT_EQ(m_Ping.pings.load(), 1);
    EXPECT_EQ(m_Ping.lastUser, user);
    advance(1000);
    EXPECT_FALSE(m_State->checkRegServer(user, true));
    EXPECT_FALSE(m_State->checkRegServer(user, false));
    EXPECT_EQ(m_Ping.pings.load(), 1);

    // One spacing after the stored result the next check pings again.
    advance(kSpacing - 1000);
    EXPECT_TRUE(m_State->checkRegServer(user, false));
    EXPECT_EQ(m_Ping.pings.load(), 2);
    EXPECT_EQ(m_State->getRegserverState(), CNetworkState::eRegServerReachable);
}

TEST_F(NetworkStateTest, OnlyTheNetworkErrorCountsAsUnreachable)
{
    struct Case
    {
        int answer;
        CNetworkState::ENetworkState state;
    };
    const Case cases[] = {
        {0, CNetworkState::eRegServerReachable},
        {IRegServerPing::kNetworkError, CNetworkState::eRegServerUnreachable},
        {-1013, CNetworkState::eRegServerReachable}, // a rejected secret: the server answered
        {-1, CNetworkState::eRegServerReachable},
        {-1999, CNetworkState::eRegServerReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        startUnreachable();
        m_Ping.answers = {c.answer};
        const int before = m_Ping.pings.load();
        EXPECT_EQ(m_State->checkRegServer(QStringLiteral("alice"), false),
            c.state == CNetworkState::eRegServerReachable);
        EXPECT_EQ(m_Ping.pings.load(), before + 1);
        EXPECT_EQ(m_State->getRegserverState(), c.state);
    }
}

TEST_F(NetworkStateTest, NoPingWhileShuttingDownOrBeforeTheKernelIsInitialized)
{
    struct Case
    {
        int appState;
        bool kernelInitialized;
    };
    const Case cases[] = {
        {CStartUp::eQuitting, true},
        {CStartUp::eShuttingDown, true},
        {CStartUp::eShutDown, true},
        {CStartUp::eRunning, false},
    };
    startUnreachable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appState);
        CStartUp::setApplicationState(c.appState);
        CStartUp::setKernelInitialized(c.kernelInitialized);
        EXPECT_TRUE(m_State->checkRegServer(QStringLiteral("alice"), true));
        EXPECT_TRUE(m_State->checkRegServer(QStringLiteral("alice"), false));
        m_State->onCheckOnline();
        m_State->onOnlineStateChanged(true);
    }
    drainPosted();
    EXPECT_EQ(m_Ping.pings.load(), 0);
    EXPECT_EQ(m_State->getRegserverState(), CNetworkState::eRegServerUnreachable);

    CStartUp::setApplicationState(CStartUp::eRunning);
    CStartUp::setKernelInitialized(true);
    EXPECT_TRUE(m_State->checkRegServer(QStringLiteral("alice"), false));
    EXPECT_EQ(m_Ping.pings.load(), 1);
}

TEST_F(NetworkStateTest, OnlineReportWithNetworkErrorRetriesAndAnnouncesOnce)
{
    QSignalSpy own(m_State.get(), &CNetworkState::doRegserverStateChanged);
    QSignalSpy hub(CSwitchBoard::instance(), &CSwitchBoard::doRegserverStateChanged);
    m_State->setRetryDelay(5);
    advance(kSpacing);
    m_Ping.answers = {IRegServerPing::kNetworkError, IRegServerPing::kNetworkError, IRegServerPing::kNetworkError};

    // A request of the registration client failed for network reasons.
    EXPECT_FALSE(m_State->checkRegServer(QStringLiteral("alice"), true));
    EXPECT_EQ(m_Ping.pings.load(), 1);
    EXPECT_EQ(m_State->getRegserverState(), CNetworkState::eRegServerUnreachable);
    ASSERT_EQ(own.count(), 1);
    EXPECT_EQ(own.at(0).at(0).value<CNetworkState::ENetworkState>(), CNetworkState::eRegServerUnreachable);

    // The system reports online while the server still does not answer: the
    // retry follows on its own once the spacing has passed. The failures
    // change nothing and so announce nothing.
    advance(kSpacing);
    m_State->onOnlineStateChanged(true);
    EXPECT_EQ(m_Ping.pings.load(), 2);
    advance(kSpacing);
    ASSERT_TRUE(qmWaitFor([this] { return m_Ping.pings.load() == 3; }));
    EXPECT_EQ(m_State->getRegserverState(), CNetworkState::eRegServerUnreachable);
    ASSERT_TRUE(qmWaitFor([&hub] { return hub.count() >= 1; }));
    drainPosted();
    EXPECT_EQ(own.count(), 1);
    ASSERT_EQ(hub.count(), 1);
    EXPECT_EQ(hub.at(0).at(0).value<CNetworkState::ENetworkState>(), CNetworkState::eRegServerUnreachable);
    EXPECT_EQ(m_Ping.reachableCalls.load(), 0);

    // The server answers again: the client resumes and the hub hears of it.
    advance(kSpacing);
    m_State->onCheckOnline();
    EXPECT_EQ(m_State->getRegserverState(), CNetworkState::eRegServerReachable);
    EXPECT_EQ(m_Ping.reachableCalls.load(), 1);
    ASSERT_TRUE(qmWaitFor([&hub] { return hub.count() == 2; }));
    EXPECT_EQ(hub.at(1).at(0).value<CNetworkState::ENetworkState>(), CNetworkState::eRegServerReachable);
}

TEST_F(NetworkStateTest, RetryOnlyAfterAnExternalOnlineReport)
{
    struct Case
    {
        bool isOnline;
        bool isInternal;
        bool retry;
    };
    const Case cases[] = {
        {true, false, true},
        {false, false, false},
        {true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isOnline << c.isInternal);
        startUnreachable();
        m_Ping.answers = {IRegServerPing::kNetworkError, IRegServerPing::kNetworkError};
        const int before = m_Ping.pings.load();
        m_State->onOnlineStateChanged(c.isOnline, c.isInternal);
        EXPECT_EQ(m_Ping.pings.load(), before + 1);
        // The retry timer (delay 0 here) has been posted before the marker.
        advance(kSpacing);
        drainPosted();
        EXPECT_EQ(m_Ping.pings.load(), before + 1 + (c.retry ? 1 : 0));
        m_Ping.answers.clear();
    }
}

TEST_F(NetworkStateTest, CheckInsideThePingsEventLoopSendsNoSecondPing)
{
    startUnreachable();
    // The registration client waits for its answer in a nested event loop,
    // where a configuration change arrives.
    m_Ping.duringPing = [this] {
        QMetaObject::invokeMethod(m_State.get(), "onCheckOnline", Qt::QueuedConnection);
        QCoreApplication::processEvents();
    };
    m_Ping.answers = {IRegServerPing::kNetworkError, IRegServerPing::kNetworkError};
    EXPECT_FALSE(m_State->checkRegServer(QStringLiteral("alice"), true));
    m_Ping.duringPing = nullptr;
    drainPosted();
    EXPECT_EQ(m_Ping.pings.load(), 1);
}

TEST_F(NetworkStateTest, ReachableNoticeAndSignalComeAfterTheMutexIsReleased)
{
    startUnreachable();
    // The registration client, told that the server is back, asks the state
    // from another thread and waits for the answer; so does a listener.
    std::atomic<int> answered{0};
    std::vector<std::thread> askers;
    auto askFromAnotherThread = [this, &answered, &askers] {
        auto done = std::make_shared<std::atomic<bool>>(false);
        askers.emplace_back([this, done] {
            m_State->checkRegServer(QStringLiteral("alice"), false);
            *done = true;
        });
        if (qmWaitFor([done] { return done->load(); }, 20000))
            ++answered;
    };
    m_Ping.onReachable = askFromAnotherThread;
    QObject::connect(m_State.get(), &CNetworkState::doRegserverStateChanged, m_State.get(),
        [&askFromAnotherThread](CNetworkState::ENetworkState) { askFromAnotherThread(); }, Qt::DirectConnection);

    m_State->onOnlineStateChanged(true);
    EXPECT_EQ(m_State->getRegserverState(), CNetworkState::eRegServerReachable);
    // Whoever waited for the mutex gets it now.
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(m_Ping.reachableCalls.load(), 1);
    EXPECT_EQ(answered.load(), 2);
}

TEST_F(NetworkStateTest, SyncStateChangesReachTheHub)
{
    QSignalSpy hub(CSwitchBoard::instance(), &CSwitchBoard::doSyncStateChanged);
    EXPECT_EQ(m_State->getSyncState(), CNetworkState::eSyncOnline);
    m_State->setSyncState(CNetworkState::eSyncOnline);
    m_State->setSyncState(CNetworkState::eSyncOffline);
    m_State->setSyncState(CNetworkState::eSyncOffline);
    EXPECT_EQ(m_State->getSyncState(), CNetworkState::eSyncOffline);
    ASSERT_TRUE(qmWaitFor([&hub] { return hub.count() >= 1; }));
    drainPosted();
    ASSERT_EQ(hub.count(), 1);
    EXPECT_EQ(hub.at(0).at(0).value<CNetworkState::ESyncState>(), CNetworkState::eSyncOffline);
    EXPECT_EQ(QMetaType::type("CNetworkState::ESyncState"), qMetaTypeId<CNetworkState::ESyncState>());
    EXPECT_EQ(QMetaType::type("CNetworkState::ENetworkState"), qMetaTypeId<CNetworkState::ENetworkState>());
}

TEST_F(NetworkStateTest, SystemConfigurationUpdateStartsACheck)
{
    m_State.reset();
    m_State = std::make_unique<CNetworkState>(true);
    m_State->setClock([this] { return m_Now.load(); });
    m_State->setRegserverState(CNetworkState::eRegServerUnreachable);
    advance(kSpacing);
    // The answer to the first configuration update checks the server.
    ASSERT_TRUE(qmWaitFor([this] { return m_Ping.pings.load() == 1; }));
    EXPECT_EQ(m_State->getRegserverState(), CNetworkState::eRegServerReachable);
}

TEST(NetworkStateInstance, OneObjectForTheProcessOnlineFromTheStart)
{
    CNetworkState* state = CNetworkState::instance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(CNetworkState::instance(), state);
    EXPECT_EQ(CNetworkState::existingInstance(), state);
    EXPECT_EQ(state->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(state->getSyncState(), CNetworkState::eSyncOnline);
}

} // namespace
