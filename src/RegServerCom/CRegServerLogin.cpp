// CRegServer: logging a user in, with the stored registration, by e-mail
// address, with a temporary password or for an authentication service.
#include <QDomElement>
#include <QDomNodeList>
#include <QMutexLocker>
#include <QRegularExpression>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CXMLReader.h"
#include "CPhrase.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"

namespace {

// A distributor whose clients every account may use.
const char kUniversalDistributor[] = "VKSN";

} // namespace

bool CRegServer::checkRegServerKnown(const QString& regServerName, CPhrase* phrase)
{
    bool commError = false;
    if (findRegServer(regServerName, &commError))
        return true;
    setPhrase(phrase, commError ? 58 : 59, regServerName);
    return false;
}

int CRegServer::loginUser(const QString& userName, const QString& password, const QString& temporaryPassword,
                          QString* webAddress, CPhrase* phrase, QStringList* candidates)
{
    return login(getRegServerName(), getDistributor(), userName, QString(), password, QString(), QString(),
                 temporaryPassword, false, webAddress, phrase, candidates);
}

int CRegServer::lookupUsersByEmail(int code, const QString& name, CPhrase* phrase, QStringList* users)
{
    static const QRegularExpression emailPattern(QStringLiteral("^.+@.+\\..+$"));
    if (!emailPattern.match(name).hasMatch())
        return code;
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    CXMLReader reader;
    const int searched = registration.search(true, name, false, &reader);
    if (searched != 0)
        return searched;
    QStringList found;
    const QDomNodeList entries = reader.getDocument().elementsByTagName(QStringLiteral("user"));
    for (int i = 0; i < entries.size(); ++i) {
        const QString user = entries.at(i).firstChildElement(QStringLiteral("username")).text();
        if (!user.isEmpty() && !found.contains(user))
            found.append(user);
    }
    if (found.isEmpty())
        return -2;
    if (users)
        *users = found;
    return resultToPhrase(-1011, name, phrase, true);
}

int CRegServer::setPasswordWithTemporaryPassword(const QString& userName, const QString& newPassword,
                                                 const QString& temporaryPassword, CPhrase* phrase,
                                                 bool passwordFlag)
{
    if (newPassword.isEmpty()) {
        setPhrase(phrase, 137);
        return -2002;
    }
    QMutexLocker locker(&m_LoginMutex);
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    const QString md5 = md5Password(newPassword);
    QString shadowKey;
    const int code = registration.setPasswordByTmp(userName, md5, newPassword, temporaryPassword, &shadowKey);
    if (code != 0)
        return resultToPhrase(code, userName, phrase, passwordFlag);
    const bool saved = saveGuarded([&] {
        setMD5Password(md5);
        setSHA256Password(sha256Password(newPassword));
        setPasswordWrong(false, shadowKey);
        setLoginExpired(false);
    });
    if (!saved)
        return resultToPhrase(-2002, userName, phrase, false);
    notifyLoginStatusChanged();
    return 0;
}

bool CRegServer::loginWithLocalRegistration(QString& userName, const QString& password, const QString& md5Hash,
                                            const QString& shadowKey, const QString& temporaryPassword,
                                            bool authServiceLogin, QString* webAddress, CPhrase* phrase,
                                            int* result)
{
    bool current = false;
    if (!selectRegistration(userName, phrase, &current)) {
        *result = -1001;
        return true;
    }
    const int status = getLoginStatus();
    if (!current) {
        if (status != ePasswordWrong)
            return false;
        // The registered user must log in again before another one may.
        setOtherUserPhrase(phrase);
        *result = -1001;
        return true;
    }
    if (status == eNotRegistered || status == eNotActivated) {
        if (getDeviceID() == 0)
            return false;
        if (!resetDeviceRegistration(true)) {
            setPhrase(phrase, 72);
            *result = -1001;
            return true;
        }
        return false;
    }
    if (status == eDeviceWipedOut)
        return false;

    userName = getUserName();
    int code = 0;
    if (authServiceLogin && !md5Hash.isEmpty()) {
        const bool saved = saveGuarded([&] {
            setMD5Password(md5Hash);
            setPasswordWrong(false, shadowKey);
            setLoginExpired(false);
        });
        code = saved ? 0 : -2002;
    } else if (!temporaryPassword.isEmpty()) {
        code = setPasswordWithTemporaryPassword(userName, password, temporaryPassword, phrase, false);
    } else {
        code = checkIfPasswordCorrect(userName, password, md5Hash, phrase, false);
    }
    if (code == 0) {
        if (authServiceLogin) {
            notifyLoginStatusChanged();
        } else {
            const QString allowed = getDistributorsAllowed().trimmed();
            const QString own = settings()->getDistributorCode();
            if (!allowed.isEmpty() && allowed != QLatin1String("*") && own != QLatin1String(kUniversalDistributor)
                && !allowed.contains(own)) {
                if (webAddress)
                    *webAddress = getWebPageUrl(ePageDownload, 0, 0, QString(), QString(), QString());
                code = resultToPhrase(-18, QString(), phrase, false);
            }
        }
    }
    *result = code;
    return true;
}

