// CRegServer: the steps around a login: the pre-login of a provider code, the
// registration of a new user, the temporary password, the activation check
// and a new activation e-mail.
#include <QLocale>
#include <QMutexLocker>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "IniFile/CIniFile.h"
#include "CPhrase.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "core/CNetworkState.h"


bool CRegServer::preLogin(const QString& providerCode, bool* settingsApplied, QString* webAddress, CPhrase* phrase)
{
    if (settingsApplied)
        *settingsApplied = false;
    const QString ownServer = getRegServerName();
    QString server = ownServer;
    QString distributor = providerCode;
    QString clientSettings;
    QByteArray list;
    for (;;) {
        CRegistration registration;
        registration.setLogin(this);
        if (!registration.setName(getRegServerUrl(server), server, phrase))
            return false;
        QString otherServer;
        QString replyDistributor;
        QString url;
        const int code = registration.getPreLoginSettings(distributor, &clientSettings, &otherServer,
                                                          &replyDistributor, &list, &url);
        if (webAddress && !url.isEmpty())
            *webAddress = url;
        resultToPhrase(code, QString(), phrase, true);
        if (code == -1014) {
            // A server without the command: the code is taken as the distributor.
            distributor = providerCode;
            setPhrase(phrase, CPhrase::eNone);
            break;
        }
        if (code == -13 && server == ownServer) {
            if (!list.isEmpty() && !setRegServerListFromServer(list, ownServer, server))
                return false;
            if (otherServer.isEmpty() || !checkRegServerKnown(otherServer, phrase))
                return false;
            server = otherServer;
            continue;
        }
        if (code != 0)
            return false;
        distributor = replyDistributor;
        break;
    }
    if (!providerCode.isEmpty() && distributor.isEmpty()) {
        resultToPhrase(-1022, providerCode, phrase, false);
        return false;
    }
    if (!setPreLoginState(distributor, list, server, server))
        LOG_WARNING << "Pre-login list of" << server << "not taken";
    // Kept for the return to the pre-login state before a registration.
    savePreLoginState();
    if (!clientSettings.isEmpty()) {
        if (settingsApplied)
            *settingsApplied = true;
        const CIniFile ini(clientSettings.toUtf8(), CPath(QStringLiteral("[Pre-login Settings]")), false, false);
        const CIniEntryList entries = ini.childKeys();
        if (!entries.isEmpty()) {
            CSettingEntryList pairs;
            LOG_DEBUG << "PRE-LOGIN SETTINGS:";
            for (const CIniEntry& entry : entries) {
                LOG_DEBUG << entry.key() + QLatin1Char('=') + entry.value();
                pairs.append(CSettingEntry{entry.group(), entry.key(), entry.value()});
            }
            LOG_DEBUG << "---";
            settings()->applySettingList(pairs, CSettings::eSourcePreLogin);
        }
    }
    return true;
}

int CRegServer::registerUser(const QString& userName, const QString& password, const QString& email,
                             const QString& canvass, QString* webAddress, CPhrase* phrase)
{
    if (!settings()->getBool(ESetting::EnableRegistration)) {
        setPhrase(phrase, 60);
        return -1001;
    }
    bool current = false;
    if (!selectRegistration(userName, phrase, &current))
        return -1001;
    if (!current) {
        resetToPreLogin();
    } else if (getLoginStatus() >= ePasswordWrong) {
        LOG_CRITICAL << "Device already registered!" << getDeviceID() << userName;
        setPhrase(phrase, 61, getDisplayName(false));
        return -1;
    }

    QMutexLocker locker(&m_LoginMutex);
    const QString server = getRegServerName();
    const QString distributor = getDistributor();
    const bool sendPlainPassword = settings()->getBool(ESetting::SendPlaintextPassword);
    CRegistration registration;
    registration.setLogin(this);
    if (!registration.setName(getRegServerUrl(server), server, phrase))
        return -1018;
    if (webAddress)
        webAddress->clear();
    int code = 0;
    const QString reply = registration.doRegister(
        QString(), email, true, md5Password(password), sendPlainPassword ? password : QString(), userName,
        getDefaultDeviceName(), distributor, QLocale::system().name(), getRegistrationSession(),
        CSettings::getWindowsVersion(), canvass,
        settings()->getBool(ESetting::AcceptNewsletter) ? kNewsletterCapabilityBit : 0, &code);
    if (reply.isEmpty())
        return resultToPhrase(code != 0 ? code : -1001, userName, phrase, false);
    return handleRegistrationReply(reply, server, distributor, userName, QString(), password, QString(), QString(),
                                   email, false, false, webAddress, nullptr, phrase);
}

