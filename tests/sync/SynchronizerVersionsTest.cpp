// Version conflicts, the version limit and the server-side clean-up of
// deleted versions.

#include <QSignalSpy>

#include "QmLogCapture.h"
#include "SyncTestUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"
#include "events/CEvent.h"
#include "sync/CSynchronizer.h"

using Key = CEvent::Key;

// Fixture for tests that work on database rows alone. No file is written to the folder here: "in
// the folder" means that the file row names the version as its copy in the file system.
class SynchronizerVersionsTest : public SyncTest
{
public:
    // A file with versions numbered as given (0: not read back yet), the
    // last one current and in the folder.
    quint32 fileWithVersions(const QString& name, const QList<quint32>& numbers, QList<quint32>* versionIDs)
    {
        CDBAPI api;
        quint32 fileID = 0;
        // The file row stores the highest number by itself, apart from the version rows: {3, 4, 7}
        // gives 7 although there are three versions. The limit is counted from this number.
        quint32 highest = 0;
        for (const quint32 n : numbers)
            highest = qMax(highest, n);
        // EXPECT, because an ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(api.insertFile(spaceID(), 1, 0, 0, highest, QStringLiteral("/"), name,
                                   QByteArray("F") + name.toLatin1(), 1600000000000.0, 0.0, 0, CDBFileFlag::Visible, 0,
                                   0644, &fileID));
        for (const quint32 n : numbers) {
            quint32 versionID = 0;
            // The inherited counter goes on from file to file, so IDs stay distinct within a test.
            // The resource ID is built from the same text, so no two versions share content unless
            // a test arranges it.
            const QByteArray gid = QByteArray("V") + QByteArray::number(++m_Counter);
            EXPECT_TRUE(api.insertVersion(spaceID(), fileID, 0, 0, 1, 0, 1600000000000.0, 0.0, 0.0, 0.0, 3, n, 0,
                                          QByteArray(), gid, QByteArray("R") + gid, &versionID));
            *versionIDs << versionID;
        }
        // last() needs at least one version, so the numbers given may not be empty.
        EXPECT_TRUE(api.setFileCurrentVersionID(fileID, versionIDs->last()));
        // Same version as the current one, so the folder copy is up to date and the limit has
        // nothing to purge first.
        EXPECT_TRUE(api.setFileCurrentVersionIDInFS(fileID, versionIDs->last()));
        return fileID;
    }
    // Reads back the queued events in the order of the query; tests rely on it when they look at
    // out[0] and out[1].
    QList<CEvent> outgoing() const
    {
        QList<CEvent> events;
        CDBQuery rows = CDBAPI().getEventsOut(spaceID(), 0);
        while (rows.next()) {
            CEvent event;
            // The Event column holds the serialized event, so the tests check what would be sent
            // and not an object in memory.
            event.deserialize(rows.value(QStringLiteral("Event")).toByteArray());
            events << event;
        }
        return events;
    }
    // Fetches the version again at each call, so checks see the stored state and not a copy that
    // was handed to the synchronizer.
    static CDBVersion version(quint32 id) { return CDBVersion::getVersionByID(id); }
    // Counts the queued server deletions of this Space. The tests expect type 1 for version
    // contents and type 2 for publications.
    int transferDeleteRows(int type) const
    {
        CDBQuery q = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_transferdelete WHERE SpaceID = ? AND Type = ?"));
        q.bind(0, spaceID());
        q.bind(1, type);
        q.execute();
        // COUNT(*) yields a row even when nothing matches, so -1 stands for a failed query and
        // cannot be mistaken for an expected 0.
        return q.next() ? q.value(0).toInt() : -1;
    }
};

