// The login dialog's logic on a host of recording controls, against the
// registration test server: the first page by login status, the variants,
// the input rules, the server conversations, activation, profile and the
// web pages.
#include <gtest/gtest.h>

#include <memory>

#include "../RegServerCom/RegTestSupport.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "LoginRecordingHost.h"
#include "QmLogCapture.h"
#include "RegServerCom/CRegServerChoice.h"
#include "db/CDBAPI.h"


// Gives each test a device client without a login, the registration test server of the base class,
// and a host that records what the dialog logic does to its controls. A test sets up server,
// settings and stored logins first, then calls startHost(), because the first page is chosen at
// the start.
class LoginDialogLogicTest : public RegTransportTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as the client is made on what it sets up. If no client
        // results, the assertion ends the set-up here, and TearDown() has to cope with a null
        // client.
        RegTransportTest::SetUp();
        m_Client = newDeviceClient();
        ASSERT_NE(m_Client, nullptr);
        CTestSeam::setInstallTypeForTests(QString());
        CTestSeam::setRegServerAddressForTests(QStringLiteral(""));
    }
    void TearDown() override
    {
        // Taken down in reverse: the dialog goes before the client and the server it talks to.
        m_Host.reset();
        CTestSeam::setInstallTypeForTests(QString());
        CTestSeam::setRegServerAddressForTests(QString());
        if (m_Client)
            forgetNewDeviceClient(m_Client);
        RegTransportTest::TearDown();
    }

    // The desktop's pages, started.
    LoginRecordingHost& startHost(bool profile = false)
    {
        // A host from an earlier call is destroyed when the new one is assigned, and references to
        // it dangle from then on. Tests with several rounds therefore reset m_Host at the end of a
        // round, which also ends the old dialog before the next login is prepared.
        m_Host = std::make_unique<LoginRecordingHost>();
        m_Host->addDesktopPages(profile);
        m_Host->start();
        return *m_Host;
    }
    // Valid only after startHost(), since it dereferences m_Host unchecked.
    LoginRecordingHost& host() { return *m_Host; }

    // A registered login of that status, its row saved.
    void storeLogin(int status, bool defaultToLogin = true, bool authService = false)
    {
        // The login is set with the id 0 for the save, and afterwards set once more under the id
        // that getRegistrationID() then reports, with both flags repeated. Client and saved row
        // thus describe the same login when the dialog starts.
        m_Client->setLogin(0, QStringLiteral("kim"), QStringLiteral("RegOne"), status);
        m_Client->modify([&](CLoginSharedData& d) {
            d.m_DefaultToLogin = defaultToLogin;
            d.m_UseAuthService = authService;
            d.m_Distributor = QStringLiteral("acme");
        });
        ASSERT_TRUE(m_Client->saveRegistrationData(false));
        m_Client->setLogin(m_Client->getRegistrationID(), QStringLiteral("kim"), QStringLiteral("RegOne"), status);
        m_Client->modify([&](CLoginSharedData& d) {
            d.m_DefaultToLogin = defaultToLogin;
            d.m_UseAuthService = authService;
        });
    }

    // Counts exact matches among the commands the server has recorded so far. The number grows
    // over a test, so checks for "no further request" compare it with a count taken just before
    // the action.
    int commandCount(const QString& command) const
    {
        int count = 0;
        for (const QString& sent : m_Server->commands())
            count += sent == command ? 1 : 0;
        return count;
    }

    // Enters the text through type(), the way the recording controls pass input on to the logic.
    // It needs a started host, as do the lines for the registration below.
    void typeLogin(const QString& name, const QString& password)
    {
        host().field(KX_LOGIN_USER_NAME)->type(name);
        host().field(KX_LOGIN_PASSWORD)->type(password);
    }

    // The one password goes into both password fields, so a mismatch between them cannot be the
    // reason for a refusal.
    void typeRegistration(const QString& name, const QString& email, const QString& password)
    {
        host().field(KX_REG_USER_NAME)->type(name);
        host().field(KX_REG_EMAIL)->type(email);
        host().field(KX_REG_PASSWORD)->type(password);
        host().field(KX_REG_CONFIRM)->type(password);
    }

    // Not deleted here: TearDown() hands it back through forgetNewDeviceClient().
    CRegServer* m_Client = nullptr;
    std::unique_ptr<LoginRecordingHost> m_Host;
};

// ---- First page

// A button that counts its destruction.
class CountedButton : public RecButton
{
public:
    CountedButton(LoginRecState* state, int id, int* deaths)
        : RecButton(state, id)
        , m_Deaths(deaths)
    { }
    ~CountedButton() override { ++*m_Deaths; }

private:
    // Points to the test's own counter, which must outlive the dialog because it is written during
    // the dialog's destruction.
    int* m_Deaths;
};

// What a host registers wrongly is kept and deleted once with the dialog,
// and otherwise not used: a control of another kind than its id's, an id
// beyond the last one, and a second control under one id (which replaces
// the first).
TEST_F(LoginDialogLogicTest, MisregisteredControlsStayOwnedAndUnused)
{
    // Declared outside the block, so it is still there when the dialog at the block's end deletes
    // its controls.
    int deaths = 0;
    {
        QmLogCapture log;
        auto dialog = std::make_unique<LoginRecordingHost>();
        // Created with a bare new, because addControl() passes the ownership to the dialog; the
        // test must not delete it. A button under the id of a text field is refused with a log
        // entry and gets no handler.
        auto* wrongKind = new CountedButton(&dialog->state, KX_LOGIN_USER_NAME, &deaths);
        dialog->addControl(KX_LOGIN_USER_NAME, wrongKind);
        EXPECT_TRUE(log.text().contains(QStringLiteral("Control is not a text field"))) << log.text().toStdString();
        EXPECT_EQ(wrongKind->impl(), nullptr) << "no handler for a control that is not used";

        // KX_CONTROL_COUNT is one past the last valid id, the smallest value that has to be
        // rejected.
        auto* beyond = new CountedButton(&dialog->state, KX_CONTROL_COUNT, &deaths);
        dialog->addControl(static_cast<KXControlID>(KX_CONTROL_COUNT), beyond);
        EXPECT_EQ(beyond->impl(), nullptr);

        auto* first = new CountedButton(&dialog->state, KX_LOGIN_LOGIN, &deaths);
        auto* second = new CountedButton(&dialog->state, KX_LOGIN_LOGIN, &deaths);
        dialog->addControl(KX_LOGIN_LOGIN, first);
        dialog->addControl(KX_LOGIN_LOGIN, second);
        EXPECT_NE(second->impl(), nullptr);
        // The replaced button is still alive at this point. A host that kept its own pointer to it
        // does not dangle before the dialog ends.
        EXPECT_EQ(deaths, 0);
    }
    // The four are wrongKind, beyond, first and second. A smaller number would mean a leak, a
    // larger one a double deletion.
    EXPECT_EQ(deaths, 4) << "each registered control is deleted exactly once";
}

