// A user's own corner of the desktop program on a virtual X server, tried
// as a new user would: a support request with the log files reaches the
// support service (a scripted web server in the test that reads the form
// and the archive); a PIN set on the protection page locks the window once
// it was in the background and opens it again.
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "QmGuiNewUser.h"
#include "QmGuiSession.h"
#include "QmGuiTestSetup.h"
#include "QmHeadless.h"
#include "QmHeadlessAccount.h"
#include "QmScriptedHttpServer.h"
#include "QmTestUtil.h"

namespace guisettingsscenariotest {

const QString kUser = QStringLiteral("erin");
const QString kPassword = QStringLiteral("e2e secret");
const QString kPin = QStringLiteral("2580");
constexpr int kScreenWaitMs = 3 * 60 * 1000;

class GuiSettingsScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QM_GUI_SKIP_WITHOUT_TOOLS();
        ASSERT_TRUE(qmGuiStartRegServer(m_Reg));
        ASSERT_TRUE(m_Support.start());
        m_Support.script(QStringLiteral("POST /support/form"), QmScriptedHttpServer::reply(200, "thanks"));
        // The registration server's first answer names the support service.
        const QByteArray list = qmHeadlessListGroup(m_Reg) + "log-upload-url=" + m_Support.baseUrl().toUtf8()
            + "/support/form\n";
        ASSERT_TRUE(m_Reg.command(qmGuiPreloginReply(list)));
        ASSERT_TRUE(m_Reg.command("account " + kUser.toUtf8()));
        ASSERT_TRUE(m_Reg.command("password " + kUser.toUtf8() + ' ' + kPassword.toUtf8()));
        m_User = std::make_unique<QmHeadlessClient>(kUser, m_Dir.path());
        QDir().mkpath(m_User->root() + QStringLiteral("/shared"));
        qmGuiUprightWindow(m_User->home());
        qmWriteFile(iniFile(), QByteArray());
        m_Session = std::make_unique<QmGuiSession>(m_Dir.filePath(QStringLiteral("window")));
        ASSERT_TRUE(m_Session->startDisplay());
    }
    void TearDown() override
    {
        if (!m_Session)
            return;
        if (HasFailure()) {
            const QString kept = qmHeadlessKeepFailure(QStringLiteral("GuiSettingsScenarioTest"),
                {m_User->root(), m_Session->records()},
                {{QStringLiteral("window-output.txt"), m_Session->output()},
                    {QStringLiteral("window-log.txt"), m_Session->log()}});
            ADD_FAILURE() << "data folders, logs and records kept in " << qPrintable(kept);
        }
        m_Session.reset();
    }

    QString iniFile() const { return m_User->root() + QStringLiteral("/shared/quillmere.ini"); }
    QmGuiSession& window() { return *m_Session; }

    void step(const QString& record, const std::function<bool()>& action, const QStringList& keyTexts = {})
    {
        window().forget(record);
        ASSERT_TRUE(action()) << "the action before " << qPrintable(record) << " failed";
        ASSERT_TRUE(window().await(record, keyTexts, kScreenWaitMs))
            << qPrintable(record) << " never showed " << qPrintable(keyTexts.join(QStringLiteral(", ")))
            << "; it showed: " << qPrintable(window().textList(record).join(QStringLiteral(" | ")));
    }

    // The new user logs in on the login page of the server the command line
    // names.
    void logIn()
    {
        ASSERT_TRUE(window().startProgram(*m_User, iniFile(),
            {QStringLiteral("--registration-server=") + m_Reg.baseUrl() + QStringLiteral("/reg/"),
                QStringLiteral("--show-introduction=false"), QStringLiteral("--show-tutorial=false")}));
        const QString login = QStringLiteral("kx_login_panel");
        ASSERT_TRUE(qmWaitFor(
            [&] {
                const QStringList shown = window().textList(login);
                return (!shown.isEmpty() && !shown.contains(QStringLiteral("Retry"))) || !window().isRunning();
            },
            kScreenWaitMs))
            << qPrintable(window().output());
        ASSERT_TRUE(window().click(login, QStringLiteral("Username")) && window().type(kUser));
        ASSERT_TRUE(window().click(login, QStringLiteral("Password")) && window().type(kPassword));
        ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("spaces"), [&] { return window().press(QStringLiteral("Return")); },
            {QStringLiteral("Active Spaces")}));
    }
    // The settings, from the menu's gear.
    void openSettings()
    {
        ASSERT_NO_FATAL_FAILURE(
            step(QStringLiteral("mainMenu"), [&] { return window().click(QStringLiteral("spaces"), QStringLiteral("☰")); }));
        ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("settingsScreen"),
            [&] { return window().click(QStringLiteral("mainMenu"), QStringLiteral("⚙")); }));
    }

    // xdotool on the session's display; its output.
    QString xdotool(const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"),
            QLatin1Char(':')
                + QString::fromLatin1(qmReadFile(m_Dir.filePath(QStringLiteral("window/display"))).trimmed()));
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(60000))
            tool.kill();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    // The window goes out of view (another program takes the screen) and
    // comes back.
    void hideAndShowAgain()
    {
        const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QStringLiteral("^Quillmere$")})
                               .section(QLatin1Char('\n'), 0, 0);
        ASSERT_FALSE(id.isEmpty());
        // The toolkit only counts focus lost for a while as the program in
        // the background; it is shown again once the program said so.
        const QString background = QStringLiteral("application state: in the background");
        const int before = window().log().count(background);
        xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), id});
        qmWaitFor([&] { return window().log().count(background) > before || !window().isRunning(); }, 30000);
        xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), id});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    }

    QmTestDir m_Dir;
    QmHeadlessServerProcess m_Reg;
    QmScriptedHttpServer m_Support;
    std::unique_ptr<QmHeadlessClient> m_User;
    std::unique_ptr<QmGuiSession> m_Session;
};

