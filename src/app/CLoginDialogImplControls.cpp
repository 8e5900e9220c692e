// Enabling the pages of the login dialog, their navigation buttons and the
// user fields that the login and new-password pages share.
#include "CLoginDialogImpl.h"

#include "CSettingData.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "app/CHostPhrase.h"
#include "app/KXLoginDialog.h"

// Sets which controls of the current page can be used and carries the user name between the login
// and new-password pages. enablePage dispatches on m_CurrentPage: inputs goes to the fields or the
// browser, buttons to the navigation buttons, and the returned PageMessages lets the caller write
// on that page. A caller passes false, false before a request and true, true once the page is
// usable again. Pending records fill the provider, login and registration fields once, guarded by
// their set flag. ePasswordWrong and the password stage narrow what is enabled, so that step
// follows the general enabling.
CLoginDialogImpl::PageMessages CLoginDialogImpl::enablePage(bool inputs, bool buttons, int focusId,
                                                             bool clearHighlights, bool passwordStage)
{
    const bool web = isCurrentWebPage();
    switch (m_CurrentPage) {
    case LP_PROVIDER:
        enableProvider(inputs, buttons, focusId, clearHighlights);
        return messages(LP_PROVIDER, false);
    case LP_LOGIN:
        if (web)
            setEnabled(KX_WEB_LOGIN_BROWSER, inputs);
        else
            enableLoginForm(inputs, focusId, clearHighlights);
        break;
    case LP_REGISTRATION:
        if (web)
            setEnabled(KX_WEB_REG_BROWSER, inputs);
        else
            enableRegistrationForm(inputs, focusId, clearHighlights);
        break;
    case LP_ACTIVATION:
        // With inputs false this also stops the activation timer, so it does not run while a
        // request is out.
        enableActivation(inputs, buttons, m_ActivationReturnPage);
        return messages(LP_ACTIVATION, false);
    case LP_NEW_PASSWORD:
        if (web)
            setEnabled(KX_WEB_PWD_BROWSER, inputs);
        else
            enableNewPasswordForm(inputs, focusId, clearHighlights, passwordStage);
        break;
    case LP_PROFILE:
        for (int id : {KX_PROF_NAME, KX_PROF_EMAIL, KX_PROF_TELEPHONE, KX_PROF_MOBILE})
            setEnabled(id, inputs);
        setEnabled(KX_PROF_CONTINUE, buttons);
        return messages(LP_PROFILE, false);
    default:
        return PageMessages();
    }
    updateButtonGroup(buttons);
    return currentMessages();
}

void CLoginDialogImpl::enableProvider(bool inputs, bool buttons, int focusId, bool clearHighlights)
{
    if (field(KX_PROV_CODE)) {
        // With a fixed code the field is hidden and emptied, and a pending m_ProviderRecord keeps
        // its set flag until a call finds the setting off.
        if (settings()->getBool(ESetting::FixedProviderCode)) {
            setVisible(KX_PROV_CODE, false);
            setText(KX_PROV_CODE, QString());
        } else {
            setVisible(KX_PROV_CODE, true);
            if (m_ProviderRecord.set) {
                // Cleared so that the record fills the field once. Otherwise each later call, such
                // as the one that enables the page after a failed check, would write over what the
                // user typed.
                m_ProviderRecord.set = false;
                const QString code = m_ProviderRecord.distributor.isEmpty()
                    ? settings()->getString(ESetting::DefaultProviderCode)
                    : m_ProviderRecord.distributor;
                setText(KX_PROV_CODE, code);
            }
            setEnabled(KX_PROV_CODE, inputs);
            if (clearHighlights)
                setHighlight(KX_PROV_CODE, CPhrase());
            if (inputs && !text(KX_PROV_CODE).isEmpty())
                focus(KX_PROV_CODE);
        }
    }
    Q_UNUSED(focusId)
    setEnabled(KX_PROV_CONT_LOGIN, buttons);
    setEnabled(KX_PROV_CONT_REGISTER, buttons);
}

void CLoginDialogImpl::enableLoginForm(bool inputs, int focusId, bool clearHighlights)
{
    if (m_LoginRecord.set) {
        // Taken once, as on the provider page. setUserName also replaces a visible list by the
        // edit field, since the recorded name need not be in that list.
        m_LoginRecord.set = false;
        setUserName(LP_LOGIN, m_LoginRecord.userName);
        setText(KX_LOGIN_PASSWORD, QString());
    }
    for (int id : {KX_LOGIN_USER_NAME, KX_LOGIN_USER_LIST, KX_LOGIN_PASSWORD, KX_LOGIN_LOGIN})
        setEnabled(id, inputs);
    setVisible(KX_LOGIN_PICK_USER, m_HasStoredUsers && inputs);
    setVisible(KX_LOGIN_SET_NEW_PWD, newPasswordFormOffered() || webNewPasswordOffered()
                                         || settings()->getBool(ESetting::EnableBrowserLostPassword));
    setEnabled(KX_LOGIN_SET_NEW_PWD, inputs);
    if (clearHighlights) {
        setHighlight(KX_LOGIN_USER_NAME, CPhrase());
        setHighlight(KX_LOGIN_PASSWORD, CPhrase());
    }
    // While inputs are off, focus and default button stay as they are.
    if (!inputs)
        return;
    // After a wrong password the account is settled, so the user fields are locked again. This has
    // to come after the loop above, which would undo it.
    if (regServer()->getLoginStatus() == CRegServer::ePasswordWrong) {
        setEnabled(KX_LOGIN_USER_NAME, false);
        setEnabled(KX_LOGIN_USER_LIST, false);
        setVisible(KX_LOGIN_PICK_USER, false);
        if (regServer()->data()->m_UseAuthService) {
            // Only the web login can renew an external login.
            setEnabled(KX_LOGIN_LOGIN, false);
            setEnabled(KX_LOGIN_SET_NEW_PWD, false);
        } else {
            // Overrides the caller's focusId, as the password is the one entry left to make.
            focusId = KX_LOGIN_PASSWORD;
        }
    }
    focus(control(focusId) ? focusId : KX_LOGIN_LOGIN);
    setDefault(KX_LOGIN_LOGIN);
}

