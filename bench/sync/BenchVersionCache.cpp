// The version cache beside the system's tools on the same data: additions of
// a large file at compression level 1, at the default level and stored (cp of
// the same file beside it, md5sum for the digest), of a random file without
// rules (the compressibility probe stores it) and deflated by a rule, small-file additions with
// their syncs on tmpfs and on disk (also into packages that hold a large
// entry), blob encryption and decryption (openssl beside them) and a clean-up
// run over 100,000 package records. Everything lives in temporary folders
// removed at exit.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/CCreateDatabase.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "sync/CArchiveManager.h"
#include "sync/CCleanupArchiveTask.h"
#include "sync/CVersionCache.h"

namespace {

constexpr qint64 kBenchLargeBytes = qint64(64) << 20;
constexpr int kCompressionSetting = 35;
const QByteArray kBenchSpace("BENCHSPACE0000000000000000000001");
const QByteArray kBenchKey(32, 'k');

QTemporaryDir& benchRoot()
{
    static QTemporaryDir s_Dir(QDir::tempPath() + QStringLiteral("/quillmere-bench-XXXXXX"));
    return s_Dir;
}

// A database with the program's schema, started once.
void benchDatabase()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    const QString folder = benchRoot().filePath(QStringLiteral("db"));
    QDir().mkpath(folder);
    CDBConnectionPool::removeAll();
    CDataBase::configure(folder);
    dataBase()->startUp();
    CCreateDatabase create;
    create.createTables();
    create.createIndexes();
    archiveManager()->loadPackageTotals(true);
}

// Text of random words, which compresses about as documents do (about 3:1).
QString benchLargeFile()
{
    static QString s_File;
    if (s_File.isEmpty()) {
        s_File = benchRoot().filePath(QStringLiteral("large.bin"));
        QFile file(s_File);
        file.open(QIODevice::WriteOnly);
        QRandomGenerator rng(7);
        QList<QByteArray> words;
        for (int w = 0; w < 500; ++w) {
            QByteArray word;
            const int length = 2 + static_cast<int>(rng.bounded(9));
            for (int c = 0; c < length; ++c)
                word.append(char('a' + rng.bounded(26)));
            words << word;
        }
        QByteArray block;
        qint64 written = 0;
        while (written < kBenchLargeBytes) {
            block.clear();
            while (block.size() < (1 << 20))
                block.append(words.at(static_cast<int>(rng.bounded(words.size())))).append(rng.bounded(12) ? ' ' : '\n');
            block.truncate(static_cast<int>(qMin<qint64>(block.size(), kBenchLargeBytes - written)));
            file.write(block);
            written += block.size();
        }
    }
    return s_File;
}

// Rules that give every file the level, or none for the default.
void benchCompressionLevel(int level)
{
    const QString rules = benchRoot().filePath(QStringLiteral("rules-%1.txt").arg(level));
    QFile file(rules);
    file.open(QIODevice::WriteOnly);
    if (level >= 0)
        file.write(QStringLiteral("level=%1:*\n").arg(level).toLatin1());
    file.close();
    settings()->setSetting(kCompressionSetting, rules);
    archiveManager()->reloadPaths();
}

