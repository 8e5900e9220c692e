// The end steps of the login dialog (account activation, the profile) and
// its web pages with the token login a provider's web login hands back.
#include "CLoginDialogImpl.h"

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "app/CHostPhrase.h"
#include "app/KXLoginDialog.h"

namespace {

// Runs the last steps of a login and the web variant of the dialog's pages. showWebPage loads a
// provider page; once it is loaded, onWebPageLoaded reads its named elements, moves the dialog to
// the page they ask for and passes a token on to tokenLogin. A successful token login and the
// activation page's check button meet in checkActivation, which turns the server's answer into the
// next page or finishLogin. m_LoginRecord and m_RegistrationRecord carry the user's name to the
// form shown next.
enum EWebPhrase {
    eResendingActivation = 15,
    eActivationResentNoAddress = 16,
    eActivationResent = 17,
    eSavingProfile = 18,
    eActivationInfoNoAddress = 19,
    eActivationInfo = 20,
    eCheckingActivation = 24,
    eNotActivated = 25,
    eActivated = 26,
    eCheckingCredentials = 47,
    eAuthenticationSuccessful = 48,
    eActivationTitle = 35,
    eProfileTitle = 37,
    eLoginLabel = 38,
    eRegistrationLabel = 39
};

constexpr int kActivationCheckSeconds = 60;
// Page element values are short; anything longer is not a value of ours.
constexpr int kMaxElementValue = 4096;

} // namespace

// ---- Activation

int CLoginDialogImpl::showActivationPage(int returnPage, bool checkNow)
{
    beginPage(LP_ACTIVATION, KX_ACT_PANEL, eActivationTitle);
    messages(LP_ACTIVATION, false).show(false, false, CPhrase());
    if (KXMessage* info = static_cast<KXMessage*>(control(KX_ACT_INFO))) {
        const QString email = regServer()->getEffectiveEmail();
        info->setText(CHostPhrase::sentence(email.isEmpty() ? CPhrase(eActivationInfoNoAddress) : CPhrase(eActivationInfo, email)));
    }
    // Stored before the check because checkActivation disables the page through enablePage, which
    // reads this member. With checkNow the result may be another page or the value of finishLogin,
    // not LP_ACTIVATION.
    m_ActivationReturnPage = returnPage;
    if (checkNow)
        return checkActivation(false, returnPage);
    enableActivation(true, true, returnPage);
    return LP_ACTIVATION;
}

void CLoginDialogImpl::enableActivation(bool inputs, bool buttons, int returnPage)
{
    setEnabled(KX_ACT_CHECK, inputs);
    setEnabled(KX_ACT_RESEND, inputs);
    // The timer follows inputs: stopped while a request is out, started with the full 60 seconds
    // when the page waits again. returnPage is stored only when enabling, so disabling cannot
    // change where the page leads back to.
    if (inputs) {
        focus(KX_ACT_CHECK);
        setDefault(KX_ACT_CHECK);
        if (button(KX_ACT_LOGIN))
            button(KX_ACT_LOGIN)->setText(CHostPhrase(CPhrase(returnPage == LP_REGISTRATION ? eRegistrationLabel : eLoginLabel)));
        m_ActivationReturnPage = returnPage;
        m_Host->startTimer(kActivationCheckSeconds);
    } else {
        m_Host->stopTimer();
    }
    setEnabled(KX_ACT_LOGIN, buttons);
}

void CLoginDialogImpl::showActivationPageAgain(int returnPage)
{
    // If the activation page is already current, only its controls are enabled again, because
    // showActivationPage would wipe the message the caller has just shown.
    if (m_CurrentPage != LP_ACTIVATION)
        showActivationPage(returnPage, false);
    enableActivation(true, true, returnPage);
}

void CLoginDialogImpl::setRecordsFromLogin(bool otherStringsEmpty)
{
    CRegServer* login = regServer();
    LoginFormData record;
    // false keeps the rest of m_LoginRecord, such as server, distributor and cookie; true drops
    // it. Either way name, address and service flag come fresh from the login, and set makes the
    // next form fill itself in once.
    if (!otherStringsEmpty)
        record = m_LoginRecord;
    record.set = true;
    record.authService = login->data()->m_UseAuthService;
    record.userName = login->getVisibleUserName();
    record.email = login->getEffectiveEmail();
    m_LoginRecord = record;
    m_RegistrationRecord = record;
}

