// The read caches under the list models: a hit of the item cache, its misses
// beside four writers that keep changing the rows, and a reload of a Space
// with 50,000 comments and 50,000 publications in the version status cache.
#include <atomic>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/CGuiItemCache.h"
#include "core/CGuiVersionStatusCache.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

namespace {
// A database of the program's schema with one Space's files, per benchmark.
class BenchModelsDatabase
{
public:
    // Pooled connections are dropped before configure() points to the new directory, so none to an
    // earlier database is reused. The && chain then needs tables and indexes before files go in,
    // and a failure at any step leaves ready() false.
    explicit BenchModelsDatabase(int files)
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ready = create.createTables() && create.createIndexes() && addFiles(files);
    }
    // Shuts the database down before m_Dir, destroyed after this body, removes the directory
    // beneath it.
    ~BenchModelsDatabase() { dataBase()->shutDown(); }

    bool ready() const { return m_Ready; }
    const QList<quint32>& fileIDs() const { return m_FileIDs; }

private:
    // Fills Space 1 in one transaction and keeps the IDs in insertion order. A count of 0 just
    // commits an empty transaction, which the status cache benchmark relies on.
    bool addFiles(int count)
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        for (int i = 0; i < count; ++i) {
            quint32 id = 0;
            if (!CDBAPI().insertFile(1, 1, 0, 0, 0, QStringLiteral("/"), QStringLiteral("file-%1.txt").arg(i),
                    "G-" + QByteArray::number(i), 1.6e12, 0.0, 0, CDBFileFlag::Visible, 0, 0644, &id))
                return false;
            m_FileIDs << id;
        }
        return transaction.commit();
    }

    QTemporaryDir m_Dir;
    QList<quint32> m_FileIDs;
    bool m_Ready = false;
};

void BM_ItemCacheHit(benchmark::State& state)
{
    BenchModelsDatabase db(1000);
    if (!db.ready()) {
        state.SkipWithError("no database");
        return;
    }
    CGuiItemCache* cache = CGuiItemCache::instance();
    // Loads every entry beforehand, so that the timed lookups are hits.
    for (quint32 id : db.fileIDs())
        cache->getFileByID(id, true);
    int i = 0;
    for (auto _ : state) {
        const CDBFile file = cache->getFileByID(db.fileIDs().at(i), true);
        benchmark::DoNotOptimize(file.getID());
        i = (i + 1) % db.fileIDs().size();
    }
}
BENCHMARK(BM_ItemCacheHit)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);

// Each lookup finds its entry dropped by a writer and reads the row again.
void BM_ItemCacheMissBesideFourWriters(benchmark::State& state)
{
    BenchModelsDatabase db(400);
    if (!db.ready()) {
        state.SkipWithError("no database");
        return;
    }
    CGuiItemCache* cache = CGuiItemCache::instance();
    std::atomic<bool> stop {false};
    std::atomic<qint64> writes {0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // w is captured by value because the loop changes it; the rest is captured by reference,
        // so the threads must be joined before these locals go.
        writers.emplace_back([&, w] {
            quint32 round = 0;
            while (!stop.load()) {
                CDBTransactionGuard transaction;
                if (!transaction.begin())
                    continue;
                // The step of 32 gives each writer its own 13 rows: writer 1 takes indexes 1, 33,
                // 65 up to 385. Together the four change 52 of the 400 files, and ++round gives
                // each write a new value.
                for (int i = w; i < db.fileIDs().size(); i += 4 * 8)
                    CDBAPI().setFileAttributes(db.fileIDs().at(i), ++round, 0644);
                if (transaction.commit())
                    ++writes;
            }
        });
    }
    qint64 misses = 0;
    int i = 0;
    for (auto _ : state) {
        const quint32 id = db.fileIDs().at(i);
        // Passing false only looks into the cache, so an invalid result counts as a miss; the call
        // with true below then reads the row. Both calls are timed.
        if (!cache->getFileByID(id, false).isValid(true))
            ++misses;
        const CDBFile file = cache->getFileByID(id, true);
        benchmark::DoNotOptimize(file.getID());
        i = (i + 1) % db.fileIDs().size();
    }
    // Has to precede the joins, or the writers would never leave their loops. The joins in turn
    // must come before db is destroyed, as the writers still use its database.
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    state.counters["misses"] = double(misses);
    state.counters["miss_share"] = state.iterations() ? double(misses) / double(state.iterations()) : 0.0;
    state.counters["writer_commits"] = double(writes.load());
}
// Real time is used because the CPU time of this thread would leave out its waiting for the
// writers.
BENCHMARK(BM_ItemCacheMissBesideFourWriters)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StatusCacheReloadOfALargeSpace(benchmark::State& state)
{
    BenchModelsDatabase db(0);
    const int count = int(state.range(0));
    bool filled = db.ready();
    if (filled) {
        CDBTransactionGuard transaction;
        filled = transaction.begin();
        for (int i = 0; filled && i < count; ++i) {
            quint32 id = 0;
            // Four consecutive versions share a file: i = 0 to 3 belong to file 1, and i = 5 gives
            // file 2 with version 6.
            const quint32 file = quint32(i / 4 + 1);
            const quint32 version = quint32(i + 1);
            filled = CDBAPI().insertComment(1, file, version, 1, QDateTime::currentDateTimeUtc(),
                         "C-" + QByteArray::number(i), QStringLiteral("note"), &id)
                && CDBAPI().setPublishedVersion(1, file, version, 1, QDateTime::currentDateTimeUtc(),
                    QDateTime::currentDateTimeUtc().addDays(1 + i % 30), 1, 3, 0, QDateTime(),
                    QStringLiteral("v%1").arg(i));
        }
        filled = filled && transaction.commit();
    }
    if (!filled) {
        state.SkipWithError("no rows");
        return;
    }
    CGuiVersionStatusCache* cache = CGuiVersionStatusCache::instance();
    qint64 lockMicros = 0;
    // Adds up what loadSpaces() returns; the counter below divides by 1000 and by the iterations,
    // so five returns of 2,000 are reported as 2.
    for (auto _ : state)
        lockMicros += cache->loadSpaces({1});
    // Asks for the row written at i = 0, which has file 1 and version 1 in Space 1, to prove that
    // the reload brought the publications in.
    if (!cache->isPublished(1, 1, 1))
        state.SkipWithError("not loaded");
    state.counters["lock_ms"] = state.iterations() ? double(lockMicros) / 1000.0 / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_StatusCacheReloadOfALargeSpace)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
