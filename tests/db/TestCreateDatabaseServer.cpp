// The server dialect of the schema writer against a real database server: a
// server of the test's own, started once for every case below with its data
// and its socket in the test's folder and stopped by its process id; the
// statements go through Qt's MySQL driver, the way a connection of that
// driver type sends them.
#include <signal.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "QmTestUtil.h"
#include "db/CCreateDatabase.h"
#include "db/CDBConnectOptions.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"

namespace {

// The name goes unquoted into CREATE DATABASE and into the schema queries below, so it has to stay
// a plain identifier.
const QString kServerDatabase = QStringLiteral("qm_schema");

// A server process of the test's own. Empty skipReason() once it answers.
class QmDatabaseServer
{
public:
    // Works in stages, from cheap checks to the long install and start; the first one that fails
    // leaves its reason in m_SkipReason and returns. A return before m_Server.start() leaves the
    // process in the NotRunning state, which the destructor takes as nothing to stop.
    QmDatabaseServer()
    {
        // The extra folder matters for ordinary users, whose PATH often leaves out /usr/sbin.
        const QString server = findProgram(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")});
        const QString install = findProgram(QStringLiteral("mariadb-install-db"), {QStringLiteral("/usr/bin")});
        if (server.isEmpty() || install.isEmpty()) {
            m_SkipReason = "mariadbd or mariadb-install-db is not installed (scripts/setup-deps.sh installs them)";
            return;
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"))) {
            m_SkipReason = "Qt's QMYSQL driver is not installed (scripts/setup-deps.sh installs it)";
            return;
        }
        if (!m_Dir.isValid()) {
            m_SkipReason = "no folder for the server's data";
            return;
        }
        const QString data = m_Dir.filePath(QStringLiteral("data"));
        // As root the server runs as root; as anyone else as that user.
        const QString user = ::geteuid() == 0 ? QStringLiteral("--user=root") : QString();
        // The option --no-defaults has to come first on the command line; it keeps the machine's
        // own configuration files from changing this server.
        QStringList installArgs = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")};
        if (!user.isEmpty())
            installArgs << user;
        QProcess installer;
        installer.setProcessChannelMode(QProcess::MergedChannels);
        installer.start(install, installArgs);
        // The limit is in milliseconds, five minutes here. Merged channels put the error output
        // into readAll(), of which the last 2000 bytes go into the skip reason.
        if (!installer.waitForFinished(300000) || installer.exitCode() != 0) {
            m_SkipReason = "mariadb-install-db failed: " + installer.readAll().right(2000).toStdString();
            return;
        }
        m_Socket = m_Dir.filePath(QStringLiteral("server.sock"));
        // With networking off, the socket file is the one way in, and without grant tables root
        // connects with no password. The small InnoDB sizes keep the start light.
        QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
            QStringLiteral("--socket=") + m_Socket, QStringLiteral("--skip-networking"),
            QStringLiteral("--skip-grant-tables"), QStringLiteral("--pid-file=") + m_Dir.filePath(QStringLiteral("pid")),
            QStringLiteral("--log-error=") + m_Dir.filePath(QStringLiteral("error.log")),
            QStringLiteral("--innodb-buffer-pool-size=16M"), QStringLiteral("--innodb-log-file-size=4M")};
        if (!user.isEmpty())
            args << user;
        m_Server.setProcessChannelMode(QProcess::MergedChannels);
        m_Server.start(server, args);
        if (!m_Server.waitForStarted(60000)) {
            m_SkipReason = "mariadbd did not start: " + m_Server.errorString().toStdString();
            return;
        }
        // The wait ends when the database has been created or when the process is gone, so an
        // early exit does not use up the two minutes. A socket file alone proves little; a
        // statement that succeeds is the real sign that the server answers.
        const bool answering = qmWaitFor([this] {
            return m_Server.state() != QProcess::Running || (QFile::exists(m_Socket) && createDatabase());
        }, 120000);
        // The wait also reports true for a process that has ended, hence the second look at the
        // state before the server counts as usable.
        if (!answering || m_Server.state() != QProcess::Running) {
            QFile log(m_Dir.filePath(QStringLiteral("error.log")));
            log.open(QIODevice::ReadOnly);
            m_SkipReason = "mariadbd did not answer: " + log.readAll().right(2000).toStdString();
        }
    }
    ~QmDatabaseServer()
    {
        // The admin connection is registered by name with Qt and has to go before its server does.
        // The handles in createDatabase() are locals, so none is left in use here.
        QSqlDatabase::removeDatabase(QStringLiteral("qm_admin"));
        if (m_Server.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_Server.processId()), SIGTERM);
        // SIGTERM lets the server shut down in order; after two minutes without an exit it is
        // killed. Either way the process should be gone before the members are destroyed and the
        // data folder with them.
        if (!m_Server.waitForFinished(120000)) {
            ::kill(pid_t(m_Server.processId()), SIGKILL);
            m_Server.waitForFinished(30000);
        }
    }

