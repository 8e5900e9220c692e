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

#include <sqlite3.h>

#include <gtest/gtest.h>

#ifdef QM_FILE_MANAGER_PLUGINS
#include <QAction>
#include <QMenu>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QWidget>

#include <KAbstractFileItemActionPlugin>
#include <KFileItem>
#include <KFileItemListProperties>
#include <KOverlayIconPlugin>
#include <KPluginFactory>
#include <KPluginMetaData>
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "../shellExt/CTestHostProcess.h"
#include "QmGuiSession.h"
#include "QmGuiTestSetup.h"
#include "QmHeadless.h"
#include "QmImageCheck.h"
#include "QmHeadlessAccount.h"
#include "QmSteps.h"
#include "QmTestUtil.h"
#include "kernel/CStringHelper.h"

namespace guiscenariotest {

const QString kUser = QStringLiteral("carol");
const QString kPeerUser = QStringLiteral("dave");
const QString kSpaceName = QStringLiteral("Team Notes");
// The Space list's page, recorded whenever it comes on top again.
const QString kSpaceList = QStringLiteral("activeSpacesScreen");
// The Space's root folder as a list.
const QString kFolder = QStringLiteral("folderScreen");
// What the user drops into the Space: a nested folder, an empty file, a
// large file, names beyond ASCII, and the file the later rows work on.
const QString kNested = QStringLiteral("Reisepläne");
const QString kNestedFile = QStringLiteral("Reisepläne/Übersicht/日本語 メモ.txt");
const QString kEmptyFile = QStringLiteral("leer.txt");
const QString kLargeFile = QStringLiteral("groß.bin");
constexpr qint64 kLargeSize = 50LL * 1024 * 1024;
const QString kNotes = QStringLiteral("notes.txt");
const QByteArray kFirstNotes = "first words\n";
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
    void SetUp() override
    {
        QM_GUI_SKIP_WITHOUT_TOOLS("curl");
        ASSERT_TRUE(qmGuiStartRegServer(m_Reg));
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
        qmKeepIfFailed(QStringLiteral("GuiScenarioTest"),
            {m_User->root(), m_Peer->root(), m_Session->records(), m_Reg.header(QStringLiteral("root")),
                m_Server.header(QStringLiteral("root")), screens()},
            {{QStringLiteral("window-output.txt"), m_Session->output()},
                {QStringLiteral("window-log.txt"), m_Session->log()},
                {QStringLiteral("peer-output.txt"), m_Peer->output()}});
        m_Session.reset();
        m_Peer->stop();
    }

