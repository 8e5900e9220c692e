#include "CLoginDialogImpl.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettingSources.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "app/CHostPhrase.h"
#include "app/KXLoginDialog.h"

namespace {

using Callback = KXControlFunctionPtr;
using Impl = CLoginDialogImpl;

struct SCallbacks
{
    Callback first = nullptr;
    Callback second = nullptr;
};

// A callback that finds the browser that reported the event.
KXBrowser* reportingBrowser(KXLoginControImpl* handler)
{
    return dynamic_cast<KXBrowser*>(handler->control());
}

#define QM_CALL(body) [](KXLoginControImpl*, Impl* d) { body; }

// The callbacks each id's handler carries (none for the ids without events).
SCallbacks callbacksOf(int id)
{
    switch (id) {
    case KX_EULA_ACCEPT: return {QM_CALL(d->onAcceptEula()), nullptr};
    case KX_PROV_CODE: return {QM_CALL(d->onProviderCodeChanged()), nullptr};
    case KX_PROV_CONT_LOGIN: return {QM_CALL(d->onProviderContinue(true)), nullptr};
    case KX_PROV_CONT_REGISTER: return {QM_CALL(d->onProviderContinue(false)), nullptr};
    case KX_LOGIN_USER_NAME:
        return {QM_CALL(d->onUserNameChanged(Impl::LP_LOGIN)), QM_CALL(d->onUserNameComplete(Impl::LP_LOGIN))};
    case KX_PWD_USER_NAME:
        return {QM_CALL(d->onUserNameChanged(Impl::LP_NEW_PASSWORD)),
                QM_CALL(d->onUserNameComplete(Impl::LP_NEW_PASSWORD))};
    case KX_LOGIN_USER_LIST: return {QM_CALL(d->onServerListPicked(Impl::LP_LOGIN)), nullptr};
    case KX_PWD_USER_LIST: return {QM_CALL(d->onServerListPicked(Impl::LP_NEW_PASSWORD)), nullptr};
    case KX_LOGIN_PICK_USER: return {QM_CALL(d->onStoredUserPicked(Impl::LP_LOGIN)), nullptr};
    case KX_PWD_PICK_USER: return {QM_CALL(d->onStoredUserPicked(Impl::LP_NEW_PASSWORD)), nullptr};
    case KX_LOGIN_PASSWORD: return {QM_CALL(d->onLoginPasswordChanged()), QM_CALL(d->onLoginPasswordComplete())};
    case KX_LOGIN_SET_NEW_PWD: return {QM_CALL(d->onForgotPassword()), nullptr};
    case KX_LOGIN_LOGIN: return {QM_CALL(d->onLogin()), nullptr};
    case KX_LOGIN_SWITCH:
    case KX_WEB_LOGIN_SWITCH: return {QM_CALL(d->onSwitchLogin()), nullptr};
    case KX_LOGIN_RETRY:
    case KX_WEB_LOGIN_RETRY:
    case KX_REG_RETRY:
    case KX_WEB_REG_RETRY: return {QM_CALL(d->onRetry()), nullptr};
    case KX_LOGIN_BACK:
    case KX_WEB_LOGIN_BACK: return {QM_CALL(d->onBackToProvider()), nullptr};
    case KX_LOGIN_REGISTER:
    case KX_WEB_LOGIN_REGISTER: return {QM_CALL(d->onShowRegistration(Impl::LP_LOGIN)), nullptr};
    case KX_PWD_REGISTER:
    case KX_WEB_PWD_REGISTER: return {QM_CALL(d->onShowRegistration(Impl::LP_NEW_PASSWORD)), nullptr};
    case KX_WEB_LOGIN_BROWSER:
    case KX_WEB_REG_BROWSER:
    case KX_WEB_PWD_BROWSER:
        return {QM_CALL(d->onWebPageLoading()),
                [](KXLoginControImpl* c, Impl* d) { d->onWebPageLoaded(reportingBrowser(c)); }};
    case KX_REG_USER_NAME:
        return {QM_CALL(d->onRegistrationField(KX_REG_USER_NAME, false)),
                QM_CALL(d->onRegistrationField(KX_REG_USER_NAME, true))};
    case KX_REG_EMAIL:
        return {QM_CALL(d->onRegistrationField(KX_REG_EMAIL, false)),
                QM_CALL(d->onRegistrationField(KX_REG_EMAIL, true))};
    case KX_REG_PASSWORD:
        return {QM_CALL(d->onRegistrationField(KX_REG_PASSWORD, false)),
                QM_CALL(d->onRegistrationField(KX_REG_PASSWORD, true))};
    case KX_REG_CONFIRM:
        return {QM_CALL(d->onRegistrationField(KX_REG_CONFIRM, false)),
                QM_CALL(d->onRegistrationField(KX_REG_CONFIRM, true))};
    case KX_REG_REGISTER: return {QM_CALL(d->onRegister()), nullptr};
    case KX_REG_SWITCH:
    case KX_WEB_REG_SWITCH: return {QM_CALL(d->onSwitchRegistration()), nullptr};
    case KX_REG_LOGIN:
    case KX_WEB_REG_LOGIN: return {QM_CALL(d->onRegistrationBack()), nullptr};
    case KX_ACT_CHECK: return {QM_CALL(d->onActivationCheck()), nullptr};
    case KX_ACT_LOGIN: return {QM_CALL(d->onActivationBack()), nullptr};
    case KX_ACT_RESEND: return {QM_CALL(d->onActivationResend()), nullptr};
    case KX_PWD_TEMP:
        return {QM_CALL(d->onNewPasswordField(KX_PWD_TEMP, false)), QM_CALL(d->onNewPasswordField(KX_PWD_TEMP, true))};
    case KX_PWD_NEW:
        return {QM_CALL(d->onNewPasswordField(KX_PWD_NEW, false)), QM_CALL(d->onNewPasswordField(KX_PWD_NEW, true))};
    case KX_PWD_REPEAT:
        return {QM_CALL(d->onNewPasswordField(KX_PWD_REPEAT, false)),
                QM_CALL(d->onNewPasswordField(KX_PWD_REPEAT, true))};
    case KX_PWD_SEND_TEMP: return {QM_CALL(d->onSendTemporaryPassword()), nullptr};
    case KX_PWD_SET_AND_LOGIN: return {QM_CALL(d->onSetPasswordAndLogin()), nullptr};
    case KX_PWD_SWITCH:
    case KX_WEB_PWD_SWITCH: return {QM_CALL(d->onSwitchNewPassword()), nullptr};
    case KX_PWD_LOGIN:
    case KX_WEB_PWD_LOGIN: return {QM_CALL(d->onNewPasswordBack()), nullptr};
    case KX_PROF_NAME:
        return {QM_CALL(d->onProfileField(KX_PROF_NAME, false)), QM_CALL(d->onProfileField(KX_PROF_NAME, true))};
    case KX_PROF_EMAIL:
        return {QM_CALL(d->onProfileField(KX_PROF_EMAIL, false)), QM_CALL(d->onProfileField(KX_PROF_EMAIL, true))};
    case KX_PROF_TELEPHONE: return {QM_CALL(d->onProfileField(KX_PROF_TELEPHONE, false)), nullptr};
    case KX_PROF_MOBILE: return {QM_CALL(d->onProfileField(KX_PROF_MOBILE, false)), nullptr};
    case KX_PROF_CONTINUE: return {QM_CALL(d->onProfileContinue()), nullptr};
    default: return {};
    }
}

#undef QM_CALL

// What a failed conversion logs, by kind.
const char* kindError(Impl::EKind kind)
{
    switch (kind) {
    case Impl::eKindPanel: return "Control is not a panel";
    case Impl::eKindTextField: return "Control is not a text field";
    case Impl::eKindButton: return "Control is not button";
    case Impl::eKindMessage: return "Control is not a message box";
    case Impl::eKindAlert: return "Control is not an alert";
    case Impl::eKindSelector: return "Control is not a selector";
    case Impl::eKindBrowser: return "Control is not a browser";
    default: return "Control has no kind";
    }
}

QString& installTypeForTests()
{
    static QString s_Type;
    return s_Type;
}

QString& regServerAddressForTests()
{
    static QString s_Address;
    return s_Address;
}

} // namespace