    const std::string& skipReason() const { return m_SkipReason; }
    const QString& socket() const { return m_Socket; }

private:
    static QString findProgram(const QString& name, const QStringList& extra)
    {
        // Given a list of folders, findExecutable() searches those instead of PATH, so the extra
        // ones count only after PATH has failed.
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(name, extra) : found;
    }
    bool createDatabase()
    {
        // The wait in the constructor may call this many times. Adding a connection under a name
        // already in use would replace it with a warning, so later calls fetch the registered one,
        // with false to keep Qt from opening it before the options are set.
        QSqlDatabase admin = QSqlDatabase::contains(QStringLiteral("qm_admin"))
                                 ? QSqlDatabase::database(QStringLiteral("qm_admin"), false)
                                 : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("qm_admin"));
        admin.setUserName(QStringLiteral("root"));
        admin.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + m_Socket);
        if (!admin.isOpen() && !admin.open())
            return false;
        QSqlQuery query(admin);
        const bool made = query.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1").arg(kServerDatabase));
        admin.close();
        return made;
    }

    // Declared first and therefore destroyed last: the folder is removed after the QProcess whose
    // data, socket and log lie in it.
    QTemporaryDir m_Dir;
    QProcess m_Server;
    QString m_Socket;
    std::string m_SkipReason;
};

} // namespace

class CreateDatabaseServerTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first case of the suite, so the slow install and start
    // are paid for once; the cases share the server and whatever they create in it.
    static void SetUpTestSuite() { s_Server = new QmDatabaseServer(); }
    static void TearDownTestSuite()
    {
        delete s_Server;
        s_Server = nullptr;
    }
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no options are set and the test body does not run,
        // while TearDown still does.
        if (!s_Server->skipReason().empty())
            GTEST_SKIP() << "no database server: " << s_Server->skipReason();
        CDBConnectOptions options;
        options.m_DatabaseName = kServerDatabase;
        options.m_UserName = QStringLiteral("root");
        options.m_ConnectOptions = QStringLiteral("UNIX_SOCKET=") + s_Server->socket();
        options.m_Port = -1;
        CDBConnectOptions::set(CDBConnection::eMySQL, options);
    }
    void TearDown() override { CDBConnectOptions::resetAll(); }

    // Runs work on a thread whose connection is one to the server.
    static void onServer(const std::function<void()>& work)
    {
        // Connections belong to threads, so a new thread is sure not to carry one over from
        // elsewhere. A failed ASSERT returns from this lambda alone: work is then left out and the
        // failure is recorded.
        dbRunOnThread([&] {
            CDBConnection* connection = CDBConnectionPool::aquire(CDBConnection::eMySQL);
            ASSERT_TRUE(connection && (connection->isOpen() || connection->open()))
                << (connection ? connection->lastError().text().toStdString() : std::string());
            work();
        });
    }
    // Expects %1 in the statement where the schema name belongs. A failed statement records a test
    // failure and gives an empty set.
    static QSet<QString> serverNames(const QString& sql)
    {
        QSet<QString> names;
        CDBQuery query = CDBQuery::makeUncachedQuery(sql.arg(kServerDatabase));
        EXPECT_TRUE(query.execute());
        while (query.next())
            names.insert(query.value(0).toString());
        return names;
    }
    static QSet<QString> serverTables()
    {
        return serverNames(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '%1'"));
    }
    // STATISTICS holds a row for each column of an index, hence DISTINCT. The table is not part of
    // the result, so equal names on two tables, such as PRIMARY, become one entry.
    static QSet<QString> serverIndexes()
    {
        return serverNames(
            QStringLiteral("SELECT DISTINCT INDEX_NAME FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = '%1'"));
    }

    static QmDatabaseServer* s_Server;
};

