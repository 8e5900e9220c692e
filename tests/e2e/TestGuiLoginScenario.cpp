// New users meet the desktop program's login dialog on a virtual X server,
// as they would: the registration test server runs as a process of its own
// on 127.0.0.1 and is named by its address on the command line; a scripted
// web server in the test serves the web login's pages. The window is driven
// by keys and clicks, and what it shows is read from its screen records.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "QmGuiNewUser.h"
#include "QmGuiSession.h"
#include "QmGuiTestSetup.h"
#include "QmHeadless.h"
#include "QmHeadlessAccount.h"
#include "QmScriptedHttpServer.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"

namespace guiloginscenariotest {

const QString kPassword = QStringLiteral("e2e secret");
// A screen comes within seconds; under the sanitizers on a loaded machine it
// may take much longer.
constexpr int kScreenWaitMs = 3 * 60 * 1000;

class GuiLoginScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QM_GUI_SKIP_WITHOUT_TOOLS();
        ASSERT_TRUE(qmGuiStartRegServer(m_Reg));
        ASSERT_TRUE(m_Reg.command(qmGuiPreloginReply(qmHeadlessListGroup(m_Reg))));
        m_Session = std::make_unique<QmGuiSession>(windowFolder());
        ASSERT_TRUE(m_Session->startDisplay());
    }
    void TearDown() override
    {
        if (!m_Session)
            return;
        // The login's server conversations never block the window's thread
        // (the kernel asserts against it, and the window would stand still).
        const QString log = m_Session->log();
        const int blocking = log.indexOf(QStringLiteral("ASSERT: \"!kxCheckGuiThread()\""));
        EXPECT_LT(blocking, 0) << "a server conversation on the GUI thread: "
                               << qPrintable(log.mid(std::max(0, blocking - 3000), 3200));
        if (HasFailure()) {
            QStringList folders {m_Session->records(), m_Reg.header(QStringLiteral("root"))};
            for (const auto& user : m_Users)
                folders << user->root();
            const QString kept = qmHeadlessKeepFailure(QStringLiteral("GuiLoginScenarioTest"), folders,
                {{QStringLiteral("window-output.txt"), m_Session->output()},
                    {QStringLiteral("window-log.txt"), m_Session->log()}});
            ADD_FAILURE() << "data folders, logs, records and the server store kept in " << qPrintable(kept);
        }
        m_Session.reset();
    }

    QString windowFolder() const { return m_Dir.filePath(QStringLiteral("window")); }
    QmGuiSession& window() { return *m_Session; }

    // A user of the machine who never ran the program.
    QmHeadlessClient& newUser(const QString& name)
    {
        m_Users.push_back(std::make_unique<QmHeadlessClient>(name, m_Dir.path()));
        QmHeadlessClient& user = *m_Users.back();
        QDir().mkpath(user.root() + QStringLiteral("/shared"));
        qmGuiUprightWindow(user.home());
        qmWriteFile(iniFile(user), QByteArray());
        return user;
    }
    static QString iniFile(const QmHeadlessClient& user) { return user.root() + QStringLiteral("/shared/quillmere.ini"); }

    // The program for the user, told the registration server's address as
    // an installation's start menu entry would.
    void startProgram(const QmHeadlessClient& user, const QStringList& more = {})
    {
        ASSERT_TRUE(window().startProgram(user, iniFile(user),
            QStringList {QStringLiteral("--registration-server=") + m_Reg.baseUrl() + QStringLiteral("/reg/"),
                QStringLiteral("--show-introduction=false"), QStringLiteral("--show-tutorial=false")}
                + more));
    }
    // Ends the user's program in order, as a second start asked to shut it
    // down does; its exit code.
    int stopProgram(const QmHeadlessClient& user)
    {
        QProcessEnvironment environment = qmProgramEnvironment(user.home(), user.runtime());
        environment.insert(QStringLiteral("DISPLAY"),
            QLatin1Char(':') + QString::fromLatin1(qmReadFile(windowFolder() + QStringLiteral("/display")).trimmed()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(user.home());
        second.start(QStringLiteral(QM_HEADLESS_PROGRAM), {QStringLiteral("shutdown")});
        if (!second.waitForFinished(kScreenWaitMs))
            second.kill();
        return window().waitForExit(kScreenWaitMs);
    }

    // Runs the action and waits for the record it brings, with its texts.
    void step(const QString& record, const std::function<bool()>& action, const QStringList& keyTexts = {})
    {
        window().forget(record);
        ASSERT_TRUE(action()) << "the action before " << qPrintable(record) << " failed";
        ASSERT_TRUE(window().await(record, keyTexts, kScreenWaitMs))
            << qPrintable(record) << " never showed " << qPrintable(keyTexts.join(QStringLiteral(", ")))
            << "; it showed: " << qPrintable(window().textList(record).join(QStringLiteral(" | ")));
    }
    // The login page once the registration server answered its first
    // question: its inputs are enabled and it offers no "Retry".
    void awaitLoginForm(const QString& record)
    {
        ASSERT_TRUE(qmWaitFor(
            [&] {
                const QStringList shown = window().textList(record);
                return (window().hasPicture(record) && !shown.isEmpty() && !shown.contains(QStringLiteral("Retry")))
                    || !window().isRunning();
            },
            kScreenWaitMs))
            << qPrintable(window().textList(record).join(QStringLiteral(" | ")));
        ASSERT_TRUE(window().isRunning()) << qPrintable(window().output());
    }
    // Clicks the field by the text it shows while empty and types into it.
    bool fill(const QString& record, const QString& field, const QString& text)
    {
        return window().click(record, field) && window().type(text);
    }
    // How often the program's log says the login dialog was asked for.
    int loginDialogs() const { return m_Session->log().count(QStringLiteral("login dialog requested")); }

    QmTestDir m_Dir;
    QmHeadlessServerProcess m_Reg;
    std::vector<std::unique_ptr<QmHeadlessClient>> m_Users;
    std::unique_ptr<QmGuiSession> m_Session;
};

// A new user registers; the registration server holds the activation back
// until the test lets it through; "Check Activation" then opens the Space
// list, and the next start of the program shows no login dialog.
TEST_F(GuiLoginScenarioTest, ANewUserRegistersIsActivatedAndStaysLoggedIn)
{
    QmHeadlessClient& user = newUser(QStringLiteral("carol"));
    ASSERT_TRUE(m_Reg.command("status isActivated 1"));
    startProgram(user);
    const QString login = QStringLiteral("kx_login_panel");
    const QString registration = QStringLiteral("kx_reg_panel");
    ASSERT_NO_FATAL_FAILURE(awaitLoginForm(login));
    ASSERT_NO_FATAL_FAILURE(step(registration, [&] { return window().click(login, QStringLiteral("Register Now")); },
        {QStringLiteral("I accept the terms and conditions")}));
    ASSERT_TRUE(fill(registration, QStringLiteral("Username"), QStringLiteral("carol")));
    ASSERT_TRUE(fill(registration, QStringLiteral("Email address"), QStringLiteral("carol@example.org")));
    ASSERT_TRUE(fill(registration, QStringLiteral("Password"), kPassword));
    ASSERT_TRUE(fill(registration, QStringLiteral("Repeat Password"), kPassword));
    // The terms, read and accepted, enable the registration.
    ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("kx_reg_terms_page"),
        [&] { return window().click(registration, QStringLiteral("I accept the terms and conditions")); }));
    ASSERT_NO_FATAL_FAILURE(step(registration,
        [&] { return window().click(QStringLiteral("kx_reg_terms_page"), QStringLiteral("Accept")); }));
    const QString activation = QStringLiteral("kx_act_panel");
    ASSERT_NO_FATAL_FAILURE(step(activation, [&] { return window().click(registration, QStringLiteral("Register")); },
        {QStringLiteral("Check Activation")}));

    // The user follows the link of the activation e-mail: the server now
    // says the account is active.
    ASSERT_TRUE(m_Reg.command("reply isActivated "
        + QByteArray("<intresult>0</intresult><shadowkey>fresh-shadow</shadowkey>").toBase64()));
    ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("spaces"),
        [&] { return window().click(activation, QStringLiteral("Check Activation")); },
        {QStringLiteral("Active Spaces")}));
    EXPECT_EQ(loginDialogs(), 1);
    ASSERT_EQ(stopProgram(user), 0) << qPrintable(window().output());

    // Started again, the program goes straight to the Space list.
    QDir(window().records()).removeRecursively();
    QDir().mkpath(window().records());
    startProgram(user);
    ASSERT_TRUE(window().await(QStringLiteral("spaces"), {QStringLiteral("Active Spaces")}, kScreenWaitMs))
        << qPrintable(window().output());
    EXPECT_EQ(loginDialogs(), 1) << "the second start asked for a login";
    EXPECT_TRUE(QDir(window().records()).entryList({QStringLiteral("kx_*")}, QDir::Files).isEmpty())
        << qPrintable(QDir(window().records()).entryList(QDir::Files).join(QLatin1Char(' ')));
    EXPECT_EQ(stopProgram(user), 0) << qPrintable(window().output());
}

