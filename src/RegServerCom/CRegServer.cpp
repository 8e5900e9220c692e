#include "CRegServer.h"

#include <QCoreApplication>

#include "CSingleton.h"
#include "RegServerCom/CPublicUserData.h"
#include "RegServerCom/CTransactionGuard.h"
#include "core/CGlobalIDGenerator.h"
#include "core/IAccountStateHook.h"
#include "core/ILoginDataHook.h"
#include "db/CDBQuery.h"

QM_DEFINE_SINGLETON(CRegServer, regServer)

CRegServer::CRegServer() = default;

CRegServer::~CRegServer() = default;

QString CRegServer::regServerName() const
{
    return data()->m_RegServerName;
}

void CRegServer::setLogin(quint32 registrationID, const QString& userName, const QString& regServerName,
                          int loginStatus)
{
    modify([&](CLoginSharedData& d) {
        d.m_UserName = userName;
        d.m_RegServerName = regServerName;
    });
    setRegistrationID(registrationID);
    m_LoginStatus = loginStatus;
}

bool CRegServer::loadRegistrationRow(const CDBQuery& query, KXPhrase* error)
{
    if (!CRegistrationData::loadRegistrationRow(query, error))
        return false;
    const QByteArray repo = query.getByteArray(QStringLiteral("RegRepoData"));
    {
        QMutexLocker locker(&m_RepoMutex);
        m_RegRepoData = repo;
    }
    m_RegRepoSynchronize = repo.isEmpty();
    return true;
}

QByteArray CRegServer::storedRegRepoData() const
{
    QMutexLocker locker(&m_RepoMutex);
    return m_RegRepoData;
}

bool CRegServer::updateProfile(const CUserProfile& profile)
{
    const CUserProfile before = getProfile();
    setProfile(profile);
    if (getProfile() == before)
        return true;
    CTransactionGuard guard(this);
    if (guard.isStarted() && saveRegistrationData(true))
        return guard.commit();
    return false;
}

bool CRegServer::setProfilePicture(const QByteArray& image)
{
    const QString previous = getProfilePic();
    const QString next = image.isEmpty() ? QString() : QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
    // The file is complete before any record names it.
    if (!image.isEmpty() && !CPublicUserData::saveProfilePicture(next, image))
        return false;
    CTransactionGuard guard(this);
    if (guard.isStarted()) {
        setProfilePic(next, false);
        if (saveRegistrationData(true) && guard.commit()) {
            CPublicUserData::removeProfilePicture(previous);
            return true;
        }
    }
    CPublicUserData::removeProfilePicture(next);
    return false;
}

QString CRegServer::cloudServerTitle() const
{
    return QCoreApplication::translate("CRegServer", "%1's Quillmere Server").arg(getVisibleUserName());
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
