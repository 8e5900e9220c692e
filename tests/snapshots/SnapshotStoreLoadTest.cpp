/*
 * These tests build a source and a target Space in one database, store the source as a snapshot
 * file, load that file into the target and compare the rows. The fixture supplies both Spaces and
 * the helpers that build, store, load and list them. A typical test calls makeSource and
 * makeTarget first, stores, loads, and then compares contentOf the target with the source's
 * content. Other tests change the stored bytes, the database or the task passed to CSnapshot
 * between these steps, to see that a failed store or load leaves nothing behind. Two tests need no
 * Space and check how stored permission and flag words are turned into loaded ones.
 */
#include <QDir>
#include <QFile>

#include "QmLogCapture.h"
#include "SnapshotSpaceFixture.h"
#include "SnapshotTestUtil.h"
#include "core/CSpaceTask.h"

namespace {

using T = CSnapshotDataType;

// The records of a snapshot file in file order.
QList<CSnapshotData> snapshotRecords(const QByteArray& bytes)
{
    // Reads with a fresh record per round and stops at the first one without a valid type. The end
    // of the data and a record that cannot be read therefore look the same to the caller, so tests
    // that depend on completeness compare the number of records too.
    QList<CSnapshotData> records;
    QDataStream stream(bytes);
    for (;;) {
        CSnapshotData record;
        record.load(stream);
        if (!record.hasValidType())
            break;
        records.append(record);
    }
    return records;
}

TEST_F(SnapshotSpaceTest, RoundTripMatchesModuloIDs)
{
    makeSource();
    makeTarget();
    const QByteArray id = storeSourceForTarget();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(loadIntoTarget(id));

    // Rows are compared by their listed text. Database IDs are assigned separately in the two
    // Spaces, so a raw comparison of the tables would not hold.
    const QStringList source = m_SourceContent;
    const QStringList target = contentOf(m_Target);
    EXPECT_EQ(source.size(), target.size());
    // The bound is the shorter list, so a difference in size is reported above without reading
    // past an end here. The assertion stops at the first differing row instead of printing
    // thousands that follow from it.
    for (int i = 0; i < qMin(source.size(), target.size()); ++i)
        ASSERT_EQ(source.at(i), target.at(i)) << "row " << i;
    // 4001 Space meta rows, none twice.
    EXPECT_EQ(count(QStringLiteral("tbl_spacemeta"), QStringLiteral("SpaceID"), m_Target), 4001);
    // The creator and local member keeps her row and her local device.
    CDBQuery alice = CDBAPI().getSpace(m_Target);
    // The query must be moved onto its first row before any column is read, and a missing Space
    // row has to end the test here.
    ASSERT_TRUE(alice.next());
    // Creator and owner must be the target's own user ID for Alice, not the ID she has in the
    // source, which shows that user references are translated during the load.
    EXPECT_EQ(alice.getUInt(QStringLiteral("SpaceCreator")), m_TargetAlice);
    EXPECT_EQ(alice.getUInt(QStringLiteral("SpaceOwner")), m_TargetAlice);
    CDBQuery device = CDBAPI().getDevicesOfUser(m_TargetAlice);
    QStringList devices;
    while (device.next())
        devices << device.getString(QStringLiteral("DeviceGlobalID"));
    // Sorting makes the comparison independent of the order in which the query returns the
    // devices.
    devices.sort();
    EXPECT_EQ(devices, (QStringList{QStringLiteral("DEVALICE00000000000000000000000A"),
                                    QStringLiteral("DEVTARGET000000000000000000000B")}));
}

// A device recovering its own Space, or joining one it was already named
// in, holds a device row the snapshot lists too: the load updates that row
// and keeps it the local device instead of failing on a second one.
TEST_F(SnapshotSpaceTest, LocalDeviceListedInTheSnapshotIsUpdatedNotAddedTwice)
{
    const QString own = QStringLiteral("DEVALICE00000000000000000000000A");
    makeSource();
    // The target's local device gets the same global ID as a device in the source, which sets up
    // the overlap this test is about.
    makeTarget(own);
    const QByteArray id = storeSourceForTarget();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(loadIntoTarget(id));

    CDBQuery device = CDBAPI().getDevicesOfUser(m_TargetAlice);
    QStringList devices;
    while (device.next()) {
        devices << device.getString(QStringLiteral("DeviceGlobalID"));
        // The snapshot's word on the device: its name and server device ID.
        EXPECT_EQ(device.getUInt(QStringLiteral("ID")), m_TargetDevice);
        EXPECT_EQ(device.getString(QStringLiteral("DeviceName")), QStringLiteral("a"));
    }
    // Comparing with a list of exactly one ID catches both a second row for the device and a lost
    // one.
    EXPECT_EQ(devices, QStringList{own});
    CDBQuery space = CDBAPI().getSpace(m_Target);
    ASSERT_TRUE(space.next());
    // The Space must still point to the row ID the device had before the load. Deleting the row
    // and inserting it again under another ID would fail here even though the global ID is the
    // same.
    EXPECT_EQ(space.getUInt(QStringLiteral("LocalDevice")), m_TargetDevice);
    // The rest of the content came in whole.
    EXPECT_EQ(count(QStringLiteral("tbl_spacemeta"), QStringLiteral("SpaceID"), m_Target), 4001);
    EXPECT_EQ(contentOf(m_Target), m_SourceContent);
}

TEST_F(SnapshotSpaceTest, FileOrderAndSizes)
{
    // The small count keeps the list of types short enough to be written out in full below. The
    // three records of type 1 after the Space record are the Space meta data.
    makeSource(3);
    CSnapshot snapshot(m_SourceSpace.data());
    ASSERT_TRUE(snapshot.store());
    const QList<CSnapshotData> records = snapshotRecords(readFile(snapshot.getFilePath()));
    QList<quint32> types;
    for (const CSnapshotData& record : records)
        types << record.getType();
    // The Space record first; members each followed by their devices and
    // meta data; folders, then files each followed by their versions.
    const QList<quint32> expected{10, 1, 1, 1, 2, 3, 2, 3, 3, 4, 2, 3, 4, 5, 5, 5, 5, 5, 6, 6, 5, 6, 8, 7, 9, 9, 11, 11, 11};
    EXPECT_EQ(types, expected);
    // Starting from 0 makes the check below fail as well when no version named VB1 is in the file.
    qint64 bigSize = 0;
    for (const CSnapshotData& record : records) {
        CSnapshotData copy(record);
        if (copy.version.isValid() && copy.version.getVersionGlobalID() == "VB1")
            bigSize = copy.version.getFileSize();
        if (copy.file.isValid()) {
            // The only bits a stored permission word may have are those in 0x7077. A word such as
            // 0x7744 would fail because 0x0700 remains after the mask; loading fills those bits in
            // again, as the PermissionWords test shows.
            EXPECT_EQ(copy.file.getFilePermissions() & ~0x7077u, 0u);
        }
    }
    // The size does not fit in 32 bits. Cut to 32 bits it would come back as 705032704, so this
    // value shows that the full width is kept.
    EXPECT_EQ(bigSize, 5000000000LL);
    // The counts kept by the snapshot object must agree with the file itself: type 5 appears six
    // times in the expected list, folders included.
    EXPECT_EQ(snapshot.counts().value(T::SDT_FileData), 6);
}

// A row marked virtual and invalid by name is virtual in the snapshot only
// below a folder that is virtual itself; marked virtual alone it always is.
TEST_F(SnapshotSpaceTest, InvalidNamesAreVirtualOnlyBelowAVirtualFolder)
{
    makeSource(0);
    const int dir = CDBFileFlag::Directory | CDBFileFlag::Visible;
    const int file = CDBFileFlag::Visible;
    const int invalid = CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName;
    struct Case
    {
        const char* path;
        const char* name;
        int flags;
        bool isVirtual;
    };
    // In path order, as the reader meets them; /Virt is the source's virtual
    // folder.
    const Case cases[] = {
        {"/Virt/", "Inner", dir | invalid, true},
        {"/Virt/Inner/", "deep.txt", file | invalid, true},
        {"/Virt/", "name.txt", file | invalid, true},
        {"/Docs/", "Odd", dir | invalid, false},
        {"/Docs/Odd/", "below.txt", file | invalid, false},
        {"/Docs/", "odd.txt", file | invalid, false},
        {"/Docs/", "shadow.txt", file | CDBFileFlag::Virtual, true},
        {"/Docs/Odd/", "shadow.txt", file | CDBFileFlag::Virtual, true},
    };
    {
        // The entries are committed inside their own block, so the transaction is over before the
        // snapshot reads them.
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        for (const Case& c : cases) {
            const bool folder = c.flags & CDBFileFlag::Directory;
            entry(m_Source, m_SourceAliceDevice, QString::fromLatin1(c.path), QString::fromLatin1(c.name), c.flags,
                folder ? 0 : 1);
        }
        ASSERT_TRUE(guard.commit());
    }
    CSnapshot snapshot(m_SourceSpace.data());
    ASSERT_TRUE(snapshot.store());
    // Maps the full path to the stored virtual mark. Folder paths end in a slash, so joining path
    // and name gives keys such as /Docs/Odd.
    QHash<QString, bool> stored;
    for (const CSnapshotData& record : snapshotRecords(readFile(snapshot.getFilePath()))) {
        CSnapshotData copy(record);
        if (copy.file.isValid())
            stored.insert(copy.file.getFilePath() + copy.file.getFileName(), copy.file.isVirtual());
    }
    // The default of false makes a missing /Virt fail too. Without a virtual parent in the file,
    // the cases below it would prove nothing.
    EXPECT_TRUE(stored.value(QStringLiteral("/Virt"), false));
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.path) + QString::fromLatin1(c.name);
        SCOPED_TRACE(key.toStdString());
        // Presence has to be checked first, since value() returns false for an unknown key and a
        // lost row would pass every case that expects false.
        ASSERT_TRUE(stored.contains(key));
        EXPECT_EQ(stored.value(key), c.isVirtual);
    }
}

