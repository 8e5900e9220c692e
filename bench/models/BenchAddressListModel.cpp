// The address book as a list: 5,000 addresses, each a member of one of 200
// Spaces of 25 members, fetched with their shared-Space counts. Target: under
// 200 ms per fetch. Beside it, as the reference of one walk over the Spaces
// per row, the user manager's icon class of every address.
#include <memory>

#include <benchmark/benchmark.h>

#include "../common/QmBenchAddressBook.h"
#include "app/CStartUp.h"
#include "models/CAddressListModel.h"
#include "models/CAddressModelDataFetcher.h"

namespace {

constexpr int kAddresses = 5000;
constexpr int kSpaces = 200;

// The seeded, loaded address book; null (the benchmark skipped) when that failed.
std::unique_ptr<BenchAddressBookDatabase> addressBookOf(benchmark::State& state)
{
    CStartUp::setApplicationState(CStartUp::eRunning);
    auto database = std::make_unique<BenchAddressBookDatabase>(kAddresses, kSpaces, kAddresses / kSpaces, true);
    if (database->loadAddressBook())
        return database;
    state.SkipWithError("database not seeded");
    return nullptr;
}

void BM_AddressBookFetch(benchmark::State& state)
{
    const auto database = addressBookOf(state);
    if (!database)
        return;
    CAddressModelDataFetcher fetcher;
    const CFetchRequest request(CFetchInfo::FullFetch);
    int shared = 0;
    for (auto _ : state) {
        const CModelDataList rows = fetcher.fetch(request).modelDataList();
        if (rows.size() < kAddresses) {
            state.SkipWithError("rows missing");
            break;
        }
        state.counters["rows"] = rows.size();
        shared = 0;
        for (const CModelData& row : rows)
            shared += row.value(CAddressListModel::SpaceCount).toInt() > 0;
    }
    state.counters["rows_in_a_space"] = shared;
}
BENCHMARK(BM_AddressBookFetch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AddressTypePerAddressReference(benchmark::State& state)
{
    const auto database = addressBookOf(state);
    if (!database)
        return;
    const QList<CUserAddress> addresses = userManager()->getAddresses();
    for (auto _ : state)
        for (const CUserAddress& address : addresses)
            benchmark::DoNotOptimize(address.getAddressType());
}
BENCHMARK(BM_AddressTypePerAddressReference)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
