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

// Every file and folder below the test's folder but the empty home and
// runtime folder the test made.
QStringList createdBelow(const QString& root, const QString& home)
{
    const QString runtime = root + QStringLiteral("/run");
    QStringList created;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != home && path != runtime)
            created << path;
    }
    return created;
}

// "--help" prints the usage and ends: it is not taken for a setting, and
// nothing is created or logged in the user's folders.
TEST_F(FirstStartTest, HelpPrintsTheUsageAndTouchesNothing)
{
    ASSERT_TRUE(QFileInfo(firstStartProgram()).isExecutable()) << qPrintable(firstStartProgram());
    ASSERT_TRUE(QDir().mkpath(home()));
    const FirstStartRun result = run({QStringLiteral("--log-level=debug"), QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.output);
    EXPECT_TRUE(result.output.startsWith(QStringLiteral("Usage: Quillmere [OPTION ...]")))
        << qPrintable(result.output);
    // The text is the command line's own, checked line by line against the
    // settings table in test_kernel.
    for (const char* option : {"\n  --log-level=<value> ", "\n  --headless ", "\n  --version ",
             "\n  --registration-server=<address>", "\n  --ini-file=<path>"})
        EXPECT_TRUE(result.output.contains(QLatin1String(option))) << option;
    for (const char* hidden : {"--poll-interval", "--eula-accepted", "--screen-lock-password", "Ignoring unknown"})
        EXPECT_FALSE(result.output.contains(QLatin1String(hidden))) << hidden;
    EXPECT_FALSE(result.output.contains(QStringLiteral("Starting Database"))) << qPrintable(result.output);
    EXPECT_EQ(createdBelow(m_Dir.path(), home()), QStringList());
}

// What the command line refuses or answers by itself ends the program before
// it opens or writes anything: one line on the standard error naming the
// option, or the version on the standard output.
TEST_F(FirstStartTest, OptionsThatEndTheProgramTouchNothing)
{
    ASSERT_TRUE(QFileInfo(firstStartProgram()).isExecutable()) << qPrintable(firstStartProgram());
    const struct
    {
        const char* argument;
        int exitCode;
        const char* output; // a regular expression of the whole output
    } cases[] = {
        {"--version", 0, "^Quillmere \\d+\\.\\d+\\.\\S+( \\(Build: \\d+\\))?\\n$"},
        {"--nosuch", 2, "^Quillmere: unknown option --nosuch; run Quillmere --help for the options\\n$"},
        {"--poll-interval=20", 2,
            "^Quillmere: --poll-interval is not taken on the command line; it comes from the DISTRIBUTOR file or "
            "the Registration Server\\n$"},
        {"--log-level=info", 2,
            "^Quillmere: --log-level=info is not a value of --log-level; its values are debug, warning, critical, "
            "fatal, none\\n$"},
        {"-v", 2, "^Quillmere: unknown argument \"-v\"; run Quillmere --help for the options\\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QDir(m_Dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home()));
        const FirstStartRun result = run({QString::fromLatin1(c.argument)});
        EXPECT_EQ(result.exitCode, c.exitCode) << qPrintable(result.output);
        EXPECT_TRUE(QRegularExpression(QLatin1String(c.output)).match(result.output).hasMatch())
            << qPrintable(result.output);
        EXPECT_EQ(createdBelow(m_Dir.path(), home()), QStringList());
    }
}

// "--headless", which the program's entry reads, is no unknown setting: the
// program starts and its log does not mention it.
TEST_F(FirstStartTest, HeadlessIsAKnownOption)
{
    ASSERT_TRUE(QFileInfo(firstStartProgram()).isExecutable()) << qPrintable(firstStartProgram());
    const FirstStartRun result = run({QStringLiteral("--headless")});
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.output);
    EXPECT_TRUE(result.output.contains(QStringLiteral("Database Started"))) << qPrintable(result.output);
    QStringList mentioning;
    QDirIterator it(dataFolder() + QStringLiteral("/logs"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (qmReadFile(path).contains("headless\"") || qmReadFile(path).contains("unknown parameter"))
            mentioning << path;
    }
    EXPECT_EQ(mentioning, QStringList());
}