// The Space record sits directly behind a multiple of 4000 records, and a
// load of 4000 and of 4001 records reaches the same content.
TEST_F(SnapshotSpaceTest, BatchEdges)
{
    makeSource(0);
    makeTarget();
    // Taking the entries out leaves a small base of records, which history rows then fill up to an
    // exact total.
    wipeSourceEntries();
    CSnapshot probe(m_SourceSpace.data());
    ASSERT_TRUE(probe.store());
    const int base = snapshotRecords(readFile(probe.getFilePath())).size(); // with the Space record
    quint32 historyID = 0;
    // The totals must ascend because rows are only added. The first round fills from the base up
    // to 4000 records, and each later round adds a single one.
    for (int total : {4000, 4001, 4002}) {
        SCOPED_TRACE(total);
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        // Counts the records in the file of the previous store, which still matches the database
        // at this point. Each history row adds one record, so the loop inserts exactly the number
        // that is lacking.
        const int have = snapshotRecords(readFile(probe.getFilePath())).size();
        for (int i = have; i < total; ++i)
            ASSERT_TRUE(CDBAPI().insertHistory(m_Source, 1, 5, 710, i, QByteArray(), QStringLiteral("Reports"),
                QStringLiteral("bob"), QStringLiteral("h%1").arg(i), QString(), 0, 0, &historyID, kT0 + i, kT0 + i));
        ASSERT_TRUE(guard.commit());
        ASSERT_TRUE(probe.store());
        const QList<CSnapshotData> records = snapshotRecords(readFile(probe.getFilePath()));
        // Confirms that the padding hit the intended total; otherwise the position checked below
        // would belong to another case.
        ASSERT_EQ(records.size(), total);
        int at = -1;
        for (int i = 0; i < records.size(); ++i)
            if (records.at(i).getType() == T::SDT_SpaceData)
                at = i;
        // Without the Space record there are total - 1 others. For 4000 and 4001 that is at most
        // 4000, so one batch holds them and the Space record is at index 0. For 4002 there are
        // 4001 others: 4000 come first, the Space record follows at index 4000 and the last one
        // comes after it.
        EXPECT_EQ(at, total - 1 > 4000 ? 4000 : 0);
        writeTargetFile(probe.getSnapshotID(), readFile(probe.getFilePath()));
        // All three rounds load into the same target, so the comparison that follows also shows
        // that a load leaves no stale or doubled rows from the round before.
        ASSERT_TRUE(loadIntoTarget(probe.getSnapshotID()));
        EXPECT_EQ(contentOf(m_Source), contentOf(m_Target));
    }
    // Makes sure the file held more than padding, so that records of other kinds took part in the
    // batches.
    EXPECT_GT(base, 10);
}

