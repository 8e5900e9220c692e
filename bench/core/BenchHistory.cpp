// The activity history: outgoing events stored with their history rows
// (batched in one transaction and one transaction each), the in-memory
// publication with messages, selection and trimming, rows added in a batch,
// and the end of a Space's log over 10,000 active rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSharedPointer>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDBScheduleTaskCommitTrigger.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "db/EventLevels.h"
#include "events/CEvent.h"

namespace {
// The environment registers its Space under this number, and the batched add and the end-of-log
// run pass it directly, so their rows, the registered Space and the event levels belong together.
// The in-memory publication uses Space numbers 1 to 3 instead.
constexpr quint32 kBenchHistorySpace = 901;

// A database with the full schema in a temp folder, a Space registered with
// the manager and the history started for it.
class BenchHistoryEnvironment
{
public:
    BenchHistoryEnvironment()
    {
        // Old pooled connections go first and the folder is set before startUp(), so the database
        // opens in this object's temp folder.
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        // The indexes are only tried once the tables exist. On failure the Space and the history
        // are still set up below, so the destructor can undo the same steps in either case;
        // callers must ask ready() before they measure.
        m_Ready = create.createTables() && create.createIndexes();
        m_Space = QSharedPointer<CSpace>::create(kBenchHistorySpace);
        m_Space->record().OriginalName = QStringLiteral("Bench");
        spaceManager()->addSpace(m_Space);
        history()->closeHistory();
        history()->initHistory();
    }
    // Takes down in the reverse direction: the history is closed while its Space and database
    // still exist, and the database shuts down last.
    ~BenchHistoryEnvironment()
    {
        history()->closeHistory();
        spaceManager()->forgetSpace(kBenchHistorySpace);
        // The event levels are a process-wide instance, so counts left under this Space number
        // would still be there for the next benchmark that builds an environment.
        EventLevels::instance()->removeSpace(kBenchHistorySpace);
        m_Space.reset();
        dataBase()->shutDown();
    }