// Each round stores a login of one status and starts a fresh dialog on it. Status 0 depends on two
// more things: without a stored record the form appears without a message, and with one the flag
// m_DefaultToLogin picks between login (phrase 10) and registration (phrase 11). Statuses 3 to 5
// finish at once and show no page.
TEST_F(LoginDialogLogicTest, TheFirstPageFollowsTheLoginStatus)
{
    struct Case
    {
        int status;
        bool record;
        bool defaultToLogin;
        int panel; // -1: finished
        int alert; // the phrase popped up on the shown page, 0: none
    };
    const Case cases[] = {
        {0, false, true, KX_LOGIN_PANEL, 0},
        {0, true, true, KX_LOGIN_PANEL, 10},
        {0, true, false, KX_REG_PANEL, 11},
        {1, true, true, KX_ACT_PANEL, 0},
        {2, true, true, KX_LOGIN_PANEL, 13},
        {3, true, true, -1, 0},
        {4, true, true, -1, 0},
        {5, true, true, -1, 0},
    };
    // The account still waits for its activation, so the row with status 1 has a reason to stay on
    // the activation page.
    m_Server->setActivationPending(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " record " << c.record);
        // Clears the login of the round before; the row without a record relies on this.
        m_Client->setLogin(0, QString(), QStringLiteral("RegOne"), 0);
        if (c.record)
            storeLogin(c.status, c.defaultToLogin);
        LoginRecordingHost& h = startHost();
        if (c.panel < 0) {
            EXPECT_EQ(h.finished, 1);
            EXPECT_TRUE(h.state.shownPanels.isEmpty());
            continue;
        }
        EXPECT_EQ(h.finished, 0);
        EXPECT_EQ(h.state.lastShownPanel, c.panel);
        if (c.alert != 0) {
            // The rows with a phrase end on the login or the registration page, so these two
            // alerts are enough.
            const int alertId = c.panel == KX_LOGIN_PANEL ? KX_LOGIN_ALERT : KX_REG_ALERT;
            // The whole list is compared, so a second message after the right one fails as well.
            EXPECT_EQ(h.alert(alertId)->popped, QList<int>{c.alert});
        }
        m_Host.reset();
        // Removes the stored row, so that the next round's dialog does not find this login.
        if (c.record)
            CDBAPI().deleteRegistration(m_Client->getRegistrationID(), false);
    }
}

TEST_F(LoginDialogLogicTest, TheVariantFollowsTheModes)
{
    struct Case
    {
        const char* login;
        const char* webLogin;
        int panel;
        bool switchVisible;
    };
    // The switch is visible when both variants are allowed, which includes "default". Web login
    // set to "default" comes first when the form is just "true"; with both on "default" the form
    // wins. With both "false" no page is shown, and the recorded panel keeps its -1.
    const Case cases[] = {
        {"true", "false", KX_LOGIN_PANEL, false},
        {"true", "true", KX_LOGIN_PANEL, true},
        {"false", "true", KX_WEB_LOGIN_PANEL, false},
        {"true", "default", KX_WEB_LOGIN_PANEL, true},
        {"default", "default", KX_LOGIN_PANEL, true},
        {"false", "false", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.login << " / " << c.webLogin);
        // The settings are loaded anew for each row and before the host starts, because the dialog
        // takes its first variant from them.
        load({QStringLiteral("--enable-login=") + QLatin1String(c.login),
              QStringLiteral("--enable-web-login=") + QLatin1String(c.webLogin)});
        LoginRecordingHost& h = startHost();
        EXPECT_EQ(h.state.lastShownPanel, c.panel);
        if (c.panel == KX_LOGIN_PANEL) {
            EXPECT_EQ(h.button(KX_LOGIN_SWITCH)->visible, c.switchVisible);
        }
        if (c.panel == KX_WEB_LOGIN_PANEL) {
            EXPECT_EQ(h.button(KX_WEB_LOGIN_SWITCH)->visible, c.switchVisible);
            // Showing the web variant first also has to give its browser an address, without
            // anyone pressing the switch.
            EXPECT_FALSE(h.browser(KX_WEB_LOGIN_BROWSER)->url.isEmpty());
        }
        if (c.switchVisible) {
            // Switching twice comes back to the first variant.
            const int first = h.state.lastShownPanel;
            // Each variant has a switch button of its own, so the one to press depends on the page
            // shown: from the form it is KX_LOGIN_SWITCH, and on the way back KX_WEB_LOGIN_SWITCH.
            h.press(first == KX_LOGIN_PANEL ? KX_LOGIN_SWITCH : KX_WEB_LOGIN_SWITCH);
            EXPECT_NE(h.state.lastShownPanel, first);
            h.press(first == KX_LOGIN_PANEL ? KX_WEB_LOGIN_SWITCH : KX_LOGIN_SWITCH);
            EXPECT_EQ(h.state.lastShownPanel, first);
        }
        m_Host.reset();
    }
}

