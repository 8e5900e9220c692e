#include "CApiLogin.h"

#include <atomic>
#include <cstdlib>

#include <QCoreApplication>
#include <QMetaObject>

#include "CGlobal.h"
#include "CSettingSources.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerChoice.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "RegServerCom/CRegistration.h"
#include "core/CSpaceManager.h"

namespace {
std::atomic<CApiLogin*> s_ApiLogin {nullptr};
} // namespace

CApiLogin* CApiLogin::instance()
{
    static CApiLogin s_Default;
    CApiLogin* login = s_ApiLogin.load(std::memory_order_acquire);
    return login ? login : &s_Default;
}

void CApiLogin::setInstance(CApiLogin* login)
{
    s_ApiLogin.store(login, std::memory_order_release);
}

bool CApiLogin::checkCredentials(const QString& userName, const QString& password) const
{
    CRegServer* server = regServer();
    if (server->getRegistrationID() == 0 || userName.isEmpty() || password.isEmpty())
        return false;
    const QString stored = server->getMD5Password();
    return userName.compare(server->getUserName(), Qt::CaseInsensitive) == 0 && !stored.isEmpty()
        && CRegServer::md5Password(password).compare(stored, Qt::CaseInsensitive) == 0;
}

int CApiLogin::loginStatus() const
{
    return regServer()->getLoginStatus();
}

bool CApiLogin::hasLoggedInAccount() const
{
    if (regServer()->getRegistrationID() == 0)
        return false;
    const int status = loginStatus();
    return status == CRegServer::eLoggedIn || status == CRegServer::eUserDisabled
        || status == CRegServer::eDeviceWipedOut;
}

int CApiLogin::chooseRegServer(const QString& address, CPhrase* phrase)
{
    CRegServer* server = regServer();
    if (server->getRegistrationID() != 0)
        return 0;
    return CRegServerChoice::applyTo(*server, address, phrase) ? 0 : -1018;
}

QString CApiLogin::regServerAddress() const
{
    return registrationServerArgument(QCoreApplication::arguments());
}

int CApiLogin::loginUser(const QString& userName, const QString& password, CPhrase* phrase)
{
    QString webAddress;
    QStringList candidates;
    return regServer()->loginUser(userName, password, QString(), &webAddress, phrase, &candidates);
}

int CApiLogin::checkIfRegistrationActivated(CPhrase* phrase)
{
    CRegServer* server = regServer();
    if (server->getLoginStatus() != CRegServer::eNotActivated)
        return 0;
    CRegistration registration;
    registration.setRegServerOfLogin(server);
    QString shadowKey;
    const int result = registration.isActivated(&shadowKey);
    if (result != 0) {
        CPhrase failure;
        server->resultToPhrase(result, QString(), &failure, false);
        if (phrase)
            *phrase = failure;
        return result;
    }
    server->modify([](CLoginSharedData& data) { data.m_Activated = true; });
    if (!server->saveRegistrationData(false)) {
        if (phrase)
            *phrase = CPhrase::sentence(121);
        return -2002;
    }
    server->notifyLoginStatusChanged();
    return 0;
}

int CApiLogin::loginWithAuthToken(const QString& regServerName, const QString& distributorCode,
                                  const QString& authToken, const QString& authCookie, const QString& userSecret,
                                  QString* redirectUrl, CPhrase* phrase)
{
    return regServer()->loginWithAuthToken(regServerName, distributorCode, authCookie, authToken, userSecret,
                                           redirectUrl, phrase);
}

bool CApiLogin::updateProfile(const CUserProfile& profile)
{
    return regServer()->updateProfile(profile);
}

void CApiLogin::forgetCurrentLogin()
{
    {
        CDBTransactionGuard transaction;
        if (transaction.begin()) {
            CDBAPI().setCurrentLogin(0);
            transaction.commit();
        }
    }
    regServer()->setLogin(0, regServer()->getUserName(), regServer()->getRegServerName(),
                          regServer()->getLoginStatus());
}

QString CApiLogin::displayName() const
{
    return regServer()->getDisplayName(false);
}

QString CApiLogin::distributor() const
{
    return regServer()->getDistributor();
}

QString CApiLogin::depotUsed() const
{
    return spaceManagerExists() ? spaceManager()->getStatisticsForMyCloudServer().depotDiskUsed : QString();
}

QString CApiLogin::depotLimit() const
{
    return spaceManagerExists() ? spaceManager()->getStatisticsForMyCloudServer().depotDiskLimit : QString();
}

void CApiLogin::quitApplication()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    ::exit(0);
}