    // The desktop's openers as stubs before the PATH: xdg-mime names one
    // viewer for every type, xdg-open records each URL it is given with the
    // mode and the MD5 of the file then.
    QString stubs() const { return m_Dir.filePath(QStringLiteral("stubs")); }
    QString openedLog() const { return m_Dir.filePath(QStringLiteral("opened.txt")); }
    void makeStubs()
    {
        QDir().mkpath(stubs());
        const QString open = stubs() + QStringLiteral("/xdg-open");
        ASSERT_TRUE(qmWriteFile(open,
            "#!/usr/bin/env python3\n"
            "import hashlib, os, sys, urllib.parse\n"
            "url = sys.argv[1] if len(sys.argv) > 1 else ''\n"
            "path = urllib.parse.unquote(urllib.parse.urlparse(url).path) if url.startswith('file:') else url\n"
            "try:\n"
            "    mode = '%o' % (os.stat(path).st_mode & 0o777)\n"
            "    digest = hashlib.md5(open(path, 'rb').read()).hexdigest()\n"
            "except OSError:\n"
            "    mode, digest = '', ''\n"
            "with open(" + QByteArray("'") + openedLog().toUtf8() + "', 'a') as log:\n"
            "    log.write('%s\\t%s\\t%s\\n' % (path, mode, digest))\n"));
        const QString mime = stubs() + QStringLiteral("/xdg-mime");
        ASSERT_TRUE(qmWriteFile(mime, "#!/bin/sh\n[ \"$1 $2\" = \"query default\" ] && echo qmviewer.desktop\n"));
        for (const QString& file : {open, mime})
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The lines the xdg-open stub recorded: path, mode, MD5.
    QList<QStringList> opened() const
    {
        QList<QStringList> lines;
        for (const QString& line : QString::fromUtf8(qmReadFile(openedLog())).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << line.split(QLatin1Char('\t'));
        return lines;
    }

    // Without a member invited yet, the peer is the user's own second
    // device, joined to the Space on the same account.
    void ensurePeer()
    {
        if (m_PeerSpace != 0)
            return;
        const QString prepared = qmHeadlessPrepare(*m_Peer, qmHeadlessListGroup(m_Reg), kUser);
        ASSERT_TRUE(prepared.isEmpty()) << qPrintable(prepared);
        const QString joined =
            qmHeadlessJoinOwnSpace(m_Reg, *m_Peer, kUser, kSpaceName, peerFolder(), &m_PeerSpace, kSyncWaitMs);
        ASSERT_TRUE(joined.isEmpty()) << qPrintable(joined);
    }

    // The folder screen shows its rows as they are once it is drawn again:
    // as a grid and back to the list, in the same folder.
    void folderShowsAgainUntil(const std::function<bool(const QStringList&)>& holds)
    {
        for (int round = 0; round < 120 && !holds(window().textList(kFolder)); ++round) {
            step(kFolder + QStringLiteral("-grid"), [&] { return window().click(kFolder, QStringLiteral("Grid")); });
            step(kFolder, [&] { return window().click(kFolder + QStringLiteral("-grid"), QStringLiteral("List")); });
            if (HasFatalFailure())
                return;
            QTest::qWait(1000);
        }
        ASSERT_TRUE(holds(window().textList(kFolder)))
            << "the folder showed: " << qPrintable(window().textList(kFolder).join(QStringLiteral(" | ")));
    }
    void folderShowsAgainUntil(const QStringList& keyTexts)
    {
        folderShowsAgainUntil([&](const QStringList& shown) {
            return std::all_of(keyTexts.begin(), keyTexts.end(), [&](const QString& text) { return shown.contains(text); });
        });
    }
    // A choice the program asks shows as a panel over the window, or as a
    // window of its own where no panel can be shown: the record that offers
    // the answer (empty: none yet).
    QString choiceOffering(const QString& answer) const
    {
        for (const QString& record : {QStringLiteral("choicePanel"), QStringLiteral("choice")})
            if (window().hasPicture(record) && window().textList(record).contains(answer))
                return record;
        return QString();
    }
    void forgetChoices()
    {
        window().forget(QStringLiteral("choicePanel"));
        window().forget(QStringLiteral("choice"));
    }
    // Waits for the choice and gives the answer.
    void answerChoice(const QString& answer)
    {
        QString record;
        ASSERT_TRUE(qmWaitFor([&] { return !(record = choiceOffering(answer)).isEmpty(); }, kScreenWaitMs))
            << "no choice offered " << qPrintable(answer);
        ASSERT_TRUE(record == QLatin1String("choice") ? window().answer(record, answer) : window().click(record, answer));
        forgetChoices();
    }
    // The wide window keeps its main menu open beside the screens (its menu
    // button would close it) and every record holds the menu's rows: the
    // screen is chosen by its row in the record on top.
    void showFromMenu(const QString& record, const QString& screen, const QString& entry)
    {
        step(screen, [&] { return window().clickIn(record, QStringLiteral("mainMenuRow_") + screen, entry); });
    }
    // Shows the menu's screen, then again by way of the Space list, until it
    // lists the text (a list is read when its screen is shown).
    void showFromMenuUntil(const QString& record, const QString& screen, const QString& entry, const QString& text)
    {
        showFromMenu(record, screen, entry);
        for (int round = 0; round < 60 && !window().textList(screen).contains(text); ++round) {
            showFromMenu(screen, QStringLiteral("spaces"), QStringLiteral("Active Spaces"));
            showFromMenu(QStringLiteral("spaces"), screen, entry);
            if (HasFatalFailure())
                return;
            QTest::qWait(1000);
        }
    }
    // The number of tray state lines the program logged with the state.
    int trayStates(const QString& state) const
    {
        return window().log().count(QStringLiteral("tray state: \"%1 tooltip:").arg(state));
    }

    // The file's row made current by a click, then the key for its page,
    // until the page comes and names the file (a click still counting as
    // the first of a double click is not a choice yet).
    void openFromRow(const QString& record, const QString& keys, const QString& fileName)
    {
        for (int round = 0; round < 20; ++round) {
            window().forget(record);
            ASSERT_TRUE(window().click(kFolder, fileName));
            window().forget(kFolder);
            ASSERT_TRUE(window().press(keys));
            ASSERT_TRUE(window().await(record, {}, kScreenWaitMs)) << qPrintable(record) << " did not come";
            const QStringList shown = window().textList(record);
            if (std::any_of(shown.begin(), shown.end(), [&](const QString& text) { return text.contains(fileName); }))
                return;
            step(kFolder, [&] { return window().press(QStringLiteral("Escape")); });
            if (HasFatalFailure())
                return;
        }
        FAIL() << qPrintable(record) << " never showed " << qPrintable(fileName);
    }
    // A page of a file shown again from the folder until it shows the texts.
    void openFromRowUntil(const QString& record, const QString& keys, const QStringList& keyTexts)
    {
        for (int round = 0; round < 60; ++round) {
            ASSERT_NO_FATAL_FAILURE(openFromRow(record, keys, kNotes));
            const QStringList shown = window().textList(record);
            if (std::all_of(keyTexts.begin(), keyTexts.end(), [&](const QString& text) { return shown.contains(text); }))
                return;
            step(kFolder, [&] { return window().press(QStringLiteral("Escape")); });
            if (HasFatalFailure())
                return;
            QTest::qWait(1000);
        }
        FAIL() << qPrintable(record) << " never showed " << qPrintable(keyTexts.join(QStringLiteral(", ")))
               << "; it showed: " << qPrintable(window().textList(record).join(QStringLiteral(" | ")));
    }
    // Whether the program's database holds a comment with the text. The
    // texts are compared here: the column's collation is the program's own,
    // which this reader does not have (a comparison in SQL fails to prepare).
    static bool hasComment(const QString& dataFolder, const QString& text)
    {
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(dataFolder + QStringLiteral("/quillmere.sqlite"));
        bool found = false;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 60000);
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT Comment FROM tbl_comment", -1, &statement, nullptr) == SQLITE_OK) {
                while (!found && sqlite3_step(statement) == SQLITE_ROW) {
                    // As UTF-8, whatever the database's own encoding.
                    const auto* comment = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                    found = QString::fromUtf8(comment, sqlite3_column_bytes(statement, 0)) == text;
                }
            } else {
                ADD_FAILURE() << sqlite3_errmsg(db);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return found;
    }

#ifdef QM_FILE_MANAGER_PLUGINS
    // The file manager's plugins, loaded in this process as their hosts load
    // them (the overlay plugin is the library's root object, the menu plugin
    // comes from its factory), with the window's runtime folder and user.
    void useWindowsRuntime()
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_User->runtime()));
        qputenv("USER", "qmtest");
    }
    std::unique_ptr<KOverlayIconPlugin> loadOverlayPlugin(QPluginLoader& loader)
    {
        useWindowsRuntime();
        EXPECT_TRUE(loader.load()) << qPrintable(loader.errorString());
        return std::unique_ptr<KOverlayIconPlugin>(qobject_cast<KOverlayIconPlugin*>(loader.instance()));
    }
    std::unique_ptr<KAbstractFileItemActionPlugin> loadActionPlugin(const QString& path)
    {
        useWindowsRuntime();
        const auto made = KPluginFactory::instantiatePlugin<KAbstractFileItemActionPlugin>(KPluginMetaData(path));
        EXPECT_TRUE(made) << qPrintable(made.errorString);
        return std::unique_ptr<KAbstractFileItemActionPlugin>(made.plugin);
    }
    QStringList overlays(const QString& relative)
    {
        QCoreApplication::processEvents();
        return m_Overlays->getOverlays(QUrl::fromLocalFile(spaceFolder() + QLatin1Char('/') + relative));
    }
    bool waitForOverlay(const QStringList& relatives, const QString& emblem)
    {
        return qmWaitFor(
            [&] {
                return std::all_of(relatives.begin(), relatives.end(),
                    [&](const QString& relative) { return overlays(relative) == QStringList {emblem}; });
            },
            kSyncWaitMs);
    }
    QPluginLoader m_OverlayLoader {QStringLiteral(QM_FILE_MANAGER_PLUGINS "/kf5/overlayicon/quillmere_overlays.so")};
    std::unique_ptr<KOverlayIconPlugin> m_Overlays;
