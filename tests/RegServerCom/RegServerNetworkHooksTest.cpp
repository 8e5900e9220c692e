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
