// New file versions from other devices and the read-back of this device's
// own versions.

#include <QDir>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "SyncTestUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"
#include "events/CEvent.h"
#include "sync/CSynchronizer.h"
#include "transfer/CTransferManager.h"

using Key = CEvent::Key;

// Feeds hand-built version events to CSynchronizer::process() and checks the database rows, log
// lines and outgoing events that result. The tests build their events with versionEvent(), whose
// log origin marks them as already distributed, and look rows up again by global ID after a call,
// because objects fetched earlier do not follow the database. process() also returns true for an
// event it refuses, so status() has to be read as well to tell Success from Skip. Events of one
// test build on each other: a version that names a parent comes after that parent, unless the
// absent parent is the case under test.
class SynchronizerFileVersionsTest : public SyncTest
{
public:
    // The default creator in versionEvent(); the read-back test is the one place that replaces it,
    // with kLocalDevice.
    static constexpr const char* kPeer = "U0000000000000000000000000000002";
    static constexpr const char* kLocalDevice = "A0000000000000000000000000000001";

    // A version event as a device writes it into the log.
    CEvent versionEvent(CEvent::EventType type, const QString& path, const QString& name, const QByteArray& file,
                        const QByteArray& version, const QByteArray& parent = QByteArray(),
                        const char* creator = kPeer) const
    {
        // kLocalDevice goes into the event whoever the creator is, so a peer's version and an own
        // one differ here in the creator argument alone.
        CEvent event = qmLogVersionEvent(type, creator, kLocalDevice, path, name, file, version, parent);
        // The origin decides about forwarding: an event with EO_Log is applied but not queued for
        // sending again.
        event.header.setEventOrigin(CEventType::EO_Log);
        // All events of a test share this ID, so no expectation may depend on the event ID telling
        // them apart.
        event.header.setEventID(9);
        return event;
    }
    QList<CEvent> outgoing() const
    {
        QList<CEvent> events;
        CDBQuery rows = CDBAPI().getEventsOut(spaceID(), 0);
        while (rows.next()) {
            CEvent event;
            // The queue holds whole events in serialized form, so they must be decoded before a
            // test can ask for type or values.
            event.deserialize(rows.value(QStringLiteral("Event")).toByteArray());
            events << event;
        }
        return events;
    }
    // Gives an empty object when no row has this ID, which is how the tests below prove that
    // nothing was written.
    static CDBVersion versionOf(const char* globalID) { return CDBVersion::getVersionByGlobalID(globalID); }
    static CDBFile fileOf(const char* globalID) { return CDBFile::getFileByGlobalID(globalID); }
};

