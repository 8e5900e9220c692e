// The archiver on a real Space folder, database and version cache: 1,000 new
// 4 KB files from tbl_eventfs to tbl_eventout; one 1 GB file hashed and
// copied into the version cache (stored, as for media that does not
// compress), with md5sum and cp of the same file beside it; and a page of the
// file-version list of a Space of 100,000 files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSharedPointer>
#include <QTemporaryDir>

#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "app/CStartUp.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"
#include "core/CTaskMutexHolder.h"
#include "core/CTaskQueueInfo.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "events/CEvent.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"

namespace {

// Times the archiver by writing creation events to tbl_eventfs and running its task on the calling
// thread until that queue is empty. One lazily built world holds the database, the temporary
// folders and the Space. The benchmarks share it, so rows and files left by one run are still
// there for the next; runs therefore use new names and compare row counts before and after. The
// md5sum, cp and sync references run as child processes on the same large file, which is made at
// first need. The listing benchmark uses the same database under its own Space ID, with rows but
// no files on disk.
constexpr quint32 kArchiverSpace = 88;
// Separate from kArchiverSpace so that the 100,000 seeded files and versions stay out of the
// counts that the archiver runs compare, which filter by SpaceID.
constexpr quint32 kListingSpace = 89;
constexpr int kNewFiles = 1000;
constexpr int kNewFileBytes = 4096;
// 1,073,741,824 bytes, or 1,024 blocks of 1 MiB. Keep it a multiple of the block size: the writer
// puts out whole blocks, so another value would give a file larger than the size reported.
constexpr qint64 kLargeFileBytes = qint64(1) << 30;
constexpr int kListingFiles = 100000;
constexpr int kDataPathSetting = 1;
constexpr int kCompressionSetting = 35;

// One database, one login and one Space with its version cache.
class BenchArchiverWorld
{
public:
    // The first call runs the whole setup and later calls return the same object. A failed setup
    // is not tried again, so test ok() before relying on the world.
    static BenchArchiverWorld& instance()
    {
        static BenchArchiverWorld s_World;
        return s_World;
    }

    bool ok() const { return m_Ok; }
    CSpace* space() const { return m_Space.data(); }
    QString root() const { return m_Root.path(); }
    // Lies in the data folder and not below root(), so copies made by the reference runs never
    // land in the Space folder.
    QString scratch(const QString& name) const { return m_DataDir.filePath(name); }

    // Queues a creation event for each file (as the scanner writes them).
    bool queueCreated(const QString& folderKey, const QStringList& names)
    {
        QList<CEvent> events;
        for (const QString& name : names) {
            // Size and time come from the disk, so the file must be written and closed before it
            // is queued. The parts are simply joined, so folderKey needs a slash at both ends:
            // root + "/batch1/" + "note0.txt".
            const QFileInfo info(m_Root.path() + folderKey + name);
            CEvent e(CEvent::ET_FS_FileCreated);
            e.header.initialize(int(kArchiverSpace));
            e.header.setEventOrigin(CEventType::EO_Internal);
            e.setBool(CEventAttributeBase::AK_FS_IsDirectory, false);
            e.setString(CEventAttributeBase::AK_FS_FilePath, folderKey);
            e.setString(CEventAttributeBase::AK_FS_FileName, name);
            e.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(info.size()));
            e.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, info.lastModified().toUTC());
            events << e;
        }
        CFSDBOperations ops(m_Space.data(), nullptr);
        return ops.insertFSEvents(events, false, false);
    }

    static int count(const char* table, quint32 spaceID)
    {
        // The table name is put into the SQL text because SQL cannot bind a name as a value. A
        // failed query gives -1, which callers can tell from an empty table.
        CDBQuery q = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SpaceID = %2").arg(QLatin1String(table)).arg(spaceID));
        return q.execute() && q.next() ? q.value(0).toInt() : -1;
    }

    // Runs the archiver task on this thread until the queue is empty; false
    // when it stops making progress.
    bool archiveAll()
    {
        CTask* task = m_Space->task(CSpace::TS_Archiver);
        // A failed count gives -1, which skips the loop and makes the final comparison return
        // false.
        int left = count("tbl_eventfs", kArchiverSpace);
        while (left > 0) {
            task->detach();
            // The holder lives to the end of the loop body, so it is still held during finishRun()
            // and the count after it. Dropping the variable would release it at once.
            const CTaskMutexHolderPtr holder = task->beginRun();
            task->prepare();
            task->performTask();
            task->finishRun();
            const int now = count("tbl_eventfs", kArchiverSpace);
            // The queue must shrink on each pass, which guarantees that the loop ends. With 1,000
            // events, a pass that leaves 600 goes on; if the next one also leaves 600, the result
            // is false.
            if (now < 0 || now >= left)
                return false;
            left = now;
        }
        return left == 0;
    }

    // Rules that give every file the level, or none for the default.
    void setCompressionLevel(int level)
    {
        // Each level has its own file. Level 0 writes "level=0:*", while -1 leaves an empty file,
        // meaning no rule at all.
        const QString rules = m_DataDir.filePath(QStringLiteral("rules-%1.txt").arg(level));
        QFile file(rules);
        file.open(QIODevice::WriteOnly);
        if (level >= 0)
            file.write(QStringLiteral("level=%1:*\n").arg(level).toLatin1());
        file.close();
        // The file is closed by now, so its text has left the write buffer before reloadPaths() is
        // called. Setting the path first lets the reload see the new file.
        settings()->setSetting(kCompressionSetting, rules);
        archiveManager()->reloadPaths();
    }

