// Snapshots: storing and loading a Space of 100,000 files, 300,000 versions
// and 20,000 history rows in a real database, with the records per second
// and the peak resident memory before and after each run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CSettingData.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CUserManager.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"
#include "snapshots/CSnapshot.h"

namespace {

// The login, both Spaces and the address entry use this same number, so change it here and not at
// one of them.
constexpr quint32 kBenchRegistration = 3;
constexpr int kBenchFiles = 100000;
constexpr int kBenchVersionsPerFile = 3;
constexpr int kBenchHistory = 20000;

// Returns the highest resident size the process has had so far, in KiB on Linux. The value never
// falls, so a difference of two calls shows only growth beyond every earlier peak: after a peak of
// 900000, a step that needs 700000 reports 0.
long benchPeakRssKiB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One database with a large source Space and an empty target Space.
class BenchSnapshotWorld
{
public:
    // Builds everything in the order of its dependencies: the database path before the start, the
    // tables before the rows, and the rows before the address book and the Space objects that are
    // read from them. Failures of the checked steps gather in m_Ready, which the benchmarks ask
    // before they use the world.
    BenchSnapshotWorld()
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CCreateDatabase create;
        // The indexes are tried only if the tables were made.
        m_Ready = create.createTables() && create.createIndexes();
        settings()->setSetting(ESetting::DataPath, m_Dir.path());
        regServer()->setLogin(kBenchRegistration, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        m_Source = makeSpace("BENCHSOURCE000000000000000000000", true);
        // Without filling, the target gets its Space row, a user and a device, but no files,
        // versions or history.
        m_Target = makeSpace("BENCHTARGET000000000000000000000", false);
        userManager()->loadAddressBook();
        m_SourceSpace = loadSpace(m_Source);
        m_TargetSpace = loadSpace(m_Target);
    }
    // Takes both Spaces out of the manager before the database shuts down. The members go after
    // this body in reverse order of declaration, so the temporary folder is removed last, when the
    // database has been shut down and the Space objects are gone.
    ~BenchSnapshotWorld()
    {
        spaceManager()->forgetSpace(m_Source);
        spaceManager()->forgetSpace(m_Target);
        settings()->resetSetting(ESetting::DataPath);
        dataBase()->shutDown();
    }