int CLoginDialogImpl::checkActivation(bool userRequested, int returnPage)
{
    PageMessages pageMessages = currentMessages();
    // After a token login another page is current, and tokenLogin has already disabled it.
    if (m_CurrentPage == LP_ACTIVATION)
        enablePage(false, false, -1, false);
    pageMessages.show(false, false, CPhrase(eCheckingActivation));
    CRegServer* login = regServer();
    CPhrase phrase;
    const int code = login->checkIfRegistrationActivated(&phrase);
    int status = 0;
    // The answer is handled in two steps: the code gives a status, and the status chooses the page
    // below. Code 0 becomes 5, shows eActivated and finishes; -3 becomes 2 and leads to the login
    // page whatever returnPage says; -10 becomes 0 and leads to the login page for LP_LOGIN, else
    // to registration.
    switch (code) {
    case -10:
    case -1008:
        status = 0;
        break;
    case -2002:
        // Leaves before setRecordsFromLogin, so this path does not refresh the records from the
        // login.
        showLoginPage(true, phrase);
        return LP_LOGIN;
    case -1000:
        // Only a user who asked is told that the account is still waiting; other checks just clear
        // the checking message.
        if (userRequested)
            pageMessages.show(true, false, CPhrase(eNotActivated));
        else
            pageMessages.show(false, false, CPhrase());
        showActivationPageAgain(returnPage);
        return LP_ACTIVATION;
    case -25:
    case -3:
        status = 2;
        break;
    case -2:
        resetUserFields(LP_LOGIN);
        resetUserFields(LP_NEW_PASSWORD);
        status = 0;
        break;
    case 0:
        status = 5;
        break;
    default:
        // For other codes the login's own status decides; a value without a case in the second
        // switch ends in finishLogin.
        status = login->getLoginStatus();
        if (status == CRegServer::eNotActivated) {
            pageMessages.show(true, false, phrase);
            showActivationPageAgain(returnPage);
            return LP_ACTIVATION;
        }
        break;
    }
    // Has to run before a form is shown, since the form fills itself from these records.
    setRecordsFromLogin(false);
    switch (status) {
    case 0:
        if (returnPage == LP_LOGIN) {
            showLoginPage(true, phrase);
            return LP_LOGIN;
        }
        showRegistrationPage(true, phrase);
        return LP_REGISTRATION;
    case 1:
        showActivationPageAgain(returnPage);
        return LP_ACTIVATION;
    case 2:
        showLoginPage(true, phrase);
        return LP_LOGIN;
    case 5:
        currentMessages().show(true, true, CPhrase(eActivated));
        return finishLogin();
    default:
        return finishLogin();
    }
}

void CLoginDialogImpl::onActivationCheck()
{
    if (m_CurrentPage != LP_ACTIVATION) {
        KX_ASSERT(m_CurrentPage == LP_ACTIVATION);
        return;
    }
    checkActivation(true, m_ActivationReturnPage);
}

void CLoginDialogImpl::onActivationBack()
{
    if (m_CurrentPage != LP_ACTIVATION) {
        KX_ASSERT(m_CurrentPage == LP_ACTIVATION);
        return;
    }
    m_Host->stopTimer();
    // Going back keeps only name, address and service flag; server, distributor and cookie are
    // dropped. It must precede the form, which takes the records.
    setRecordsFromLogin(true);
    if (m_ActivationReturnPage == LP_REGISTRATION)
        showRegistrationPage(false, CPhrase());
    else
        showLoginPage(false, CPhrase());
}

