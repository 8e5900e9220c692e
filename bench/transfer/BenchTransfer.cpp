// Speed and memory of the HTTP engine on loopback: 1 GB downloaded into a
// file and uploaded from a file, with curl on the same route in the same run.
// Targets: at least 200 MB/s each way, RSS growth under 10 MB.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "CGlobal.h"
#include "BenchHttpServer.h"
#include "transfer/CHTTPImpl.h"

namespace {

using namespace qmbench;

struct BenchTransferLogLevel
{
    // Runs through the static object below before main(), so no benchmark has to set the level
    // itself.
    BenchTransferLogLevel() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchTransferLogLevel;

// Runs one request of the engine to its end on the calling thread.
bool runEngine(CHTTPImpl& engine, const std::function<void()>& call)
{
    bool done = false;
    bool failed = true;
    // The handler refers to locals of this call while the engine is reused by later iterations.
    // The connection is kept so that it can be cut before returning; otherwise the next request
    // would write into a dead stack frame.
    QMetaObject::Connection connection =
        QObject::connect(&engine, &CHTTPImpl::requestFinished, [&](bool error) {
            done = true;
            failed = error;
        });
    // Started after connecting, so a requestFinished emitted during the call itself is not missed;
    // the wait below then ends at once.
    call();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return !failed;
}

// The peak starts at the first sample and is only raised, so the growth can't be negative. The
// divisor makes the unit MiB.
void reportMemory(benchmark::State& state, qint64 before, qint64 peak)
{
    state.counters["rss_growth_MB"] = double(peak - before) / (1024.0 * 1024.0);
}

void BM_EngineGetIntoFile(benchmark::State& state)
{
    // Created before the engine so that it is destroyed after it, as its destructor waits for an
    // open connection to end.
    BenchServer server(files().source);
    const QString target = files().dir.filePath(QStringLiteral("engine-get.bin"));
    CHTTPImpl engine;
    engine.setRequestUrl(CTransferUrl(QStringLiteral("http://127.0.0.1:%1/big").arg(server.port())));
    // Sampled once the source file, server and engine exist, so their memory is not counted as
    // growth of the transfer.
    const qint64 before = residentBytes();
    qint64 peak = before;
    qint64 nextSample = 0;
    QObject::connect(&engine, &CHTTPImpl::downloadProgress, [&](qlonglong bytes, qlonglong) {
        // The zero threshold lets the first report of an iteration through; after that a sample
        // needs another 64 MiB of progress.
        if (bytes < nextSample)
            return;
        nextSample = bytes + (64 << 20);
        peak = qMax(peak, residentBytes());
    });
    for (auto _ : state) {
        QFile file(target);
        // Truncating matters for the check below: bytes left by the previous iteration can't make
        // a short download look complete.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        nextSample = 0;
        // The size is compared as well, since a request may end without an error and still leave a
        // short file.
        if (!runEngine(engine, [&] { engine.get(CHTTPImpl::CDownloadRange(), &file); }) || file.size() != kSize) {
            state.SkipWithError("download failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    reportMemory(state, before, peak);
    QFile::remove(target);
}

void BM_EnginePutFromFile(benchmark::State& state)
{
    BenchServer server(files().source);
    CHTTPImpl engine;
    engine.setRequestUrl(CTransferUrl(QStringLiteral("http://127.0.0.1:%1/up").arg(server.port())));
    const qint64 before = residentBytes();
    qint64 peak = before;
    qint64 nextSample = 0;
    QObject::connect(&engine, &CHTTPImpl::uploadProgress, [&](qlonglong bytes, qlonglong) {
        if (bytes < nextSample)
            return;
        nextSample = bytes + (64 << 20);
        peak = qMax(peak, residentBytes());
    });
    for (auto _ : state) {
        // Opened anew for each iteration, so every upload starts at the first byte.
        QFile file(files().source);
        file.open(QIODevice::ReadOnly);
        nextSample = 0;
        // The server answers 201 only when it has read the announced body, so this status confirms
        // more than the missing error does.
        if (!runEngine(engine, [&] { engine.put(&file); }) || engine.getHttpStatusCode() != 201) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    reportMemory(state, before, peak);
}

// The reference: curl on the same server and route, timed as a whole process.
void runCurl(benchmark::State& state, const QStringList& arguments)
{
    BenchServer server(files().source);
    QStringList args = arguments;
    // Callers can't know the port, which exists only once the server runs. The replacement covers
    // all arguments, so the word PORT must stand nowhere else in them.
    args.replaceInStrings(QStringLiteral("PORT"), QString::number(server.port()));
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), args);
        // Waits without a time limit. The call also returns false when curl can't be started, so a
        // machine without it reports an error, not a speed.
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_CurlGetIntoFile(benchmark::State& state)
{
    const QString target = files().dir.filePath(QStringLiteral("curl-get.bin"));
    // The target lies in the same directory as the engine's, so both write to the same file
    // system. -sS hides the progress meter but keeps error messages.
    runCurl(state, {QStringLiteral("-sS"), QStringLiteral("-o"), target, QStringLiteral("http://127.0.0.1:PORT/big")});
    QFile::remove(target);
}

void BM_CurlPutFromFile(benchmark::State& state)
{
    // -T makes curl send the file with PUT, the branch of the server that the engine's upload
    // uses; the answer goes to /dev/null.
    runCurl(state, {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-T"),
                       files().source, QStringLiteral("http://127.0.0.1:PORT/up")});
}

} // namespace

// Each engine run is followed by its curl counterpart. The work of curl and the server is not in
// the main thread's CPU time, so the rates must come from real time.
BENCHMARK(BM_EngineGetIntoFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlGetIntoFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EnginePutFromFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlPutFromFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