TEST_F(LoginDialogLogicTest, StoredUsersOfTheAuthenticationServiceChooseTheWebLogin)
{
    // Users stored one after the other on this device; the form login is
    // switched off by the settings and this device has no login of its own yet.
    struct Case
    {
        const char* user;
        bool authService;
        int panel;
    };
    const Case cases[] = {
        // Only service users: the web login first.
        {"svc.one", true, KX_WEB_LOGIN_PANEL},
        {"svc.two", true, KX_WEB_LOGIN_PANEL},
        // A user with a password of its own: the form.
        {"own.one", false, KX_LOGIN_PANEL},
    };
    // The rows are not deleted between the rounds, so their order matters. The third round sees
    // two service users and one with a password, and that one is enough to bring the form back
    // although --enable-login is false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        m_Client->setLogin(0, QLatin1String(c.user), QStringLiteral("RegOne"), CRegServer::eNotRegistered);
        m_Client->modify([&](CLoginSharedData& d) {
            d.m_UseAuthService = c.authService;
            d.m_Distributor = QStringLiteral("acme");
        });
        ASSERT_TRUE(m_Client->saveRegistrationData(false));
        // Takes the saved user out of the client again, and the next line its service flag.
        // Otherwise the dialog would find a login on the device itself, and the choice would not
        // rest on the stored rows alone.
        m_Client->setLogin(0, QString(), QStringLiteral("RegOne"), CRegServer::eNotRegistered);
        m_Client->modify([](CLoginSharedData& d) { d.m_UseAuthService = false; });
        load({QStringLiteral("--enable-login=false"), QStringLiteral("--enable-web-login=true")});
        EXPECT_EQ(startHost().state.lastShownPanel, c.panel);
        m_Host.reset();
    }
}

TEST_F(LoginDialogLogicTest, TheLicenceIsAskedForOnPackagedInstallations)
{
    // The two spellings differ in case on purpose: the type has to be recognised in either.
    for (const char* type : {"rpm", "Deb"}) {
        CTestSeam::setInstallTypeForTests(QLatin1String(type));
        load({});
        // The round before accepted the licence, so the setting is put back before the dialog
        // starts.
        settings()->setSetting(ESetting::EulaAccepted, false);
        EXPECT_EQ(startHost().state.lastShownPanel, KX_EULA_PANEL) << type;
        host().press(KX_EULA_DECLINE); // the host gives decline its meaning
        // The logic does nothing on decline: the licence page stays until the host acts or the
        // user accepts.
        EXPECT_EQ(host().page(), CLoginDialogImpl::LP_EULA);
        host().press(KX_EULA_ACCEPT);
        EXPECT_TRUE(settings()->getBool(ESetting::EulaAccepted));
        EXPECT_EQ(host().state.lastShownPanel, KX_LOGIN_PANEL);
        m_Host.reset();
        // A new dialog reads the stored acceptance and goes straight to the login.
        EXPECT_EQ(startHost().state.lastShownPanel, KX_LOGIN_PANEL) << "accepted once";
        m_Host.reset();
    }
    CTestSeam::setInstallTypeForTests(QStringLiteral(""));
    load({});
    EXPECT_EQ(startHost().state.lastShownPanel, KX_LOGIN_PANEL) << "no type: no licence page";
}

// ---- Input rules

TEST_F(LoginDialogLogicTest, Validators)
{
    struct Case
    {
        const char* what;
        bool valid;
        int phrase;
        QString argument;
    };
    // Shared by the two helpers below: fresh() empties it and hands it to a validator, and check()
    // reads it afterwards. This works because the arguments of check(), and with them the
    // validator, are evaluated before its body runs.
    CPhrase p;
    // Each check starts from an empty phrase (a passing check leaves it alone).
    const auto fresh = [&p]() -> CPhrase* {
        p = CPhrase();
        return &p;
    };
    const auto check = [&](bool valid, int phrase, const QString& argument, const char* what) {
        SCOPED_TRACE(what);
        // Return value and phrase must agree: a validator returns true exactly when it leaves the
        // phrase empty, so callers may go by either.
        EXPECT_EQ(valid, p.isEmpty());
        EXPECT_EQ(p.id, phrase);
        EXPECT_EQ(p.argument, argument);
        return valid;
    };
    // Phrase 23 stands for two faults, an address that is too short and one without an at sign,
    // while a missing address has its own phrase 22.
    check(CLoginDialogImpl::validateEmail(QStringLiteral("a@b.c"), fresh()), 23, QString(), "5-character address");
    check(CLoginDialogImpl::validateEmail(QStringLiteral("aa@b.cc"), fresh()), 0, QString(), "7-character address");
    check(CLoginDialogImpl::validateEmail(QString(), fresh()), 22, QString(), "no address");
    check(CLoginDialogImpl::validateEmail(QStringLiteral("aaaaaa"), fresh()), 23, QString(), "no at sign");
    // The second argument tells registration from login and moves the minimum length. Four
    // characters are refused for a registration, which needs 5, while a login name needs just 2.
    // The phrase carries the minimum as its argument.
    check(CLoginDialogImpl::validateUserNameText(QStringLiteral("abcd"), true, true, fresh()), 42, QStringLiteral("5"),
          "registration name of 4");
    check(CLoginDialogImpl::validateUserNameText(QString::fromUtf8("\xc3\xa4\xc3\xb6"), false, true, fresh()), 0,
          QString(), "login name of 2 code points");
    check(CLoginDialogImpl::validateUserNameText(QStringLiteral("a"), false, true, fresh()), 42, QStringLiteral("2"),
          "login name of 1");
    check(CLoginDialogImpl::validateUserNameText(QString(), false, false, fresh()), 41, QString(), "nothing picked");
    // Blanks alone count as no input.
    check(CLoginDialogImpl::validateRequired(QStringLiteral("  "), fresh()), 21, QString(), "blank name");
    // The length is checked only if the last argument is true, that is for new passwords. A login
    // must let a short password through, since the server decides whether it is right.
    check(CRegServer::validatePassword(QStringLiteral("x"), fresh(), false), 0, QString(), "login password of 1");
    check(CRegServer::validatePassword(QStringLiteral("1234567"), fresh(), true), 138, QStringLiteral("8"),
          "new password of 7");
    check(CRegServer::validatePassword(QStringLiteral("12345678"), fresh(), true), 0, QString(), "new password of 8");
    check(CRegServer::validateTemporaryPassword(QStringLiteral("abc"), fresh()), 142, QString(), "temporary of 3");
}

