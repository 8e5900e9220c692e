/*
 * Feeds hand-built file and version records to the static event builders of CFSDBOperations and
 * checks the attributes of the events they return. The records exist in memory alone, so each
 * expected value can be traced back to an argument of the call. Much of the checking concerns
 * absence: an attribute that does not apply has to be missing, not empty. A builder that cannot do
 * its work reports this through the event type ET_EndOfStream.
 */
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "SyncTestUtil.h"
#include "db/CDBVersionFlag.h"
#include "sync/CFSDBOperations.h"

class EventBuildersTest : public SyncTest
{
public:
    CDBFile entry(const QString& path, const QString& name, int flags) const
    {
        // Creator and trasher are set whatever the flags say. A builder therefore has to go by the
        // Trashed flag, not by a filled trasher, when it decides whether to name one.
        CDBFile f;
        f.setID(11);
        f.setSpaceID(spaceID());
        f.setCreatorID(m_Space->record().LocalDevice);
        f.setTrasherID(m_Space->record().LocalDevice);
        f.setFlags(flags);
        f.setPath(path);
        f.setName(name);
        f.setGlobalID(QByteArray("FILEGID"));
        f.setAttributes(2);
        f.setPermissions(0x7644);
        f.setCreateTime(1600000000000.0);
        return f;
    }
    CDBVersion version(const QByteArray& gid) const
    {
        CDBVersion v;
        v.setID(5);
        v.setSpaceID(spaceID());
        v.setFileID(11);
        v.setCreatorID(m_Space->record().LocalDevice);
        v.setGlobalID(gid);
        // The resource ID follows from the version's ID, V2 giving RES-V2, so a mix-up of the new
        // version with its parent shows in the event.
        v.setResourceID(QByteArray("RES-") + gid);
        v.setSize(99);
        v.setFlags(CDBVersionFlag::Compressed);
        v.setCreateTime(1600000001000.0);
        return v;
    }
    static const QByteArray kGroup;
};

const QByteArray EventBuildersTest::kGroup("GROUPGID");

TEST_F(EventBuildersTest, MoveEventsNameOnlyWhatChanged)
{
    struct Case
    {
        const char* what;
        int flags;
        QString targetPath;
        QString targetName;
        quint32 type;
        bool newName;
        bool newPath;
    };
    const int file = CDBFileFlag::Visible;
    const int folder = CDBFileFlag::Visible | CDBFileFlag::Directory;
    // Every source is /d/a. The target /d/b differs in name and must yield just the new name, /e/a
    // just the new path, and /e/b both.
    const Case cases[] = {
        {"file renamed in its folder", file, QStringLiteral("/d/"), QStringLiteral("b"), CEvent::ET_MoveFile, true, false},
        {"file moved", file, QStringLiteral("/e/"), QStringLiteral("a"), CEvent::ET_MoveFile, false, true},
        {"folder moved and renamed", folder, QStringLiteral("/e/"), QStringLiteral("b"), CEvent::ET_MoveDirectory, true,
         true},
    };
    for (const Case& c : cases) {
        const CDBFile source = entry(QStringLiteral("/d/"), QStringLiteral("a"), c.flags);
        const CDBFile target = entry(c.targetPath, c.targetName, c.flags);
        const CEvent e = CFSDBOperations::createMoveEvent(source, target, *m_Space, kGroup);
        EXPECT_EQ(e.getEventType(), c.type) << c.what;
        EXPECT_EQ(e.hasValue(CEventAttributeBase::AK_FileNewName), c.newName) << c.what;
        EXPECT_EQ(e.hasValue(CEventAttributeBase::AK_FileNewPath), c.newPath) << c.what;
        EXPECT_EQ(e.header.getEventGroupGlobalID(), kGroup) << c.what;
    }
    QmLogCapture log;
    // A default-constructed source is no valid file. The builder still returns an event, and its
    // type ET_EndOfStream is what tells the caller that the build failed.
    const CEvent invalid = CFSDBOperations::createMoveEvent(CDBFile(), entry(QStringLiteral("/"), QStringLiteral("a"), file),
                                                            *m_Space, kGroup);
    EXPECT_EQ(invalid.getEventType(), quint32(CEvent::ET_EndOfStream));
}

