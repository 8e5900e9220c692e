// The file-manager extension against the real program: the extension's test
// host runs as a process with the program's runtime folder and user, and asks
// overlays as a file manager would, while the headless program keeps a Space
// on the log-page test server. A second device of the same user makes a real
// conflict; stalled uploads leave a file unsynced; the program is stopped
// with SIGSTOP, killed and started again; the Space folder is replaced while
// it runs. Every wait is on a condition.
#include <signal.h>

#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "../shellExt/CTestHostProcess.h"
#include "QmHeadless.h"
#include "QmHeadlessAccount.h"
#include "QmSteps.h"
#include "QmTestUtil.h"

namespace shellextensiontest {

const QString kUser = QStringLiteral("alice");
const QString kSpaceName = QStringLiteral("Docs");
// A log poll is a few seconds apart under the test cap; an upload under the
// sanitizers takes a while: each wait allows for many of them.
constexpr int kSyncWaitMs = 10 * 60 * 1000;
constexpr int kPollCapMs = 2000;
// The extension's fetcher sleeps two minutes between wake-ups: a restarted
// program must be seen well before that.
constexpr int kRestartWaitMs = 90 * 1000;
// A Space's stop reaches the extension by the program's notice, within
// seconds; the listings it holds would be asked again only after two minutes.
constexpr int kPushWaitMs = 60 * 1000;

class ShellExtensionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1));
        ASSERT_TRUE(m_Server.start(QStringLiteral(QM_LOG_PAGE_SERVER), {}, 2));
        m_A = std::make_unique<QmHeadlessClient>(QStringLiteral("A"), m_Dir.path());
        m_B = std::make_unique<QmHeadlessClient>(QStringLiteral("B"), m_Dir.path());
        m_A->setPollCap(kPollCapMs);
        m_B->setPollCap(kPollCapMs);
        m_Root = m_A->spacesFolder() + QLatin1Char('/') + kSpaceName;
    }
    void TearDown() override
    {
        if (m_A && m_A->pid() > 0)
            ::kill(pid_t(m_A->pid()), SIGCONT);
        m_HostProcess.reset();
        qmKeepIfFailed(QStringLiteral("ShellExtensionTest"), {m_A->root(), m_B->root(), m_A->runtime()},
            {{QStringLiteral("A-output.txt"), m_A->output()}, {QStringLiteral("B-output.txt"), m_B->output()}});
        m_A->stop();
        m_B->stop();
    }

    // A host process of its own with the program's user and runtime folder.
    void startHost()
    {
        m_HostProcess.reset();
        m_HostProcess = std::make_unique<CTestHostProcess>(QStringLiteral(QM_SHELLEXT_TESTHOST),
            qmProgramEnvironment(m_A->home(), m_A->runtime()));
        ASSERT_TRUE(host().started());
    }
    CTestHostProcess& host() { return *m_HostProcess; }
    // The cache's code for a path below A's Space ("" for its root).
    std::string code(const QString& relative, bool isDir = false)
    {
        return host().answer((isDir ? "folder-code " : "code ") + path(relative), "code");
    }
    bool waitForCode(const QString& relative, const std::string& expected, bool isDir = false)
    {
        return qmHeadlessWaitFor([&] { return code(relative, isDir) == expected; }, kSyncWaitMs);
    }
    bool sawNotice(const QString& relative) { return host().sawLine("notice " + path(relative), kSyncWaitMs); }
    std::string path(const QString& relative) const
    {
        return (relative.isEmpty() ? m_Root : m_Root + QLatin1Char('/') + relative).toStdString();
    }
    // Waits until the Space is loaded again: its root answers from the
    // cache (neither "program gone" nor "outside every Space").
    bool waitForSpace(int timeoutMs = kSyncWaitMs)
    {
        return qmHeadlessWaitFor(
            [&] {
                const std::string root = code(QString(), true);
                return root != "code 4" && root != "code 0";
            },
            timeoutMs);
    }
    bool hasConflict(QmHeadlessClient& client, quint32 spaceID, const QString& relative)
    {
        return qmHeadlessContentState(client, spaceID).value(relative).value(QStringLiteral("hasConflict")).toInt() != 0;
    }

    QmTestDir m_Dir;
    QmHeadlessServerProcess m_Reg;
    QmHeadlessServerProcess m_Server;
    std::unique_ptr<QmHeadlessClient> m_A;
    std::unique_ptr<QmHeadlessClient> m_B;
    std::unique_ptr<CTestHostProcess> m_HostProcess;
    QString m_Root;
    quint32 m_SpaceA = 0;
    quint32 m_SpaceB = 0;
};