TEST_F(GuiSettingsScenarioTest, ASupportRequestWithTheLogsReachesTheService)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(openSettings());

    // ---- A support request with the log files.
    const QString support = QStringLiteral("supportPage");
    ASSERT_NO_FATAL_FAILURE(step(support, [&] { return window().click(QStringLiteral("settingsScreen"), QStringLiteral("Support")); },
        {QStringLiteral("Attach Log Files")}));
    ASSERT_TRUE(window().click(support, QStringLiteral("Please describe your problem in detail")));
    ASSERT_TRUE(window().type(QStringLiteral("My files & folders <do not sync")));
    if (window().textList(support).contains(QStringLiteral("Username/ Email address"))) {
        ASSERT_TRUE(window().click(support, QStringLiteral("Username/ Email address")) && window().type(kUser));
    }
    ASSERT_TRUE(window().click(support, QStringLiteral("Send")));
    // The privacy note is confirmed; the request goes with the logs.
    ASSERT_TRUE(qmWaitFor([&] { return !window().lastLogLine(QStringLiteral("alert shown: \"Privacy\"")).isEmpty(); },
        kScreenWaitMs));
    ASSERT_TRUE(window().answerAlert(QStringLiteral("Privacy"), QStringLiteral("Return")));
    // Once the service answered, the program confirms; the request is read
    // then, whole.
    ASSERT_TRUE(qmWaitFor(
        [&] { return !window().lastLogLine(QStringLiteral("alert shown: \"Confirmation\"")).isEmpty(); }, kScreenWaitMs))
        << qPrintable(window().output());
    QmScriptedHttpServer::Request sent;
    for (const QmScriptedHttpServer::Request& request : m_Support.requests())
        if (request.method == QLatin1String("POST"))
            sent = request;
    EXPECT_TRUE(sent.body.contains("name=\"fileUpload_1\"")) << "no log archive in the request";
    EXPECT_TRUE(sent.body.contains("PK\x03\x04")) << "the log archive is no zip archive";
    EXPECT_TRUE(sent.body.contains("My files &amp; folders &lt;do not sync")) << sent.body.left(2000).constData();
    // The confirmation closes the support page.
    const QString settings = QStringLiteral("settingsScreen");
    ASSERT_NO_FATAL_FAILURE(
        step(settings, [&] { return window().answerAlert(QStringLiteral("Confirmation"), QStringLiteral("Return")); }));
}

