// The scanner and the directory watch on real folders and a real database:
// a warm full scan of 100,000 files in 10,000 folders against matching rows
// (with find listing the same tree beside it), a scan of one changed folder
// of 1,000 entries, 10,000 queued events, a burst of 10,000 creations in one
// watched folder, and the watches of 50,000 folders.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSharedPointer>
#include <QTemporaryDir>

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
#include "fs/CAttributeMemo.h"
#include "fs/CFSHelper.h"
#include "sync/CFSDBOperations.h"
#include "sync/CInotifyWatcherEngine.h"
#include "sync/CScanner.h"

namespace {

// 10,000 folders of 10 files give the 100,000 files of the full scan. seedTree groups the folders
// by hundreds under 100 parents, so the tree has 10,100 folder rows.
constexpr int kFoldersOfBenchSync = 10000;
constexpr int kFilesPerFolderOfBenchSync = 10;
constexpr int kChangedFolderEntries = 1000;
constexpr int kQueuedEvents = 10000;
constexpr int kBurstCreations = 10000;
constexpr int kWatchedFolders = 50000;
// Milliseconds since the epoch. addFile gives this time both to the file on disk and to its
// version row, which is why a scan sees no difference; it is a whole second, so there is no
// fraction to lose on the way.
constexpr qint64 kMTimeOfBenchSync = 1600000000000LL;

// One database, one login and one Space for the whole binary.
class BenchSyncWorld
{
public:
    // Built at the first call and kept until the program exits, so the benchmarks share one
    // database, one root folder and the flags that tell what is already seeded. Setup costs fall
    // on whichever benchmark calls first, and they must do so before their timed loop.
    static BenchSyncWorld& instance()
    {
        static BenchSyncWorld s_World;
        return s_World;
    }

    // The caller gets a bare pointer; m_Space keeps the object alive as long as the world exists.
    CSpace* space() const { return m_Space.data(); }
    QString root() const { return m_Root.path(); }
    bool ok() const { return m_Ok; }

    // Files of the tree and their rows; made once.
    bool seedTree()
    {
        // The flag is set after the commit and nowhere else, so a seeding that failed halfway is
        // not taken for a finished one.
        if (m_TreeSeeded)
            return true;
        // One transaction spans all rows of the tree. Committing each insert by itself would make
        // the database finish a write to disk hundreds of thousands of times.
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        CDBAPI api;
        quint32 counter = 0;
        for (int d = 0; d < kFoldersOfBenchSync; ++d) {
            const QString folderKey = QStringLiteral("/d%1/s%2").arg(d / 100).arg(d % 100);
            // The parent needs a row of its own: mkpath would create it on disk along with the
            // first subfolder, but a scan would then meet a folder unknown to the database. For d
            // = 1200 this adds /d12 before /d12/s0; d = 1234 later gives /d12/s34.
            if (d % 100 == 0 && !addFolder(api, QStringLiteral("/d%1").arg(d / 100)))
                return false;
            if (!addFolder(api, folderKey))
                return false;
            for (int f = 0; f < kFilesPerFolderOfBenchSync; ++f) {
                // The counter runs from 1 to 100,000 over the whole tree and makes the global IDs
                // unique, although the names f0.txt to f9.txt repeat in each folder.
                if (!addFile(api, folderKey, QStringLiteral("f%1.txt").arg(f), ++counter))
                    return false;
            }
        }
        if (!guard.commit())
            return false;
        m_TreeSeeded = true;
        return true;
    }

