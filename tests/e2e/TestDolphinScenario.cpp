// The file manager's plugins inside a real Dolphin, as a person sees them:
// the headless program keeps a Space on the log-page test server (a second
// device of the same user makes a real conflict, held uploads leave files
// uploading), the plugins are installed into a prefix with `cmake --install`
// and Dolphin finds them there through QT_PLUGIN_PATH. The test reads the
// emblems' colours off screenshots of the whole screen, right-clicks a file,
// a folder and a folder's background, picks the program's menu entries with
// the keys and reads the clipboard as another program does. What the
// extension asked the program is read on the program's socket. Each row
// leaves build-screens/dolphin-NN-name.png; every wait is on a condition.
#include <signal.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>

#include "QmApiRelay.h"
#include "QmDolphinSession.h"
#include "QmHeadless.h"
#include "QmHeadlessAccount.h"
#include "QmSteps.h"
#include "QmTestUtil.h"

namespace dolphinscenariotest {

const QString kUser = QStringLiteral("erin");
const QString kSpaceName = QStringLiteral("Projects");
// What the Space holds, in Dolphin's order (folders first, then by name).
const QString kFolder = QStringLiteral("reports");
const QString kFolderFile = QStringLiteral("reports/weekly.txt");
const QString kConflicted = QStringLiteral("clash.txt");
const QString kSynced = QStringLiteral("done.txt");
const QString kUploading = QStringLiteral("sending.txt");
constexpr int kSyncWaitMs = 10 * 60 * 1000;
constexpr int kPollCapMs = 2000;
// Dolphin on a loaded machine under the sanitizers' runtime.
constexpr int kScreenWaitMs = 3 * 60 * 1000;

// The emblems' fill colours (the icons in plugins/dolphin/icons).
enum EEmblem { eSynced, eSyncing, eConflict };
const QRgb kEmblemColours[] = {qRgb(0x27, 0xae, 0x60), qRgb(0x2f, 0x80, 0xed), qRgb(0xeb, 0x57, 0x57)};
const char* const kEmblemNames[] = {"synced", "syncing", "conflict"};

struct CEmblem
{
    EEmblem kind;
    QRect box;
};

// The emblems drawn on the screen: the blobs of pixels of an emblem's fill
// colour, in reading order (rows top-down, then left to right). The file
// view's icons lie in one row, the emblem on an icon's corner.
QList<CEmblem> emblemsOn(const QImage& screen, const QRect& area)
{
    const auto kindOf = [](QRgb pixel) {
        for (int kind = 0; kind < 3; ++kind) {
            const QRgb want = kEmblemColours[kind];
            if (std::abs(qRed(pixel) - qRed(want)) + std::abs(qGreen(pixel) - qGreen(want))
                    + std::abs(qBlue(pixel) - qBlue(want))
                <= 24)
                return kind;
        }
        return -1;
    };
    QList<CEmblem> found;
    if (screen.isNull())
        return found;
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    QVector<char> seen(image.width() * image.height(), 0);
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const int kind = kindOf(image.pixel(x, y));
            if (kind < 0 || seen[y * image.width() + x])
                continue;
            // The blob of that colour around it.
            QRect box(x, y, 1, 1);
            int count = 0;
            QList<QPoint> open {QPoint(x, y)};
            seen[y * image.width() + x] = 1;
            while (!open.isEmpty() && count < 10000) {
                const QPoint at = open.takeLast();
                ++count;
                box = box.united(QRect(at, QSize(1, 1)));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint next = at + step;
                    if (!area.contains(next) || next.x() >= image.width() || next.y() >= image.height())
                        continue;
                    char& mark = seen[next.y() * image.width() + next.x()];
                    if (!mark && kindOf(image.pixel(next)) == kind) {
                        mark = 1;
                        open << next;
                    }
                }
            }
            // An emblem is a disc some pixels across, nearly as high as wide.
            if (count >= 20 && box.width() >= 5 && box.height() >= 5 && box.width() <= 40 && box.height() <= 40
                && std::abs(box.width() - box.height()) <= 3)
                found << CEmblem {EEmblem(kind), box};
        }
    }
    std::sort(found.begin(), found.end(), [](const CEmblem& a, const CEmblem& b) {
        const int rowA = a.box.center().y() / 40;
        const int rowB = b.box.center().y() / 40;
        return rowA != rowB ? rowA < rowB : a.box.center().x() < b.box.center().x();
    });
    return found;
}

