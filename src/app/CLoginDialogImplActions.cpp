// What the login dialog's controls do: input rules, the pre-login of a
// provider, login, registration and temporary passwords.
#include "CLoginDialogImpl.h"

#include <QRegularExpression>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerChoice.h"
#include "app/KXLoginDialog.h"

namespace {

// The phrases of this file, by the number the phrase table gives them.
enum EActionPhrase {
    eConnecting = 1,
    eEmailRequired = 22,
    eEmailInvalid = 23,
    eNameRequired = 21,
    eConnectionFailed = 28,
    eEnterUserName = 40,
    eSelectUserName = 41,
    eUserNameTooShort = 42,
    eSendingTemporary = 43,
    eTemporarySent = 44,
    eSeveralUsers = 45,
    eUnknownUser = 46,
    eTemporaryWrong = 52,
    eEnterProviderCode = 49,
    eLoginInProgress = 50,
    eLoginSuccessful = 51,
    ePasswordIncorrect = 53,
    eRegistrationInProgress = 54,
    eExternalLoginUnavailable = 14,
    eLoginExpired = 145
};

constexpr int kLenientNameLength = 2;
constexpr int kStrictNameLength = 5;
constexpr int kMinEmailLength = 6;

} // namespace

// ---- Validators

bool CLoginDialogImpl::validateUserNameText(const QString& name, bool strict, bool nameFieldVisible,
                                            CPhrase* phrase)
{
    if (name.isEmpty()) {
        *phrase = CPhrase(nameFieldVisible ? eEnterUserName : eSelectUserName);
        return false;
    }
    if (strict && !CRegServer::validateUserName(name, phrase))
        return false;
    const int minimum = strict ? kStrictNameLength : kLenientNameLength;
    if (name.toUcs4().size() < minimum) {
        *phrase = CPhrase(eUserNameTooShort, QString::number(minimum));
        return false;
    }
    *phrase = CPhrase();
    return true;
}

