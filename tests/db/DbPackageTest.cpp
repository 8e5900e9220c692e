/*
 * Checks how CDBAPI keeps the package cache table: size sums, insert rules, status and error
 * changes, access times, the choice of packages to clean and the lookup of many statuses at once.
 * The tests fill the table through the API and then read single columns with plain SQL. Where an
 * outcome depends on a time, they overwrite that time by SQL first, because the API stamps the
 * rows itself. The package is named by its ResourceID, which is stored as a blob.
 */
#include <gtest/gtest.h>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"

namespace {
// The cast is needed because SQLite does not treat a blob as equal to a text literal with the same
// bytes. A NULL column reads as 0.0 here.
double packageColumnOfPackageTest(const char* resource, const char* column)
{
    return dbValue(QStringLiteral("SELECT %1 FROM tbl_package WHERE CAST(ResourceID AS TEXT) = '%2'")
                       .arg(QLatin1String(column), QLatin1String(resource)))
        .toDouble();
}
} // namespace

TEST(DbPackage, SizesOfAnEmptyAndAFilledCache)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    // Starting at -1 shows that the calls write 0 for an empty table, where a plain SQL SUM would
    // yield NULL.
    qint64 total = -1, excluding = -1, withStatus = -1;
    ASSERT_TRUE(api.getPackagesTotalSize(&total));
    ASSERT_TRUE(api.getPackagesSizeExcluding(&excluding));
    ASSERT_TRUE(api.getPackagesSizeWithStatus(&withStatus));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(excluding, 0);
    EXPECT_EQ(withStatus, 0);

    // Each size is a different power of ten, so a sum shows which rows went into it.
    ASSERT_TRUE(api.insertPackage(1, "p-new", 100, 5, 0));
    ASSERT_TRUE(api.insertPackage(1, "p-down", 1000, 6, 0));
    ASSERT_TRUE(api.insertPackage(1, "p-none", 10000, 8, 0));
    ASSERT_TRUE(api.insertPackage(2, "p-seven", 100000, 6, 0));
    // insertPackage refuses status 7, as the next test shows, so the package goes in with 6 and is
    // changed afterwards.
    ASSERT_TRUE(api.setPackageStatus("p-seven", 7));
    ASSERT_TRUE(api.getPackagesTotalSize(&total));
    ASSERT_TRUE(api.getPackagesSizeExcluding(&excluding));
    ASSERT_TRUE(api.getPackagesSizeWithStatus(&withStatus));
    // 100 + 1000 + 100000: the package with status 8 and its 10000 are left out. The second sum
    // holds just the one with status 6, the third just the one with status 5.
    EXPECT_EQ(total, 101100);
    EXPECT_EQ(excluding, 1000);
    EXPECT_EQ(withStatus, 100);
}

TEST(DbPackage, InsertChecksStatusAndUniqueness)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    DbLogCapture log;
    EXPECT_FALSE(api.insertPackage(1, "p", 1, 7, 0));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_package")), 0);
    ASSERT_TRUE(api.insertPackage(1, "p", 1, 6, 0));
    // A ResourceID is unique across spaces, so "p" in space 1 blocks it in space 2, and the
    // existing row keeps its SpaceID.
    EXPECT_FALSE(api.insertPackage(2, "p", 2, 6, 0));
    EXPECT_TRUE(log.contains(QStringLiteral("expected: 1 retrieved: 0")));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT SpaceID FROM tbl_package")).toInt(), 1);
    EXPECT_EQ(packageColumnOfPackageTest("p", "StatusUpdateTime"), packageColumnOfPackageTest("p", "AccessTime"));

    // A null id must be stored as an empty blob, not as NULL, since an SQL comparison with NULL
    // would find nothing. The lookup with an empty, non-null id has to reach the same row.
    ASSERT_TRUE(api.insertPackage(1, QByteArray(), 1, 8, 0));
    CDBQuery empty = api.getPackage(QByteArray(""));
    EXPECT_TRUE(empty.next());
    EXPECT_EQ(dbValue(QStringLiteral("SELECT typeof(ResourceID) FROM tbl_package WHERE Status = 8")).toString(),
              QStringLiteral("blob"));
}