void CLoginDialogImpl::onActivationResend()
{
    if (m_CurrentPage != LP_ACTIVATION) {
        KX_ASSERT(m_CurrentPage == LP_ACTIVATION);
        return;
    }
    // The page is closed for the request, timer included; enableActivation opens it again at the
    // end, on success and failure alike.
    setEnabled(KX_ACT_CHECK, false);
    setEnabled(KX_ACT_RESEND, false);
    setEnabled(KX_ACT_LOGIN, false);
    m_Host->stopTimer();
    PageMessages pageMessages = messages(LP_ACTIVATION, false);
    pageMessages.show(false, false, CPhrase(eResendingActivation));
    int result = 0;
    CRegServer* login = regServer();
    if (login->requestActivationEmail(&result)) {
        const QString email = login->getEffectiveEmail();
        pageMessages.show(true, true,
                          email.isEmpty() ? CPhrase(eActivationResentNoAddress) : CPhrase(eActivationResent, email));
    } else {
        CPhrase phrase;
        login->resultToPhrase(result, QString(), &phrase, false);
        pageMessages.show(true, false, phrase);
    }
    enableActivation(true, true, m_ActivationReturnPage);
}

// ---- Profile

void CLoginDialogImpl::showProfilePage(const CPhrase& phrase)
{
    beginPage(LP_PROFILE, KX_PROF_PANEL, eProfileTitle);
    messages(LP_PROFILE, false).show(false, false, phrase);
    const CUserProfile profile = regServer()->getProfile();
    setText(KX_PROF_NAME, profile.name);
    // The profile's own address wins; the one of the login only fills a gap.
    setText(KX_PROF_EMAIL, profile.email.isEmpty() ? regServer()->getEffectiveEmail() : profile.email);
    setText(KX_PROF_TELEPHONE, profile.phone);
    setText(KX_PROF_MOBILE, profile.mobile);
    for (int id : {KX_PROF_NAME, KX_PROF_EMAIL, KX_PROF_TELEPHONE, KX_PROF_MOBILE})
        setHighlight(id, CPhrase());
    focus(KX_PROF_NAME);
    // At first only the name counts. The address is tested with the first edit that reaches
    // onProfileField, and again in onProfileContinue.
    setEnabled(KX_PROF_CONTINUE, !profile.name.isEmpty());
    setDefault(KX_PROF_CONTINUE);
}

void CLoginDialogImpl::updateProfileContinue(bool withHighlights)
{
    CPhrase namePhrase;
    CPhrase emailPhrase;
    // Both fields are checked on each call, whichever changed, because the button needs both
    // valid. Without withHighlights this happens silently, so a field the user has not reached is
    // not marked.
    const bool nameValid = validateRequired(text(KX_PROF_NAME).trimmed(), &namePhrase);
    const bool emailValid = validateEmail(text(KX_PROF_EMAIL).trimmed(), &emailPhrase);
    if (withHighlights) {
        validateField(KX_PROF_NAME, nameValid, namePhrase);
        validateField(KX_PROF_EMAIL, emailValid, emailPhrase);
    }
    setEnabled(KX_PROF_CONTINUE, nameValid && emailValid);
}

void CLoginDialogImpl::onProfileField(int id, bool complete)
{
    if (!complete) {
        setHighlight(id, CPhrase());
        updateProfileContinue(false);
        return;
    }
    CPhrase phrase;
    // id must be the name or the address here, as anything but KX_PROF_NAME goes to validateEmail.
    if (id == KX_PROF_NAME)
        validateField(id, validateRequired(text(id).trimmed(), &phrase), phrase);
    else
        validateField(id, validateEmail(text(id).trimmed(), &phrase), phrase);
    updateProfileContinue(false);
}

void CLoginDialogImpl::onProfileContinue()
{
    if (m_CurrentPage != LP_PROFILE) {
        KX_ASSERT(m_CurrentPage == LP_PROFILE);
        return;
    }
    // Starts from the existing profile so that values without a field on this page, such as notes,
    // are passed on unchanged.
    CUserProfile profile = regServer()->getProfile();
    profile.name = text(KX_PROF_NAME).trimmed();
    profile.email = text(KX_PROF_EMAIL).trimmed();
    profile.phone = text(KX_PROF_TELEPHONE).trimmed();
    profile.mobile = text(KX_PROF_MOBILE).trimmed();
    CPhrase namePhrase;
    CPhrase emailPhrase;
    // Kept as two statements: joined by && a bad name would skip the address check and leave that
    // field unmarked. If both fail, the message is the one for the name.
    const bool nameValid = validateField(KX_PROF_NAME, validateRequired(profile.name, &namePhrase), namePhrase);
    const bool emailValid = validateField(KX_PROF_EMAIL, validateEmail(profile.email, &emailPhrase), emailPhrase);
    PageMessages pageMessages = messages(LP_PROFILE, false);
    if (!nameValid || !emailValid) {
        pageMessages.show(true, false, nameValid ? emailPhrase : namePhrase);
        return;
    }
    pageMessages.show(false, false, CPhrase(eSavingProfile));
    // The save comes first in the condition, so it happens on each valid click, while m_Finished
    // lets finish() run once here.
    if (regServer()->updateProfile(profile) && !m_Finished) {
        m_Finished = true;
        m_Host->finish();
    }
}

