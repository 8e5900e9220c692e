// The desktop program as a child under a virtual X server: a second start of
// the same user hands its request to the running one and ends.
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QmProgramEnvironment.h"
#include "QmTestUtil.h"
#include "QmVirtualDisplay.h"

namespace {

// Each test gets a home and a runtime folder of its own, so a program left over from one test
// can't be found by the second start of another. Only the virtual display is shared by the tests.
class SecondStartTest : public ::testing::Test
{
protected:
    // The display is static because gtest calls the suite functions without a fixture object; one
    // X server then serves all tests of the suite.
    static void SetUpTestSuite() { s_Display = new QmVirtualDisplay; }
    static void TearDownTestSuite()
    {
        delete s_Display;
        s_Display = nullptr;
    }

    void SetUp() override
    {
        // A skip in SetUp also leaves out the test's body, but TearDown still runs, so it must
        // cope with a program that was never started.
        if (s_Display->display().isEmpty())
            GTEST_SKIP() << "no Xvfb: the desktop program cannot be shown";
        ASSERT_TRUE(m_Runtime.isValid());
        m_Environment = qmProgramEnvironment(m_Home.path(), m_Runtime.path());
        m_Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_Environment.insert(QStringLiteral("DISPLAY"), s_Display->display());
        // Software rendering lets the windows be drawn on an X server without a graphics card.
        m_Environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // In a build with the address sanitizer, leaks reported at exit would change the exit
        // code, and these tests compare exit codes.
        m_Environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        // The program logs each screen it shows.
        m_Environment.insert(QStringLiteral("QM_GUI_SCREEN_LOG"), QStringLiteral("1"));
        m_Environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    void TearDown() override
    {
        // A program stopped by SIGSTOP takes a SIGTERM only once it runs again. SIGCONT therefore
        // comes before terminate(), for the case that a test failed between its stop and its
        // continue; a running program isn't disturbed by it.
        if (m_Primary.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_Primary.processId()), SIGCONT);
            m_Primary.terminate();
            if (!m_Primary.waitForFinished(kQmWaitTimeoutMs))
                m_Primary.kill();
            // This collects the process after a kill(), so that m_Primary isn't destroyed while
            // its program still runs. After an orderly end it returns at once.
            m_Primary.waitForFinished();
        }
    }

    QString socketPath() const
    {
        // The name carries the user's number: user 1000 gets "Quillmere-1000.instance". It must
        // stay equal to the name the program itself uses, or startPrimary would wait in vain.
        return QDir(m_Runtime.path()).filePath(QStringLiteral("Quillmere-%1.instance").arg(getuid()));
    }

    bool startPrimary()
    {
        m_Primary.setProcessEnvironment(m_Environment);
        m_Primary.setWorkingDirectory(m_Home.path());
        m_Primary.setProcessChannelMode(QProcess::MergedChannels);
        m_Primary.start(QStringLiteral(QM_GUI_PROGRAM), QStringList());
        // The socket alone shows that requests can arrive, the "screen:" entry that a screen has
        // come up. Waiting for both keeps the tests from sending requests into a start that is
        // still going on. If the program can't be started, the wait is not entered.
        return m_Primary.waitForStarted() && qmWaitFor([&] {
            return QFile::exists(socketPath()) && primaryLog().contains("screen:") ;
        });
    }