bool CLoginDialogImpl::validateEmail(const QString& email, CPhrase* phrase)
{
    static const QRegularExpression pattern(QStringLiteral("^.+@.+\\..+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (email.isEmpty()) {
        *phrase = CPhrase(eEmailRequired);
        return false;
    }
    if (email.size() < kMinEmailLength || !pattern.match(email).hasMatch()) {
        *phrase = CPhrase(eEmailInvalid);
        return false;
    }
    *phrase = CPhrase();
    return true;
}

bool CLoginDialogImpl::validateRequired(const QString& value, CPhrase* phrase)
{
    if (value.trimmed().isEmpty()) {
        *phrase = CPhrase(eNameRequired);
        return false;
    }
    *phrase = CPhrase();
    return true;
}

bool CLoginDialogImpl::validateField(int id, bool valid, const CPhrase& phrase)
{
    setHighlight(id, valid ? CPhrase() : phrase);
    return valid;
}

// ---- Licence and provider

void CLoginDialogImpl::onAcceptEula()
{
    settings()->setSetting(ESetting::EulaAccepted, true);
    start();
}

void CLoginDialogImpl::onProviderCodeChanged()
{
    setHighlight(KX_PROV_CODE, CPhrase());
}

void CLoginDialogImpl::onProviderContinue(bool toLogin)
{
    if (m_CurrentPage != LP_PROVIDER) {
        KX_ASSERT(m_CurrentPage == LP_PROVIDER);
        return;
    }
    const QString code = field(KX_PROV_CODE) ? text(KX_PROV_CODE).trimmed() : QString();
    if (m_ProviderCodeApplied && code.compare(m_LastProviderCode, Qt::CaseInsensitive) == 0) {
        if (toLogin)
            showLoginPage(false, CPhrase());
        else
            showRegistrationPage(false, CPhrase());
        return;
    }
    if (toLogin)
        m_WebLogin = false;
    else
        m_WebRegistration = false;
    m_ProviderCodeApplied = false;
    m_LastProviderCode.clear();
    if (applyProviderCode(code, toLogin)) {
        m_ProviderCodeApplied = true;
        m_LastProviderCode = code;
    }
}

bool CLoginDialogImpl::applyProviderCode(const QString& code, bool toLogin)
{
    PageMessages page = enablePage(false, false, -1, false);
    CPhrase phrase;
    bool ok = false;
    QString url;
    if (code.isEmpty() && settings()->getBool(ESetting::RequireProviderCode)) {
        phrase = CPhrase(eEnterProviderCode);
    } else {
        page.show(false, false, CPhrase(eConnecting));
        settings()->loadSettings(false);
        CRegServer* login = regServer();
        // The chosen server is kept in the pre-login state the reset returns to.
        const bool chosen = chooseGivenRegServer(&phrase);
        LOG_INFO << "login dialog: provider -> RESET!";
        login->resetToPreLogin();
        bool applied = false;
        ok = chosen && login->preLogin(code, &applied, &url, &phrase);
    }
    if (ok) {
        m_PreLoginDone = true;
        m_Connected = true;
        m_RegistrationRecord = LoginFormData();
        m_RegistrationRecord.set = true;
        if (m_LoginRecord.distributor.compare(code, Qt::CaseInsensitive) != 0) {
            m_LoginRecord = LoginFormData();
            m_LoginRecord.set = true;
        }
        chooseWebVariants();
        if (toLogin)
            showLoginPage(!phrase.isEmpty(), phrase);
        else
            showRegistrationPage(!phrase.isEmpty(), phrase);
    } else {
        page.show(true, false, phrase);
        enablePage(true, true, KX_PROV_CODE, false);
        focus(KX_PROV_CODE);
    }
    openUrl(url);
    return ok;
}

// ---- Server checks

// The registration server the command line names becomes the one a device
// that was never registered talks to, before its first conversation (as the
// headless program's login does); a registered device keeps its own.
bool CLoginDialogImpl::chooseGivenRegServer(CPhrase* error)
{
    if (m_GivenRegServerChosen)
        return true;
    CRegServer* login = regServer();
    const QString address = givenRegServerAddress();
    if (!address.isEmpty() && login->getRegistrationID() == 0 && !CRegServerChoice::applyTo(*login, address, error))
        return false;
    m_GivenRegServerChosen = true;
    return true;
}

bool CLoginDialogImpl::preLoginCheck(const QString& distributor, int focusId, bool alert, const CPhrase& phrase)
{
    CRegServer* login = regServer();
    if (m_PreLoginDone || (hasRegistrationRecord() && login->getLoginStatus() != 0))
        return true;
    enablePage(false, false, -1, false).show(false, false, CPhrase(eConnecting));
    const QString code = distributor.isEmpty() ? login->getDistributor() : distributor;
    bool applied = false;
    QString url;
    CPhrase error;
    const bool ok = chooseGivenRegServer(&error) && login->preLogin(code, &applied, &url, &error);
    bool passes = false;
    if (!ok) {
        // Retry, back and switch stay usable.
        enablePage(false, true, -1, false).show(true, false, error);
    } else {
        // The page popped this alert up when it was shown: it is armed again,
        // not shown a second time.
        currentMessages().show(alert, alert, phrase);
        m_PreLoginDone = true;
        m_Connected = true;
        enablePage(true, true, focusId, true);
        if (applied) {
            chooseWebVariants();
            refreshPage(alert, phrase);
        } else {
            passes = true;
        }
    }
    openUrl(url);
    return passes;
}

bool CLoginDialogImpl::connectionCheck(const QString& userName)
{
    if (m_Connected)
        return true;
    currentMessages().show(false, false, CPhrase(eConnecting));
    CPhrase phrase;
    CRegServer* login = regServer();
    QString server = login->getRegServerName();
    Q_UNUSED(userName)
    if (!login->checkRegServerKnown(server, &phrase)) {
        currentMessages().show(true, false, CPhrase(eConnectionFailed));
        return false;
    }
    m_Connected = true;
    return true;
}

// ---- Login page

void CLoginDialogImpl::onUserNameChanged(int page)
{
    setHighlight(userFields(page).name, CPhrase());
}

void CLoginDialogImpl::onUserNameComplete(int page)
{
    const UserFieldIds ids = userFields(page);
    CPhrase phrase;
    const bool valid = validateUserNameText(userFieldText(page), false, isVisible(ids.name), &phrase);
    validateField(ids.name, valid, phrase);
    if (page == LP_LOGIN)
        updateLoginDefault();
}

void CLoginDialogImpl::onServerListPicked(int page)
{
    const UserFieldIds ids = userFields(page);
    KXSelector* list = selector(ids.list);
    if (list && list->count() > 0 && list->currentIndex() == list->count() - 1) {
        list->setVisible(false);
        setVisible(ids.name, true);
        focus(ids.name);
    }
    copyUserFields(page == LP_LOGIN ? LP_NEW_PASSWORD : LP_LOGIN, page);
    if (page == LP_LOGIN)
        updateLoginDefault();
}

void CLoginDialogImpl::onStoredUserPicked(int page)
{
    if (m_CurrentPage != page)
        return;
    KXSelector* list = selector(userFields(page).pick);
    const int index = list ? list->currentIndex() : -1;
    if (index < 0 || index >= m_StoredUsers.users().size())
        return;
    const CLoginUser user = m_StoredUsers.users().at(index);
    if (user.usesAuthService()) {
        LoginFormData record;
        record.set = true;
        record.regServerName = user.getRegServerName();
        record.distributor = user.getDistributor();
        record.cookie = user.getAuthServiceCookie();
        m_LoginRecord = m_RegistrationRecord = record;
        const int browserId = page == LP_LOGIN ? KX_WEB_LOGIN_BROWSER : KX_WEB_PWD_BROWSER;
        if (!browser(browserId)) {
            currentMessages().show(true, false, CPhrase(eExternalLoginUnavailable));
        } else {
            CPhrase phrase;
            bool found = false;
            if (regServer()->selectRegistration(user.getVisibleUserName(), &phrase, &found)) {
                if (page == LP_LOGIN)
                    m_WebLogin = true;
                else
                    m_WebNewPassword = true;
                showWebPage(page, false, CPhrase());
            } else {
                currentMessages().show(true, false, phrase);
            }
        }
    } else if (page == LP_LOGIN) {
        setUserName(LP_LOGIN, user.getVisibleUserName());
        focus(KX_LOGIN_PASSWORD);
    } else {
        setUserName(LP_NEW_PASSWORD, user.getVisibleUserName());
    }
    if (user.getDistributor().compare(m_StartDistributor, Qt::CaseInsensitive) != 0) {
        LOG_INFO << "login dialog: provider of the picked user -> REVERT!";
        regServer()->setDistributor(user.getDistributor());
        regServer()->setRegServerName(user.getRegServerName());
    }
}

void CLoginDialogImpl::onLoginPasswordChanged()
{
    setHighlight(KX_LOGIN_PASSWORD, CPhrase());
}

void CLoginDialogImpl::onLoginPasswordComplete()
{
    CPhrase phrase;
    validateField(KX_LOGIN_PASSWORD, CRegServer::validatePassword(text(KX_LOGIN_PASSWORD), &phrase, false), phrase);
    updateLoginDefault();
}

void CLoginDialogImpl::updateLoginDefault()
{
    CPhrase phrase;
    if (validateUserNameText(userFieldText(LP_LOGIN), false, isVisible(KX_LOGIN_USER_NAME), &phrase)
        && CRegServer::validatePassword(text(KX_LOGIN_PASSWORD), &phrase, false))
        setDefault(KX_LOGIN_LOGIN);
}

void CLoginDialogImpl::onForgotPassword()
{
    if (m_CurrentPage != LP_LOGIN || m_WebLogin) {
        KX_ASSERT(m_CurrentPage == LP_LOGIN && !m_WebLogin);
        return;
    }
    showNewPasswordPage();
}

void CLoginDialogImpl::onLogin()
{
    if (m_CurrentPage != LP_LOGIN) {
        KX_ASSERT(m_CurrentPage == LP_LOGIN);
        return;
    }
    const QString name = userFieldText(LP_LOGIN);
    const QString password = text(KX_LOGIN_PASSWORD);
    if (!m_LoginName.isEmpty() && name == m_LoginName && password == m_LoginPassword) {
        // That login already ended on the activation page: only the activation is open.
        showActivationPage(LP_LOGIN, true);
        return;
    }
    m_LoginName.clear();
    m_LoginPassword.clear();
    if (loginOnPage(LP_LOGIN) == LP_ACTIVATION) {
        m_LoginName = name;
        m_LoginPassword = password;
    }
}

void CLoginDialogImpl::onSetPasswordAndLogin()
{
    if (m_CurrentPage != LP_NEW_PASSWORD) {
        KX_ASSERT(m_CurrentPage == LP_NEW_PASSWORD);
        return;
    }
    const QString name = userFieldText(LP_NEW_PASSWORD);
    const QString password = text(KX_PWD_NEW);
    copyUserFields(LP_LOGIN, LP_NEW_PASSWORD);
    setText(KX_LOGIN_PASSWORD, password);
    m_LoginName.clear();
    m_LoginPassword.clear();
    if (loginOnPage(LP_NEW_PASSWORD) == LP_ACTIVATION) {
        m_LoginName = name;
        m_LoginPassword = password;
    }
}

int CLoginDialogImpl::loginOnPage(int page)
{
    const bool newPassword = page == LP_NEW_PASSWORD;
    PageMessages pageMessages = enablePage(false, false, -1, false, m_PasswordStage);
    const UserFieldIds ids = userFields(page);
    const int passwordId = newPassword ? KX_PWD_NEW : KX_LOGIN_PASSWORD;
    const QString name = userFieldText(page);
    const QString password = text(passwordId);
    const QString temporary = newPassword ? text(KX_PWD_TEMP) : QString();
    const QString repeat = newPassword ? text(KX_PWD_REPEAT) : QString();

    struct SCheck
    {
        int id;
        bool valid;
        CPhrase phrase;
    };
    QList<SCheck> checks;
    CPhrase phrase;
    bool valid = validateUserNameText(name, false, isVisible(ids.name), &phrase);
    checks.append({activeUserControl(page), valid, phrase});
    validateField(ids.name, valid, phrase);
    if (newPassword) {
        valid = CRegServer::validateTemporaryPassword(temporary, &phrase);
        checks.append({KX_PWD_TEMP, valid, phrase});
        validateField(KX_PWD_TEMP, valid, phrase);
    }
    valid = CRegServer::validatePassword(password, &phrase, newPassword);
    checks.append({passwordId, valid, phrase});
    validateField(passwordId, valid, phrase);
    if (newPassword) {
        valid = CRegServer::validatePasswordConfirmation(repeat, password, &phrase);
        checks.append({KX_PWD_REPEAT, valid, phrase});
        validateField(KX_PWD_REPEAT, valid, phrase);
    }
    for (int i = 0; i < checks.size(); ++i) {
        if (checks[i].valid)
            continue;
        if (i == 0)
            regServer()->setPasswordWrong(false);
        pageMessages.show(true, false, checks[i].phrase);
        enablePage(true, true, checks[i].id, false, m_PasswordStage);
        return page;
    }
    if (!connectionCheck(name)) {
        enablePage(true, true, -1, false, m_PasswordStage);
        return page;
    }
    pageMessages.show(false, false, CPhrase(eLoginInProgress));

    QString url;
    QStringList candidates;
    CPhrase result;
    const int code = regServer()->loginUser(name, password, temporary, &url, &result, &candidates);
    int focusId = -1;
    switch (code) {
    case 0:
    case -7:
        currentMessages().show(true, true, CPhrase(eLoginSuccessful));
        return checkActivation(false, LP_LOGIN);
    case -10:
    case -1008:
        resetUserFields(LP_LOGIN);
        resetUserFields(LP_NEW_PASSWORD);
        pageMessages.show(true, false, result);
        focusId = activeUserControl(page);
        break;
    case -1011:
        fillServerLists(candidates, name);
        resetUserFields(LP_LOGIN);
        resetUserFields(LP_NEW_PASSWORD);
        pageMessages.show(true, true, CPhrase(eSeveralUsers));
        focusId = ids.list;
        break;
    case -25:
        pageMessages.show(true, false, CPhrase(eLoginExpired));
        break;
    case -3:
        pageMessages.show(true, false, CPhrase(newPassword ? eTemporaryWrong : ePasswordIncorrect));
        if (newPassword)
            focusId = KX_PWD_TEMP;
        break;
    case -2:
        regServer()->setPasswordWrong(false);
        pageMessages.show(true, false, CPhrase(eUnknownUser, name));
        resetUserFields(LP_LOGIN);
        resetUserFields(LP_NEW_PASSWORD);
        break;
    default:
        pageMessages.show(true, false, result);
        break;
    }
    openUrl(url);
    enablePage(true, true, focusId, false, newPassword && m_PasswordStage);
    return page;
}

// ---- Navigation buttons

void CLoginDialogImpl::onSwitchLogin()
{
    m_WebLogin = !m_WebLogin;
    showLoginPage(false, CPhrase());
}

void CLoginDialogImpl::onRetry()
{
    refreshPage(false, CPhrase());
}

void CLoginDialogImpl::onBackToProvider()
{
    m_ProviderRecord.set = true;
    m_ProviderRecord.distributor = m_StartDistributor;
    showProviderPage(CPhrase());
}

void CLoginDialogImpl::onShowRegistration(int fromPage)
{
    if (m_CurrentPage != fromPage) {
        KX_ASSERT(m_CurrentPage == fromPage);
        return;
    }
    showRegistrationPage(false, CPhrase());
}

void CLoginDialogImpl::onSwitchRegistration()
{
    m_WebRegistration = !m_WebRegistration;
    showRegistrationPage(false, CPhrase());
}

void CLoginDialogImpl::onRegistrationBack()
{
    if (m_CurrentPage != LP_REGISTRATION) {
        KX_ASSERT(m_CurrentPage == LP_REGISTRATION);
        return;
    }
    if (m_EntryPage == LP_PROVIDER)
        onBackToProvider();
    else
        showLoginPage(false, CPhrase());
}

void CLoginDialogImpl::onSwitchNewPassword()
{
    m_WebNewPassword = !m_WebNewPassword;
    showNewPasswordPage();
}

void CLoginDialogImpl::onNewPasswordBack()
{
    if (m_CurrentPage != LP_NEW_PASSWORD) {
        KX_ASSERT(m_CurrentPage == LP_NEW_PASSWORD);
        return;
    }
    copyUserFields(LP_LOGIN, LP_NEW_PASSWORD);
    setText(KX_LOGIN_PASSWORD, text(KX_PWD_NEW));
    showLoginPage(false, CPhrase());
}

// ---- Registration

void CLoginDialogImpl::onRegistrationField(int id, bool complete)
{
    if (!complete) {
        setHighlight(id, CPhrase());
        return;
    }
    CPhrase phrase;
    const QString password = text(KX_REG_PASSWORD);
    switch (id) {
    case KX_REG_USER_NAME:
        validateField(id, validateUserNameText(text(id).trimmed(), true, true, &phrase), phrase);
        break;
    case KX_REG_EMAIL:
        validateField(id, validateEmail(text(id).trimmed(), &phrase), phrase);
        break;
    case KX_REG_PASSWORD:
        validateField(id, CRegServer::validatePassword(password, &phrase, true), phrase);
        if (!text(KX_REG_CONFIRM).isEmpty())
            onRegistrationField(KX_REG_CONFIRM, true);
        break;
    case KX_REG_CONFIRM:
        validateField(id, CRegServer::validatePasswordConfirmation(text(id), password, &phrase), phrase);
        break;
    default:
        break;
    }
}

void CLoginDialogImpl::onRegister()
{
    if (m_CurrentPage != LP_REGISTRATION) {
        KX_ASSERT(m_CurrentPage == LP_REGISTRATION);
        return;
    }
    const QString name = text(KX_REG_USER_NAME).trimmed();
    const QString email = text(KX_REG_EMAIL).trimmed();
    const QString password = text(KX_REG_PASSWORD);
    if (!m_RegName.isEmpty() && name == m_RegName && email == m_RegEmail && password == m_RegPassword
        && text(KX_REG_CONFIRM) == password) {
        showActivationPage(LP_REGISTRATION, true);
        return;
    }
    m_RegName.clear();
    m_RegEmail.clear();
    m_RegPassword.clear();
    if (registerOnPage() == LP_ACTIVATION) {
        m_RegName = name;
        m_RegEmail = email;
        m_RegPassword = password;
    }
}

int CLoginDialogImpl::registerOnPage()
{
    PageMessages pageMessages = enablePage(false, false, -1, false);
    pageMessages.show(false, false, CPhrase());
    const QString name = text(KX_REG_USER_NAME).trimmed();
    const QString email = text(KX_REG_EMAIL).trimmed();
    const QString password = text(KX_REG_PASSWORD);
    const QString confirmation = text(KX_REG_CONFIRM);

    CPhrase phrases[4];
    const bool valid[4] = {
        validateField(KX_REG_USER_NAME, validateUserNameText(name, true, true, &phrases[0]), phrases[0]),
        validateField(KX_REG_EMAIL, validateEmail(email, &phrases[1]), phrases[1]),
        validateField(KX_REG_PASSWORD, CRegServer::validatePassword(password, &phrases[2], true), phrases[2]),
        validateField(KX_REG_CONFIRM, CRegServer::validatePasswordConfirmation(confirmation, password, &phrases[3]),
                      phrases[3]),
    };
    const int ids[4] = {KX_REG_USER_NAME, KX_REG_EMAIL, KX_REG_PASSWORD, KX_REG_CONFIRM};
    for (int i = 0; i < 4; ++i) {
        if (!valid[i]) {
            pageMessages.show(true, false, phrases[i]);
            enablePage(true, true, ids[i], false);
            return LP_REGISTRATION;
        }
    }
    CPhrase error;
    if (!regServer()->loadRegistrationData(&error)) {
        pageMessages.show(true, false, error);
        enablePage(true, true, -1, false);
        return LP_REGISTRATION;
    }
    if (!connectionCheck(name)) {
        enablePage(true, true, -1, false);
        return LP_REGISTRATION;
    }
    pageMessages.show(false, false, CPhrase(eRegistrationInProgress));
    QString url;
    CPhrase result;
    const int code = regServer()->registerUser(name, password, email, QString(), &url, &result);
    if (code == 0)
        return showActivationPage(LP_REGISTRATION, true);
    int focusId = -1;
    if (code == -8)
        focusId = KX_REG_EMAIL;
    else if (code == -1)
        focusId = KX_REG_USER_NAME;
    pageMessages.show(true, false, result);
    openUrl(url);
    enablePage(true, true, focusId, false);
    return LP_REGISTRATION;
}

// ---- New password

void CLoginDialogImpl::onNewPasswordField(int id, bool complete)
{
    if (!complete) {
        setHighlight(id, CPhrase());
        return;
    }
    CPhrase phrase;
    const QString password = text(KX_PWD_NEW);
    switch (id) {
    case KX_PWD_TEMP:
        validateField(id, CRegServer::validateTemporaryPassword(text(id), &phrase), phrase);
        break;
    case KX_PWD_NEW:
        validateField(id, CRegServer::validatePassword(password, &phrase, true), phrase);
        if (!text(KX_PWD_REPEAT).isEmpty())
            onNewPasswordField(KX_PWD_REPEAT, true);
        break;
    case KX_PWD_REPEAT:
        validateField(id, CRegServer::validatePasswordConfirmation(text(id), password, &phrase), phrase);
        break;
    default:
        break;
    }
}

void CLoginDialogImpl::onSendTemporaryPassword()
{
    if (m_CurrentPage != LP_NEW_PASSWORD) {
        KX_ASSERT(m_CurrentPage == LP_NEW_PASSWORD);
        return;
    }
    requestTemporaryPassword(false);
}

void CLoginDialogImpl::requestTemporaryPassword(bool clearHighlights)
{
    if (m_CurrentPage != LP_NEW_PASSWORD)
        return;
    PageMessages pageMessages = enablePage(false, false, -1, false, m_PasswordStage);
    const UserFieldIds ids = userFields(LP_NEW_PASSWORD);
    const QString name = userFieldText(LP_NEW_PASSWORD);
    CPhrase phrase;
    const bool valid = validateField(ids.name, validateUserNameText(name, false, isVisible(ids.name), &phrase),
                                     phrase);
    pageMessages.show(false, false, CPhrase());
    int code = -1;
    if (!valid) {
        pageMessages.show(true, false, phrase);
    } else if (connectionCheck(name)) {
        pageMessages.show(false, false, CPhrase(eSendingTemporary));
        QString url;
        QStringList candidates;
        CPhrase result;
        code = regServer()->requestTemporaryPassword(name, &url, &result, &candidates);
        if (code == 0) {
            pageMessages.show(true, true, CPhrase(eTemporarySent));
        } else if (code == -1011) {
            fillServerLists(candidates, name);
            resetUserFields(LP_LOGIN);
            resetUserFields(LP_NEW_PASSWORD);
            pageMessages.show(true, true, CPhrase(eSeveralUsers));
        } else if (code == -2) {
            pageMessages.show(true, false, CPhrase(eUnknownUser, name));
        } else {
            pageMessages.show(true, false, result);
        }
        if (code != 0)
            openUrl(url);
    }
    enablePage(true, true, -1, clearHighlights, code == 0);
}