TEST_F(LoginDialogLogicTest, AnEmptyProviderCodeIsRequiredWithoutAServerCall)
{
    load({QStringLiteral("--enable-provider-panel=true"), QStringLiteral("--require-provider-code=true")});
    LoginRecordingHost& h = startHost();
    ASSERT_EQ(h.state.lastShownPanel, KX_PROV_PANEL);
    // Starting the dialog may already have sent requests; after clearing them the count belongs to
    // the button alone.
    m_Server->clearRequests();
    h.press(KX_PROV_CONT_LOGIN);
    EXPECT_EQ(h.alert(KX_PROV_ALERT)->popped, QList<int>{49});
    // The missing code is found before any request, and the page stays where it is with phrase 49.
    EXPECT_EQ(m_Server->requestCount(), 0);
    EXPECT_EQ(h.page(), CLoginDialogImpl::LP_PROVIDER);
}

// ---- Server conversations

TEST_F(LoginDialogLogicTest, ProviderCodeEqualButForCaseAsksOnce)
{
    load({QStringLiteral("--enable-provider-panel=true")});
    // The provider is known to the server in capitals, while the user types it in small letters
    // and later mixed.
    m_Server->addProvider(QStringLiteral("PARTNER"), QStringLiteral("partner"));
    LoginRecordingHost& h = startHost();
    h.field(KX_PROV_CODE)->text = QStringLiteral("partner");
    h.press(KX_PROV_CONT_LOGIN);
    ASSERT_EQ(h.state.lastShownPanel, KX_LOGIN_PANEL);
    // The pre-login for the code happens on leaving the provider page. The count is 1 here and
    // must still be 1 after the second visit.
    EXPECT_EQ(commandCount(QStringLiteral("prelogin")), 1);
    EXPECT_FALSE(h.button(KX_LOGIN_RETRY)->visible) << "retry only before the first pre-login";
    ASSERT_TRUE(h.button(KX_LOGIN_BACK)->visible);
    h.press(KX_LOGIN_BACK);
    ASSERT_EQ(h.state.lastShownPanel, KX_PROV_PANEL);
    h.field(KX_PROV_CODE)->text = QStringLiteral("Partner");
    // Leaves through the other button this time, so the saved request is shown to hold for the
    // registration as well as for the login.
    h.press(KX_PROV_CONT_REGISTER);
    EXPECT_EQ(h.state.lastShownPanel, KX_REG_PANEL);
    EXPECT_EQ(commandCount(QStringLiteral("prelogin")), 1);
    EXPECT_EQ(h.button(KX_REG_LOGIN)->text, CPhrase(143).text()) << "back to the provider page";
}

// A fixed code cannot be changed by the user, so the field is hidden, and the configured default
// is not put into it either.
TEST_F(LoginDialogLogicTest, FixedProviderCodeIsHiddenAndEmpty)
{
    load({QStringLiteral("--enable-provider-panel=true"), QStringLiteral("--fixed-provider-code=true"),
          QStringLiteral("--default-provider-code=ACME")});
    LoginRecordingHost& h = startHost();
    EXPECT_FALSE(h.field(KX_PROV_CODE)->visible);
    EXPECT_TRUE(h.field(KX_PROV_CODE)->text.isEmpty());
}

TEST_F(LoginDialogLogicTest, LoginResultCodes)
{
    // Two accounts share this address, which makes a login by address ambiguous and leads to the
    // list of users further down.
    const QString shared = QStringLiteral("twice@example.org");
    m_Server->addAccount(QStringLiteral("anna.one"), shared);
    m_Server->addAccount(QStringLiteral("anna.two"), shared);
    m_Server->addAccount(QStringLiteral("bert"));
    // The test server is given the hashed form of the password, so "right" matches after the
    // client has hashed it and "wrong" does not.
    m_Server->setAccountPassword(QStringLiteral("bert"), CRegServer::md5Password(QStringLiteral("right")));
    LoginRecordingHost& h = startHost();

    typeLogin(QStringLiteral("nobody.here"), QStringLiteral("pw"));
    h.press(KX_LOGIN_LOGIN);
    // value(0) gives 0 on an empty list, so a message that never came fails the check instead of
    // ending the test run.
    EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->popped.value(0), 46);
    EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->last.argument, QStringLiteral("nobody.here"));
    // A page's message reaches the host as a sentence, with its period.
    EXPECT_FALSE(h.alert(KX_LOGIN_ALERT)->last.withoutPeriod);
    EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->last.toString(), QStringLiteral("User \"nobody.here\" is unknown."));

    // Emptied before each further attempt, so that the first entry is the answer to that attempt.
    h.alert(KX_LOGIN_ALERT)->popped.clear();
    typeLogin(QStringLiteral("bert"), QStringLiteral("wrong"));
    h.press(KX_LOGIN_LOGIN);
    EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->popped.value(0), 53);
    EXPECT_TRUE(h.button(KX_LOGIN_LOGIN)->enabled) << "enabled again after the answer";

    // An address of several users fills both server lists.
    typeLogin(shared, QStringLiteral("pw"));
    h.press(KX_LOGIN_LOGIN);
    for (int id : {KX_LOGIN_USER_LIST, KX_PWD_USER_LIST}) {
        RecSelector* list = h.selector(id);
        // Four entries for two users: they stand at 1 and 2, between a first entry and the last
        // one at 3, which returns to typing. The value is the bare user name, and only the visible
        // text adds the address.
        ASSERT_EQ(list->count(), 4) << id;
        EXPECT_EQ(list->values.mid(1, 2), (QStringList{QStringLiteral("anna.one"), QStringLiteral("anna.two")}));
        EXPECT_EQ(list->texts.value(1), QStringLiteral("anna.one <%1>").arg(shared));
        EXPECT_TRUE(list->visible);
    }
    EXPECT_FALSE(h.field(KX_LOGIN_USER_NAME)->visible);
    EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->last.id, 45);
    EXPECT_EQ(h.state.lastFocus, int(KX_LOGIN_USER_LIST));
    // The last entry goes back to typing a name.
    h.selector(KX_LOGIN_USER_LIST)->pick(3);
    EXPECT_TRUE(h.field(KX_LOGIN_USER_NAME)->visible);
    EXPECT_FALSE(h.selector(KX_LOGIN_USER_LIST)->visible);
    EXPECT_EQ(h.state.lastFocus, int(KX_LOGIN_USER_NAME));

    // From here on the server answers each connect with this status, whatever name and password
    // are sent.
    m_Server->setReply(QStringLiteral("connect"), "<status>-25</status>");
    h.alert(KX_LOGIN_ALERT)->popped.clear();
    typeLogin(QStringLiteral("bert"), QStringLiteral("right"));
    h.press(KX_LOGIN_LOGIN);
    EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->popped.value(0), 145);
}

