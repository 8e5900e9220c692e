// The Space list: 500 Spaces of five members each, the local member first,
// fetched as the active list's rows on the fetcher's side (target: under
// 100 ms per fetch); beside it, as the reference, the same Spaces only looked
// up through the Space manager (what any fetch costs at least).
#include <memory>

#include <benchmark/benchmark.h>

#include "../common/QmBenchAddressBook.h"
#include "app/CStartUp.h"
#include "models/CSpaceListModel.h"
#include "models/CSpaceModelDataFetcher.h"

namespace {

constexpr int kSpaces = 500;
constexpr int kMembers = 5;

// The seeded Spaces with names and URLs; null (the benchmark skipped) when
// seeding failed.
std::unique_ptr<BenchAddressBookDatabase> spacesOf(benchmark::State& state, int spaces = kSpaces,
                                                   int members = kMembers)
{
    CStartUp::setApplicationState(CStartUp::eRunning);
    auto database = std::make_unique<BenchAddressBookDatabase>(spaces * members, spaces, members, true);
    if (!database->loadAddressBook()) {
        state.SkipWithError("database not seeded");
        return nullptr;
    }
    for (int s = 0; s < spaces; ++s) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(kFirstSpaceOfBenchAddressBook + s);
        if (!space) {
            state.SkipWithError("Space missing");
            return nullptr;
        }
        space->record().OriginalName = QStringLiteral("Space %1").arg(s);
        space->record().SpaceURL = CTransferUrl(QStringLiteral("kx2://%1:pw@host.example/spaces/%1").arg(s));
    }
    return database;
}

void BM_SpaceListFetch(benchmark::State& state)
{
    const auto database = spacesOf(state);
    if (!database)
        return;
    CSpaceModelDataFetcher fetcher;
    CFetchRequest request(CFetchInfo::FullFetch);
    request.setKey(QVariant::fromValue(SpaceFilterData {CSpaceListModel::ActiveSpaces, 0}));
    for (auto _ : state) {
        const CModelDataList rows = fetcher.fetch(request).modelDataList();
        if (rows.size() != kSpaces) {
            state.SkipWithError("rows missing");
            break;
        }
    }
    state.counters["rows"] = kSpaces;
}
BENCHMARK(BM_SpaceListFetch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SpaceLookupReference(benchmark::State& state)
{
    const auto database = spacesOf(state);
    if (!database)
        return;
    for (auto _ : state) {
        for (const quint32 id : spaceManager()->getSpaceIDs())
            benchmark::DoNotOptimize(spaceManager()->getSpace(id, 0, __FILE__, __LINE__));
    }
}
BENCHMARK(BM_SpaceLookupReference)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