// ---- Web pages

int CLoginDialogImpl::showWebPage(int page, bool alert, const CPhrase& phrase)
{
    int browserId = KX_WEB_LOGIN_BROWSER;
    int kind = CRegServer::ePageLogin;
    LoginFormData record = m_LoginRecord;
    int result = page;
    switch (page) {
    case LP_LOGIN:
        // The web flag is set before enablePage runs, which picks browser or form by
        // isCurrentWebPage(). The numbers 33, 34 and 36 given to beginPage are title phrases, like
        // eProfileTitle.
        m_WebLogin = true;
        beginPage(LP_LOGIN, KX_WEB_LOGIN_PANEL, 33);
        m_EntryPage = LP_LOGIN;
        break;
    case LP_REGISTRATION:
        m_WebRegistration = true;
        browserId = KX_WEB_REG_BROWSER;
        kind = CRegServer::ePageRegister;
        record = m_RegistrationRecord;
        beginPage(LP_REGISTRATION, KX_WEB_REG_PANEL, 34);
        break;
    case LP_NEW_PASSWORD:
        m_WebNewPassword = true;
        browserId = KX_WEB_PWD_BROWSER;
        kind = CRegServer::ePageLostPassword;
        beginPage(LP_NEW_PASSWORD, KX_WEB_PWD_PANEL, 36);
        break;
    default:
        return m_CurrentPage;
    }
    enablePage(true, true, -1, true).show(alert, false, phrase);
    // The new-password page loads without this check. If the check fails, nothing is loaded and
    // the caller gets the page then current, not the one it asked for.
    if (page != LP_NEW_PASSWORD && !preLoginCheck(record.distributor, -1, alert, phrase))
        return m_CurrentPage;
    loadWebPage(browserId, kind, record);
    return result;
}

void CLoginDialogImpl::loadWebPage(int browserId, int kind, const LoginFormData& record)
{
    KXBrowser* view = browser(browserId);
    if (!view)
        return;
    CRegServer* login = regServer();
    // Empty record values are filled in before the comparison, and the results are cached. So a
    // record without a distributor and one naming the login's own distributor count as the same
    // page and do not load it twice.
    const QString server = record.regServerName.isEmpty() ? login->getRegServerName() : record.regServerName;
    const QString distributor = record.distributor.isEmpty() ? login->getDistributor() : record.distributor;
    // Width and height are not compared, so a resize alone causes no load. One set of cached
    // values serves the login, registration and new-password views together.
    if (kind == m_CachedKind && server == m_CachedRegServer && distributor == m_CachedDistributor
        && record.cookie == m_CachedCookie)
        return; // the view already shows that page
    m_CachedKind = kind;
    m_CachedRegServer = server;
    m_CachedDistributor = distributor;
    m_CachedCookie = record.cookie;
    const QString url =
        login->getWebPageUrl(kind, view->getWidth(), view->getHeight(), server, distributor, record.cookie);
    // Set before setUrl, so that it holds even if the loading signal arrives during that call.
    // Without it the program's own load would clear the message showWebPage has just shown.
    m_IgnoreLoading = true;
    view->setUrl(url.toUtf8().constData());
}

void CLoginDialogImpl::onWebPageLoading()
{
    if (m_IgnoreLoading) {
        m_IgnoreLoading = false;
        return;
    }
    // The user followed a link inside the page.
    messages(LP_LOGIN, false).show(false, false, CPhrase());
    messages(LP_LOGIN, true).show(false, false, CPhrase());
}

