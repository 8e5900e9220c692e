#include "CRegServerNetworkHooks.h"

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "core/CNetworkState.h"
#include "misc/CTransferUrl.h"

CRegServerNetworkHooks::CRegServerNetworkHooks(CRegServer* regServer) : m_RegServer(regServer) {}

int CRegServerNetworkHooks::pingRegServer(const QString& userName)
{
    if (userName != m_RegServer->getUserName()) {
        LOG_WARNING << "Ping asked for a user other than the login:" << userName;
        return kOtherUser;
    }
    const CTransferUrl url = m_RegServer->getPingUrl();
    if (url.isEmpty())
        return kNetworkError;
    CRegistration ping;
    ping.setLogin(m_RegServer);
    ping.setServerUrl(url);
    return ping.pingRegServer();
}

void CRegServerNetworkHooks::onRegServerReachable()
{
    m_RegServer->onNetworkOnline();
}

void CRegServerNetworkHooks::onRegServerUnreachable(const QString& regServerName)
{
    LOG_WARNING << "Reg Server unreachable:" << regServerName;
    m_RegServer->onRegServerRequestFailed(regServerName);
}

void CRegServerNetworkHooks::checkRegServer(const QString& userName)
{
    if (CNetworkState* state = CNetworkState::existingInstance())
        state->checkRegServer(userName, true);
}

CTransferUrl CRegServerNetworkHooks::getUpdateProgramUrl() const
{
    return m_RegServer->getUpdateProgramUrl();
}

CTransferUrl CRegServerNetworkHooks::getLogUploadUrl() const
{
    return m_RegServer->getLogUploadUrl();
}

CTransferUrl CRegServerNetworkHooks::getPingUrl() const
{
    return m_RegServer->getPingUrl();
}

void CRegServerNetworkHooks::registerHook()
{
    static CRegServerNetworkHooks hooks(regServer());
    IRegServerPing::setHook(&hooks);
    IRegistrationUrls::setHook(&hooks);
    IRegServerReachability::setHook(&hooks);
}