void CLoginDialogImpl::setInstallTypeForTests(const QString& type)
{
    installTypeForTests() = type;
}

void CLoginDialogImpl::setRegServerAddressForTests(const QString& address)
{
    regServerAddressForTests() = address;
}

QString CLoginDialogImpl::givenRegServerAddress()
{
    const QString& forTests = regServerAddressForTests();
    return forTests.isNull() ? registrationServerArgument(QCoreApplication::arguments()) : forTests;
}

CLoginDialogImpl::CLoginDialogImpl(KXLoginDialog* host)
    : m_Host(host)
{
    m_StoredUsers.load();
    const int own = m_StoredUsers.ownLoginCount();
    const int external = m_StoredUsers.users().size() - own;
    m_HasStoredUsers = own > 1 || external > 0;
}

CLoginDialogImpl::~CLoginDialogImpl()
{
    for (KXControl* owned : m_Owned)
        delete owned;
}

CLoginDialogImpl::EKind CLoginDialogImpl::kindOf(int id)
{
    switch (id) {
    case KX_EULA_PANEL: case KX_PROV_PANEL: case KX_LOGIN_PANEL: case KX_WEB_LOGIN_PANEL: case KX_REG_PANEL:
    case KX_WEB_REG_PANEL: case KX_ACT_PANEL: case KX_PWD_PANEL: case KX_WEB_PWD_PANEL: case KX_PROF_PANEL:
        return eKindPanel;
    case KX_PROV_MESSAGE: case KX_LOGIN_MESSAGE: case KX_WEB_LOGIN_MESSAGE: case KX_REG_MESSAGE:
    case KX_WEB_REG_MESSAGE: case KX_ACT_MESSAGE: case KX_ACT_INFO: case KX_PWD_MESSAGE: case KX_WEB_PWD_MESSAGE:
    case KX_PROF_MESSAGE:
        return eKindMessage;
    case KX_PROV_CODE: case KX_LOGIN_USER_NAME: case KX_LOGIN_PASSWORD: case KX_REG_USER_NAME: case KX_REG_EMAIL:
    case KX_REG_PASSWORD: case KX_REG_CONFIRM: case KX_PWD_USER_NAME: case KX_PWD_TEMP: case KX_PWD_NEW:
    case KX_PWD_REPEAT: case KX_PROF_NAME: case KX_PROF_EMAIL: case KX_PROF_TELEPHONE: case KX_PROF_MOBILE:
        return eKindTextField;
    case KX_PROV_ALERT: case KX_LOGIN_ALERT: case KX_WEB_LOGIN_ALERT: case KX_REG_ALERT: case KX_WEB_REG_ALERT:
    case KX_ACT_ALERT: case KX_PWD_ALERT: case KX_WEB_PWD_ALERT: case KX_PROF_ALERT:
        return eKindAlert;
    case KX_LOGIN_USER_LIST: case KX_LOGIN_PICK_USER: case KX_PWD_USER_LIST: case KX_PWD_PICK_USER:
        return eKindSelector;
    case KX_WEB_LOGIN_BROWSER: case KX_WEB_REG_BROWSER: case KX_WEB_PWD_BROWSER:
        return eKindBrowser;
    default:
        return id >= 0 && id < KX_CONTROL_COUNT ? eKindButton : eKindNone;
    }
}

