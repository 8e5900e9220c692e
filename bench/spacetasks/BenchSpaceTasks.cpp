// The Space transfer tasks on a real database and version cache against the
// log-page hosting test server in-process on loopback:
// - the message builder packing, encrypting and committing 10,000 outgoing
//   events of about 200 bytes (target: under 2 s);
// - transfer-out sending small message rows (target: at least 100 rows/s,
//   "db_ms/row" at most 2 ms: SQLite's own time for the statements of the run);
// - the downloader fetching small blobs and decrypting them into the version
//   cache (target: at least 50 blobs/s).
// Each task runs on a thread of the program's own kind, as the task threads
// run it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <cstdio>
#include <functional>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QTemporaryDir>

#include "CBasicThread.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "QmLogPageServer.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CHistory.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CTask.h"
#include "core/CTaskManager.h"
#include "core/CTaskMutexHolder.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDataBase.h"
#include "db/DBTransferTypes.h"
#include "events/CEvent.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"
#include "transfer/CDownloaderTask.h"
#include "transfer/CMessageBuilderTask.h"
#include "transfer/CMessageCrypter.h"
#include "transfer/CTransferManager.h"
#include "transfer/CTransferOutTask.h"

namespace {

// Work per iteration, not per benchmark: with three iterations the builder packs 30,000 events in
// all.
constexpr int kBenchEvents = 10000;
constexpr int kBenchMessageRows = 200;
constexpr int kBenchBlobs = 100;
constexpr int kBenchBlobBytes = 2000;
const QString kBenchSpacePath = QStringLiteral("/spaces/bench");
const QString kBenchServerUser = QStringLiteral("7");

// SQLite's own time for the statements of the connections it watches.
std::atomic<qint64> s_DbNanoseconds {0};

// With QM_BENCH_SQL set, the statements' times are printed at the end.
struct BenchStatementTimes
{
    QMutex mutex;
    // Keyed by statement text. Threads that run statements fill it under the mutex.
    QHash<QByteArray, QPair<qint64, qint64>> byStatement; // nanoseconds, count
    ~BenchStatementTimes()
    {
        // Runs when static objects are destroyed at program end, so the table covers all
        // benchmarks of the run together.
        if (qEnvironmentVariableIsEmpty("QM_BENCH_SQL"))
            return;
        QList<QPair<qint64, QByteArray>> sorted;
        for (auto it = byStatement.constBegin(); it != byStatement.constEnd(); ++it)
            sorted.append({it.value().first, it.key()});
        // Ordered by total time, not by time per call, so a cheap statement run very often can
        // lead the list. At most 15 are printed, each cut to 150 bytes.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < qMin(15, int(sorted.size())); ++i)
            fprintf(stderr, "%9.1f ms %7lld x  %s\n", double(sorted.at(i).first) / 1e6,
                static_cast<long long>(byStatement.value(sorted.at(i).second).second), sorted.at(i).second.left(150).constData());
    }
} s_StatementTimes;

// Called by SQLite as each watched statement finishes. For a profile event the third argument is
// the statement and the fourth points to its running time in nanoseconds. The total is atomic and
// needs no lock; the table by statement is filled only on request, so a normal run pays little for
// the watching.
int benchProfile(unsigned type, void*, void* statement, void* elapsed)
{
    if (type != SQLITE_TRACE_PROFILE)
        return 0;
    const qint64 ns = qint64(*static_cast<sqlite3_int64*>(elapsed));
    s_DbNanoseconds += ns;
    if (!qEnvironmentVariableIsEmpty("QM_BENCH_SQL")) {
        // sqlite3_sql returns the text with its placeholders unfilled, so runs with different
        // bound values add up in one entry. The QByteArray copies the text, which belongs to the
        // statement and goes with it.
        const QByteArray sql(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        QMutexLocker locker(&s_StatementTimes.mutex);
        auto& entry = s_StatementTimes.byStatement[sql];
        entry.first += ns;
        ++entry.second;
    }
    return 0;
}

// Must be called on the thread whose statements are to be timed, because it watches that thread's
// current connection. If there is no connection or its driver is not SQLite, nothing is registered
// and the time stays at zero.
void benchWatchThisThreadsDatabase()
{
    // The thread's connection opens with its first statement.
    CDBQuery::makeUncachedQuery(QStringLiteral("SELECT 1")).execute();
    CDBConnection* connection = CDBConnectionPool::current();
    const QVariant handle = connection && connection->driver() ? connection->driver()->handle() : QVariant();
    // The handle is an untyped QVariant; only the type name shows that its data may be read as a
    // sqlite3 pointer.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3* db = *static_cast<sqlite3* const*>(handle.constData()))
            sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &benchProfile, nullptr);
    }
}

