// Database core: prepared INSERTs in one transaction, statement-cache hit
// against a fresh prepare, and a 100,000-row SELECT read under the lock.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

namespace {
// One database file per benchmark, removed afterwards.
class BenchDbCoreDatabase
{
public:
    // Pooled connections are dropped before the new folder is set, and the database starts only
    // after that. The cache is switched on explicitly, as the setting is static and not tied to
    // one database.
    BenchDbCoreDatabase()
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bench (ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                            "SpaceID INTEGER NOT NULL, Name TEXT COLLATE UTF16 NOT NULL, Size NUMERIC NOT NULL, "
                            "CreateTime REAL NOT NULL)"));
    }
    // Runs before m_Dir is destroyed, so the file is closed by the time its folder is removed.
    ~BenchDbCoreDatabase() { dataBase()->shutDown(); }

    static bool exec(const QString& sql)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(sql);
        return query.execute();
    }

    // Puts all rows into one transaction, so the cost of a commit is paid once per call and not
    // per row. A failed row returns before commit().
    static bool insertRows(int count)
    {
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        for (int i = 0; i < count; ++i) {
            // The text is the same in each pass, so with the cache on only the first pass has to
            // prepare it.
            CDBQuery insert = CDBQuery::makeCachedQuery(
                QStringLiteral("INSERT INTO bench (SpaceID, Name, Size, CreateTime) VALUES (?, ?, ?, ?)"));
            // Placeholders count from 0. Row i = 10 gets SpaceID 10 % 7 + 1 = 4, the name
            // "file-10.txt" and the size 10,240.
            insert.bind(0, i % 7 + 1);
            insert.bindString(1, QStringLiteral("file-%1.txt").arg(i));
            insert.bind(2, qint64(i) * 1024);
            insert.bind(3, 1.6e12 + i);
            if (!insert.execute())
                return false;
        }
        return guard.commit();
    }

private:
    QTemporaryDir m_Dir;
};

void BM_PreparedInsertsInOneTransaction(benchmark::State& state)
{
    BenchDbCoreDatabase db;
    const int rows = int(state.range(0));
    // The table is not emptied between passes: the second pass adds rows 10,001 to 20,000, so
    // later passes insert into a larger table.
    for (auto _ : state) {
        if (!BenchDbCoreDatabase::insertRows(rows)) {
            state.SkipWithError("insert failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_PreparedInsertsInOneTransaction)->Arg(10000)->Unit(benchmark::kMillisecond);

// Only prepared and never executed, so its placeholders stay unbound. Both benchmarks below use
// this one text, which leaves the cache as the only difference between them.
const QString kBenchDbCoreLookup = QStringLiteral("SELECT * FROM bench WHERE SpaceID = ? AND Name = ? AND ID > ?");

void BM_StatementCacheHit(benchmark::State& state)
{
    BenchDbCoreDatabase db;
    // Prepares the text ahead of the loop, so that even the first timed pass can find it in the
    // cache.
    CDBQuery warm = CDBQuery::makeCachedQuery(kBenchDbCoreLookup);
    for (auto _ : state) {
        CDBQuery query = CDBQuery::makeCachedQuery(kBenchDbCoreLookup);
        benchmark::DoNotOptimize(query.isPrepared());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatementCacheHit);

void BM_FreshPrepare(benchmark::State& state)
{
    BenchDbCoreDatabase db;
    // Has to follow the construction of db, whose constructor switches the cache on. With it off,
    // the same makeCachedQuery call prepares anew each time.
    CDBConnection::setStatementCacheEnabled(false);
    for (auto _ : state) {
        CDBQuery query = CDBQuery::makeCachedQuery(kBenchDbCoreLookup);
        benchmark::DoNotOptimize(query.isPrepared());
    }
    // The setting outlives this function, so it is put back for whatever runs next.
    CDBConnection::setStatementCacheEnabled(true);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FreshPrepare);

void BM_Select100kRowsUnderTheLock(benchmark::State& state)
{
    BenchDbCoreDatabase db;
    if (!BenchDbCoreDatabase::insertRows(100000)) {
        state.SkipWithError("setup failed");
        return;
    }
    for (auto _ : state) {
        // The whole result is read while the database lock is held.
        CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT * FROM bench WHERE ID > ?"));
        // AUTOINCREMENT starts at 1, so "ID > 0" selects every row and the count must be exactly
        // 100,000.
        query.bind(0, 0);
        int rows = 0;
        if (!query.execute(&rows) || rows != 100000) {
            state.SkipWithError("select failed");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Select100kRowsUnderTheLock)->Unit(benchmark::kMillisecond);
} // namespace
