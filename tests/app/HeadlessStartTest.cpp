// The headless program as a child process: boot on an empty folder, the
// local API on the pipe, the orderly stop and the data-directory lock
// between two processes.
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "HeadlessProgram.h"
#include "QmTestUtil.h"

namespace {

// The program answered the pipe with the login information of a device that
// has no login yet.
void expectLoginInformation(const HeadlessProgram& program)
{
    const QByteArray reply = program.askPipe(QStringLiteral("getLoginInformation"));
    EXPECT_TRUE(QJsonDocument::fromJson(reply).object().value(QStringLiteral("isLoginRequired")).toBool())
        << reply.constData();
}

// The API's threads read the GUI's caches from the first request on: the
// caches (made on the main thread, which their maker asserts) came before
// the API started to listen.
void expectReadCachesBeforeTheApi(const QString& dataFolder)
{
    QString output;
    const QDir logs(dataFolder + QStringLiteral("/logs"));
    for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files))
        output += QString::fromUtf8(qmReadFile(logs.filePath(name)));
    const int caches = output.indexOf(QLatin1String("Read caches ready"));
    const int api = output.indexOf(QLatin1String("Starting api on port"));
    ASSERT_GE(caches, 0) << qPrintable(output);
    EXPECT_GT(api, caches) << qPrintable(output);
}

} // namespace

// Started on an empty folder the program reaches the database and serves the
// pipe; each way of asking it to quit stops it in order: the pid file and the
// socket go, the lock is released (its file stays) and it exits with 0.
TEST(HeadlessStartTest, BootsServesAndStopsInOrder)
{
    struct Case
    {
        const char* name;
        int signal; // 0: the API's quitApplication
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"quitApplication", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmTestDir dir;
        HeadlessProgram program(dir.path());
        program.start();
        ASSERT_TRUE(program.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(program.output());
        ASSERT_TRUE(program.waitUntilServing()) << qPrintable(program.output());
        expectLoginInformation(program);
        EXPECT_EQ(qmReadFile(program.pidFilePath()).trimmed().toLongLong(), program.pid());
        EXPECT_FALSE(program.lockIsFree());

        if (c.signal)
            program.signal(c.signal);
        else
            program.askPipe(QStringLiteral("quitApplication"), {QStringLiteral("-X"), QStringLiteral("POST")});
        EXPECT_EQ(program.waitForExit(), 0) << qPrintable(program.output());
        expectReadCachesBeforeTheApi(program.dataFolder());
        EXPECT_FALSE(QFile::exists(program.pidFilePath()));
        EXPECT_FALSE(QFile::exists(program.pipePath()));
        EXPECT_TRUE(QFileInfo(program.lockPath()).isFile());
        EXPECT_TRUE(program.lockIsFree());
    }
}

// A second program on the same data folder is refused at the lock and ends
// with an error while the first keeps serving; once the holder is killed the
// next start takes the lock at once.
TEST(HeadlessStartTest, SecondInstanceIsRefusedUntilTheHolderIsGone)
{
    QmTestDir dir;
    HeadlessProgram first(dir.path());
    first.start();
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(first.output());
    ASSERT_TRUE(first.waitUntilServing()) << qPrintable(first.output());

    HeadlessProgram second(dir.path());
    second.start();
    const int code = second.waitForExit();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -2);
    EXPECT_TRUE(second.output().contains(QStringLiteral("Data dir is locked. Exit."))) << qPrintable(second.output());
    EXPECT_FALSE(second.output().contains(QStringLiteral("Starting Database"))) << qPrintable(second.output());
    ASSERT_TRUE(first.isRunning());
    expectLoginInformation(first);

    // Killed, the holder leaves its lock file and pid file behind.
    first.signal(SIGKILL);
    EXPECT_EQ(first.waitForExit(), -1);
    EXPECT_TRUE(QFileInfo(first.lockPath()).isFile());
    HeadlessProgram third(dir.path());
    third.start();
    ASSERT_TRUE(third.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(third.output());
    ASSERT_TRUE(third.waitUntilServing()) << qPrintable(third.output());
    EXPECT_FALSE(third.output().contains(QStringLiteral("Data dir is locked"))) << qPrintable(third.output());
    expectLoginInformation(third);
    third.signal(SIGTERM);
    EXPECT_EQ(third.waitForExit(), 0) << qPrintable(third.output());
}

// The boot installs the catalogue of the configured language, built from the
// tree beside the program.
TEST(HeadlessStartTest, BootSpeaksTheConfiguredLanguage)
{
    QmTestDir dir;
    HeadlessProgram program(dir.path());
    program.start({QStringLiteral("--language=de")});
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Datenbank gestartet"))) << qPrintable(program.output());
    EXPECT_TRUE(program.output().contains(QStringLiteral("Datenbank wird gestartet"))) << qPrintable(program.output());
    ASSERT_TRUE(program.waitUntilServing()) << qPrintable(program.output());
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << qPrintable(program.output());
}

// A runtime folder whose socket path does not fit a socket address leaves the
// program without its only way to be driven: it says why and ends with an
// error instead of running on deaf, and leaves no pid file behind.
TEST(HeadlessStartTest, UnusableApiSocketPathEndsTheProgram)
{
    QmTestDir dir;
    // The pipe's path alone then passes the 107 bytes a socket address holds.
    HeadlessProgram program(dir.filePath(QString(110, QLatin1Char('r'))));
    ASSERT_GT(QFile::encodeName(program.pipePath()).size(), 107);
    program.start();
    const int code = program.waitForExit();
    EXPECT_NE(code, 0) << qPrintable(program.output());
    EXPECT_NE(code, -1) << qPrintable(program.output());
    EXPECT_TRUE(program.output().contains(QStringLiteral("Startup Error: The local API cannot listen on %1: the path is "
                                                         "longer than 107 bytes.")
                                              .arg(program.pipePath())))
        << qPrintable(program.output());
    EXPECT_FALSE(QFile::exists(program.pidFilePath()));
    EXPECT_TRUE(program.lockIsFree());
}
