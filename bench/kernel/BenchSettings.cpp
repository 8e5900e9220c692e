// Natural sorting of list rows and setting readings from many threads.
#include <algorithm>

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "CSettings.h"
#include "CStringHelper.h"

namespace {

// The seed is fixed, so every call with the same count returns the same names in the same order
// and runs stay comparable.
QStringList benchSettingsNames(int count)
{
    // Names like those of a large folder: shared stems, numbers of varying
    // width, mixed case and a few blanks.
    static const char* const s_Stems[] = {"Report", "report", "IMG_", "scan ", "Invoice-", "photo", "Draft v", "notes"};
    static const char* const s_Suffixes[] = {".pdf", ".jpg", ".docx", "", ".txt", " (copy).pdf"};
    QStringList names;
    names.reserve(count);
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition. The picks below use the higher bits,
        // since the lowest bits of such a generator repeat after short periods. The first step
        // gives 87628868: stem 0, suffix 83 % 6 = 5 and number 76804, hence "Report76804
        // (copy).pdf".
        seed = seed * 1664525u + 1013904223u;
        const int stem = int(seed >> 28) % 8;
        const int suffix = int((seed >> 20) & 0xff) % 6;
        const quint32 number = (seed >> 4) % 100000;
        names.append(QLatin1String(s_Stems[stem]) + QString::number(number) + QLatin1String(s_Suffixes[suffix]));
    }
    return names;
}

void BM_NaturalCompareSort100k(benchmark::State& state)
{
    const QStringList names = benchSettingsNames(100000);
    for (auto _ : state) {
        // Each iteration must start from the unsorted order, or later ones would sort a sorted
        // list. The list detaches from names at the first begin(), so that copy is part of the
        // measured time.
        QStringList sorted = names;
        // std::sort needs a strict "less than"; accepting 0 as well would break its contract for
        // equal names.
        std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return CStringHelper::naturalCompare(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.first());
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_NaturalCompareSort100k)->Unit(benchmark::kMillisecond);

void BM_SettingsReadThreads(benchmark::State& state)
{
    CSettings* s = settings();
    // Each thread sums into its own local, so the benchmark adds no contended write to the
    // readings.
    qint64 sum = 0;
    for (auto _ : state) {
        sum += s->getInt(ESetting::PollInterval);
        sum += s->getBool(ESetting::UseBlocks) ? 1 : 0;
        benchmark::DoNotOptimize(s->getString(ESetting::TintColor));
        benchmark::DoNotOptimize(s->getDataPath());
    }
    benchmark::DoNotOptimize(sum);
    // Four readings per iteration.
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_SettingsReadThreads)->Threads(8)->UseRealTime();

} // namespace

namespace {

// Reads a single integer per iteration, which shows its cost apart from the string and path
// readings mixed in above.
void BM_SettingsReadIntThreads(benchmark::State& state)
{
    CSettings* s = settings();
    qint64 sum = 0;
    for (auto _ : state)
        sum += s->getInt(ESetting::PollInterval);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsReadIntThreads)->Threads(8)->UseRealTime();

} // namespace
