// scripts/try.sh as a new user runs it: "up" leaves two programs in step on
// a Space, a file dropped into alice's folder reaches bob's, and "down" ends
// every process "up" started, also when a step failed. The script runs on the
// programs of this build (it builds nothing here); each of its waits has a
// generous bound of its own.
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "QmApacheDav.h"
#include "QmHeadless.h"
#include "QmTestUtil.h"

namespace trytest {

// A log poll is at least 20 s apart; a loaded machine under the sanitizers
// takes several of them.
constexpr int kTryWaitMs = 15 * 60 * 1000;

class TryScriptTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        const QList<qint64> started = startedPids();
        QString output;
        const int code = runScript(QStringLiteral("down"), &output);
        EXPECT_EQ(code, 0) << qPrintable(output);
        // Nothing the script started runs on.
        for (qint64 pid : started)
            EXPECT_NE(::kill(pid_t(pid), 0), 0) << "process " << pid << " still runs after down";
        if (HasFailure()) {
            const QString kept = qmHeadlessKeepFailure(QStringLiteral("TryScriptTest"), {tryDir()}, {});
            ADD_FAILURE() << "the script's folder kept in " << qPrintable(kept);
        }
    }

    QString tryDir() const { return m_Dir.path() + QStringLiteral("/try"); }

    // Runs "bash scripts/try.sh <command>"; its exit code, its output in *output.
    int runScript(const QString& command, QString* output, const QStringList& options = {})
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QM_TRY_DIR"), tryDir());
        environment.insert(QStringLiteral("QM_TRY_RUNTIME"), m_Runtime.path());
        environment.insert(QStringLiteral("QM_TRY_BUILD"), QStringLiteral(QM_TRY_BUILD));
        environment.insert(QStringLiteral("QM_TRY_NO_BUILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QM_TRY_WAIT"), QString::number(kTryWaitMs / 1000));
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), QStringList {QStringLiteral(QM_TRY_SCRIPT), command} + options);
        const bool ended = script.waitForStarted(60000) && script.waitForFinished(3 * kTryWaitMs);
        if (!ended)
            script.kill();
        script.waitForFinished(60000);
        *output = QString::fromUtf8(script.readAll());
        return ended && script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // The processes the script wrote down ("<name> <pid>" a line).
    QList<qint64> startedPids() const
    {
        QList<qint64> pids;
        for (const QByteArray& line : qmReadFile(tryDir() + QStringLiteral("/pids")).split('\n')) {
            const qint64 pid = line.mid(line.indexOf(' ') + 1).trimmed().toLongLong();
            if (pid > 0)
                pids << pid;
        }
        return pids;
    }

    // A value of the "key=value" lines the script leaves after "up".
    QString info(const QString& key) const
    {
        for (const QByteArray& line : qmReadFile(tryDir() + QStringLiteral("/info")).split('\n'))
            if (line.startsWith(key.toUtf8() + '='))
                return QString::fromUtf8(line.mid(key.size() + 1));
        return QString();
    }

    // The lines at Error, Critical or Assert in everything a program logged:
    // its log files and what it printed.
    QStringList severeLogLines(const QString& user) const
    {
        const QString home = tryDir() + QLatin1Char('/') + user;
        const QString logs = home + QStringLiteral("/.local/share/Quillmere3/logs/");
        QStringList files;
        for (const QString& name : QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files))
            files << logs + name;
        if (files.isEmpty())
            return {QStringLiteral("no log in ") + logs};
        files << home + QStringLiteral("/output.txt");
        QStringList severe;
        for (const QString& file : files) {
            for (const QString& line : QString::fromUtf8(qmReadFile(file)).split(QLatin1Char('\n'))) {
                for (const char* level : {"[Critical]", "[Error]", "[Assert]"}) {
                    if (line.contains(QLatin1String(level)) && !qmHeadlessExpectedCritical(line)) {
                        severe << line.left(400);
                        break;
                    }
                }
            }
        }
        return severe;
    }

    // "up" with the options; both programs in step, a dropped file arrives,
    // and neither program logs anything above a warning.
    void upAndInStep(const QStringList& options)
    {
        // Apache, dropped to another user when run as root, reaches its
        // folder below this one.
        QFile::setPermissions(m_Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QString output;
        ASSERT_EQ(runScript(QStringLiteral("up"), &output, options), 0) << qPrintable(output);
        EXPECT_TRUE(output.contains(QStringLiteral("web front end:  http://127.0.0.1:"))) << qPrintable(output);
        EXPECT_TRUE(output.contains(QStringLiteral("Running the programs of " QM_TRY_BUILD))) << qPrintable(output);
        const QString folderA = info(QStringLiteral("folder_a"));
        const QString folderB = info(QStringLiteral("folder_b"));
        ASSERT_FALSE(folderA.isEmpty()) << qPrintable(output);
        ASSERT_TRUE(QFileInfo(folderA).isDir());

        // "status" names both programs running.
        QString state;
        ASSERT_EQ(runScript(QStringLiteral("status"), &state), 0) << qPrintable(state);
        EXPECT_TRUE(state.contains(QStringLiteral("alice: running"))) << qPrintable(state);
        EXPECT_TRUE(state.contains(QStringLiteral("bob: running"))) << qPrintable(state);
        // It names each program's Spaces with their state; "up" named the
        // local API's sockets.
        EXPECT_TRUE(state.contains(QStringLiteral("  Space \"Shared with bob\": "))) << qPrintable(state);
        for (const char* socket : {"socket_a", "socket_b"}) {
            EXPECT_FALSE(info(QLatin1String(socket)).isEmpty()) << socket;
            EXPECT_TRUE(output.contains(info(QLatin1String(socket)))) << qPrintable(output);
        }

        // The sample files arrive, and so does a file dropped in afterwards.
        const QByteArray welcome = qmReadFile(folderA + QStringLiteral("/welcome.txt"));
        ASSERT_FALSE(welcome.isEmpty());
        EXPECT_TRUE(qmHeadlessWaitFor([&] { return qmReadFile(folderB + QStringLiteral("/welcome.txt")) == welcome; }, kTryWaitMs))
            << qPrintable(qmReadFile(tryDir() + QStringLiteral("/bob/output.txt")));
        const QByteArray dropped("dropped into alice's folder\n");
        ASSERT_TRUE(qmWriteFile(folderA + QStringLiteral("/dropped.txt"), dropped));
        EXPECT_TRUE(qmHeadlessWaitFor([&] { return qmReadFile(folderB + QStringLiteral("/dropped.txt")) == dropped; }, kTryWaitMs))
            << qPrintable(qmReadFile(tryDir() + QStringLiteral("/bob/output.txt")));

        // A file added through the web front end (a WebDAV PUT over alice's
        // socket) gets the user's usual mode on both devices, as one saved by
        // any other program: the programs run under umask 022.
        const QByteArray added("added through the web front end\n");
        const QString addedSource = m_Dir.path() + QStringLiteral("/added.txt");
        ASSERT_TRUE(qmWriteFile(addedSource, added));
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                               QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                                               QStringLiteral("--unix-socket"), info(QStringLiteral("socket_a")),
                                               QStringLiteral("-T"), addedSource,
                                               QStringLiteral("http://localhost/webdav/%1/added.txt")
                                                   .arg(info(QStringLiteral("space_id_a")))});
        ASSERT_TRUE(curl.waitForFinished(120000));
        EXPECT_EQ(curl.readAllStandardOutput(), QByteArray("201")) << curl.readAllStandardError().constData();
        for (const QString& folder : {folderA, folderB}) {
            SCOPED_TRACE(folder.toStdString());
            const QString path = folder + QStringLiteral("/added.txt");
            EXPECT_TRUE(qmHeadlessWaitFor([&] { return qmReadFile(path) == added; }, kTryWaitMs));
            EXPECT_EQ(qmFileMode(path), 0644u);
        }

        // A healthy run has nothing to report above a warning.
        for (const QString& user : {QStringLiteral("alice"), QStringLiteral("bob")})
            EXPECT_EQ(severeLogLines(user).join(QLatin1Char('\n')).toStdString(), std::string()) << qPrintable(user);
    }

    QmTestDir m_Dir;
    // Short: the sockets' paths must fit a socket address.
    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qmtry-XXXXXX")};
};

} // namespace trytest

using namespace trytest;

TEST_F(TryScriptTest, UpKeepsTwoProgramsInStepAndDownStopsThem)
{
    upAndInStep({});
}

// The same with the Space on Apache WebDAV: bob, invited, reaches a Space
// whose name and server password hold spaces.
TEST_F(TryScriptTest, UpOnWebDavKeepsTwoProgramsInStep)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "Apache with mod_dav is not installed";
    upAndInStep({QStringLiteral("--webdav")});
}

TEST_F(TryScriptTest, DownWithNothingUpSaysSo)
{
    QString output;
    EXPECT_EQ(runScript(QStringLiteral("down"), &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("nothing started"))) << qPrintable(output);
    EXPECT_EQ(runScript(QStringLiteral("status"), &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("nothing started"))) << qPrintable(output);
}
