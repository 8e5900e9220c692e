// Queue statements: 10,000 file-system events queued in one transaction and
// one statement each (autocommit, one sync per insert), and pages of 1,000
// incoming and file-system events read back.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

namespace {
constexpr int kInsertsOfBenchDbQueues = 10000;
constexpr int kPageOfBenchDbQueues = 1000;
constexpr quint32 kSpaceOfBenchDbQueues = 1;

// A database of its own per benchmark, with the full schema.
class BenchDbQueuesDatabase
{
public:
    BenchDbQueuesDatabase()
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes();
    }
    ~BenchDbQueuesDatabase() { dataBase()->shutDown(); }
    bool ok() const { return m_Ok; }

private:
    QTemporaryDir m_Dir;
    bool m_Ok = false;
};

QByteArray eventOfBenchDbQueues()
{
    static const QByteArray s_Event(300, 'e');
    return s_Event;
}

bool insertEventsFSOfBenchDbQueues(CDBAPI& api, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        if (!api.insertEventFS(kSpaceOfBenchDbQueues, eventOfBenchDbQueues(), QByteArray::number(i).rightJustified(16, '0')))
            return false;
    }
    return true;
}

void BM_InsertEventFSInOneTransaction(benchmark::State& state)
{
    BenchDbQueuesDatabase database;
    if (!database.ok()) {
        state.SkipWithError("database not created");
        return;
    }
    CDBAPI api;
    int round = 0;
    for (auto _ : state) {
        CDBTransactionGuard guard;
        const bool ok = guard.begin() && insertEventsFSOfBenchDbQueues(api, round * kInsertsOfBenchDbQueues,
                                                                       kInsertsOfBenchDbQueues)
            && guard.commit();
        if (!ok) {
            state.SkipWithError("insert failed");
            break;
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kInsertsOfBenchDbQueues);
}
BENCHMARK(BM_InsertEventFSInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_InsertEventFSAutocommit(benchmark::State& state)
{
    BenchDbQueuesDatabase database;
    if (!database.ok()) {
        state.SkipWithError("database not created");
        return;
    }
    CDBAPI api;
    int round = 0;
    for (auto _ : state) {
        if (!insertEventsFSOfBenchDbQueues(api, round * kInsertsOfBenchDbQueues, kInsertsOfBenchDbQueues)) {
            state.SkipWithError("insert failed");
            break;
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * kInsertsOfBenchDbQueues);
}
BENCHMARK(BM_InsertEventFSAutocommit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadPageOfEventsFS(benchmark::State& state)
{
    BenchDbQueuesDatabase database;
    CDBAPI api;
    CDBTransactionGuard guard;
    if (!database.ok() || !guard.begin() || !insertEventsFSOfBenchDbQueues(api, 0, 5 * kPageOfBenchDbQueues)
        || !guard.commit()) {
        state.SkipWithError("queue not filled");
        return;
    }
    for (auto _ : state) {
        CDBQuery query = api.getEventsFS(kSpaceOfBenchDbQueues, kPageOfBenchDbQueues);
        int rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.getByteArray(QStringLiteral("Event")));
            ++rows;
        }
        if (rows != kPageOfBenchDbQueues) {
            state.SkipWithError("short page");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPageOfBenchDbQueues);
}
BENCHMARK(BM_ReadPageOfEventsFS)->Unit(benchmark::kMillisecond);

void BM_ReadPageOfEventsIn(benchmark::State& state)
{
    BenchDbQueuesDatabase database;
    CDBAPI api;
    CDBTransactionGuard guard;
    bool filled = database.ok() && guard.begin();
    for (int i = 0; filled && i < 5 * kPageOfBenchDbQueues; ++i)
        filled = api.insertEventIn(kSpaceOfBenchDbQueues, eventOfBenchDbQueues(), 1);
    if (!filled || !guard.commit()) {
        state.SkipWithError("queue not filled");
        return;
    }
    for (auto _ : state) {
        CDBQuery query = api.getEventsIn(kSpaceOfBenchDbQueues, 1);
        int rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.getByteArray(QStringLiteral("Event")));
            ++rows;
        }
        if (rows != kPageOfBenchDbQueues) {
            state.SkipWithError("short page");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPageOfBenchDbQueues);
}
BENCHMARK(BM_ReadPageOfEventsIn)->Unit(benchmark::kMillisecond);
} // namespace