TEST_F(ShellExtensionTest, OverlaysFollowTheProgramThroughStallsAConflictASigstopItsEndAndARestart)
{
    const QList<QmStep> steps {
        {"1 started before the program, a path answers 4",
            [&] {
                ASSERT_NO_FATAL_FAILURE(startHost());
                EXPECT_EQ(code(QStringLiteral("c.txt")), "code 4");
                EXPECT_EQ(host().answer("overlay " + path(QStringLiteral("c.txt")), "overlay"), "overlay none");
            }},
        {"2 a Space of synced files answers 2",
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
                ASSERT_TRUE(QDir().mkpath(m_Root + QStringLiteral("/sub")));
                ASSERT_TRUE(qmWriteFile(m_Root + QStringLiteral("/sub/a.txt"), "first words\n"));
                ASSERT_TRUE(qmWriteFile(m_Root + QStringLiteral("/c.txt"), "shared words\n"));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessAllSynced(*m_A, m_SpaceA, 3); }, kSyncWaitMs))
                    << qPrintable(m_A->output());
                EXPECT_TRUE(waitForCode(QStringLiteral("c.txt"), "code 2"));
                // A host started now has nothing cached: once the Space list
                // is in, a file's first question is queued (0), the listing
                // answers it.
                ASSERT_NO_FATAL_FAILURE(startHost());
                ASSERT_TRUE(waitForSpace());
                EXPECT_EQ(code(QStringLiteral("sub/a.txt")), "code 0");
                EXPECT_TRUE(waitForCode(QStringLiteral("sub/a.txt"), "code 2"));
                EXPECT_EQ(code(QStringLiteral("sub"), true), "code 2");
                EXPECT_EQ(host().answer("overlay " + path(QStringLiteral("sub/a.txt")), "overlay"), "overlay 2");
            }},
        {"3 a real conflict between two devices answers 3",
            [&] {
                const QString joined = qmHeadlessJoinOwnSpace(m_Reg, *m_B, kUser, kSpaceName,
                    m_B->spacesFolder() + QLatin1Char('/') + kSpaceName, &m_SpaceB, kSyncWaitMs);
                ASSERT_TRUE(joined.isEmpty()) << qPrintable(joined);
                const QString folderB = m_B->spacesFolder() + QLatin1Char('/') + kSpaceName;
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessTree(folderB) == qmHeadlessTree(m_Root); }, kSyncWaitMs))
                    << qPrintable(m_B->output());
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessAllSynced(*m_B, m_SpaceB, 3); }, kSyncWaitMs));
                ASSERT_EQ(m_B->stop(), 0) << qPrintable(m_B->output());
                ASSERT_TRUE(qmWriteFile(m_Root + QStringLiteral("/c.txt"), "A's side\n"));
                ASSERT_TRUE(qmWriteFile(folderB + QStringLiteral("/c.txt"), "B's side\n"));
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return qmHeadlessAllSynced(*m_A, m_SpaceA, 3); }, kSyncWaitMs));
                m_B->start();
                ASSERT_TRUE(m_B->waitUntilServing()) << qPrintable(m_B->output());
                ASSERT_TRUE(qmHeadlessWaitFor([&] { return hasConflict(*m_A, m_SpaceA, QStringLiteral("c.txt")); }, kSyncWaitMs))
                    << qPrintable(m_A->output());
                EXPECT_TRUE(waitForCode(QStringLiteral("c.txt"), "code 3"));
                EXPECT_EQ(host().answer("overlay " + path(QStringLiteral("c.txt")), "overlay"), "overlay 3");
                EXPECT_EQ(m_B->stop(), 0);
            }},
        {"4 an edit on disk whose upload stalls answers 1, told for the file and its folders",
            [&] {
                ASSERT_TRUE(m_Server.command("fault PUT * stall -1"));
                host().forgetKept();
                ASSERT_TRUE(qmWriteFile(m_Root + QStringLiteral("/sub/a.txt"), "words that never arrive\n"));
                EXPECT_TRUE(waitForCode(QStringLiteral("sub/a.txt"), "code 1"));
                EXPECT_TRUE(sawNotice(QStringLiteral("sub/a.txt")));
                EXPECT_TRUE(sawNotice(QStringLiteral("sub")));
                EXPECT_TRUE(sawNotice(QString()));
                EXPECT_EQ(code(QStringLiteral("sub"), true), "code 1");
                EXPECT_EQ(host().answer("overlay " + path(QStringLiteral("sub/a.txt")), "overlay"), "overlay 1");
            }},
        {"5 the program stopped by SIGSTOP: the cache still answers",
            [&] {
                ASSERT_EQ(::kill(pid_t(m_A->pid()), SIGSTOP), 0);
                EXPECT_EQ(code(QStringLiteral("sub/a.txt")), "code 1");
                EXPECT_EQ(code(QStringLiteral("c.txt")), "code 3");
                // A path not asked before is queued, never waited for.
                EXPECT_EQ(code(QStringLiteral("sub/new.txt")), "code 0");
                EXPECT_EQ(host().answer("objects", "objects"), "objects 4");
                ASSERT_EQ(::kill(pid_t(m_A->pid()), SIGCONT), 0);
            }},
        {"6 the program killed: 4 everywhere, no pid file, every Space folder told",
            [&] {
                host().forgetKept();
                m_A->killNow();
                EXPECT_TRUE(waitForCode(QStringLiteral("c.txt"), "code 4"));
                EXPECT_EQ(code(QStringLiteral("sub/a.txt")), "code 4");
                EXPECT_EQ(host().answer("overlay " + path(QStringLiteral("c.txt")), "overlay"), "overlay none");
                EXPECT_TRUE(qmHeadlessWaitFor([&] { return !QFile::exists(m_A->pidFilePath()); }, kSyncWaitMs));
                EXPECT_TRUE(sawNotice(QString()));
                EXPECT_TRUE(sawNotice(QStringLiteral("sub")));
            }},
        {"7 the program started again: the answers come back from it, every Space folder told",
            [&] {
                host().forgetKept();
                m_A->start();
                ASSERT_TRUE(m_A->waitUntilServing()) << qPrintable(m_A->output());
                // The new program wakes the extension once its login's Spaces
                // are loaded; a wake-up lost on the way would leave the fetcher
                // in its two-minute wait, past this bound.
                EXPECT_TRUE(waitForSpace(kRestartWaitMs)) << qPrintable(m_A->output());
                EXPECT_TRUE(waitForCode(QStringLiteral("c.txt"), "code 3"));
                EXPECT_TRUE(waitForCode(QStringLiteral("sub/a.txt"), "code 1"));
                EXPECT_TRUE(sawNotice(QString()));
                EXPECT_TRUE(sawNotice(QStringLiteral("sub")));
            }},
        {"8 the Space folder replaced while the program runs: its files answer 1 by themselves, told; kept the "
         "server's files: they answer as before",
            [&] {
                ASSERT_TRUE(waitForCode(QStringLiteral("c.txt"), "code 3"));
                host().forgetKept();
                ASSERT_TRUE(QDir().rename(m_Root, m_Root + QStringLiteral("-aside")));
                ASSERT_TRUE(QDir().mkpath(m_Root));
                // Nothing asks again: the program's notice of the stopped
                // Space makes the extension list its folders afresh, long
                // before their listings would be two minutes old.
                EXPECT_TRUE(qmHeadlessWaitFor([&] { return code(QStringLiteral("c.txt")) == "code 1"; }, kPushWaitMs))
                    << qPrintable(m_A->output());
                EXPECT_TRUE(sawNotice(QStringLiteral("c.txt")));
                const QmApiReply resolved = m_A->ask(QStringLiteral("resolveSpaceRoot"),
                    {{QStringLiteral("id"), QString::number(m_SpaceA)},
                        {QStringLiteral("choice"), QStringLiteral("keepServerFiles")}},
                    true);
                ASSERT_TRUE(resolved.result()) << resolved.body.constData();
                EXPECT_TRUE(qmHeadlessWaitFor(
                    [&] {
                        const std::string answer = code(QStringLiteral("c.txt"));
                        return answer == "code 2" || answer == "code 3";
                    },
                    kSyncWaitMs))
                    << code(QStringLiteral("c.txt"));
            }},
    };
    qmRunSteps(steps);
}

} // namespace shellextensiontest