void CLoginDialogImpl::enableRegistrationForm(bool inputs, int focusId, bool clearHighlights)
{
    if (m_RegistrationRecord.set) {
        m_RegistrationRecord.set = false;
        setText(KX_REG_USER_NAME, m_RegistrationRecord.userName);
        setText(KX_REG_EMAIL, m_RegistrationRecord.email);
        setText(KX_REG_PASSWORD, QString());
        setText(KX_REG_CONFIRM, QString());
    }
    for (int id : {KX_REG_USER_NAME, KX_REG_EMAIL, KX_REG_PASSWORD, KX_REG_CONFIRM, KX_REG_REGISTER})
        setEnabled(id, inputs);
    if (clearHighlights) {
        for (int id : {KX_REG_USER_NAME, KX_REG_EMAIL, KX_REG_PASSWORD, KX_REG_CONFIRM})
            setHighlight(id, CPhrase());
    }
    if (!inputs)
        return;
    focus(control(focusId) ? focusId : KX_REG_REGISTER);
    setDefault(KX_REG_REGISTER);
}

void CLoginDialogImpl::enableNewPasswordForm(bool inputs, int focusId, bool clearHighlights, bool passwordStage)
{
    // Written on each call, also one that only disables, so the caller has to pass the stage that
    // shall hold.
    m_PasswordStage = passwordStage;
    setEnabled(KX_PWD_USER_NAME, inputs);
    setEnabled(KX_PWD_USER_LIST, inputs);
    setVisible(KX_PWD_PICK_USER, m_HasStoredUsers && inputs);
    for (int id : {KX_PWD_TEMP, KX_PWD_NEW, KX_PWD_REPEAT, KX_PWD_SEND_TEMP, KX_PWD_SET_AND_LOGIN})
        setEnabled(id, inputs);
    if (clearHighlights) {
        for (int id : {KX_PWD_USER_NAME, KX_PWD_TEMP, KX_PWD_NEW, KX_PWD_REPEAT})
            setHighlight(id, CPhrase());
    }
    if (!inputs)
        return;
    const bool wrong = regServer()->getLoginStatus() == CRegServer::ePasswordWrong;
    if (wrong) {
        setEnabled(KX_PWD_USER_NAME, false);
        setEnabled(KX_PWD_USER_LIST, false);
        setVisible(KX_PWD_PICK_USER, false);
    }
    if (passwordStage) {
        focus(control(focusId) ? focusId : KX_PWD_TEMP);
        setDefault(KX_PWD_SET_AND_LOGIN);
        return;
    }
    // Until a temporary password was sent only the user and the send button count.
    for (int id : {KX_PWD_TEMP, KX_PWD_NEW, KX_PWD_REPEAT, KX_PWD_SET_AND_LOGIN})
        setEnabled(id, false);
    // focusId is ignored in this stage. With a locked user the send button is the next step;
    // otherwise the focus goes to the name field if it is visible, else to the list.
    focus(wrong ? KX_PWD_SEND_TEMP : activeUserControl(LP_NEW_PASSWORD));
    setDefault(KX_PWD_SEND_TEMP);
}

