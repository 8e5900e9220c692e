#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "CGlobal.h"
#include "CLog.h"

namespace {

// A statement below the level: one load and one comparison.
void BM_LogSuppressedStatement(benchmark::State& state)
{
    CLog log(QStringLiteral("bench.log"));
    QTemporaryDir dir;
    log.startWith(CPath(dir.path()), 3, CLog::eFile, CLog::eAppend, false);
    int value = 0;
    for (auto _ : state) {
        LOG_DEBUG << "suppressed" << value;
        benchmark::DoNotOptimize(++value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogSuppressedStatement);

// Admitted lines written to a log file, each flushed to the kernel.
void BM_LogLinesToFile(benchmark::State& state)
{
    CLog log(QStringLiteral("bench.log"));
    QTemporaryDir dir;
    log.startWith(CPath(dir.path()), 4, CLog::eFile, CLog::eAppend, false);
    int value = 0;
    for (auto _ : state) {
        LOG_INFO << "transfer finished for" << value++ << "bytes";
    }
    state.SetItemsProcessed(state.iterations());
    log.stop();
}
BENCHMARK(BM_LogLinesToFile);

} // namespace