// The answers about the device: a device gone resets the user fields of both
// pages, says why and puts the keyboard back into the name; a device the
// server knows already counts as logged in, and the activation check takes
// over (here it finds no device of this login and says so on the form).
TEST_F(LoginDialogLogicTest, LoginResultCodesOfTheDevice)
{
    m_Server->addAccount(QStringLiteral("bert"), QStringLiteral("bert@example.org"));
    struct Case
    {
        int code;
        QList<int> popped;
        int focus; // -1: any
        int page;
        bool fieldsReset;
    };
    const Case cases[] = {
        {-10, {86}, KX_LOGIN_USER_NAME, CLoginDialogImpl::LP_LOGIN, true},
        {-1008, {111}, KX_LOGIN_USER_NAME, CLoginDialogImpl::LP_LOGIN, true},
        // Not the server's "Device already exists." (83): the activation check's answer.
        {-7, {76}, -1, CLoginDialogImpl::LP_LOGIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each round starts from a device without a login, as the answer of the round before may
        // have changed the client's state.
        m_Client->setLogin(0, QString(), QStringLiteral("RegOne"), CRegServer::eNotRegistered);
        LoginRecordingHost& h = startHost();
        ASSERT_EQ(h.page(), CLoginDialogImpl::LP_LOGIN);
        m_Server->setReply(QStringLiteral("connect"), QStringLiteral("<status>%1</status>").arg(c.code).toUtf8());
        // Both pages' names as a picked user leaves them.
        h.field(KX_LOGIN_USER_NAME)->readOnly = true;
        h.field(KX_PWD_USER_NAME)->readOnly = true;
        typeLogin(QStringLiteral("bert"), QStringLiteral("pw"));
        // A value that is no control's id: a focus found later must have been set by the button
        // press.
        h.state.lastFocus = -1;
        h.alert(KX_LOGIN_ALERT)->popped.clear();
        const int connects = commandCount(QStringLiteral("connect"));
        h.press(KX_LOGIN_LOGIN);
        // Exactly one connect per press; an answer about the device must not make the dialog try
        // again by itself.
        EXPECT_EQ(commandCount(QStringLiteral("connect")), connects + 1);
        EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->popped, c.popped);
        if (c.focus >= 0) {
            EXPECT_EQ(h.state.lastFocus, c.focus);
        }
        EXPECT_EQ(h.finished, 0);
        EXPECT_EQ(h.page(), c.page);
        EXPECT_TRUE(h.button(KX_LOGIN_LOGIN)->enabled) << "enabled again after the answer";
        // Read-only was set on both pages above, so a field that can be edited again was reset by
        // the logic. With -7 both fields must stay as they were.
        EXPECT_EQ(!h.field(KX_LOGIN_USER_NAME)->readOnly, c.fieldsReset);
        EXPECT_EQ(!h.field(KX_PWD_USER_NAME)->readOnly, c.fieldsReset);
        m_Server->setReply(QStringLiteral("connect"), QByteArray());
        m_Host.reset();
    }
}

// A device never registered talks to the registration server its command
// line names (its key and list fetched from that address) before the first
// pre-login; an address where nothing answers is said on the page, and the
// retry tries the address again.
TEST_F(LoginDialogLogicTest, ANewDeviceTalksToTheServerItsCommandLineNames)
{
    m_Client->setLogin(0, QString(), QString(), CRegServer::eNotRegistered);
    // Gives the client a pre-login state that names another server, Nowhere, so the later switch
    // to RegOne can only come from the address on the command line.
    ASSERT_TRUE(m_Client->setPreLoginState(QString(), "[Nowhere]\nreg-server-url=http://127.0.0.1:1/reg/\n",
                                           QStringLiteral("Nowhere"), QStringLiteral("test")));
    m_Client->savePreLoginState();
    // Without its key the client cannot go on with what an earlier contact left behind and has to
    // fetch it from the server again.
    regTestRemoveKey(m_Server->keyName());
    CTestSeam::setRegServerAddressForTests(QStringLiteral("http://127.0.0.1:1/"));
    LoginRecordingHost& h = startHost();
    ASSERT_EQ(h.state.lastShownPanel, KX_LOGIN_PANEL);
    EXPECT_EQ(h.alert(KX_LOGIN_ALERT)->popped.value(0), int(CRegServerChoice::ePhraseUnreachable));
    EXPECT_FALSE(h.field(KX_LOGIN_USER_NAME)->enabled);
    // No pre-login is sent while the server is unknown, and the name field stays locked until
    // there is one to log in to.
    EXPECT_EQ(commandCount(QStringLiteral("prelogin")), 0);

    // The address changes while the dialog is open. The retry has to read it again and not reuse
    // the one that failed.
    CTestSeam::setRegServerAddressForTests(m_Server->serviceUrl());
    h.press(KX_LOGIN_RETRY);
    EXPECT_EQ(m_Client->getRegServerName(), QStringLiteral("RegOne"));
    EXPECT_TRUE(m_Server->commands().contains(QStringLiteral("getRegServerList")));
    EXPECT_EQ(commandCount(QStringLiteral("prelogin")), 1);
    EXPECT_TRUE(h.field(KX_LOGIN_USER_NAME)->enabled);
    EXPECT_FALSE(h.button(KX_LOGIN_RETRY)->visible);
}