TEST_F(EventBuildersTest, DirectoryAndVersionEvents)
{
    const CEvent dir = CFSDBOperations::createDirectoryEvent(
        entry(QStringLiteral("/"), QStringLiteral("Docs"), CDBFileFlag::Directory | CDBFileFlag::Trashed), *m_Space,
        kGroup);
    EXPECT_EQ(dir.getEventType(), quint32(CEvent::ET_CreateDirectory));
    // The record holds 0x7644 and the event 0x7044: the second hexadecimal digit is cleared on the
    // way, the other three pass unchanged.
    EXPECT_EQ(dir.createDirectory.getFilePermissions(), 0x7044u);
    EXPECT_EQ(dir.createDirectory.getFileAttributes(), 2u);
    EXPECT_TRUE(dir.createDirectory.isTargetTrashed());
    // The record holds the local device's numeric ID, the event its global ID. Numeric IDs are
    // replaced because the event has to name the device by its global ID.
    EXPECT_EQ(dir.createDirectory.getFileCreatorID(), QByteArray("A0000000000000000000000000000001"));
    EXPECT_EQ(dir.createDirectory.getFileTrasherID(), QByteArray("A0000000000000000000000000000001"));

    // V2 is the version described and V1 its parent. The last argument picks the type: true gives
    // ET_CreateFileVersion, false, as in the later call, ET_NewFileVersion.
    const CEvent created = CFSDBOperations::createFileVersionEvent(
        entry(QStringLiteral("/d/"), QStringLiteral("f"), CDBFileFlag::Visible), version("V2"), version("V1"),
        *m_Space, kGroup, true);
    EXPECT_EQ(created.getEventType(), quint32(CEvent::ET_CreateFileVersion));
    EXPECT_EQ(created.createFileVersion.getParentVersionGlobalID(), QByteArray("V1"));
    EXPECT_EQ(created.createFileVersion.getResourceGlobalID(), QByteArray("RES-V2"));
    EXPECT_EQ(created.createFileVersion.getFileSize(), 99);
    EXPECT_TRUE(created.createFileVersion.isFileCompressed());
    // entry() did fill in a trasher, but the file is not trashed, so the attribute must be left
    // out.
    EXPECT_FALSE(created.hasValue(CEventAttributeBase::AK_FileTrasherID));
    const CEvent next = CFSDBOperations::createFileVersionEvent(
        entry(QStringLiteral("/d/"), QStringLiteral("f"), CDBFileFlag::Visible), version("V3"), version("V2"),
        *m_Space, kGroup, false);
    EXPECT_EQ(next.getEventType(), quint32(CEvent::ET_NewFileVersion));

    const CEvent current = CFSDBOperations::createSetCurrentFileVersionEvent(version("V3"), kGroup,
                                                                            {version("C1"), version("C2")});
    // The conflicting versions keep the order in which they were passed.
    EXPECT_EQ(current.setCurrentFileVersion.getConflictedVersionGlobalIDs(),
              QList<QByteArray>({QByteArray("C1"), QByteArray("C2")}));
    const CEvent alone = CFSDBOperations::createSetCurrentFileVersionEvent(version("V3"), kGroup, {});
    // Without conflicts the attribute is missing altogether, so a reader can test for its
    // presence.
    EXPECT_FALSE(alone.hasValue(CEventAttributeBase::AK_ConflictedVersionGlobalIDs));
}

TEST_F(EventBuildersTest, AMoveIntoTheTrashNamesTheFolderChainItLeaves)
{
    const int file = CDBFileFlag::Visible;
    const int folder = CDBFileFlag::Visible | CDBFileFlag::Directory;
    const int trashed = CDBFileFlag::Visible | CDBFileFlag::Trashed;
    struct Case
    {
        const char* what;
        int flags;
        QString rootPath;
        QString rootName;
        QString deletePath;
        quint32 count;
    };
    // The chain starts at the trash root and its folders are counted. For the file /A/B/B2 it is
    // /A/B/ with the folders A and B, so 2. A folder at the same place belongs to the chain
    // itself, which gives /A/B/B2/ and 3.
    const Case cases[] = {
        {"file under the trash root A", file, QStringLiteral("/"), QStringLiteral("A"), QStringLiteral("/A/B/"), 2},
        {"folder under the trash root A", folder, QStringLiteral("/"), QStringLiteral("A"), QStringLiteral("/A/B/B2/"),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CDBFile source = entry(QStringLiteral("/A/B/"), QStringLiteral("B2"), c.flags);
        // Source and target share path and name. What makes this a move into the trash is the
        // added Trashed flag together with the trash time.
        CDBFile target = entry(QStringLiteral("/A/B/"), QStringLiteral("B2"), c.flags | trashed);
        target.setTrashTime(1600000002000.0);
        const CDBFile root = entry(c.rootPath, c.rootName, folder);
        const CEvent e = CFSDBOperations::createMoveEvent(source, target, root, *m_Space, kGroup);
        // An event of a failed build would make the two checks below meaningless, so the case ends
        // here.
        ASSERT_NE(e.getEventType(), quint32(CEvent::ET_EndOfStream));
        EXPECT_EQ(e.getString(CEventAttributeBase::AK_FileDeletePath), c.deletePath);
        EXPECT_EQ(e.getValue(CEventAttributeBase::AK_FileDeletePathCount).toUInt(), c.count);
    }
    // Without a trash root the event names no chain.
    const CEvent plain = CFSDBOperations::createMoveEvent(entry(QStringLiteral("/A/"), QStringLiteral("x"), file),
                                                          entry(QStringLiteral("/A/"), QStringLiteral("y"), file),
                                                          *m_Space, kGroup);
    EXPECT_TRUE(plain.getString(CEventAttributeBase::AK_FileDeletePath).isEmpty());
}
