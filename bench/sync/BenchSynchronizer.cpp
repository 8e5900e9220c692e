// The synchronizer on a WAL database on disk: 10,000 create-version events
// of new files from another device applied through the synchronizer task
// (target: at least 300 events/s), the parking test against 100,000 parked
// events (target: under 10 us a call) and the all-files version-limit query
// over 100,000 files (target: under 500 ms).
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>
#include <QSharedPointer>
#include <QTemporaryDir>

#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CTaskManager.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "events/CEvent.h"
#include "sync/CDelayedEventManager.h"
#include "sync/CSynchronizerTask.h"

namespace {

using Key = CEvent::Key;

// One Space per benchmark, so the queued events, parked events and seeded files of one don't enter
// the counts of another.
constexpr quint32 kApplySpaceID = 81;
constexpr quint32 kParkSpaceID = 82;
constexpr quint32 kLimitSpaceID = 83;
constexpr int kEvents = 10000;
constexpr int kParked = 100000;
constexpr int kLimitFiles = 100000;

// A database of its own with three Spaces, each with its local member.
class BenchSynchronizerWorld
{
public:
    // Created at the first call and shared by the three benchmarks, so the database is set up once
    // and outside their timed loops.
    static BenchSynchronizerWorld& instance()
    {
        static BenchSynchronizerWorld s_World;
        return s_World;
    }

    bool ok() const { return m_Ok; }
    // Looks the Space up in the manager. The callers that use the result test it for null as well
    // as asking ok().
    QSharedPointer<CSpace> space(quint32 id) const { return spaceManager()->getSpace(id); }

private:
    BenchSynchronizerWorld()
    {
        // The pool is emptied and the folder set before the database starts; the tables have to be
        // there before addSpace inserts its rows.
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_DataDir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes();
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        taskManager()->createQueues();
        regServer()->setLogin(4711, QStringLiteral("bench"), QStringLiteral("reg.example"), 5);
        // Stops at the first Space that fails; the ones after it are then not created.
        for (const quint32 id : {kApplySpaceID, kParkSpaceID, kLimitSpaceID})
            m_Ok = m_Ok && addSpace(id);
    }

    bool addSpace(quint32 id)
    {
        auto space = QSharedPointer<CSpace>::create(id);
        CSpaceRecord& r = space->record();
        r.OriginalName = QStringLiteral("Sync%1").arg(id);
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.SpaceRoot = CPath(m_Root.path());
        CDBAPI api;
        quint32 address = 0;
        quint32 user = 0;
        quint32 device = 0;
        // The rows depend on each other: the address ID goes into the user, the user ID into the
        // device. Adding the Space ID keeps the addresses distinct, 4792 for Space 81 and 4794 for
        // Space 83.
        const bool ok = api.insertAddress(4711 + id, QStringLiteral("bench%1").arg(id), QString(),
                                          QStringLiteral("bench@example.org"), 0, QString(), &address)
            && api.insertUser(id, address, 0, QDateTime::currentDateTimeUtc(), 0xFFF, &user)
            && api.insertDevice(user, QStringLiteral("A00000000000000000000000000000%1").arg(id), 0, 1,
                                QDateTime::currentDateTimeUtc(), 1, QStringLiteral("bench"), QStringLiteral("linux"),
                                &device);
        r.LocalUser = user;
        r.LocalDevice = device;
        // A Space without its rows or members never reaches the manager.
        if (!ok || !space->loadMembers())
            return false;
        spaceManager()->addSpace(space);
        // The synchronizer benchmark makes its runs by hand, so the tasks of all slots are
        // detached as soon as the Space is registered.
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            space->task(slot)->detach();
        return true;
    }

    QTemporaryDir m_DataDir;
    QTemporaryDir m_Root;
    bool m_Ok = false;
};

// The event is fixed by n: 1234 gives /d12/f1234.txt, the IDs BF1234, BV1234 and BR1234 and a size
// of 2234. Different numbers therefore mean different files, and the same number asks about the
// same file again, which the parking benchmark relies on.
CEvent peerVersion(int n)
{
    CEvent event(CEvent::ET_CreateFileVersion);
    event.setUserGlobalID(QByteArray("U0000000000000000000000000000002"));
    event.setUserName(QStringLiteral("peer"));
    event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL + n, Qt::UTC));
    event.setString(Key::AK_FilePath, QStringLiteral("/d%1/").arg(n / 100));
    event.setString(Key::AK_FileName, QStringLiteral("f%1.txt").arg(n));
    event.setByteArray(Key::AK_FileGlobalID, QByteArray("BF") + QByteArray::number(n));
    event.setByteArray(Key::AK_VersionGlobalID, QByteArray("BV") + QByteArray::number(n));
    event.setByteArray(Key::AK_ResourceGlobalID, QByteArray("BR") + QByteArray::number(n));
    event.setULongLong(Key::AK_FileSize, quint64(1000 + n));
    event.setByteArray(Key::AK_FileFingerPrint, QByteArray("0123456789abcdef0123456789abcdef"));
    event.setUInt(Key::AK_FilePermissions, 0x6644);
    event.setDateTime(Key::AK_FileCreateTime, QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
    event.setDateTime(Key::AK_VersionCreateTime, QDateTime::fromMSecsSinceEpoch(1650000000000LL, Qt::UTC));
    // Ends in 99, unlike the device IDs made in addSpace, which end in 81 to 83; so the version
    // comes from another device.
    event.setByteArray(Key::AK_FileCreatorID, QByteArray("A0000000000000000000000000000099"));
    event.setByteArray(Key::AK_VersionCreatorID, QByteArray("A0000000000000000000000000000099"));
    return event;
}

