// Folder listing with entry information beside the system's find on the same
// folder, and the copy of a large file by the file wrapper beside the
// system's cp on the same file. Everything made lives in one temporary folder
// that is removed at exit.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "fs/CDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"

namespace {

// The listing benchmarks use this number both to check a result and to count items, so the folder
// must hold exactly this many files.
constexpr int kBenchFsEntries = 10000;
// 256 shifted by 20 bits is 268435456 bytes, or 256 MiB.
constexpr qint64 kBenchFsCopyBytes = qint64(256) << 20;

QTemporaryDir& benchFsRoot()
{
    // Made at the first call and then shared; QTemporaryDir replaces the XXXXXX with characters
    // that make the name unique.
    static QTemporaryDir s_Dir(QDir::tempPath() + QStringLiteral("/quillmere-bench-XXXXXX"));
    return s_Dir;
}

// Fills the folder at the first call and returns the same path afterwards; the empty string marks
// that it has not been made yet. Callers ask for it before their loop, so the filling is not
// timed.
QString benchFsListingFolder()
{
    static QString s_Folder;
    if (s_Folder.isEmpty()) {
        s_Folder = benchFsRoot().filePath(QStringLiteral("listing"));
        QDir().mkpath(s_Folder);
        for (int i = 0; i < kBenchFsEntries; ++i) {
            // The number is padded to five digits, 42 giving entry-00042.txt, so that order by
            // name is also order by number.
            QFile file(s_Folder + QStringLiteral("/entry-%1.txt").arg(i, 5, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
    }
    return s_Folder;
}

// Works like benchFsListingFolder(): the first call writes the file, later calls return its path.
// The QFile closes at the end of the inner block, so all bytes are flushed before a copy starts.
QString benchFsLargeFile()
{
    static QString s_File;
    if (s_File.isEmpty()) {
        s_File = benchFsRoot().filePath(QStringLiteral("large.bin"));
        QFile file(s_File);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        // Only the low byte is kept, so the values run 0, 131, 6 and so on, repeating after 256
        // bytes.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 131);
        for (qint64 written = 0; written < kBenchFsCopyBytes; written += block.size())
            file.write(block);
    }
    return s_File;
}

void BM_ListFolderWithInfo(benchmark::State& state)
{
    const QString folder = benchFsListingFolder();
    qint64 total = 0;
    for (auto _ : state) {
        // The braces matter: with round brackets the line would declare a function taking a CPath
        // named folder.
        const CDir dir {CPath(folder)};
        const QList<CFileInfo> entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const CFileInfo& entry : entries) {
            // The sum, handed to DoNotOptimize() after the loop, keeps the size reads from being
            // dropped as unused.
            total += entry.size();
            benchmark::DoNotOptimize(entry.lastModifiedMs());
        }
        // A short listing would look fast, so the count is checked each time.
        if (entries.size() != kBenchFsEntries)
            state.SkipWithError("listing incomplete");
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kBenchFsEntries);
}
BENCHMARK(BM_ListFolderWithInfo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: find printing the name, size and modification time of every
// entry of the same folder (process start included, as a user would run it).
void BM_ListFolderWithFind(benchmark::State& state)
{
    const QString folder = benchFsListingFolder();
    for (auto _ : state) {
        QProcess find;
        // The depth limits leave out the folder itself and anything deeper, and the type leaves
        // regular files, to match the QDir::Files listings. The doubled backslash passes \n on to
        // find, which prints the line break itself.
        find.start(QStringLiteral("find"),
            {folder, QStringLiteral("-mindepth"), QStringLiteral("1"), QStringLiteral("-maxdepth"), QStringLiteral("1"),
                QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"), QStringLiteral("%f %s %T@\\n")});
        // The -1 turns off the default limit of 30 seconds. The wait also returns false if find
        // could not be started.
        if (!find.waitForFinished(-1) || find.exitCode() != 0) {
            state.SkipWithError("find failed");
            break;
        }
        const QByteArray out = find.readAllStandardOutput();
        // The file names contain no line breaks, so one line break stands for one entry.
        if (out.count('\n') != kBenchFsEntries)
            state.SkipWithError("find listing incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kBenchFsEntries);
}
// Real time is needed here because find does its work in another process, whose CPU time is not
// counted for this one.
BENCHMARK(BM_ListFolderWithFind)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListQDirOnly(benchmark::State& state)
{
    const QString folder = benchFsListingFolder();
    for (auto _ : state) {
        // Unlike the CDir listings, this one is not sorted, so its figure contains no ordering by
        // name.
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& entry : entries)
            benchmark::DoNotOptimize(entry.size());
    }
    state.SetItemsProcessed(state.iterations() * kBenchFsEntries);
}
BENCHMARK(BM_ListQDirOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the engine's attributes and case-exact existence of every entry.
void BM_ListFolderWithAttributes(benchmark::State& state)
{
    const QString folder = benchFsListingFolder();
    for (auto _ : state) {
        const CDir dir {CPath(folder)};
        // The filter and order are those of BM_ListFolderWithInfo, so the two can be compared; the
        // calls made for each entry differ.
        const QList<CFileInfo> entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const CFileInfo& entry : entries) {
            benchmark::DoNotOptimize(entry.size());
            benchmark::DoNotOptimize(entry.attributes());
            benchmark::DoNotOptimize(entry.exists(Qt::CaseSensitive, QDir::Files | QDir::NoDotAndDotDot));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchFsEntries);
}
BENCHMARK(BM_ListFolderWithAttributes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copies the large file to the target once an iteration; the removal of the
// copy is not timed.
template <typename Copy>
void benchFsCopyLoop(benchmark::State& state, const QString& targetName, const char* error, Copy copy)
{
    // The first benchmark to get here also creates the source, still outside the timing.
    const QString source = benchFsLargeFile();
    const QString target = benchFsRoot().filePath(targetName);
    for (auto _ : state) {
        if (!copy(source, target))
            state.SkipWithError(error);
        state.PauseTiming();
        // Each copy thus starts with no file at the target, however the copying function treats an
        // existing one.
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kBenchFsCopyBytes);
}

void BM_CopyLargeFileCFile(benchmark::State& state)
{
    benchFsCopyLoop(state, QStringLiteral("copy-cfile.bin"), "copy failed",
        [](const QString& source, const QString& target) { return CFile::copy(CPath(source), CPath(target)); });
}
// The fixed count bounds the work: five iterations copy 5 * 268435456 = 1342177280 bytes.
BENCHMARK(BM_CopyLargeFileCFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The copy that refuses a file being written (lease test and stamps).
void BM_CopyLargeFileCFileUnchanged(benchmark::State& state)
{
    benchFsCopyLoop(
        state, QStringLiteral("copy-unchanged.bin"), "copy failed", [](const QString& source, const QString& target) {
            // Any result other than CopySuccess counts as a failed copy.
            return CFile::copyUnchanged(CPath(source), CPath(target)) == CFile::CopySuccess;
        });
}
BENCHMARK(BM_CopyLargeFileCFileUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyLargeFileSystemCp(benchmark::State& state)
{
    benchFsCopyLoop(
        state, QStringLiteral("copy-cp.bin"), "cp failed", [](const QString& source, const QString& target) {
            // Waits for cp to end and returns its exit code, or a negative value if it crashed or
            // did not start, so only 0 is success. The paths go as separate arguments without a
            // shell and need no quoting.
            return QProcess::execute(QStringLiteral("cp"), {source, target}) == 0;
        });
}
BENCHMARK(BM_CopyLargeFileSystemCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