TEST_F(SnapshotSpaceTest, StoreFailsWhenAPageCannotBeRead)
{
    makeSource(0);
    // Removing one table makes a read fail in the course of the store, after the source was set up
    // without trouble.
    ASSERT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DROP TABLE tbl_comment")).execute());
    CSnapshot snapshot(m_SourceSpace.data());
    QmLogCapture log;
    EXPECT_FALSE(snapshot.store());
    // A store that fails must not leave a partly written file under the final name, where it could
    // be taken for a complete snapshot.
    EXPECT_FALSE(QFile::exists(snapshot.getFilePath().toString()));
}

TEST_F(SnapshotSpaceTest, CleanupOfTheSnapshotDirectory)
{
    makeSource(0);
    CSnapshot first(m_SourceSpace.data());
    CSnapshot second(m_SourceSpace.data());
    ASSERT_TRUE(first.store());
    ASSERT_TRUE(second.store());
    const QString dir = CSnapshot::snapshotDirectory(m_SourceSpace->getGlobalID()).toString();
    // Two snapshots of one Space share a directory but have separate files, so the second store
    // does not replace the first.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
    // With false the files are deleted and the directory stays; with true, further down, the
    // directory goes as well.
    EXPECT_TRUE(CSnapshot::cleanupSnapshotDir(m_SourceSpace->getGlobalID(), false));
    EXPECT_TRUE(QDir(dir).exists());
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(CSnapshot::cleanupSnapshotDir(m_SourceSpace->getGlobalID(), true));
    EXPECT_FALSE(QDir(dir).exists());
    // Cleaning up a directory that no longer exists counts as success, so the call can be
    // repeated.
    EXPECT_TRUE(CSnapshot::cleanupSnapshotDir(m_SourceSpace->getGlobalID(), true));
}

