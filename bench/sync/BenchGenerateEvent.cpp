// A user action through the path locks: trashing a folder with 10,000
// entries below it (1,000 folders of 9 files) builds one move event per entry,
// locks the old and new path of each, and commits the group; the group is
// then finished, which releases its locks. Target: at most 1 s a run.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QSharedPointer>
#include <QTemporaryDir>

#include "CSpacePathLockManager.h"
#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CTaskManager.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "sync/CGenerateEvent.h"
#include "sync/CGuiEventManager.h"

namespace {

// Times moving a folder tree to the trash as one group of events. A world built on first use holds
// the database, the Space and the rows of the tree; the seeding creates rows only, no files on
// disk. Each run builds the events, checks that no lock conflicted and that the number is right,
// and commits them. It then finishes the group with the clock stopped, which must happen before
// the next run because every run moves the same folder and needs the same paths.
constexpr quint32 kGenerateSpaceID = 78;
constexpr int kSubFolders = 1000;
constexpr int kFilesPerSubFolder = 9;

// A database of its own with one Space and the tree below "/big".
class BenchGenerateWorld
{
public:
    // Setup runs once, at the first call, and its result is kept; callers test ok() before using
    // the folder ID.
    static BenchGenerateWorld& instance()
    {
        static BenchGenerateWorld s_World;
        return s_World;
    }

    bool ok() const { return m_Ok; }
    quint32 folderID() const { return m_FolderID; }

private:
    BenchGenerateWorld()
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_DataDir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes();
        CStartUp::setApplicationState(CStartUp::eRunning);
        taskManager()->createQueues();
        regServer()->setLogin(4711, QStringLiteral("bench"), QStringLiteral("reg.example"), 5);
        m_Space = QSharedPointer<CSpace>::create(kGenerateSpaceID);
        CSpaceRecord& r = m_Space->record();
        r.OriginalName = QStringLiteral("Generate");
        r.Activated = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.SpaceRoot = CPath(m_Root.path());
        CDBAPI api;
        quint32 address = 0;
        quint32 user = 0;
        quint32 device = 0;
        // Each insert supplies the ID that the next one takes, so the order is fixed. The first
        // failure skips the rest, loadMembers() and the seeding included.
        m_Ok = m_Ok
            && api.insertAddress(4711, QStringLiteral("bench"), QString(), QStringLiteral("bench@example.org"), 0,
                                 QString(), &address)
            && api.insertUser(kGenerateSpaceID, address, 0, QDateTime::currentDateTimeUtc(), 0xFFF, &user)
            && api.insertDevice(user, QStringLiteral("A0000000000000000000000000000001"), 0, 1,
                                QDateTime::currentDateTimeUtc(), 1, QStringLiteral("bench"), QStringLiteral("linux"),
                                &device);
        r.LocalUser = user;
        r.LocalDevice = device;
        m_Ok = m_Ok && m_Space->loadMembers();
        spaceManager()->addSpace(m_Space);
        m_Ok = m_Ok && seed(api, device);
    }

    // Writes the whole tree in one transaction: the root, "big", 1,000 folders and 9,000 files.
    // Any failed insert returns before the commit. It runs last in the setup because the rows
    // carry the device ID.
    bool seed(CDBAPI& api, quint32 device)
    {
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        const int folder = CDBFileFlag::Directory | CDBFileFlag::Visible;
        quint32 id = 0;
        // The root row has an empty path and the name "/"; its children have the path "/". Only
        // the ID of "big" is kept, as the starting point of the move.
        if (!api.insertFile(kGenerateSpaceID, device, 0, 0, 0, QString(), QStringLiteral("/"), QByteArray(), 1.0, 0.0, 0,
                            folder, 0, 0755, &id)
            || !api.insertFile(kGenerateSpaceID, device, 0, 0, 0, QStringLiteral("/"), QStringLiteral("big"),
                               QByteArray(), 1.0, 0.0, 0, folder, 0, 0755, &m_FolderID))
            return false;
        quint32 n = 0;
        for (int d = 0; d < kSubFolders; ++d) {
            const QString name = QStringLiteral("s%1").arg(d);
            if (!api.insertFile(kGenerateSpaceID, device, 0, 0, 0, QStringLiteral("/big/"), name, QByteArray(), 1.0,
                                0.0, 0, folder, 0, 0755, &id))
                return false;
            // Paths end with a slash and leave out the entry's own name: file f3.txt in folder s12
            // has the path "/big/s12/".
            const QString path = QStringLiteral("/big/%1/").arg(name);
            for (int f = 0; f < kFilesPerSubFolder; ++f) {
                // The counter runs across folders, from G1 to G9000, so no two files share an ID
                // even though their names repeat in each folder.
                const QByteArray gid = QByteArray("G") + QByteArray::number(++n);
                if (!api.insertFile(kGenerateSpaceID, device, 0, 0, 0, path, QStringLiteral("f%1.txt").arg(f), gid,
                                    1.0, 0.0, 0, CDBFileFlag::Visible, 0, 0644, &id))
                    return false;
            }
        }
        return guard.commit();
    }

    QTemporaryDir m_DataDir;
    QTemporaryDir m_Root;
    QSharedPointer<CSpace> m_Space;
    quint32 m_FolderID = 0;
    bool m_Ok = false;
};

void BM_GenerateTrashFolderOf10000(benchmark::State& state)
{
    BenchGenerateWorld& world = BenchGenerateWorld::instance();
    if (!world.ok()) {
        state.SkipWithError("setup failed");
        return;
    }
    qint64 events = 0;
    for (auto _ : state) {
        CGenerateEvent generator;
        generator.move(world.folderID(), 0, QString(), CGenerateEvent::eMoveToTrash);
        // The folder itself counts too: 1 + 1,000 * (1 + 9) = 10,001 items. Checking before the
        // commit keeps an incomplete group from being written.
        if (generator.hasLockConflict() || generator.items().size() != 1 + kSubFolders * (1 + kFilesPerSubFolder)) {
            state.SkipWithError("trash not generated");
            break;
        }
        const QMap<quint32, CGenerateEvent::EventItem> committed = generator.commit();
        events += committed.size();
        // The synchroniser's part: the group ends and frees its paths.
        state.PauseTiming();
        // Takes exactly the items that commit() returned. Without this step their paths would stay
        // locked and the next move would meet them.
        CGuiEventManager::ofSpace(kGenerateSpaceID)->finishEvents(committed.values(), true);
        state.ResumeTiming();
    }
    // The library divides the sum by the number of iterations: if each of 5 runs commits 10,001
    // events, 50,005 / 5 shows 10,001.
    state.counters["events"] = benchmark::Counter(double(events), benchmark::Counter::kAvgIterations);
    // Only printed beside the result for comparison; a slower run does not fail.
    state.counters["target_s"] = 1.0;
}
BENCHMARK(BM_GenerateTrashFolderOf10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