// Runs a body on a thread of the program's own kind and waits for it.
class BenchTaskThread : public CBasicThread
{
public:
    explicit BenchTaskThread(std::function<void()> body)
        : CBasicThread(QStringLiteral("bench-space-task"))
        , m_Body(std::move(body))
    { }
    // Returns only when the body has ended, so the body may capture the caller's locals by
    // reference. Events are processed between short waits, because a plain wait would hold back
    // whatever is queued for the calling thread until the body is done.
    static void run(std::function<void()> body)
    {
        auto* thread = new BenchTaskThread(std::move(body));
        thread->startThread();
        while (!thread->isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            thread->wait(5);
        }
        delete thread;
    }

protected:
    void runMethod() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

// Only for booking the working cache, as the builder books its files.
class BenchBooker : public CTask
{
public:
    BenchBooker()
        : CTask(2, QStringLiteral("booker"), QStringLiteral("bench booker"), NoTimeLimit)
    { }
    // Empty, as the object is never run here: queueMessage only passes its address to the
    // reservation.
    void performTask() override { }
};

// One run of a task as a task thread runs it, with the database watched.
void benchRunTask(CTask* task)
{
    // The order matters: the watch is set first, on the new thread, so the statements of beginRun
    // and prepare are timed too. The holder is a local of the body and so is kept through
    // finishRun and the last detach.
    BenchTaskThread::run([task] {
        benchWatchThisThreadsDatabase();
        task->detach();
        const CTaskMutexHolderPtr holder = task->beginRun();
        task->prepare();
        task->performTask();
        task->finishRun();
        task->detach();
    });
}

// Returns -1 when the query fails. The loops that run a task while the count is above 0 then stop,
// and the check for a count other than 0 after them reports the failure. The table name is
// inserted as text, since SQL cannot bind a name; the callers pass literals.
qint64 benchCount(const char* table, quint32 spaceID)
{
    CDBQuery q = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SpaceID = %2").arg(QLatin1String(table)).arg(spaceID));
    return q.execute() && q.next() ? q.value(0).toLongLong() : -1;
}

// A database, version cache and data folder, the log-page server, and one
// Space on it whose gates are all open.
struct BenchSpaceWorld
{
    // A failed step clears ready and the rest of the setup still goes on, so each benchmark tests
    // ready before it uses the world.
    BenchSpaceWorld()
    {
        QmLogLevel::g_Level = QmLogLevel::eWarning;
        // Connections left from an earlier configuration are dropped before the database is
        // pointed at the temporary folder.
        CDBConnectionPool::removeAll();
        CDataBase::configure(dir.path());
        dataBase()->startUp();
        CCreateDatabase schema;
        ready = schema.createTables() && schema.createIndexes();
        settings()->setSetting(ESetting::DataPath, dir.path());
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        taskManager()->createQueues();
        // The user number 4711 is the one insertSpace is given below.
        regServer()->setLogin(4711, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        history()->initHistory();
        CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
        archiveManager()->setPaths(CPath(dir.filePath(QStringLiteral("versionCache"))),
            CPath(dir.filePath(QStringLiteral("restored"))));
        COfflineArchiveManager::instance()->reloadPath();
        ready = ready && archiveManager()->loadPackageTotals(true);
        CTransferManager::instance()->setRefuseDownloads(false);
        ready = ready && server.start();
        bool duplicate = false;
        const QString root = dir.filePath(QStringLiteral("Space"));
        QDir().mkpath(root);
        // Once ready is false, insertSpace is skipped and spaceID stays 0. A Space reported as a
        // duplicate counts as a failure too, since the database is new.
        ready = ready
            && CDBAPI().insertSpace(&spaceID, &duplicate, 4711, CSpace::P_ACTIVE, 0, 0, 1, QStringLiteral("bench"),
                QByteArray("-"), QByteArray("SPACE0000000000000000000000BENCH"), root, QString(), 3600,
                QByteArray("-"), 10, QByteArray("DEPOT1"), 100, QDateTime::currentDateTimeUtc(), 0)
            && !duplicate;
        space = QSharedPointer<CSpace>::create(spaceID);
        CSpaceRecord& r = space->record();
        r.GlobalID = QByteArray("SPACE0000000000000000000000BENCH");
        // The Base64 form of the key with which queueMessage encrypts, so the Space and the queued
        // messages agree on it.
        r.SpaceKeyText = QString::fromLatin1(key.toBase64());
        // Built from the same path and user that queueRemoteBlob uses to place blobs on the
        // server; change them together, or downloads will look elsewhere.
        r.SpaceURL = CTransferUrl(server.spaceUrl(kBenchSpacePath, kBenchServerUser));
        r.SpaceRoot = CPath(root);
        r.DepotGlobalID = QByteArray("DEPOT1");
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ErrorFlags = 0;
        r.LogPageSize = 100;
        space->setLogPosition(QStringLiteral("0_0"), true);
        // Added only once the record is complete, so nothing reaches a half-filled Space through
        // the manager.
        spaceManager()->addSpace(space);
    }
    // Takes things down from the top: tasks are cancelled and detached before their Space is
    // removed, and the database is shut down last. The temporary folder goes after this body, when
    // the members are destroyed.
    ~BenchSpaceWorld()
    {
        CTask::cancelAll();
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            space->task(slot)->detach();
        spaceManager()->removeSpace(spaceID);
        space.reset();
        server.stop();
        dataBase()->shutDown();
    }
    // Gives null when the slot holds a task of another type; the benchmarks test for that and
    // skip.
    template <typename T> T* task(int slot) const { return dynamic_cast<T*>(space->task(slot)); }

    // A message of the given plain bytes queued for transfer-out: its row
    // and its encrypted file, booked in the working cache as the builder does.
    bool queueMessage(const QByteArray& globalID, const QByteArray& plain)
    {
        // The file's path follows from the GlobalID, so each message needs an id of its own; a
        // repeated one would lead to the same file.
        const CPath path = space->getTransferOutPath(QString::fromLatin1(globalID));
        CFile file;
        bool duplicate = false;
        if (!CDBAPI().insertTransferOut(spaceID, DB_TRANSFEROUT_MESSAGE, QByteArray(), globalID, QByteArray(),
                QByteArray(), &duplicate, 1600000000000.0)
            || !CMessageCrypter(file).encryptAndWriteMessageFile(key, plain, path))
            return false;
        BenchBooker booker;
        CWorkingCacheReservation reservation(&booker, 0, CWorkingCacheManager::eKindTransfer);
        if (!reservation.isConfirmed())
            return false;
        // The size is known only once the file has been encrypted and written, so the reservation
        // is opened with 0 and set to the measured size here.
        reservation.adjust(0, 0, QFileInfo(path.toString()).size());
        return true;
    }

    // A blob of the Space on the server whose package the version cache no
    // longer holds, queued for download; false on failure.
    bool queueRemoteBlob(int number)
    {
        // Plays the sending side first: the content is archived and prepared for upload, and the
        // resulting file is copied into the server's data folder under its package ID. Then both
        // local copies are deleted and the download row is queued, so the downloader has to fetch
        // the blob over the network.
        QByteArray content(kBenchBlobBytes, Qt::Uninitialized);
        // The number shifts the pattern, so the blobs of one iteration differ: byte 1 is 131 >> 3
        // = 16 in blob 0 and 138 >> 3 = 17 in blob 1.
        for (int i = 0; i < content.size(); ++i)
            content[i] = char((i * 131 + number * 7) >> 3);
        const QString source = dir.filePath(QStringLiteral("blob-source"));
        if (!qmWriteFile(source, content))
            return false;
        QByteArray packageID;
        QByteArray md5;
        QString why;
        // The counter runs on for the life of the world, so an entry name never repeats although
        // the blob numbers start at 0 in each iteration. The first is 31 zeros and a 1.
        const QByteArray entry = QByteArray::number(++m_Entries).rightJustified(32, '0');
        bool needsUpload = false;
        qint64 size = 0;
        if (!archiveManager()->copyIn(spaceID, CPath(source), entry, &packageID, &md5, true, &why)
            || !archiveManager()->prepareForUpload(spaceID, packageID, &md5, &needsUpload, &size, &why))
            return false;
        // prepareForUpload has left the file to be sent at this path.
        const QString blob = space->getTransferOutPath(QString::fromLatin1(packageID)).toString();
        if (!server.writeFile(kBenchSpacePath + QLatin1Char('/') + kBenchServerUser + QStringLiteral("/data/")
                    + QString::fromLatin1(packageID),
                qmReadFile(blob)))
            return false;
        QFile::remove(blob);
        if (!archiveManager()->deleteBlob(spaceID, packageID, false))
            return false;
        quint32 id = 0;
        bool duplicate = false;
        return CDBAPI().insertTransferLoad(spaceID, packageID, size, &id, &duplicate, 1.0);
    }

    // First member and so destroyed last, after the server and the Space that use paths inside it.
    QTemporaryDir dir;
    QmLogPageServer server;
    QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    quint32 spaceID = 0;
    QSharedPointer<CSpace> space;
    bool ready = true;
    int m_Entries = 0;
};

// Built at the first call and shared by all three benchmarks, so rows left in a queue by one would
// be met by the next. As it is constructed after s_StatementTimes, it is destroyed before it, and
// statements run during its shutdown still find the table alive.
BenchSpaceWorld& benchWorld()
{
    static BenchSpaceWorld world;
    return world;
}

// An outgoing event of about 200 bytes: a folder made, with its creator.
QByteArray benchEvent(int number)
{
    // The number is padded to six digits, so 42 becomes 000042 and every name has the same length.
    // The event time moves on by a millisecond per number.
    CEvent event(CEventType::ET_CreateDirectory);
    event.setUserGlobalID(QByteArray("U0000000000000000000000000000001"));
    event.setUserName(QStringLiteral("alice"));
    event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL + number, Qt::UTC));
    event.createDirectory.setFilePath(QStringLiteral("/projects/quarterly reports/north-east region/2026/"));
    event.createDirectory.setFileName(QStringLiteral("folder %1 of the benchmark run, with a name as long as many real ones").arg(number, 6, 10, QLatin1Char('0')));
    return event.serialize();
}

