// File and version statements on a generated Space of about 100,000 entries
// and 300,000 versions: one folder listed, a subtree listed by GLOB, single
// rows looked up, and a walk over every version in pages while the database
// lock is held.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersion.h"
#include "db/CDataBase.h"

namespace {
constexpr int kTopFoldersOfBenchDbFiles = 100;
constexpr int kSubFoldersOfBenchDbFiles = 10;
constexpr int kFilesPerFolderOfBenchDbFiles = 99;
constexpr int kVersionsOfBenchDbFiles = 300000;
constexpr quint32 kSpaceOfBenchDbFiles = 1;

// The generated database: made once per process in a temporary folder; each
// benchmark points the database layer back at it (other benchmarks of this
// binary use databases of their own).
class BenchDbFilesSpace
{
public:
    static BenchDbFilesSpace& instance()
    {
        static BenchDbFilesSpace s_Space;
        return s_Space;
    }

    bool use()
    {
        if (CDataBase::databaseFilePath() != QDir(m_Dir.path()).filePath(CDataBase::databaseFileName())) {
            CDBConnectionPool::removeAll();
            CDataBase::configure(m_Dir.path());
            dataBase()->startUp();
            CDBConnection::setStatementCacheEnabled(true);
        }
        return m_Ok;
    }

    int entries() const { return m_Entries; }
    int versions() const { return m_Versions; }

private:
    BenchDbFilesSpace()
    {
        use();
        CCreateDatabase create;
        m_Ok = create.compactDatabase() && create.createIndexes() && generate();
    }

    bool insertEntry(CDBAPI& api, const QString& path, const QString& name, int flags, quint32* id)
    {
        const bool folder = flags & CDBFileFlag::Directory;
        const QByteArray gid = folder ? QByteArray() : QByteArray("F") + QByteArray::number(m_Entries);
        ++m_Entries;
        return api.insertFile(kSpaceOfBenchDbFiles, 1, 0, 0, 3, path, name, gid, 1.6e12 + m_Entries, 0.0,
                              m_Entries, flags, 0, 0644, id);
    }

    bool generate()
    {
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        CDBAPI api;
        quint32 id = 0;
        const int folderFlags = CDBFileFlag::Directory | CDBFileFlag::Visible;
        const int fileFlags = CDBFileFlag::Visible;
        if (!insertEntry(api, QString(), QStringLiteral("/"), folderFlags, &id))
            return false;
        QList<quint32> files;
        for (int t = 0; t < kTopFoldersOfBenchDbFiles; ++t) {
            const QString top = QStringLiteral("Folder %1").arg(t, 3, 10, QLatin1Char('0'));
            if (!insertEntry(api, QStringLiteral("/"), top, folderFlags, &id))
                return false;
            for (int s = 0; s < kSubFoldersOfBenchDbFiles; ++s) {
                const QString sub = QStringLiteral("Sub %1").arg(s);
                const QString parent = QStringLiteral("/%1/").arg(top);
                if (!insertEntry(api, parent, sub, folderFlags, &id))
                    return false;
                for (int f = 0; f < kFilesPerFolderOfBenchDbFiles; ++f) {
                    if (!insertEntry(api, parent + sub + QLatin1Char('/'), QStringLiteral("Document %1.txt").arg(f),
                                     fileFlags, &id))
                        return false;
                    files << id;
                }
            }
        }
        // Three versions per file and one more on the first files up to the
        // total; inserted file by file in rounds, so the IDs of one file's
        // versions are far apart as they are after years of changes.
        for (int round = 0; m_Versions < kVersionsOfBenchDbFiles; ++round) {
            for (int i = 0; i < files.size() && m_Versions < kVersionsOfBenchDbFiles; ++i) {
                const QByteArray gid = QByteArray("V") + QByteArray::number(m_Versions);
                if (!api.insertVersion(kSpaceOfBenchDbFiles, files.at(i), 0, 0, 1, 0, 1.6e12 + m_Versions, 0.0, 0.0,
                                       0.0, 1000 + m_Versions, quint32(round + 1), 0, QByteArray("fingerprint"), gid,
                                       QByteArray("R") + gid, &id))
                    return false;
                ++m_Versions;
            }
        }
        return guard.commit();
    }