    // A folder of entries with their rows; made once.
    bool seedChangedFolder()
    {
        if (m_FolderSeeded)
            return true;
        CDBTransactionGuard guard;
        if (!guard.begin())
            return false;
        CDBAPI api;
        if (!addFolder(api, QStringLiteral("/changed")))
            return false;
        for (int f = 0; f < kChangedFolderEntries; ++f) {
            // Numbers from 900000 to 900999 keep these global IDs apart from the tree's 1 to
            // 100,000, so both seeds can live in the same Space, in either order.
            if (!addFile(api, QStringLiteral("/changed"), QStringLiteral("e%1.txt").arg(f), 900000 + quint32(f)))
                return false;
        }
        if (!guard.commit())
            return false;
        m_FolderSeeded = true;
        return true;
    }

private:
    BenchSyncWorld()
    {
        // The order counts: pooled connections go first, then the folder is set, then the database
        // starts, and the tables must exist before the inserts further down.
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_DataDir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes();
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        taskManager()->createQueues();
        regServer()->setLogin(4711, QStringLiteral("bench"), QStringLiteral("reg.example"), 5);
        // The same 77 is written out in the user, file and version rows below and in the events of
        // the benchmarks; all of them have to change together.
        m_Space = QSharedPointer<CSpace>::create(77);
        CSpaceRecord& r = m_Space->record();
        r.OriginalName = QStringLiteral("Bench");
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ScanMode = CSpace::SM_Automatic;
        r.SpaceRoot = CPath(m_Root.path());
        // The local member and device that stamp the events.
        CDBAPI api;
        quint32 address = 0;
        quint32 user = 0;
        quint32 device = 0;
        // Each insert hands its new ID to the next: the address to the user, the user to the
        // device. The chain stops at the first failure, which leaves the later IDs at 0 and m_Ok
        // false.
        m_Ok = m_Ok
            && api.insertAddress(4711, QStringLiteral("bench"), QString(), QStringLiteral("bench@example.org"), 0,
                                 QString(), &address)
            && api.insertUser(77, address, 0, QDateTime::currentDateTimeUtc(), 0x541, &user)
            && api.insertDevice(user, QStringLiteral("A0000000000000000000000000000001"), 0, 1,
                                QDateTime::currentDateTimeUtc(), 1, QStringLiteral("bench"), QStringLiteral("linux"),
                                &device);
        r.LocalUser = user;
        r.LocalDevice = device;
        m_Ok = m_Ok && m_Space->loadMembers();
        // Reached even when an earlier step failed, so a benchmark has to test ok() before it uses
        // the Space.
        spaceManager()->addSpace(m_Space);
    }

    bool addFolder(CDBAPI& api, const QString& key)
    {
        // The folder is made before its row because the row stores the creation time read back
        // from the disk. mkpath also succeeds for a folder that already exists.
        if (!QDir().mkpath(m_Root.path() + key))
            return false;
        const CPath path(key);
        const double created = double(CFSHelper::creationTime(CPath(m_Root.path() + key)).toMSecsSinceEpoch());
        quint32 id = 0;
        return api.insertFile(77, 1, 0, 1, 0, path.parentDirKey(), path.nameKey(), QByteArray(), created, 0.0, 0,
                              CDBFileFlag::Directory | CDBFileFlag::Visible, 0, 0755, &id);
    }

    bool addFile(CDBAPI& api, const QString& folderKey, const QString& name, quint32 n)
    {
        // Keys in the database start with a slash and are relative to the Space's root, so root
        // and key are simply joined.
        const QString absolute = m_Root.path() + folderKey + QLatin1Char('/') + name;
        QFile file(absolute);
        if (!file.open(QIODevice::WriteOnly) || file.write("content") != 7)
            return false;
        // Closing comes before setting the time: QFile buffers the seven bytes, and writing them
        // out later would replace the modification time with the current one.
        file.close();
        if (!CFSHelper::setFileTimes(CPath(absolute), QDateTime::fromMSecsSinceEpoch(kMTimeOfBenchSync, Qt::UTC),
                                     QDateTime()))
            return false;
        const double created = double(CFSHelper::creationTime(CPath(absolute)).toMSecsSinceEpoch());
        quint32 fileID = 0;
        quint32 versionID = 0;
        const QByteArray gid = QByteArray("F") + QByteArray::number(n);
        // The calls run from left to right: insertFile fills fileID, the version row refers to it,
        // and the last call makes that version the current one. Size 7 and the modification time
        // repeat what was put on disk. For n = 12 the global IDs are F12, VF12 and RF12.
        return api.insertFile(77, 1, 0, 0, 1, folderKey + QLatin1Char('/'), name, gid, created, 0.0, 0,
                              CDBFileFlag::Visible, 0, 0644, &fileID)
            && api.insertVersion(77, fileID, 0, 0, 1, 0, double(kMTimeOfBenchSync), 0.0, 0.0, 0.0, 7, 1, 0,
                                 QByteArray("fingerprint-bytes"), QByteArray("V") + gid, QByteArray("R") + gid,
                                 &versionID)
            && api.setFileCurrentVersionIDInFS(fileID, versionID);
    }

