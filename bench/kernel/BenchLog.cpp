#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "CGlobal.h"
#include "CLog.h"

namespace {

// A log writing to a file of its own in a temporary folder.
class BenchLogFile
{
public:
    explicit BenchLogFile(int level)
        : m_Log(QStringLiteral("bench.log"))
    {
        m_Log.startWith(CPath(m_Dir.path()), level, CLog::eFile, CLog::eAppend, false);
    }
    CLog& log() { return m_Log; }

private:
    CLog m_Log;
    QTemporaryDir m_Dir;
};

// A statement below the level: one load and one comparison.
void BM_LogSuppressedStatement(benchmark::State& state)
{
    BenchLogFile file(3);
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
    BenchLogFile file(4);
    int value = 0;
    for (auto _ : state) {
        LOG_INFO << "transfer finished for" << value++ << "bytes";
    }
    state.SetItemsProcessed(state.iterations());
    file.log().stop();
}
BENCHMARK(BM_LogLinesToFile);

} // namespace