QString describe(const QList<CEmblem>& emblems)
{
    QStringList parts;
    for (const CEmblem& emblem : emblems)
        parts << QStringLiteral("%1 at %2,%3").arg(QLatin1String(kEmblemNames[emblem.kind])).arg(emblem.box.center().x())
                     .arg(emblem.box.center().y());
    return parts.isEmpty() ? QStringLiteral("no emblem") : parts.join(QStringLiteral(", "));
}

class DolphinScenarioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef QM_FILE_MANAGER_PLUGINS
        GTEST_SKIP() << "the file manager's plugins are not built here (no KF5 KIO)";
#endif
        const QStringList missing = QmDolphinSession::missingTools();
        if (!missing.isEmpty())
            GTEST_SKIP() << "not on this machine (scripts/setup-deps.sh installs them): "
                         << qPrintable(missing.join(QStringLiteral(", ")));
        ASSERT_TRUE(m_Reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1));
        ASSERT_TRUE(m_Server.start(QStringLiteral(QM_LOG_PAGE_SERVER), {}, 2));
        m_A = std::make_unique<QmHeadlessClient>(QStringLiteral("A"), m_Dir.path());
        m_B = std::make_unique<QmHeadlessClient>(QStringLiteral("B"), m_Dir.path());
        m_A->setPollCap(kPollCapMs);
        m_B->setPollCap(kPollCapMs);
        m_Root = m_A->spacesFolder() + QLatin1Char('/') + kSpaceName;
        QDir().mkpath(screens());
    }
    void TearDown() override
    {
        if (!m_A)
            return;
        const QString errors = m_Dolphin ? m_Dolphin->errors() : QString();
        m_Dolphin.reset();
        m_Relay.reset();
        qmKeepIfFailed(QStringLiteral("DolphinScenarioTest"), {m_A->root(), m_B->root(), m_A->runtime()},
            {{QStringLiteral("A-output.txt"), m_A->output()}, {QStringLiteral("B-output.txt"), m_B->output()},
                {QStringLiteral("dolphin-stderr.txt"), errors}});
        m_A->stop();
        m_B->stop();
    }

    static QString screens() { return QStringLiteral(QM_E2E_SCREENS_DIR); }
    QString path(const QString& relative) const { return m_Root + QLatin1Char('/') + relative; }
    bool hasConflict(QmHeadlessClient& client, quint32 spaceID, const QString& relative)
    {
        return qmHeadlessContentState(client, spaceID).value(relative).value(QStringLiteral("hasConflict")).toInt() != 0;
    }

    // The plugins' component installed into a prefix, as a user installs it.
    QString install()
    {
#ifndef QM_FILE_MANAGER_PLUGINS
        return QString();
#else
        const QString prefix = m_Dir.filePath(QStringLiteral("prefix"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(QM_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(QM_BUILD_DIR), QStringLiteral("--component"),
                QStringLiteral("fileManagerPlugins"), QStringLiteral("--prefix"), prefix});
        EXPECT_TRUE(install.waitForFinished(5 * kQmWaitTimeoutMs));
        EXPECT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        return prefix;
#endif
    }
#ifdef QM_PLUGIN_INSTALL_DIR
    static QString pluginFolder(const QString& prefix) { return prefix + QStringLiteral("/" QM_PLUGIN_INSTALL_DIR); }
#else
    static QString pluginFolder(const QString& prefix) { return prefix; }
#endif

    // The file view (right of the places panel, below the tool bar).
    static QRect viewArea() { return QRect(270, 40, 1000, 700); }
    QList<CEmblem> emblems() const { return emblemsOn(m_Dolphin->grab(), viewArea()); }
    // Waits until the view shows the emblems, in Dolphin's order of the
    // Space's entries, and keeps the screen as the row's screenshot.
    void expectEmblems(const QList<EEmblem>& expected, const QString& row)
    {
        QList<CEmblem> shown;
        const bool came = qmWaitFor(
            [&] {
                shown = emblems();
                if (shown.size() != expected.size())
                    return false;
                for (int index = 0; index < shown.size(); ++index)
                    if (shown[index].kind != expected[index])
                        return false;
                return true;
            },
            kSyncWaitMs);
        keepScreen(row);
        ASSERT_TRUE(came) << "the view showed " << qPrintable(describe(shown)) << "\n" << qPrintable(m_A->output().right(3000));
        m_Emblems = shown;
    }
    void keepScreen(const QString& row) const
    {
        const QImage screen = m_Dolphin->grab();
        EXPECT_TRUE(screen.save(screens() + QStringLiteral("/dolphin-") + row + QStringLiteral(".png")));
    }
    // The icon under an emblem (on the icon's lower corner).
    QPoint iconOf(int index) const
    {
        const QRect box = m_Emblems.value(index).box;
        return box.center() - QPoint(box.width() + 8, box.height() + 8);
    }

    // A right click, then the menu open on the screen.
    void openMenu(const QPoint& at, const QString& row)
    {
        const int before = m_Dolphin->visibleWindows();
        ASSERT_TRUE(m_Dolphin->rightClick(at));
        ASSERT_TRUE(qmWaitFor([&] { return m_Dolphin->visibleWindows() > before; }, kScreenWaitMs))
            << "no menu came at " << at.x() << "," << at.y();
        keepScreen(row);
    }
    void closeMenu()
    {
        const int before = m_Dolphin->visibleWindows();
        ASSERT_TRUE(m_Dolphin->press(QStringLiteral("Escape")));
        EXPECT_TRUE(qmWaitFor([&] { return m_Dolphin->visibleWindows() < before; }, kScreenWaitMs));
    }
    // Whether the extension asked the program for the menu of the path as
    // selected or not.
    bool askedMenu(const QString& absolute, bool selected) const
    {
        return qmWaitFor(
            [&] {
                for (const QString& line : m_Relay->requests()) {
                    const QStringList words = line.split(QLatin1Char(' '));
                    const QUrl target(QStringLiteral("http://program") + words.value(1));
                    const QUrlQuery query(target);
                    if (target.path() == QStringLiteral("/api/contextMenuItems")
                        && query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded) == absolute
                        && query.queryItemValue(QStringLiteral("selected")) == (selected ? "yes" : "no"))
                        return true;
                }
                return false;
            },
            kScreenWaitMs);
    }
    // The program's menu entries for the file, as the extension gets them.
    QStringList programMenu(const QString& relative) const
    {
        QStringList texts;
        const QmApiReply reply = m_A->ask(QStringLiteral("contextMenuItems"),
            {{QStringLiteral("path"), path(relative)}, {QStringLiteral("selected"), QStringLiteral("yes")}});
        for (const QJsonValue& item : reply.json().array())
            texts << item.toObject().value(QStringLiteral("text")).toString();
        return texts;
    }

    QmTestDir m_Dir;
    QmHeadlessServerProcess m_Reg;
    QmHeadlessServerProcess m_Server;
    std::unique_ptr<QmHeadlessClient> m_A;
    std::unique_ptr<QmHeadlessClient> m_B;
    std::unique_ptr<QmApiRelay> m_Relay;
    std::unique_ptr<QmDolphinSession> m_Dolphin;
    QList<CEmblem> m_Emblems;
    QString m_Root;
    quint32 m_SpaceA = 0;
    quint32 m_SpaceB = 0;
};

