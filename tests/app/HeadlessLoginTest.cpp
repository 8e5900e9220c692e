// The headless program logging in through its pipe against the registration
// test server, a process of its own: after the login the TCP API answers
// and the Space tasks are enabled; SIGTERM then stops everything in order.
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>

#include "BackupTestUtil.h"
#include "HeadlessProgram.h"
#include "QmTestUtil.h"
#include "RegServerCom/CLoginSharedData.h"
#include "RegServerCom/CRegServer.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDataBase.h"

namespace {

// The registration test server as a child process, with its control lines.
class HeadlessRegServer
{
public:
    ~HeadlessRegServer()
    {
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.write("quit\n");
            m_Process.closeWriteChannel();
            if (!m_Process.waitForFinished(60000))
                m_Process.kill();
            m_Process.waitForFinished(60000);
        }
    }
    bool start(const QString& name)
    {
        m_Name = name;
        m_Process.start(QStringLiteral(QM_REG_TEST_SERVER), {name});
        if (!m_Process.waitForStarted(60000))
            return false;
        const QByteArray first = line();
        m_Port = first.startsWith("port ") ? first.mid(5).toUShort() : 0;
        return m_Port != 0;
    }
    // One control command; whether the server took it.
    bool command(const QByteArray& text)
    {
        m_Process.write(text + '\n');
        return line() == "ok";
    }
    // The server-list group that names this server.
    QByteArray listGroup() const
    {
        const QByteArray base = "http://127.0.0.1:" + QByteArray::number(m_Port);
        return "[" + m_Name.toUtf8() + "]\nreg-server-url=" + base + "/reg/\nping-url=" + base + "/ping/ping.htm\n";
    }

private:
    QByteArray line()
    {
        while (!m_Process.canReadLine()) {
            if (!m_Process.waitForReadyRead(60000))
                return QByteArray();
        }
        return m_Process.readLine().trimmed();
    }

    QProcess m_Process;
    QString m_Name;
    quint16 m_Port = 0;
};

// Leaves a registration row in the program's database that names the
// registration server and its addresses, as a device keeps it between an
// unfinished registration and the next login. The test process opens the
// program's database for it while the program is stopped.
bool headlessSeedRegistration(const QString& dataFolder, const QByteArray& list, const QString& serverName)
{
    CDBConnectionPool::removeAll();
    CDataBase::configure(dataFolder);
    if (!dataBase()->startUp())
        return false;
    bool ok = false;
    {
        CRegServer login;
        ok = login.setPreLoginState(QString(), list, serverName, QStringLiteral("test"));
        login.modify([](CLoginSharedData& d) { d.m_UserName = QStringLiteral("bob"); });
        ok = ok && login.saveRegistrationData(false);
    }
    dataBase()->shutDown();
    return ok;
}

quint16 headlessFreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// One request to the TCP API through curl, keeping the session cookie in
// the jar; the status and the body.
QPair<int, QByteArray> headlessAskTcp(quint16 port, const QString& command, const QString& jar,
                                      const QStringList& extra = QStringList())
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
        QStringList {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("60"), QStringLiteral("-c"),
            jar, QStringLiteral("-b"), jar, QStringLiteral("-w"), QStringLiteral("\n%{http_code}")}
            + extra + QStringList {QStringLiteral("http://127.0.0.1:%1/api/%2").arg(port).arg(command)});
    curl.waitForFinished(120000);
    QByteArray body = curl.readAllStandardOutput();
    const int cut = body.lastIndexOf('\n');
    const int status = cut < 0 ? 0 : body.mid(cut + 1).trimmed().toInt();
    body.truncate(qMax(cut, 0));
    return qMakePair(status, body);
}

// Runs one statement on the program's database while the program is stopped.
bool headlessDatabaseExec(const QString& dataFolder, const QString& sql)
{
    CDBConnectionPool::removeAll();
    CDataBase::configure(dataFolder);
    if (!dataBase()->startUp())
        return false;
    const bool ok = CDBQuery::makeUncachedQuery(sql).execute();
    dataBase()->shutDown();
    return ok;
}

QString headlessLogText(const HeadlessProgram& program)
{
    const QString folder = program.dataFolder() + QStringLiteral("/logs");
    QString text;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        text += QString::fromUtf8(qmReadFile(folder + QLatin1Char('/') + name));
    return text;
}

} // namespace

