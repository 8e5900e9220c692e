// The HTTP job machine on loopback: 1 GB through CHttpProtocol::download into
// a file in one request (target: at least 200 MB/s, RSS growth under 10 MB)
// and in blocks of 256000 bytes (target: at least 30 MB/s). curl's figure on
// the same server is BM_CurlGetIntoFile of this binary.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include "BenchHttpServer.h"
#include "CSettings.h"
#include "transfer/CHttpProtocol.h"

namespace {

using namespace qmbench;

// Both benchmarks run through here and differ only in useBlocks. The settings are process-wide, so
// they are set before the protocol object exists and reset on the way out.
void runProtocolDownload(benchmark::State& state, bool useBlocks)
{
    settings()->setSetting(ESetting::UseBlocks, useBlocks);
    // 1,000,000,000 bytes make 3906 blocks of 256000 and a last one of 64000, so a short final
    // block is part of the run.
    settings()->setSetting(ESetting::BlockSize, 256000);
    // Declared before the protocol object and so destroyed after it: the server's destructor joins
    // a thread that may still be waiting on a connection the client holds open.
    BenchServer server(files().source);
    const QString target = files().dir.filePath(QStringLiteral("protocol-get.bin"));
    CHttpProtocol protocol;
    const CTransferUrl url(QStringLiteral("http://127.0.0.1:%1/big").arg(server.port()));
    const qint64 before = residentBytes();
    qint64 peak = before;
    qint64 nextSample = 0;
    QObject::connect(&protocol, &CHttpProtocol::downloadProgress, [&](qlonglong bytes, qlonglong) {
        if (bytes < nextSample)
            return;
        // Reading the memory figure costs a file read, so it is taken at most once per 64 MiB of
        // reported progress, about 15 times in 1 GB.
        nextSample = bytes + (64 << 20);
        peak = qMax(peak, residentBytes());
    });
    bool done = false;
    bool failed = false;
    QObject::connect(&protocol, &CHttpProtocol::requestFinished, [&](bool error) {
        done = true;
        failed = error;
    });
    for (auto _ : state) {
        QFile file(target);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Without this reset the threshold left by one iteration would suppress the samples of the
        // next.
        nextSample = 0;
        done = false;
        protocol.download(url, &file, 60000);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (failed || file.size() != kSize) {
            state.SkipWithError("download failed");
            // Leaves the loop instead of returning, so the target file is removed and the settings
            // are reset after a failure too.
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    state.counters["rss_growth_MB"] = double(peak - before) / (1024.0 * 1024.0);
    QFile::remove(target);
    settings()->resetSetting(ESetting::UseBlocks);
    settings()->resetSetting(ESetting::BlockSize);
}

void BM_ProtocolDownloadIntoFile(benchmark::State& state)
{
    runProtocolDownload(state, false);
}

void BM_ProtocolDownloadInBlocks(benchmark::State& state)
{
    runProtocolDownload(state, true);
}

} // namespace

// Real time is used because the server thread and waits for the socket do not show in the CPU time
// of the main thread.
BENCHMARK(BM_ProtocolDownloadIntoFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ProtocolDownloadInBlocks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