int CRegServer::login(const QString& regServerName, const QString& distributor, const QString& userName,
                      const QString& authServiceCookie, const QString& password, const QString& md5Hash,
                      const QString& shadowKey, const QString& temporaryPassword, bool authServiceLogin,
                      QString* webAddress, CPhrase* phrase, QStringList* candidates)
{
    QString user = userName;
    int result = 0;
    if (loginWithLocalRegistration(user, password, md5Hash, shadowKey, temporaryPassword, authServiceLogin,
                                   webAddress, phrase, &result))
        return result;

    QMutexLocker locker(&m_LoginMutex);
    const QString deviceName = getDefaultDeviceName();
    const bool sendPlainPassword = settings()->getBool(ESetting::SendPlaintextPassword);
    const QString hash = md5Hash.isEmpty() ? md5Password(password) : md5Hash;
    QString server = regServerName;
    QString email = getEffectiveEmail();
    bool emailRetried = false;
    bool redirected = false;
    for (;;) {
        if (webAddress)
            webAddress->clear();
        CRegistration registration;
        registration.setLogin(this);
        if (!registration.setName(getRegServerUrl(server), server, phrase))
            return -1018;
        int code = 0;
        const QString reply = registration.connectDevice(
            QString(), user, hash, sendPlainPassword ? password : QString(), temporaryPassword, deviceName,
            distributor, settings()->getDistributorCode(), CSettings::getWindowsVersion(), &code);
        if (reply.isEmpty())
            return resultToPhrase(code != 0 ? code : -1001, user, phrase, false);
        QString userServer;
        result = handleRegistrationReply(reply, server, distributor, user, authServiceCookie, password, hash,
                                         shadowKey, email, true, authServiceLogin, webAddress, &userServer, phrase);

        if (result == -2 && settings()->getBool(ESetting::AllowEmailLogin)) {
            QStringList found;
            result = lookupUsersByEmail(result, user, phrase, &found);
            if (found.size() == 1 && !emailRetried) {
                // The typed address names one account: log in as its user.
                emailRetried = true;
                email = user;
                user = found.first();
                locker.unlock();
                if (loginWithLocalRegistration(user, password, md5Hash, shadowKey, temporaryPassword,
                                               authServiceLogin, webAddress, phrase, &result))
                    return result;
                locker.relock();
                continue;
            }
            if (found.size() == 1)
                return resultToPhrase(-1017, user, phrase, false);
            if (candidates) {
                *candidates = found;
                return result;
            }
            return result == -1011 ? resultToPhrase(-1017, user, phrase, false) : result;
        }

        // One redirect per login, even when the server names itself again.
        if (result == -13 && !redirected && server == regServerName) {
            redirected = true;
            locker.unlock();
            bool commError = false;
            if (!userServer.isEmpty() && findRegServer(userServer, &commError)) {
                locker.relock();
                server = userServer;
                continue;
            }
            if (commError)
                setPhrase(phrase, 62, user);
        }
        return result;
    }
}

int CRegServer::loginWithAuthToken(const QString& regServerName, const QString& distributor,
                                   const QString& authServiceCookie, const QString& authToken,
                                   const QString& password, QString* webAddress, CPhrase* phrase)
{
    QString server = regServerName;
    if (!server.isEmpty() && server != getRegServerName() && !checkRegServerKnown(server, phrase))
        return -1013;
    if (server.isEmpty())
        server = getRegServerName();
    const QString usedDistributor = distributor.isEmpty() ? getDistributor() : distributor;

    QString userName;
    QString md5Hash;
    QString shadowKey;
    int code = 0;
    {
        CRegistration registration;
        registration.setLogin(this);
        if (!registration.setName(getRegServerUrl(server), server, phrase))
            return -1018;
        const int capability = settings()->getBool(ESetting::AcceptNewsletter) ? kNewsletterCapabilityBit : 0;
        code = registration.authenticate(authToken, usedDistributor, capability, &userName, &md5Hash, &shadowKey,
                                         webAddress);
    }
    const int result = resultToPhrase(code, userName, phrase, false);
    if (result != 0)
        return result;
    return login(server, usedDistributor, userName, authServiceCookie, password, md5Hash, shadowKey, QString(), true,
                 webAddress, phrase, nullptr);
}