bool CLoginDialogImpl::convert(int id, KXControl* control) const
{
    bool ok = false;
    switch (kindOf(id)) {
    case eKindPanel: ok = dynamic_cast<KXPanel*>(control) != nullptr; break;
    case eKindMessage: ok = dynamic_cast<KXMessage*>(control) != nullptr; break;
    case eKindTextField: ok = dynamic_cast<KXTextField*>(control) != nullptr; break;
    case eKindAlert: ok = dynamic_cast<KXAlert*>(control) != nullptr; break;
    case eKindButton: ok = dynamic_cast<KXButton*>(control) != nullptr; break;
    case eKindSelector: ok = dynamic_cast<KXSelector*>(control) != nullptr; break;
    case eKindBrowser: ok = dynamic_cast<KXBrowser*>(control) != nullptr; break;
    case eKindNone: return false;
    }
    if (!ok)
        LOG_CRITICAL << kindError(kindOf(id)) << id;
    return ok;
}

void CLoginDialogImpl::addControl(KXControlID id, KXControl* control)
{
    if (!control)
        return;
    m_Owned.push_back(control);
    if (!convert(id, control))
        return;
    m_Controls[id] = control;
    switch (kindOf(id)) {
    case eKindPanel:
        m_Panels[id] = static_cast<KXPanel*>(control);
        break;
    case eKindTextField:
    case eKindButton:
    case eKindSelector:
    case eKindBrowser:
        attachHandler(id, control);
        break;
    default:
        break;
    }
    if (kindOf(id) == eKindButton)
        button(id)->setVisible(id != KX_LOGIN_RETRY && id != KX_WEB_LOGIN_RETRY);
}