    // Members are destroyed in reverse order, so m_Space gives up its reference before the two
    // folders are deleted from disk.
    QTemporaryDir m_DataDir;
    QTemporaryDir m_Root;
    QSharedPointer<CSpace> m_Space;
    bool m_Ok = false;
    bool m_TreeSeeded = false;
    bool m_FolderSeeded = false;
};

// Highest resident memory of the whole process so far, or -1 if it can't be read. The kernel
// reports it in kB: 204800 becomes 200.
double peakResidentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Runs one full scan the way a manual job would: the job is queued, the scan begun, processed and
// ended. The result is kept in a variable so that endScan also follows a failed scan.
bool fullScanOnce(CSpace* space, bool* changed)
{
    space->addScanJob(CScanJob(CScanJob::ST_Manual), 0);
    space->beginScan();
    CScanner scanner(CScanner::Success, nullptr, space, false);
    const bool ok = scanner.process(changed);
    space->endScan();
    return ok;
}

// Full scans of the seeded tree after one that warms the caches; with
// forgetAttributes the memo of the entries' extended attributes is emptied
// before each run, so that every entry's attributes are read again (as every
// scan did before the memo). Whether the runs went through.
bool runWarmScans(benchmark::State& state, bool forgetAttributes)
{
    BenchSyncWorld& world = BenchSyncWorld::instance();
    if (!world.ok() || !world.seedTree()) {
        state.SkipWithError("setup failed");
        return false;
    }
    bool changed = false;
    fullScanOnce(world.space(), &changed); // warms the caches
    for (auto _ : state) {
        if (forgetAttributes) {
            state.PauseTiming();
            // Emptied while the clock is paused, so the time shows the reading of the attributes
            // and not the clearing of the memo.
            CAttributeMemo::instance().clear();
            state.ResumeTiming();
        }
        // A difference counts as an error because the figure stands for a scan that finds nothing
        // to do. A mismatch between the seeded rows and the disk would show up here.
        if (!fullScanOnce(world.space(), &changed) || changed) {
            state.SkipWithError("the scan failed or found differences");
            // SkipWithError only marks the run as failed; the function has to leave the loop
            // itself.
            return false;
        }
    }
    const int files = kFoldersOfBenchSync * kFilesPerFolderOfBenchSync;
    // The library multiplies this value by the iterations and divides by the time: three scans in
    // 6 s give 100,000 * 3 / 6 = 50,000 files per second. Folders are not counted.
    state.counters["files_per_s"] = benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate);
    return true;
}

void BM_FullScanWarm(benchmark::State& state)
{
    if (runWarmScans(state, false))
        state.counters["peak_MB"] = peakResidentMB();
}

void BM_FullScanWarmAttributesRead(benchmark::State& state)
{
    // No peak is reported here, since the kernel's mark never falls by itself and would still hold
    // the peak of earlier benchmarks.
    runWarmScans(state, true);
}

// The reference: find lists the same tree with size and time of each entry.
void BM_FindSameTree(benchmark::State& state)
{
    BenchSyncWorld& world = BenchSyncWorld::instance();
    if (!world.ok() || !world.seedTree()) {
        state.SkipWithError("setup failed");
        return;
    }
    // No shell is involved, so the arguments need no quoting, and find itself turns the backslash
    // and n into a line end.
    const QStringList args{world.root(), QStringLiteral("-printf"), QStringLiteral("%y %s %T@ %p\\n")};
    for (auto _ : state) {
        QProcess find;
        // Discarding the output keeps the cost of a pipe and of buffering in this process out of
        // the reference.
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), args);
        // -1 waits without a time limit. A find that could not be started makes the wait return
        // false, so it ends up here too. Starting the process is part of the measured time.
        if (!find.waitForFinished(-1) || find.exitCode() != 0) {
            state.SkipWithError("find failed");
            return;
        }
    }
    const int files = kFoldersOfBenchSync * kFilesPerFolderOfBenchSync;
    state.counters["files_per_s"] = benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ChangedFolderScan(benchmark::State& state)
{
    BenchSyncWorld& world = BenchSyncWorld::instance();
    if (!world.ok() || !world.seedChangedFolder()) {
        state.SkipWithError("setup failed");
        return;
    }
    // The path is a key below the Space's root. The scanner is given this list directly, without
    // the queued job and the begin and end calls of fullScanOnce.
    const QList<CPath> paths{CPath(QStringLiteral("/changed"))};
    for (auto _ : state) {
        CScanner scanner(CScanner::Success, nullptr, world.space(), false);
        bool changed = false;
        if (!scanner.process(paths, &changed) || changed) {
            state.SkipWithError("the scan failed or found differences");
            return;
        }
    }
}

