#include <sqlite3.h>

#include <QFile>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/CCreateDatabase.h"

namespace {
// SQLite allocates the message it stores in error, so it has to be released with sqlite3_free.
bool rawExecOfCompactionTest(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (error)
        sqlite3_free(error);
    return rc == SQLITE_OK;
}

// Gives -1 when the statement cannot be prepared or yields no row, which no page count can be.
int rawIntOfCompactionTest(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int(stmt, 0);
    // Accepts null, so a failed prepare needs no branch of its own.
    sqlite3_finalize(stmt);
    return value;
}

// Writes a database file with the given page size whose free list holds
// exactly freePages pages (made before the program opens it).
void makeFixtureOfCompactionTest(const QString& path, int pageSize, int freePages, int keptRows)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The page size and the auto-vacuum mode have to be set before the first table is created,
    // while the file is still empty.
    ASSERT_TRUE(rawExecOfCompactionTest(db, QByteArray("PRAGMA page_size=" + QByteArray::number(pageSize)).constData()));
    ASSERT_TRUE(rawExecOfCompactionTest(db, "PRAGMA auto_vacuum=INCREMENTAL"));
    ASSERT_TRUE(rawExecOfCompactionTest(db, "CREATE TABLE kept (v TEXT)"));
    ASSERT_TRUE(rawExecOfCompactionTest(db, "BEGIN"));
    for (int i = 0; i < keptRows; ++i)
        ASSERT_TRUE(rawExecOfCompactionTest(db, "INSERT INTO kept VALUES ('row')"));
    if (freePages > 0) {
        ASSERT_TRUE(rawExecOfCompactionTest(db, "CREATE TABLE filler (b BLOB)"));
        // Two blobs of 3000 bytes do not fit in one page of 4096, so each row takes its own page,
        // and the 200 extra rows make sure that there are enough.
        for (int i = 0; i < freePages + 200; ++i)
            ASSERT_TRUE(rawExecOfCompactionTest(db, "INSERT INTO filler VALUES (zeroblob(3000))"));
    }
    ASSERT_TRUE(rawExecOfCompactionTest(db, "COMMIT"));
    if (freePages > 0) {
        ASSERT_TRUE(rawExecOfCompactionTest(db, "DROP TABLE filler"));
        const int free = rawIntOfCompactionTest(db, "PRAGMA freelist_count");
        ASSERT_GE(free, freePages);
        // Hands the surplus back to the file system: with 4210 free pages and 4000 wanted, 210 are
        // released.
        const QByteArray shrink = "PRAGMA incremental_vacuum(" + QByteArray::number(free - freePages) + ")";
        ASSERT_TRUE(rawExecOfCompactionTest(db, shrink.constData()));
        ASSERT_EQ(rawIntOfCompactionTest(db, "PRAGMA freelist_count"), freePages);
    }
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

int pragmaIntOfCompactionTest(const QString& text)
{
    return CDBConnectionPool::aquireDefault()->pragma(text).getFirstInt();
}
} // namespace

TEST(CCreateDatabaseCompaction, NewDatabase)
{
    DbTestEnvironment env;
    CCreateDatabase create;
    ASSERT_TRUE(create.compactDatabase());
    EXPECT_EQ(pragmaIntOfCompactionTest(QStringLiteral("page_size")), 4096);
    EXPECT_EQ(pragmaIntOfCompactionTest(QStringLiteral("freelist_count")), 0);
    // SQLite reports UTF-16le or UTF-16be, so only the common start is compared.
    EXPECT_TRUE(CDBConnectionPool::aquireDefault()->pragma(QStringLiteral("encoding")).getFirstString().startsWith(
        QStringLiteral("UTF-16")));
    // An underscore is a wildcard in LIKE, so it is escaped to match the literal prefix.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbl^_%' "
                                     "ESCAPE '^'")),
              29);
}

// Tests both sides of the limit: 4000 free pages leave the file as it is, 4001 cause a vacuum.
TEST(CCreateDatabaseCompaction, VacuumAboveFourThousandFreePages)
{
    struct Case
    {
        int freePages;
        bool vacuumed;
    };
    for (const Case c : {Case{4000, false}, Case{4001, true}}) {
        DbTestEnvironment env;
        makeFixtureOfCompactionTest(env.databaseFile(), 4096, c.freePages, 10);
        CCreateDatabase create;
        ASSERT_TRUE(create.compactDatabase());
        // Creating the tables afterwards takes a few free pages.
        const int freeAfter = pragmaIntOfCompactionTest(QStringLiteral("freelist_count"));
        if (c.vacuumed) {
            EXPECT_EQ(freeAfter, 0);
        } else {
            // Allows up to 99 pages for the new tables and still rules out a vacuum, which would
            // leave 0.
            EXPECT_GT(freeAfter, 3900);
        }
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM kept")), 10);
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_control")), 0); // tables created
    }
}

// Both files have pages of 1024 bytes, so the reported space alone decides: exactly 2.0 times the
// file size is too little, 2.1 times is enough.
TEST(CCreateDatabaseCompaction, PageSizeIsConvertedOnlyWithEnoughFreeSpace)
{
    struct Case
    {
        double freeFactor; // free space as a multiple of the file size
        int expectedPageSize;
    };
    for (const Case c : {Case{2.0, 1024}, Case{2.1, 4096}}) {
        DbTestEnvironment env;
        makeFixtureOfCompactionTest(env.databaseFile(), 1024, 0, 500);
        CCreateDatabase create;
        // Measured before compactDatabase() can change the file, since the probe answers in
        // multiples of this size.
        const double size = double(QFileInfo(env.databaseFile()).size());
        create.setFreeSpaceProbe([&](const QString& file) {
            EXPECT_EQ(file, env.databaseFile());
            return c.freeFactor * size;
        });
        ASSERT_TRUE(create.compactDatabase());
        EXPECT_EQ(pragmaIntOfCompactionTest(QStringLiteral("page_size")), c.expectedPageSize) << c.freeFactor;
        // SQLite does not change the page size in WAL mode, so this checks that WAL is in force
        // afterwards, converted or not.
        EXPECT_EQ(CDBConnectionPool::aquireDefault()->pragma(QStringLiteral("journal_mode")).getFirstString(),
                  QStringLiteral("wal"));
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM kept")), 500);
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_space")), 0);
    }
}

TEST(CCreateDatabaseCompaction, RemoveDatabaseFiles)
{
    DbTestEnvironment env;
    {
        CCreateDatabase create;
        ASSERT_TRUE(create.compactDatabase());
        EXPECT_TRUE(QFile::exists(env.databaseFile()));
        EXPECT_TRUE(QFile::exists(env.databaseFile() + QStringLiteral("-wal")));
        EXPECT_TRUE(create.removeDatabaseFiles(dataBase()));
    }
    EXPECT_FALSE(QFile::exists(env.databaseFile()));
    EXPECT_FALSE(QFile::exists(env.databaseFile() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(env.databaseFile() + QStringLiteral("-shm")));
    // A connection left in the pool would still refer to the deleted files.
    EXPECT_EQ(CDBConnectionPool::count(), 0);

    // Started again, the next use makes a new, empty database.
    dataBase()->startUp();
    CCreateDatabase again;
    EXPECT_EQ(again.tableCount(), 0);
    EXPECT_TRUE(again.removeDatabaseFiles(dataBase())); // no journal files: only the database file
}