// Number of events waiting for the Space, or -1 if the query gives no row. The caller's loop ends
// on -1 too, and its check for 0 afterwards turns that into an error.
int rowsIn(quint32 spaceID)
{
    CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_eventin WHERE SpaceID = ?"));
    q.bind(0, spaceID);
    q.execute();
    return q.next() ? q.value(0).toInt() : -1;
}

void BM_TaskAppliesNewFileVersions(benchmark::State& state)
{
    BenchSynchronizerWorld& world = BenchSynchronizerWorld::instance();
    const QSharedPointer<CSpace> space = world.space(kApplySpaceID);
    if (!world.ok() || !space) {
        state.SkipWithError("setup failed");
        return;
    }
    CTask* task = space->task(CSpace::TS_Synchronizer);
    int round = 0;
    qint64 applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block ends the transaction before the clock resumes, so queueing stays out
            // of the time and the task finds committed rows.
            CDBTransactionGuard guard;
            // Carries the first failure through: the loop stops and no commit is tried.
            bool queued = guard.begin();
            for (int i = 0; queued && i < kEvents; ++i)
                queued = CDBAPI().insertEventIn(kApplySpaceID, peerVersion(round * kEvents + i).serialize(), 1);
            if (!queued || !guard.commit()) {
                state.SkipWithError("queueing failed");
                break;
            }
        }
        ++round;
        state.ResumeTiming();
        // Runs as the task threads would make them, until the queue is empty.
        for (int runs = 0; rowsIn(kApplySpaceID) > 0 && runs < 2 * kEvents; ++runs) {
            // One run may leave events behind, so the count is asked again before each run, inside
            // the measured time. The bound of 2 * kEvents, 20,000 runs, ends the loop if the task
            // makes no progress.
            task->detach();
            // The holder lives until the end of the loop body, so it is still held in finishRun
            // and let go before the next beginRun.
            const CTaskMutexHolderPtr holder = task->beginRun();
            task->prepare();
            task->performTask();
            task->finishRun();
        }
        if (rowsIn(kApplySpaceID) != 0) {
            state.SkipWithError("events were left");
            break;
        }
        // Counts completed rounds only. As this is already a total, the counter below is a plain
        // rate: 10,000 events in 20 s give 500 per second.
        applied += kEvents;
    }
    state.counters["events_per_s"] = benchmark::Counter(double(applied), benchmark::Counter::kIsRate);
    // Shown beside the measured rate for the reader; missing the target does not fail the
    // benchmark.
    state.counters["target_events_per_s"] = 300;
}
BENCHMARK(BM_TaskAppliesNewFileVersions)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_HasToBeDelayedWith100000Parked(benchmark::State& state)
{
    BenchSynchronizerWorld& world = BenchSynchronizerWorld::instance();
    const QSharedPointer<CSpace> space = world.space(kParkSpaceID);
    if (!world.ok() || !space) {
        state.SkipWithError("setup failed");
        return;
    }
    // The library may call this function several times while it looks for a fitting number of
    // iterations. The static pointer keeps the 100,000 parked events from being added again each
    // time.
    static CDelayedEventManager* s_Manager = nullptr;
    if (!s_Manager) {
        s_Manager = new CDelayedEventManager(space.data());
        CDBTransactionGuard guard;
        bool parked = guard.begin();
        for (int i = 0; parked && i < kParked; ++i) {
            CEvent event = peerVersion(i);
            // Parked events take the IDs 1 to 100,000.
            event.header.setEventID(quint32(i + 1));
            parked = s_Manager->add(event);
        }
        if (!parked || !guard.commit()) {
            state.SkipWithError("parking failed");
            return;
        }
    }
    // Half the questions hit a parked file, half a free one.
    QList<CEvent> questions;
    for (int i = 0; i < 1000; ++i) {
        // An even i asks about a parked file, and the factor 97 spreads these over the range: i =
        // 2 gives 194, i = 998 gives 96806. An odd i lies past the last parked number, 99999, so i
        // = 3 gives the free file 100003.
        CEvent event = peerVersion(i % 2 == 0 ? i * 97 % kParked : kParked + i);
        // From 100,010 upwards, above all parked IDs, so the questions are about later events.
        event.header.setEventID(quint32(kParked + 10 + i));
        questions << event;
    }
    qint64 calls = 0;
    int delayed = 0;
    for (auto _ : state) {
        for (const CEvent& event : qAsConst(questions))
            delayed += s_Manager->hasToBeDelayed(event) ? 1 : 0;
        calls += questions.size();
    }
    // Without a single hit the parked events were not found at all, and the time would say
    // nothing.
    if (delayed == 0)
        state.SkipWithError("nothing was held back");
    // Rate and inversion together give seconds per call: 1,000,000 calls in 2 s make 0.000002,
    // which the console prints with the suffix u.
    state.counters["us_per_call"]
        = benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                             benchmark::Counter::kIs1000);
    state.counters["target_us"] = 10;
}
// The time column covers one iteration of 1000 questions, so 10 us a call would appear there as
// 10,000 us.
BENCHMARK(BM_HasToBeDelayedWith100000Parked)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_VersionLimitQueryOver100000Files(benchmark::State& state)
{
    BenchSynchronizerWorld& world = BenchSynchronizerWorld::instance();
    if (!world.ok()) {
        state.SkipWithError("setup failed");
        return;
    }
    // Set after the commit, so further calls of this function reuse the 100,000 files and a failed
    // seeding does not count as done.
    static bool s_Seeded = false;
    if (!s_Seeded) {
        CDBAPI api;
        CDBTransactionGuard guard;
        bool ok = guard.begin();
        for (int f = 0; ok && f < kLimitFiles; ++f) {
            quint32 fileID = 0;
            // Every tenth file has five versions, the others two.
            const int versions = f % 10 == 0 ? 5 : 2;
            ok = api.insertFile(kLimitSpaceID, 1, 0, 0, quint32(versions), QStringLiteral("/d%1/").arg(f / 1000),
                                QStringLiteral("f%1").arg(f), QByteArray("LF") + QByteArray::number(f), 1.0, 0.0, 0,
                                CDBFileFlag::Visible, 0, 0x6644, &fileID);
            // Starts at 0 for the first version. Each insert is given the ID of the version before
            // and overwrites the variable with its own, so after the loop it holds the newest one,
            // which becomes the file's current version.
            quint32 versionID = 0;
            for (int v = 1; ok && v <= versions; ++v) {
                const QByteArray gid = QByteArray("LV") + QByteArray::number(f) + '.' + QByteArray::number(v);
                ok = api.insertVersion(kLimitSpaceID, fileID, versionID, 0, 1, 0, 1.0, 0.0, 0.0, 0.0, 10, quint32(v), 0,
                                       QByteArray(), gid, gid, &versionID);
            }
            ok = ok && api.setFileCurrentVersionID(fileID, versionID);
        }
        if (!ok || !guard.commit()) {
            state.SkipWithError("seeding failed");
            return;
        }
        s_Seeded = true;
    }
    int found = 0;
    for (auto _ : state) {
        bool ok = false;
        // With a limit of 3, the 10,000 files with five versions lie above it and the 90,000 with
        // two below. ok is needed because an empty list alone would not tell a failed query from
        // one without matches.
        found = CDBFile::getFilesWithMoreVersions(kLimitSpaceID, 3, &ok).size();
        if (!ok) {
            state.SkipWithError("query failed");
            break;
        }
    }
    state.counters["files_over_limit"] = found;
    state.counters["target_ms"] = 500;
    // The plan SQLite takes, shown beside the figure.
    QString sql = CDBAPI().getFilesWithMoreVersionsThan(kLimitSpaceID, 3, QString()).lastQuery();
    // The driver counts no parameters of an EXPLAIN: the values go in as text.
    for (const QString& value : {QString::number(kLimitSpaceID), QStringLiteral("3"), QStringLiteral("3")}) {
        // Fills the first placeholder still left, so the values must be listed in the order of the
        // query's parameters. If there are fewer placeholders, the remaining values are ignored.
        const int at = sql.indexOf(QLatin1Char('?'));
        if (at >= 0)
            sql.replace(at, 1, value);
    }
    QStringList steps;
    if (!sql.isEmpty()) {
        CDBQuery plan = CDBQuery::makeUncachedQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        if (plan.execute()) {
            // SQLite returns one row per step of the plan, with the readable text in the fourth
            // column.
            while (plan.next())
                steps << plan.value(3).toString();
        }
    }
    // Stays empty if the plan could not be read; the timing is valid without it.
    state.SetLabel(steps.join(QStringLiteral(" | ")).toStdString());
}
BENCHMARK(BM_VersionLimitQueryOver100000Files)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
