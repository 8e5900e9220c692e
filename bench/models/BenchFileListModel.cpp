// The folder lists of a Space: a folder of 10,000 files listed into a new
// model (cold: nothing of it in the item cache) and again (warm), one row
// fetched again beside 1,000,000 versions in the database, and the size of a
// folder whose subtree holds 100,000 files. Targets: 300 ms cold, 100 ms
// warm, 10 ms, 1 s.
#include <memory>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "models/CFileListModel.h"
#include "models/CFileModelDataFetcher.h"
#include "models/CSpaceModelKey.h"
#include "models/CVersionListModel.h"

namespace {

constexpr quint32 kSpaceID = 4242;

// A database of the program's schema with one registered Space whose files
// (each with one current version) the benchmark adds.
class BenchFolderSpace
{
public:
    BenchFolderSpace()
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ready = create.createTables() && create.createIndexes();
        m_Space = QSharedPointer<CSpace>::create(kSpaceID);
        CSpaceRecord& r = m_Space->record();
        r.OriginalName = QStringLiteral("Bench");
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.SpaceRoot = CPath(m_Dir.filePath(QStringLiteral("space")));
        spaceManager()->addSpace(m_Space);
        // File lists follow the version list's current row, as in the program.
        m_Versions = std::make_unique<CVersionListModel>();
        CFileListModel::setVersionListModel(m_Versions.get());
    }
    ~BenchFolderSpace()
    {
        m_Versions.reset();
        CGuiItemCache::instance()->removeSpace(kSpaceID);
        spaceManager()->removeSpace(kSpaceID);
        m_Space.reset();
        dataBase()->shutDown();
    }

    bool ready() const { return m_Ready; }

    // A folder row below `path`; its path as its children's path.
    QString addFolder(const QString& path, const QString& name)
    {
        quint32 id = 0;
        m_Ready = m_Ready && CDBAPI().insertFile(kSpaceID, 1, 0, 0, 0, path, name, QByteArray(), 1.6e12, 0.0, 0,
                                                 CDBFileFlag::Visible | CDBFileFlag::Directory, 0, 0755, &id);
        // Paths of entries end with a separator.
        return QString(path + name + QLatin1Char('/'));
    }
    // `count` files in a folder, each with `versions` versions, the last one
    // current; the file IDs.
    QList<quint32> addFiles(const QString& path, int count, int versions = 1)
    {
        QList<quint32> ids;
        CDBTransactionGuard transaction;
        if (!transaction.begin()) {
            m_Ready = false;
            return ids;
        }
        CDBAPI api;
        for (int i = 0; i < count && m_Ready; ++i) {
            quint32 id = 0;
            const QByteArray gid = "G-" + path.toUtf8() + '-' + QByteArray::number(i);
            m_Ready = api.insertFile(kSpaceID, 1, 0, 0, 0, path, QStringLiteral("file-%1.txt").arg(i), gid, 1.6e12,
                                     0.0, 0, CDBFileFlag::Visible, 0, 0644, &id);
            quint32 version = 0;
            for (int v = 1; v <= versions && m_Ready; ++v)
                m_Ready = api.insertVersion(kSpaceID, id, 0, 0, 1, 0, 1.6e12 + v, 0.0, 0.0, 0.0, 1000 + i, quint32(v), 0x4,
                                            QByteArray("fp"), gid + "-v" + QByteArray::number(v),
                                            "R" + gid + QByteArray::number(v), &version);
            m_Ready = m_Ready && api.setFileCurrentVersionID(id, version);
            ids << id;
        }
        m_Ready = m_Ready && transaction.commit();
        return ids;
    }

private:
    QTemporaryDir m_Dir;
    QSharedPointer<CSpace> m_Space;
    std::unique_ptr<CVersionListModel> m_Versions;
    bool m_Ready = false;
};

CFetchRequest folderRequest(CFetchInfo::FetchType type, const QString& path)
{
    CFetchRequest request(type);
    request.setKey(CSpaceModelKey(kSpaceID, CPath(path), false, 1, 0, QString()).toVariant());
    return request;
}