// The address to open comes from the server's answer and is filtered by its scheme: a file address
// is ignored, an https one is passed to the host. The refused case comes first, so the list is
// still empty when the allowed one is checked.
TEST_F(LoginDialogLogicTest, OnlyWebAddressesAreOpened)
{
    m_Server->addAccount(QStringLiteral("carla"));
    m_Server->setReply(QStringLiteral("connect"), "<status>-3</status><url>file:///etc/passwd</url>");
    LoginRecordingHost& h = startHost();
    typeLogin(QStringLiteral("carla"), QStringLiteral("pw"));
    h.press(KX_LOGIN_LOGIN);
    EXPECT_TRUE(h.opened.isEmpty());
    m_Server->setReply(QStringLiteral("connect"), "<status>-3</status><url>https://example.org/help</url>");
    h.press(KX_LOGIN_LOGIN);
    EXPECT_EQ(h.opened, QStringList{QStringLiteral("https://example.org/help")});
}

// ---- Registration and activation

TEST_F(LoginDialogLogicTest, RegisterCheckActivationAndFinish)
{
    // A name of its own for this test, so the registration does not meet an account of that name
    // from elsewhere.
    const QString user = regTestUniqueUser("newbie");
    // Keeps the new account waiting, without which the dialog would have no activation page to
    // stay on.
    m_Server->setActivationPending(true);
    LoginRecordingHost& h = startHost();
    h.press(KX_LOGIN_REGISTER);
    ASSERT_EQ(h.state.lastShownPanel, KX_REG_PANEL);
    typeRegistration(user, QStringLiteral("new@example.org"), QStringLiteral("long enough"));
    h.press(KX_REG_REGISTER);
    ASSERT_EQ(h.page(), CLoginDialogImpl::LP_ACTIVATION);
    // Reaching the activation page starts the periodic check, one every 60 seconds.
    EXPECT_EQ(h.timerSeconds, 60);
    EXPECT_EQ(h.button(KX_ACT_LOGIN)->text, QStringLiteral("<< Registration")) << "a label, no sentence";
    EXPECT_EQ(h.message(KX_ACT_INFO)->phrase.id, 20);
    EXPECT_EQ(h.message(KX_ACT_INFO)->phrase.argument, QStringLiteral("new@example.org"));

    // A tick checks quietly; a press says "not activated".
    const int checks = commandCount(QStringLiteral("isActivated"));
    h.tick();
    // The tick asks the server once, just as a press does, but an unchanged state brings no
    // message; otherwise the page would pop one up every minute.
    EXPECT_EQ(commandCount(QStringLiteral("isActivated")), checks + 1);
    EXPECT_TRUE(h.alert(KX_ACT_ALERT)->popped.isEmpty());
    h.press(KX_ACT_CHECK);
    EXPECT_EQ(h.alert(KX_ACT_ALERT)->popped, QList<int>{25});
    EXPECT_EQ(h.timerSeconds, 60);

    // Resending names the address.
    h.press(KX_ACT_RESEND);
    EXPECT_EQ(h.alert(KX_ACT_ALERT)->last.id, 17);
    EXPECT_EQ(commandCount(QStringLiteral("getactivation")), 1);

    // Leaving stops the checks; the same registration again asks no server.
    h.press(KX_ACT_LOGIN);
    // 0 means that the timer is stopped. It must not go on asking once the page has been left.
    EXPECT_EQ(h.timerSeconds, 0);
    EXPECT_EQ(h.page(), CLoginDialogImpl::LP_REGISTRATION);
    const int registers = commandCount(QStringLiteral("register"));
    typeRegistration(user, QStringLiteral("new@example.org"), QStringLiteral("long enough"));
    h.press(KX_REG_REGISTER);
    // The same data was registered already, so the dialog returns to the waiting activation. A
    // second request would try to create the account twice.
    EXPECT_EQ(commandCount(QStringLiteral("register")), registers);
    EXPECT_EQ(h.page(), CLoginDialogImpl::LP_ACTIVATION);
    h.tick();
    h.state.lastShownPanel = -1;
    m_Host->press(KX_ACT_LOGIN);
    // The host's timer can still fire once after the page was left. On another page the tick
    // starts no new interval.
    h.tick();
    EXPECT_EQ(h.timerSeconds, 0) << "a tick elsewhere only stops the timer";

    typeRegistration(user, QStringLiteral("new@example.org"), QStringLiteral("long enough"));
    h.press(KX_REG_REGISTER);
    // The activation happens on the server while the page is open, and the next check finds it,
    // says so with phrase 26 and finishes the dialog.
    m_Server->setActivationPending(false);
    h.press(KX_ACT_CHECK);
    EXPECT_EQ(h.alert(KX_ACT_ALERT)->last.id, 26);
    EXPECT_EQ(h.finished, 1);
    EXPECT_EQ(m_Client->getLoginStatus(), CRegServer::eLoggedIn);
}

// The counterpart of the repeated registration: the login was answered with a pending activation,
// so entering the same name and password again returns to that page. The count of connects before
// and after shows that the server was not asked.
TEST_F(LoginDialogLogicTest, TheSameLoginAfterActivationAsksNoServer)
{
    m_Server->addAccount(QStringLiteral("dora"), QStringLiteral("dora@example.org"));
    m_Server->setActivationPending(true);
    LoginRecordingHost& h = startHost();
    typeLogin(QStringLiteral("dora"), QStringLiteral("pw"));
    h.press(KX_LOGIN_LOGIN);
    ASSERT_EQ(h.page(), CLoginDialogImpl::LP_ACTIVATION);
    // The way back is labelled for the page the user came from, here the login, where a new
    // registration shows "<< Registration".
    EXPECT_EQ(h.button(KX_ACT_LOGIN)->text, CPhrase(38).text());
    h.press(KX_ACT_LOGIN);
    ASSERT_EQ(h.page(), CLoginDialogImpl::LP_LOGIN);
    const int connects = commandCount(QStringLiteral("connect"));
    typeLogin(QStringLiteral("dora"), QStringLiteral("pw"));
    h.press(KX_LOGIN_LOGIN);
    EXPECT_EQ(commandCount(QStringLiteral("connect")), connects);
    EXPECT_EQ(h.page(), CLoginDialogImpl::LP_ACTIVATION);
}

