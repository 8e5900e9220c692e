// Moving a data directory of 1 GiB of mixed files (large packages, middling
// and small files) to another folder, beside cp -r copying the same tree in
// the same run. On one file system the move renames the data entries (with
// its record synced first and the renames synced before the switch); the
// second case forces the way taken towards another file system: it copies,
// syncs the new volume, switches the settings and removes the old copy. cp
// only copies, and its copy is removed untimed before its pages ever reach
// the disk; cp -r followed by rm -r of the source, back and forth, is the
// reference of the copying move. Every run starts with the tree on disk (an
// untimed sync), as an old data directory lies. The progress listener counts
// the values it hears.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include "CSettingData.h"
#include "CSettings.h"
#include "core/CAppDataManager.h"
#include "fs/IDataDirectoryTree.h"

namespace {

constexpr qint64 kMiBOfBenchDataMove = 1048576;

bool writeOfBenchDataMove(const QString& path, qint64 size, char fill)
{
    if (!QDir().mkpath(path.section(QLatin1Char('/'), 0, -2)))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(int(qMin<qint64>(size, kMiBOfBenchDataMove)), fill);
    for (qint64 written = 0; written < size;) {
        const qint64 n = qMin<qint64>(block.size(), size - written);
        if (file.write(block.constData(), n) != n)
            return false;
        written += n;
    }
    return true;
}

// 12 x 64 MiB, 1,500 x 128 KiB and 16,000 x 4 KiB: about 1 GiB in 17,512
// files, spread over the data entries as a used data directory has them.
bool fillOfBenchDataMove(const QString& folder)
{
    if (!writeOfBenchDataMove(folder + QStringLiteral("/quillmere.sqlite"), 8 * kMiBOfBenchDataMove, 'd'))
        return false;
    for (int i = 0; i < 12; ++i) {
        if (!writeOfBenchDataMove(folder + QStringLiteral("/versionCache/big/%1.pkg").arg(i), 64 * kMiBOfBenchDataMove,
                char('a' + i)))
            return false;
    }
    for (int i = 0; i < 1500; ++i) {
        if (!writeOfBenchDataMove(folder + QStringLiteral("/offlineCache/%1/%2.bin").arg(i % 30).arg(i), 131072,
                char('k' + i % 7)))
            return false;
    }
    for (int i = 0; i < 16000; ++i) {
        if (!writeOfBenchDataMove(folder + QStringLiteral("/snapshots/%1/%2/%3.snap").arg(i % 10).arg(i % 170).arg(i),
                4096, char('s' + i % 5)))
            return false;
    }
    return true;
}

// Untimed: the tree to move lies on disk, as an old data directory does, and
// no earlier run's writeback is left to slow this one down.
void benchDataMoveSettle(benchmark::State& state)
{
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

// The registered trees, as they are across two file systems: never renamed.
class CopyingTreeOfBenchDataMove : public IDataDirectoryTree
{
public:
    explicit CopyingTreeOfBenchDataMove(IDataDirectoryTree* real) : m_Real(real) {}
    qint64 measure(const CPath& folder, const QStringList& names) override { return m_Real->measure(folder, names); }
    bool copy(const CPath& source, const CPath& target, const Progress& progress) override
    {
        return m_Real->copy(source, target, progress);
    }
    bool removeEntries(const CPath& folder, const QStringList& names, const Progress& progress) override
    {
        return m_Real->removeEntries(folder, names, progress);
    }

private:
    IDataDirectoryTree* m_Real;
};

void moveOfBenchDataMove(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("A"));
    const QString b = dir.filePath(QStringLiteral("B"));
    if (!dir.isValid() || !fillOfBenchDataMove(a)) {
        state.SkipWithError("cannot write the data directory");
        return;
    }
    CAppDataManager manager;
    qint64 heard = 0;
    QObject::connect(&manager, &CAppDataManager::moveProgress, [&heard](int, int) { ++heard; });
    QString from = a;
    QString to = b;
    for (auto _ : state) {
        benchDataMoveSettle(state);
        settings()->setSetting(ESetting::DataPath, from);
        settings()->setSetting(ESetting::NewDataPath, to);
        const QString answer = manager.moveDataDirectoryToNewDataDirectory();
        if (!answer.isEmpty() || settings()->getDataPath() != CPath(to)) {
            state.SkipWithError(qPrintable(QStringLiteral("move failed: ") + answer));
            break;
        }
        std::swap(from, to);
    }
    state.SetBytesProcessed(state.iterations() * 1032 * kMiBOfBenchDataMove);
    state.counters["progress_values_per_move"]
        = benchmark::Counter(double(heard) / double(qMax<qint64>(1, state.iterations())));
    settings()->resetSetting(ESetting::DataPath);
    settings()->resetSetting(ESetting::NewDataPath);
    settings()->resetSetting(ESetting::CleanupDataPath);
}

void BM_MoveDataDirectory(benchmark::State& state)
{
    moveOfBenchDataMove(state);
}
BENCHMARK(BM_MoveDataDirectory)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_MoveDataDirectoryToAnotherFileSystem(benchmark::State& state)
{
    IDataDirectoryTree* real = IDataDirectoryTree::current();
    CopyingTreeOfBenchDataMove copying(real);
    IDataDirectoryTree::setOverride(&copying);
    moveOfBenchDataMove(state);
    IDataDirectoryTree::setOverride(real);
}
BENCHMARK(BM_MoveDataDirectoryToAnotherFileSystem)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// The reference: cp -r of the same tree; the copy is removed untimed.
void BM_MoveDataDirectory_CpReference(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("A"));
    const QString b = dir.filePath(QStringLiteral("B"));
    if (!dir.isValid() || !fillOfBenchDataMove(a)) {
        state.SkipWithError("cannot write the data directory");
        return;
    }
    for (auto _ : state) {
        benchDataMoveSettle(state);
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), a, b}) != 0) {
            state.SkipWithError("cp failed");
            break;
        }
        state.PauseTiming();
        QDir(b).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 1032 * kMiBOfBenchDataMove);
}
BENCHMARK(BM_MoveDataDirectory_CpReference)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// The fair reference: a move by cp -r and rm -r of the old tree, back and forth.
void BM_MoveDataDirectory_CpRmReference(benchmark::State& state)
{
    QTemporaryDir dir;
    QString from = dir.filePath(QStringLiteral("A"));
    QString to = dir.filePath(QStringLiteral("B"));
    if (!dir.isValid() || !fillOfBenchDataMove(from)) {
        state.SkipWithError("cannot write the data directory");
        return;
    }
    for (auto _ : state) {
        benchDataMoveSettle(state);
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to}) != 0
            || QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-r"), from}) != 0) {
            state.SkipWithError("cp or rm failed");
            break;
        }
        std::swap(from, to);
    }
    state.SetBytesProcessed(state.iterations() * 1032 * kMiBOfBenchDataMove);
}
BENCHMARK(BM_MoveDataDirectory_CpRmReference)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

} // namespace
