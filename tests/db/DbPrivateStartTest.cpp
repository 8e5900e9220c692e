// The database's files belong to the user alone, and the recovery pass is
// armed by its setting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CSettings.h"
#include "DbTestSupport.h"
#include "QmUmaskGuard.h"
#include "db/CCreateDatabase.h"

TEST(DbPrivateFiles, DatabaseAndItsCompanionsArePrivateUnderAnyUmask)
{
    // Under this umask a new folder would get 0755 and a new file 0644, so the 0700 and 0600
    // expected below cannot come from the defaults.
    QmUmaskGuard mask(022);
    QmTestDir dir;
    // A database file can exist beforehand only inside an existing folder, so databaseBefore needs
    // folderBefore to be set as well.
    struct Case
    {
        const char* name;
        bool folderBefore;
        bool databaseBefore;
    };
    const Case cases[] = {{"nothing yet", false, false}, {"readable folder", true, false},
        {"readable folder and database", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')))
            + QStringLiteral("/data");
        if (c.folderBefore) {
            ASSERT_TRUE(QDir().mkpath(data));
        }
        if (c.databaseBefore) {
            ASSERT_TRUE(qmWriteFile(data + QStringLiteral("/quillmere.sqlite"), QByteArray()));
        }
        // Confirms the starting point: a folder made by mkpath has 0755, and a path that does not
        // exist yet reads as mode 0.
        EXPECT_EQ(qmFileMode(data), c.folderBefore ? 0755u : 0u);

        // Empties the pool before the path changes, so that no connection of the previous case is
        // carried over.
        CDBConnectionPool::removeAll();
        CDataBase::configure(data);
        ASSERT_TRUE(dataBase()->startUp());
        {
            // The block ends the life of create before shutDown is called.
            CCreateDatabase create;
            ASSERT_TRUE(create.compactDatabase());
            ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_control (DatabaseVersion, KernelVersion) VALUES (1, 'x')")));
            // While the connection is open its write-ahead files exist.
            EXPECT_EQ(qmFileMode(CDataBase::databaseFilePath() + QStringLiteral("-wal")), 0600u);
            EXPECT_EQ(qmFileMode(CDataBase::databaseFilePath() + QStringLiteral("-shm")), 0600u);
            EXPECT_EQ(qmFileMode(CDataBase::sqlTempPath()), 0700u);
        }
        // In the cases with an earlier folder this shows that 0755 was narrowed to 0700, not
        // merely that new folders are private.
        EXPECT_EQ(qmFileMode(data), 0700u);
        EXPECT_EQ(qmFileMode(CDataBase::databaseFilePath()), 0600u);
        ASSERT_TRUE(dataBase()->shutDown());
        EXPECT_FALSE(QFileInfo::exists(CDataBase::sqlTempPath()));
    }
}

TEST(DbPrivateFiles, StartUpReportsADatabaseFileItCannotMake)
{
    QmTestDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    // Puts a folder where the database file belongs, so SQLite cannot open or create a file of
    // that name.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/quillmere.sqlite")));
    CDBConnectionPool::removeAll();
    CDataBase::configure(data);
    EXPECT_FALSE(dataBase()->startUp());
    dataBase()->shutDown();
}

// The recovery pass runs when the setting asks for it, and resets it.
TEST(CCreateDatabaseRecovery, RunsWhenTheSettingIsSetAndResetsIt)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    ASSERT_TRUE(create.compactDatabase());
    ASSERT_TRUE(create.createIndexes());
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, CreateTime, "
                                      "GlobalID) VALUES (1, 1, 1, 1, 1.0, 'c1')")));
    // A rebuild interrupted between the drop and the rename: only the copy is left.
    QString copy = create.tableDefinitions().value(QStringLiteral("tbl_comment")).m_Sql;
    copy.replace(QStringLiteral("tbl_comment"), QStringLiteral("temptbl_comment"));
    ASSERT_TRUE(dbExec(copy));
    // The row has to be copied before the drop; from then on it exists in the copy alone.
    ASSERT_TRUE(create.copyTableData(QStringLiteral("tbl_comment"), QStringLiteral("temptbl_comment")));
    ASSERT_TRUE(create.dropTable(QStringLiteral("tbl_comment")));

    // Unset: nothing is visited.
    settings()->resetSetting(ESetting::PerformDbRecovery);
    // Without the setting the check reports success even though tbl_comment is missing, and it
    // does not bring the table back.
    EXPECT_TRUE(CCreateDatabase().checkDatabase());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'tbl_comment'")), 0);

    int changes = 0;
    const QMetaObject::Connection watch = QObject::connect(settings(), &CSettings::settingChanged,
        [&changes](int id) { changes += id == ESetting::PerformDbRecovery ? 1 : 0; });
    ASSERT_TRUE(settings()->setSetting(ESetting::PerformDbRecovery, true));
    // Discards whatever setSetting itself has just counted. The single change expected below is
    // then the one made by checkDatabase when it resets the setting.
    changes = 0;
    CDBConnection::setStatementCacheEnabled(false);
    // The result is kept and checked later, so the statement cache is switched back on and the
    // setting reset whatever the outcome.
    const bool recovered = CCreateDatabase().checkDatabase();
    CDBConnection::setStatementCacheEnabled(true);
    // Disconnects before resetSetting below, so that this cleanup is not counted as a change.
    QObject::disconnect(watch);
    // Has to be read before resetSetting, which would hide a setting that checkDatabase had left
    // on.
    const bool stillSet = settings()->getBool(ESetting::PerformDbRecovery);
    settings()->resetSetting(ESetting::PerformDbRecovery);

    EXPECT_TRUE(recovered);
    EXPECT_FALSE(stillSet);
    EXPECT_EQ(changes, 1);
    // The row can only have come from the copy, so the table was rebuilt with its data and not
    // created empty.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_comment")), 1);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'temp%'")), 0);
}
