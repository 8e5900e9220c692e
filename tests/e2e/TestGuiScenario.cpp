// A new user with the desktop program on a virtual X server, beside a
// headless peer (another user): the registration and log-page test servers
// run as processes of their own on 127.0.0.1, the window is driven by keys
// and clicks as a user would, and what it shows is read from its screen
// records. The peer is driven through its local API socket and its Space
// folder. Each row of the table leaves build-screens/e2e-NN-name.png; every
// wait is on a condition.
#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTest>

#include "QmGuiSession.h"
#include "QmHeadless.h"
#include "QmImageCheck.h"
#include "QmHeadlessAccount.h"
#include "QmTestUtil.h"

namespace guiscenariotest {

const QString kUser = QStringLiteral("carol");
const QString kPeerUser = QStringLiteral("dave");
const QString kSpaceName = QStringLiteral("Team Notes");
// The Space list's page, recorded whenever it comes on top again.
const QString kSpaceList = QStringLiteral("activeSpacesScreen");
// Uploads under the sanitizers and log polls a few seconds apart: each wait
// for the servers allows for many of them.
constexpr int kSyncWaitMs = 10 * 60 * 1000;
constexpr int kPollCapMs = 2000;
// A screen comes within seconds; under the sanitizers on a loaded machine it
// may take much longer.
constexpr int kScreenWaitMs = 3 * 60 * 1000;

class GuiScenarioTest : public ::testing::Test
{
protected:
    struct Row
    {
        const char* name;
        std::function<void()> run;
        // Why the row does not run yet (null: it runs).
        const char* held = nullptr;
    };

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "curl"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is missing (scripts/setup-deps.sh installs it)";
        ASSERT_TRUE(m_Reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1));
        ASSERT_TRUE(m_Server.start(QStringLiteral(QM_LOG_PAGE_SERVER), {}, 2));
        m_User = std::make_unique<QmHeadlessClient>(QStringLiteral("user"), m_Dir.path());
        m_Peer = std::make_unique<QmHeadlessClient>(QStringLiteral("peer"), m_Dir.path());
        m_User->setPollCap(kPollCapMs);
        m_Peer->setPollCap(kPollCapMs);
        m_Session = std::make_unique<QmGuiSession>(m_Dir.filePath(QStringLiteral("window")));
        ASSERT_TRUE(m_Session->startDisplay());
        QDir().mkpath(screens());
    }
    void TearDown() override
    {
        if (!m_Session)
            return;
        if (HasFailure()) {
            const QString kept = qmHeadlessKeepFailure(QStringLiteral("GuiScenarioTest"),
                {m_User->root(), m_Peer->root(), m_Session->records(), m_Reg.header(QStringLiteral("root")),
                    m_Server.header(QStringLiteral("root")), screens()},
                {{QStringLiteral("window-output.txt"), m_Session->output()},
                    {QStringLiteral("window-log.txt"), m_Session->log()},
                    {QStringLiteral("peer-output.txt"), m_Peer->output()}});
            ADD_FAILURE() << "data folders, logs, records and server stores kept in " << qPrintable(kept);
        }
        m_Session.reset();
        m_Peer->stop();
    }

    void runRows(const QList<Row>& rows)
    {
        for (const Row& row : rows) {
            if (row.held) {
                std::fprintf(stderr, "row %s held: %s\n", row.name, row.held);
                continue;
            }
            SCOPED_TRACE(row.name);
            QElapsedTimer took;
            took.start();
            row.run();
            std::fprintf(stderr, "row %s took %.1f s\n", row.name, double(took.elapsed()) / 1000.0);
            if (HasFailure())
                return;
        }
    }

    static QString screens() { return QStringLiteral(QM_E2E_SCREENS_DIR); }
    QString iniFile(const QmHeadlessClient& client) const { return client.root() + QStringLiteral("/shared/quillmere.ini"); }
    QmGuiSession& window() { return *m_Session; }
    // Waits for the record with its key texts and keeps its picture as the
    // row's screenshot.
    void keep(const QString& record, const QString& row, const QStringList& keyTexts)
    {
        ASSERT_TRUE(window().await(record, keyTexts, kScreenWaitMs))
            << qPrintable(record) << " never showed " << qPrintable(keyTexts.join(QStringLiteral(", ")))
            << "; it showed: " << qPrintable(window().textList(record).join(QStringLiteral(" | ")));
        const QString picture = screens() + QStringLiteral("/e2e-") + row + QStringLiteral(".png");
        ASSERT_TRUE(window().keep(record, picture));
        EXPECT_TRUE(qmHasTwoColours(QImage(picture))) << "a blank screen";
    }
    // Runs the action and waits for the record it brings.
    void step(const QString& record, const std::function<bool()>& action, const QStringList& keyTexts = {})
    {
        window().forget(record);
        ASSERT_TRUE(action()) << "the action before " << qPrintable(record) << " failed";
        ASSERT_TRUE(window().await(record, keyTexts, kScreenWaitMs))
            << qPrintable(record) << " did not come; records: "
            << qPrintable(QDir(window().records()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Time).join(QLatin1Char(' ')));
    }
    // The window makes its Spaces in the user's documents folder.
    QString spaceFolder() const { return m_User->home() + QStringLiteral("/Documents/Spaces/") + kSpaceName; }
    QString peerFolder() const { return m_Peer->spacesFolder() + QLatin1Char('/') + kSpaceName; }
    // A record shows what it showed when it came on top: the page is left
    // (Escape) and shown again (Return on its entry, or the click) until it
    // shows the texts.
    void showAgainUntil(const QString& record, const QStringList& keyTexts)
    {
        for (int round = 0; round < 60; ++round) {
            const QStringList shown = window().textList(record);
            if (std::all_of(keyTexts.begin(), keyTexts.end(), [&](const QString& text) { return shown.contains(text); }))
                return;
            if (record == kSpaceList) {
                // The create page over the list, and closed again.
                step(QStringLiteral("createSpaceScreen"),
                    [&] { return window().click(record, QStringLiteral("Create Space"), 1, true); });
                step(record, [&] { return window().press(QStringLiteral("Escape")); });
            } else {
                const QString parent = m_Parents.value(record);
                step(parent, [&] { return window().press(QStringLiteral("Escape")); });
                step(record, [&] { return window().click(parent, m_Entries.value(record)); });
            }
            if (HasFatalFailure())
                return;
            QTest::qWait(1000);
        }
        FAIL() << qPrintable(record) << " never showed " << qPrintable(keyTexts.join(QStringLiteral(", ")))
               << "; it showed: " << qPrintable(window().textList(record).join(QStringLiteral(" | ")));
    }
    // The login page's form: the password's field, back to the user's name
    // (Shift+Tab), the name, Return to the password, the password, Return.
    // A device that was registered before is told first that it must log in
    // again.
    void logIn()
    {
        const QString page = QStringLiteral("kx_login_panel");
        ASSERT_TRUE(window().answerAlert(QStringLiteral("Error"), QStringLiteral("Return")));
        ASSERT_TRUE(window().click(page, QStringLiteral("Password")));
        ASSERT_TRUE(window().press(QStringLiteral("shift+Tab")));
        ASSERT_TRUE(window().press(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(window().type(kUser));
        ASSERT_TRUE(window().press(QStringLiteral("Return")));
        ASSERT_TRUE(window().type(QStringLiteral("e2e secret")));
        ASSERT_TRUE(window().press(QStringLiteral("Return")));
    }
    // The last state and tooltip of the tray the program logged.
    QString trayTip() const
    {
        const QString line = m_Session->lastLogLine(QStringLiteral("tray state:"));
        return line.mid(line.lastIndexOf(QStringLiteral("tray state:")));
    }

    QmTestDir m_Dir;
    QmHeadlessServerProcess m_Reg;
    QmHeadlessServerProcess m_Server;
    std::unique_ptr<QmHeadlessClient> m_User;
    std::unique_ptr<QmHeadlessClient> m_Peer;
    std::unique_ptr<QmGuiSession> m_Session;
    quint32 m_PeerSpace = 0;
    // The pages shown again by showAgainUntil: the record they are opened
    // from and the entry that opens them.
    const QMap<QString, QString> m_Parents {{QStringLiteral("spaceMembersPage"), QStringLiteral("spaceInformationScreen")}};
    const QMap<QString, QString> m_Entries {{QStringLiteral("spaceMembersPage"), QStringLiteral("Members")}};
};

TEST_F(GuiScenarioTest, ANewUserSharesASpaceWithAPeer)
{
    const QList<Row> rows {
        {"01-login",
            [&] {
                const QString accounts = qmHeadlessMakeAccounts(m_Reg, m_Server, kUser, kPeerUser);
                ASSERT_TRUE(accounts.isEmpty()) << qPrintable(accounts);
                // The user's data folder knows the registration server, as an
                // installation that names it does.
                const QString prepared = qmHeadlessPrepare(*m_User, qmHeadlessListGroup(m_Reg), kUser);
                ASSERT_TRUE(prepared.isEmpty()) << qPrintable(prepared);
                ASSERT_EQ(m_User->stop(), 0);
                // The login's first question names the registration server's
                // list, as the real service answers it.
                const QByteArray prelogin = "<intresult>0</intresult><regserverlist>"
                    + QString::fromUtf8(qmHeadlessListGroup(m_Reg)).toHtmlEscaped().toUtf8() + "</regserverlist>";
                ASSERT_TRUE(m_Reg.command("reply prelogin " + prelogin.toBase64()));
                ASSERT_TRUE(window().startProgram(*m_User, iniFile(*m_User), {}, kPollCapMs));
                ASSERT_TRUE(window().await(QStringLiteral("intro")));
                // A click anywhere ends the introduction; the licence, the
                // login and the tutorial follow, each answered as it comes.
                const QStringList pages {QStringLiteral("kx_eula_panel"), QStringLiteral("kx_login_panel"),
                    QStringLiteral("tutorial"), QStringLiteral("spaces")};
                for (const QString& record : pages)
                    window().forget(record);
                ASSERT_TRUE(window().click(
                    QStringLiteral("intro"), window().textList(QStringLiteral("intro")).value(0)));
                QStringList seen;
                while (!seen.contains(QStringLiteral("spaces"))) {
                    QString next;
                    ASSERT_TRUE(qmWaitFor(
                        [&] {
                            for (const QString& record : pages)
                                if (window().hasPicture(record))
                                    next = record;
                            return !next.isEmpty() || !window().isRunning();
                        },
                        kScreenWaitMs))
                        << "after " << qPrintable(seen.join(QLatin1Char(' ')));
                    ASSERT_TRUE(window().isRunning()) << qPrintable(window().output());
                    ASSERT_LT(seen.size(), 20) << qPrintable(seen.join(QLatin1Char(' ')));
                    seen << next;
                    if (next == QStringLiteral("spaces"))
                        break;
                    window().forget(next);
                    bool answered = true;
                    if (next == QStringLiteral("kx_eula_panel"))
                        answered = window().click(next, QStringLiteral("Accept"));
                    else if (next == QStringLiteral("kx_login_panel") && !seen.mid(0, seen.size() - 1).contains(next))
                        logIn();
                    else if (next == QStringLiteral("tutorial"))
                        answered = window().press(QStringLiteral("Escape"));
                    ASSERT_TRUE(answered && !HasFatalFailure()) << qPrintable(next);
                }
                EXPECT_TRUE(seen.contains(QStringLiteral("kx_login_panel"))) << qPrintable(seen.join(QLatin1Char(' ')));
                keep(QStringLiteral("spaces"), QStringLiteral("01-login"), {QStringLiteral("Active Spaces")});
                EXPECT_TRUE(qmWaitFor([&] { return trayTip().contains(QStringLiteral("Up to date")); }, kScreenWaitMs))
                    << qPrintable(trayTip());
            }},
        {"02-space",
            [&] {
                step(QStringLiteral("createSpaceScreen"),
                    [&] { return window().click(kSpaceList, QStringLiteral("Create Space"), 1, true); });
                ASSERT_TRUE(window().type(kSpaceName));
                step(kSpaceList, [&] { return window().press(QStringLiteral("Return")); });
                ASSERT_TRUE(qmWaitFor([&] { return QFileInfo(spaceFolder()).isDir(); }, kSyncWaitMs));
                showAgainUntil(kSpaceList, {kSpaceName});
                keep(kSpaceList, QStringLiteral("02-space"), {kSpaceName});
                // A synced row names its last activity and creator where a
                // Space in trouble shows its status.
                const QStringList shown = window().textList(kSpaceList);
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                    [](const QString& text) { return text.endsWith(QStringLiteral(" - ") + kUser); }))
                    << qPrintable(shown.join(QStringLiteral(" | ")));
            }},
        {"03-member",
            [&] {
                const QString prepared = qmHeadlessPrepare(*m_Peer, qmHeadlessListGroup(m_Reg), kPeerUser);
                ASSERT_TRUE(prepared.isEmpty()) << qPrintable(prepared);
                const QString loggedIn = qmHeadlessLogin(*m_Peer, kPeerUser);
                ASSERT_TRUE(loggedIn.isEmpty()) << qPrintable(loggedIn);
                ASSERT_TRUE(qmWaitFor([&] { return m_Reg.ask("keys " + kPeerUser.toUtf8()) != "count 0"; }, kSyncWaitMs));
                // The Space's information (a right click on its row), its
                // members, the invitation.
                step(QStringLiteral("spaceInformationScreen"),
                    [&] { return window().click(kSpaceList, kSpaceName, 3); });
                step(QStringLiteral("spaceMembersPage"),
                    [&] { return window().click(QStringLiteral("spaceInformationScreen"), QStringLiteral("Members")); });
                step(QStringLiteral("spaceInviteScreen"),
                    [&] { return window().click(QStringLiteral("spaceMembersPage"), QStringLiteral("Invite")); });
                ASSERT_TRUE(window().click(QStringLiteral("spaceInviteScreen"), QStringLiteral("Email address")));
                ASSERT_TRUE(window().type(kPeerUser));
                ASSERT_TRUE(window().press(QStringLiteral("Return")));
                ASSERT_TRUE(window().click(QStringLiteral("spaceInviteScreen"), QStringLiteral("Invite")));
                quint32 offered = 0;
                ASSERT_TRUE(qmWaitFor([&] { return (offered = qmHeadlessOfferedID(*m_Peer, kSpaceName)) != 0; }, kSyncWaitMs))
                    << qPrintable(m_Peer->output());
                const QString joined = qmHeadlessJoinOffered(*m_Peer, offered, peerFolder(), &m_PeerSpace);
                ASSERT_TRUE(joined.isEmpty()) << qPrintable(joined);
                // Once the peer's join arrives, its row shows its rights
                // alone, no longer "Invited - ...".
                showAgainUntil(QStringLiteral("spaceMembersPage"), {kPeerUser, QStringLiteral("Read/Write")});
                keep(QStringLiteral("spaceMembersPage"), QStringLiteral("03-member"), {kPeerUser, QStringLiteral("Read/Write")});
            }},
        {"13-quit",
            [&] {
                // The tray icon's menu (a right click on it), its Quit (Q).
                // A loaded machine may draw the menu after the key came: the
                // menu is opened again until the program ends.
                for (int attempt = 0; attempt < 10 && window().isRunning(); ++attempt) {
                    ASSERT_TRUE(window().clickScreen(11, 11, 3));
                    ASSERT_TRUE(window().pressHere(QStringLiteral("q")));
                    qmWaitFor([&] { return !window().isRunning(); }, 20000);
                }
                EXPECT_EQ(window().waitForExit(kScreenWaitMs), 0) << qPrintable(window().output());
                EXPECT_FALSE(QFile::exists(m_User->pidFilePath()));
            }},
    };
    runRows(rows);
    if (HasFailure())
        return;
    // Neither program logged a fault it should not have.
    for (const QString& text : {window().log(), m_Peer->output()}) {
        QStringList unexpected = qmHeadlessCriticalLines(text);
        unexpected.erase(std::remove_if(unexpected.begin(), unexpected.end(), qmHeadlessExpectedCritical), unexpected.end());
        EXPECT_TRUE(unexpected.isEmpty()) << qPrintable(unexpected.join(QLatin1Char('\n')));
    }
}

} // namespace guiscenariotest