void CLoginDialogImpl::attachHandler(int id, KXControl* control)
{
    if (control->impl())
        return; // a control serves one logic
    const SCallbacks callbacks = callbacksOf(id);
    control->setImpl(new KXLoginControImpl(control, this, callbacks.first, callbacks.second));
}

KXPanel* CLoginDialogImpl::panel(int id) const
{
    const auto found = m_Panels.find(id);
    return found == m_Panels.end() ? nullptr : found->second;
}

// ---- Control access: every absent control is skipped

QString CLoginDialogImpl::text(int id) const
{
    if (kindOf(id) != eKindTextField || !field(id))
        return QString();
    const char* value = field(id)->getText();
    return value ? QString::fromUtf8(value) : QString();
}

void CLoginDialogImpl::setText(int id, const QString& value) const
{
    if (kindOf(id) == eKindTextField && field(id))
        field(id)->setText(value.toUtf8().constData());
}

void CLoginDialogImpl::setVisible(int id, bool visible) const
{
    if (!control(id))
        return;
    switch (kindOf(id)) {
    case eKindTextField: field(id)->setVisible(visible); break;
    case eKindButton: button(id)->setVisible(visible); break;
    case eKindSelector: selector(id)->setVisible(visible); break;
    default: break;
    }
}

bool CLoginDialogImpl::isVisible(int id) const
{
    if (!control(id))
        return false;
    switch (kindOf(id)) {
    case eKindTextField: return field(id)->isVisible();
    case eKindSelector: return selector(id)->isVisible();
    default: return true;
    }
}

void CLoginDialogImpl::setEnabled(int id, bool enabled) const
{
    if (!control(id))
        return;
    switch (kindOf(id)) {
    case eKindTextField: field(id)->setEnabled(enabled); break;
    case eKindButton: button(id)->setEnabled(enabled); break;
    case eKindSelector: selector(id)->setEnabled(enabled); break;
    case eKindBrowser: browser(id)->setEnabled(enabled); break;
    default: break;
    }
}

void CLoginDialogImpl::setHighlight(int id, const CPhrase& phrase) const
{
    if (kindOf(id) == eKindTextField && field(id))
        field(id)->setHighlight(CHostPhrase::sentence(phrase));
}

void CLoginDialogImpl::focus(int id) const
{
    if (!control(id))
        return;
    switch (kindOf(id)) {
    case eKindTextField: field(id)->selectAllAndSetFocus(); break;
    case eKindButton: button(id)->setFocus(); break;
    case eKindSelector: selector(id)->setFocus(); break;
    default: break;
    }
}

void CLoginDialogImpl::setDefault(int id) const
{
    if (kindOf(id) == eKindButton && button(id))
        button(id)->setDefault();
}

void CLoginDialogImpl::PageMessages::show(bool asAlert, bool quiet, const CPhrase& phrase) const
{
    if (asAlert) {
        if (alert) {
            alert->setEnabled(phrase.id != 0);
            alert->show(!quiet, CHostPhrase::sentence(phrase));
        }
        if (message)
            message->setText(KXPhrase());
        return;
    }
    if (alert)
        alert->setEnabled(false);
    if (message)
        message->setText(CHostPhrase::sentence(phrase));
}