void BM_InsertFSEvents(benchmark::State& state)
{
    BenchSyncWorld& world = BenchSyncWorld::instance();
    if (!world.ok()) {
        state.SkipWithError("setup failed");
        return;
    }
    // The events are built once, outside the timed loop, and serve as a template. They name files
    // under /q/ that are not created on disk.
    QList<CEvent> events;
    for (int i = 0; i < kQueuedEvents; ++i) {
        CEvent e(CEvent::ET_FS_FileCreated);
        e.header.initialize(77);
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, false);
        e.setString(CEventAttributeBase::AK_FS_FilePath, QStringLiteral("/q/"));
        e.setString(CEventAttributeBase::AK_FS_FileName, QStringLiteral("f%1").arg(i));
        e.setULongLong(CEventAttributeBase::AK_FS_FileSize, 7);
        events << e;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Clears what the previous round queued, so each round inserts its 10,000 events from the
        // same start.
        CFSDBOperations::deleteAllFSEvents(77, false);
        // QList shares its data until one side changes it, so the template stays as built whatever
        // happens to the copy.
        QList<CEvent> copy = events;
        state.ResumeTiming();
        CFSDBOperations ops(world.space(), nullptr);
        if (!ops.insertFSEvents(copy, false, false)) {
            state.SkipWithError("insert failed");
            return;
        }
    }
    state.counters["events_per_s"] = benchmark::Counter(double(kQueuedEvents), benchmark::Counter::kIsIterationInvariantRate);
}

// 10,000 files made in one watched folder reach the Space as one folder.
void BM_BurstInWatchedFolder(benchmark::State& state)
{
    BenchSyncWorld& world = BenchSyncWorld::instance();
    if (!world.ok()) {
        state.SkipWithError("setup failed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new name per round makes sure the opens below create files instead of finding those of
        // the round before.
        const QString folder = QStringLiteral("/burst%1").arg(++round);
        QDir().mkpath(world.root() + folder);
        CInotifyWatcherEngine engine;
        engine.initialize();
        engine.addWatcher(CWatchDescriptor(77, CPath(world.root())));
        // Takes away what has been reported up to now, so the count after the burst covers the
        // burst alone.
        world.space()->takeNotifications();
        state.ResumeTiming();
        const QByteArray prefix = QFile::encodeName(world.root() + folder + QLatin1Char('/'));
        for (int i = 0; i < kBurstCreations; ++i) {
            const QByteArray name = prefix + QByteArray::number(i);
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
            // Empties the kernel's event queue after i = 999, 1999 and so on. That queue has a
            // limit and drops events once it is full, so the burst must not pile up in it unread.
            if (i % 1000 == 999)
                engine.readPending();
        }
        engine.readPending();
        const QList<CPath> folders = world.space()->takeNotifications();
        // The reported folders stand beside the overflows because a low count means little if
        // events were lost.
        state.counters["folders_reported"] = folders.size();
        state.counters["overflows"] = engine.overflowCount();
        engine.finalize();
    }
}

void BM_Watch50000Folders(benchmark::State& state)
{
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    // An unreadable limit counts as 0 and leads to the skip below.
    const int maxWatches = limit.open(QIODevice::ReadOnly) ? limit.readAll().trimmed().toInt() : 0;
    // The tree needs 50,000 watches for the leaf folders, 200 for their parents and one for the
    // root. The margin of 1000 covers those 201 and leaves some for other programs, as the limit
    // is per user.
    if (maxWatches < kWatchedFolders + 1000) {
        state.SkipWithError(QStringLiteral("fs.inotify.max_user_watches is %1, below %2: skipped")
                                .arg(maxWatches)
                                .arg(kWatchedFolders + 1000)
                                .toUtf8()
                                .constData());
        return;
    }
    // A folder of its own and the ID 78 keep this benchmark apart from the shared world; it needs
    // no database.
    QTemporaryDir root;
    // 250 folders per parent: i = 12345 gives /w49/x95.
    for (int i = 0; i < kWatchedFolders; ++i)
        QDir().mkpath(root.path() + QStringLiteral("/w%1/x%2").arg(i / 250).arg(i % 250));
    for (auto _ : state) {
        // A new engine per iteration sets all watches again; releasing them in finalize is part of
        // the time as well.
        CInotifyWatcherEngine engine;
        engine.initialize();
        if (!engine.addWatcher(CWatchDescriptor(78, CPath(root.path())))) {
            state.SkipWithError("watches failed");
            return;
        }
        state.counters["watches"] = engine.watchCount(78);
        engine.finalize();
    }
}

} // namespace

// Wall time is measured because CPU time of this process would leave out waits for the disk and
// the work of the find process.
BENCHMARK(BM_FullScanWarm)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FullScanWarmAttributesRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FindSameTree)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// No iteration count is given, so the library repeats this short scan until its minimum time is
// reached.
BENCHMARK(BM_ChangedFolderScan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertFSEvents)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Must stay behind the scans: it leaves 10,000 files without rows in the shared root, and a later
// full scan would report them as differences.
BENCHMARK(BM_BurstInWatchedFolder)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Watch50000Folders)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
