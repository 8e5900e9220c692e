// The real program started with a fresh HOME: what a first start leaves in
// the data folder, with which permissions, and how a failure is reported.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <signal.h>

#include "HeadlessProgram.h"
#include "QmTestUtil.h"
#include "QmUmaskGuard.h"

namespace {

QString firstStartProgram()
{
    return QStringLiteral(QM_TEST_BINARY_DIR "/../src/app/Quillmere");
}

// One run of the program in its own HOME and XDG folders.
struct FirstStartRun
{
    int exitCode = -1;
    QString output;

    // The path printed after "label: ".
    QString printed(const QString& label) const
    {
        const QRegularExpression line(QStringLiteral("^%1: (.*)$").arg(QRegularExpression::escape(label)),
            QRegularExpression::MultilineOption);
        return line.match(output).captured(1);
    }
};

} // namespace

class FirstStartTest : public ::testing::Test
{
protected:
    QString home() const { return m_Dir.filePath(QStringLiteral("home")); }
    QString dataFolder() const { return home() + QStringLiteral("/.local/share/Quillmere3"); }

    // Runs the program until it has started its database (or ended), then
    // asks it to stop.
    FirstStartRun run(const QStringList& arguments = QStringList())
    {
        HeadlessProgram program(m_Dir.path());
        program.start(arguments);
        if (program.waitForOutput(QStringLiteral("Database Started")) && program.isRunning())
            program.signal(SIGTERM);
        FirstStartRun result;
        result.exitCode = program.waitForExit();
        result.output = program.output();
        return result;
    }

    // Every folder below and including root that is not 0700 and every file
    // that is not 0600, with its mode.
    static QStringList notPrivate(const QString& root)
    {
        QStringList found;
        if (qmFileMode(root) != 0700)
            found << QStringLiteral("%1 %2").arg(root).arg(qmFileMode(root), 0, 8);
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const unsigned wanted = QFileInfo(path).isDir() ? 0700 : 0600;
            if (qmFileMode(path) != wanted)
                found << QStringLiteral("%1 %2").arg(path).arg(qmFileMode(path), 0, 8);
        }
        return found;
    }

    // The schema version the database records, or -1.
    static int storedVersion(const QString& database)
    {
        sqlite3* db = nullptr;
        int version = -1;
        if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT DatabaseVersion FROM tbl_control ORDER BY ID DESC LIMIT 1", -1,
                    &statement, nullptr)
                    == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                version = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return version;
    }

    QmTestDir m_Dir;
};

TEST_F(FirstStartTest, CreatesThePrivateDatabaseWhateverExistedBefore)
{
    ASSERT_TRUE(QFileInfo(firstStartProgram()).isExecutable()) << qPrintable(firstStartProgram());
    struct Case
    {
        const char* name;
        // What an earlier program or tool left behind: a readable data
        // folder, and in it a readable empty database file.
        bool folderBefore;
        bool databaseBefore;
    };
    const Case cases[] = {
        {"fresh home", false, false},
        {"readable data folder", true, false},
        {"readable data folder and database", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home()).removeRecursively();
        if (c.folderBefore) {
            ASSERT_TRUE(QDir().mkpath(dataFolder()));
            ASSERT_TRUE(QFile::setPermissions(dataFolder(), QFileDevice::Permissions(0x7755)));
        }
        if (c.databaseBefore) {
            ASSERT_TRUE(qmWriteFile(dataFolder() + QStringLiteral("/quillmere.sqlite"), QByteArray()));
            ASSERT_TRUE(QFile::setPermissions(dataFolder() + QStringLiteral("/quillmere.sqlite"),
                QFileDevice::Permissions(0x6644)));
        }

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            const FirstStartRun result = run();
            ASSERT_EQ(result.exitCode, 0) << qPrintable(result.output);
            const QString database = dataFolder() + QStringLiteral("/quillmere.sqlite");
            EXPECT_TRUE(result.output.contains(QStringLiteral("Database Started"))) << qPrintable(result.output);
            ASSERT_TRUE(QFileInfo(database).isFile());
            EXPECT_GT(QFileInfo(database).size(), 0);
            EXPECT_EQ(storedVersion(database), 35);
            EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/quillmere.settings")).isFile());
            const QString logs = dataFolder() + QStringLiteral("/logs");
            ASSERT_TRUE(QFileInfo(logs).isDir()) << qPrintable(result.output);
            EXPECT_FALSE(QDir(logs).entryList(QDir::Files).isEmpty());
            EXPECT_EQ(notPrivate(dataFolder()), QStringList());
        }
    }
}

