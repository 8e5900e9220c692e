#pragma once

#include <map>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "RegServerCom/CLoginUser.h"
#include "app/KXControl.h"

class KXLoginDialog;

// The login dialog's logic behind KXLoginDialog: which page shows, its form
// or web variant, enabling and focus, validation and the conversations with
// the registration server. It knows only the abstract controls the host
// registered; a control or page that was not registered is treated as
// absent. Single-threaded: everything runs on the dialog's thread, and the
// server calls block it (the page is disabled meanwhile).
class CLoginDialogImpl
{
public:
    enum EPage { LP_EULA = 0, LP_PROVIDER, LP_LOGIN, LP_REGISTRATION, LP_ACTIVATION, LP_NEW_PASSWORD, LP_PROFILE };

    explicit CLoginDialogImpl(KXLoginDialog* host);
    CLoginDialogImpl(const CLoginDialogImpl&) = delete;
    CLoginDialogImpl& operator=(const CLoginDialogImpl&) = delete;
    ~CLoginDialogImpl();

    // ---- The host's side
    void addControl(KXControlID id, KXControl* control);
    void start();
    void refresh() { refreshPage(false, CPhrase()); }
    void tick();
    bool hasProfilePanel() const { return m_Panels.count(KX_PROF_PANEL) != 0; }
    void setAsyncControlCall(bool async) { m_AsyncControlCall = async; }

    // ---- Pages
    int refreshPage(bool alert, const CPhrase& phrase);
    void showEulaPage();
    void showProviderPage(const CPhrase& phrase);
    int showLoginPage(bool alert, const CPhrase& phrase);
    int showRegistrationPage(bool alert, const CPhrase& phrase);
    int showNewPasswordPage();
    int showWebPage(int page, bool alert, const CPhrase& phrase);
    int showActivationPage(int returnPage, bool checkNow);
    void showProfilePage(const CPhrase& phrase);
    int finishLogin();
    bool isCurrentWebPage() const;
    int currentPage() const { return m_CurrentPage; }

    // The kinds of control an id stands for.
    enum EKind { eKindNone, eKindPanel, eKindMessage, eKindTextField, eKindAlert, eKindButton, eKindSelector,
                 eKindBrowser };
    static EKind kindOf(int id);

    // ---- Validators: true, or false with the phrase.
    static bool validateEmail(const QString& email, CPhrase* phrase);
    static bool validateRequired(const QString& text, CPhrase* phrase);
    // Without user fields (registration) the check is strict.
    static bool validateUserNameText(const QString& name, bool strict, bool nameFieldVisible, CPhrase* phrase);

    // The status line and alert of a page.
    struct PageMessages
    {
        KXMessage* message = nullptr;
        KXAlert* alert = nullptr;
        void show(bool alert, bool quiet, const CPhrase& phrase) const;
    };

    // The callbacks behind the controls (public so the control table can name them).
    void onAcceptEula();
    void onProviderCodeChanged();
    void onProviderContinue(bool toLogin);
    void onUserNameChanged(int page);
    void onUserNameComplete(int page);
    void onServerListPicked(int page);
    void onStoredUserPicked(int page);
    void onLoginPasswordChanged();
    void onLoginPasswordComplete();
    void onForgotPassword();
    void onLogin();
    void onSwitchLogin();
    void onRetry();
    void onBackToProvider();
    void onShowRegistration(int fromPage);
    void onWebPageLoading();
    void onWebPageLoaded(KXBrowser* browser);
    void onRegistrationField(int id, bool complete);
    void onRegister();
    void onSwitchRegistration();
    void onRegistrationBack();
    void onActivationCheck();
    void onActivationBack();
    void onActivationResend();
    void onNewPasswordField(int id, bool complete);
    void onSendTemporaryPassword();
    void onSetPasswordAndLogin();
    void onSwitchNewPassword();
    void onNewPasswordBack();
    void onProfileField(int id, bool complete);
    void onProfileContinue();

private:
    friend class CTestSeam;
    // The installation type the licence check reads instead of the file (null: the file).
    static void setInstallTypeForTests(const QString& type);
    // The registration-server address read instead of the command line (null: the command line).
    static void setRegServerAddressForTests(const QString& address);

    // A form record: what a page's fields are filled from.
    struct LoginFormData
    {
        bool set = false;
        bool authService = false;
        QString userName;
        QString email;
        QString distributor;
        QString regServerName;
        QString cookie;
    };
    struct UserFieldIds
    {
        int name;
        int list;
        int pick;
    };

    // ---- Controls by id (null when absent or of the wrong kind)
    KXControl* control(int id) const { return id >= 0 && id < KX_CONTROL_COUNT ? m_Controls[id] : nullptr; }
    KXTextField* field(int id) const { return static_cast<KXTextField*>(control(id)); }
    KXButton* button(int id) const { return static_cast<KXButton*>(control(id)); }
    KXSelector* selector(int id) const { return static_cast<KXSelector*>(control(id)); }
    KXBrowser* browser(int id) const { return static_cast<KXBrowser*>(control(id)); }
    KXPanel* panel(int id) const;
    bool hasPanel(int id) const { return m_Panels.count(id) != 0; }
    QString text(int id) const;
    void setText(int id, const QString& text) const;
    void setVisible(int id, bool visible) const;
    void setEnabled(int id, bool enabled) const;
    void setHighlight(int id, const CPhrase& phrase) const;
    void focus(int id) const;
    void setDefault(int id) const;
    bool isVisible(int id) const;
    PageMessages messages(int page, bool web) const;
    PageMessages currentMessages() const { return messages(m_CurrentPage, isCurrentWebPage()); }
    void attachHandler(int id, KXControl* control);
    bool convert(int id, KXControl* control) const;

