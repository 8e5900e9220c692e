// The desktop program started at login ("autostart") before the desktop's
// panel is there, as a child under a virtual X server of its own: it waits
// for the notification area and shows its icon there once it comes, or its
// window when none came in time. It is never left with neither. The window
// carries the program's icon.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QmProgramEnvironment.h"
#include "QmTestUtil.h"
#include "QmVirtualDisplay.h"

namespace {

class TrayWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (m_Display.display().isEmpty())
            GTEST_SKIP() << "no Xvfb: the desktop program cannot be shown";
        m_Environment = qmProgramEnvironment(m_Home.path(), m_Runtime.path());
        m_Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_Environment.insert(QStringLiteral("DISPLAY"), m_Display.display());
        m_Environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        m_Environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        // No session bus: the notification area is the X one trayer makes.
        m_Environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_Environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    void TearDown() override
    {
        for (QProcess* process : {&m_Program, &m_Trayer}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(kQmWaitTimeoutMs))
                process->kill();
            process->waitForFinished();
        }
    }

    void startProgram(const QString& pollCapMs)
    {
        QProcessEnvironment environment = m_Environment;
        // The wait for a tray is the program's bound, shortened by the tests'
        // pacing cap.
        environment.insert(QStringLiteral("QM_TEST_POLL_MS"), pollCapMs);
        m_Program.setProcessEnvironment(environment);
        m_Program.setWorkingDirectory(m_Home.path());
        m_Program.setProcessChannelMode(QProcess::MergedChannels);
        m_Program.start(QStringLiteral(QM_GUI_PROGRAM), {QStringLiteral("autostart")});
        ASSERT_TRUE(m_Program.waitForStarted());
    }

    // What the program wrote: its output and its log files.
    QByteArray log()
    {
        m_Output += m_Program.readAll();
        QByteArray text = m_Output;
        QDirIterator files(m_Home.path(), {QStringLiteral("*.log")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            text += qmReadFile(files.next());
        return text;
    }

    QString tool(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_Environment);
        process.start(program, arguments);
        process.waitForFinished(kQmWaitTimeoutMs);
        return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    }
    // The program's visible main window, empty while there is none.
    QString visibleWindow() const
    {
        return tool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Quillmere$"}).section('\n', 0, 0);
    }
    // The program's icons docked in trayer's panel.
    int dockedIcons() const
    {
        int docked = 0;
        const QStringList windows = tool(QStringLiteral("xdotool"), {"search", "--class", "trayer"}).split('\n');
        for (const QString& window : windows)
            if (!window.isEmpty())
                docked += tool(QStringLiteral("xwininfo"), {"-tree", "-id", window}).count(QStringLiteral("\"Quillmere\""));
        return docked;
    }

    QmVirtualDisplay m_Display;
    QTemporaryDir m_Home;
    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qmtw-XXXXXX")};
    QProcessEnvironment m_Environment;
    QProcess m_Program;
    QProcess m_Trayer;
    QByteArray m_Output;
};

TEST_F(TrayWaitTest, APanelComingLaterGetsTheIcon)
{
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        GTEST_SKIP() << "trayer is missing (scripts/setup-deps.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(startProgram(QStringLiteral("20000")));
    ASSERT_TRUE(qmWaitFor([&] { return log().contains("no notification area yet"); })) << log().toStdString();
    EXPECT_TRUE(visibleWindow().isEmpty()) << "a start in the tray showed its window at once";
    // The panel of the session comes three seconds later.
    m_Trayer.setProcessEnvironment(m_Environment);
    m_Trayer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 3; exec trayer --expand false")});
    ASSERT_TRUE(qmWaitFor([&] { return dockedIcons() > 0 || !visibleWindow().isEmpty(); }))
        << log().right(3000).toStdString();
    EXPECT_TRUE(log().contains("the notification area appeared")) << log().right(3000).toStdString();
    EXPECT_GT(dockedIcons(), 0);
}

TEST_F(TrayWaitTest, NoPanelInTimeShowsTheWindowWithItsIcon)
{
    ASSERT_NO_FATAL_FAILURE(startProgram(QStringLiteral("2000")));
    QString window;
    ASSERT_TRUE(qmWaitFor([&] { return !(window = visibleWindow()).isEmpty(); })) << log().right(3000).toStdString();
    EXPECT_TRUE(log().contains("no notification area came")) << log().right(3000).toStdString();
    // The window manager's icon of the window: width, height, then the
    // pixels, 256 x 256 here.
    const QString icon = tool(QStringLiteral("xprop"), {"-id", window, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    EXPECT_TRUE(icon.startsWith(QStringLiteral("_NET_WM_ICON(CARDINAL) = "))) << icon.left(200).toStdString();
    EXPECT_TRUE(icon.contains(QStringLiteral("256, 256,"))) << icon.left(200).toStdString();

    // A panel that comes after the bound still gets the icon.
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        return;
    m_Trayer.setProcessEnvironment(m_Environment);
    m_Trayer.start(QStringLiteral("trayer"), {QStringLiteral("--expand"), QStringLiteral("false")});
    EXPECT_TRUE(qmWaitFor([&] { return dockedIcons() > 0; })) << log().right(3000).toStdString();
    EXPECT_TRUE(log().contains("the notification area appeared"));
}

} // namespace
