// Path locks: one identifier locks an entry ten folders deep (the entry
// exclusive, its folders shared) and releases it again, with and without
// other identifiers holding sibling entries in the same folders.
#include <benchmark/benchmark.h>

#include "CSpacePathLockManager.h"

namespace {

CSpacePathLock deepLockOfBenchPathLocks(const QString& leaf)
{
    return CSpacePathLock(CSpacePathKey(1, CPath(QStringLiteral("/a/b/c/d/e/f/g/h/i/") + leaf), false),
                          CSpacePathLock::eExclusive);
}

void BM_PathLockTenLevels(benchmark::State& state)
{
    CSpacePathLockManager manager;
    // Other holders of the same folders: siblings of the locked entry.
    for (int i = 0; i < state.range(0); ++i) {
        const QByteArray holder = "other-" + QByteArray::number(i);
        if (!manager.lock(deepLockOfBenchPathLocks(QStringLiteral("sibling-%1").arg(i)), holder)) {
            state.SkipWithError("a sibling lock was refused");
            return;
        }
    }
    const CSpacePathLock request = deepLockOfBenchPathLocks(QStringLiteral("entry.txt"));
    const QByteArray identifier("group-1");
    for (auto _ : state) {
        if (!manager.lock(request, identifier)) {
            state.SkipWithError("the lock was refused");
            return;
        }
        manager.unlock(identifier);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pairs_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PathLockTenLevels)->Arg(0)->Arg(8);