TEST_F(LoginDialogLogicTest, ProfilePageIsPrefilledAndContinuesWhenValid)
{
    // Not a setting of the command line: the installation's INI file.
    ASSERT_TRUE(qmWriteFile(iniPath(), "[Settings]\nrequire-profile = true\n"));
    // The file must be written before this call, which reads it; the dialog then finds the profile
    // required.
    load({});
    ASSERT_TRUE(settings()->getBool(ESetting::RequireProfile));
    // The device is logged in already, and still the dialog does not finish: the required profile
    // holds it until the page is complete.
    storeLogin(CRegServer::eLoggedIn);
    m_Client->modify([](CLoginSharedData& d) { d.m_UserEmail = QStringLiteral("kim@example.org"); });
    LoginRecordingHost& h = startHost(true);
    ASSERT_EQ(h.page(), CLoginDialogImpl::LP_PROFILE);
    EXPECT_EQ(h.finished, 0);
    EXPECT_EQ(h.field(KX_PROF_EMAIL)->text, QStringLiteral("kim@example.org"));
    // The address is prefilled from the login but the name is missing, so Continue stays disabled
    // until one is typed.
    EXPECT_FALSE(h.button(KX_PROF_CONTINUE)->enabled);
    h.field(KX_PROF_NAME)->type(QStringLiteral("Kim Example"));
    EXPECT_TRUE(h.button(KX_PROF_CONTINUE)->enabled);
    // Five characters are too short for an address, the same rule and phrase 23 as in the
    // validator checks. The button is judged again on each change, so it goes off here and comes
    // back with the valid address.
    h.field(KX_PROF_EMAIL)->type(QStringLiteral("a@b.c"));
    EXPECT_FALSE(h.button(KX_PROF_CONTINUE)->enabled);
    EXPECT_EQ(h.field(KX_PROF_EMAIL)->highlight.id, 23);
    h.field(KX_PROF_EMAIL)->type(QStringLiteral("kim@example.org"));
    h.press(KX_PROF_CONTINUE);
    EXPECT_EQ(h.finished, 1);
    EXPECT_EQ(m_Client->getProfileName(), QStringLiteral("Kim Example"));
}

// ---- Page controls

TEST_F(LoginDialogLogicTest, ExpiredExternalLoginLeavesOnlyTheWebLogin)
{
    // The provider page is enabled so that there is a page to go back to; the hidden Back buttons
    // below then result from the wrong password.
    load({QStringLiteral("--enable-web-login=true"), QStringLiteral("--enable-provider-panel=true")});
    // The last argument marks the login as one of the authentication service. Its password cannot
    // be renewed with the form, which is why the web login is shown.
    storeLogin(CRegServer::ePasswordWrong, true, true);
    LoginRecordingHost& h = startHost();
    EXPECT_EQ(h.state.lastShownPanel, KX_WEB_LOGIN_PANEL);
    EXPECT_EQ(h.alert(KX_WEB_LOGIN_ALERT)->popped, QList<int>{12});
    EXPECT_FALSE(h.button(KX_WEB_LOGIN_BACK)->visible) << "no way back while the password is wrong";
    // The form can still be reached, but everything on it that could start another login, a new
    // password or a registration is disabled.
    h.press(KX_WEB_LOGIN_SWITCH);
    ASSERT_EQ(h.state.lastShownPanel, KX_LOGIN_PANEL);
    EXPECT_FALSE(h.button(KX_LOGIN_LOGIN)->enabled);
    EXPECT_FALSE(h.button(KX_LOGIN_SET_NEW_PWD)->enabled);
    EXPECT_FALSE(h.field(KX_LOGIN_USER_NAME)->enabled);
    EXPECT_FALSE(h.button(KX_LOGIN_BACK)->visible);
    EXPECT_FALSE(h.button(KX_LOGIN_REGISTER)->enabled);
}

TEST_F(LoginDialogLogicTest, NewPasswordFormBeforeAndAfterTheTemporaryPassword)
{
    m_Server->addAccount(QStringLiteral("emil"), QStringLiteral("emil@example.org"));
    LoginRecordingHost& h = startHost();
    // With a name in the field the page could ask for a temporary password right away; empty, it
    // has to open without a request.
    h.field(KX_LOGIN_USER_NAME)->text = QString();
    h.press(KX_LOGIN_SET_NEW_PWD);
    ASSERT_EQ(h.state.lastShownPanel, KX_PWD_PANEL);
    EXPECT_EQ(commandCount(QStringLiteral("sendPasswd")), 0) << "no name, no request";
    for (int id : {KX_PWD_TEMP, KX_PWD_NEW, KX_PWD_REPEAT})
        EXPECT_FALSE(h.field(id)->enabled) << id;
    EXPECT_FALSE(h.button(KX_PWD_SET_AND_LOGIN)->enabled);
    EXPECT_TRUE(h.button(KX_PWD_SEND_TEMP)->enabled);
    // While sending is the one useful step, its button is the page's default; the fields for the
    // new password wait for the temporary one.
    EXPECT_GT(h.button(KX_PWD_SEND_TEMP)->defaults, 0);

    h.field(KX_PWD_USER_NAME)->type(QStringLiteral("emil"));
    h.press(KX_PWD_SEND_TEMP);
    EXPECT_EQ(commandCount(QStringLiteral("sendPasswd")), 1);
    EXPECT_EQ(h.alert(KX_PWD_ALERT)->last.id, 44);
    // Sending unlocks the second half of the page and puts the keyboard where the mailed password
    // goes.
    EXPECT_TRUE(h.field(KX_PWD_TEMP)->enabled);
    EXPECT_EQ(h.state.lastFocus, int(KX_PWD_TEMP));

    // A temporary password of three characters never reaches the server.
    const int requests = m_Server->requestCount();
    h.field(KX_PWD_TEMP)->type(QStringLiteral("abc"));
    h.field(KX_PWD_NEW)->type(QStringLiteral("brand new pw"));
    h.field(KX_PWD_REPEAT)->type(QStringLiteral("brand new pw"));
    h.press(KX_PWD_SET_AND_LOGIN);
    // The same phrase as the validator gives for "abc". The two new passwords match and are long
    // enough, so the temporary one is the reason for the refusal.
    EXPECT_EQ(h.alert(KX_PWD_ALERT)->last.id, 142);
    EXPECT_EQ(m_Server->requestCount(), requests);
}