    bool ready() const { return m_Ready; }
    CSpace& space() { return *m_Space; }
    // Where the database file lives, for the report.
    std::string disk() const
    {
        const QStorageInfo storage(m_Dir.path());
        return QStringLiteral("%1 on %2 (%3)")
            .arg(m_Dir.path(), QString::fromLocal8Bit(storage.device()),
                QString::fromLocal8Bit(storage.fileSystemType()))
            .toStdString();
    }

private:
    // Declared first and therefore destroyed last: the folder is removed only after the destructor
    // body has shut the database down.
    QTemporaryDir m_Dir;
    bool m_Ready = false;
    QSharedPointer<CSpace> m_Space;
};

// Builds an upload event that differs with n in name, blob ID and size, while the paths repeat
// after 50. For n = 51 it is file51.txt in /bench/1 with BLOB-51 and 1051 bytes.
CEvent benchHistoryUpload(int n)
{
    CEvent event(CEventType::ET_CreateFileVersion);
    event.setUserName(QStringLiteral("Ann"));
    event.setUserGlobalID("DEV-BENCH");
    event.setEventTime(QDateTime::currentDateTimeUtc());
    event.createFileVersion.setFilePath(QStringLiteral("/bench/%1").arg(n % 50));
    event.createFileVersion.setFileName(QStringLiteral("file%1.txt").arg(n));
    event.createFileVersion.setResourceGlobalID("BLOB-" + QByteArray::number(n));
    event.createFileVersion.setFileSize(1000 + n);
    return event;
}

// What queuing an outgoing event does: the history row and the event row in
// one (nested) transaction, and a trigger that wakes the message builder.
bool benchHistoryInsertEventOut(CSpace& space, const CEvent& event)
{
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (!history()->addOutgoingEvent(space, event, 0, 0, 0, QString(), QString()))
        return false;
    if (!CDBAPI().insertEventOut(space.getSpaceID(), event.serialize()))
        return false;
    // The trigger attaches to the current transaction, so it has to be added before the commit
    // below.
    CDBCommitTrigger::addToCurrentTransaction(
        new CDBScheduleTaskCommitTrigger(CDBScheduleTaskCommitTrigger::eMessageBuilder, space.getSpaceID()));
    return guard.commit();
}

// One iteration is one outer transaction around a whole batch, so the guard inside
// benchHistoryInsertEventOut is nested and the cost of the outer commit is spread over 500 events.
void BM_HistoryInsertEventOutBatched(benchmark::State& state)
{
    BenchHistoryEnvironment env;
    if (!env.ready()) {
        state.SkipWithError("no database");
        return;
    }
    const int batch = static_cast<int>(state.range(0));
    // Counts on across iterations: the second batch starts at 501, so no blob ID comes twice.
    int n = 0;
    for (auto _ : state) {
        CDBTransactionGuard outer;
        outer.begin();
        for (int i = 0; i < batch; ++i) {
            const CEvent event = benchHistoryUpload(++n);
            if (!benchHistoryInsertEventOut(env.space(), event)) {
                state.SkipWithError("insertEventOut failed");
                return;
            }
        }
        if (!outer.commit()) {
            state.SkipWithError("commit failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetLabel(env.disk());
}
// Real time is measured because waiting for the disk uses no CPU time and would otherwise be
// missing from the figure.
BENCHMARK(BM_HistoryInsertEventOutBatched)->Arg(500)->UseRealTime()->Unit(benchmark::kMillisecond);

// The counterpart of the batched case: with no outer guard, each event is a transaction of its own
// and pays for its own commit.
void BM_HistoryInsertEventOutEach(benchmark::State& state)
{
    BenchHistoryEnvironment env;
    if (!env.ready()) {
        state.SkipWithError("no database");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const CEvent event = benchHistoryUpload(++n);
        if (!benchHistoryInsertEventOut(env.space(), event)) {
            state.SkipWithError("insertEventOut failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(env.disk());
}
BENCHMARK(BM_HistoryInsertEventOutEach)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HistoryPublishInMemory(benchmark::State& state)
{
    // Starts from a freshly initialised history, since no environment is built here to do it.
    history()->closeHistory();
    history()->initHistory();
    quint32 id = 0;
    for (auto _ : state) {
        CHistoryEvent record;
        record.setHistoryID(++id);
        // The Spaces rotate through 1 to 3, the status alternates and the subjects repeat after
        // 400: id 401 has the subject and status of id 1, but Space 3 instead of 2.
        record.setSpaceID(1 + id % 3);
        record.setStatus(id % 2 ? 120 : 150);
        record.setSubject(QStringLiteral("/bench/file%1").arg(id % 400));
        record.setLastActiveTime(double(id));
        history()->publishHistoryEvent(record, true);
        history()->trimHistoryCache();
        // The hub takes the signals on its own thread; here they are drained
        // outside the measured time, so the queue does not grow without end.
        if (id % 1000 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    // Read before closeHistory(), while the records left by trimming are still held.
    state.counters["cached"] = history()->cachedCount();
    history()->closeHistory();
}
// The fixed count makes every run publish the same 200,000 records, with 200 untimed drains, so
// the cached counter can be compared between runs.
BENCHMARK(BM_HistoryPublishInMemory)->Iterations(200000)->Unit(benchmark::kMicrosecond);

// Measures the history rows alone, 1,000 to a transaction; no outgoing event row or trigger is
// added.
void BM_HistoryAddBatched(benchmark::State& state)
{
    BenchHistoryEnvironment env;
    if (!env.ready()) {
        state.SkipWithError("no database");
        return;
    }
    const int batch = static_cast<int>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        CDBTransactionGuard guard;
        guard.begin();
        for (int i = 0; i < batch; ++i) {
            quint32 id = 0;
            ++n;
            if (!history()->addHistoryEvent(kBenchHistorySpace, History::H_GUI, History::H_E_NEW_VERSION,
                    History::H_S_NEW, n, QByteArray(), QStringLiteral("Bench"), QStringLiteral("Ann"),
                    QStringLiteral("/b/f%1").arg(n), QString(), 0, 0, &id, 0)) {
                state.SkipWithError("addHistoryEvent failed");
                return;
            }
        }
        guard.commit();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.SetLabel(env.disk());
}
BENCHMARK(BM_HistoryAddBatched)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HistoryReachedEndOfLog(benchmark::State& state)
{
    BenchHistoryEnvironment env;
    if (!env.ready()) {
        state.SkipWithError("no database");
        return;
    }
    constexpr int kRows = 10000;
    CDBAPI api;
    {
        // The rows are seeded once, in a single transaction and outside the timed loop, with the
        // two statuses alternating: 5,000 of each.
        CDBTransactionGuard guard;
        guard.begin();
        for (int i = 0; i < kRows; ++i) {
            quint32 id = 0;
            api.insertHistory(kBenchHistorySpace, History::H_GUI, History::H_E_NEW_VERSION,
                i % 2 ? History::H_S_UPLOADED : History::H_S_CONFIRMED, 0, QByteArray(), QStringLiteral("Bench"),
                QStringLiteral("Ann"), QStringLiteral("/e/%1").arg(i), QString(), 0, 0, &id, 1, 1);
        }
        guard.commit();
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Gives every iteration the same starting rows, whatever the timed call did to these
        // columns before: ID 7 gets 130, ID 8 gets 140. It needs no WHERE, as the fresh database
        // holds only this benchmark's rows.
        CDBQuery reset = CDBQuery::makeUncachedQuery(QStringLiteral(
            "UPDATE tbl_history SET Status = CASE WHEN ID % 2 = 1 THEN 130 ELSE 140 END, Details = NULL"));
        reset.execute();
        // The UPDATE goes past the history object, so it is restarted afterwards and keeps no
        // record from before the reset.
        history()->closeHistory();
        history()->initHistory();
        CDBQuery first = api.getHistoryOfSpace(kBenchHistorySpace, 0);
        if (first.next())
            history()->getHistoryEvent(first.getUInt(QStringLiteral("ID")));
        EventLevels* levels = EventLevels::instance();
        // The loop follows the increment, so every slot of the Space stands at 0 when timing
        // resumes.
        levels->increment(kBenchHistorySpace, 0);
        for (int slot = 0; slot < EventLevels::eSlotCount; ++slot)
            levels->setCount(kBenchHistorySpace, slot, 0);
        state.ResumeTiming();
        history()->reachedEndOfLog(kBenchHistorySpace);
    }
    // One call counts as 10,000 items, so the rate reads as rows per second: 30,000 items over the
    // three iterations.
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetLabel(env.disk());
}
BENCHMARK(BM_HistoryReachedEndOfLog)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
