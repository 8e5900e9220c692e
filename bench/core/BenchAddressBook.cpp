// The address book under load: loading 10,000 rows, finding addresses among
// 10,000 entries, and the icon class and member names of an address over
// 100 Spaces of 100 members each.
#include <benchmark/benchmark.h>

#include "../common/QmBenchAddressBook.h"

namespace {

// Target: under 0.5 s for 10,000 rows.
void BM_LoadAddressBook(benchmark::State& state)
{
    BenchAddressBookDatabase database(static_cast<int>(state.range(0)), 0, 0);
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    for (auto _ : state) {
        userManager()->loadAddressBook();
        state.PauseTiming();
        QCoreApplication::processEvents(); // the queued change signals
        state.ResumeTiming();
    }
    if (userManager()->getAddressIDs().size() < state.range(0))
        state.SkipWithError("address book not loaded");
}
BENCHMARK(BM_LoadAddressBook)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Target: at least 50,000 look-ups per second among 10,000 entries.
void BM_FindAddressID(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BenchAddressBookDatabase database(count, 0, 0);
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    userManager()->loadAddressBook();
    QCoreApplication::processEvents();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << nameOfBenchAddressBook((i * 7919) % count);
    int next = 0;
    for (auto _ : state) {
        const quint32 id = userManager()->findAddressID(names.at(next), QString());
        if (id == 0) {
            state.SkipWithError("address missing");
            break;
        }
        benchmark::DoNotOptimize(id);
        next = (next + 1) % count;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindAddressID)->Arg(10000);

// Target: each under 1 ms per address with 100 Spaces of 100 members.
void BM_AddressTypeAndMemberNames(benchmark::State& state)
{
    BenchAddressBookDatabase database(100, 100, 100);
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    userManager()->loadAddressBook();
    QCoreApplication::processEvents();
    const QList<CUserAddress> addresses = userManager()->getAddresses();
    int next = 0;
    for (auto _ : state) {
        const CUserAddress& address = addresses.at(next);
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(address.getAddressType());
        } else {
            QStringList names;
            userManager()->getMemberNamesOfAddress(address.getID(), names);
            benchmark::DoNotOptimize(names.size());
        }
        next = (next + 1) % addresses.size();
    }
}
BENCHMARK(BM_AddressTypeAndMemberNames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