void BM_BuilderPacksEvents(benchmark::State& state)
{
    BenchSpaceWorld& world = benchWorld();
    auto* builder = world.task<CMessageBuilderTask>(CSpace::TS_MessageBuilder);
    if (!world.ready || !builder) {
        state.SkipWithError("no Space");
        return;
    }
    // The quiet period after the last event has passed at every run.
    qint64 skew = 0;
    // The clock reads skew by reference, so raising skew between runs moves the builder's time
    // without any waiting.
    builder->setClock([&skew] { return QDateTime::currentMSecsSinceEpoch() + skew; });
    qint64 eventBytes = 0;
    int messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CDBAPI api;
        for (int i = 0; i < kBenchEvents; ++i) {
            const QByteArray bytes = benchEvent(i);
            eventBytes += bytes.size();
            if (!api.insertEventOut(world.spaceID, bytes)) {
                state.SkipWithError("event not queued");
                return;
            }
        }
        const int before = builder->messagesBuilt();
        state.ResumeTiming();
        // One run need not empty the queue, so the task is repeated, but at most 100 times, lest a
        // stuck queue hang the benchmark. Each run is 10 more quiet periods ahead: the third sees
        // a clock 30 periods fast.
        for (int run = 0; run < 100 && benchCount("tbl_eventout", world.spaceID) > 0; ++run) {
            skew += 10 * CMessageBuilderTask::kQuietMs;
            benchRunTask(builder);
        }
        state.PauseTiming();
        // messagesBuilt is a running total, so the count before is taken off. The counter shows
        // the messages of the last iteration, not a sum.
        messages = builder->messagesBuilt() - before;
        if (benchCount("tbl_eventout", world.spaceID) != 0)
            state.SkipWithError("events left in the queue");
        // The messages are not sent: their rows and files go.
        CDBQuery rows = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT GlobalID FROM tbl_transferout WHERE SpaceID = %1").arg(world.spaceID));
        // The files are removed before the rows, because the file paths come from the GlobalIDs in
        // those rows. Emptying the table also keeps these messages out of the transfer-out
        // benchmark.
        rows.execute();
        while (rows.next())
            QFile::remove(world.space->getTransferOutPath(QString::fromLatin1(rows.value(0).toByteArray())).toString());
        CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_transferout WHERE SpaceID = %1").arg(world.spaceID))
            .execute();
        state.ResumeTiming();
    }
    builder->setClock(nullptr);
    state.counters["events"] = kBenchEvents;
    state.counters["event_bytes"] = double(eventBytes) / double(state.iterations() * kBenchEvents);
    state.counters["messages"] = messages;
}
// Real time is needed, because the work runs on a task thread and the CPU time of the benchmark's
// own thread would miss it.
BENCHMARK(BM_BuilderPacksEvents)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TransferOutSmallRows(benchmark::State& state)
{
    BenchSpaceWorld& world = benchWorld();
    auto* transferOut = world.task<CTransferOutTask>(CSpace::TS_TransferOut);
    if (!world.ready || !transferOut) {
        state.SkipWithError("no Space");
        return;
    }
    qint64 rows = 0;
    qint64 dbNanoseconds = 0;
    // Static, so ids stay unique if the function is called again on the shared world, as with
    // repetitions. An id is M and 31 digits, 32 characters in all.
    static int s_Message = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBenchMessageRows; ++i) {
            const QByteArray id = QByteArray("M") + QByteArray::number(++s_Message).rightJustified(31, '0');
            if (!world.queueMessage(id, benchEvent(i))) {
                state.SkipWithError("message not queued");
                return;
            }
        }
        // Zeroed after the queue is filled, so neither the builder's statements nor those of an
        // earlier iteration count.
        s_DbNanoseconds = 0;
        state.ResumeTiming();
        for (int run = 0; run < 20 && benchCount("tbl_transferout", world.spaceID) > 0; ++run)
            benchRunTask(transferOut);
        state.PauseTiming();
        dbNanoseconds += s_DbNanoseconds.load();
        if (benchCount("tbl_transferout", world.spaceID) != 0) {
            state.SkipWithError("rows left in the queue");
            return;
        }
        rows += kBenchMessageRows;
        state.ResumeTiming();
    }
    // A rate is divided by the measured time, here real time without the pauses: 600 rows in 3 s
    // show as 200.
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    // Nanoseconds become milliseconds per row: 900,000,000 ns over 600 rows give 1.5. The test
    // avoids dividing by zero when no iteration was completed.
    state.counters["db_ms/row"] = rows > 0 ? double(dbNanoseconds) / 1e6 / double(rows) : 0.0;
}
BENCHMARK(BM_TransferOutSmallRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DownloaderSmallBlobs(benchmark::State& state)
{
    BenchSpaceWorld& world = benchWorld();
    auto* downloader = world.task<CDownloaderTask>(CSpace::TS_Downloader);
    if (!world.ready || !downloader) {
        state.SkipWithError("no Space");
        return;
    }
    qint64 blobs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Archiving, encrypting and placing the blobs happens while the timer is paused, so only
        // the downloader's runs and the queue counts between them are timed.
        for (int i = 0; i < kBenchBlobs; ++i) {
            if (!world.queueRemoteBlob(i)) {
                state.SkipWithError("blob not prepared");
                return;
            }
        }
        state.ResumeTiming();
        for (int run = 0; run < 20 && benchCount("tbl_transferload", world.spaceID) > 0; ++run)
            benchRunTask(downloader);
        state.PauseTiming();
        // Blobs are counted only when the queue is empty, so a partly finished iteration cannot
        // raise the rate.
        if (benchCount("tbl_transferload", world.spaceID) != 0) {
            state.SkipWithError("blobs left in the queue");
            return;
        }
        blobs += kBenchBlobs;
        state.ResumeTiming();
    }
    state.counters["blobs/s"] = benchmark::Counter(double(blobs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DownloaderSmallBlobs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