// A new file under missing folders: the folders first, then the file row,
// then its version number 1, without content yet.
TEST_F(SynchronizerFileVersionsTest, ANewFileGetsItsFoldersAndVersionOne)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    // No parent is given and neither /a/ nor /a/b/ has a row. The resource ID checked below,
    // "RVN1", is the version ID "VN1" with an R in front.
    CEvent event = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/a/b/"), QStringLiteral("n.txt"), "FN1",
                                "VN1");
    QmLogCapture log;
    ASSERT_TRUE(sync.process(event));
    // Needed besides the return value, since a skipped event would have passed the line above too.
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    const CDBFile file = fileOf("FN1");
    const CDBVersion version = versionOf("VN1");
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(file.getPath(), QStringLiteral("/a/b/"));
    EXPECT_NE(file.getFlags() & CDBFileFlag::Visible, 0);
    // The two IDs differ on purpose: the database already knows the new version as current, while
    // 0 for the file system says that no content has been put on disk yet.
    EXPECT_EQ(file.getCurrentVersionID(), version.getID());
    EXPECT_EQ(file.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(file.getVersionNo(), 1u);
    EXPECT_EQ(version.getVersionNo(), 1u);
    EXPECT_EQ(version.getSize(), 5);
    EXPECT_EQ(version.getResourceID(), QByteArray("RVN1"));
    EXPECT_NE(version.getFlags() & CDBVersionFlag::Received, 0);
    EXPECT_EQ(version.getFlags() & CDBVersionFlag::Archived, 0);
    // process() writes the number and the row IDs it assigned back into the caller's event, so
    // these values can be read only after the call.
    EXPECT_EQ(event.getUInt(Key::AK_VersionNo), 1u);
    EXPECT_EQ(event.getUInt(Key::AK_FileID), file.getID());
    EXPECT_EQ(event.getUInt(Key::AK_VersionID), version.getID());
    bool ok = false;
    // A folder row stores its parent path and its own name apart: /a/b/ needs the rows ("/", "a")
    // and ("/a/", "b").
    EXPECT_EQ(CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/"), QStringLiteral("a"), 6, &ok).size(), 1);
    EXPECT_EQ(CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/a/"), QStringLiteral("b"), 6, &ok).size(), 1);
    EXPECT_TRUE(sync.scheduleOfflineTask());
    // Nothing on disk: the content comes with the downloader.
    EXPECT_TRUE(QDir(m_Root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Events of the log are not sent again; only the forced folders are announced.
    for (const CEvent& out : outgoing())
        EXPECT_EQ(out.getEventType(), quint32(CEvent::ET_CreateDirectory));
}

// Two versions made from one parent: the second finds the first current,
// both get Conflicted and the file VersionConflict; the second is current.
TEST_F(SynchronizerFileVersionsTest, TwoVersionsOfOneParentAreInConflict)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    // Created before the first event, so the counts below are running totals over the whole test:
    // 0, then 1, then still 1.
    QmLogCapture log;
    CEvent first = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("c.txt"), "FC", "V1");
    ASSERT_TRUE(sync.process(first));
    // V2 names V1 while V1 is the current version, so it is a plain successor and no conflict.
    CEvent second = versionEvent(CEvent::ET_NewFileVersion, QStringLiteral("/"), QStringLiteral("c.txt"), "FC", "V2",
                                 "V1");
    ASSERT_TRUE(sync.process(second));
    EXPECT_EQ(log.count(QStringLiteral("version conflict detected.")), 0);
    // V3 names V1 as well, but by now V2 is current. Parent and current version differ, and that
    // is what makes the conflict.
    CEvent third = versionEvent(CEvent::ET_NewFileVersion, QStringLiteral("/"), QStringLiteral("c.txt"), "FC", "V3",
                                "V1");
    ASSERT_TRUE(sync.process(third));
    EXPECT_EQ(log.count(QStringLiteral("version conflict detected.")), 1);
    // The common parent stays unmarked; the conflict lies between its two children.
    EXPECT_EQ(versionOf("V1").getFlags() & CDBVersionFlag::Conflicted, 0);
    EXPECT_NE(versionOf("V2").getFlags() & CDBVersionFlag::Conflicted, 0);
    EXPECT_NE(versionOf("V3").getFlags() & CDBVersionFlag::Conflicted, 0);
    const CDBFile file = fileOf("FC");
    EXPECT_NE(file.getFlags() & CDBFileFlag::VersionConflict, 0);
    EXPECT_EQ(file.getCurrentVersionID(), versionOf("V3").getID());
    // Numbers follow the order of arrival and not the depth in the parent chain: V3 is a child of
    // number 1 and still gets 3, because V2 took 2.
    EXPECT_EQ(versionOf("V3").getVersionNo(), 3u);
    EXPECT_EQ(file.getVersionNo(), 3u);

    // A parent without a row: the current version takes its place, no new conflict.
    CEvent orphan = versionEvent(CEvent::ET_NewFileVersion, QStringLiteral("/"), QStringLiteral("c.txt"), "FC", "V4",
                                 "V-unknown");
    // V3 stands in for the unknown parent. As V3 is also the current version, V4 counts as its
    // successor and the conflict total stays at 1.
    ASSERT_TRUE(sync.process(orphan));
    EXPECT_TRUE(log.contains(QStringLiteral("version V-unknown not found in db")));
    EXPECT_EQ(log.count(QStringLiteral("version conflict detected.")), 1);
    EXPECT_EQ(fileOf("FC").getCurrentVersionID(), versionOf("V4").getID());
}

// The own version read back from the log gets its number and makes the
// version limit apply.
TEST_F(SynchronizerFileVersionsTest, AnOwnReadBackNumbersTheVersionAndAppliesTheLimit)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    QByteArray parent;
    // Each round names the version of the round before as parent, so VO1 to VO4 form one chain
    // with the numbers 1 to 4 and no conflict disturbs the count.
    for (int i = 1; i <= 4; ++i) {
        const QByteArray gid = "VO" + QByteArray::number(i);
        CEvent event = versionEvent(i == 1 ? CEvent::ET_CreateFileVersion : CEvent::ET_NewFileVersion,
                                    QStringLiteral("/"), QStringLiteral("o.txt"), "FO", gid, parent);
        ASSERT_TRUE(sync.process(event));
        parent = gid;
    }
    // This device made version 5; it is stored unnumbered until the log returns it.
    CDBAPI api;
    const CDBFile file = fileOf("FO");
    quint32 own = 0;
    // Written through CDBAPI and not through process(), so that the row exists before its event
    // arrives. The global ID "VO5" ties the two together and must be the same in both.
    ASSERT_TRUE(api.insertVersion(spaceID(), file.getID(), versionOf("VO4").getID(), 0, m_Space->getLocalDevice(), 0,
                                  1650000000000.0, 0.0, 0.0, 0.0, 5, 0, 0, QByteArray(), "VO5", "RVO5", &own));
    // The file points at the own version before the log has confirmed it, so the read-back meets a
    // version that is already current.
    ASSERT_TRUE(api.setFileCurrentVersionID(file.getID(), own));
    // Set after the loop, so that this limit cannot drop versions while the first four are being
    // stored. With five versions and a limit of 3, two have to go.
    m_Space->record().ServerVersionCount = 3;
    CEvent readBack = versionEvent(CEvent::ET_NewFileVersion, QStringLiteral("/"), QStringLiteral("o.txt"), "FO",
                                   "VO5", "VO4", kLocalDevice);
    ASSERT_TRUE(sync.process(readBack));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    // The number continues from VO4, which holds 4.
    EXPECT_EQ(versionOf("VO5").getVersionNo(), 5u);
    // A delete time other than 0 marks a dropped version. The oldest go first: VO1 and VO2 are
    // dropped, VO3, VO4 and VO5 remain.
    EXPECT_NE(versionOf("VO1").getDeleteTimeMSecs(), 0.0);
    EXPECT_NE(versionOf("VO2").getDeleteTimeMSecs(), 0.0);
    EXPECT_EQ(versionOf("VO3").getDeleteTimeMSecs(), 0.0);
    // The read-back itself is not sent again, but deletions that this device decides on are news
    // to the others, so one event each for VO1 and VO2 is expected.
    int deletions = 0;
    for (const CEvent& out : outgoing())
        deletions += out.getEventType() == CEvent::ET_DeleteFileVersion ? 1 : 0;
    EXPECT_EQ(deletions, 2);
}

// Global IDs come from the sender: one that names a row of another Space
// or of another file leaves those rows alone.
TEST_F(SynchronizerFileVersionsTest, ForeignGlobalIDsAreRefused)
{
    CDBAPI api;
    quint32 foreignFile = 0;
    // The path and name equal those of the event below, so the Space is what tells this row from a
    // legitimate target.
    ASSERT_TRUE(api.insertFile(spaceID() + 5000, 1, 0, 0, 1, QStringLiteral("/"), QStringLiteral("x"), "FX",
                               1600000000000.0, 0.0, 0, CDBFileFlag::Visible, 0, 0x6644, &foreignFile));
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    CEvent intoForeign = versionEvent(CEvent::ET_NewFileVersion, QStringLiteral("/"), QStringLiteral("x"), "FX", "VX");
    EXPECT_TRUE(sync.process(intoForeign));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    EXPECT_TRUE(versionOf("VX").isEmpty());

    // Two valid files are needed first, so that VM and VK both exist and belong to different
    // files.
    CEvent mine = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("m"), "FM", "VM");
    ASSERT_TRUE(sync.process(mine));
    CEvent other = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("k"), "FK", "VK");
    ASSERT_TRUE(sync.process(other));
    // A version of file FM claimed for file FK.
    CEvent stolen = versionEvent(CEvent::ET_NewFileVersion, QStringLiteral("/"), QStringLiteral("k"), "FK", "VM");
    EXPECT_TRUE(sync.process(stolen));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    // Both sides are checked: VM must not change its owner, and FK must not take VM as its current
    // version.
    EXPECT_EQ(versionOf("VM").getFileID(), fileOf("FM").getID());
    EXPECT_EQ(fileOf("FK").getCurrentVersionID(), versionOf("VK").getID());

    // The loop value is a switch, not an ID to look up. The empty one gives an event without a
    // file ID but with version "VZ"; the other gives file "FZ" without a version ID.
    for (const QByteArray& missing : {QByteArray(), QByteArray("VZ")}) {
        CEvent event = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("z"),
                                    missing.isEmpty() ? QByteArray() : QByteArray("FZ"),
                                    missing.isEmpty() ? QByteArray("VZ") : QByteArray());
        EXPECT_TRUE(sync.process(event));
        EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    }
    // Rows that could never be read back as valid are not written.
    CEvent noTrasher = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("i"), "FI", "VI");
    // The event claims a trashed file but names no trasher, and a trashed row needs both.
    noTrasher.setBool(Key::AK_TargetTrashed, true);
    EXPECT_TRUE(sync.process(noTrasher));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    EXPECT_TRUE(fileOf("FI").isEmpty());
    CEvent noCreator = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("j"), "FJ", "VJ");
    // versionEvent() fills in the creator, so the key has to be taken out again afterwards.
    noCreator.removeValue(Key::AK_VersionCreatorID);
    EXPECT_TRUE(sync.process(noCreator));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    EXPECT_TRUE(fileOf("FJ").isEmpty());
    // The file row and the version row are both looked for, because a refusal after the first
    // write would leave a file without a version.
    EXPECT_TRUE(versionOf("VJ").isEmpty());
    CEvent huge = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("h"), "FH", "VH");
    // The largest unsigned 64-bit value does not fit a signed 64-bit size; converted, it would
    // become -1.
    huge.setULongLong(Key::AK_FileSize, quint64(0xFFFFFFFFFFFFFFFFULL));
    EXPECT_TRUE(sync.process(huge));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    EXPECT_TRUE(fileOf("FH").isEmpty());
}