CLoginDialogImpl::PageMessages CLoginDialogImpl::messages(int page, bool web) const
{
    auto pair = [this](int message, int alert) {
        PageMessages result;
        result.message = static_cast<KXMessage*>(control(message));
        result.alert = static_cast<KXAlert*>(control(alert));
        return result;
    };
    switch (page) {
    case LP_PROVIDER: return pair(KX_PROV_MESSAGE, KX_PROV_ALERT);
    case LP_LOGIN: return web ? pair(KX_WEB_LOGIN_MESSAGE, KX_WEB_LOGIN_ALERT) : pair(KX_LOGIN_MESSAGE, KX_LOGIN_ALERT);
    case LP_REGISTRATION: return web ? pair(KX_WEB_REG_MESSAGE, KX_WEB_REG_ALERT) : pair(KX_REG_MESSAGE, KX_REG_ALERT);
    case LP_ACTIVATION: return pair(KX_ACT_MESSAGE, KX_ACT_ALERT);
    case LP_NEW_PASSWORD: return web ? pair(KX_WEB_PWD_MESSAGE, KX_WEB_PWD_ALERT) : pair(KX_PWD_MESSAGE, KX_PWD_ALERT);
    case LP_PROFILE: return pair(KX_PROF_MESSAGE, KX_PROF_ALERT);
    default: return PageMessages();
    }
}

bool CLoginDialogImpl::isCurrentWebPage() const
{
    switch (m_CurrentPage) {
    case LP_LOGIN: return m_WebLogin;
    case LP_REGISTRATION: return m_WebRegistration;
    case LP_NEW_PASSWORD: return m_WebNewPassword;
    default: return false;
    }
}

// ---- Availability

bool CLoginDialogImpl::eulaAccepted() const
{
    if (!hasPanel(KX_EULA_PANEL))
        return true;
    const QString& forTests = installTypeForTests();
    const QString type = (forTests.isNull() ? settings()->readInstallType() : forTests).toUpper();
    if (type != QLatin1String("RPM") && type != QLatin1String("DEB"))
        return true;
    return settings()->getBool(ESetting::EulaAccepted);
}

bool CLoginDialogImpl::providerOffered() const
{
    return hasPanel(KX_PROV_PANEL) && settings()->getBool(ESetting::EnableProviderPanel);
}

int CLoginDialogImpl::loginFormMode() const
{
    if (!hasPanel(KX_LOGIN_PANEL))
        return 0;
    const int setting = static_cast<int>(settings()->getInt(ESetting::EnableLogin));
    const int raised = setting == 0 ? 1 : setting;
    if (m_PreLoginDone)
        return setting;
    const int own = m_StoredUsers.ownLoginCount();
    const int external = m_StoredUsers.users().size() - own;
    if (own == 0)
        return external <= 1 ? setting : raised;
    return regServer()->data()->m_UseAuthService ? raised : 2;
}

int CLoginDialogImpl::webLoginMode() const
{
    if (!hasPanel(KX_WEB_LOGIN_PANEL))
        return 0;
    const int setting = static_cast<int>(settings()->getInt(ESetting::EnableWebLogin));
    const int own = m_StoredUsers.ownLoginCount();
    const int external = m_StoredUsers.users().size() - own;
    if (m_PreLoginDone || external == 0)
        return setting;
    if (own == 0)
        return 2;
    return regServer()->data()->m_UseAuthService ? 2 : (setting == 0 ? 1 : setting);
}

bool CLoginDialogImpl::registrationFormOffered() const
{
    return hasPanel(KX_REG_PANEL) && settings()->getInt(ESetting::EnableRegistration) != 0;
}

int CLoginDialogImpl::webRegistrationMode() const
{
    return hasPanel(KX_WEB_REG_PANEL) ? static_cast<int>(settings()->getInt(ESetting::EnableWebRegistration)) : 0;
}

bool CLoginDialogImpl::newPasswordFormOffered() const
{
    return hasPanel(KX_PWD_PANEL) && settings()->getInt(ESetting::EnableLostPassword) != 0;
}

