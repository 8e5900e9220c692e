// The network state's ping and the addresses of the login's registration
// server, answered by the registration client.
#include "RegServerCom/CRegServerNetworkHooks.h"
#include "RegTestSupport.h"
#include "misc/CTransferUrl.h"

using RegServerNetworkHooksTest = RegTransportTest;

TEST_F(RegServerNetworkHooksTest, PingsTheLoginsServerAtItsPingAddress)
{
    CRegServerNetworkHooks hooks(m_Login.get());
    EXPECT_EQ(hooks.getPingUrl().toString(), m_Server->pingUrl());
    EXPECT_EQ(hooks.pingRegServer(QStringLiteral("alice")), 0);
    ASSERT_FALSE(m_Server->requests().isEmpty());
    EXPECT_TRUE(m_Server->requests().last().page.startsWith(QLatin1String("/ping/")));

    // Another user's question is not answered for the login.
    m_Server->clearRequests();
    EXPECT_EQ(hooks.pingRegServer(QStringLiteral("mallory")), CRegServerNetworkHooks::kOtherUser);
    EXPECT_EQ(m_Server->requestCount(), 0);

    m_Server->stop();
    EXPECT_EQ(hooks.pingRegServer(QStringLiteral("alice")), IRegServerPing::kNetworkError);
}

TEST_F(RegServerNetworkHooksTest, ReachableServerWakesTheRegistrationTasks)
{
    m_Login->setLogin(7, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    CRegServerNetworkHooks hooks(m_Login.get());
    m_Login->task(CRegServer::ePollerTask).reset();
    hooks.onRegServerReachable();
    EXPECT_TRUE(m_Login->task(CRegServer::ePollerTask).isQueued());
}

// A request to the login's own server with an unusable address asks for the
// rebalance; the program registers this hook itself, not only the tests.
TEST_F(RegServerNetworkHooksTest, AnUnreachableServerIsRebalanced)
{
    CRegServerNetworkHooks hooks(m_Login.get());
    m_Login->task(CRegServer::eRebalanceTask).reset();
    hooks.onRegServerUnreachable(QStringLiteral("RegTwo"));
    EXPECT_EQ(m_Login->task(CRegServer::eRebalanceTask).requestCount(), 0);
    hooks.onRegServerUnreachable(QStringLiteral("RegOne"));
    EXPECT_EQ(m_Login->task(CRegServer::eRebalanceTask).requestCount(QStringLiteral("rebalance")), 1);
    EXPECT_EQ(m_Login->task(CRegServer::eRebalanceTask).scheduleCount(), 1);

    IRegServerPing* const ping = IRegServerPing::hook();
    IRegistrationUrls* const urls = IRegistrationUrls::hook();
    IRegServerReachability::setHook(nullptr);
    CRegServerNetworkHooks::registerHook();
    EXPECT_NE(dynamic_cast<CRegServerNetworkHooks*>(IRegServerReachability::hook()), nullptr);
    IRegServerPing::setHook(ping);
    IRegistrationUrls::setHook(urls);
    IRegServerReachability::setHook(&m_Reachability);
}