TEST(HeadlessLoginTest, ApiLoginStartsTheTcpApiAndTheSpaceTasks)
{
    HeadlessRegServer server;
    ASSERT_TRUE(server.start(QStringLiteral("RegHeadless")));
    ASSERT_TRUE(server.command("device bob 1"));

    QmTestDir dir;
    HeadlessProgram program(dir.path());
    const quint16 port = headlessFreePort();
    ASSERT_NE(port, 0);
    const QStringList arguments {QStringLiteral("--http-api-type=tcp"),
        QStringLiteral("--http-api-port=127.0.0.1:%1").arg(port)};

    // The first start makes the database; the registration row goes in
    // while the program is stopped.
    program.start(arguments);
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(program.output());
    ASSERT_TRUE(program.waitUntilServing()) << qPrintable(program.output());
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0) << qPrintable(program.output());
    ASSERT_TRUE(headlessSeedRegistration(program.dataFolder(), server.listGroup(), QStringLiteral("RegHeadless")));

    program.start(arguments);
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Database Started"))) << qPrintable(program.output());
    ASSERT_TRUE(program.waitUntilServing()) << qPrintable(program.output());
    // Not logged in yet: no TCP API, no Space tasks.
    const QString jar = dir.filePath(QStringLiteral("cookies"));
    EXPECT_EQ(headlessAskTcp(port, QStringLiteral("getLoginInformation"), jar).first, 0);
    EXPECT_FALSE(program.output().contains(QStringLiteral("Starting background tasks")));
    // The file manager's extension took the wake-up of the start and was
    // turned away before the login.
    ASSERT_TRUE(QFile::exists(program.wakeUpFlagPath()));
    ASSERT_TRUE(QFile::remove(program.wakeUpFlagPath()));

    const QByteArray reply = program.askPipe(QStringLiteral("login"),
        {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data"),
            QStringLiteral("username=bob&password=bobs+secret")});
    EXPECT_TRUE(QJsonDocument::fromJson(reply).object().value(QStringLiteral("result")).toBool()) << reply.constData();
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Starting background tasks"))) << qPrintable(program.output());
    EXPECT_TRUE(qmWaitFor([&] { return QFile::exists(program.wakeUpFlagPath()); })) << "woken again after the login";
    // Woken, the extension finds the login's Spaces loaded: a list, not a
    // refusal (nor an empty list taken for the truth before they were).
    EXPECT_TRUE(QJsonDocument::fromJson(program.askPipe(QStringLiteral("getSpaceList"))).isArray());

    // The TCP API answers: a session for the user, then the Space list of
    // the initialised kernel (empty).
    QPair<int, QByteArray> answer;
    ASSERT_TRUE(qmWaitFor([&] {
        answer = headlessAskTcp(port, QStringLiteral("login"), jar,
            {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data"),
                QStringLiteral("username=bob&password=bobs+secret")});
        return answer.first != 0;
    }));
    EXPECT_EQ(answer.first, 200) << answer.second.constData();
    EXPECT_TRUE(QJsonDocument::fromJson(answer.second).object().value(QStringLiteral("result")).toBool())
        << answer.second.constData();
    answer = headlessAskTcp(port, QStringLiteral("getSpaceIds"), jar);
    EXPECT_EQ(answer.first, 200) << answer.second.constData();
    EXPECT_TRUE(QJsonDocument::fromJson(answer.second).isArray()) << answer.second.constData();

    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0) << qPrintable(program.output());
    EXPECT_FALSE(QFile::exists(program.pidFilePath()));
    EXPECT_FALSE(QFile::exists(program.pipePath()));
    EXPECT_TRUE(QFileInfo(program.lockPath()).isFile());
    EXPECT_TRUE(program.lockIsFree());
    EXPECT_EQ(headlessAskTcp(port, QStringLiteral("getLoginInformation"), jar).first, 0);
}