TEST(DbPackage, StatusErrorTouchAndDelete)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.insertPackage(1, "a", 10, 8, 0));
    ASSERT_TRUE(api.insertPackage(1, "b", 10, 6, 0));
    ASSERT_TRUE(api.insertPackage(2, "c", 10, 6, 0));
    int rows = -1;
    ASSERT_TRUE(api.setPackageDownloaded("a", 6, 500, &rows));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(packageColumnOfPackageTest("a", "Size"), 500.0);
    {
        DbLogCapture log;
        // No row matches, so the call fails and reports 0 rows.
        EXPECT_FALSE(api.setPackageStatus("missing", 6, &rows));
        EXPECT_EQ(rows, 0);
        // Status 5 with size 0 breaks the logged condition, yet the call still returns true.
        EXPECT_TRUE(api.setPackageDownloaded("a", 5, 0));
        EXPECT_TRUE(log.contains(QStringLiteral("((status == CVersionCache::S_DOWNLOADED) && (size > 0))")));
    }

    ASSERT_TRUE(api.setPackageErrorStatus("b", 3));
    const double stamped = packageColumnOfPackageTest("b", "StatusUpdateTime");
    // Sets the time back by hand, so the next call shows whether it stamps again. Setting the same
    // error 3 a second time must leave 1.0 in place.
    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_package SET StatusUpdateTime = 1.0 WHERE CAST(ResourceID AS TEXT) = 'b'")));
    ASSERT_TRUE(api.setPackageErrorStatus("b", 3));
    EXPECT_EQ(packageColumnOfPackageTest("b", "StatusUpdateTime"), 1.0);
    EXPECT_GT(stamped, 1.0);
    ASSERT_TRUE(api.setPackageErrorStatus("c", 4));
    CDBQuery errors = api.getPackagesWithError();
    EXPECT_EQ(dbIdsOf(errors).size(), 2);
    // Clears the errors of space 1, which covers b. Package c is in space 2 and keeps its error.
    ASSERT_TRUE(api.setPackagesErrorStatusOfSpace(1));
    CDBQuery left = api.getPackagesWithError();
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.getByteArray(QStringLiteral("ResourceID")), QByteArray("c"));

    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_package SET AccessTime = 5.0")));
    ASSERT_TRUE(api.touchPackage("b"));
    const double touched = packageColumnOfPackageTest("b", "AccessTime");
    EXPECT_GT(touched, 5.0);
    // A second touch right after the first must leave the stored time exactly as it was.
    ASSERT_TRUE(api.touchPackage("b"));
    EXPECT_EQ(packageColumnOfPackageTest("b", "AccessTime"), touched);

    ASSERT_TRUE(api.deletePackage("b", &rows));
    EXPECT_EQ(rows, 1);
    // Deleting a package that is already gone succeeds with 0 rows, unlike setPackageStatus, which
    // fails for a missing one.
    ASSERT_TRUE(api.deletePackage("b", &rows));
    EXPECT_EQ(rows, 0);
    ASSERT_TRUE(api.deletePackagesOfSpace(2));
    // With b deleted and c removed along with space 2, a is left.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_package")), 1);
}

TEST(DbPackage, PackagesToCleanSkipNewAndNotHeld)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    ASSERT_TRUE(api.insertPackage(1, "new", 1, 5, 0));
    ASSERT_TRUE(api.insertPackage(1, "gone", 1, 8, 0));
    ASSERT_TRUE(api.insertPackage(1, "old", 1, 6, 0));
    ASSERT_TRUE(api.insertPackage(1, "older", 1, 6, 0));
    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_package SET AccessTime = 100.0 WHERE CAST(ResourceID AS TEXT) = 'old'")));
    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_package SET AccessTime = 50.0 WHERE CAST(ResourceID AS TEXT) = 'older'")));
    // Gives "new" and "gone" the oldest access time, so they would head the list if their statuses
    // 5 and 8 did not exclude them.
    ASSERT_TRUE(dbExec(QStringLiteral("UPDATE tbl_package SET AccessTime = 1.0 WHERE CAST(ResourceID AS TEXT) IN ('new', 'gone')")));
    CDBQuery clean = api.getPackagesToClean(10, QDateTime(), nullptr, 10);
    EXPECT_EQ(clean.boundValues().size(), 2);
    QList<QByteArray> ids;
    while (clean.next())
        ids << clean.getByteArray(QStringLiteral("ResourceID"));
    // The least recently used package comes first: 50 before 100.
    EXPECT_EQ(ids, (QList<QByteArray>{"older", "old"}));
    // 60 lies between the access times 50 and 100, so the lower bound drops "older" and keeps
    // "old".
    const QDateTime after = QDateTime::fromMSecsSinceEpoch(60, Qt::UTC);
    CDBQuery recent = api.getPackagesToClean(10, QDateTime(), &after, 10);
    ASSERT_TRUE(recent.next());
    EXPECT_EQ(recent.getByteArray(QStringLiteral("ResourceID")), QByteArray("old"));
    EXPECT_FALSE(recent.next());
    // Two packages could be returned here, and the last argument cuts the result to one.
    CDBQuery byTime = api.getPackagesToClean(0, QDateTime::currentDateTimeUtc().addSecs(10), nullptr, 1);
    EXPECT_EQ(dbIdsOf(byTime).size(), 1);
}

// The statuses of many packages at once: every listed package with a row,
// none without one, whatever slice of the list it is in.
TEST(DbPackage, StatusesOfAListOfPackages)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    const auto id = [](int n) -> QByteArray { return QByteArray("p-") + QByteArray::number(n); };
    QList<QByteArray> ids;
    QHash<QByteArray, int> expected;
    for (int n = 0; n < 1100; ++n) {
        ids.append(id(n));
        if (n % 2 == 0)
            continue;
        const int statuses[] = {5, 6, 8};
        // Even numbers get no row. For odd ones the remainder by 3 picks the status: 1 gives 6, 3
        // gives 5 and 5 gives 8.
        const int status = statuses[n % 3];
        ASSERT_TRUE(api.insertPackage(1 + n % 2, id(n), n, status, 0));
        expected.insert(id(n), status);
    }
    // The entry already in the hash must be gone afterwards, because the result replaces the
    // contents. An empty list of ids empties it too.
    QHash<QByteArray, int> statuses {{"left over", 1}};
    ASSERT_TRUE(api.getPackageStatuses(ids, &statuses));
    EXPECT_EQ(statuses, expected);
    ASSERT_TRUE(api.getPackageStatuses({}, &statuses));
    EXPECT_TRUE(statuses.isEmpty());
}