// The model of the Space's root folder, its key set as a refresh sets it.
class BenchFolderModel : public CFileListModel
{
public:
    BenchFolderModel()
        : CFileListModel(0, QString(), QStringLiteral("/"), QStringLiteral("Bench"), CSpaceListModel::ActiveSpace,
                         false, CSpaceListModel::ActiveSpaces, CAbstractListModel::SSID_None, QStringLiteral("file"))
    {
        setKey(CSpaceModelKey(kSpaceID, CPath(QStringLiteral("/")), false, 1, 0, QString()).toVariant());
    }
};

std::unique_ptr<CFileListModel> newFolderModel()
{
    return std::make_unique<BenchFolderModel>();
}

// The rows as the worker builds them, taken into a new model; `cold` starts
// without the folder's entries in the item cache.
void listFolder(benchmark::State& state, bool cold)
{
    BenchFolderSpace space;
    space.addFiles(QStringLiteral("/"), int(state.range(0)));
    if (!space.ready()) {
        state.SkipWithError("no database");
        return;
    }
    CFileModelDataFetcher fetcher;
    fetcher.fetch(folderRequest(CFetchInfo::FullFetch, QStringLiteral("/")));
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold)
            CGuiItemCache::instance()->removeSpace(kSpaceID);
        std::unique_ptr<CFileListModel> model = newFolderModel();
        state.ResumeTiming();
        model->onNewData(fetcher.fetch(folderRequest(CFetchInfo::FullFetch, QStringLiteral("/"))));
        rows = model->rowCount();
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The worker's part of a listing alone: rows built from the warm item cache.
void BM_FolderFetchOnly(benchmark::State& state)
{
    BenchFolderSpace space;
    space.addFiles(QStringLiteral("/"), int(state.range(0)));
    if (!space.ready()) {
        state.SkipWithError("no database");
        return;
    }
    CFileModelDataFetcher fetcher;
    int rows = 0;
    for (auto _ : state)
        rows = fetcher.fetch(folderRequest(CFetchInfo::FullFetch, QStringLiteral("/"))).modelDataList().size();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FolderFetchOnly)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FolderListingCold(benchmark::State& state) { listFolder(state, true); }
BENCHMARK(BM_FolderListingCold)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FolderListingWarm(benchmark::State& state) { listFolder(state, false); }
BENCHMARK(BM_FolderListingWarm)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 100,000 files of 10 versions each: one shown row fetched again.
void BM_OneRowPartialFetchBesideAMillionVersions(benchmark::State& state)
{
    BenchFolderSpace space;
    const QList<quint32> ids = space.addFiles(QStringLiteral("/"), 100000, 10);
    if (!space.ready()) {
        state.SkipWithError("no database");
        return;
    }
    CFileModelDataFetcher fetcher;
    CFetchRequest request = folderRequest(CFetchInfo::PartialFetch, QStringLiteral("/"));
    request.setKeys({QVariant::fromValue(uint(ids.at(ids.size() / 2)))});
    int rows = 0;
    for (auto _ : state)
        rows = fetcher.fetch(request).partialModelData().size();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OneRowPartialFetchBesideAMillionVersions)->Unit(benchmark::kMillisecond)->Iterations(20);

// 100 folders of 1,000 files below one folder, summed as the information
// page asks for it (the entries are in the item cache after the first run).
void BM_FolderSizeOfAHundredThousandFiles(benchmark::State& state)
{
    BenchFolderSpace space;
    const QString top = space.addFolder(QStringLiteral("/"), QStringLiteral("top"));
    for (int i = 0; i < 100; ++i)
        space.addFiles(space.addFolder(top, QStringLiteral("sub-%1").arg(i)), 1000);
    if (!space.ready()) {
        state.SkipWithError("no database");
        return;
    }
    const QList<CDBFile> roots
        = CGuiItemCache::instance()->getFilesInFolder(CSpacePathKey(kSpaceID, CPath(QStringLiteral("/")), false));
    if (roots.isEmpty()) {
        state.SkipWithError("no folder");
        return;
    }
    qint64 bytes = 0;
    int files = 0;
    for (auto _ : state) {
        bytes = 0;
        files = 0;
        CFileListModel::sumFolder(roots.first(), &bytes, &files);
    }
    state.counters["files"] = files;
    if (files != 100000)
        state.SkipWithError("files missing from the sum");
}
BENCHMARK(BM_FolderSizeOfAHundredThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
