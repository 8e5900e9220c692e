// The list models under load: an unchanged 10,000-row result taken in (no row
// signal may come), 10,000 names sorted by collation keys, and a first
// listing of 5,000 rows. Qt's own sorting proxy sorts the same names beside
// ours as the reference.
#include <memory>

#include <benchmark/benchmark.h>

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include "models/CDataListModel.h"

namespace {

// Measures how CDataListModel takes in and sorts rows, using a minimal subclass that sorts by
// name. benchRows() makes the data, benchResult() wraps it as a full fetch, and onNewData() merges
// it into the model; the sorting benchmark calls dataSort() directly instead. Q_OBJECT in a source
// file is why the moc output is included at the end.
class BenchListModel : public CDataListModel
{
    Q_OBJECT

public:
    // Q_ENUM puts the roles into the staticMetaObject that the constructor hands to
    // makeRoleNames(). Renaming Name also means changing the string in sortsAsText(), since both
    // overloads must agree on the one text role.
    enum Role { ItemID = 3, Name = 4, Size = 5, Modified = 6 };
    Q_ENUM(Role)

    BenchListModel()
        : CDataListModel(QStringLiteral("bench"), makeRoleNames(staticMetaObject, QStringLiteral("bench")), nullptr,
                         AlphabeticalAsc, SSID_None)
    { }

protected:
    int sortRole() const override { return Name; }
    bool sortsAsText(const QString& roleName) const override { return roleName == QLatin1String("bench_name"); }
    bool sortsAsText(int role) const override { return role == Name; }
};

// The word comes from i % 8 and the number from i / 8, so no two indexes share a name: 17 gives
// "photo 2 v4.txt".
QString benchName(int i)
{
    // Names as people give them: words, numbers inside, mixed case.
    static const char* const kWords[] = {"Report", "photo", "Invoice", "draft", "Notes", "budget", "Plan", "scan"};
    return QStringLiteral("%1 %2 v%3.txt").arg(QLatin1String(kWords[i % 8])).arg(i / 8).arg(i % 13);
}

// Rows as a fetcher delivers them: new maps on every call.
CModelDataList benchRows(int count)
{
    CModelDataList rows;
    rows.reserve(count);
    // Multiplying by the prime 7919 scrambles the names yet uses each index once, as long as count
    // is not a multiple of 7919: for 10,000 rows the indexes run 0, 7919, 5838, 3757. The product
    // is an int, so count has to stay below about 271,000.
    for (int i = 0; i < count; ++i)
        rows.append(CModelData{{BenchListModel::ItemID, i},
                               {BenchListModel::Name, benchName((i * 7919) % count)},
                               {BenchListModel::Size, qint64(i) * 1024},
                               {BenchListModel::Modified, 1.6e12 + i}});
    return rows;
}

CFetchResult benchResult(const CModelDataList& rows)
{
    CFetchResult result(CFetchInfo::FullFetch, QVariant());
    result.setModelDataList(rows);
    return result;
}

void BM_MergeUnchangedResult(benchmark::State& state)
{
    const int count = int(state.range(0));
    BenchListModel model;
    // Fills the model before the signals are connected, so this first insertion isn't counted.
    model.onNewData(benchResult(benchRows(count)));
    int rowSignals = 0;
    const auto countSignal = [&rowSignals] { ++rowSignals; };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, countSignal);
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, countSignal);
    QObject::connect(&model, &QAbstractItemModel::dataChanged, countSignal);
    QObject::connect(&model, &QAbstractItemModel::modelReset, countSignal);
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew and untimed on each pass. A copy of the first rows would share their data,
        // and comparing them could then end early without looking at the values.
        const CFetchResult result = benchResult(benchRows(count));
        state.ResumeTiming();
        model.onNewData(result);
    }
    state.counters["row_signals"] = rowSignals;
    if (rowSignals != 0)
        state.SkipWithError("an unchanged result announced rows");
}
BENCHMARK(BM_MergeUnchangedResult)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortNamesByCollationKeys(benchmark::State& state)
{
    const int count = int(state.range(0));
    BenchListModel model;
    const CModelDataList rows = benchRows(count);
    for (auto _ : state) {
        // dataSort() reorders in place, so each pass needs a copy in the scrambled order; the cost
        // of copying is part of the time.
        CModelDataList sorted = rows;
        model.dataSort(sorted, BenchListModel::Name, Qt::AscendingOrder);
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(BM_SortNamesByCollationKeys)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reference: Qt's sorting proxy over the same names, numeric collation.
void BM_ReferenceProxySortNames(benchmark::State& state)
{
    const int count = int(state.range(0));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << benchName((i * 7919) % count);
    QStringListModel source(names);
    for (auto _ : state) {
        // A new proxy per pass, because one that is already sorted would have nothing left to do.
        QSortFilterProxyModel proxy;
        proxy.setSortLocaleAware(true);
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(&source);
        proxy.sort(0);
        // The proxy builds its row mapping on demand, so asking for the row count makes the
        // sorting happen inside the timed loop.
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_ReferenceProxySortNames)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FirstListing(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<BenchListModel>();
        const CFetchResult result = benchResult(benchRows(count));
        state.ResumeTiming();
        model->onNewData(result);
        benchmark::DoNotOptimize(model->rowCount());
        // The model is held by pointer so that it can be destroyed while the clock stands still.
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstListing)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

#include "BenchListModels.moc"