// A database too old to upgrade is rebuilt before any registration exists, so
// the user whose backup is to come back is not known yet: the import waits
// for the login, then takes that user's file, once.
TEST(HeadlessLoginTest, BackupImportAfterARebuildWaitsForTheLogin)
{
    HeadlessRegServer server;
    ASSERT_TRUE(server.start(QStringLiteral("RegHeadless")));
    ASSERT_TRUE(server.command("device bob 1"));

    QmTestDir dir;
    HeadlessProgram program(dir.path());
    const QString backups = dir.filePath(QStringLiteral("Backups"));
    const QString spaces = dir.filePath(QStringLiteral("Spaces"));
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_TRUE(QDir().mkpath(spaces));
    const QStringList arguments {QStringLiteral("--backup-path=") + backups};
    const auto startServing = [&] {
        program.start(arguments);
        return program.waitForOutput(QStringLiteral("Database Started")) && program.waitUntilServing();
    };
    const auto stop = [&] {
        program.signal(SIGTERM);
        return program.waitForExit();
    };

    ASSERT_TRUE(startServing()) << qPrintable(program.output());
    ASSERT_EQ(stop(), 0) << qPrintable(program.output());
    ASSERT_TRUE(headlessDatabaseExec(program.dataFolder(),
        QStringLiteral("UPDATE tbl_control SET DatabaseVersion = 0, KernelVersion = '3.0.060 Beta'")));
    ASSERT_TRUE(backupWriteFile(backups + QStringLiteral("/bob_26-12-12+10-00-01.kxbk"), QStringLiteral("bob"),
        {{"G-restored", "Restored", spaces}}));

    // The rebuild: no user yet, so no file is taken.
    ASSERT_TRUE(startServing()) << qPrintable(program.output());
    EXPECT_TRUE(program.output().contains(QStringLiteral("Importing Last Backup"))) << qPrintable(program.output());
    ASSERT_EQ(stop(), 0) << qPrintable(program.output());
    EXPECT_TRUE(headlessLogText(program).contains(QStringLiteral("Backup import waits for the login")))
        << qPrintable(headlessLogText(program));
    EXPECT_FALSE(headlessLogText(program).contains(QStringLiteral("Restoring backup from")));
    EXPECT_TRUE(QFileInfo::exists(program.dataFolder() + QStringLiteral("/quillmere.sqlite.backup-import-pending")));
    ASSERT_TRUE(headlessSeedRegistration(program.dataFolder(), server.listGroup(), QStringLiteral("RegHeadless")));

    // The login names the user: the import takes bob's file and restores its Space.
    ASSERT_TRUE(startServing()) << qPrintable(program.output());
    const QByteArray reply = program.askPipe(QStringLiteral("login"),
        {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data"),
            QStringLiteral("username=bob&password=bobs+secret")});
    EXPECT_TRUE(QJsonDocument::fromJson(reply).object().value(QStringLiteral("result")).toBool()) << reply.constData();
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Starting background tasks"))) << qPrintable(program.output());
    ASSERT_EQ(stop(), 0) << qPrintable(program.output());
    const QString log = headlessLogText(program);
    EXPECT_EQ(log.count(QStringLiteral("Restoring backup from")), 1) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to restore from backup"))) << qPrintable(log);
    // Its one file gave a Space: an empty import would have said so.
    EXPECT_FALSE(log.contains(QStringLiteral("All backups found were empty"))) << qPrintable(log);
    // Done once: nothing is left for a later login.
    EXPECT_FALSE(QFileInfo::exists(program.dataFolder() + QStringLiteral("/quillmere.sqlite.backup-import-pending")));
}

// With a stored login the program follows the login up before its event
// loop runs; a SIGTERM at any point of that start-up still ends it in order
// (exit 0, lock released), never leaves it running.
TEST(HeadlessLoginTest, SigtermDuringTheStoredLoginStartUpStopsTheProgram)
{
    HeadlessRegServer server;
    ASSERT_TRUE(server.start(QStringLiteral("RegHeadless")));
    ASSERT_TRUE(server.command("device bob 1"));

    QmTestDir dir;
    HeadlessProgram program(dir.path());
    program.start();
    ASSERT_TRUE(program.waitUntilServing()) << qPrintable(program.output());
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0) << qPrintable(program.output());
    ASSERT_TRUE(headlessSeedRegistration(program.dataFolder(), server.listGroup(), QStringLiteral("RegHeadless")));
    program.start();
    ASSERT_TRUE(program.waitUntilServing()) << qPrintable(program.output());
    const QByteArray reply = program.askPipe(QStringLiteral("login"),
        {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data"),
            QStringLiteral("username=bob&password=bobs+secret")});
    ASSERT_TRUE(QJsonDocument::fromJson(reply).object().value(QStringLiteral("result")).toBool()) << reply.constData();
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Starting background tasks"))) << qPrintable(program.output());
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0) << qPrintable(program.output());

    // The signal lands at a different point of the start-up each time: the
    // first of its lines, the database, the registration, the tasks.
    const char* const points[] = {"Starting Database", "Database Started", "Loading Registration Data",
        "Loading registration information", "Starting background tasks"};
    for (int round = 0; round < 2; ++round) {
        for (const char* point : points) {
            SCOPED_TRACE(point);
            program.start();
            ASSERT_TRUE(program.waitForOutput(QString::fromLatin1(point))) << qPrintable(program.output());
            program.signal(SIGTERM);
            ASSERT_EQ(program.waitForExit(), 0) << qPrintable(program.output());
            EXPECT_TRUE(program.lockIsFree());
            EXPECT_FALSE(program.output().contains(QStringLiteral("LeakSanitizer"))) << qPrintable(program.output());
        }
    }
}