// With a limit of 3 and versions 1 to 5, versions 1 and 2 are deleted here,
// each announced by its own event of one group; the delete flag itself waits
// for the read-back.
TEST_F(SynchronizerVersionsTest, TheLimitDeletesTheOldestNumberedVersions)
{
    QList<quint32> ids;
    const quint32 fileID = fileWithVersions(QStringLiteral("a.txt"), {1, 2, 3, 4, 5}, &ids);
    // Highest number 5 minus limit 3 gives 2, so the versions numbered 1 and 2 are due.
    m_Space->record().ServerVersionCount = 3;
    CSynchronizer sync(m_Space.data(), nullptr);
    CDBFile file = CDBFile::getFileByID(fileID);
    // The folder copy is the current version: no purge is needed.
    QmLogCapture log;
    ASSERT_TRUE(sync.checkAndHandleDeleteVersionsByVersionLimit(file));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const CDBVersion v = version(ids[i]);
        // A delete time other than 0 marks a version as deleted here, before the flag follows.
        EXPECT_EQ(v.getDeleteTimeMSecs() != 0.0, i < 2);
        EXPECT_EQ(v.getFlags() & CDBVersionFlag::Deleted, 0);
        if (i < 2) {
            EXPECT_EQ(v.getDeleterID(), m_Space->getLocalDevice());
        }
    }
    const QList<CEvent> out = outgoing();
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].getEventType(), quint32(CEvent::ET_DeleteFileVersion));
    // The events must follow the order of the versions, oldest first.
    EXPECT_EQ(out[0].getByteArray(Key::AK_VersionGlobalID), version(ids[0]).getGlobalID());
    EXPECT_EQ(out[1].getByteArray(Key::AK_VersionGlobalID), version(ids[1]).getGlobalID());
    EXPECT_EQ(out[0].getUInt(Key::AK_VersionNo), 1u);
    EXPECT_EQ(out[0].getString(Key::AK_LocalName), QStringLiteral("a.txt"));
    EXPECT_EQ(out[0].header.getEventGroupGlobalID(), out[1].header.getEventGroupGlobalID());
    EXPECT_EQ(out[0].getByteArray(Key::AK_VersionDeleterID),
              m_Space->getDeviceGlobalID(m_Space->getLocalDevice()).toLatin1());
}

// Versions deleted here whose deletion is not read back yet are not deleted
// (nor announced) a second time by the next pass.
TEST_F(SynchronizerVersionsTest, ASecondPassLeavesLocallyDeletedVersions)
{
    QList<quint32> ids;
    const quint32 fileID = fileWithVersions(QStringLiteral("twice.txt"), {1, 2, 3, 4}, &ids);
    // 4 - 2 = 2, so the first pass deletes versions 1 and 2.
    m_Space->record().ServerVersionCount = 2;
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    CDBFile file = CDBFile::getFileByID(fileID);
    ASSERT_TRUE(sync.checkAndHandleDeleteVersionsByVersionLimit(file));
    ASSERT_EQ(outgoing().size(), 2);
    // Kept because a second deletion could also show up as a new time on the row, without a
    // further event.
    const double firstTime = version(ids[0]).getDeleteTimeMSecs();
    // The file is loaded again, so the second pass starts from the stored state as a later run
    // would.
    file = CDBFile::getFileByID(fileID);
    ASSERT_TRUE(sync.checkAndHandleDeleteVersionsByVersionLimit(file));
    EXPECT_EQ(outgoing().size(), 2);
    EXPECT_EQ(version(ids[0]).getDeleteTimeMSecs(), firstTime);
    // The overload without a file goes through the files of the Space and must pass over the same
    // two versions.
    ASSERT_TRUE(sync.checkAndHandleDeleteVersionsByVersionLimit());
    EXPECT_EQ(outgoing().size(), 2);
}