TEST_F(GuiSettingsScenarioTest, APinLocksTheWindowAfterTheBackground)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    const QString settings = QStringLiteral("settingsScreen");

    // ---- A PIN on the protection page, which asks for the account's
    // password first; the PIN is asked twice.
    ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("protectionCheckPassword"),
        [&] { return window().click(settings, QStringLiteral("Application Protection")); }));
    ASSERT_TRUE(window().type(kPassword));
    const QString protection = QStringLiteral("protectionPage");
    ASSERT_NO_FATAL_FAILURE(step(protection, [&] { return window().press(QStringLiteral("Return")); },
        {QStringLiteral("Application protection is currently not enabled.")}));
    ASSERT_TRUE(window().click(protection, QStringLiteral("Protection Mode")));
    ASSERT_TRUE(qmWaitFor(
        [&] { return !window().lastLogLine(QStringLiteral("choice shown: \"Protection Mode:\"")).isEmpty(); },
        kScreenWaitMs));
    // The choice: a panel over the window, or a window of its own that has
    // the keyboard (its first answer, "Use PIN", is focused).
    QString choice;
    ASSERT_TRUE(qmWaitFor([&] {
        for (const QString& record : QDir(window().records()).entryList({QStringLiteral("*.texts")}, QDir::Files, QDir::Time))
            if (window().textList(record.chopped(6)).contains(QStringLiteral("Use PIN")))
                choice = record.chopped(6);
        return !choice.isEmpty();
    }, kScreenWaitMs));
    ASSERT_NO_FATAL_FAILURE(step(QStringLiteral("protectionNewPin"), [&] {
        return choice == QLatin1String("choice") ? window().pressHere(QStringLiteral("Return"))
                                                  : window().click(choice, QStringLiteral("Use PIN"));
    }));
    ASSERT_TRUE(window().type(kPin));
    ASSERT_TRUE(qmWaitFor([&] {
        return window().log().contains(QStringLiteral("Please confirm the 4-digit PIN."));
    }, kScreenWaitMs));
    ASSERT_NO_FATAL_FAILURE(step(protection, [&] { return window().type(kPin); },
        {QStringLiteral("A PIN has been set. Application protection is currently enabled.")}));

    // ---- Back on the Space list, the window goes into the background; the
    // time-out ("Immediately") has passed when it comes back: it is locked
    // until the PIN is typed.
    // The Space list, on top again, is recorded under its page's name.
    const QString spaceList = QStringLiteral("activeSpacesScreen");
    ASSERT_NO_FATAL_FAILURE(step(settings, [&] { return window().press(QStringLiteral("Escape")); }));
    ASSERT_NO_FATAL_FAILURE(step(spaceList, [&] { return window().press(QStringLiteral("Escape")); }));
    const QString lock = QStringLiteral("pinInputScreen");
    window().forget(lock);
    ASSERT_TRUE(qmWaitFor(
        [&] {
            hideAndShowAgain();
            return window().await(lock, {QStringLiteral("Enter PIN")}, 10000) || !window().isRunning();
        },
        kScreenWaitMs));
    ASSERT_TRUE(window().isRunning()) << qPrintable(window().output());
    // The PIN opens it: the Space list comes on top again.
    window().forget(spaceList);
    window().forget(QStringLiteral("spaces"));
    ASSERT_TRUE(window().type(kPin));
    ASSERT_TRUE(qmWaitFor(
        [&] {
            return window().hasPicture(spaceList) || window().hasPicture(QStringLiteral("spaces"))
                || !window().isRunning();
        },
        kScreenWaitMs));
    ASSERT_TRUE(window().isRunning()) << qPrintable(window().output());
}

} // namespace guisettingsscenariotest
