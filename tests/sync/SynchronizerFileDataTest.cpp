// The current version of a file and its attribute and permission words.

#include <QFile>

#include "SyncHandlerTestUtil.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "events/CEventWrapper.h"
#include "core/CSpaceTask.h"
#include "fs/CFSHelper.h"

class SynchronizerFileDataTest : public SyncHandlerTest
{
public:
    CEvent setCurrent(const CDBVersion& version, const QList<QByteArray>& conflicted,
                      CEventType::EventOrigin origin = CEventType::EO_Log)
    {
        CEvent e = event(CEvent::ET_SetCurrentFileVersion, origin);
        e.setByteArray(Key::AK_VersionGlobalID, version.getGlobalID());
        if (!conflicted.isEmpty())
            CSetCurrentFileVersionEvent(&e).setConflictedVersionGlobalIDs(conflicted);
        return e;
    }
    CEvent setData(const CDBFile& file, quint32 attributes, quint32 permissions)
    {
        CEvent e = event(CEvent::ET_SetFileData);
        e.setByteArray(Key::AK_FileGlobalID, file.getGlobalID());
        e.setUInt(Key::AK_FileAttributes, attributes);
        e.setUInt(Key::AK_FilePermissions, permissions);
        return e;
    }
    void markConflicted(const CDBVersion& version)
    {
        ASSERT_TRUE(CDBAPI().setVersionFlags(version.getID(), version.getFlags() | CDBVersionFlag::Conflicted));
    }
    static bool conflicted(const CDBVersion& version)
    {
        return (CDBVersion::getVersionByID(version.getID()).getFlags() & CDBVersionFlag::Conflicted) != 0;
    }
};

// Of the versions the event names only the conflicted ones are resolved;
// the file stays in conflict while one remains. A user's event goes out once.
TEST_F(SynchronizerFileDataTest, SetCurrentResolvesExactlyTheNamedConflicts)
{
    CDBVersion v1;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("c.txt"), "one", false, &v1);
    const CDBVersion v2 = addVersion(file, 2, "two");
    const CDBVersion v3 = addVersion(file, 3, "three");
    const CDBVersion v4 = addVersion(file, 4, "four");
    for (const CDBVersion& v : {v2, v3, v4})
        markConflicted(v);
    ASSERT_TRUE(CDBAPI().setFileFlags(file.getID(), file.getFlags() | CDBFileFlag::VersionConflict));

    QmLogCapture log;
    CEvent first = setCurrent(v2, {v1.getGlobalID(), v2.getGlobalID(), v3.getGlobalID()}, CEventType::EO_Gui);
    EXPECT_EQ(apply(first), CFSDBOperations::Success);
    EXPECT_FALSE(conflicted(v2));
    EXPECT_FALSE(conflicted(v3));
    EXPECT_TRUE(conflicted(v4));
    EXPECT_FALSE(conflicted(v1));
    CDBFile after = CDBFile::getFileByID(file.getID());
    EXPECT_NE(after.getFlags() & CDBFileFlag::VersionConflict, 0);
    EXPECT_EQ(after.getCurrentVersionID(), v2.getID());
    EXPECT_EQ(CSetCurrentFileVersionEvent(&first).getConflictedVersionNos(), (QList<quint32>{2, 3}));
    EXPECT_EQ(first.getUInt(Key::AK_VersionNo), 2u);
    EXPECT_EQ(outgoingOfType(CEvent::ET_SetCurrentFileVersion), 1);

    CEvent last = setCurrent(v4, {v4.getGlobalID()});
    EXPECT_EQ(apply(last), CFSDBOperations::Success);
    after = CDBFile::getFileByID(file.getID());
    EXPECT_EQ(after.getFlags() & CDBFileFlag::VersionConflict, 0);
    EXPECT_EQ(after.getCurrentVersionID(), v4.getID());
    EXPECT_EQ(outgoingOfType(CEvent::ET_SetCurrentFileVersion), 1);

    // Already current and nothing to resolve: nothing written, nothing sent.
    CEvent same = setCurrent(v4, {}, CEventType::EO_Gui);
    EXPECT_EQ(apply(same), CFSDBOperations::Success);
    EXPECT_EQ(outgoingOfType(CEvent::ET_SetCurrentFileVersion), 1);
    EXPECT_TRUE(m_LastOffline);

    CEvent unknown = event(CEvent::ET_SetCurrentFileVersion);
    unknown.setByteArray(Key::AK_VersionGlobalID, "V-unknown");
    EXPECT_EQ(apply(unknown), CFSDBOperations::Skip);
}