int CRegServer::requestTemporaryPassword(const QString& userName, QString* webAddress, CPhrase* phrase,
                                         QStringList* candidates)
{
    QString user = userName;
    QString server = getRegServerName();
    QStringList asked;
    bool emailRetried = false;
    int result = 0;
    for (;;) {
        bool current = false;
        if (!selectRegistration(user, phrase, &current))
            return -1001;
        const int status = getLoginStatus();
        if (current && status >= eNotActivated) {
            user = getUserName();
            server = getRegServerName();
        }
        // Servers that name each other are asked once each.
        if (asked.contains(server))
            return result;
        asked.append(server);
        CRegistration registration;
        registration.setLogin(this);
        if (!registration.setName(getRegServerUrl(server), server, phrase))
            return -1018;
        if (webAddress)
            webAddress->clear();
        QString otherServer;
        const int code = registration.sendPassword(user, getDistributor(), webAddress, &otherServer);
        result = resultToPhrase(code, user, phrase, true);
        if (result == -13) {
            bool commError = false;
            if (!otherServer.isEmpty() && findRegServer(otherServer, &commError)) {
                server = otherServer;
                continue;
            }
            if (commError)
                setPhrase(phrase, 62, user);
            return result;
        }
        if (result == -2 && settings()->getBool(ESetting::AllowEmailLogin)) {
            QStringList found;
            result = lookupUsersByEmail(-2, user, phrase, &found);
            if (found.size() == 1 && !emailRetried) {
                emailRetried = true;
                user = found.first();
                asked.removeAll(server);
                continue;
            }
            if (found.size() == 1)
                return resultToPhrase(-1017, user, phrase, false);
            if (candidates)
                *candidates = found;
            return result == -1011 ? resultToPhrase(-1017, user, phrase, false) : result;
        }
        return result;
    }
}

int CRegServer::checkIfRegistrationActivated(CPhrase* phrase)
{
    if (data()->m_Activated)
        return 0;
    if (!hasDeviceAndPassword()) {
        LOG_CRITICAL << "Device not registered!" << getDeviceID();
        setPhrase(phrase, 76);
        return -1001;
    }
    QString shadowKey;
    int code = 0;
    {
        CRegistration registration;
        registration.setRegServerOfLogin(this);
        code = registration.isActivated(&shadowKey);
    }
    if (code == 0)
        code = getRegistrationInfo();
    if (code != 0)
        return resultToPhrase(code, getUserName(), phrase, true);
    const bool saved = saveGuarded([&] {
        setActivated(true);
        setPasswordWrong(false, shadowKey);
        setLoginExpired(false);
    });
    if (!saved)
        return resultToPhrase(-2002, getUserName(), phrase, false);
    getMyCloudServer(false);
    notifyLoginStatusChanged();
    setPhrase(phrase, CPhrase::eNone);
    return 0;
}

bool CRegServer::requestActivationEmail(int* result)
{
    CRegistration registration;
    registration.setRegServerOfLogin(this);
    const int code = registration.getActivation();
    if (code < 0) {
        LOG_CRITICAL << "Failed resend activation email" << code;
        if (result)
            *result = code;
        return false;
    }
    if (result)
        *result = 0;
    return true;
}

bool CRegServer::checkRegServerOnline(const QString& regServerName)
{
    return CNetworkState::instance()->checkRegServer(regServerName, false);
}
