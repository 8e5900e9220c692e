// The Space registry under load: getSpace without a lock and with the read
// lock from 8 threads, the look-ups that walk all of 1,000 Spaces (by global
// ID, by path), and loading 200 Spaces of 50 members each from the database.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

namespace {

// Times look-ups in the registry behind spaceManager() and the loading of that registry from a
// database. The look-up benchmarks put 1,000 Spaces in through a scope object that takes them out
// at its end; in the threaded one, thread 0 makes and deletes that object for the others. The
// loading benchmark seeds a database of its own, logs in with the registration its rows carry,
// loads, and logs out again. The registry outlives each benchmark, so each has to clear away its
// own Spaces before the next one starts.
constexpr quint32 kFirstSpaceOfBenchSpaceManager = 1;
constexpr int kSpacesOfBenchSpaceManager = 1000;
constexpr quint32 kRegistrationOfBenchSpaceManager = 7;

QString rootOfBenchSpaceManager(quint32 id)
{
    return QStringLiteral("/home/user/Quillmere/Space %1").arg(id);
}

// Pads the number on the left to 32 characters, so each ID is unique and of equal length: 7 gives
// 31 times 'g' and then "7", 1000 gives 28 times 'g' and then "1000".
QByteArray globalIDOfBenchSpaceManager(quint32 id)
{
    return QByteArray::number(id).rightJustified(32, 'g');
}

// Registers the Spaces (no rows) and takes them out again.
class BenchSpaceManagerSpaces
{
public:
    // Takes the IDs 1 to count. Root and global ID are set before addSpace, so a Space is complete
    // by the time the registry can hand it out.
    explicit BenchSpaceManagerSpaces(int count)
        : m_Count(count)
    {
        for (int i = 0; i < count; ++i) {
            const quint32 id = kFirstSpaceOfBenchSpaceManager + i;
            auto space = QSharedPointer<CSpace>::create(id);
            space->record().SpaceRoot = CPath(rootOfBenchSpaceManager(id));
            space->record().GlobalID = globalIDOfBenchSpaceManager(id);
            spaceManager()->addSpace(space);
        }
    }
    ~BenchSpaceManagerSpaces()
    {
        // Walks the same ID range as the constructor, which is why the count is kept; a different
        // range would leave Spaces behind for the next benchmark.
        for (int i = 0; i < m_Count; ++i)
            spaceManager()->forgetSpace(kFirstSpaceOfBenchSpaceManager + i);
    }

private:
    const int m_Count;
};

// Shared by the threads of BM_GetSpace, but touched by thread 0 only. The library holds the
// threads at a barrier where the timed loop starts and again where it ends, so making the Spaces
// before the loop and deleting them after it cannot overlap with a look-up.
BenchSpaceManagerSpaces* g_SpacesOfBenchSpaceManager = nullptr;

// state.range(0): the lock type, 0 or 1. Items per second are summed over the
// threads: the figure to hold against 500,000 per second.
void BM_GetSpace(benchmark::State& state)
{
    if (state.thread_index() == 0)
        g_SpacesOfBenchSpaceManager = new BenchSpaceManagerSpaces(kSpacesOfBenchSpaceManager);
    const int lockType = static_cast<int>(state.range(0));
    // Thread t starts 97 * t further on. As 97 leaves a remainder of 1 when divided by 8, the
    // eight threads start on eight different remainders; together with the step below, no two of
    // them ask for the same Space.
    quint32 next = kFirstSpaceOfBenchSpaceManager + static_cast<quint32>(state.thread_index()) * 97;
    for (auto _ : state) {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(next, lockType, __FILE__, __LINE__);
        if (!space) {
            state.SkipWithError("Space missing");
            // Leaves the loop instead of the function, so that thread 0 still reaches the delete
            // below.
            break;
        }
        // With a type other than 0 the Space comes back locked, so each pass has to release it;
        // with 0 there is no lock to give back.
        if (lockType != 0)
            space->unlock();
        benchmark::DoNotOptimize(space.data());
        // The + 1 of the first ID makes this a step of 8 that wraps inside 1 to 1000: 1 goes to 9,
        // and 995 goes to 1 + 1002 % 1000 = 3. Each thread so cycles through 125 Spaces.
        next = kFirstSpaceOfBenchSpaceManager + (next + 7) % kSpacesOfBenchSpaceManager;
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        delete g_SpacesOfBenchSpaceManager;
        g_SpacesOfBenchSpaceManager = nullptr;
    }
}
BENCHMARK(BM_GetSpace)->Arg(0)->Arg(1)->Threads(8)->UseRealTime();

// The last Space matches: every Space is looked at. Target: under 100 µs.
void BM_GetSpaceByGlobalID(benchmark::State& state)
{
    BenchSpaceManagerSpaces spaces(kSpacesOfBenchSpaceManager);
    const QByteArray wanted =
        globalIDOfBenchSpaceManager(kFirstSpaceOfBenchSpaceManager + kSpacesOfBenchSpaceManager - 1);
    for (auto _ : state) {
        QSharedPointer<CSpace> space = spaceManager()->getSpaceByGlobalID(wanted);
        if (!space) {
            state.SkipWithError("Space not found");
            break;
        }
        benchmark::DoNotOptimize(space.data());
    }
}
BENCHMARK(BM_GetSpaceByGlobalID)->Unit(benchmark::kMicrosecond);

// An ID that no Space has: every Space is asked under its lock.
void BM_GetSpaceByGlobalIDMissing(benchmark::State& state)
{
    BenchSpaceManagerSpaces spaces(kSpacesOfBenchSpaceManager);
    // Cannot match: each registered ID ends in a digit, this one is 'x' throughout. A Space found
    // here is therefore the error case.
    const QByteArray wanted = QByteArray(32, 'x');
    for (auto _ : state) {
        QSharedPointer<CSpace> space = spaceManager()->getSpaceByGlobalID(wanted);
        if (space) {
            state.SkipWithError("unexpected Space");
            break;
        }
    }
}
BENCHMARK(BM_GetSpaceByGlobalIDMissing)->Unit(benchmark::kMicrosecond);

// A path in the last Space: every root is compared. Target: under 200 µs.
void BM_GetSpaceIDForPath(benchmark::State& state)
{
    BenchSpaceManagerSpaces spaces(kSpacesOfBenchSpaceManager);
    // ID 1000. The roots of Spaces 1, 10 and 100 are also leading text of this path ("Space 1" of
    // "Space 1000/..."), so the check of the returned ID would catch a comparison that ignores
    // folder borders.
    const quint32 last = kFirstSpaceOfBenchSpaceManager + kSpacesOfBenchSpaceManager - 1;
    const CPath path(rootOfBenchSpaceManager(last) + QStringLiteral("/Reports/2026/summary.txt"));
    for (auto _ : state) {
        const quint32 id = spaceManager()->getSpaceIDForPath(path);
        if (id != last) {
            state.SkipWithError("wrong Space");
            break;
        }
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_GetSpaceIDForPath)->Unit(benchmark::kMicrosecond);

// A database of its own with 200 Space rows of the login, 50 members each
// with one device. Target for loadSpaces: under 2 s.
class BenchSpaceManagerDatabase
{
public:
    BenchSpaceManagerDatabase(int spaces, int members)
    {
        // Old pooled connections go first, then the new folder is set, and only then does the
        // database start. Tables, indexes and rows follow in that order, and the first step that
        // fails leaves m_Ok false.
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes() && seed(spaces, members);
    }
    ~BenchSpaceManagerDatabase() { dataBase()->shutDown(); }
    bool ok() const { return m_Ok; }

private:
    // Writes all rows in one transaction and returns before commit() at the first failure. The IDs
    // handed back link the rows: insertSpace's goes into insertUser, insertUser's into
    // insertDevice. 200 Spaces with 50 members make 10,000 users and as many devices.
    static bool seed(int spaces, int members)
    {
        CDBAPI api;
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int s = 0; s < spaces; ++s) {
            quint32 spaceID = 0;
            bool duplicate = false;
            // The registration must be the one BM_LoadSpaces logs in with. A duplicate counts as a
            // failure too, as the later check expects exactly as many Spaces as were asked for.
            if (!api.insertSpace(&spaceID, &duplicate, kRegistrationOfBenchSpaceManager, CSpace::P_ACTIVE, 0, 0, 0,
                                 QStringLiteral("Space %1").arg(s), QByteArray("-"), QByteArray::number(s).rightJustified(32, 's'),
                                 QStringLiteral("/home/user/Quillmere/Space %1").arg(s), QString(), 3600, QByteArray("-"),
                                 10, QByteArray(), 100, now, 0) ||
                duplicate)
                return false;
            for (int m = 0; m < members; ++m) {
                quint32 userID = 0;
                quint32 deviceID = 0;
                if (!api.insertUser(spaceID, 1000 + m, 0, now, 0x3F, &userID) ||
                    !api.insertDevice(userID, QStringLiteral("device-%1-%2").arg(s).arg(m), 0, 0, now, 1,
                                      QStringLiteral("Laptop"), QStringLiteral("linux"), &deviceID))
                    return false;
            }
        }
        return transaction.commit();
    }

    // Removed after the destructor body has run, so the database is shut down before its folder
    // disappears.
    QTemporaryDir m_Dir;
    bool m_Ok = false;
};

void BM_LoadSpaces(benchmark::State& state)
{
    const int spaces = static_cast<int>(state.range(0));
    const int members = static_cast<int>(state.range(1));
    BenchSpaceManagerDatabase database(spaces, members);
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    regServer()->setLogin(kRegistrationOfBenchSpaceManager, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
    for (auto _ : state) {
        spaceManager()->loadSpaces();
        // Checked after each load, since every pass loads again into a registry that already holds
        // the Spaces: lost or doubled entries end the run.
        if (spaceManager()->getSpaceIDs().size() != spaces) {
            state.SkipWithError("Spaces not loaded");
            break;
        }
    }
    // Reached after an error as well. The reload runs under registration 0, which no seeded row
    // carries, and has to happen while the local database is still open.
    regServer()->setLogin(0, QString(), QString(), 0);
    spaceManager()->loadSpaces();
}
// The fixed count of 3 avoids the library's trial runs, each of which would seed the whole
// database again.
BENCHMARK(BM_LoadSpaces)->Args({200, 50})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