TEST_F(DolphinScenarioTest, EmblemsMenusAndTheClipboardInARealDolphin)
{
    const QList<QmStep> steps {
        {"01 a Space with a conflicted file and held uploads",
            [&] {
                const QString failed = qmHeadlessMakeAccounts(m_Reg, m_Server, kUser, kUser);
                ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
                for (QmHeadlessClient* client : {m_A.get(), m_B.get()}) {
                    const QString prepared = qmHeadlessPrepare(*client, qmHeadlessListGroup(m_Reg), kUser);
                    ASSERT_TRUE(prepared.isEmpty()) << qPrintable(prepared);
                }
                const QString loggedIn = qmHeadlessLogin(*m_A, kUser);
                ASSERT_TRUE(loggedIn.isEmpty()) << qPrintable(loggedIn);
                const QString made = qmHeadlessCreateSpace(*m_A, kSpaceName, &m_SpaceA);
                ASSERT_TRUE(made.isEmpty()) << qPrintable(made);
                ASSERT_TRUE(QDir().mkpath(path(kFolder)));
                for (const QString& file : {kFolderFile, kConflicted, kSynced, kUploading})
                    ASSERT_TRUE(qmWriteFile(path(file), "first words\n"));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessAllSynced(*m_A, m_SpaceA, 5); }, kSyncWaitMs))
                    << qPrintable(m_A->output());
                // The second device makes the conflict.
                const QString folderB = m_B->spacesFolder() + QLatin1Char('/') + kSpaceName;
                const QString joined =
                    qmHeadlessJoinOwnSpace(m_Reg, *m_B, kUser, kSpaceName, folderB, &m_SpaceB, kSyncWaitMs);
                ASSERT_TRUE(joined.isEmpty()) << qPrintable(joined);
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessAllSynced(*m_B, m_SpaceB, 5); }, kSyncWaitMs))
                    << qPrintable(m_B->output());
                ASSERT_EQ(m_B->stop(), 0) << qPrintable(m_B->output());
                ASSERT_TRUE(qmWriteFile(path(kConflicted), "A's side\n"));
                ASSERT_TRUE(qmWriteFile(folderB + QLatin1Char('/') + kConflicted, "B's side\n"));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessAllSynced(*m_A, m_SpaceA, 5); }, kSyncWaitMs));
                m_B->start();
                ASSERT_TRUE(m_B->waitUntilServing()) << qPrintable(m_B->output());
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return hasConflict(*m_A, m_SpaceA, kConflicted); }, kSyncWaitMs))
                    << qPrintable(m_A->output());
                EXPECT_EQ(m_B->stop(), 0);
                // Uploads held by the server: two edits stay uploading.
                ASSERT_TRUE(m_Server.command("fault PUT * hold -1"));
                ASSERT_TRUE(qmWriteFile(path(kUploading), "words on their way\n"));
                ASSERT_TRUE(qmWriteFile(path(kFolderFile), "more words on their way\n"));
                ASSERT_TRUE(qmWaitFor([&] { return m_Server.ask("held").startsWith("held ") && m_Server.ask("held") != "held 0"; },
                    kSyncWaitMs));
            }},
        {"02 Dolphin shows the emblems of the files and of the folder that holds an upload",
            [&] {
                const QString prefix = install();
                ASSERT_FALSE(HasFailure());
                m_Relay = std::make_unique<QmApiRelay>();
                ASSERT_TRUE(m_Relay->start(m_A->pipePath()));
                m_Dolphin = std::make_unique<QmDolphinSession>(m_Dir.filePath(QStringLiteral("dolphin")), prefix,
                    pluginFolder(prefix));
                ASSERT_TRUE(m_Dolphin->start(m_Root, QString(), m_A->runtime())) << qPrintable(m_Dolphin->errors());
                ASSERT_NO_FATAL_FAILURE(expectEmblems({eSyncing, eConflict, eSynced, eSyncing}, QStringLiteral("01-uploading")));
            }},
        {"03 the uploads go on: the emblems turn to synced by themselves",
            [&] {
                ASSERT_TRUE(m_Server.command("clearfaults"));
                ASSERT_TRUE(m_Server.command("release"));
                ASSERT_NO_FATAL_FAILURE(expectEmblems({eSynced, eConflict, eSynced, eSynced}, QStringLiteral("02-synced")));
            }},
        {"04 the menus of a file, a folder and the folder's background",
            [&] {
                ASSERT_NO_FATAL_FAILURE(openMenu(iconOf(2), QStringLiteral("03-menu-file")));
                EXPECT_TRUE(askedMenu(path(kSynced), true));
                ASSERT_NO_FATAL_FAILURE(closeMenu());
                ASSERT_NO_FATAL_FAILURE(openMenu(iconOf(0), QStringLiteral("04-menu-folder")));
                EXPECT_TRUE(askedMenu(path(kFolder), true));
                ASSERT_NO_FATAL_FAILURE(closeMenu());
                ASSERT_NO_FATAL_FAILURE(openMenu(QPoint(1100, 600), QStringLiteral("05-menu-background")));
                EXPECT_TRUE(askedMenu(m_Root, false));
                ASSERT_NO_FATAL_FAILURE(closeMenu());
                // The program's socket back at its name: the extension
                // connects to it again.
                m_Relay.reset();
            }},
        {"05 Publish, then Copy URL from the menu puts the public link on the clipboard",
            [&] {
                // The program's entries are the last before Properties:
                // Show, Publish; once published, Show, Copy URL, Unpublish.
                ASSERT_NO_FATAL_FAILURE(openMenu(iconOf(2), QStringLiteral("06-menu-publish")));
                ASSERT_TRUE(m_Dolphin->press(QStringLiteral("Up Up Right")));
                ASSERT_TRUE(qmWaitFor([&] { return m_Dolphin->visibleWindows() >= 3; }, kScreenWaitMs));
                keepScreen(QStringLiteral("07-menu-publish-standard"));
                ASSERT_TRUE(m_Dolphin->press(QStringLiteral("Return")));
                ASSERT_TRUE(qmWaitFor([&] { return programMenu(kSynced).contains(QStringLiteral("Copy URL")); }, kSyncWaitMs))
                    << qPrintable(programMenu(kSynced).join(QStringLiteral(", ")));
                ASSERT_NO_FATAL_FAILURE(openMenu(iconOf(2), QStringLiteral("08-menu-copy-url")));
                ASSERT_TRUE(m_Dolphin->press(QStringLiteral("Up Up Up Return")));
                // The link the program gives for the entry, as the extension
                // asks it.
                QString copyId;
                for (const QJsonValue& item : m_A->ask(QStringLiteral("contextMenuItems"),
                         {{QStringLiteral("path"), path(kSynced)}, {QStringLiteral("selected"), QStringLiteral("yes")}})
                         .json()
                         .array())
                    if (item.toObject().value(QStringLiteral("text")).toString() == QStringLiteral("Copy URL"))
                        copyId = QString::number(item.toObject().value(QStringLiteral("id")).toInt());
                const QmApiReply action = m_A->ask(QStringLiteral("contextMenuAction"),
                    {{QStringLiteral("id"), copyId}, {QStringLiteral("path"), path(kSynced)}}, true);
                const QString link = action.object().value(QStringLiteral("publicUrl")).toString();
                ASSERT_TRUE(link.startsWith(QStringLiteral("http"))) << action.status << " " << action.body.toStdString();
                QString copied;
                EXPECT_TRUE(qmWaitFor([&] { return (copied = m_Dolphin->clipboard()) == link; }, kScreenWaitMs))
                    << "the clipboard holds: " << qPrintable(copied) << "; the link is " << qPrintable(link);
            }},
    };
    qmRunSteps(steps);
    // Dolphin loaded both plugins without a word against them, and the
    // sanitizers found nothing in them.
    if (m_Dolphin) {
        const QStringList faults {QStringLiteral("quillmere_overlays"), QStringLiteral("quillmere_actions"),
            QStringLiteral("kf5/overlayicon"), QStringLiteral("kf5/kfileitemaction"), QStringLiteral("Cannot load library"),
            QStringLiteral("QPluginLoader"), QStringLiteral("AddressSanitizer"), QStringLiteral("runtime error:")};
        for (const QString& line : m_Dolphin->errors().split(QLatin1Char('\n')))
            for (const QString& fault : faults)
                EXPECT_FALSE(line.contains(fault, Qt::CaseInsensitive)) << qPrintable(line);
    }
}

} // namespace dolphinscenariotest