bool CLoginDialogImpl::webNewPasswordOffered() const
{
    return hasPanel(KX_WEB_PWD_PANEL) && settings()->getInt(ESetting::EnableWebLostPassword) != 0;
}

bool CLoginDialogImpl::profileRequired() const
{
    return hasPanel(KX_PROF_PANEL) && settings()->getBool(ESetting::RequireProfile);
}

bool CLoginDialogImpl::registrationOffered() const
{
    return registrationFormOffered() || webRegistrationMode() != 0
        || settings()->getBool(ESetting::EnableBrowserRegistration);
}

bool CLoginDialogImpl::hasRegistrationRecord() const
{
    return regServer()->getRegistrationID() != 0;
}

bool CLoginDialogImpl::retryVisible() const
{
    return !m_PreLoginDone && (!hasRegistrationRecord() || regServer()->getLoginStatus() == 0);
}

void CLoginDialogImpl::chooseWebVariants()
{
    const int formMode = loginFormMode();
    const int webMode = webLoginMode();
    if (formMode == 2)
        m_WebLogin = false;
    else if (webMode == 2)
        m_WebLogin = true;
    else if (webMode == 0)
        m_WebLogin = false;
    else if (formMode == 0)
        m_WebLogin = true;

    const int webRegistration = webRegistrationMode();
    if (settings()->getInt(ESetting::EnableRegistration) == 2)
        m_WebRegistration = false;
    else if (webRegistration == 2)
        m_WebRegistration = true;
    else if (webRegistration == 0)
        m_WebRegistration = false;
    else if (!registrationFormOffered())
        m_WebRegistration = true;

    if (settings()->getInt(ESetting::EnableLostPassword) == 2)
        m_WebNewPassword = false;
    else if (settings()->getInt(ESetting::EnableWebLostPassword) == 2)
        m_WebNewPassword = true;
    else if (!webNewPasswordOffered())
        m_WebNewPassword = false;
    else if (!newPasswordFormOffered())
        m_WebNewPassword = true;
}

// ---- Start

void CLoginDialogImpl::fillStoredUsers()
{
    for (int id : {KX_LOGIN_PICK_USER, KX_PWD_PICK_USER}) {
        KXSelector* list = selector(id);
        if (!list)
            continue;
        list->setVisible(m_HasStoredUsers);
        list->clear();
        if (!m_HasStoredUsers)
            continue;
        int index = 0;
        for (const CLoginUser& user : m_StoredUsers.users())
            list->addItem(user.getDisplayName().toUtf8().constData(), QByteArray::number(index++).constData());
    }
}

CLoginDialogImpl::LoginFormData CLoginDialogImpl::initialFormData() const
{
    LoginFormData data;
    data.set = true;
    const QList<CLoginUser>& users = m_StoredUsers.users();
    if (users.isEmpty())
        return data;
    const CLoginUser* chosen = &users.last();
    if (users.size() > 1) {
        for (const CLoginUser& user : users) {
            if (!user.usesAuthService())
                chosen = &user;
        }
    }
    data.authService = chosen->usesAuthService();
    data.userName = chosen->getVisibleUserName();
    data.email = chosen->getEffectiveEmail();
    data.distributor = chosen->getDistributor();
    data.regServerName = chosen->getRegServerName();
    data.cookie = chosen->getAuthServiceCookie();
    return data;
}

CLoginDialogImpl::LoginFormData CLoginDialogImpl::formDataFromLogin() const
{
    CRegServer* login = regServer();
    LoginFormData data;
    data.set = true;
    data.authService = login->data()->m_UseAuthService;
    data.userName = login->getVisibleUserName();
    data.email = login->getEffectiveEmail();
    data.distributor = login->getStoredDistributor();
    data.regServerName = login->getRegServerName();
    data.cookie = login->getAuthServiceCookie();
    return data;
}