QString CLoginDialogImpl::elementValue(KXBrowser* view, const char* id) const
{
    const char* value = view->getElementValue(id);
    if (!value)
        return QString();
    // A page element is data: a bounded plain text, never markup we act on.
    return QString::fromUtf8(value).left(kMaxElementValue).trimmed();
}

void CLoginDialogImpl::adoptWebPage(int page, int browserId, int kind, KXBrowser* from)
{
    KXBrowser* target = browser(browserId);
    if (m_CurrentPage == page || !target)
        return;
    // The page is loaded already, so only its kind is recorded; a later loadWebPage with the same
    // server, distributor and cookie then finds it cached. The target takes over the view instead
    // of loading again.
    m_CachedKind = kind;
    if (target != from)
        target->useViewOf(from);
    const int panelId = page == LP_LOGIN ? KX_WEB_LOGIN_PANEL
        : page == LP_REGISTRATION        ? KX_WEB_REG_PANEL
                                         : KX_WEB_PWD_PANEL;
    if (page == LP_LOGIN)
        m_WebLogin = true;
    else if (page == LP_REGISTRATION)
        m_WebRegistration = true;
    else
        m_WebNewPassword = true;
    beginPage(page, panelId, page == LP_LOGIN ? 33 : page == LP_REGISTRATION ? 34 : 36);
    enablePage(true, true, -1, true).show(false, false, CPhrase());
}

void CLoginDialogImpl::onWebPageLoaded(KXBrowser* view)
{
    if (!view)
        return;
    // All elements are read first, because adoptWebPage may hand the view over to another browser.
    const QString next = elementValue(view, "kx_login_page");
    const QString server = elementValue(view, "kx_registration_server");
    const QString distributor = elementValue(view, "kx_distributor_code");
    const QString token = elementValue(view, "kx_authentication_token");
    const QString cookie = elementValue(view, "kx_authentication_cookie");
    const QString secret = elementValue(view, "kx_user_secret");
    CUserProfile profile;
    profile.name = elementValue(view, "kx_profile_name");
    profile.email = elementValue(view, "kx_profile_email");
    profile.phone = elementValue(view, "kx_profile_telephone");
    profile.mobile = elementValue(view, "kx_profile_mobile");
    profile.notes = elementValue(view, "kx_profile_notes");

    if (next == QLatin1String("login"))
        adoptWebPage(LP_LOGIN, KX_WEB_LOGIN_BROWSER, CRegServer::ePageLogin, view);
    else if (next == QLatin1String("register"))
        adoptWebPage(LP_REGISTRATION, KX_WEB_REG_BROWSER, CRegServer::ePageRegister, view);
    else if (next == QLatin1String("lostpassword"))
        adoptWebPage(LP_NEW_PASSWORD, KX_WEB_PWD_BROWSER, CRegServer::ePageLostPassword, view);

    if (token.isEmpty())
        return;
    LoginFormData record;
    record.set = true;
    record.regServerName = server;
    record.distributor = distributor;
    record.cookie = cookie;
    const int result = tokenLogin(token, secret, record);
    // A refused token gives LP_LOGIN and saves no profile, since no login stands behind it.
    if (result == LP_ACTIVATION || result == -1 || result == LP_PROFILE)
        regServer()->updateProfile(profile);
}

int CLoginDialogImpl::tokenLogin(const QString& token, const QString& secret, const LoginFormData& record)
{
    // enablePage works on whichever page is current, so LP_LOGIN below only tells that no login
    // came about. Both failure exits enable the page again; after success checkActivation takes
    // over.
    PageMessages pageMessages = enablePage(false, false, -1, false);
    if (!connectionCheck(QString())) {
        enablePage(true, true, -1, false);
        return LP_LOGIN;
    }
    pageMessages.show(false, false, CPhrase(eCheckingCredentials));
    QString url;
    CPhrase phrase;
    const int code = regServer()->loginWithAuthToken(record.regServerName, record.distributor, record.cookie, token,
                                                     secret, &url, &phrase);
    if (code == 0) {
        pageMessages.show(true, true, CPhrase(eAuthenticationSuccessful));
        return checkActivation(false, LP_LOGIN);
    }
    pageMessages.show(true, false, phrase);
    openUrl(url);
    enablePage(true, true, -1, false);
    return LP_LOGIN;
}
