// The database start of the boot: fixtures of older, current and newer
// schema versions run through the real program, and the repair of the
// Space phases on a test database.
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "HeadlessProgram.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "app/CStartUp.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

namespace {

// The program's collations of text columns, so that rows written here keep
// its indexes in order.
int databaseStartCompare(void* caseless, int length1, const void* data1, int length2, const void* data2)
{
    const QStringView a(static_cast<const QChar*>(data1), length1 / 2);
    const QStringView b(static_cast<const QChar*>(data2), length2 / 2);
    return a.compare(b, caseless ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

bool databaseStartExec(const QString& database, const QByteArray& sql)
{
    static int s_Caseless = 1;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK
        && sqlite3_create_collation_v2(db, "UTF16", SQLITE_UTF16_ALIGNED, nullptr, &databaseStartCompare, nullptr)
            == SQLITE_OK
        && sqlite3_create_collation_v2(db, "UTF16CI", SQLITE_UTF16_ALIGNED, &s_Caseless, &databaseStartCompare,
               nullptr)
            == SQLITE_OK
        && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && db)
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// The first column of the first row as a number, -1 when there is none.
qint64 databaseStartNumber(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

int databaseStartVersion(const QString& database)
{
    return int(databaseStartNumber(database, "SELECT DatabaseVersion FROM tbl_control ORDER BY ID DESC LIMIT 1"));
}

} // namespace

class DatabaseStartTest : public ::testing::Test
{
protected:
    QString database() const { return m_Program.dataFolder() + QStringLiteral("/quillmere.sqlite"); }
    QString logText() const
    {
        QString text;
        for (const QString& name : QDir(m_Program.dataFolder() + QStringLiteral("/logs")).entryList(QDir::Files))
            text += QString::fromUtf8(qmReadFile(m_Program.dataFolder() + QStringLiteral("/logs/") + name));
        return text;
    }
    // Starts the program until its database runs (or it ends), then stops
    // it; the exit code.
    int startAndStop()
    {
        m_Program.start();
        if (m_Program.waitForOutput(QStringLiteral("Database Started")) && m_Program.waitUntilServing())
            m_Program.signal(SIGTERM);
        return m_Program.waitForExit();
    }

    QmTestDir m_Dir;
    HeadlessProgram m_Program {m_Dir.path()};
};


// The repairs run for the versions below their bounds, and the version of
// the program is written afterwards; the current version repairs nothing.
TEST_F(DatabaseStartTest, OlderVersionsAreRepairedOnce)
{
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    ASSERT_EQ(databaseStartVersion(database()), 35);
    EXPECT_FALSE(logText().contains(QStringLiteral("repairs what versions below"))) << qPrintable(logText());

    ASSERT_TRUE(databaseStartExec(database(), "UPDATE tbl_control SET DatabaseVersion = 3"));
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    EXPECT_EQ(databaseStartVersion(database()), 35);
    for (int bound : {6, 11, 15, 21, 28, 35}) {
        SCOPED_TRACE(bound);
        EXPECT_TRUE(logText().contains(QStringLiteral("database of version 3 repairs what versions below %1 left").arg(bound)))
            << qPrintable(logText());
    }
    EXPECT_TRUE(m_Program.output().contains(QStringLiteral("Checking Database Consistency ..."))) << qPrintable(m_Program.output());

    // Repaired once: the next start finds version 35 again.
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    EXPECT_FALSE(m_Program.output().contains(QStringLiteral("Checking Database Consistency"))) << qPrintable(m_Program.output());
}

TEST_F(DatabaseStartTest, NewerProgramsDatabaseIsRefused)
{
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    struct Case
    {
        const char* name;
        const char* sql;
        const char* shownVersion;
    };
    const Case cases[] = {
        {"newer schema", "UPDATE tbl_control SET DatabaseVersion = 36, KernelVersion = '4.2.1400'", "4.2.1400"},
        {"newer major version", "UPDATE tbl_control SET DatabaseVersion = 35, KernelVersion = '5.0.10'", "5.0.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(databaseStartExec(database(), c.sql));
        const QByteArray before = qmReadFile(database());
        EXPECT_EQ(startAndStop(), 1);
        EXPECT_TRUE(m_Program.output().contains(
            QStringLiteral("Startup Error: Cannot access Database: the database was created by version %1 of Quillmere. "
                           "Upgrade is required.")
                .arg(QLatin1String(c.shownVersion))))
            << qPrintable(m_Program.output());
        EXPECT_EQ(qmReadFile(database()), before);
    }
}

// The oldest schema is rebuilt; the old database is kept beside it (with its
// journal files), never deleted.
TEST_F(DatabaseStartTest, OldestSchemaIsRebuiltAndTheOldFileKept)
{
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    ASSERT_TRUE(databaseStartExec(database(),
        "UPDATE tbl_control SET DatabaseVersion = 0, KernelVersion = '3.0.060 Beta'; "
        "CREATE TABLE old_marker (x INTEGER); INSERT INTO old_marker VALUES (42);"));
    ASSERT_TRUE(qmWriteFile(database() + QStringLiteral("-wal"), QByteArray()));
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    EXPECT_TRUE(m_Program.output().contains(QStringLiteral("Upgrading from Version 3.0.060 Beta"))) << qPrintable(m_Program.output());
    EXPECT_TRUE(m_Program.output().contains(QStringLiteral("Importing Last Backup"))) << qPrintable(m_Program.output());
    // No registration is left to name the user: the import waits for the login.
    EXPECT_TRUE(logText().contains(QStringLiteral("Backup import waits for the login"))) << qPrintable(logText());
    EXPECT_FALSE(logText().contains(QStringLiteral("No backup found"))) << qPrintable(logText());
    EXPECT_TRUE(QFileInfo::exists(database() + QStringLiteral(".backup-import-pending")));
    const QString kept = database() + QStringLiteral(".v0.bak");
    ASSERT_TRUE(QFileInfo(kept).isFile());
    EXPECT_EQ(qmFileMode(kept), 0600u);
    EXPECT_EQ(databaseStartVersion(kept), 0);
    EXPECT_TRUE(databaseStartExec(kept, "SELECT x FROM old_marker"));
    EXPECT_EQ(databaseStartVersion(database()), 35);
    EXPECT_FALSE(databaseStartExec(database(), "SELECT x FROM old_marker"));
}

// The oldest schema keeps its old file beside the new one whether or not a
// backup file lies in the backup folder.
TEST_F(DatabaseStartTest, OldestSchemaKeepsItsFileWithABackupPresent)
{
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    const QString backups = m_Dir.filePath(QStringLiteral("Backups"));
    ASSERT_TRUE(qmWriteFile(backups + QStringLiteral("/alice_26-12-12+10-00-01.kxbk"), QByteArray("not for this user")));
    ASSERT_TRUE(databaseStartExec(database(),
        "UPDATE tbl_control SET DatabaseVersion = 0, KernelVersion = '3.0.060 Beta'; "
        "CREATE TABLE old_marker (x INTEGER);"));
    m_Program.start({QStringLiteral("--backup-path=") + backups});
    if (m_Program.waitForOutput(QStringLiteral("Database Started")) && m_Program.waitUntilServing())
        m_Program.signal(SIGTERM);
    ASSERT_EQ(m_Program.waitForExit(), 0) << qPrintable(m_Program.output());
    EXPECT_TRUE(m_Program.output().contains(QStringLiteral("Importing Last Backup"))) << qPrintable(m_Program.output());
    const QString kept = database() + QStringLiteral(".v0.bak");
    ASSERT_TRUE(QFileInfo(kept).isFile());
    EXPECT_EQ(qmFileMode(kept), 0600u);
    EXPECT_TRUE(databaseStartExec(kept, "SELECT x FROM old_marker"));
    EXPECT_EQ(databaseStartVersion(database()), 35);
    // The backup file is read, never changed.
    EXPECT_EQ(qmReadFile(backups + QStringLiteral("/alice_26-12-12+10-00-01.kxbk")), QByteArray("not for this user"));
}

// A schema update that fails stops the start and asks the next start to
// rebuild the tables first; once the update goes through, the repairs of the
// old version run and the Space they found goes to the rebuild phase with its
// options kept (phase 5, options 2 becomes 25, options 3).
TEST_F(DatabaseStartTest, FailedUpdateRecoversOnTheNextStartAndRepairsPhases)
{
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    // Version 5, before file paths were compared without case: two Spaces in
    // phase 5 with options 2, one of which holds two paths that differ only in
    // case. The outgoing queue has an older layout and a row that the current
    // one refuses, so the update of that table fails.
    ASSERT_TRUE(databaseStartExec(database(),
        "UPDATE tbl_control SET DatabaseVersion = 5, KernelVersion = '3.2.300'; "
        "INSERT INTO tbl_space (ID, Phase, Mode, GlobalID, URL, OriginalName, SpaceRoot, SpaceKey, CreationTime, "
        "  PhaseChangeTime) VALUES "
        "  (41, 131077, 0, 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA41', 'https://host/41', 'Mixed', '/nowhere/Mixed', 'k', 1, 1), "
        "  (42, 131077, 0, 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA42', 'https://host/42', 'Clean', '/nowhere/Clean', 'k', 1, 1); "
        "INSERT INTO tbl_file (SpaceID, CreatorID, CreateTime, Flags, Path, Name) VALUES "
        "  (41, 1, 1, 0, '/Docs/Report.txt', 'Report.txt'), (41, 1, 1, 0, '/docs/report.txt', 'report.txt'), "
        "  (42, 1, 1, 0, '/Docs/Report.txt', 'Report.txt'), (42, 1, 1, 0, '/Docs/Summary.txt', 'Summary.txt'); "
        "DROP TABLE tbl_eventout; "
        "CREATE TABLE tbl_eventout (ID INTEGER PRIMARY KEY AUTOINCREMENT, SpaceID INTEGER NULL, Event BLOB NULL); "
        "INSERT INTO tbl_eventout (SpaceID, Event) VALUES (NULL, x'00');"));
    const auto phaseOf = [this](int id) {
        return databaseStartNumber(database(),
            QStringLiteral("SELECT Phase FROM tbl_space WHERE ID = %1").arg(id).toLatin1().constData());
    };
    const QString settingsFile = m_Program.dataFolder() + QStringLiteral("/quillmere.settings");
    const QRegularExpression recoverySet(QStringLiteral("perform-db-recovery\\s*=\\s*true"));
    const QRegularExpression recoveryRan(QStringLiteral("Checking Database \\d+%"));
    ASSERT_FALSE(recoverySet.match(QString::fromUtf8(qmReadFile(settingsFile))).hasMatch());

    EXPECT_EQ(startAndStop(), 1);
    EXPECT_TRUE(m_Program.output().contains(
        QStringLiteral("Startup Error: Cannot access Database: unable to update database tables.")))
        << qPrintable(m_Program.output());
    EXPECT_FALSE(recoveryRan.match(m_Program.output()).hasMatch()) << qPrintable(m_Program.output());
    EXPECT_TRUE(recoverySet.match(QString::fromUtf8(qmReadFile(settingsFile))).hasMatch())
        << qPrintable(QString::fromUtf8(qmReadFile(settingsFile)));
    // Nothing half done: the version and the phases are those of before.
    EXPECT_EQ(databaseStartVersion(database()), 5);
    EXPECT_EQ(phaseOf(41), 131077);
    EXPECT_EQ(databaseStartNumber(database(), "SELECT COUNT(*) FROM tbl_eventout"), 1);

    // The refused row gone, the next start rebuilds the tables, updates them
    // and repairs what version 5 left.
    ASSERT_TRUE(databaseStartExec(database(), "DELETE FROM tbl_eventout WHERE SpaceID IS NULL"));
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    EXPECT_TRUE(recoveryRan.match(m_Program.output()).hasMatch()) << qPrintable(m_Program.output());
    EXPECT_FALSE(recoverySet.match(QString::fromUtf8(qmReadFile(settingsFile))).hasMatch());
    EXPECT_EQ(databaseStartVersion(database()), 35);
    EXPECT_TRUE(logText().contains(QStringLiteral("found spaces with mixed case paths"))) << qPrintable(logText());
    const qint64 repaired = phaseOf(41);
    EXPECT_EQ(repaired & 0xffff, 25);
    EXPECT_EQ(repaired >> 16, 3);
    EXPECT_EQ(phaseOf(42), 131077);
    // The outgoing queue now has the program's layout.
    EXPECT_FALSE(databaseStartExec(database(), "INSERT INTO tbl_eventout (SpaceID, Event) VALUES (NULL, x'00')"));

    // Recovered and repaired once: the next start does neither again.
    ASSERT_EQ(startAndStop(), 0) << qPrintable(m_Program.output());
    EXPECT_FALSE(recoveryRan.match(m_Program.output()).hasMatch()) << qPrintable(m_Program.output());
    EXPECT_FALSE(m_Program.output().contains(QStringLiteral("Checking Database Consistency"))) << qPrintable(m_Program.output());
    EXPECT_EQ(phaseOf(41), repaired);
}

// Spaces whose records needed repair go to the phase that rebuilds them and
// keep their options, with the first option bit added.
TEST(DatabaseRepairTest, FixSpacePhasesKeepsTheOptions)
{
    QmTestDatabase db(QmTestDatabase::eFullSchema);
    ASSERT_TRUE(db.isCreated());
    CDBAPI api;
    struct Case
    {
        quint32 phase;
        quint32 options;
        bool recover;
        quint32 wantedPhase;
        quint32 wantedOptions;
    };
    const Case cases[] = {{5, 2, false, 25, 3}, {3, 0, false, 25, 1}, {5, 4, true, 7, 5}};
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase * 100 + c.options);
        quint32 id = 0;
        bool duplicate = false;
        ASSERT_TRUE(api.insertSpace(&id, &duplicate, 0, c.phase, c.options, 0, 3, QStringLiteral("Plans"),
            "https://host/space", "global-" + QByteArray::number(++serial), QStringLiteral("/nowhere/Plans"), QString(), 600,
            "key", 10, "depot", 50, QDateTime::currentDateTimeUtc(), 0));
        QSet<uint> ids {id};
        ASSERT_TRUE(CStartUp::fixSpacePhases(35, &ids, c.recover));
        CDBQuery row = api.getSpace(id);
        ASSERT_TRUE(row.next());
        const quint32 phase = row.getUInt(QStringLiteral("Phase"));
        EXPECT_EQ(phase & 0xffff, c.wantedPhase);
        EXPECT_EQ(phase >> 16, c.wantedOptions);
    }
    QSet<uint> missing {999999};
    EXPECT_FALSE(CStartUp::fixSpacePhases(35, &missing, false));
}
