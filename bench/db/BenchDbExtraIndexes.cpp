// The two indexes the schema has beyond its base list, each with and without
// it (argument 1 and 0): the look-up of a parked event's delay groups by the
// event's ID among 20,000 parked rows, and the version-cache clean-up's page
// of 1,000 packages, least recently used first, out of 50,000 (docs/database.md).
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

namespace {
// Shows what two indexes are worth by running the same query on a database with the index and on
// one without it. Each benchmark builds the full schema in a folder of its own, drops the index if
// its argument is 0, and then fills the table through CDBAPI. Building and filling happen before
// the timed loop, so only the queries count.
constexpr int kParkedOfBenchDbExtraIndexes = 20000;
constexpr int kPackagesOfBenchDbExtraIndexes = 50000;
constexpr int kPageOfBenchDbExtraIndexes = 1000;

// A database of its own with the full schema, without the index when asked.
class BenchDbExtraIndexesDatabase
{
public:
    explicit BenchDbExtraIndexesDatabase(const char* index, bool withIndex)
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes();
        if (m_Ok && !withIndex) {
            // An index name cannot be bound as a parameter, so it is placed in the text. A name
            // the schema does not have makes the DROP fail and leaves ok() false, which keeps a
            // misspelt index from passing as a measurement.
            CDBQuery drop = CDBQuery::makeUncachedQuery(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
            m_Ok = drop.execute();
        }
    }
    // The folder member is destroyed after this body, hence after the shutdown.
    ~BenchDbExtraIndexesDatabase() { dataBase()->shutDown(); }
    bool ok() const { return m_Ok; }

private:
    QTemporaryDir m_Dir;
    bool m_Ok = false;
};

bool fillParkedOfBenchDbExtraIndexes()
{
    CDBAPI api;
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    const QByteArray event(300, 'e');
    // Counts from 1, so each row gets a non-zero number of its own, while the first and last
    // values repeat: i = 100 gives 1 + 100 % 7 = 3 and 100 % 97 = 3.
    for (int i = 1; i <= kParkedOfBenchDbExtraIndexes; ++i) {
        quint32 id = 0;
        if (!api.insertEventDelayed(1 + quint32(i % 7), event, quint32(i), quint32(i % 97), &id))
            return false;
    }
    return guard.commit();
}

bool fillPackagesOfBenchDbExtraIndexes()
{
    CDBAPI api;
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    for (int i = 0; i < kPackagesOfBenchDbExtraIndexes; ++i) {
        // The padded number makes a distinct 40-character name for each package: 42 becomes 38
        // zeros and "42".
        if (!api.insertPackage(1, QByteArray::number(i).rightJustified(40, '0'), 4096, 2, 0))
            return false;
    }
    // Access times in no order of the row IDs.
    CDBQuery spread = CDBQuery::makeUncachedQuery(
        QStringLiteral("UPDATE tbl_package SET AccessTime = ((ID * 7919) % 100003) * 1000.0"));
    // The factor shares no divisor with 100003, so IDs below that get distinct times in scattered
    // order: ID 12 gets 95,028,000 and ID 13 gets 2,944,000. With times rising along with the IDs,
    // table order would already be the wanted order. A failed update is not committed.
    return spread.execute() && guard.commit();
}

void BM_DelayGroupsOfAParkedEvent(benchmark::State& state)
{
    BenchDbExtraIndexesDatabase database("IndEventDelayedOriginalEventID", state.range(0) != 0);
    if (!database.ok() || !fillParkedOfBenchDbExtraIndexes()) {
        state.SkipWithError("database not filled");
        return;
    }
    CDBAPI api;
    // The look-ups start at the first parked number.
    quint32 event = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(api.getDelayGroupsOfEvent(event));
        event = event % quint32(kParkedOfBenchDbExtraIndexes) + 7919;
    }
}
BENCHMARK(BM_DelayGroupsOfAParkedEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PackagePageLeastRecentlyUsedFirst(benchmark::State& state)
{
    BenchDbExtraIndexesDatabase database("IndPackageAccessTime", state.range(0) != 0);
    if (!database.ok() || !fillPackagesOfBenchDbExtraIndexes()) {
        state.SkipWithError("database not filled");
        return;
    }
    CDBAPI api;
    // Taken once, so that each pass asks the same question and gets the same page.
    const QDateTime statusTime = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        CDBQuery page = api.getPackagesToClean(1, statusTime, nullptr, kPageOfBenchDbExtraIndexes);
        int rows = 0;
        // Reading the rows is part of the measured time. With 50,000 packages to choose from, a
        // full page of 1,000 is expected, and a shorter one ends the run.
        while (page.next())
            ++rows;
        if (rows != kPageOfBenchDbExtraIndexes) {
            state.SkipWithError("short page");
            break;
        }
    }
}
// Argument 0 runs without the index and 1 with it, so the two results stand next to each other.
BENCHMARK(BM_PackagePageLeastRecentlyUsedFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