// In an offline-available Space the content of a new current version is
// asked for at once; that of a trashed file is not.
TEST_F(SynchronizerFileVersionsTest, OfflineFilesAskForTheirContent)
{
    m_Space->record().Flags = 1;
    // The transfer manager is a single shared instance, so downloads or a refusal setting left by
    // another test would otherwise show up here.
    CTransferManager::instance()->clearDownloads();
    CTransferManager::instance()->setRefuseDownloads(false);
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    CEvent live = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("l"), "FL", "VL");
    ASSERT_TRUE(sync.process(live));
    CEvent trashed = versionEvent(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("t"), "FT", "VT");
    // The flag, the trasher and the time belong together; without a trasher the event would be
    // skipped, as in the test above, and the missing download would prove nothing.
    trashed.setBool(Key::AK_TargetTrashed, true);
    trashed.setByteArray(Key::AK_FileTrasherID, QByteArray(kLocalDevice));
    trashed.setDateTime(Key::AK_FileTrashTime, QDateTime::fromMSecsSinceEpoch(1690000000000LL, Qt::UTC));
    ASSERT_TRUE(sync.process(trashed));
    EXPECT_NE(fileOf("FL").getFlags() & CDBFileFlag::OfflineAvailable, 0);
    EXPECT_NE(fileOf("FT").getFlags() & CDBFileFlag::Trashed, 0);
    QList<QByteArray> queued;
    // Downloads are told apart by resource ID and not by version ID: VL is queued as "RVL".
    for (const CTransferManager::Download& download : CTransferManager::instance()->downloads())
        queued << download.m_ResourceID;
    EXPECT_TRUE(queued.contains(QByteArray("RVL")));
    EXPECT_FALSE(queued.contains(QByteArray("RVT")));
}