    bool isReady() const { return m_Ready; }
    // The world keeps ownership; the pointer is good only as long as the world lives.
    CSpace* source() const { return m_SourceSpace.data(); }
    CSpace* target() const { return m_TargetSpace.data(); }
    // Gives the item count of one store or load: 5 + 100000 * (1 + 3) + 20000 = 420005. It is
    // computed from the constants and not counted in the database, so it must follow any change in
    // what makeSpace() inserts.
    static qint64 recordCount() { return 5 + kBenchFiles * (1 + kBenchVersionsPerFile) + kBenchHistory; }

private:
    // Inserts one Space with its user and device, and for the source also the files, versions and
    // history. Returns the new row ID, which stays 0 if the Space row was not inserted. Each row
    // ID is handed on to the inserts that refer to it, so their order matters.
    quint32 makeSpace(const QByteArray& globalID, bool fill)
    {
        QByteArray url;
        QByteArray key;
        // The crypter gets the same user name as the login set in the constructor. The key is 32
        // equal bytes, written as Base64 text before it is encrypted.
        CUserDataCrypter(QStringLiteral("alice")).encrypt("https://1@host.example/s", url);
        CUserDataCrypter(QStringLiteral("alice")).encrypt(QByteArray(32, 'k').toBase64(), key);
        CDBAPI api;
        quint32 space = 0;
        bool duplicate = false;
        // The && skips the call once an earlier step has failed, and m_Ready then stays false
        // through all later steps.
        m_Ready = m_Ready && api.insertSpace(&space, &duplicate, kBenchRegistration, fill ? 5 : 28, 0, 0, 0,
            QStringLiteral("Bench"), url, globalID, m_Dir.path() + QStringLiteral("/") + globalID, QString(), 3600, key,
            1, QByteArray("depot"), 8388608, QDateTime::currentDateTimeUtc(), 0);
        // One transaction spans the inserts that follow, so hundreds of thousands of rows are
        // committed together at the end rather than one by one.
        CDBTransactionGuard guard;
        m_Ready = m_Ready && guard.begin();
        quint32 address = 0;
        // Takes the first address found, whoever it belongs to, and inserts one only if the table
        // is empty. The second Space therefore reuses the address of the first.
        CDBQuery known = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID FROM tbl_addressbook"));
        if (known.execute() && known.next())
            address = known.value(0).toUInt();
        else
            api.insertAddress(kBenchRegistration, QStringLiteral("alice"), QStringLiteral("reg.example"),
                              QStringLiteral("alice@example.org"), 0, QString(), &address);
        quint32 user = 0;
        quint32 device = 0;
        api.insertUser(space, address, 2, QDateTime::currentDateTimeUtc(), 0xFFF, &user);
        // The first eight characters of the global ID keep the two devices apart: BENCHSOUDEVICE
        // and BENCHTARDEVICE.
        api.insertDeviceWithTimes(user, QString::fromLatin1(globalID.left(8)) + QStringLiteral("DEVICE"), 2, 1,
                                  QDateTime::currentDateTimeUtc(), QDateTime(), QDateTime(), QDateTime(), 1,
                                  QStringLiteral("bench"), QStringLiteral("linux"), &device);
        // These columns wait until now because the user and device IDs exist only after their
        // inserts, which in turn need the Space ID.
        api.setSpaceColumn(space, QStringLiteral("SpaceCreator"), user);
        api.setSpaceColumn(space, QStringLiteral("SpaceOwner"), user);
        api.setSpaceColumn(space, QStringLiteral("LocalUser"), user);
        api.setSpaceColumn(space, QStringLiteral("LocalDevice"), device);
        if (fill) {
            quint32 folder = 0;
            // The files below refer to this folder by the path "/data/", not by its row ID.
            api.insertFile(space, device, 0, 0, 0, QStringLiteral("/"), QStringLiteral("data"), "FOLDER", 1.6e12, 0.0, 0,
                           CDBFileFlag::Directory | CDBFileFlag::Visible, 0x10, 0x7055, &folder);
            for (int f = 0; f < kBenchFiles; ++f) {
                quint32 file = 0;
                // The running number makes every ID unique: file 7 is F7 and its versions are
                // F7V1, F7V2 and F7V3.
                const QByteArray id = "F" + QByteArray::number(f);
                api.insertFile(space, device, 0, 0, kBenchVersionsPerFile, QStringLiteral("/data/"),
                               QStringLiteral("file-%1.bin").arg(f), id, 1.6e12 + f, 0.0, 0, CDBFileFlag::Visible, 0x20,
                               0x6044, &file);
                // Chains the versions: the first has parent 0, and each later one has the row ID
                // of the version before it.
                quint32 parent = 0;
                for (int v = 1; v <= kBenchVersionsPerFile; ++v) {
                    quint32 version = 0;
                    const QByteArray vid = id + "V" + QByteArray::number(v);
                    api.insertVersion(space, file, parent, 0, device, 0, 1.6e12 + f + v, 0.0, 0.0, 1.6e12 + f + v,
                                      1000 + f, v, 0x2, QByteArray(16, 'x'), vid, "R" + vid, &version);
                    parent = version;
                }
                // After the loop, parent holds the ID of the last version. The file row had to
                // come first, since the versions refer to it, so its current version is set
                // afterwards.
                api.setFileCurrentVersionID(file, parent);
            }
            // There are fewer history rows than files, so each row names a file that was inserted
            // above.
            for (int h = 0; h < kBenchHistory; ++h) {
                quint32 history = 0;
                api.insertHistory(space, 1, 6, 710, h, QByteArray(), QStringLiteral("Bench"), QStringLiteral("alice"),
                                  QStringLiteral("file-%1.bin").arg(h), QString(), 0, 0, &history, 1.6e12 + h,
                                  1.6e12 + h);
            }
        }
        m_Ready = m_Ready && guard.commit();
        return space;
    }