// Without a local copy only the row changes; the permission word is
// normalised (user bits from the owner's) and stored masked.
TEST_F(SynchronizerFileDataTest, SetFileDataWithoutALocalCopyChangesOnlyTheRow)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("d.txt"), "data", false, &version);
    QmLogCapture log;
    CEvent e = setData(file, 0x1, 0x7000);
    EXPECT_EQ(apply(e), CFSDBOperations::Success);
    const CDBFile after = CDBFile::getFileByID(file.getID());
    EXPECT_EQ(after.getAttributes(), 0x1u);
    // Read as 0x7700 (user bits from the owner's), stored as 0x7000.
    CDBQuery stored = CDBQuery::makeCachedQuery(QStringLiteral("SELECT Permissions FROM tbl_file WHERE ID = ?"));
    stored.bind(0, file.getID());
    stored.execute();
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toUInt(), 0x7000u);
    EXPECT_EQ(e.getUInt(Key::AK_FileID), file.getID());
    EXPECT_FALSE(QFile::exists(abs(QStringLiteral("/d.txt"))));
}

// A local copy gets the word in its extended attribute where the volume
// keeps one; where it cannot, the row alone keeps it and the event is done.
TEST_F(SynchronizerFileDataTest, SetFileDataWritesTheAttributeWordToTheLocalFile)
{
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("x.txt"), "xattr", true, &version);
    QmLogCapture log;
    CEvent e = setData(file, 0x3, 0x6040);
    EXPECT_EQ(apply(e), CFSDBOperations::Success);
    EXPECT_EQ(CDBFile::getFileByID(file.getID()).getAttributes(), 0x3u);
    bool supported = true;
    const quint32 onDisk = CFSHelper::getFileAttributes(CPath(abs(QStringLiteral("/x.txt"))), &supported);
    if (supported) {
        EXPECT_EQ(onDisk, 0x3u);
    }
    EXPECT_EQ(qmReadFile(abs(QStringLiteral("/x.txt"))), QByteArray("xattr"));
}

// A file changed here and not archived yet, or one another program writes,
// keeps the event waiting; nothing changes.
TEST_F(SynchronizerFileDataTest, SetFileDataOnAModifiedOrLockedFileWaits)
{
    CDBVersion version;
    const CDBFile modified = makeFile(QStringLiteral("/"), QStringLiteral("m.txt"), "mod", true, &version);
    writeFile(QStringLiteral("/m.txt"), "changed", 1650000000000LL);
    const CDBFile locked = makeFile(QStringLiteral("/"), QStringLiteral("l.txt"), "lock", true, &version);
    LocalOpsWriterProcess writer(abs(QStringLiteral("/l.txt")));
    ASSERT_TRUE(writer.ready());
    for (const CDBFile& file : {modified, locked}) {
        SCOPED_TRACE(file.getName().toStdString());
        QmLogCapture log;
        CEvent e = setData(file, 0x1, 0x6040);
        EXPECT_EQ(apply(e), CFSDBOperations::Delay);
        EXPECT_EQ(CDBFile::getFileByID(file.getID()).getAttributes(), file.getAttributes());
    }
    // Missing from the folder: a rescan is asked for.
    // Missing from the folder: a rescan is asked for, recorded for the task.
    ASSERT_TRUE(QFile::remove(abs(QStringLiteral("/m.txt"))));
    QmLogCapture log;
    CEvent gone = setData(modified, 0x1, 0x6040);
    CTask* task = m_Space->task(CSpace::TS_Synchronizer);
    const CTaskMutexHolderPtr holder = task->beginRun();
    task->prepare();
    CSynchronizer sync(m_Space.data(), dynamic_cast<CSpaceTask*>(task));
    EXPECT_FALSE(sync.process(gone));
    task->finishRun();
    EXPECT_EQ(sync.status(), CFSDBOperations::Rescan);
    EXPECT_TRUE(m_Space->hasAnyRescanErrors());
    EXPECT_EQ(CDBFile::getFileByID(modified.getID()).getAttributes(), modified.getAttributes());
}
