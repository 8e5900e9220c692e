// The changes of account data kept both on the registration server and in
// the login record: the e-mail address, the password and the user's key, and
// the notice to the user's own devices that key parcels changed.
#include "CRegServer.h"

#include "CGlobal.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CTransactionGuard.h"
#include "core/CUserManager.h"
#include "db/CDBTransactionGuard.h"

namespace {
// A change the server made could not be stored here.
constexpr int kSaveFailed = -2002;
// The address is empty.
constexpr int kInvalidEmail = -8;
} // namespace

bool CRegServer::saveWithDatabase(const std::function<bool()>& change)
{
    // The record first, then the database: the order every record
    // transaction keeps.
    CTransactionGuard guard(this);
    if (!guard.begin())
        return false;
    CDBTransactionGuard database;
    if (!database.begin())
        return false;
    // Leaving the guards uncommitted rolls the row and the record back.
    return change() && database.commit() && guard.commit();
}

int CRegServer::changeEmail(const QString& email, const QString& userName, CPhrase* phrase)
{
    if (email.isEmpty())
        return kInvalidEmail;
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    const int answer = registration.changeEmail(email);
    if (answer == -1) {
        const bool saved = saveWithDatabase([&] {
            setUserEmail(email);
            return saveRegistrationData(false) && userManager()->updateKnownAddress(userName, email);
        });
        return saved ? -1 : resultToPhrase(kSaveFailed, QString(), phrase, false);
    }
    if (answer == 0) {
        const bool saved = saveWithDatabase([&] {
            setNewUserEmail(email);
            return saveRegistrationData(false);
        });
        return saved ? 0 : resultToPhrase(kSaveFailed, QString(), phrase, false);
    }
    return resultToPhrase(answer, email, phrase, false);
}

int CRegServer::setPassword(const QString& password, CPhrase* phrase)
{
    QMutexLocker locker(&m_LoginMutex);
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    QString shadowKey;
    const int answer = registration.setPassword(md5Password(password), password, &shadowKey);
    if (answer != 0)
        return resultToPhrase(answer, QString(), phrase, false);
    const bool saved = saveWithDatabase([&] {
        setMD5Password(md5Password(password));
        setSHA256Password(sha256Password(password));
        // A null shadow key keeps the one stored.
        setPasswordWrong(false, shadowKey);
        setLoginExpired(false);
        return saveRegistrationData(false);
    });
    if (!saved)
        return resultToPhrase(kSaveFailed, QString(), phrase, false);
    notifyLoginStatusChanged();
    return 0;
}

bool CRegServer::setUserKey(const QString& userKeyGlobalID, quint64 publicKeyID)
{
    return saveWithDatabase([&] {
        setUserKeyGlobalID(userKeyGlobalID);
        setUserPublicKeyID(publicKeyID);
        clearSecretChanged();
        return saveRegistrationData(false);
    });
}

int CRegServer::notifyParcelChanged(const QString& parcelList)
{
    QString document;
    buildParcelListDocument(parcelList, document);
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    return registration.send(getUserName(), document, "send", QString(), QStringLiteral("parcel-changed"));
}
