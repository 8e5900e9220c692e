// Message files and the transfer manager: encryption and decryption of
// messages beside `openssl enc` on the same bytes, all in wall time as the
// reference's whole process is (target: 200 MB/s each),
// 1,000 messages of 50 events into tbl_eventin (target: under 5 s), loading
// 10,000 queued downloads (target: under 1 s) and listing them (under 20 ms),
// and the lateness of a GUI-thread timer while progress is reported 1,000
// times a second (target: under 50 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "cryptography/CSAESWrapper.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "db/DBTransferTypes.h"
#include "events/CEvent.h"
#include "transfer/CMessageCrypter.h"
#include "transfer/CTransferManager.h"

namespace {

// Must stay a multiple of 4, because plainBytes() fills the buffer in 32-bit words and would leave
// a remainder zero.
constexpr int kCryptBytes = 64 * 1024 * 1024;

struct BenchMessagesLogLevel
{
    BenchMessagesLogLevel() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchMessagesLogLevel;

const QByteArray& cryptKey()
{
    // 64 hex digits make the 32 bytes AES-256 needs. The wrapper and openssl get the same key,
    // which keeps the two figures comparable.
    static const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    return key;
}

const QByteArray& plainBytes()
{
    static const QByteArray bytes = [] {
        QByteArray data(kCryptBytes, '\0');
        // The fixed seed gives the same data in every run. They are made once, on the first call,
        // and shared by all four encryption benchmarks.
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        return data;
    }();
    return bytes;
}

void BM_MessageEncrypt(benchmark::State& state)
{
    // The data are made before the timing starts.
    const QByteArray& plain = plainBytes();
    const QByteArray& key = cryptKey();
    for (auto _ : state) {
        // A new output array per iteration, so the time includes its allocation, as it would for a
        // real message.
        QByteArray out;
        if (!CSAESWrapper::encryptWithKey(1, plain, key, out)) {
            state.SkipWithError("encryption failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kCryptBytes);
}

void BM_MessageDecrypt(benchmark::State& state)
{
    QByteArray encrypted;
    // Made once before the loop, so only decryption is timed.
    CSAESWrapper::encryptWithKey(1, plainBytes(), cryptKey(), encrypted);
    for (auto _ : state) {
        QByteArray out;
        // Only the length is compared with the plain data; comparing 64 MiB of contents would add
        // to the measured time.
        if (!CSAESWrapper::decryptWithKey(encrypted, cryptKey(), out) || out.size() != kCryptBytes) {
            state.SkipWithError("decryption failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kCryptBytes);
}

// The reference: openssl enc over the same bytes, as a whole process.
void runOpenSsl(benchmark::State& state, bool decrypt)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QString cipher = dir.filePath(QStringLiteral("cipher"));
    QFile file(plain);
    file.open(QIODevice::WriteOnly);
    file.write(plainBytes());
    // Closing flushes the buffered bytes, which openssl must find complete when it opens the file.
    file.close();
    // With the key and IV given directly, openssl derives nothing from a password, and the same
    // arguments serve both directions.
    const QStringList base {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
        QString::fromLatin1(cryptKey().toHex()), QStringLiteral("-iv"), QStringLiteral("00112233445566778899aabbccddeeff")};
    // Prepares the input of the decryption run, outside the timing.
    QProcess::execute(QStringLiteral("openssl"), base + QStringList {QStringLiteral("-in"), plain, QStringLiteral("-out"), cipher});
    for (auto _ : state) {
        QStringList args = base;
        if (decrypt)
            args << QStringLiteral("-d") << QStringLiteral("-in") << cipher;
        else
            args << QStringLiteral("-in") << plain;
        // Discarding the output keeps disk writes out of the figure; starting the process and
        // reading the input stay in it.
        args << QStringLiteral("-out") << QStringLiteral("/dev/null");
        // A process that can't start or crashes gives a negative value, so the test covers more
        // than openssl's own exit codes.
        if (QProcess::execute(QStringLiteral("openssl"), args) != 0) {
            state.SkipWithError("openssl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kCryptBytes);
}

void BM_OpenSslEncrypt(benchmark::State& state)
{
    runOpenSsl(state, false);
}

void BM_OpenSslDecrypt(benchmark::State& state)
{
    runOpenSsl(state, true);
}

// A database of its own with one Space, for the queue figures.
struct BenchDatabase
{
    // The steps build on each other: the path is set before the database starts, the tables exist
    // before their indexes, and insertSpace() fills the spaceID from which the CSpace object is
    // made and then registered with the manager.
    BenchDatabase()
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(dir.path());
        dataBase()->startUp();
        CCreateDatabase create;
        create.createTables();
        create.createIndexes();
        bool duplicate = false;
        CDBAPI().insertSpace(&spaceID, &duplicate, 7, CSpace::P_ACTIVE, 0, 0, 0, QStringLiteral("bench"),
            QByteArray("-"), QByteArray("BENCHSPACE"), dir.path(), QString(), 3600, QByteArray("-"), 10, QByteArray(),
            100, QDateTime::currentDateTimeUtc(), 0);
        space = QSharedPointer<CSpace>::create(spaceID);
        space->record().Phase = CSpace::P_ACTIVE;
        spaceManager()->addSpace(space);
    }
    // Takes the Space out of the manager while the database still runs. The temporary directory is
    // a member and so is removed after this body, when the database has been shut down.
    ~BenchDatabase()
    {
        spaceManager()->forgetSpace(spaceID);
        dataBase()->shutDown();
    }
    QTemporaryDir dir;
    quint32 spaceID = 0;
    QSharedPointer<CSpace> space;
};

// Stores the events one after another in a single stream. Names differ by message and position,
// such as folder-3-7, while user and time are fixed, so each run works on the same input.
QByteArray plainMessage(int message, int events)
{
    QByteArray plain;
    QDataStream stream(&plain, QIODevice::WriteOnly);
    for (int i = 0; i < events; ++i) {
        CEvent event(CEventType::ET_CreateDirectory);
        event.setUserGlobalID("0123456789ABCDEFGHJKMNPQRSTUVXYZ");
        event.setUserName(QStringLiteral("ann"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC));
        event.createDirectory.setFileName(QStringLiteral("folder-%1-%2").arg(message).arg(i));
        event.store(stream, true, false);
    }
    return plain;
}

void BM_MessagesIntoIncomingQueue(benchmark::State& state)
{
    BenchDatabase db;
    // All 1,000 messages are built before the loop, so serializing them is not part of the
    // measured time.
    QList<QByteArray> messages;
    for (int m = 0; m < 1000; ++m)
        messages << plainMessage(m, 50);
    for (auto _ : state) {
        for (int m = 0; m < messages.size(); ++m) {
            // Message 5 is passed as 1_5 together with 1_6, so the second id of one message is the
            // first id of the next and the messages form a chain.
            if (!CMessageCrypter::processPlainMessageData(nullptr, false, "m", QStringLiteral("1_%1").arg(m), false,
                    DB_TRANSFERIN_MESSAGE, db.spaceID, QStringLiteral("1_%1").arg(m + 1), [] { return true; },
                    CMessageCrypter::eMessageOk, messages[m])) {
                state.SkipWithError("message not stored");
                return;
            }
        }
        // Emptying the table is not timed; it lets a further iteration start without the rows of
        // the one before.
        state.PauseTiming();
        CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("SpaceID"), db.spaceID);
        state.ResumeTiming();
    }
    // A fixed figure: 1,000 messages of 50 events each.
    state.counters["events"] = 50000;
}

void BM_ManagerInitializeAndList(benchmark::State& state)
{
    BenchDatabase db;
    {
        // One transaction holds all 20,000 inserts, so they are committed once and not row by row.
        // The block ends it before the timing starts.
        CDBTransactionGuard transaction;
        transaction.begin();
        CDBAPI api;
        for (int i = 0; i < 10000; ++i) {
            // The transfer row and the version row of one pass share this id, RES0 to RES9999.
            const QByteArray resource = QByteArray("RES") + QByteArray::number(i);
            quint32 id = 0;
            bool duplicate = false;
            api.insertTransferLoad(db.spaceID, resource, 1000, &id, &duplicate, double(i));
            // The statement text is the same in each pass and only the bound values change, so the
            // cached query can be used again.
            CDBQuery version = CDBQuery::makeCachedQuery(QStringLiteral(
                "INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, ResourceID) "
                "VALUES (?, 1, 1, 0, 0, ?, ?)"));
            version.bind(0, db.spaceID);
            version.bind(1, QByteArray(QByteArray("V") + QByteArray::number(i)));
            version.bind(2, resource);
            version.execute();
        }
        transaction.commit();
    }
    double listMs = 0;
    for (auto _ : state) {
        // Called anew in each iteration, so it must replace the list and not add to it; otherwise
        // the second pass would find more than 10,000 rows.
        CTransferManager::instance()->initialize();
        state.PauseTiming();
        // Listing has a timer of its own while the benchmark's clock is paused. The counter shows
        // the last iteration, not an average.
        QElapsedTimer timer;
        timer.start();
        const int listed = CTransferManager::instance()->getTransferList().size();
        listMs = double(timer.nsecsElapsed()) / 1e6;
        if (listed != 10000)
            state.SkipWithError("not every row listed");
        state.ResumeTiming();
    }
    state.counters["getTransferList_ms"] = listMs;
    // The manager is a singleton and outlives this database, so it is initialized again after the
    // Space is gone, but while the database is still open.
    spaceManager()->forgetSpace(db.spaceID);
    CTransferManager::instance()->initialize();
}

void BM_ProgressAndGuiTimer(benchmark::State& state)
{
    for (auto _ : state) {
        std::atomic<bool> stop {false};
        // Reports from a second thread while the main thread runs the timer. The sleep lasts at
        // least 1 ms, so 1,000 reports a second is the upper limit.
        std::thread reporter([&] {
            const QByteArray resource("progress-bench");
            for (qint64 i = 0; !stop; ++i) {
                CTransferManager::instance()->setProgress(resource, i, 1000000);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 worst = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            // Zero means there was no earlier tick to compare with. Lateness is the gap beyond the
            // 10 ms interval: ticks at 100 and 137 ms give 27. Early ticks give negative values
            // and leave the worst at 0 or above.
            if (last != 0)
                worst = qMax(worst, now - last - 10);
            last = now;
        });
        timer.start();
        // Runs for about two seconds. The 10 ms timer wakes the wait even if no other event comes,
        // so the clock is checked regularly.
        while (clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        // The thread uses locals of this iteration and must end before they do; destroying a
        // std::thread that was not joined would also terminate the process.
        stop = true;
        reporter.join();
        // Handles events still pending from the last reports, so they don't spill into what runs
        // next.
        QCoreApplication::processEvents();
        state.counters["worst_timer_lateness_ms"] = double(worst);
    }
}

} // namespace

// The wrapper and openssl take turns in each direction. Real time is needed because openssl works
// in a child process, whose CPU time is not counted for the main thread.
BENCHMARK(BM_MessageEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSslEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MessageDecrypt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSslDecrypt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MessagesIntoIncomingQueue)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ManagerInitializeAndList)->Unit(benchmark::kMillisecond)->Iterations(3);
// One iteration is enough, as its length is fixed at about two seconds; the result to read is the
// lateness counter, not the time.
BENCHMARK(BM_ProgressAndGuiTimer)->Unit(benchmark::kMillisecond)->Iterations(1);
