/*
 * Builds one page of the login dialog from a static table that pairs control ids with QML object
 * names. The constructor looks up the page's own name, creates a control object for each table row
 * that belongs to the page, hands it to the dialog and leaves the page hidden. show() later makes
 * the page the current screen through CQmlManager, or leaves it with the dialog as the pending
 * panel while the dialog itself is not on screen. A process-wide flag singles out the first page
 * that gets past that check.
 */
#include "CPanel.h"

#include <atomic>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "app/CLoginDialogImpl.h"
#include "gui/CBrowser.h"
#include "gui/CButton.h"
#include "gui/CFakeBrowser.h"
#include "gui/CLoginDialog.h"
#include "gui/CMessage.h"
#include "gui/CQmlManager.h"
#include "gui/CSelector.h"
#include "gui/CTextField.h"

namespace {

// The very first page the user sees is shown without a transition.
std::atomic<bool> s_FirstPage{true};

struct SControlName
{
    int id;
    const char* name;
};

// Every page's controls, each page starting with the page itself, in the
// order they are made.
const SControlName kControlNames[] = {
    {KX_EULA_PANEL, "kx_eula_panel"}, {KX_EULA_ACCEPT, "kx_eula_accept"}, {KX_EULA_DECLINE, "kx_eula_decline"},
    {KX_PROV_PANEL, "kx_prov_panel"}, {KX_PROV_ALERT, "kx_prov_alert"}, {KX_PROV_MESSAGE, "kx_prov_message"},
    {KX_PROV_CODE, "kx_prov_provider_code"}, {KX_PROV_CONT_LOGIN, "kx_prov_cont_login"},
    {KX_PROV_CONT_REGISTER, "kx_prov_cont_register"},
    {KX_LOGIN_PANEL, "kx_login_panel"}, {KX_LOGIN_MESSAGE, "kx_login_message"},
    {KX_LOGIN_USER_NAME, "kx_login_user_name"}, {KX_LOGIN_USER_LIST, "kx_login_user_list"},
    {KX_LOGIN_PICK_USER, "kx_login_pick_user"}, {KX_LOGIN_PASSWORD, "kx_login_password"},
    {KX_LOGIN_SET_NEW_PWD, "kx_login_set_new_pwd"}, {KX_LOGIN_LOGIN, "kx_login_login"},
    {KX_LOGIN_ALERT, "kx_login_alert"}, {KX_LOGIN_SWITCH, "kx_login_switch"}, {KX_LOGIN_RETRY, "kx_login_retry"},
    {KX_LOGIN_BACK, "kx_login_back"}, {KX_LOGIN_REGISTER, "kx_login_register"},
    {KX_WEB_LOGIN_PANEL, "kx_web_login_panel"}, {KX_WEB_LOGIN_MESSAGE, "kx_web_login_message"},
    {KX_WEB_LOGIN_BROWSER, "kx_web_login_browser"}, {KX_WEB_LOGIN_ALERT, "kx_web_login_alert"},
    {KX_WEB_LOGIN_SWITCH, "kx_web_login_switch"}, {KX_WEB_LOGIN_RETRY, "kx_web_login_retry"},
    {KX_WEB_LOGIN_BACK, "kx_web_login_back"}, {KX_WEB_LOGIN_REGISTER, "kx_web_login_register"},
    {KX_REG_PANEL, "kx_reg_panel"}, {KX_REG_MESSAGE, "kx_reg_message"}, {KX_REG_USER_NAME, "kx_reg_user_name"},
    {KX_REG_EMAIL, "kx_reg_email"}, {KX_REG_PASSWORD, "kx_reg_password"},
    {KX_REG_CONFIRM, "kx_reg_confirm_password"}, {KX_REG_REGISTER, "kx_reg_register"},
    {KX_REG_ALERT, "kx_reg_alert"}, {KX_REG_SWITCH, "kx_reg_switch"}, {KX_REG_RETRY, "kx_reg_retry"},
    {KX_REG_LOGIN, "kx_reg_login"},
    {KX_WEB_REG_PANEL, "kx_web_reg_panel"}, {KX_WEB_REG_MESSAGE, "kx_web_reg_message"},
    {KX_WEB_REG_BROWSER, "kx_web_reg_browser"}, {KX_WEB_REG_ALERT, "kx_web_reg_alert"},
    {KX_WEB_REG_SWITCH, "kx_web_reg_switch"}, {KX_WEB_REG_RETRY, "kx_web_reg_retry"},
    {KX_WEB_REG_LOGIN, "kx_web_reg_login"},
    {KX_ACT_PANEL, "kx_act_panel"}, {KX_ACT_MESSAGE, "kx_act_message"}, {KX_ACT_INFO, "kx_act_info"},
    {KX_ACT_CHECK, "kx_act_check"}, {KX_ACT_ALERT, "kx_act_alert"}, {KX_ACT_LOGIN, "kx_act_login"},
    {KX_ACT_RESEND, "kx_act_resend_act_email"},
    {KX_PWD_PANEL, "kx_set_pwd_panel"}, {KX_PWD_MESSAGE, "kx_set_pwd_message"},
    {KX_PWD_USER_NAME, "kx_set_pwd_user_name"}, {KX_PWD_USER_LIST, "kx_set_pwd_user_list"},
    {KX_PWD_PICK_USER, "kx_set_pwd_pick_user"}, {KX_PWD_TEMP, "kx_set_pwd_temp_pwd"},
    {KX_PWD_NEW, "kx_set_pwd_new_password"}, {KX_PWD_REPEAT, "kx_set_pwd_repeat_password"},
    {KX_PWD_SEND_TEMP, "kx_set_pwd_resend_temp"}, {KX_PWD_SET_AND_LOGIN, "kx_set_pwd_set_and_login"},
    {KX_PWD_ALERT, "kx_set_pwd_alert"}, {KX_PWD_SWITCH, "kx_set_pwd_switch"}, {KX_PWD_LOGIN, "kx_set_pwd_login"},
    {KX_WEB_PWD_PANEL, "kx_web_set_pwd_panel"}, {KX_WEB_PWD_MESSAGE, "kx_web_set_pwd_message"},
    {KX_WEB_PWD_BROWSER, "kx_web_set_pwd_browser"}, {KX_WEB_PWD_ALERT, "kx_web_set_pwd_alert"},
    {KX_WEB_PWD_SWITCH, "kx_web_set_pwd_switch"}, {KX_WEB_PWD_LOGIN, "kx_web_set_pwd_login"},
    {KX_WEB_PWD_REGISTER, "kx_web_set_pwd_register"},
    {KX_PROF_PANEL, "kx_prof_panel"}, {KX_PROF_MESSAGE, "kx_prof_message"}, {KX_PROF_NAME, "kx_prof_name"},
    {KX_PROF_EMAIL, "kx_prof_email"}, {KX_PROF_TELEPHONE, "kx_prof_telephone"},
    {KX_PROF_MOBILE, "kx_prof_mobile"}, {KX_PROF_ALERT, "kx_prof_alert"}, {KX_PROF_CONTINUE, "kx_prof_continue"},
};

// The kind comes from CLoginDialogImpl. A new page id has to be a panel there too, or
// createControls() would take its row for one more control of the page before it.
bool isPanelId(int id)
{
    return CLoginDialogImpl::kindOf(id) == CLoginDialogImpl::eKindPanel;
}

} // namespace