    QTemporaryDir m_Dir;
    bool m_Ok = false;
    int m_Entries = 0;
    int m_Versions = 0;
};

// Points the database layer at the generated Space; skips the benchmark when
// it could not be made.
bool useSpaceOfBenchDbFiles(benchmark::State& state)
{
    if (BenchDbFilesSpace::instance().use())
        return true;
    state.SkipWithError("the generated Space could not be made");
    return false;
}

// Runs one look-up per iteration (given the iteration's number); a look-up
// that fails ends the benchmark.
template <typename LookUp>
void lookUpOfBenchDbFiles(benchmark::State& state, LookUp lookUp)
{
    if (!useSpaceOfBenchDbFiles(state))
        return;
    int i = 0;
    for (auto _ : state) {
        if (!lookUp(i++)) {
            state.SkipWithError("look-up failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void listOfBenchDbFiles(benchmark::State& state, const QString& path, bool subtree)
{
    if (!useSpaceOfBenchDbFiles(state))
        return;
    const QString flags = CDBFileFlag::getSqlValues(8);
    qint64 rows = 0;
    for (auto _ : state) {
        CDBAPI api;
        CDBQuery query = api.getFileList({kSpaceOfBenchDbFiles}, path, flags, subtree, true, false, true, 0,
                                         QString(), 0, false, 0, 0);
        bool ok = false;
        const QList<CDBFile> list = CDBFile::listFromQuery(query, &ok);
        if (!ok || list.isEmpty()) {
            state.SkipWithError("listing failed");
            return;
        }
        rows += list.size();
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(rows);
    state.counters["rows"] = double(rows) / double(state.iterations());
}

// One folder of 99 files (exact Path condition).
void BM_ListOneFolder(benchmark::State& state)
{
    listOfBenchDbFiles(state, QStringLiteral("/Folder 050/Sub 5/"), false);
}
BENCHMARK(BM_ListOneFolder)->Unit(benchmark::kMillisecond);

// The subtree of one top folder (1,000 entries) by GLOB on Path.
void BM_ListSubtreeByGlob(benchmark::State& state)
{
    listOfBenchDbFiles(state, QStringLiteral("/Folder 050/"), true);
}
BENCHMARK(BM_ListSubtreeByGlob)->Unit(benchmark::kMillisecond);

// The subtree of the Space's top folder: every entry but the root.
void BM_ListWholeSpaceByGlob(benchmark::State& state)
{
    listOfBenchDbFiles(state, QStringLiteral("/"), true);
}
BENCHMARK(BM_ListWholeSpaceByGlob)->Unit(benchmark::kMillisecond);

// One version by its global ID (a unique index): what a single-row look-up
// costs beside the statement's own work, run for every event applied.
void BM_VersionByGlobalID(benchmark::State& state)
{
    lookUpOfBenchDbFiles(state, [](int i) {
        bool ok = false;
        const CDBVersion version =
            CDBVersion::getVersionByGlobalID(QByteArray("V") + QByteArray::number(i % kVersionsOfBenchDbFiles), &ok);
        benchmark::DoNotOptimize(version);
        return ok && !version.isEmpty();
    });
}
BENCHMARK(BM_VersionByGlobalID)->Unit(benchmark::kMicrosecond);

// One name of a folder of 99 looked up ignoring letter case, as the name
// conflict checks do for every file archived or applied.
void BM_NameInFolderIgnoringCase(benchmark::State& state)
{
    lookUpOfBenchDbFiles(state, [](int i) {
        CDBQuery query = CDBAPI().getFileList({kSpaceOfBenchDbFiles}, QStringLiteral("/Folder 050/Sub 5/"),
                                              QString(), false, true, false, true, 0,
                                              QStringLiteral("DOCUMENT %1.TXT").arg(i % kFilesPerFolderOfBenchDbFiles),
                                              0, false, 0, 0);
        bool ok = false;
        const QList<CDBFile> list = CDBFile::listFromQuery(query, &ok);
        benchmark::DoNotOptimize(list);
        return ok && list.size() == 1;
    });
}
BENCHMARK(BM_NameInFolderIgnoringCase)->Unit(benchmark::kMicrosecond);

// Every numbered version in pages of 1,000 ordered by file and version, with
// the database lock held for the whole walk (one transaction).
void BM_VersionWalkInPagesUnderLock(benchmark::State& state)
{
    if (!useSpaceOfBenchDbFiles(state))
        return;
    const int pageSize = int(state.range(0));
    qint64 rows = 0;
    qint64 pages = 0;
    double slowestPageMs = 0.0;
    double totalMs = 0.0;
    for (auto _ : state) {
        CDBTransactionGuard guard;
        if (!guard.begin()) {
            state.SkipWithError("no transaction");
            return;
        }
        CDBAPI api;
        quint32 afterFile = 0;
        quint32 afterVersion = 0;
        for (;;) {
            QElapsedTimer timer;
            timer.start();
            CDBQuery query = api.getVersionsOfSpace(kSpaceOfBenchDbFiles, QString(), pageSize, afterFile,
                                                    afterVersion);
            bool ok = false;
            const QList<CDBVersion> page = CDBVersion::listFromQuery(query, &ok);
            const double pageMs = timer.nsecsElapsed() / 1e6;
            slowestPageMs = qMax(slowestPageMs, pageMs);
            totalMs += pageMs;
            if (!ok) {
                state.SkipWithError("page failed");
                return;
            }
            if (page.isEmpty())
                break;
            ++pages;
            rows += page.size();
            afterFile = page.last().getFileID();
            afterVersion = page.last().getID();
        }
        guard.commit();
    }
    if (rows != qint64(state.iterations()) * BenchDbFilesSpace::instance().versions())
        state.SkipWithError("the walk lost or repeated versions");
    state.SetItemsProcessed(rows);
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["ms_per_page"] = pages > 0 ? totalMs / double(pages) : 0.0;
    state.counters["slowest_page_ms"] = slowestPageMs;
}
BENCHMARK(BM_VersionWalkInPagesUnderLock)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