QmDatabaseServer* CreateDatabaseServerTest::s_Server = nullptr;

TEST_F(CreateDatabaseServerTest, ServerDialectTexts)
{
    onServer([] {
        CCreateDatabase create;
        EXPECT_FALSE(create.isUsingSQLite());
        // The three column texts show the two flags apart: the first turns NOT NULL into NULL, the
        // second adds the auto-increment key. The length 40 appears as VARCHAR(40), and latin1_bin
        // makes comparison case-sensitive.
        EXPECT_EQ(create.columnTypeText(QStringLiteral("GlobalID"), 2, 40, true, false, 0),
                  QStringLiteral("GlobalID VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL"));
        EXPECT_EQ(create.columnTypeText(QStringLiteral("ID"), 0, 0, false, true, 0),
                  QStringLiteral("ID INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY"));
        // The default is 2^32 - 1, the largest value of INT UNSIGNED; the calls above pass 0 last
        // and get no DEFAULT.
        EXPECT_EQ(create.columnTypeText(QStringLiteral("ServerVersionCount"), 0, 0, false, false, 7),
                  QStringLiteral("ServerVersionCount INT UNSIGNED NOT NULL DEFAULT 4294967295"));
        // For an unknown name value() returns a default definition, whose text cannot end this
        // way, so a missing table fails here too.
        EXPECT_TRUE(create.tableDefinitions().value(QStringLiteral("tbl_eventin"))
                        .m_Sql.endsWith(QLatin1String(") ENGINE=INNODB AVG_ROW_LENGTH=800")));
        EXPECT_TRUE(create.tableDefinitions().value(QStringLiteral("tbl_control"))
                        .m_Sql.endsWith(QLatin1String(") ENGINE=INNODB")));
        EXPECT_EQ(create.indexDefinitions().value(QStringLiteral("IndFileSpaceIDPathNameFlags")).m_Sql,
                  QStringLiteral("CREATE INDEX IndFileSpaceIDPathNameFlags ON tbl_file (SpaceID, Path(40), Name(20), Flags)"));
        // MySQL's CREATE INDEX has no IF NOT EXISTS clause, so the texts must do without it.
        for (const CDBDefinition& index : create.indexDefinitions())
            EXPECT_FALSE(index.m_Sql.contains(QLatin1String("IF NOT EXISTS"))) << index.m_Sql.toStdString();
    });
}

TEST_F(CreateDatabaseServerTest, EveryTableAndIndexIsCreatedOnTheServer)
{
    onServer([] {
        CCreateDatabase create;
        ASSERT_TRUE(create.createTables());
        ASSERT_TRUE(create.createIndexes());
        const QSet<QString> tables = serverTables();
        for (const QString& name : create.tableDefinitions().keys())
            EXPECT_TRUE(tables.contains(name)) << name.toStdString();
        const QSet<QString> indexes = serverIndexes();
        for (const QString& name : create.indexDefinitions().keys())
            EXPECT_TRUE(indexes.contains(name)) << name.toStdString();
        // Made again, nothing fails: tables carry IF NOT EXISTS, indexes are
        // looked up first.
        EXPECT_TRUE(create.createTables());
        EXPECT_TRUE(create.createIndexes());
        EXPECT_EQ(create.tableCount(), create.tableDefinitions().size());
        // The upgrade compares with what an SQLite file stores: on the server
        // it leaves the schema as it is and says so.
        EXPECT_TRUE(create.update());
        // Every defined name was found above, so equal counts mean that the server holds these
        // tables and no others.
        EXPECT_EQ(serverTables().size(), create.tableDefinitions().size());
    });
}