// Another user logs in on the web login's own form (the test's window draws
// with the 2D renderer, which shows no web page): the name and password go to the web page as typed,
// its answer carries a token the registration server takes for the user.
TEST_F(GuiLoginScenarioTest, AnotherUserLogsInOnTheWebLoginForm)
{
    const QString name = QStringLiteral("dave & co");
    const QString password = QStringLiteral("p&ss <word>");
    ASSERT_TRUE(m_Reg.command("account dave"));
    ASSERT_TRUE(m_Reg.command("password dave " + password.toUtf8()));
    QmScriptedHttpServer pages;
    ASSERT_TRUE(pages.start());
    pages.script(QStringLiteral("GET /web/"),
        QmScriptedHttpServer::reply(200, "<html><body><form method=\"post\"></form></body></html>",
            {{QStringLiteral("Content-Type"), QStringLiteral("text/html")}}));
    pages.script(QStringLiteral("POST /web/"),
        QmScriptedHttpServer::reply(200,
            "<html><body><input type=\"hidden\" id=\"kx_authentication_token\" value=\"token-of-dave\"></body></html>",
            {{QStringLiteral("Content-Type"), QStringLiteral("text/html")}}));
    // The first answer of the registration server names its web pages; the
    // token stands for dave.
    const QByteArray list = qmHeadlessListGroup(m_Reg) + "redirector-url=" + pages.baseUrl().toUtf8() + "/web/\n";
    ASSERT_TRUE(m_Reg.command(qmGuiPreloginReply(list)));
    ASSERT_TRUE(m_Reg.command("reply authenticate "
        + QByteArray("<status>0</status><username>dave</username><md5password>" + CRegServer::md5Password(password).toUtf8()
              + "</md5password>")
              .toBase64()));

    QmHeadlessClient& user = newUser(QStringLiteral("dave"));
    startProgram(user, {QStringLiteral("--enable-web-login=default")});
    const QString web = QStringLiteral("kx_web_login_panel");
    ASSERT_TRUE(window().await(web, {QStringLiteral("Standard login")}, kScreenWaitMs)) << qPrintable(window().output());
    ASSERT_TRUE(qmWaitFor([&] { return !pages.requests().isEmpty(); }, kScreenWaitMs)) << "the web page was never asked for";
    ASSERT_TRUE(fill(web, QStringLiteral("Username"), name));
    ASSERT_TRUE(fill(web, QStringLiteral("Password"), password));
    ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("spaces"), [&] { return window().click(web, QStringLiteral("Login")); },
        {QStringLiteral("Active Spaces")}));
    bool posted = false;
    for (const QmScriptedHttpServer::Request& request : pages.requests())
        posted = posted
            || (request.method == QLatin1String("POST") && request.body.contains(name.toUtf8())
                && request.body.contains(password.toUtf8()));
    EXPECT_TRUE(posted) << "the name and password did not reach the page as typed";
    EXPECT_TRUE(m_Session->log().indexOf(password) < 0) << "the password reached the log";
    EXPECT_EQ(stopProgram(user), 0) << qPrintable(window().output());
}

} // namespace guiloginscenariotest
