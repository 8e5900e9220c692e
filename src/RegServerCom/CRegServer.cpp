#include "CRegServer.h"

#include "CSingleton.h"
#include "core/IAccountStateHook.h"
#include "core/ILoginDataHook.h"

QM_DEFINE_SINGLETON(CRegServer, regServer)

CRegServer::CRegServer() = default;

CRegServer::~CRegServer() = default;

QString CRegServer::userName() const
{
    QMutexLocker locker(&m_Mutex);
    return m_UserName;
}

QString CRegServer::regServerName() const
{
    QMutexLocker locker(&m_Mutex);
    return m_RegServerName;
}

void CRegServer::setLogin(quint32 registrationID, const QString& userName, const QString& regServerName,
                          int loginStatus)
{
    {
        QMutexLocker locker(&m_Mutex);
        m_UserName = userName;
        m_RegServerName = regServerName;
    }
    m_RegistrationID = registrationID;
    m_LoginStatus = loginStatus;
}

namespace {
// Reaches the client only when asked, so that registering creates nothing.
class CRegServerHook final : public IAccountStateHook
{
public:
    bool isAccountDisabled() const override { return regServer()->isAccountDisabled(); }
    bool isDeviceWipedOut() const override { return regServer()->isDeviceWipedOut(); }
};

class CLoginDataHook final : public ILoginDataHook
{
public:
    quint32 registrationID() const override { return regServer()->registrationID(); }
    QString userName() const override { return regServer()->userName(); }
    QString regServerName() const override { return regServer()->regServerName(); }
    int loginStatus() const override { return regServer()->loginStatus(); }
};
} // namespace

void CRegServer::registerHook()
{
    static CRegServerHook* const s_Hook = new CRegServerHook();
    IAccountStateHook::setHook(s_Hook);
    static CLoginDataHook* const s_LoginHook = new CLoginDataHook();
    ILoginDataHook::setHook(s_LoginHook);
}