private:
    BenchArchiverWorld()
    {
        CDBConnectionPool::removeAll();
        const QString db = m_DataDir.filePath(QStringLiteral("db"));
        QDir().mkpath(db);
        CDataBase::configure(db);
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        // m_Ok gathers the results of the setup. Once it is false, the later steps joined with &&
        // are skipped, but the plain statements between them still run, so the object is complete
        // enough to be asked ok().
        m_Ok = create.createTables() && create.createIndexes();
        settings()->setSetting(kDataPathSetting, m_DataDir.path());
        archiveManager()->setPaths(CPath(m_DataDir.filePath(QStringLiteral("versionCache"))),
                                   CPath(m_DataDir.filePath(QStringLiteral("restored"))));
        m_Ok = m_Ok && archiveManager()->loadPackageTotals(true);
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        regServer()->setLogin(4711, QStringLiteral("bench"), QStringLiteral("reg.example"), 5);
        m_Space = QSharedPointer<CSpace>::create(kArchiverSpace);
        CSpaceRecord& r = m_Space->record();
        r.OriginalName = QStringLiteral("Archive");
        r.GlobalID = QByteArray("ARCHIVERBENCH0000000000000000088");
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ScanMode = CSpace::SM_Automatic;
        r.SpaceRoot = CPath(m_Root.path());
        r.BackupSpaceRoot = CPath(m_DataDir.filePath(QStringLiteral("backup")));
        // The local member and device that stamp the events.
        CDBAPI api;
        quint32 address = 0;
        quint32 user = 0;
        quint32 device = 0;
        // The order matters: insertAddress fills the address that insertUser takes, and insertUser
        // fills the user that insertDevice takes. && evaluates from left to right and stops at the
        // first failure, leaving the remaining IDs at 0.
        m_Ok = m_Ok
            && api.insertAddress(4711, QStringLiteral("bench"), QString(), QStringLiteral("bench@example.org"), 0,
                                 QString(), &address)
            && api.insertUser(kArchiverSpace, address, 0, QDateTime::currentDateTimeUtc(), 0x541, &user)
            && api.insertDevice(user, QStringLiteral("A0000000000000000000000000000001"), 0, 1,
                                QDateTime::currentDateTimeUtc(), 1, QStringLiteral("bench"), QStringLiteral("linux"),
                                &device);
        r.LocalUser = user;
        r.LocalDevice = device;
        // Comes after the inserts, since the member and device rows have to exist before they can
        // be loaded.
        m_Ok = m_Ok && m_Space->loadMembers();
        spaceManager()->addSpace(m_Space);
    }

    // Both folders are deleted with their contents when the world is destroyed at exit. Members
    // are destroyed in reverse order, so m_Space drops its reference before the folders go.
    QTemporaryDir m_DataDir;
    QTemporaryDir m_Root;
    QSharedPointer<CSpace> m_Space;
    bool m_Ok = false;
};