void CLoginDialogImpl::start()
{
    fillStoredUsers();
    LoginFormData data = initialFormData();
    CRegServer* login = regServer();
    m_StartDistributor = login->getDistributor();
    m_StartRegServerName = login->getRegServerName();
    if (hasRegistrationRecord())
        data = formDataFromLogin();
    m_ProviderRecord = m_LoginRecord = m_RegistrationRecord = data;
    chooseWebVariants();

    const bool defaultToLogin = login->data()->m_DefaultToLogin;
    switch (login->getLoginStatus()) {
    case CRegServer::eNotRegistered: {
        if (!eulaAccepted()) {
            showEulaPage();
            return;
        }
        if (providerOffered()) {
            showProviderPage(CPhrase());
            return;
        }
        CPhrase message;
        if (hasRegistrationRecord())
            message = CPhrase(defaultToLogin ? 10 : 11);
        if (defaultToLogin) {
            showLoginPage(!message.isEmpty(), message);
        } else {
            m_ProviderCodeApplied = true;
            m_LastProviderCode = m_StartDistributor;
            showRegistrationPage(!message.isEmpty(), message);
        }
        return;
    }
    case CRegServer::eNotActivated:
        m_ProviderCodeApplied = true;
        m_LastProviderCode = login->getStoredDistributor();
        showActivationPage(defaultToLogin ? LP_LOGIN : LP_REGISTRATION, true);
        return;
    case CRegServer::ePasswordWrong: {
        const bool authService = login->data()->m_UseAuthService;
        m_WebLogin = data.authService && browser(KX_WEB_LOGIN_BROWSER);
        showLoginPage(true, CPhrase(authService ? 12 : 13));
        return;
    }
    default:
        finishLogin();
        return;
    }
}

void CLoginDialogImpl::tick()
{
    if (m_CurrentPage != LP_ACTIVATION) {
        m_Host->stopTimer();
        return;
    }
    checkActivation(false, m_ActivationReturnPage);
}

int CLoginDialogImpl::finishLogin()
{
    if (profileRequired() && regServer()->getProfileName().isEmpty()) {
        showProfilePage(CPhrase(27));
        return LP_PROFILE;
    }
    if (!m_Finished) {
        // The host closes the dialog once per completed login.
        m_Finished = true;
        m_Host->finish();
    }
    return -1;
}

// ---- Showing pages

void CLoginDialogImpl::beginPage(int page, int panelId, int titlePhrase)
{
    m_CurrentPage = page;
    m_Host->setTitle(CHostPhrase(CPhrase(titlePhrase)));
    if (KXPanel* shown = panel(panelId))
        shown->show();
}

int CLoginDialogImpl::refreshPage(bool alert, const CPhrase& phrase)
{
    switch (m_CurrentPage) {
    case LP_LOGIN: return showLoginPage(alert, phrase);
    case LP_REGISTRATION: return showRegistrationPage(alert, phrase);
    case LP_NEW_PASSWORD: return showNewPasswordPage();
    default: return m_CurrentPage;
    }
}

void CLoginDialogImpl::showEulaPage()
{
    m_EntryPage = LP_EULA;
    beginPage(LP_EULA, KX_EULA_PANEL, 31);
}

void CLoginDialogImpl::showProviderPage(const CPhrase& phrase)
{
    m_EntryPage = LP_PROVIDER;
    beginPage(LP_PROVIDER, KX_PROV_PANEL, 32);
    messages(LP_PROVIDER, false).show(false, false, phrase);
    enablePage(true, true, -1, true);
}

int CLoginDialogImpl::showLoginForm(bool alert, const CPhrase& phrase)
{
    m_EntryPage = LP_LOGIN;
    beginPage(LP_LOGIN, KX_LOGIN_PANEL, 33);
    const QString distributor = m_LoginRecord.set ? m_LoginRecord.distributor : QString();
    int focusId = KX_LOGIN_USER_LIST;
    if (field(KX_LOGIN_USER_NAME) && field(KX_LOGIN_USER_NAME)->isReadOnly() && !isVisible(KX_LOGIN_USER_LIST))
        focusId = KX_LOGIN_PASSWORD;
    else if (isVisible(KX_LOGIN_USER_NAME))
        focusId = KX_LOGIN_USER_NAME;
    enablePage(true, true, focusId, true).show(alert, false, phrase);
    return preLoginCheck(distributor, focusId, alert, phrase) ? LP_LOGIN : m_CurrentPage;
}