// Random bytes, as encrypted or already-compressed files are to deflate.
constexpr qint64 kBenchRandomBytes = qint64(16) << 20;
QString benchRandomFile()
{
    static QString s_File;
    if (s_File.isEmpty()) {
        s_File = benchRoot().filePath(QStringLiteral("random.bin"));
        QFile file(s_File);
        file.open(QIODevice::WriteOnly);
        QRandomGenerator rng(11);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 written = 0; written < kBenchRandomBytes; written += block.size()) {
            rng.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    return s_File;
}

bool benchRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void benchCopyIn(benchmark::State& state, int level, bool random = false)
{
    benchDatabase();
    benchCompressionLevel(level);
    const QString source = random ? benchRandomFile() : benchLargeFile();
    const qint64 bytes = random ? kBenchRandomBytes : kBenchLargeBytes;
    CVersionCache cache(1, kBenchSpace, CPath(benchRoot().filePath(QStringLiteral("cache-large"))));
    int n = 0;
    for (auto _ : state) {
        QByteArray package;
        const QByteArray entry = QStringLiteral("%1").arg(++n, 32, 10, QLatin1Char('0')).toLatin1();
        if (!cache.copyIn(archiveManager(), CPath(source), entry, &package, nullptr, true)) {
            state.SkipWithError("copyIn failed");
            break;
        }
        state.PauseTiming();
        cache.remove(package, true);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    settings()->resetSetting(kCompressionSetting);
    archiveManager()->reloadPaths();
}

void BM_CopyInLevel1(benchmark::State& state)
{
    benchCopyIn(state, 1);
}
BENCHMARK(BM_CopyInLevel1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyInDefaultLevel(benchmark::State& state)
{
    benchCopyIn(state, -1);
}
BENCHMARK(BM_CopyInDefaultLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyInStored(benchmark::State& state)
{
    benchCopyIn(state, 0);
}
BENCHMARK(BM_CopyInStored)->Unit(benchmark::kMillisecond)->UseRealTime();

// Random content without rules: the probe finds deflate not worth it.
void BM_CopyInRandomNoRules(benchmark::State& state)
{
    benchCopyIn(state, -1, true);
}
BENCHMARK(BM_CopyInRandomNoRules)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same content deflated at the default level by a rule, as every file
// without a rule was before the probe.
void BM_CopyInRandomDeflated(benchmark::State& state)
{
    benchCopyIn(state, 6, true);
}
BENCHMARK(BM_CopyInRandomDeflated)->Unit(benchmark::kMillisecond)->UseRealTime();

// The references: cp of the same file, with and without its sync, and md5sum
// of it (a stored addition digests what it copies).
void BM_CopyWithCp(benchmark::State& state)
{
    const QString source = benchLargeFile();
    const QString target = benchRoot().filePath(QStringLiteral("cp-target"));
    for (auto _ : state) {
        if (!benchRun(QStringLiteral("cp"), {source, target}))
            state.SkipWithError("cp failed");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kBenchLargeBytes);
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy that reaches the disk, as a stored addition does before it reports.
void BM_CopyWithCpAndSync(benchmark::State& state)
{
    const QString source = benchLargeFile();
    const QString target = benchRoot().filePath(QStringLiteral("cp-sync-target"));
    for (auto _ : state) {
        if (!benchRun(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp \"$1\" \"$2\" && sync \"$2\""),
                                             QStringLiteral("sh"), source, target}))
            state.SkipWithError("cp or sync failed");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kBenchLargeBytes);
}
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DigestWithMd5sum(benchmark::State& state)
{
    const QString source = benchLargeFile();
    for (auto _ : state) {
        if (!benchRun(QStringLiteral("md5sum"), {source}))
            state.SkipWithError("md5sum failed");
    }
    state.SetBytesProcessed(state.iterations() * kBenchLargeBytes);
}
BENCHMARK(BM_DigestWithMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small files, each addition synced at every step; arg 0 on tmpfs, 1 on disk;
// second arg 1: each package first holds a 1.5 MB entry (what an addition
// backs up grows with the package only where it copies more than the tail).
void BM_SmallFileAdditions(benchmark::State& state)
{
    benchDatabase();
    const bool onDisk = state.range(0) == 1;
    const bool afterLarge = state.range(1) == 1;
    QTemporaryDir place(onDisk ? benchRoot().filePath(QStringLiteral("small-XXXXXX"))
                               : QStringLiteral("/dev/shm/quillmere-bench-XXXXXX"));
    if (!place.isValid()) {
        state.SkipWithError("no folder for the cache");
        return;
    }
    const QString source = place.filePath(QStringLiteral("small.txt"));
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4096, 's'));
    }
    const QString large = place.filePath(QStringLiteral("large.bin"));
    if (afterLarge) {
        QFile file(large);
        file.open(QIODevice::WriteOnly);
        QByteArray data(1500000, Qt::Uninitialized);
        QRandomGenerator rng(7);
        rng.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        file.write(data);
    }
    CVersionCache cache(1, kBenchSpace, CPath(place.filePath(QStringLiteral("cache"))));
    int n = 0;
    QByteArray filled;
    for (auto _ : state) {
        if (afterLarge && (filled.isEmpty() || cache.currentPackageID() != filled)) {
            state.PauseTiming();
            QByteArray package;
            const QByteArray entry = QStringLiteral("%1").arg(++n, 32, 10, QLatin1Char('0')).toLatin1();
            if (!cache.copyIn(nullptr, CPath(large), entry, &package, nullptr, false)) {
                state.SkipWithError("copyIn of the large file failed");
                break;
            }
            filled = package;
            state.ResumeTiming();
        }
        QByteArray package;
        const QByteArray entry = QStringLiteral("%1").arg(++n, 32, 10, QLatin1Char('0')).toLatin1();
        if (!cache.copyIn(nullptr, CPath(source), entry, &package, nullptr, false)) {
            state.SkipWithError("copyIn failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallFileAdditions)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A stored package of the large file, for the blob benchmarks.
QByteArray benchBlobPackage(CVersionCache& cache)
{
    static QByteArray s_Package;
    if (s_Package.isEmpty()) {
        benchCompressionLevel(0);
        cache.copyIn(archiveManager(), CPath(benchLargeFile()), QByteArray(32, '1'), &s_Package, nullptr, true);
        settings()->resetSetting(kCompressionSetting);
        archiveManager()->reloadPaths();
    }
    return s_Package;
}

CVersionCache& benchBlobCache()
{
    static CVersionCache s_Cache(1, kBenchSpace, CPath(benchRoot().filePath(QStringLiteral("cache-blob"))));
    return s_Cache;
}

void BM_BlobEncrypt(benchmark::State& state)
{
    benchDatabase();
    CVersionCache& cache = benchBlobCache();
    const QByteArray package = benchBlobPackage(cache);
    const CPath blob(benchRoot().filePath(QStringLiteral("blob")));
    qint64 size = 0;
    for (auto _ : state) {
        bool exists = false;
        QByteArray md5;
        if (!cache.encryptBlob(package, blob, kBenchKey, &md5, &exists, &size) || !exists)
            state.SkipWithError("encryption failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_BlobEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlobDecrypt(benchmark::State& state)
{
    benchDatabase();
    CVersionCache& cache = benchBlobCache();
    const QByteArray package = benchBlobPackage(cache);
    const CPath blob(benchRoot().filePath(QStringLiteral("blob")));
    bool exists = false;
    qint64 size = 0;
    cache.encryptBlob(package, blob, kBenchKey, nullptr, &exists, &size);
    int n = 0;
    for (auto _ : state) {
        const QByteArray id = QStringLiteral("D%1").arg(++n, 31, 10, QLatin1Char('0')).toLatin1();
        bool discard = false;
        if (!cache.decryptBlob(blob, kBenchKey, id, &discard, nullptr))
            state.SkipWithError("decryption failed");
        state.PauseTiming();
        cache.remove(id, true);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_BlobDecrypt)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: openssl encrypting the same package with AES-256-CBC.
void BM_BlobEncryptWithOpenssl(benchmark::State& state)
{
    const QString source = benchLargeFile();
    const QString target = benchRoot().filePath(QStringLiteral("openssl-blob"));
    for (auto _ : state) {
        if (!benchRun(QStringLiteral("openssl"), {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"),
                                                  QStringLiteral("-pbkdf2"), QStringLiteral("-pass"),
                                                  QStringLiteral("pass:bench"), QStringLiteral("-in"), source,
                                                  QStringLiteral("-out"), target}))
            state.SkipWithError("openssl failed");
    }
    state.SetBytesProcessed(state.iterations() * kBenchLargeBytes);
}
BENCHMARK(BM_BlobEncryptWithOpenssl)->Unit(benchmark::kMillisecond)->UseRealTime();

class BenchCleanup : public CCleanupArchiveTask
{
public:
    using CCleanupArchiveTask::CCleanupArchiveTask;
    using CCleanupArchiveTask::setAmounts;

protected:
    bool keepGoing() override { return true; }
};

// A clean-up run over 100,000 package records whose files are gone: each is
// evaluated and then taken out of the local cache.
void BM_CleanupOver100kPackages(benchmark::State& state)
{
    benchDatabase();
    auto space = QSharedPointer<CSpace>::create(1);
    space->record().GlobalID = kBenchSpace;
    space->record().Phase = CSpace::P_ACTIVE;
    spaceManager()->addSpace(space);
    archiveManager()->setPaths(CPath(benchRoot().filePath(QStringLiteral("cache-cleanup"))), CPath());
    for (auto _ : state) {
        state.PauseTiming();
        {
            CDBTransactionGuard transaction;
            transaction.begin();
            CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_package")).execute();
            CDBQuery insert = CDBQuery::makeCachedQuery(
                QStringLiteral("INSERT INTO tbl_package (SpaceID, ResourceID, Status, StatusUpdateTime, AccessTime, "
                               "Size, ErrorStatus) VALUES (1, ?, 2, 1000, ?, 100, 0)"));
            for (int i = 0; i < 100000; ++i) {
                insert.bind(0, QStringLiteral("C%1").arg(i, 31, 10, QLatin1Char('0')).toLatin1());
                insert.bind(1, 2000.0 + i);
                insert.execute();
            }
            transaction.commit();
        }
        archiveManager()->loadPackageTotals(true);
        BenchCleanup task(archiveManager());
        task.setAmounts(0, 100000 * 100);
        state.ResumeTiming();
        if (!task.process() || task.freedSoFar() != 100000 * 100)
            state.SkipWithError("clean-up incomplete");
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    archiveManager()->forgetVersionCache(1);
    spaceManager()->forgetSpace(1);
    archiveManager()->reloadPaths();
}
BENCHMARK(BM_CleanupOver100kPackages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
