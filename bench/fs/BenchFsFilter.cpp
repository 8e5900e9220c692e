// The ignore filter over the entries of a walk: each whole path matched
// (as the scanner did) beside the per-walk cache, for a tree whose file names
// repeat in every folder (as in the full-scan benchmark) and for one where no
// two names are alike.
#include <benchmark/benchmark.h>

#include <QPair>
#include <QStringList>
#include <QVector>

#include "fs/CFSFilter.h"
#include "fs/CFSFilterCache.h"

namespace {

constexpr int kBenchFilterFolders = 10000;
constexpr int kBenchFilterFilesPerFolder = 10;

// Folder keys and names as a walk hands them over.
const QVector<QPair<QString, QString>>& benchFilterEntries(bool uniqueNames)
{
    static QVector<QPair<QString, QString>> s_Entries[2];
    QVector<QPair<QString, QString>>& entries = s_Entries[uniqueNames ? 1 : 0];
    if (entries.isEmpty()) {
        for (int d = 0; d < kBenchFilterFolders; ++d) {
            const QString folderKey = QStringLiteral("/d%1/s%2/").arg(d / 100).arg(d % 100);
            for (int f = 0; f < kBenchFilterFilesPerFolder; ++f) {
                const QString name = uniqueNames ? QStringLiteral("report-%1-%2.txt").arg(d).arg(f)
                                                 : QStringLiteral("f%1.txt").arg(f);
                entries.append({folderKey, name});
            }
        }
    }
    return entries;
}

void BM_FilterWholePaths(benchmark::State& state)
{
    const CFSFilter filter;
    const auto& entries = benchFilterEntries(state.range(0) != 0);
    for (auto _ : state) {
        int ignored = 0;
        for (const auto& entry : entries)
            ignored += filter.match(entry.first + entry.second) ? 1 : 0;
        benchmark::DoNotOptimize(ignored);
    }
    state.SetItemsProcessed(state.iterations() * entries.size());
}
BENCHMARK(BM_FilterWholePaths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FilterCachePerWalk(benchmark::State& state)
{
    const CFSFilter filter;
    const auto& entries = benchFilterEntries(state.range(0) != 0);
    for (auto _ : state) {
        CFSFilterCache cache(filter); // one per walk, as the scanner makes it
        int ignored = 0;
        for (const auto& entry : entries)
            ignored += cache.match(entry.first, entry.second) ? 1 : 0;
        benchmark::DoNotOptimize(ignored);
    }
    state.SetItemsProcessed(state.iterations() * entries.size());
}
BENCHMARK(BM_FilterCachePerWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