int CLoginDialogImpl::showRegistrationForm(bool alert, const CPhrase& phrase)
{
    beginPage(LP_REGISTRATION, KX_REG_PANEL, 34);
    const QString distributor = m_RegistrationRecord.set ? m_RegistrationRecord.distributor : QString();
    enablePage(true, true, KX_REG_USER_NAME, true).show(alert, false, phrase);
    return preLoginCheck(distributor, KX_REG_USER_NAME, alert, phrase) ? LP_REGISTRATION : m_CurrentPage;
}

int CLoginDialogImpl::showNewPasswordForm()
{
    beginPage(LP_NEW_PASSWORD, KX_PWD_PANEL, 36);
    copyUserFields(LP_NEW_PASSWORD, LP_LOGIN);
    setText(KX_PWD_TEMP, QString());
    setText(KX_PWD_REPEAT, QString());
    setText(KX_PWD_NEW, text(KX_LOGIN_PASSWORD));
    m_PasswordStage = false;
    enablePage(true, true, -1, true).show(false, false, CPhrase());
    if (!preLoginCheck(QString(), -1, false, CPhrase()))
        return m_CurrentPage;
    if (!m_WebNewPassword && !userFieldText(LP_NEW_PASSWORD).isEmpty())
        requestTemporaryPassword(true);
    return LP_NEW_PASSWORD;
}

int CLoginDialogImpl::showLoginPage(bool alert, const CPhrase& phrase)
{
    if (m_WebLogin) {
        if (webLoginMode() != 0)
            return showWebPage(LP_LOGIN, alert, phrase);
        if (loginFormMode() == 0)
            return m_CurrentPage;
        m_WebLogin = false;
        return showLoginForm(alert, phrase);
    }
    if (loginFormMode() != 0)
        return showLoginForm(alert, phrase);
    if (webLoginMode() == 0)
        return m_CurrentPage;
    m_WebLogin = true;
    return showWebPage(LP_LOGIN, alert, phrase);
}

int CLoginDialogImpl::showRegistrationPage(bool alert, const CPhrase& phrase)
{
    const bool form = registrationFormOffered();
    const bool web = webRegistrationMode() != 0;
    if (m_WebRegistration && web)
        return showWebPage(LP_REGISTRATION, alert, phrase);
    if (form) {
        m_WebRegistration = false;
        return showRegistrationForm(alert, phrase);
    }
    if (web) {
        m_WebRegistration = true;
        return showWebPage(LP_REGISTRATION, alert, phrase);
    }
    if (settings()->getBool(ESetting::EnableBrowserRegistration)) {
        openUrl(regServer()->getWebPageUrl(CRegServer::ePageRegister, 0, 0, QString(), QString(), QString()));
        return m_CurrentPage;
    }
    return showLoginPage(alert, phrase);
}

int CLoginDialogImpl::showNewPasswordPage()
{
    const bool form = newPasswordFormOffered();
    const bool web = webNewPasswordOffered();
    if (m_WebNewPassword && web)
        return showWebPage(LP_NEW_PASSWORD, false, CPhrase());
    if (form) {
        m_WebNewPassword = false;
        return showNewPasswordForm();
    }
    if (web) {
        m_WebNewPassword = true;
        return showWebPage(LP_NEW_PASSWORD, false, CPhrase());
    }
    if (settings()->getBool(ESetting::EnableBrowserLostPassword))
        openUrl(regServer()->getWebPageUrl(CRegServer::ePageLostPassword, 0, 0, QString(), QString(), QString()));
    return m_CurrentPage;
}

void CLoginDialogImpl::openUrl(const QString& url) const
{
    if (url.isEmpty())
        return;
    // A server may send the user to a page of its own, but only to a web page.
    const QString scheme = url.section(QLatin1Char(':'), 0, 0).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        LOG_WARNING << "login dialog: not opening an address that is no web page";
        return;
    }
    m_Host->openUrl(url.toUtf8().constData());
}