TEST_F(FirstStartTest, ReportsADatabaseItCannotCreate)
{
    ASSERT_TRUE(QFileInfo(firstStartProgram()).isExecutable()) << qPrintable(firstStartProgram());
    // A folder where the database file belongs.
    ASSERT_TRUE(QDir().mkpath(dataFolder() + QStringLiteral("/quillmere.sqlite")));
    const FirstStartRun result = run();
    EXPECT_EQ(result.exitCode, 1) << qPrintable(result.output);
    EXPECT_FALSE(result.output.contains(QStringLiteral("Database Started"))) << qPrintable(result.output);
    EXPECT_TRUE(result.output.contains(QStringLiteral("Startup Error: Cannot access Database: failed to startup database.")))
        << qPrintable(result.output);
}

// "--help" prints the usage and ends: it is not taken for a setting, and
// nothing is created or logged in the user's folders.
TEST_F(FirstStartTest, HelpPrintsTheUsageAndTouchesNothing)
{
    ASSERT_TRUE(QFileInfo(firstStartProgram()).isExecutable()) << qPrintable(firstStartProgram());
    ASSERT_TRUE(QDir().mkpath(home()));
    const FirstStartRun result = run({QStringLiteral("--log-level=debug"), QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.output);
    EXPECT_TRUE(result.output.startsWith(QStringLiteral("Usage: Quillmere [OPTION ...]\n\n")))
        << qPrintable(result.output);
    // Each option as the command line takes it ("--name=value"), padded to
    // 40 characters, its help text and its choices.
    EXPECT_TRUE(result.output.contains(QStringLiteral("\n    --log-level=<value>%1Set log level. Possible values: "
                                                      "debug, warning, critical, fatal, none\n")
                                           .arg(QString(40 - 17, QLatin1Char(' ')))))
        << qPrintable(result.output);
    EXPECT_TRUE(result.output.contains(QStringLiteral(
        "Enable / Disable creation of Backups. Possible values: true, false\n")))
        << qPrintable(result.output);
    // Every setting the command line takes is listed, also those without a
    // help text; none that it refuses.
    for (const char* option : {"--registration-server=<address>", "--http-api-port=<value>", "--poll-interval",
             "--help ", "--ini-file=<path>"}) {
        EXPECT_EQ(result.output.contains(QLatin1String(option)), QByteArray(option) != "--poll-interval") << option;
    }
    for (const char* misspelt : {"applicaton", "starup", "speedup"})
        EXPECT_FALSE(result.output.contains(QLatin1String(misspelt))) << misspelt;
    EXPECT_TRUE(result.output.endsWith(QStringLiteral("\n\n"))) << qPrintable(result.output);
    EXPECT_FALSE(result.output.contains(QStringLiteral("Ignoring unknown parameter"))) << qPrintable(result.output);
    EXPECT_FALSE(result.output.contains(QStringLiteral("Starting Database"))) << qPrintable(result.output);

    QStringList created;
    QStringList mentioningHelp;
    QDirIterator it(
        home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        created << path;
        if (QFileInfo(path).isFile() && qmReadFile(path).contains("Ignoring unknown parameter"))
            mentioningHelp << path;
    }
    EXPECT_EQ(mentioningHelp, QStringList());
    EXPECT_EQ(created, QStringList());
}