    // Creates the Space object from its row, loads its members and registers it with the manager,
    // where the destructor later removes it. If no row is found, the remaining steps still run on
    // the object as constructed.
    static QSharedPointer<CSpace> loadSpace(quint32 id)
    {
        QSharedPointer<CSpace> space = QSharedPointer<CSpace>::create(id);
        CDBQuery row = CDBAPI().getSpace(id);
        if (row.next())
            space->loadFromDB(row);
        space->loadMembers();
        // Set after loadFromDB(), so that loading the row cannot replace them.
        space->record().Activated = true;
        space->record().TransferEnabled = true;
        spaceManager()->addSpace(space);
        return space;
    }

    QTemporaryDir m_Dir;
    bool m_Ready = true;
    quint32 m_Source = 0;
    quint32 m_Target = 0;
    QSharedPointer<CSpace> m_SourceSpace;
    QSharedPointer<CSpace> m_TargetSpace;
};

// The world is built at the first call and shared by both benchmarks, so what one changes in the
// database the other sees. The benchmarks call it before their loops, which keeps the long filling
// out of the timing.
BenchSnapshotWorld& benchSnapshotWorld()
{
    static BenchSnapshotWorld world;
    return world;
}

void BM_SnapshotStore(benchmark::State& state)
{
    BenchSnapshotWorld& world = benchSnapshotWorld();
    if (!world.isReady()) {
        state.SkipWithError("database not ready");
        return;
    }
    // Taken after the world is built, so the memory peak of the filling is already part of the
    // baseline.
    const long before = benchPeakRssKiB();
    for (auto _ : state) {
        CSnapshot snapshot(world.source());
        if (!snapshot.store())
            state.SkipWithError("store failed");
        // Keeps the snapshot files from piling up in the temporary folder. The removal is inside
        // the timed loop.
        QFile::remove(snapshot.getFilePath().toString());
    }
    state.SetItemsProcessed(state.iterations() * BenchSnapshotWorld::recordCount());
    state.counters["peak_rss_growth_KiB"] = double(benchPeakRssKiB() - before);
}
// Benchmarks run in the order of registration. This one must come before BM_SnapshotLoad, which
// deletes the file and version rows of the source.
BENCHMARK(BM_SnapshotStore)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SnapshotLoad(benchmark::State& state)
{
    BenchSnapshotWorld& world = benchSnapshotWorld();
    if (!world.isReady()) {
        state.SkipWithError("database not ready");
        return;
    }
    // The snapshot is written once, before the timing; its ID and path are needed further down.
    CSnapshot stored(world.source());
    if (!stored.store()) {
        state.SkipWithError("store failed");
        return;
    }
    const CPath targetDir = CSnapshot::snapshotDirectory(world.target()->getGlobalID());
    // QFile::copy() does not create missing folders, so the directory must exist first.
    QDir().mkpath(targetDir.toString());
    CPath targetFile = targetDir;
    // The copy is named by the snapshot ID, because load() on the target is given nothing but that
    // ID.
    targetFile.append(QString::fromLatin1(stored.getSnapshotID()));
    QFile::copy(stored.getFilePath().toString(), targetFile.toString());
    // File and version global IDs are unique in a database: the source's rows
    // go, as if the target were another device.
    for (const char* table : {"tbl_file", "tbl_version"}) {
        // A table name cannot be a bound value, so it is put into the text from the fixed list;
        // the Space ID is bound.
        CDBQuery wipe = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM %1 WHERE SpaceID = ?").arg(QLatin1String(table)));
        wipe.bind(0, world.source()->getSpaceID());
        wipe.execute();
    }
    // Storing the snapshot has already raised the peak, so only what loading needs beyond that
    // counts as growth.
    const long before = benchPeakRssKiB();
    for (auto _ : state) {
        CSnapshot snapshot(world.target());
        if (!snapshot.load(stored.getSnapshotID()))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * BenchSnapshotWorld::recordCount());
    state.counters["peak_rss_growth_KiB"] = double(benchPeakRssKiB() - before);
}
BENCHMARK(BM_SnapshotLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