#endif
    // Why the plugins' rows do not run (null: they run).
#ifdef QM_FILE_MANAGER_PLUGINS
    static constexpr const char* kPluginsHeld = nullptr;
#else
    static constexpr const char* kPluginsHeld = "the file manager's plugins are not built here (no KF5 KIO)";
#endif

    static QString screens() { return QStringLiteral(QM_E2E_SCREENS_DIR); }
    QString iniFile(const QmHeadlessClient& client) const { return client.root() + QStringLiteral("/shared/quillmere.ini"); }
    QmGuiSession& window() { return *m_Session; }
    const QmGuiSession& window() const { return *m_Session; }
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
            << qPrintable(QDir(window().records()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Time).join(QLatin1Char(' ')))
            << "\n" << qPrintable(lastWords());
    }
    // Whether the program still runs, and the end of its log: what a failed
    // wait shows in the test's output.
    QString lastWords() const
    {
        constexpr int kLines = 25;
        const QStringList lines = window().log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return (window().isRunning() ? QStringLiteral("the program runs; ") : QStringLiteral("the program ended; "))
            + QStringLiteral("its log ends:\n") + lines.mid(std::max(0, int(lines.size()) - kLines)).join(QLatin1Char('\n'));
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
    // The records whose texts hold the text, of all windows so far.
    QStringList recordsShowing(const QString& text) const
    {
        QStringList found;
        const QDir records(window().records());
        for (const QString& name : records.entryList({QStringLiteral("*.texts")}, QDir::Files))
            if (QString::fromUtf8(qmReadFile(records.filePath(name))).contains(text))
                found << name;
        return found;
    }
    // The login page's form: the password's field, back to the user's name
    // (Shift+Tab), the name, Return to the password, the password, Return.
    void logIn()
    {
        const QString page = QStringLiteral("kx_login_panel");
        ASSERT_TRUE(window().click(page, QStringLiteral("Password")));
        ASSERT_TRUE(window().press(QStringLiteral("shift+Tab")));
        ASSERT_TRUE(window().press(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(window().type(kUser));
        ASSERT_TRUE(window().press(QStringLiteral("Return")));
        ASSERT_TRUE(window().press(QStringLiteral("ctrl+a")));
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
    // The size of the window's log when the quit was asked for.
    int m_LogBeforeQuit = 0;
    // The pages shown again by showAgainUntil: the record they are opened
    // from and the entry that opens them.
    const QMap<QString, QString> m_Parents {{QStringLiteral("spaceMembersPage"), QStringLiteral("spaceInformationScreen")}};
    const QMap<QString, QString> m_Entries {{QStringLiteral("spaceMembersPage"), QStringLiteral("Members")}};
};

TEST_F(GuiScenarioTest, ANewUserSharesASpaceWithAPeer)
{
    const QList<QmStep> rows {
        {"01-login",
            [&] {
                const QString accounts = qmHeadlessMakeAccounts(m_Reg, m_Server, kUser, kPeerUser);
                ASSERT_TRUE(accounts.isEmpty()) << qPrintable(accounts);
                // A user who never ran the program: no data folder yet, an
                // empty settings file; the installation names the
                // registration server on the program's command line.
                ASSERT_TRUE(QDir().mkpath(m_User->root() + QStringLiteral("/shared")) && QDir().mkpath(m_User->home()));
                ASSERT_TRUE(qmWriteFile(iniFile(*m_User), QByteArray()));
                // The login's first question names the registration server's
                // list, as the real service answers it.
                const QByteArray prelogin = "<intresult>0</intresult><regserverlist>"
                    + QString::fromUtf8(qmHeadlessListGroup(m_Reg)).toHtmlEscaped().toUtf8() + "</regserverlist>";
                ASSERT_TRUE(m_Reg.command("reply prelogin " + prelogin.toBase64()));
                ASSERT_NO_FATAL_FAILURE(makeStubs());
                ASSERT_TRUE(window().startProgram(*m_User, iniFile(*m_User),
                    {QStringLiteral("--registration-server=") + m_Reg.baseUrl() + QStringLiteral("/reg/")}, kPollCapMs,
                    {stubs()}));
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
                    const auto nextCame = [&] {
                        for (const QString& record : pages)
                            if (window().hasPicture(record))
                                next = record;
                        return !next.isEmpty() || !window().isRunning();
                    };
                    // Keys typed while the form was still being drawn are
                    // lost: the form still on top a while later is filled
                    // in again.
                    bool came = false;
                    for (int attempt = 0; attempt < 3 && !came; ++attempt) {
                        const bool afterLogin = seen.value(seen.size() - 1) == QStringLiteral("kx_login_panel");
                        came = qmWaitFor(nextCame, afterLogin && attempt < 2 ? 90000 : kScreenWaitMs);
                        if (!came && afterLogin && attempt < 2)
                            logIn();
                        if (HasFatalFailure())
                            return;
                    }
                    ASSERT_TRUE(came) << "after " << qPrintable(seen.join(QLatin1Char(' ')));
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
                // A first start is no device the server removed.
                EXPECT_TRUE(recordsShowing(QStringLiteral("removed on the server")).isEmpty())
                    << qPrintable(recordsShowing(QStringLiteral("removed on the server")).join(QLatin1Char(' ')));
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
                ASSERT_TRUE(window().click(QStringLiteral("spaceInviteScreen"), QStringLiteral("User name or email address")));
                ASSERT_TRUE(window().type(kPeerUser));
                // The typed name is looked up on the registration server; an
                // Invite before its answer would invite nobody. The answer
                // does not change the screen's record, so it is read in the log.
                const QString found = QStringLiteral("<userlist><user><username>") + kPeerUser + QStringLiteral("</username>");
                const int answersBefore = window().log().count(found);
                ASSERT_TRUE(window().press(QStringLiteral("Return")));
                ASSERT_TRUE(qmWaitFor([&] { return window().log().count(found) > answersBefore; }, kSyncWaitMs))
                    << "the typed name was not looked up";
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
                // Back to the Space list, where the next row starts.
                step(QStringLiteral("spaceInformationScreen"), [&] { return window().press(QStringLiteral("Escape")); });
                step(kSpaceList, [&] { return window().press(QStringLiteral("Escape")); });
            }},
        {"04-import",
            [&] {
                ASSERT_NO_FATAL_FAILURE(ensurePeer());
                // The files as a file manager offers them.
                const QString source = m_Dir.filePath(QStringLiteral("import"));
                QDir().mkpath(source + QLatin1Char('/') + kNestedFile.section(QLatin1Char('/'), 0, -2));
                ASSERT_TRUE(qmWriteFile(source + QLatin1Char('/') + kNestedFile, "nested, named in three scripts\n"));
                ASSERT_TRUE(qmWriteFile(source + QLatin1Char('/') + kEmptyFile, QByteArray()));
                ASSERT_TRUE(qmWriteFile(source + QLatin1Char('/') + kNotes, kFirstNotes));
                {
                    QFile large(source + QLatin1Char('/') + kLargeFile);
                    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
                    QByteArray block(1024 * 1024, Qt::Uninitialized);
                    // Through the bare bytes: an index on the array checks
                    // and detaches each time, seconds for 50 MiB here.
                    char* const bytes = block.data();
                    for (qint64 written = 0; written < kLargeSize; written += block.size()) {
                        for (int i = 0; i < block.size(); ++i)
                            bytes[i] = char((written / block.size() * 131 + i * 7 + (i >> 9)) & 0xff);
                        ASSERT_EQ(large.write(block), block.size());
                    }
                }
                // The Space's folder, empty: its placeholder asks for a drop.
                step(kFolder, [&] { return window().click(kSpaceList, kSpaceName); });
                QString dropHere;
                for (const QString& text : window().textList(kFolder))
                    if (text.contains(QStringLiteral("Drop files or folders here")))
                        dropHere = text;
                ASSERT_FALSE(dropHere.isEmpty()) << qPrintable(window().textList(kFolder).join(QStringLiteral(" | ")));
                const int syncBefore = trayStates(QStringLiteral("sync"));
                QStringList dropped;
                for (const QString& name : {kNested, kEmptyFile, kLargeFile, kNotes})
                    dropped << source + QLatin1Char('/') + name;
                // The desktop's folder screen imports what is dropped on it
                // (its file picker is a touch device's, and picks no
                // folders). A drop the window refused is dropped again
                // inside drop(); one it took is not: a second one would ask
                // whether to replace the files.
                ASSERT_TRUE(window().drop(kFolder, dropHere, dropped)) << "the window never took the drop";
                EXPECT_TRUE(qmWaitFor([&] { return QFile::exists(spaceFolder() + QLatin1Char('/') + kNotes); }, kSyncWaitMs))
                    << "the dropped files never arrived";
                // The uploads animate the tray; then it is up to date again.
                EXPECT_TRUE(qmWaitFor([&] { return trayStates(QStringLiteral("sync")) > syncBefore; }, kSyncWaitMs))
                    << qPrintable(trayTip());
                folderShowsAgainUntil({kNested, kEmptyFile, kLargeFile, kNotes});
                keep(kFolder, QStringLiteral("04-import"), {kNested, kEmptyFile, kLargeFile, kNotes});
                EXPECT_TRUE(qmWaitFor([&] { return trayTip().contains(QStringLiteral("normal tooltip:"))
                                                && trayTip().contains(QStringLiteral("Up to date")); },
                    kSyncWaitMs))
                    << qPrintable(trayTip());
                // The peer's folder holds the same bytes.
                const QMap<QString, QByteArray> expected = qmHeadlessTree(source);
                ASSERT_EQ(expected.size(), 6);
                EXPECT_TRUE(qmWaitFor([&] { return qmHeadlessTree(peerFolder()) == expected; }, kSyncWaitMs))
                    << qPrintable(QStringList(qmHeadlessTree(peerFolder()).keys()).join(QLatin1Char(' ')));
                EXPECT_EQ(qmHeadlessTree(spaceFolder()), expected);
            }},
        {"05-peer-edit",
            [&] {
                // The peer writes a longer text; the list shows its size and
                // the new version's author without leaving the folder.
                const QByteArray second = QByteArray("second words, and more of them\n").repeated(80);
                ASSERT_TRUE(qmWriteFile(peerFolder() + QLatin1Char('/') + kNotes, second));
                const QString size = CStringHelper().bytesToTextRepresentation(second.size(), 0, 'f', 1, QLatin1Char(' '));
                ASSERT_TRUE(qmWaitFor([&] { return qmReadFile(spaceFolder() + QLatin1Char('/') + kNotes) == second; },
                    kSyncWaitMs));
                folderShowsAgainUntil([&](const QStringList& shown) {
                    return std::any_of(shown.begin(), shown.end(),
                        [&](const QString& text) { return text.startsWith(size + QStringLiteral(" - ")); });
                });
                keep(kFolder, QStringLiteral("05-peer-edit"), {kNotes});
            }},
        {"06-versions",
            [&] {
                const QString info = QStringLiteral("fileInformationScreen");
                const QString versions = QStringLiteral("fileVersionPage");
                const QString entry = QStringLiteral("Versions  2");
                ASSERT_NO_FATAL_FAILURE(openFromRowUntil(info, QStringLiteral("ctrl+i"), {entry}));
                // Both versions with their author: the page is left and
                // opened again while its list still loads.
                const auto bothListed = [&] {
                    const QStringList shown = window().textList(versions);
                    return shown.contains(QStringLiteral("1")) && shown.contains(QStringLiteral("2"))
                        && shown.filter(QRegularExpression(QStringLiteral(" - ") + kUser + QLatin1Char('$'))).size() >= 2;
                };
                for (int round = 0; round < 60; ++round) {
                    step(versions, [&] { return window().click(info, entry); });
                    if (HasFatalFailure() || bothListed())
                        break;
                    step(info, [&] { return window().press(QStringLiteral("Escape")); });
                    if (HasFatalFailure())
                        return;
                    QTest::qWait(1000);
                }
                ASSERT_TRUE(bothListed()) << qPrintable(window().textList(versions).join(QStringLiteral(" | ")));
                keep(versions, QStringLiteral("06-versions"), {QStringLiteral("1"), QStringLiteral("2")});
                // The first version, opened: the desktop gets a read-only
                // copy of its content.
                const QByteArray firstMd5 = QCryptographicHash::hash(kFirstNotes, QCryptographicHash::Md5).toHex();
                const auto gotFirst = [&] {
                    for (const QStringList& line : opened())
                        if (line.value(2).toLatin1() == firstMd5)
                            return true;
                    return false;
                };
                // Its number in its row (another "1" on the screen may be a
                // count that leads elsewhere), then Return.
                for (int attempt = 0; attempt < 5 && !gotFirst(); ++attempt) {
                    ASSERT_TRUE(window().clickIn(versions, QStringLiteral("versionRow"), QStringLiteral("1")))
                        << qPrintable(window().texts(versions));
                    ASSERT_TRUE(window().press(QStringLiteral("Return")));
                    qmWaitFor(gotFirst, kScreenWaitMs / 3);
                }
                ASSERT_TRUE(gotFirst()) << qPrintable(qmReadFile(openedLog()));
                for (const QStringList& line : opened()) {
                    if (line.value(2).toLatin1() != firstMd5)
                        continue;
                    EXPECT_FALSE(line.value(1).toInt(nullptr, 8) & 0222) << qPrintable(line.join(QLatin1Char(' ')));
                    EXPECT_FALSE(line.value(0).startsWith(spaceFolder())) << "the Space's own file was handed out";
                }
                step(QStringLiteral("fileInformationScreen"), [&] { return window().press(QStringLiteral("Escape")); });
                step(kFolder, [&] { return window().press(QStringLiteral("Escape")); });
            }},
        {"07-comment",
            [&] {
                const QString comments = QStringLiteral("commentsScreen");
                // Typed keys only: a character the virtual display's keymap
                // lacks is put on a spare key for the moment of its press,
                // and the window may read the key before the map changed
                // (the import row's files carry the names beyond ASCII).
                const QString text = QStringLiteral("Looks good, thanks");
                ASSERT_NO_FATAL_FAILURE(openFromRow(comments, QStringLiteral("ctrl+k"), kNotes));
                ASSERT_TRUE(window().click(comments, QStringLiteral("Comment")));
                ASSERT_TRUE(window().type(text));
                ASSERT_TRUE(window().press(QStringLiteral("ctrl+Return")));
                // Listed once the page is opened again; in the peer's
                // database once the peer has read the Space's log.
                step(kFolder, [&] { return window().press(QStringLiteral("Escape")); });
                ASSERT_NO_FATAL_FAILURE(openFromRowUntil(comments, QStringLiteral("ctrl+k"), {text}));
                keep(comments, QStringLiteral("07-comment"), {text});
                EXPECT_TRUE(qmWaitFor([&] { return hasComment(m_Peer->dataFolder(), text); }, kSyncWaitMs));
            }},
        {"08-trash",
            [&] {
                const QString notesAtPeer = peerFolder() + QLatin1Char('/') + kNotes;
                step(kFolder, [&] { return window().press(QStringLiteral("Escape")); });
                // Delete on the row, confirmed in the question. The click
                // makes the row current only once no double click can
                // follow: a question about another row is cancelled and the
                // file asked for again.
                const QString toTrash = QStringLiteral("Move to Trash");
                const QString question =
                    QStringLiteral("Would you really like to move ") + kNotes + QStringLiteral(" to trash?");
                const auto askedForNotes = [&] {
                    const QString record = choiceOffering(toTrash);
                    return !record.isEmpty() && window().textList(record).contains(question);
                };
                forgetChoices();
                for (int attempt = 0; attempt < 10 && !askedForNotes(); ++attempt) {
                    ASSERT_TRUE(window().click(kFolder, kNotes));
                    ASSERT_TRUE(window().press(QStringLiteral("Delete")));
                    qmWaitFor([&] { return !choiceOffering(toTrash).isEmpty(); }, 20000);
                    if (!choiceOffering(toTrash).isEmpty() && !askedForNotes()) {
                        ASSERT_NO_FATAL_FAILURE(answerChoice(QStringLiteral("Cancel")));
                    }
                }
                ASSERT_NO_FATAL_FAILURE(answerChoice(toTrash));
                EXPECT_TRUE(qmWaitFor([&] { return !QFile::exists(notesAtPeer); }, kSyncWaitMs));
                folderShowsAgainUntil([&](const QStringList& shown) { return !shown.contains(kNotes); });
                // The trash, from the main menu: the Space, its file; the
                // file selected and restored.
                const QString trash = QStringLiteral("trash");
                step(kSpaceList, [&] { return window().press(QStringLiteral("Escape")); });
                showFromMenuUntil(kSpaceList, trash, QStringLiteral("Trash"), kSpaceName);
                if (HasFatalFailure())
                    return;
                step(kFolder, [&] { return window().click(QStringLiteral("trash"), kSpaceName); });
                folderShowsAgainUntil({kNotes});
                keep(kFolder, QStringLiteral("08-trash"), {kNotes});
                // Selecting is a page of the folder screen of its own. A
                // click on a row takes only once no double click can follow
                // (a "Done" before it finds nothing selected): the file, the
                // trash folder's only row and the current one, is selected by
                // its key. Without a question after "Done" the selection is
                // made again.
                const QString selecting = kFolder + QStringLiteral("-select");
                const QString chosen = QStringLiteral("choice shown:");
                bool asked = false;
                for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
                    step(selecting, [&] { return window().click(kFolder, QStringLiteral("Select")); });
                    ASSERT_TRUE(window().textList(selecting).contains(kNotes))
                        << qPrintable(window().textList(selecting).join(QStringLiteral(" | ")));
                    ASSERT_TRUE(window().press(QStringLiteral("space")));
                    const int choicesBefore = window().log().count(chosen);
                    forgetChoices();
                    window().forget(kFolder);
                    ASSERT_TRUE(window().click(selecting, QStringLiteral("Done")));
                    // The question shows before the selection ends.
                    ASSERT_TRUE(qmWaitFor([&] { return !choiceOffering(QStringLiteral("Restore from Trash")).isEmpty()
                                                    || window().hasPicture(kFolder); },
                        kScreenWaitMs));
                    asked = window().log().count(chosen) > choicesBefore;
                }
                ASSERT_NO_FATAL_FAILURE(answerChoice(QStringLiteral("Restore from Trash")));
                EXPECT_TRUE(qmWaitFor([&] { return QFile::exists(notesAtPeer); }, kSyncWaitMs));
                // Back to the Space's folder for the rows after.
                showFromMenu(selecting, QStringLiteral("spaces"), QStringLiteral("Active Spaces"));
                step(kFolder, [&] { return window().click(QStringLiteral("spaces"), kSpaceName); });
            }},
        {"09-overlays",
            [&] {
#ifdef QM_FILE_MANAGER_PLUGINS
                m_Overlays = loadOverlayPlugin(m_OverlayLoader);
                ASSERT_TRUE(m_Overlays);
                QSignalSpy changes(m_Overlays.get(), &KOverlayIconPlugin::overlaysChanged);
                const QString synced = QStringLiteral("emblem-quillmere-synced");
                EXPECT_TRUE(waitForOverlay({kNested, kEmptyFile, kLargeFile, kNotes}, synced))
                    << qPrintable(overlays(kNotes).join(QLatin1Char(' ')));
                // A new file in new folders while the server holds every
                // upload: it and its folders sync, and the file manager is
                // told so.
                const QString newFile = QStringLiteral("Neu/Tief/neu.txt");
                ASSERT_TRUE(m_Server.command("fault PUT * stall -1"));
                ASSERT_TRUE(QDir().mkpath(spaceFolder() + QStringLiteral("/Neu/Tief")));
                ASSERT_TRUE(qmWriteFile(spaceFolder() + QLatin1Char('/') + newFile, "new while stalled\n"));
                const QString syncing = QStringLiteral("emblem-quillmere-syncing");
                EXPECT_TRUE(waitForOverlay({newFile, QStringLiteral("Neu"), QStringLiteral("Neu/Tief")}, syncing))
                    << qPrintable(overlays(newFile).join(QLatin1Char(' ')));
                const auto told = [&](const QString& relative) {
                    const QUrl url = QUrl::fromLocalFile(spaceFolder() + QLatin1Char('/') + relative);
                    return qmWaitFor(
                        [&] {
                            QCoreApplication::processEvents();
                            return std::any_of(changes.begin(), changes.end(),
                                [&](const QList<QVariant>& change) { return change.value(0).toUrl() == url; });
                        },
                        kSyncWaitMs);
                };
                EXPECT_TRUE(told(newFile));
                EXPECT_TRUE(told(QStringLiteral("Neu")));
                step(kSpaceList, [&] { return window().press(QStringLiteral("Escape")); });
                step(kFolder, [&] { return window().click(kSpaceList, kSpaceName); });
                folderShowsAgainUntil({QStringLiteral("Neu")});
                keep(kFolder, QStringLiteral("09-overlays"), {QStringLiteral("Neu")});
                changes.clear();
                ASSERT_TRUE(m_Server.command("clearfaults"));
                EXPECT_TRUE(waitForOverlay({newFile, QStringLiteral("Neu/Tief"), QStringLiteral("Neu")}, synced))
                    << qPrintable(overlays(newFile).join(QLatin1Char(' ')));
                EXPECT_TRUE(told(newFile));
#endif
            },
            kPluginsHeld},
        {"10-menu",
            [&] {
#ifdef QM_FILE_MANAGER_PLUGINS
                const std::unique_ptr<KAbstractFileItemActionPlugin> menu =
                    loadActionPlugin(QStringLiteral(QM_FILE_MANAGER_PLUGINS "/kf5/kfileitemaction/quillmere_actions.so"));
                ASSERT_TRUE(menu);
                QWidget parent;
                const KFileItem item(QUrl::fromLocalFile(spaceFolder() + QLatin1Char('/') + kNotes));
                QAction* versions = nullptr;
                ASSERT_TRUE(qmWaitFor(
                    [&] {
                        for (QAction* action : menu->actions(KFileItemListProperties(KFileItemList {item}), &parent))
                            if (action->menu())
                                for (QAction* entry : action->menu()->actions())
                                    if (entry->text() == QStringLiteral("File Versions"))
                                        versions = entry;
                        return versions != nullptr;
                    },
                    kScreenWaitMs));
                const QString page = QStringLiteral("fileVersionPage");
                window().forget(page);
                versions->trigger();
                ASSERT_TRUE(window().await(page, {}, kScreenWaitMs));
                const QStringList shown = window().textList(page);
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) { return text.contains(kNotes); }))
                    << qPrintable(shown.join(QStringLiteral(" | ")));
                keep(page, QStringLiteral("10-menu"), {kNotes});
                step(QStringLiteral("fileInformationScreen"), [&] { return window().press(QStringLiteral("Escape")); });
                step(kFolder, [&] { return window().press(QStringLiteral("Escape")); });
#endif
            },
            kPluginsHeld},
        {"11-offline",
            [&] {
                // The registration server out of service: the tray goes
                // offline and says it connects; back in service, it is
                // normal again. (The window itself shows no connection
                // state: the tray carries it.)
                ASSERT_TRUE(m_Reg.command("down"));
                EXPECT_TRUE(qmWaitFor([&] { return trayTip().contains(QStringLiteral("offline tooltip:"))
                                                && trayTip().contains(QStringLiteral("Connecting...")); },
                    kSyncWaitMs))
                    << qPrintable(trayTip());
                step(kSpaceList, [&] { return window().press(QStringLiteral("Escape")); });
                keep(kSpaceList, QStringLiteral("11-offline"), {kSpaceName});
                ASSERT_TRUE(m_Reg.command("up"));
                EXPECT_TRUE(qmWaitFor([&] { return trayTip().contains(QStringLiteral("normal tooltip:"))
                                                && !trayTip().contains(QStringLiteral("Connecting...")); },
                    kSyncWaitMs))
                    << qPrintable(trayTip());
            }},
        {"12-invited",
            [&] {
                const QString invitations = QStringLiteral("invitationlist");
                const QString peerSpace = QStringLiteral("Plans from dave");
                quint32 peerSpaceID = 0;
                const QString made = qmHeadlessCreateSpace(*m_Peer, peerSpace, &peerSpaceID);
                ASSERT_TRUE(made.isEmpty()) << qPrintable(made);
                ASSERT_TRUE(qmWriteFile(m_Peer->spacesFolder() + QLatin1Char('/') + peerSpace + QStringLiteral("/plan.txt"),
                    "the plan\n"));
                const QmApiReply invited = m_Peer->askJson(QStringLiteral("inviteMember"),
                    QJsonDocument(QJsonArray {QJsonObject {{QStringLiteral("spaceId"), int(peerSpaceID)},
                        {QStringLiteral("name"), kUser}, {QStringLiteral("text"), QStringLiteral("from dave")}}}));
                ASSERT_TRUE(invited.json().array().at(0).toObject().value(QStringLiteral("result")).toBool())
                    << invited.body.constData();
                EXPECT_TRUE(qmWaitFor([&] { return trayTip().contains(QStringLiteral("Invitations: 1 unread")); }, kSyncWaitMs))
                    << qPrintable(trayTip());
                showFromMenuUntil(kSpaceList, invitations, QStringLiteral("Invitations"), peerSpace);
                if (HasFatalFailure())
                    return;
                keep(invitations, QStringLiteral("12-invited"), {peerSpace});
                step(QStringLiteral("invitationInformationScreen"), [&] { return window().click(invitations, peerSpace, 3); });
                forgetChoices();
                ASSERT_TRUE(window().click(QStringLiteral("invitationInformationScreen"), QStringLiteral("Accept")));
                ASSERT_NO_FATAL_FAILURE(answerChoice(QStringLiteral("Join")));
                const QString joined = m_User->home() + QStringLiteral("/Documents/Spaces/") + peerSpace + QStringLiteral("/plan.txt");
                EXPECT_TRUE(qmWaitFor([&] { return qmReadFile(joined) == "the plan\n"; }, kSyncWaitMs));
            }},
        {"13-quit",
            [&] {
                m_LogBeforeQuit = window().log().size();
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
                // The file manager's extension finds no program behind its files.
                CTestHostProcess host(QStringLiteral(QM_SHELLEXT_TESTHOST), qmProgramEnvironment(m_User->home(), m_User->runtime()));
                ASSERT_TRUE(host.started());
                const std::string notes = QString(spaceFolder() + QLatin1Char('/') + kNotes).toStdString();
                EXPECT_TRUE(qmWaitFor([&] { return host.answer("code " + notes, "code") == "code 4"; }, kScreenWaitMs));
#ifdef QM_FILE_MANAGER_PLUGINS
                if (m_Overlays) {
                    EXPECT_TRUE(qmWaitFor([&] { return overlays(kNotes).isEmpty(); }, kScreenWaitMs))
                        << qPrintable(overlays(kNotes).join(QLatin1Char(' ')));
                }
#endif
            }},
    };
    if (!qmRunSteps(rows))
        return;
    // Neither program logged a fault it should not have. A quit ends the
    // requests still in flight (a log poll), which the program reports as a
    // killed request: expected only once the quit was asked for.
    const QString windowLog = window().log();
    const auto killedByQuit = [](const QString& line) {
        return qmHeadlessExpectedCritical(line) || line.contains(QLatin1String("killing current network request to"));
    };
    const QList<QPair<QString, std::function<bool(const QString&)>>> logs {
        {windowLog.left(m_LogBeforeQuit), qmHeadlessExpectedCritical},
        {windowLog.mid(m_LogBeforeQuit), killedByQuit},
        {m_Peer->output(), qmHeadlessExpectedCritical}};
    for (const auto& log : logs) {
        QStringList unexpected = qmHeadlessCriticalLines(log.first);
        unexpected.erase(std::remove_if(unexpected.begin(), unexpected.end(), log.second), unexpected.end());
        EXPECT_TRUE(unexpected.isEmpty()) << qPrintable(unexpected.join(QLatin1Char('\n')));
    }
}

} // namespace guiscenariotest