// Scans the table from the top, so an id listed twice would get the name of its first row.
QString CPanel::objectNameOf(int id)
{
    for (const SControlName& entry : kControlNames) {
        if (entry.id == id)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

// The next show() that reaches the flag then turns the animations off again.
void CPanel::resetFirstPageForTests()
{
    s_FirstPage = true;
}

CPanel::CPanel(CLoginDialog* dialog, int id)
    : m_Id(id)
    , m_Dialog(dialog)
{
    // A refused id leaves an object with an empty name and no controls. KX_PROF_PANEL is refused
    // although it is a panel and has rows in the table.
    if (!isPanelId(id) || id == KX_PROF_PANEL) {
        LOG_WARNING << "got panel id " << id << " which is either not implemented, or an unknown id";
        return;
    }
    // The name has to be set before the property write below, which finds the page in QML by it.
    m_Name = objectNameOf(id);
    createControls();
    CQmlManager::setQmlProperty(m_Name, QStringLiteral("shown"), false);
}

// Walks the whole table and switches inPage at each panel row. For KX_ACT_PANEL it turns true at
// that row, the six rows from KX_ACT_MESSAGE to KX_ACT_RESEND are handled, and KX_PWD_PANEL turns
// it false again. Rows moved between panels therefore change the page they belong to.
void CPanel::createControls()
{
    bool inPage = false;
    for (const SControlName& entry : kControlNames) {
        if (isPanelId(entry.id)) {
            inPage = entry.id == m_Id;
            continue;
        }
        if (!inPage)
            continue;
        const QString name = QString::fromLatin1(entry.name);
        KXControl* control = nullptr;
        switch (CLoginDialogImpl::kindOf(entry.id)) {
        case CLoginDialogImpl::eKindButton: control = new CButton(name); break;
        case CLoginDialogImpl::eKindTextField: control = new CTextField(name); break;
        case CLoginDialogImpl::eKindSelector: control = new CSelector(name); break;
        case CLoginDialogImpl::eKindMessage:
            // KX_ACT_INFO is the one message made with true here.
            control = new CMessage(name, entry.id == KX_ACT_INFO, m_Dialog);
            break;
        case CLoginDialogImpl::eKindAlert: control = new CAlert(name); break;
        case CLoginDialogImpl::eKindBrowser:
            // The fake browser can replace the login page's browser only; the registration and
            // password pages get a CBrowser whatever formLoginWithoutBrowser() says.
            if (entry.id == KX_WEB_LOGIN_BROWSER && m_Dialog->formLoginWithoutBrowser())
                control = new CFakeBrowser(name);
            else
                control = new CBrowser(name);
            break;
        // A kind without a case leaves control null, and the row is skipped below.
        default: break;
        }
        // The panel keeps no pointer to what it made; the dialog receives it together with its id.
        if (control)
            m_Dialog->addControl(static_cast<KXControlID>(entry.id), control);
    }
}

void CPanel::show()
{
    // A postponed call returns before the first-page flag is read, so the flag stays set for the
    // page that really appears.
    if (!m_Dialog->isShown()) {
        m_Dialog->setPendingPanel(this);
        return;
    }
    CLoginDialog::setActivityIndicator(false);
    // exchange() reads and clears the flag in one step, so a single call sees true. Both
    // properties are written before showScreen() starts the change of page.
    if (s_FirstPage.exchange(false)) {
        CQmlManager::setQmlProperty(m_Name, QStringLiteral("displayAnimated"), false);
        CQmlManager::setQmlProperty(m_Name, QStringLiteral("hideAnimated"), false);
    }
    // The registration page alone needs this extra step, and it runs before the page becomes
    // current.
    if (m_Name == QLatin1String("kx_reg_panel"))
        m_Dialog->bindNewsletterBox();
    CQmlManager::showScreen(m_Name);
}