// ---- Web pages

TEST_F(LoginDialogLogicTest, WebPagesLoadOnceAndFollowTheirElements)
{
    // Both variants are plain "true", so the dialog opens with the form and the web page is loaded
    // only when the switch is pressed.
    load({QStringLiteral("--enable-web-login=true"), QStringLiteral("--enable-web-registration=true")});
    LoginRecordingHost& h = startHost();
    h.press(KX_LOGIN_SWITCH);
    RecBrowser* view = h.browser(KX_WEB_LOGIN_BROWSER);
    ASSERT_EQ(view->loads, 1);
    EXPECT_TRUE(view->url.contains(QLatin1String("page=login"))) << qPrintable(view->url);
    h.press(KX_WEB_LOGIN_RETRY);
    EXPECT_EQ(view->loads, 1) << "the same page is not loaded again";

    // The load the logic asked for keeps the message; a link clears it.
    view->pageLoading();
    h.message(KX_WEB_LOGIN_MESSAGE)->phrase = CPhrase(50);
    view->pageLoaded();
    EXPECT_EQ(h.message(KX_WEB_LOGIN_MESSAGE)->phrase.id, 50);
    // The first pageLoading() belonged to the load the logic had asked for. This second one has no
    // such request behind it, so it counts as the user following a link, and the old message no
    // longer fits.
    view->pageLoading();
    EXPECT_TRUE(h.message(KX_WEB_LOGIN_MESSAGE)->phrase.isEmpty());

    // A page that names the registration moves there in the same view.
    view->elements.insert(QStringLiteral("kx_login_page"), QStringLiteral("register"));
    // The elements of a page are looked at when it has finished loading; putting one in has no
    // effect until then.
    view->pageLoaded();
    EXPECT_EQ(h.state.lastShownPanel, KX_WEB_REG_PANEL);
    // The registration page takes over the login's view instead of loading its own. Whatever the
    // user has open in the browser therefore survives the change of page, and the load count stays
    // 0.
    EXPECT_EQ(h.browser(KX_WEB_REG_BROWSER)->viewOf, view);
    EXPECT_EQ(h.browser(KX_WEB_REG_BROWSER)->loads, 0);
    // Naming the page already shown changes nothing.
    const int shown = h.state.shownPanels.size();
    // The shared view still names "register", so without a check for the current page each
    // finished load would show the panel again.
    h.browser(KX_WEB_REG_BROWSER)->pageLoaded();
    EXPECT_EQ(h.state.shownPanels.size(), shown);
}

TEST_F(LoginDialogLogicTest, TokenLoginStoresTheProfileAlsoOnTheActivationPage)
{
    load({QStringLiteral("--enable-web-login=default")});
    m_Server->addAccount(QStringLiteral("fritz"), QStringLiteral("fritz@example.org"));
    m_Server->addAuthToken(QStringLiteral("token-1"), QStringLiteral("fritz"));
    m_Server->setActivationPending(true);
    LoginRecordingHost& h = startHost();
    ASSERT_EQ(h.state.lastShownPanel, KX_WEB_LOGIN_PANEL);
    RecBrowser* view = h.browser(KX_WEB_LOGIN_BROWSER);
    // The profile name is present before the token is. A page without a token must be left alone,
    // however many other elements it has.
    view->elements.insert(QStringLiteral("kx_profile_name"), QStringLiteral("Fritz <b>Bold</b>"));
    view->pageLoaded();
    EXPECT_EQ(commandCount(QStringLiteral("connect")), 0) << "no token, no login";

    view->elements.insert(QStringLiteral("kx_authentication_token"), QStringLiteral("token-1"));
    view->elements.insert(QStringLiteral("kx_registration_server"), QStringLiteral("RegOne"));
    view->elements.insert(QStringLiteral("kx_distributor_code"), QStringLiteral("acme"));
    // Now the token is there too, so this load logs in. The pending activation leads to the
    // activation page and not to the end of the dialog, and the profile name has to be stored all
    // the same.
    view->pageLoaded();
    ASSERT_EQ(h.page(), CLoginDialogImpl::LP_ACTIVATION);
    EXPECT_EQ(m_Client->getVisibleUserName(), QStringLiteral("fritz"));
    EXPECT_EQ(m_Client->getProfileName(), QStringLiteral("Fritz <b>Bold</b>")) << "kept as the plain text it was";

    // A refused token says why on the page.
    m_Host.reset();
    // The first part logged the client in; without this the new dialog would not start at the web
    // login.
    m_Client->setLogin(0, QString(), QStringLiteral("RegOne"), CRegServer::eNotRegistered);
    LoginRecordingHost& again = startHost();
    RecBrowser* second = again.browser(KX_WEB_LOGIN_BROWSER);
    second->elements.insert(QStringLiteral("kx_authentication_token"), QStringLiteral("forged"));
    second->pageLoaded();
    // page() reports LP_LOGIN for the web variant as well, so the refusal leaves the user on the
    // page where the token was sent, and the message appears in that variant's own alert.
    EXPECT_EQ(again.page(), CLoginDialogImpl::LP_LOGIN);
    EXPECT_FALSE(again.alert(KX_WEB_LOGIN_ALERT)->popped.isEmpty());
}