    // A second start with these arguments: its exit code, -1 when it hung.
    int secondStart(const QStringList& arguments)
    {
        QProcess second;
        second.setProcessEnvironment(m_Environment);
        second.setWorkingDirectory(m_Home.path());
        second.start(QStringLiteral(QM_GUI_PROGRAM), arguments);
        // waitForFinished is also false when the program could not be started, so that case gives
        // -1 like a hang. The second wait after kill() lets the process end before its QProcess
        // goes.
        if (!second.waitForFinished(kQmWaitTimeoutMs)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        // After a crash exitCode() says nothing of use, so a crash is turned into -1 too and can't
        // pass for one of the program's own results 0 and 1.
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // The running program's log file.
    QByteArray primaryLog() const
    {
        QByteArray text;
        // All log files below the home folder are joined, in no fixed order, so callers may only
        // ask whether a text is there or whether there is any. Hidden lets the search enter
        // folders whose names begin with a dot.
        QDirIterator files(m_Home.path(), {QStringLiteral("*.log")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            text += qmReadFile(files.next());
        return text;
    }

    // Answers the visible question window with this title by pressing
    // Return, as a user does; false when none showed.
    bool answerWithReturn(const QString& title)
    {
        QString window;
        // Runs xdotool once on the virtual display and returns its trimmed output. A failed run
        // gives an empty string, which the search below takes as "no window yet" and tries again.
        const auto xdotool = [&](const QStringList& arguments) {
            QProcess tool;
            tool.setProcessEnvironment(m_Environment);
            tool.start(QStringLiteral("xdotool"), arguments);
            tool.waitForFinished(kQmWaitTimeoutMs);
            return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
        };
        if (!qmWaitFor([&] {
                // xdotool reads the name as a regular expression, so the anchors make it the whole
                // title: "Error" doesn't find "Error list". With several windows it prints one
                // number per line, and the first is taken.
                window = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).section('\n', 0, 0);
                return !window.isEmpty();
            }))
            return false;
        // The key goes to whichever window has the focus. With --sync the focus change is waited
        // for, otherwise Return could arrive before the question window has it.
        xdotool({"windowfocus", "--sync", window, "key", "Return"});
        return true;
    }

    static QmVirtualDisplay* s_Display;
    QTemporaryDir m_Home;
    // The path is kept short because a Unix socket's path may take only about a hundred bytes.
    // With user 1000 the socket's full path has 40 characters.
    QTemporaryDir m_Runtime{QStringLiteral("/tmp/qmss-XXXXXX")};
    QProcessEnvironment m_Environment;
    // Declared last and so destroyed first, before the two folders the program works in are
    // removed.
    QProcess m_Primary;
};

QmVirtualDisplay* SecondStartTest::s_Display = nullptr;

TEST_F(SecondStartTest, RequestsReachTheRunningProgram)
{
    ASSERT_TRUE(startPrimary()) << m_Primary.readAll().toStdString() << QFile::exists(socketPath())
                                << primaryLog().size();
    const struct
    {
        QStringList arguments;
        const char* message;
    } rows[] = {
        {{}, "WAKE_UP"},
        {{"showSettings"}, "SHOW_SETTINGS"},
        {{"showInvitations"}, "SHOW_INVITATIONS"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(secondStart(row.arguments), 0);
        // The quotes are part of the search, so for the first row the log must hold: received
        // message: "WAKE_UP".
        const QByteArray logged = QByteArray("received message: \"") + row.message + '"';
        // The log belongs to another process and may be written after the second start has already
        // ended, so it is polled instead of read once.
        EXPECT_TRUE(qmWaitFor([&] { return primaryLog().contains(logged); }));
    }
    // Only the one program runs, and it shuts down on request.
    EXPECT_EQ(secondStart({QStringLiteral("shutdown")}), 0);
    // ASSERT, because exit status and exit code mean something only after the program has ended.
    ASSERT_TRUE(m_Primary.waitForFinished(2 * kQmWaitTimeoutMs));
    EXPECT_EQ(m_Primary.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_Primary.exitCode(), 0);
}

TEST_F(SecondStartTest, ShutdownWithoutARunningProgramStartsNothing)
{
    EXPECT_EQ(secondStart({QStringLiteral("shutdown")}), 0);
    // No socket and no log file show that the request didn't turn into a start of its own; the
    // exit code 0 is the same as with a running program.
    EXPECT_FALSE(QFile::exists(socketPath()));
    EXPECT_TRUE(primaryLog().isEmpty()) << "nothing booted";
}

TEST_F(SecondStartTest, StoppedProgramThatCannotAnswerGivesOne)
{
    ASSERT_TRUE(startPrimary());
    // A stopped process keeps its listening socket. The second start therefore finds a program to
    // talk to but gets no answer from it.
    ASSERT_EQ(::kill(pid_t(m_Primary.processId()), SIGSTOP), 0);
    // The value 1 is the program's own: a second start that waited forever would give -1 from
    // secondStart. So it must give up by itself within the wait.
    EXPECT_EQ(secondStart({}), 1);
    // The program has to run again before it can take the shutdown request that follows.
    ASSERT_EQ(::kill(pid_t(m_Primary.processId()), SIGCONT), 0);
    EXPECT_EQ(secondStart({QStringLiteral("shutdown")}), 0);
    EXPECT_TRUE(m_Primary.waitForFinished(2 * kQmWaitTimeoutMs));
}

TEST_F(SecondStartTest, FailedStartsShowTheGenericAlertAndQuitOnItsAnswer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "no xdotool to answer the alert";
    // "--help" with a display: the usage, and the program ends at once,
    // with no window and no alert.
    QProcess help;
    help.setProcessEnvironment(m_Environment);
    help.setWorkingDirectory(m_Home.path());
    help.start(QStringLiteral(QM_GUI_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForStarted());
    ASSERT_TRUE(help.waitForFinished(2 * kQmWaitTimeoutMs));
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0);
    // Output channels are not merged for this process, so the usage is looked for in standard
    // output and the alert's entry in error output.
    const QByteArray usage = help.readAllStandardOutput();
    EXPECT_TRUE(usage.startsWith("Usage: Quillmere")) << usage.constData();
    EXPECT_TRUE(usage.contains("With a display it opens its window")) << usage.constData();
    EXPECT_FALSE(help.readAllStandardError().contains("alert shown"));

    // The data folder is held by a headless program of the same user.
    QProcess holder;
    // The holder differs from the refused start only in its platform plugin. Both share the home
    // and runtime folders, which is what brings them into conflict.
    QProcessEnvironment headless = m_Environment;
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    holder.setProcessEnvironment(headless);
    holder.setWorkingDirectory(m_Home.path());
    holder.setProcessChannelMode(QProcess::MergedChannels);
    holder.start(QStringLiteral(QM_GUI_PROGRAM), QStringList());
    ASSERT_TRUE(holder.waitForStarted());
    // The second program may start only once the holder is up, otherwise it could win the data
    // folder itself. Sockets are no regular files, so QDir lists them only with the System filter.
    ASSERT_TRUE(qmWaitFor([&] {
        return !QDir(m_Runtime.path()).entryList({QStringLiteral("*shell-extension*")}, QDir::System).isEmpty();
    })) << "the headless program serves";
    QProcess refused;
    refused.setProcessEnvironment(m_Environment);
    refused.setWorkingDirectory(m_Home.path());
    refused.start(QStringLiteral(QM_GUI_PROGRAM), QStringList());
    ASSERT_TRUE(refused.waitForStarted());
    // The alert must be answered for the program to end; without the key press the wait that
    // follows would run out.
    EXPECT_TRUE(answerWithReturn(QStringLiteral("Error")));
    EXPECT_TRUE(refused.waitForFinished(2 * kQmWaitTimeoutMs));
    EXPECT_EQ(refused.exitCode(), 0);
    EXPECT_EQ(holder.state(), QProcess::Running) << "the holder runs on";
    // terminate() sends SIGTERM. The exit code 0 expected below means that the program ends in
    // order on this signal instead of being killed by it.
    holder.terminate();
    EXPECT_TRUE(holder.waitForFinished(2 * kQmWaitTimeoutMs));
    EXPECT_EQ(holder.exitCode(), 0);
}

} // namespace