TEST(SnapshotProcessing, PermissionWords)
{
    // The owner digit is copied into the user digit, and bits outside 0x7777 are dropped. For
    // example, 0x6044 becomes 0x6644, and 0xFFFF is first limited to 0x7077 and then becomes
    // 0x7777. Whatever the stored word has in the user digit does not count.
    struct Case {
        quint32 stored;
        quint32 loaded;
    } const cases[] = {{0x7044, 0x7744}, {0x6044, 0x6644}, {0x0, 0x0}, {0xFFFF, 0x7777}, {0x4004, 0x4404}};
    for (const Case& c : cases)
        EXPECT_EQ(CSnapshot::loadedPermissions(c.stored), c.loaded) << std::hex << c.stored;
}

TEST(SnapshotProcessing, FlagWords)
{
    // Compared with the plain result 0x4, offline adds 0x80, virtual adds 0x20 and an invalid name
    // adds 0x60, which includes the virtual bit. CON is invalid because Windows reserves it as a
    // device name. Trashed adds 0x2 and suppresses the rest: a virtual, conflicting or invalidly
    // named file in the trash gives just 0x6.
    struct Case {
        const char* name;
        bool trashed;
        bool isVirtual;
        bool nameConflict;
        bool offline;
        const char* fileName;
        int flags;
    } const cases[] = {
        {"plain", false, false, false, false, "a.txt", 0x4},
        {"offline", false, false, false, true, "a.txt", 0x84},
        {"virtual", false, true, false, false, "a.txt", 0x24},
        {"trashed virtual in conflict", true, true, true, false, "a.txt", 0x6},
        {"invalid name", false, false, false, false, "CON", 0x64},
        {"invalid name in the trash", true, false, false, false, "CON", 0x6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSnapshotData record(T::SDT_FileData);
        record.file.setFilePath(QStringLiteral("/Docs/"));
        record.file.setFileName(QString::fromUtf8(c.fileName));
        record.file.setVisible(true);
        record.file.setTrashed(c.trashed);
        record.file.setVirtual(c.isVirtual);
        record.file.setNameConflict(c.nameConflict);
        // The offline state is passed separately because it is not part of the record, whereas the
        // invalid name is worked out from the file name in it.
        EXPECT_EQ(CSnapshot::loadedFileFlags(record, c.offline), c.flags);
    }
}

// A task whose run check notes the synchronous mode of the loading thread's
// connection every time the load asks it.
class SnapshotSyncProbeTask : public CSpaceTask
{
public:
    explicit SnapshotSyncProbeTask(int spaceNumber)
        : CSpaceTask(31, spaceNumber, QStringLiteral("SnapshotProbe"), QStringLiteral("probe"))
    { }
    bool checkRunnable(bool, bool, bool) override
    {
        bool ok = false;
        CDBQuery query = CDBAPI().pragma(QStringLiteral("synchronous"), &ok);
        if (ok && query.next())
            m_Modes.insert(query.value(0).toInt());
        return true;
    }
    void performTask() override { }
    // Holds each distinct mode seen, so one moment with syncing off is enough to show up, however
    // many checks there were.
    QSet<int> m_Modes;
};

TEST_F(SnapshotSpaceTest, LoadKeepsTheDatabaseSynced)
{
    makeSource(10);
    makeTarget();
    const QByteArray id = storeSourceForTarget();
    // The task is declared before the snapshot that keeps a pointer to it, so it is destroyed
    // after it.
    SnapshotSyncProbeTask task{int(m_Target)};
    CSnapshot snapshot(m_TargetSpace.data(), &task);
    // Calls load directly, since the probe has to be handed to the CSnapshot that does the
    // loading.
    ASSERT_TRUE(snapshot.load(id));
    EXPECT_TRUE(task.m_Modes.contains(1)) << "NORMAL while loading";
    EXPECT_FALSE(task.m_Modes.contains(0)) << "never OFF";
    bool ok = false;
    CDBQuery after = CDBAPI().pragma(QStringLiteral("synchronous"), &ok);
    ASSERT_TRUE(ok && after.next());
    // In SQLite 2 is FULL, so the lower mode used while loading must be undone by the time load
    // returns.
    EXPECT_EQ(after.value(0).toInt(), 2);
}

// A task whose run check lets the first checks pass and refuses from then on.
class SnapshotClosingGateTask : public CSpaceTask
{
public:
    SnapshotClosingGateTask(int spaceNumber, int passing)
        : CSpaceTask(31, spaceNumber, QStringLiteral("SnapshotGate"), QStringLiteral("gate"))
        , m_Passing(passing)
    { }
    // Counts every call, the refused ones included. With m_Passing at 2, the first two calls see 0
    // and 1 and pass, the third sees 2 and is refused, and m_Checks ends at 3.
    bool checkRunnable(bool, bool, bool) override { return m_Checks++ < m_Passing; }
    void performTask() override { }
    int m_Checks = 0;
    int m_Passing;
};

// Whenever the gate closes, at the start, just after the file was opened,
// at the first type or before any later record, the store fails and leaves
// no file behind.
TEST_F(SnapshotSpaceTest, AStoreWhoseGateClosesLeavesNoFile)
{
    makeSource(3);
    CSnapshot probe(m_SourceSpace.data());
    ASSERT_TRUE(probe.store());
    const QDir folder = QFileInfo(probe.getFilePath().toString()).dir();
    // The probe served only to find the directory. Its file has to go, because every later check
    // expects an empty folder.
    ASSERT_TRUE(QFile::remove(probe.getFilePath().toString()));
    ASSERT_TRUE(folder.entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The limit of 1 << 20 is meant to be out of reach, so this store runs to its end and the
    // counter tells how often a complete store asks.
    SnapshotClosingGateTask counting(int(m_Source), 1 << 20);
    CSnapshot whole(m_SourceSpace.data(), &counting);
    ASSERT_TRUE(whole.store());
    const int checks = counting.m_Checks;
    ASSERT_TRUE(QFile::remove(whole.getFilePath().toString()));
    // With at least five checks, the last position, checks - 1, lies beyond the three fixed early
    // ones.
    ASSERT_GT(checks, 4);

    // 0: at the start; 1: just after the file was opened; 2: at the first
    // type; then in the middle and at the last check, before the final write.
    for (int passing : {0, 1, 2, checks / 2, checks - 1}) {
        SCOPED_TRACE(passing);
        SnapshotClosingGateTask task(int(m_Source), passing);
        CSnapshot snapshot(m_SourceSpace.data(), &task);
        QmLogCapture quiet;
        EXPECT_FALSE(snapshot.store());
        // One more than the passing checks means the store gave up at the first refusal and did
        // not ask again. With passing at 0 it asks once and stops.
        EXPECT_EQ(task.m_Checks, passing + 1);
        // Hidden files are listed too, so a temporary file with a hidden name would also be found.
        EXPECT_TRUE(folder.entryList(QDir::Files | QDir::Hidden).isEmpty()) << folder.path().toStdString();
    }
}

TEST_F(SnapshotSpaceTest, HistoryStatesFollowTheEvent)
{
    makeSource(0);
    makeTarget();
    quint32 id = 0;
    // Finished states of other kinds.
    ASSERT_TRUE(CDBAPI().insertHistory(m_Source, 1, 4, 150, 0, QByteArray(), QStringLiteral("Reports"),
        QStringLiteral("bob"), QStringLiteral("e4"), QString(), 0, 0, &id, kT0, kT0));
    ASSERT_TRUE(CDBAPI().insertHistory(m_Source, 1, 10, 330, 0, QByteArray(), QStringLiteral("Reports"),
        QStringLiteral("bob"), QStringLiteral("e10"), QString(), 0, 0, &id, kT0, kT0));
    // This row passes 999 where the two above pass 0, yet HistFileID must come out as 0 for all
    // three.
    ASSERT_TRUE(CDBAPI().insertHistory(m_Source, 1, 3, 710, 0, QByteArray(), QStringLiteral("Reports"),
        QStringLiteral("bob"), QStringLiteral("e3"), QString(), 999, 0, &id, kT0, kT0));
    ASSERT_TRUE(loadIntoTarget(storeSourceForTarget()));
    const QStringList got = rows(QStringLiteral("SELECT Subject, Status, HistFileID FROM tbl_history WHERE SpaceID = ? "
                                                "AND Subject IN ('e3', 'e4', 'e10')"), m_Target);
    // The status is set by the kind of event and not by the stored number: kinds 4 and 10 go from
    // 150 and 330 to 710, while kind 3 goes from 710 to 520. The rows are expected in text order,
    // which puts e10 before e3.
    EXPECT_EQ(got, (QStringList{QStringLiteral("e10|710|0"), QStringLiteral("e3|520|0"), QStringLiteral("e4|710|0")}));
}

// Files made elsewhere that must fail the load as a whole.
TEST_F(SnapshotSpaceTest, HostileFilesFailWithoutPartialRows)
{
    // With 4001 meta rows the file exceeds one batch of 4000 records, and the bad record comes
    // after all of them. Rows of an earlier batch would show up in the counts below if the failure
    // did not undo them.
    makeSource(4001);
    makeTarget();
    CSnapshot source(m_SourceSpace.data());
    ASSERT_TRUE(source.store());
    const QByteArray good = readFile(source.getFilePath());
    wipeSourceEntries();
    const QList<CSnapshotData> records = snapshotRecords(good);
    CSnapshotData file;
    CSnapshotData version;
    for (const CSnapshotData& record : records) {
        // Takes a real file record as the template, so that the altered copies differ from a sound
        // one only in the fields set below.
        if (record.getType() == T::SDT_FileData && record.getString(CSnapshotDataAttributeBase::SDAK_FileName) == "a.txt")
            file = record;
        if (record.getType() == T::SDT_VersionData && version.getType() != T::SDT_VersionData)
            version = record;
    }
    // Without a template the copies would be empty records, and the load would fail for a reason
    // other than the path or name under test.
    ASSERT_EQ(file.getType(), quint32(T::SDT_FileData));
    // Appends one altered file record to the good bytes. The new file ID avoids a clash with a
    // record already in the file, and version 0 avoids a reference to someone else's version,
    // which leaves path and name as the cause of a failure.
    auto withFile = [&](const QString& path, const QString& name) -> QByteArray {
        CSnapshotData bad(file);
        bad.file.setFileID(90001);
        bad.file.setCurrentVersionID(0);
        bad.file.setFilePath(path);
        bad.file.setFileName(name);
        return QByteArray(good).append(snapshotStored(bad));
    };
    // Gives the copied version a new ID and a parent, 90003, that is not appended before it, so
    // the parent cannot be resolved when this record is read.
    CSnapshotData laterParent(version);
    laterParent.version.setVersionID(90002);
    laterParent.version.setParentVersionID(90003);
    // A sound record to place behind the corrupted type word, where a reader that merely skipped
    // the word would go on to accept it.
    CSnapshotData extraMeta(T::SDT_SpaceMetaData);
    extraMeta.spaceMeta.setSpaceMetaData(QStringLiteral("extra"), QStringLiteral("1"));
    CSnapshotData longText(T::SDT_HistoryData);
    longText.history.setHistoryID(90004);
    longText.history.setHistorySubject(QString(70000, QLatin1Char('x')));
    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"dot-dot path", withFile(QStringLiteral("/../etc/"), QStringLiteral("passwd"))},
        {"dot-dot inside a path", withFile(QStringLiteral("/Docs/../../"), QStringLiteral("x"))},
        {"dot name", withFile(QStringLiteral("/Docs/"), QStringLiteral("."))},
        {"dot-dot name", withFile(QStringLiteral("/Docs/"), QStringLiteral(".."))},
        {"drive root", withFile(QStringLiteral("C:/Windows/"), QStringLiteral("x"))},
        {"network root", withFile(QStringLiteral("//server/share/"), QStringLiteral("x"))},
        {"backslash root", withFile(QStringLiteral("\\\\server\\share\\"), QStringLiteral("x"))},
        {"NUL in a name", withFile(QStringLiteral("/Docs/"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"slash in a name", withFile(QStringLiteral("/Docs/"), QStringLiteral("a/b"))},
        {"empty path", withFile(QString(), QStringLiteral("x"))},
        {"over-long name", withFile(QStringLiteral("/Docs/"), QString(300, QLatin1Char('n')))},
        {"over-long text", good + snapshotStored(longText)},
        {"version whose parent comes later", good + snapshotStored(laterParent)},
        // A reader result as a record type leaves the stream right before a
        // sound record: only failing here keeps it from loading.
        {"corrupted record", QByteArray(good).append(SnapshotBytes().u32(64539).bytes()).append(snapshotStored(extraMeta))},
        {"cut file", good.left(good.size() - 3)},
    };
    QmLogCapture log;
    // Every case is written under the same ID, so each round replaces the file of the one before.
    const QByteArray id = "HOSTILE0000000000000000000000000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTargetFile(id, c.bytes);
        EXPECT_FALSE(loadIntoTarget(id));
        EXPECT_EQ(count(QStringLiteral("tbl_file"), QStringLiteral("SpaceID"), m_Target), 0);
        EXPECT_EQ(count(QStringLiteral("tbl_version"), QStringLiteral("SpaceID"), m_Target), 0);
        EXPECT_EQ(count(QStringLiteral("tbl_history"), QStringLiteral("SpaceID"), m_Target), 0);
        EXPECT_EQ(count(QStringLiteral("tbl_spacemeta"), QStringLiteral("SpaceID"), m_Target), 0);
        // The one user is the target's own member, who was there before the load. More would be
        // members left over from the snapshot, and none would mean that the failed load removed
        // her.
        EXPECT_EQ(count(QStringLiteral("tbl_user"), QStringLiteral("UserSpaceID"), m_Target), 1);
    }
    // The same file without the hostile record loads.
    writeTargetFile(id, good);
    // Shows that the appended records caused the failures above, and that a target which went
    // through all of them can still be loaded.
    EXPECT_TRUE(loadIntoTarget(id));
}

TEST_F(SnapshotSpaceTest, MissingOrUnreadableFileLeavesTheContent)
{
    makeSource(5);
    makeTarget();
    // The target gets real content first, so that an unwanted wipe by a failing load becomes
    // visible.
    ASSERT_TRUE(loadIntoTarget(storeSourceForTarget()));
    const QStringList before = contentOf(m_Target);
    // Comparing two empty lists later would pass without proving anything.
    ASSERT_FALSE(before.isEmpty());
    QmLogCapture log;
    EXPECT_FALSE(loadIntoTarget("MISSING0000000000000000000000000"));
    EXPECT_EQ(contentOf(m_Target), before);
    // A folder in place of the file cannot be opened for reading.
    const QByteArray folder = "FOLDER00000000000000000000000000";
    // mkpath creates a directory at the exact path where the snapshot file would be, so the path
    // exists but opening it fails. This is a different way to fail than the missing file above.
    ASSERT_TRUE(QDir().mkpath(targetFile(folder).toString()));
    EXPECT_FALSE(loadIntoTarget(folder));
    EXPECT_EQ(contentOf(m_Target), before);
}

TEST_F(SnapshotSpaceTest, RecordNeedingAnUpgradeFailsAndMarksTheSpace)
{
    makeSource(2);
    makeTarget();
    CSnapshot source(m_SourceSpace.data());
    ASSERT_TRUE(source.store());
    wipeSourceEntries();
    const QByteArray id = "UPGRADE0000000000000000000000000";
    // Appends a record of type 5 with flags 4 and no fields behind the sound records, so the need
    // for an upgrade appears only after the others were read.
    writeTargetFile(id, readFile(source.getFilePath()) + SnapshotBytes().head(5, 4).end().bytes());
    QmLogCapture log;
    EXPECT_FALSE(loadIntoTarget(id));
    // Failing is not enough: the flag on the Space object is what tells this case apart from a
    // damaged file.
    EXPECT_TRUE(m_TargetSpace->getErrorFlags() & CSpace::EF_UpgradeRequired);
    EXPECT_EQ(count(QStringLiteral("tbl_file"), QStringLiteral("SpaceID"), m_Target), 0);
    EXPECT_EQ(count(QStringLiteral("tbl_user"), QStringLiteral("UserSpaceID"), m_Target), 1);
}

TEST_F(SnapshotSpaceTest, SkippableRecordsLoad)
{
    makeSource(2);
    makeTarget();
    CSnapshot source(m_SourceSpace.data());
    ASSERT_TRUE(source.store());
    // The appended record has type 12 and flags 1. Unlike the record in the upgrade test, it must
    // be passed over up to its end mark without failing the load.
    const QByteArray bytes = readFile(source.getFilePath())
        + SnapshotBytes().head(12, 1).u16(24).u8(0).u8(3).u8(5).end().bytes();
    wipeSourceEntries();
    const QByteArray id = "SKIPPABLE00000000000000000000000";
    writeTargetFile(id, bytes);
    QmLogCapture log;
    ASSERT_TRUE(loadIntoTarget(id));
    // The logged message proves that the record was met and skipped, since the content alone would
    // look the same if reading had stopped before it.
    EXPECT_TRUE(log.contains(QStringLiteral("Ignoring optional snapshot data in snapshot")));
    EXPECT_EQ(m_SourceContent, contentOf(m_Target));
}

} // namespace