TEST_F(SynchronizerVersionsTest, TheLimitLeavesUnnumberedVersionsAndUnlimitedSpaces)
{
    struct Case
    {
        int limit;
        QList<quint32> numbers;
        CFSDBOperations::Status status;
        int deleted;
    };
    // Limit 5 with highest number 5 leaves 0 to delete, hence Skip. Limit 1 with {0, 0, 0, 2}
    // gives 2 - 1 = 1, so number 1 is due; no version has it and the three unnumbered ones stay,
    // which is still Success. In {3, 4, 7} numbers up to 4 are due: 3 and 4 go, 7 stays.
    const Case cases[] = {
        {-1, {1, 2, 3, 4, 5}, CFSDBOperations::Skip, 0},
        {5, {1, 2, 3, 4, 5}, CFSDBOperations::Skip, 0},
        {1, {0, 0, 0, 2}, CFSDBOperations::Success, 0},
        // Numbers of versions deleted before still count: 1 to 7 - 3.
        {3, {3, 4, 7}, CFSDBOperations::Success, 2},
        // A stored limit of 0 can never be applied: skipped, not retried for ever.
        {0, {1, 2, 3}, CFSDBOperations::Skip, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Traced before n is raised below, so it shows the row's index from 0, while the file of
        // row 0 is named "f1".
        SCOPED_TRACE(n);
        QList<quint32> ids;
        const quint32 fileID = fileWithVersions(QStringLiteral("f%1").arg(++n), c.numbers, &ids);
        m_Space->record().ServerVersionCount = c.limit;
        CSynchronizer sync(m_Space.data(), nullptr);
        // Files of earlier rows stay in the Space with their versions. Passing one file keeps each
        // row's limit away from them.
        CDBFile file = CDBFile::getFileByID(fileID);
        QmLogCapture log;
        // Skip returns true as well, so the status has to be checked separately.
        EXPECT_TRUE(sync.checkAndHandleDeleteVersionsByVersionLimit(file));
        EXPECT_EQ(sync.status(), c.status);
        int deleted = 0;
        for (const quint32 id : ids)
            deleted += version(id).getDeleteTimeMSecs() != 0.0 ? 1 : 0;
        EXPECT_EQ(deleted, c.deleted);
    }
}

// The all-files pass of a new limit; a stored limit of 0 ends as a logged
// Skip instead of an Error retried every 20 seconds.
TEST_F(SynchronizerVersionsTest, TheAllFilesPassCoversEveryFileOverTheLimit)
{
    QList<quint32> a;
    QList<quint32> b;
    QList<quint32> c;
    fileWithVersions(QStringLiteral("a"), {1, 2, 3}, &a);
    fileWithVersions(QStringLiteral("b"), {1, 2}, &b);
    fileWithVersions(QStringLiteral("c"), {1, 2, 3, 4}, &c);
    // The limit of 0 comes first, while all three files still have their versions: an empty
    // outgoing list then proves that nothing was deleted.
    m_Space->record().ServerVersionCount = 0;
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    EXPECT_TRUE(sync.checkAndHandleDeleteVersionsByVersionLimit());
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    EXPECT_TRUE(outgoing().isEmpty());

    // The synchronizer is the same as before, so it has to read the limit anew, and its status has
    // to change from Skip to Success.
    m_Space->record().ServerVersionCount = 2;
    EXPECT_TRUE(sync.checkAndHandleDeleteVersionsByVersionLimit());
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    EXPECT_NE(version(a[0]).getDeleteTimeMSecs(), 0.0);
    EXPECT_EQ(version(b[0]).getDeleteTimeMSecs(), 0.0);
    // File c is the edge case: 4 - 2 = 2, so version 2 is the last to go and version 3 the first
    // to stay.
    EXPECT_NE(version(c[1]).getDeleteTimeMSecs(), 0.0);
    EXPECT_EQ(version(c[2]).getDeleteTimeMSecs(), 0.0);
    // One event for a (3 - 2 = 1), none for b (2 - 2 = 0) and two for c.
    EXPECT_EQ(outgoing().size(), 3);
}

TEST_F(SynchronizerVersionsTest, ConflictsAreMarkedAndTheMarkMovesOn)
{
    QList<quint32> ids;
    const quint32 fileID = fileWithVersions(QStringLiteral("c.txt"), {1, 2}, &ids);
    CSynchronizer sync(m_Space.data(), nullptr);
    // Version 3 from the current version 2: nothing to mark.
    QList<quint32> more;
    CDBAPI api;
    quint32 v3 = 0;
    // The third argument is the parent, here version 2. The file row still names version 2 as
    // current, the state in which a new version is judged.
    ASSERT_TRUE(api.insertVersion(spaceID(), fileID, ids[1], 0, 1, 0, 0.0, 0.0, 0.0, 0.0, 3, 3, 0, QByteArray(),
                                  "V3x", "R3x", &v3));
    CDBFile file = CDBFile::getFileByID(fileID);
    CDBVersion current = version(ids[1]);
    CDBVersion parent = version(ids[1]);
    CDBVersion third = version(v3);
    QmLogCapture log;
    // Parent and current are the same version, so version 3 simply follows on.
    ASSERT_TRUE(sync.checkAndHandleVersionConflicts(file, third, parent, current));
    // The flag is read from a newly loaded file, since the local object might differ from the
    // stored row.
    EXPECT_EQ(CDBFile::getFileByID(fileID).getFlags() & CDBFileFlag::VersionConflict, 0);
    EXPECT_EQ(log.count(QStringLiteral("version conflict detected.")), 0);

    // Version 2 is current; version 3 was made from version 1 as well: a conflict.
    parent = version(ids[0]);
    third = version(v3);
    // The parent is now version 1 while version 2 is current: both come after version 1, so
    // neither contains the other's changes.
    ASSERT_TRUE(sync.checkAndHandleVersionConflicts(file, third, parent, current));
    // The same log also covers the first call, which added nothing, so the total is 1.
    EXPECT_EQ(log.count(QStringLiteral("version conflict detected.")), 1);
    EXPECT_NE(version(ids[1]).getFlags() & CDBVersionFlag::Conflicted, 0);
    EXPECT_NE(version(v3).getFlags() & CDBVersionFlag::Conflicted, 0);
    // The common parent is not part of the conflict and stays unmarked.
    EXPECT_EQ(version(ids[0]).getFlags() & CDBVersionFlag::Conflicted, 0);
    EXPECT_NE(CDBFile::getFileByID(fileID).getFlags() & CDBFileFlag::VersionConflict, 0);

    // Version 4 continues the marked version 3: the mark moves on.
    ASSERT_TRUE(api.setFileCurrentVersionID(fileID, v3));
    quint32 v4 = 0;
    ASSERT_TRUE(api.insertVersion(spaceID(), fileID, v3, 0, 1, 0, 0.0, 0.0, 0.0, 0.0, 3, 4, 0, QByteArray(), "V4x",
                                  "R4x", &v4));
    // File and versions are loaded again because the calls above changed their flags in the
    // database. A copy of version 3 taken earlier would lack the mark that is to move on.
    file = CDBFile::getFileByID(fileID);
    current = version(v3);
    parent = version(v3);
    CDBVersion fourth = version(v4);
    ASSERT_TRUE(sync.checkAndHandleVersionConflicts(file, fourth, parent, current));
    EXPECT_EQ(version(v3).getFlags() & CDBVersionFlag::Conflicted, 0);
    EXPECT_NE(version(v4).getFlags() & CDBVersionFlag::Conflicted, 0);
    // The conflict has moved, not ended: version 4 now stands against version 2, so the file keeps
    // its flag.
    EXPECT_NE(CDBFile::getFileByID(fileID).getFlags() & CDBFileFlag::VersionConflict, 0);

    // Records of another file are refused.
    CDBVersion foreign = version(v4);
    // Changes this copy alone; the stored row of version 4 still belongs to the file.
    foreign.setFileID(fileID + 1000);
    EXPECT_FALSE(sync.checkAndHandleVersionConflicts(file, foreign, parent, current));
    EXPECT_EQ(sync.status(), CFSDBOperations::Error);
    Q_UNUSED(more);
}

// The content of a deleted version leaves the server only when no live
// version of any Space uses it.
TEST_F(SynchronizerVersionsTest, ABlobIsDeletedOnTheServerOnlyWhenUnshared)
{
    QList<quint32> ids;
    fileWithVersions(QStringLiteral("s.txt"), {1, 2}, &ids);
    CDBAPI api;
    // Version 1 shares its content with a live version of another file.
    QList<quint32> other;
    const quint32 otherFile = fileWithVersions(QStringLiteral("t.txt"), {1}, &other);
    Q_UNUSED(otherFile);
    // Gives the version of t.txt the resource ID of version 1 of s.txt, which the helper would
    // otherwise keep distinct.
    CDBQuery share = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_version SET ResourceID = ? WHERE ID = ?"));
    share.bindByteArray(0, version(ids[0]).getResourceID());
    share.bind(1, other[0]);
    ASSERT_TRUE(share.execute());
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    // Both versions of s.txt are marked deleted first, as the check turns down live ones. The
    // version of t.txt stays live and still holds the shared content.
    for (const quint32 id : ids)
        ASSERT_TRUE(api.setVersionDeleted(id, CDBVersionFlag::Deleted, 1, QDateTime::currentDateTimeUtc()));
    // Loaded after the deletion, so that the object carries the Deleted flag.
    CDBVersion shared = version(ids[0]);
    ASSERT_TRUE(sync.checkAndHandleDeleteBlobOnServer(shared));
    EXPECT_EQ(transferDeleteRows(1), 0);
    CDBVersion alone = version(ids[1]);
    ASSERT_TRUE(sync.checkAndHandleDeleteBlobOnServer(alone));
    // The one row belongs to version 2, whose content no other version uses.
    EXPECT_EQ(transferDeleteRows(1), 1);

    // Only deleted versions, and only with content.
    CDBVersion live = version(other[0]);
    // A live version is a caller's mistake and ends as Error, whereas a deleted version without
    // content, below, just has nothing to remove and ends as Skip.
    EXPECT_FALSE(sync.checkAndHandleDeleteBlobOnServer(live));
    EXPECT_EQ(sync.status(), CFSDBOperations::Error);
    // Clears the ID in this object only, after its content was already queued above.
    alone.setResourceID(QByteArray());
    EXPECT_TRUE(sync.checkAndHandleDeleteBlobOnServer(alone));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
}

// An active publication of a deleted version is withdrawn here, and on the
// server only when asked.
TEST_F(SynchronizerVersionsTest, PublicationsOfADeletedVersionAreWithdrawn)
{
    QList<quint32> ids;
    const quint32 fileID = fileWithVersions(QStringLiteral("p.txt"), {1}, &ids);
    CDBAPI api;
    ASSERT_TRUE(api.setPublishedVersion(spaceID(), fileID, ids[0], 1, QDateTime::currentDateTimeUtc(), QDateTime(), 0,
                                        0, 0, QDateTime(), QStringLiteral("pub")));
    CSynchronizer sync(m_Space.data(), nullptr);
    CDBVersion v = version(ids[0]);
    QmLogCapture log;
    // Outside a delete-version event nothing is withdrawn.
    EXPECT_FALSE(sync.deletePublishedVersion(true, v));
    EXPECT_EQ(sync.status(), CFSDBOperations::Error);

    CEvent deletion(CEvent::ET_DeleteFileVersion);
    deletion.setUserName(QStringLiteral("alice"));
    deletion.setByteArray(Key::AK_VersionDeleterID, QByteArray("A0000000000000000000000000000001"));
    deletion.setDateTime(Key::AK_VersionDeleteTime, QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    // Hands over the event without process(), so deletePublishedVersion() can be called by itself,
    // as if from within the handling of that event.
    sync.setEvent(deletion);
    // Read after the refused call: the publication must still be active, or its absence further
    // down would prove nothing.
    const bool active = api.getActivePublicationOfVersion(ids[0]).next();
    ASSERT_TRUE(active);
    // The first argument asks for the deletion on the server too, which has to leave a row of type
    // 2.
    ASSERT_TRUE(sync.deletePublishedVersion(true, v));
    EXPECT_FALSE(api.getActivePublicationOfVersion(ids[0]).next());
    EXPECT_EQ(transferDeleteRows(2), active ? 1 : 0);
}
