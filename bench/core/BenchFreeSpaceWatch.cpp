// One complete free-space check over 100 active Spaces on 3 volumes (the
// system's own figures, the data directory on one of them): the figure to
// hold against 10 ms.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/CDiskFreeSpaceCheck.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"

namespace {

constexpr quint32 kFirstSpaceOfBenchFreeSpace = 70001;
constexpr int kSpacesOfBenchFreeSpace = 100;

// Existing folders on up to three different volumes.
QStringList volumesOfBenchFreeSpace(const QString& temporary)
{
    QStringList folders;
    QList<dev_t> devices;
    for (const QString& candidate : {temporary, QStringLiteral("/dev/shm"), QStringLiteral("/run"),
             QStringLiteral("/proc"), QStringLiteral("/sys")}) {
        struct stat st {};
        if (::stat(QFile::encodeName(candidate).constData(), &st) != 0 || devices.contains(st.st_dev))
            continue;
        devices << st.st_dev;
        folders << candidate;
        if (folders.size() == 3)
            break;
    }
    return folders;
}

void BM_FreeSpaceCheck(benchmark::State& state)
{
    QTemporaryDir dir;
    const QStringList volumes = volumesOfBenchFreeSpace(dir.path());
    for (int i = 0; i < kSpacesOfBenchFreeSpace; ++i) {
        auto space = QSharedPointer<CSpace>::create(kFirstSpaceOfBenchFreeSpace + i);
        // The Spaces' folders exist: the check reads the volume of each.
        space->record().SpaceRoot = CPath(volumes.at(i % volumes.size()));
        space->record().Phase = CSpace::P_ACTIVE;
        spaceManager()->addSpace(space);
    }
    CDiskFreeSpaceCheck check;
    for (auto _ : state) {
        bool warnings = false;
        benchmark::DoNotOptimize(check.check(&warnings));
    }
    state.counters["volumes"] = benchmark::Counter(double(volumes.size()));
    for (int i = 0; i < kSpacesOfBenchFreeSpace; ++i)
        spaceManager()->forgetSpace(kFirstSpaceOfBenchFreeSpace + i);
}
BENCHMARK(BM_FreeSpaceCheck)->Unit(benchmark::kMillisecond);

} // namespace