void CLoginDialogImpl::updateButtonGroup(bool buttons)
{
    const int status = regServer()->getLoginStatus();
    const bool wrong = status == CRegServer::ePasswordWrong;
    const bool retry = retryVisible();
    const bool web = isCurrentWebPage();
    // The switch button changes between form and web page, so callers show it only when both
    // exist.
    auto group = [&](int switchId, bool switchVisible, int retryId) {
        setVisible(switchId, switchVisible);
        setEnabled(switchId, buttons);
        setVisible(retryId, retry);
        setEnabled(retryId, buttons);
    };
    switch (m_CurrentPage) {
    case LP_LOGIN: {
        // The ids are computed, so the buttons must stay consecutive in the id list, in the same
        // order for form and web: switch, retry, provider, registration.
        const int base = web ? KX_WEB_LOGIN_SWITCH : KX_LOGIN_SWITCH;
        group(base, loginFormMode() != 0 && webLoginMode() != 0, base + 1);
        setVisible(base + 2, providerOffered() && !wrong);
        setEnabled(base + 2, buttons);
        setVisible(base + 3, registrationOffered());
        setEnabled(base + 3, buttons && !wrong);
        break;
    }
    case LP_REGISTRATION: {
        const int base = web ? KX_WEB_REG_SWITCH : KX_REG_SWITCH;
        group(base, registrationFormOffered() && webRegistrationMode() != 0, base + 1);
        const int back = base + 2;
        setEnabled(back, buttons);
        if (button(back)) {
            // The label depends on how the dialog was entered: phrase 143 if it began on the
            // provider page and that is still offered, else 38, the login label.
            const bool toProvider = m_EntryPage == LP_PROVIDER && providerOffered();
            button(back)->setText(CHostPhrase(CPhrase(toProvider ? 143 : 38)));
        }
        break;
    }
    case LP_NEW_PASSWORD: {
        const int base = web ? KX_WEB_PWD_SWITCH : KX_PWD_SWITCH;
        // This page has no retry button, so group() is not used: base + 1 is another button that
        // is only enabled or disabled here, and registration sits at base + 2 instead of base + 3.
        setVisible(base, newPasswordFormOffered() && webNewPasswordOffered());
        setEnabled(base, buttons);
        setEnabled(base + 1, buttons);
        setVisible(base + 2, registrationOffered());
        setEnabled(base + 2, buttons && !wrong);
        break;
    }
    default:
        break;
    }
}

// ---- User fields

CLoginDialogImpl::UserFieldIds CLoginDialogImpl::userFields(int page) const
{
    if (page == LP_NEW_PASSWORD)
        return {KX_PWD_USER_NAME, KX_PWD_USER_LIST, KX_PWD_PICK_USER};
    // Every page but LP_NEW_PASSWORD gets the login ids. The order name, list, pick has to match
    // UserFieldIds.
    return {KX_LOGIN_USER_NAME, KX_LOGIN_USER_LIST, KX_LOGIN_PICK_USER};
}

QString CLoginDialogImpl::userFieldText(int page) const
{
    // The visible control decides: typed text is trimmed, while a list gives the value stored with
    // the entry, not its display text. For a candidate anna that is anna without the address; the
    // first and last entries made by fillServerLists give an empty name.
    const UserFieldIds ids = userFields(page);
    if (isVisible(ids.name))
        return text(ids.name).trimmed();
    KXSelector* list = selector(ids.list);
    if (!list)
        return QString();
    const char* value = list->getValue(list->currentIndex());
    return value ? QString::fromUtf8(value) : QString();
}

void CLoginDialogImpl::setUserName(int page, const QString& name)
{
    const UserFieldIds ids = userFields(page);
    setText(ids.name, name);
    setVisible(ids.name, true);
    setVisible(ids.list, false);
}

void CLoginDialogImpl::copyUserFields(int toPage, int fromPage)
{
    const UserFieldIds to = userFields(toPage);
    const UserFieldIds from = userFields(fromPage);
    setVisible(to.name, isVisible(from.name));
    setText(to.name, text(from.name));
    setVisible(to.list, isVisible(from.list));
    // Only the index is copied, so both lists must hold the same entries in the same order, as
    // fillServerLists leaves them.
    if (selector(to.list) && selector(from.list))
        selector(to.list)->setCurrentIndex(selector(from.list)->currentIndex());
}

void CLoginDialogImpl::resetUserFields(int page)
{
    const UserFieldIds ids = userFields(page);
    if (field(ids.name))
        field(ids.name)->setReadOnly(false);
    setVisible(ids.pick, m_HasStoredUsers);
}

int CLoginDialogImpl::activeUserControl(int page) const
{
    const UserFieldIds ids = userFields(page);
    return isVisible(ids.name) ? ids.name : ids.list;
}

void CLoginDialogImpl::fillServerLists(const QStringList& candidates, const QString& email)
{
    // Both pages get equal lists so that copyUserFields can copy an index. With two candidates the
    // indexes are 0 for phrase 29, 1 and 2 for the candidates and 3 for phrase 30. A page without
    // a list keeps its name field.
    for (int page : {LP_LOGIN, LP_NEW_PASSWORD}) {
        const UserFieldIds ids = userFields(page);
        KXSelector* list = selector(ids.list);
        if (!list)
            continue;
        list->clear();
        list->addItem(CHostPhrase(CPhrase(29)), "");
        for (const QString& candidate : candidates) {
            // Both values go in with one arg call: with chained calls a %2 inside the candidate
            // would be replaced by the address.
            const QString display = QStringLiteral("%1 <%2>").arg(candidate, email);
            list->addItem(display.toUtf8().constData(), candidate.toUtf8().constData());
        }
        list->addItem(CHostPhrase(CPhrase(30)), "");
        // Entry 0 has an empty value, so userFieldText reports no user until a candidate is
        // chosen.
        list->setCurrentIndex(0);
        setVisible(ids.name, false);
        setVisible(ids.pick, false);
        list->setVisible(true);
    }
}