// Runs a program to its end without a time limit. Starting the process is part of the measured
// time. A program that cannot start, crashes or returns a code other than 0 gives false.
bool benchArchiverRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Each run archives 1,000 new files of a folder of their own.
void BM_Archive1000NewFiles(benchmark::State& state)
{
    BenchArchiverWorld& world = BenchArchiverWorld::instance();
    if (!world.ok()) {
        state.SkipWithError("setup failed");
        return;
    }
    world.setCompressionLevel(-1);
    // The fixed seed makes the contents repeatable from one start of the benchmark to the next,
    // while the generator runs on across files, so they do not share one content.
    QRandomGenerator rng(3);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folderKey = QStringLiteral("/batch%1/").arg(++run);
        QDir().mkpath(world.root() + folderKey);
        QStringList names;
        QByteArray content(kNewFileBytes, '\0');
        for (int i = 0; i < kNewFiles; ++i) {
            for (int b = 0; b < kNewFileBytes; ++b)
                content[b] = char('a' + rng.bounded(26));
            names << QStringLiteral("note%1.txt").arg(i);
            QFile file(world.root() + folderKey + names.last());
            file.open(QIODevice::WriteOnly);
            file.write(content);
        }
        // Rows of earlier runs stay in tbl_eventout, so only the difference tells what this run
        // added.
        const int before = BenchArchiverWorld::count("tbl_eventout", kArchiverSpace);
        const bool queued = world.queueCreated(folderKey, names);
        state.ResumeTiming();
        // The timed part is archiveAll() alone, including its own count queries; writing the files
        // and queueing the events happen while the clock is stopped.
        if (!queued || !world.archiveAll()) {
            state.SkipWithError("archiving stopped");
            return;
        }
        state.PauseTiming();
        const int added = BenchArchiverWorld::count("tbl_eventout", kArchiverSpace) - before;
        state.ResumeTiming();
        // More events than files is accepted; only a shortfall means that files were lost on the
        // way.
        if (added < kNewFiles) {
            state.SkipWithError("fewer outgoing events than files");
            return;
        }
    }
    // The library multiplies the value by the number of iterations and divides by the time: 3 runs
    // in 1.5 seconds give 3,000 / 1.5 = 2,000 files per second.
    state.counters["files_per_s"] = benchmark::Counter(double(kNewFiles), benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time is used because CPU time would leave out the waits for the disk.
BENCHMARK(BM_Archive1000NewFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 1 GB of random bytes (it does not compress), made once.
QString benchArchiverLargeFile()
{
    // Set only after the last block is written. A failure returns an empty string and leaves this
    // empty, so the next caller starts the file again from the beginning.
    static QString s_File;
    if (s_File.isEmpty()) {
        BenchArchiverWorld& world = BenchArchiverWorld::instance();
        QDir().mkpath(world.root() + QStringLiteral("/large"));
        const QString path = world.root() + QStringLiteral("/large/film.mp4");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        QRandomGenerator64 rng(5);
        QByteArray block(1 << 20, '\0');
        for (qint64 written = 0; written < kLargeFileBytes; written += block.size()) {
            // The length counts 64-bit values, not bytes: 1,048,576 / 8 = 131,072 for a block.
            rng.fillRange(reinterpret_cast<quint64*>(block.data()), block.size() / 8);
            if (file.write(block) != block.size())
                return QString();
        }
        s_File = path;
    }
    return s_File;
}

// Each run archives the same content under a new name (a hard link), so that
// every run hashes and copies the whole file.
void BM_Archive1GBFile(benchmark::State& state)
{
    BenchArchiverWorld& world = BenchArchiverWorld::instance();
    const QString source = world.ok() ? benchArchiverLargeFile() : QString();
    if (source.isEmpty()) {
        state.SkipWithError("setup failed");
        return;
    }
    world.setCompressionLevel(0);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = QStringLiteral("film-%1.mp4").arg(++run);
        // The link adds a name without a second gigabyte on disk. It needs source and target on
        // one file system, which holds as both are in "/large", and it fails if the name exists.
        const bool linked = ::link(QFile::encodeName(source).constData(),
                                   QFile::encodeName(world.root() + QStringLiteral("/large/") + name).constData())
            == 0;
        const int before = BenchArchiverWorld::count("tbl_version", kArchiverSpace);
        const bool queued = linked && world.queueCreated(QStringLiteral("/large/"), {name});
        state.ResumeTiming();
        if (!queued || !world.archiveAll()) {
            // Leaves the loop with break, not return, so that the default compression level is
            // restored below for the benchmarks that share this world.
            state.SkipWithError("archiving stopped");
            break;
        }
        state.PauseTiming();
        // Exactly one new version is expected for the one queued name.
        const bool versioned = BenchArchiverWorld::count("tbl_version", kArchiverSpace) == before + 1;
        state.ResumeTiming();
        if (!versioned) {
            state.SkipWithError("no new version");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kLargeFileBytes);
    world.setCompressionLevel(-1);
}
BENCHMARK(BM_Archive1GBFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The references on the same file: md5sum, cp, and cp with its sync.
void BM_Md5sum1GBFile(benchmark::State& state)
{
    // The file is made here, before the loop, so generating it is never part of the measured time.
    const QString source = BenchArchiverWorld::instance().ok() ? benchArchiverLargeFile() : QString();
    for (auto _ : state) {
        if (source.isEmpty() || !benchArchiverRun(QStringLiteral("md5sum"), {source})) {
            state.SkipWithError("md5sum failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kLargeFileBytes);
}
BENCHMARK(BM_Md5sum1GBFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_Cp1GBFile(benchmark::State& state)
{
    BenchArchiverWorld& world = BenchArchiverWorld::instance();
    const QString source = world.ok() ? benchArchiverLargeFile() : QString();
    const QString target = world.scratch(QStringLiteral("cp-target"));
    for (auto _ : state) {
        if (source.isEmpty() || !benchArchiverRun(QStringLiteral("cp"), {source, target})) {
            state.SkipWithError("cp failed");
            break;
        }
        // Removing the copy is not timed, and it makes each run create a new file instead of
        // overwriting the last one.
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kLargeFileBytes);
}
BENCHMARK(BM_Cp1GBFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_CpAndSync1GBFile(benchmark::State& state)
{
    BenchArchiverWorld& world = BenchArchiverWorld::instance();
    const QString source = world.ok() ? benchArchiverLargeFile() : QString();
    const QString target = world.scratch(QStringLiteral("cp-sync-target"));
    for (auto _ : state) {
        // After the -c script, the next argument becomes $0, so "sh" fills that place and source
        // and target arrive as $1 and $2. The quotes keep paths with spaces whole, and && runs
        // sync only after a successful copy.
        if (source.isEmpty()
            || !benchArchiverRun(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp \"$1\" \"$2\" && sync \"$2\""),
                                                        QStringLiteral("sh"), source, target})) {
            state.SkipWithError("cp or sync failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kLargeFileBytes);
}
BENCHMARK(BM_CpAndSync1GBFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 100,000 files marked offline-available whose current version is not on
// disk yet, in 100 folders; made once.
bool benchListingSpace()
{
    // 0 means not tried, -1 failed and 1 ready. It is set to -1 before the work starts, so any
    // early return is remembered as a failure and the seeding is not repeated.
    static int s_State = 0;
    if (s_State != 0)
        return s_State > 0;
    s_State = -1;
    if (!BenchArchiverWorld::instance().ok())
        return false;
    // One transaction covers all 300,000 calls, three per file, rather than one commit for each.
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    CDBAPI api;
    for (int i = 0; i < kListingFiles; ++i) {
        // 31 digits padded with zeros, plus a letter in front, give 32 characters. F, V and R keep
        // the IDs of one index apart.
        const QByteArray gid = QStringLiteral("%1").arg(i, 31, 10, QLatin1Char('0')).toLatin1();
        quint32 fileID = 0;
        quint32 versionID = 0;
        // The version needs the file's ID and the file needs the version's, so the file goes in
        // first and its current version is set last. Index 250 lands in "/folder50/"; each folder
        // gets 1,000 files.
        if (!api.insertFile(kListingSpace, 1, 0, 0, 1, QStringLiteral("/folder%1/").arg(i % 100),
                            QStringLiteral("file%1.txt").arg(i), "F" + gid, 1600000000000.0, 0.0, 0,
                            CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable, 0, 0644, &fileID)
            || !api.insertVersion(kListingSpace, fileID, 0, 0, 1, 0, 1600000000000.0, 0.0, 0.0, 0.0, 4096, 1, 0,
                                  QByteArray(16, 'm'), "V" + gid, "R" + gid, &versionID)
            || !api.setFileCurrentVersionID(fileID, versionID))
            return false;
    }
    if (!guard.commit())
        return false;
    s_State = 1;
    return true;
}

// A page of the version walk in the middle of the Space; arg: the page size.
void BM_FileVersionListPage(benchmark::State& state)
{
    if (!benchListingSpace()) {
        state.SkipWithError("setup failed");
        return;
    }
    const int limit = int(state.range(0));
    CDBAPI api;
    // The pair (file, version) after which the middle page starts.
    quint32 afterFile = 0;
    quint32 afterVersion = 0;
    {
        // Offset 50,000 picks the 50,001st file by ID, leaving 49,999 after it, enough to fill the
        // largest page of 4,000. The lookup runs once, outside the timing.
        CDBQuery middle = CDBQuery::makeUncachedQuery(QStringLiteral(
            "SELECT ID, CurrentVersionID FROM tbl_file WHERE SpaceID = %1 ORDER BY ID LIMIT 1 OFFSET %2")
                                                          .arg(kListingSpace)
                                                          .arg(kListingFiles / 2));
        if (!middle.execute() || !middle.next()) {
            state.SkipWithError("no middle row");
            return;
        }
        afterFile = middle.value(0).toUInt();
        afterVersion = middle.value(1).toUInt();
    }
    for (auto _ : state) {
        CDBQuery page = api.getFileVersionList({kListingSpace}, 2, QString(), false, false, true, true, false,
                                               QString(), 0, limit, afterFile, afterVersion);
        // Stepping through all rows is part of the measured work, and the count shows that the
        // page was full, so a short result cannot pass as a fast one.
        int rows = 0;
        while (page.next())
            ++rows;
        if (rows != limit) {
            state.SkipWithError("short page");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * limit);
}
BENCHMARK(BM_FileVersionListPage)->Arg(100)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