    // ---- Availability (the settings and the registered panels)
    bool eulaAccepted() const;
    bool providerOffered() const;
    int loginFormMode() const;
    int webLoginMode() const;
    bool registrationFormOffered() const;
    int webRegistrationMode() const;
    bool newPasswordFormOffered() const;
    bool webNewPasswordOffered() const;
    bool profileRequired() const;
    bool registrationOffered() const;
    void chooseWebVariants();
    bool retryVisible() const;
    bool hasRegistrationRecord() const;

    // ---- Showing
    void beginPage(int page, int panelId, int titlePhrase);
    int showLoginForm(bool alert, const CPhrase& phrase);
    int showRegistrationForm(bool alert, const CPhrase& phrase);
    int showNewPasswordForm();
    void fillStoredUsers();
    LoginFormData initialFormData() const;
    LoginFormData formDataFromLogin() const;

    // ---- Enabling
    PageMessages enablePage(bool inputs, bool buttons, int focusId, bool clearHighlights, bool passwordStage = false);
    void enableProvider(bool inputs, bool buttons, int focusId, bool clearHighlights);
    void enableLoginForm(bool inputs, int focusId, bool clearHighlights);
    void enableRegistrationForm(bool inputs, int focusId, bool clearHighlights);
    void enableNewPasswordForm(bool inputs, int focusId, bool clearHighlights, bool passwordStage);
    void enableActivation(bool inputs, bool buttons, int returnPage);
    void updateButtonGroup(bool buttons);

    // ---- User fields of the login (page LP_LOGIN) and new-password pages
    UserFieldIds userFields(int page) const;
    QString userFieldText(int page) const;
    void setUserName(int page, const QString& name);
    void copyUserFields(int toPage, int fromPage);
    void resetUserFields(int page);
    int activeUserControl(int page) const;
    void fillServerLists(const QStringList& candidates, const QString& email);

    // ---- Conversations
    // The registration-server address the command line gives (empty: none).
    static QString givenRegServerAddress();
    bool chooseGivenRegServer(CPhrase* error);
    bool preLoginCheck(const QString& distributor, int focusId, bool alert, const CPhrase& phrase);
    bool connectionCheck(const QString& userName);
    bool applyProviderCode(const QString& code, bool toLogin);
    int loginOnPage(int page);
    int registerOnPage();
    void requestTemporaryPassword(bool clearHighlights);
    bool validateField(int id, bool valid, const CPhrase& phrase);
    void updateLoginDefault();
    void openUrl(const QString& url) const;

    // ---- Activation and profile
    int checkActivation(bool userRequested, int returnPage);
    void showActivationPageAgain(int returnPage);
    void setRecordsFromLogin(bool otherStringsEmpty);
    void updateProfileContinue(bool withHighlights);

    // ---- Web pages
    void loadWebPage(int browserId, int kind, const LoginFormData& record);
    QString elementValue(KXBrowser* browser, const char* id) const;
    int tokenLogin(const QString& token, const QString& secret, const LoginFormData& record);
    void adoptWebPage(int page, int browserId, int kind, KXBrowser* from);

    KXLoginDialog* m_Host;
    std::vector<KXControl*> m_Owned;
    KXControl* m_Controls[KX_CONTROL_COUNT] = {};
    std::map<int, KXPanel*> m_Panels;
    bool m_AsyncControlCall = false;

    CLoginUserList m_StoredUsers;
    bool m_HasStoredUsers = false;
    bool m_PreLoginDone = false;
    bool m_GivenRegServerChosen = false;
    bool m_Connected = false;
    int m_CurrentPage = LP_LOGIN;
    int m_EntryPage = LP_LOGIN;
    bool m_WebLogin = false;
    bool m_WebRegistration = false;
    bool m_WebNewPassword = false;
    bool m_PasswordStage = false;

    bool m_ProviderCodeApplied = false;
    QString m_LastProviderCode;
    QString m_LoginName;
    QString m_LoginPassword;
    QString m_RegName;
    QString m_RegEmail;
    QString m_RegPassword;
    int m_ActivationReturnPage = LP_LOGIN;
    // The provider the registration client had at start (the back buttons restore it).
    QString m_StartDistributor;
    QString m_StartRegServerName;

    int m_CachedKind = 0;
    QString m_CachedRegServer;
    QString m_CachedDistributor;
    QString m_CachedCookie;
    bool m_IgnoreLoading = true;

    LoginFormData m_ProviderRecord;
    LoginFormData m_LoginRecord;
    LoginFormData m_RegistrationRecord;
    bool m_Finished = false;
};
