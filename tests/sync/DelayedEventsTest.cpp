// Parking of incoming events behind earlier parked ones, their release and
// their return to the incoming queue at start-up.

#include <QSignalSpy>

#include "QmLogCapture.h"
#include "SyncTestUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "sync/CDelayedEventManager.h"

using Key = CEvent::Key;

// Works on the rows behind CDelayedEventManager: queued() puts an event into the incoming queue of
// the test Space, and inIDs() and parkedRows() read both sides back from the database. The tests
// can therefore check what the manager answers as well as where the event ended up.
class DelayedEventsTest : public SyncTest
{
public:
    // An event as another device wrote it into the incoming queue; its
    // AK_EventID is the row's ID, as the synchronizer task sets it.
    CEvent queued(CEvent::EventType type, const QString& path, const QString& name, const QByteArray& fileGID = {},
                  const QByteArray& versionGID = {})
    {
        CEvent event(type);
        event.setUserGlobalID(QByteArray("U0000000000000000000000000000002"));
        event.setUserName(QStringLiteral("bob"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        event.setString(Key::AK_FilePath, path);
        event.setString(Key::AK_FileName, name);
        // An omitted ID leaves its attribute unset instead of storing an empty value. That is how
        // the tests build events that name no file or no version.
        if (!fileGID.isEmpty())
            event.setByteArray(Key::AK_FileGlobalID, fileGID);
        if (!versionGID.isEmpty())
            event.setByteArray(Key::AK_VersionGlobalID, versionGID);
        // The event is serialized before its row ID is known, so the stored bytes lack it.
        // Whatever a test sets on the returned copy afterwards, such as AK_TargetTrashed or a new
        // path, is likewise missing from the stored row and reaches the manager through the copy
        // alone.
        EXPECT_TRUE(CDBAPI().insertEventIn(spaceID(), event.serialize(), 1));
        // Taking the last ID relies on the rows coming back in ascending ID order. An empty queue
        // after the insert yields event ID 0.
        const QList<quint32> ids = inIDs();
        event.header.setEventID(ids.isEmpty() ? 0 : ids.last());
        return event;
    }

    QList<quint32> inIDs() const
    {
        QList<quint32> ids;
        CDBQuery rows = CDBAPI().getEventsIn(spaceID(), 1);
        while (rows.next())
            ids << rows.getUInt(QStringLiteral("ID"));
        return ids;
    }

    // The parked rows of the event: (row ID, group ID).
    QList<QPair<quint32, quint32>> parkedRows(quint32 originalID) const
    {
        // The lookup goes by the ID the event had in the incoming queue, not by the ID of a parked
        // row. An event parked in two groups gives two pairs that differ in both numbers.
        QList<QPair<quint32, quint32>> rows;
        CDBQuery q = CDBAPI().getEventsDelayed(originalID);
        while (q.next())
            rows << qMakePair(q.getUInt(QStringLiteral("ID")), q.getUInt(QStringLiteral("DelayGroupID")));
        return rows;
    }

    // The event as the delayed-synchronizer task replays it from one row.
    static CEvent replayed(const CEvent& event, quint32 rowID)
    {
        // In a replay AK_EventID holds the ID of a parked row, while add() is given the incoming
        // queue's ID in the same attribute. Mixing the two up would address the wrong row.
        CEvent copy = event;
        copy.header.setEventID(rowID);
        return copy;
    }
};

TEST_F(DelayedEventsTest, LaterEventsOfTheSameFileOrPlaceWait)
{
    CDelayedEventManager manager(m_Space.data());
    const CEvent first = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/docs/"), QStringLiteral("a.txt"),
                                "F1", "V1");
    // With nothing parked there is nothing to wait for. Parking this first event is the caller's
    // decision, and add() accepts it although the check said no.
    EXPECT_FALSE(manager.hasToBeDelayed(first));
    ASSERT_TRUE(manager.add(first));
    EXPECT_FALSE(inIDs().contains(first.getUInt(Key::AK_EventID)));
    // Two groups: the file's and the place's.
    EXPECT_EQ(parkedRows(first.getUInt(Key::AK_EventID)).size(), 2);

    struct Case
    {
        CEvent event;
        bool delayed;
    };
    // The place /x/b is free, so this one can match through file F1 alone.
    CEvent otherPlaceSameFile = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/x/"), QStringLiteral("b"), "F1", "V2");
    CEvent samePlaceOtherFile = queued(CEvent::ET_NewFileVersion, QStringLiteral("/docs/"), QStringLiteral("a.txt"), "F2", "V3");
    CEvent samePlaceTrashed = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/docs/"), QStringLiteral("a.txt"), "F3", "V4");
    // Neither way of matching applies: F3 has nothing parked, and an event whose target is trashed
    // does not compete for the place /docs/a.txt.
    samePlaceTrashed.setBool(Key::AK_TargetTrashed, true);
    CEvent setData = queued(CEvent::ET_SetFileData, QStringLiteral("/docs/"), QStringLiteral("a.txt"), "F1");
    // This names the parent folder of the parked file. Places are compared as a whole, path plus
    // name, so / + docs does not match /docs/ + a.txt.
    CEvent folderOfIt = queued(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("docs"));
    // Path and name equal those of the parked file, yet the deletion of a folder is expected not
    // to wait for a file's place.
    CEvent deleteFolder = queued(CEvent::ET_DeleteDirectory, QStringLiteral("/docs/"), QStringLiteral("a.txt"));
    const Case cases[] = {
        {otherPlaceSameFile, true}, {samePlaceOtherFile, true}, {samePlaceTrashed, false},
        {setData, true},            {folderOfIt, false},        {deleteFolder, false},
    };
    // None of the cases is parked, so every answer depends on the first event alone and the order
    // of the table does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.toString().toStdString());
        EXPECT_EQ(manager.hasToBeDelayed(c.event), c.delayed);
    }
}

TEST_F(DelayedEventsTest, FolderMovesWaitOnEitherEnd)
{
    CDelayedEventManager manager(m_Space.data());
    const CEvent create = queued(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("docs"));
    ASSERT_TRUE(manager.add(create));

    // The move from /docs to /papers matches with its source. The new path stays unset because the
    // folder does not change its parent.
    CEvent fromIt = queued(CEvent::ET_MoveDirectory, QStringLiteral("/"), QStringLiteral("docs"));
    fromIt.setString(Key::AK_FileNewName, QStringLiteral("papers"));
    // The move from /old/docs to /docs matches with its target. No new name is set, so the target
    // has to be put together from the new path / and the present name docs.
    CEvent toIt = queued(CEvent::ET_MoveDirectory, QStringLiteral("/old/"), QStringLiteral("docs"));
    toIt.setString(Key::AK_FileNewPath, QStringLiteral("/"));
    // The same source as the previous move but with no new path, so neither end touches /docs.
    // This shows that the match above came from the target.
    CEvent elsewhere = queued(CEvent::ET_MoveDirectory, QStringLiteral("/old/"), QStringLiteral("docs"));
    // A file inside the parked folder does not wait: /docs/a is another place than /docs, and F9
    // has nothing parked.
    CEvent inside = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/docs/"), QStringLiteral("a"), "F9", "V9");
    EXPECT_TRUE(manager.hasToBeDelayed(fromIt));
    EXPECT_TRUE(manager.hasToBeDelayed(toIt));
    EXPECT_FALSE(manager.hasToBeDelayed(elsewhere));
    EXPECT_FALSE(manager.hasToBeDelayed(inside));
}

TEST_F(DelayedEventsTest, VersionsWithoutAKnownFile)
{
    CDelayedEventManager manager(m_Space.data());
    // Both events name no file and no place, just a version that the test never creates, so the
    // manager cannot find a file through it.
    const CEvent deletion = queued(CEvent::ET_DeleteFileVersion, QString(), QString(), {}, "V404");
    const CEvent setCurrent = queued(CEvent::ET_SetCurrentFileVersion, QString(), QString(), {}, "V404");
    {
        // Each call gets its own capture, so that the assertion expected from the second cannot be
        // mistaken for one from the first. A deletion may meet an unknown version quietly, while
        // setting the current version reports it.
        QmLogCapture log;
        EXPECT_FALSE(manager.hasToBeDelayed(deletion));
        EXPECT_FALSE(log.hasAssert(QStringLiteral("(ok && file.isValid())")));
    }
    {
        QmLogCapture log;
        EXPECT_FALSE(manager.hasToBeDelayed(setCurrent));
        EXPECT_TRUE(log.hasAssert(QStringLiteral("(ok && file.isValid())")));
    }
    // Its creation parked, a deletion of the version that ends with Delay
    // joins the file's group through the version it knows.
    const CEvent create = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("a"), "F5", "V5");
    ASSERT_TRUE(manager.add(create));
    const CEvent later = queued(CEvent::ET_DeleteFileVersion, QString(), QString(), {}, "V5");
    // The parked creation of V5 does not make the check hold the deletion back. The link to the
    // file's group is made when add() parks the deletion.
    EXPECT_FALSE(manager.hasToBeDelayed(later));
    ASSERT_TRUE(manager.add(later));
    const auto createRows = parkedRows(create.getUInt(Key::AK_EventID));
    const auto laterRows = parkedRows(later.getUInt(Key::AK_EventID));
    // The deletion carries no path or name, so it gets the file's group but none for a place.
    ASSERT_EQ(laterRows.size(), 1);
    QList<quint32> createGroups;
    for (const auto& row : createRows)
        createGroups << row.second;
    // The rows do not tell which of the creation's two groups belongs to the file, so sharing
    // either one is accepted.
    EXPECT_TRUE(createGroups.contains(laterRows.first().second));
}

TEST_F(DelayedEventsTest, ReleaseTakesEveryRowAndAnnouncesThePlaceOnce)
{
    CDelayedEventManager manager(m_Space.data());
    // The spies have to be connected before the first add(), or the signal it emits would be
    // missed.
    QSignalSpy delayed(&manager, &CDelayedEventManager::fileDelayed);
    QSignalSpy undelayed(&manager, &CDelayedEventManager::fileUndelayed);
    const CEvent create = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("a"), "F1", "V1");
    ASSERT_TRUE(manager.add(create));
    // One place, referenced by the file's group and the place's group.
    EXPECT_EQ(delayed.count(), 1);
    const auto rows = parkedRows(create.getUInt(Key::AK_EventID));
    ASSERT_EQ(rows.size(), 2);
    // Separate groups let a later event match by file or by place independently of the other.
    EXPECT_NE(rows[0].second, rows[1].second);

    // Unchanged place and reason: no signal.
    EXPECT_TRUE(manager.update(replayed(create, rows[0].first)));
    EXPECT_EQ(delayed.count(), 1);

    // One row ID is enough to release the event: its second row goes as well, and the place is
    // announced once, not once per row.
    ASSERT_TRUE(manager.remove(replayed(create, rows[0].first)));
    EXPECT_TRUE(parkedRows(create.getUInt(Key::AK_EventID)).isEmpty());
    EXPECT_EQ(undelayed.count(), 1);
    EXPECT_FALSE(manager.hasToBeDelayed(create));

    // A parked event given again only leaves the incoming queue.
    const CEvent again = queued(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("d"));
    ASSERT_TRUE(manager.add(again));
    QmLogCapture log;
    EXPECT_TRUE(manager.add(again));
    EXPECT_TRUE(log.contains(QStringLiteral("event is already delayed")));
    // A folder creation names no file and so has a single row for its place. A second row would
    // mean that the repeated add() had parked it again.
    EXPECT_EQ(parkedRows(again.getUInt(Key::AK_EventID)).size(), 1);
}

TEST_F(DelayedEventsTest, RestartReturnsParkedEventsUnderTheirOldIDsOnce)
{
    QList<quint32> parkedIDs;
    {
        // The inner scope destroys the first manager as the end of the program would, so that its
        // successor has just the database to go by.
        CDelayedEventManager manager(m_Space.data());
        const CEvent a = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("a"), "F1", "V1");
        const CEvent b = queued(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("d"));
        ASSERT_TRUE(manager.add(a));
        ASSERT_TRUE(manager.add(b));
        parkedIDs << a.getUInt(Key::AK_EventID) << b.getUInt(Key::AK_EventID);
        // Event a occupies two parked rows, which makes it the case where a return row by row
        // would queue it twice.
        EXPECT_EQ(parkedRows(parkedIDs[0]).size(), 2);
    }
    // The parked rows had the highest IDs: a new row must not take them.
    const CEvent fresh = queued(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("e"));
    // If the new row had been given one of the parked IDs, that parked event could not go back
    // under its old ID.
    EXPECT_GT(fresh.getUInt(Key::AK_EventID), parkedIDs.last());

    CDelayedEventManager manager(m_Space.data());
    QSignalSpy allUndelayed(&manager, &CDelayedEventManager::fileAllUndelayed);
    ASSERT_TRUE(manager.initialize());
    EXPECT_EQ(allUndelayed.count(), 1);
    // The parked events come back ahead of the fresh one because their old IDs are lower, which
    // restores the order in which they arrived.
    const QList<quint32> expected{parkedIDs[0], parkedIDs[1], fresh.getUInt(Key::AK_EventID)};
    EXPECT_EQ(inIDs(), expected);
    EXPECT_TRUE(parkedRows(parkedIDs[0]).isEmpty());
    // Nothing is held back any more.
    const CEvent a = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("a"), "F1", "V1");
    // The same file F1 and the same place /a as the event parked before the restart, so a group
    // left behind by either would show here.
    EXPECT_FALSE(manager.hasToBeDelayed(a));
}

TEST_F(DelayedEventsTest, UnsupportedTypesAreNeverParked)
{
    CDelayedEventManager manager(m_Space.data());
    for (const CEvent::EventType type : {CEvent::ET_SetVersionData, CEvent::ET_CreateSnapshot, CEvent::ET_DeleteSnapshot}) {
        SCOPED_TRACE(int(type));
        const CEvent event = queued(type, QStringLiteral("/"), QStringLiteral("a"));
        QmLogCapture log;
        EXPECT_FALSE(manager.hasToBeDelayed(event));
        EXPECT_FALSE(manager.add(event));
        EXPECT_FALSE(manager.update(event));
        EXPECT_TRUE(log.contains(QStringLiteral("unexpected event type")));
        // A refused event must stay in the incoming queue. Taking it out without parking it would
        // lose the change.
        EXPECT_TRUE(inIDs().contains(event.getUInt(Key::AK_EventID)));
    }
    // An import is refused by the check and by add() too, but no particular log message is
    // required for it.
    const CEvent local = queued(CEvent::ET_ImportFileVersion, QStringLiteral("/"), QStringLiteral("a"));
    QmLogCapture log;
    EXPECT_FALSE(manager.hasToBeDelayed(local));
    EXPECT_FALSE(manager.add(local));
}

// A change that keeps failing is set aside: with a known file or place it
// joins their groups as add does; one of no known file is refused by add but
// set aside in a group of its own, which holds nothing back and is released
// like any other.
TEST_F(DelayedEventsTest, ASetAsideChangeOfNoKnownFileIsParkedAlone)
{
    CDelayedEventManager manager(m_Space.data());
    QSignalSpy delayed(&manager, &CDelayedEventManager::fileDelayed);
    const CEvent known = queued(CEvent::ET_CreateFileVersion, QStringLiteral("/"), QStringLiteral("a"), "F1", "V1");
    // For an event with a known file and place the outcome equals that of add(): two rows and one
    // signal.
    ASSERT_TRUE(manager.setAside(known));
    EXPECT_EQ(parkedRows(known.getUInt(Key::AK_EventID)).size(), 2);
    EXPECT_EQ(delayed.count(), 1);

    const CEvent orphan = queued(CEvent::ET_DeleteFileVersion, QString(), QString(), {}, "V404");
    const quint32 orphanID = orphan.getUInt(Key::AK_EventID);
    {
        QmLogCapture log;
        // With no file and no place there is no group to join, so add() fails and leaves the row
        // where it is. The setAside() call below depends on that row still being queued.
        EXPECT_FALSE(manager.add(orphan));
        EXPECT_TRUE(inIDs().contains(orphanID));
    }
    QmLogCapture log;
    ASSERT_TRUE(manager.setAside(orphan));
    EXPECT_FALSE(inIDs().contains(orphanID));
    const auto rows = parkedRows(orphanID);
    ASSERT_EQ(rows.size(), 1);
    // Sharing a group with the known event would tie the orphan to a file it has nothing to do
    // with.
    for (const auto& row : parkedRows(known.getUInt(Key::AK_EventID)))
        EXPECT_NE(row.second, rows.first().second);
    // The count still stems from the known event: the orphan has no place that could be announced.
    EXPECT_EQ(delayed.count(), 1);
    EXPECT_FALSE(manager.hasToBeDelayed(queued(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("d"))));

    // Replayed: nothing to move, then released without a trace.
    EXPECT_TRUE(manager.update(replayed(orphan, rows.first().first)));
    ASSERT_TRUE(manager.remove(replayed(orphan, rows.first().first)));
    EXPECT_TRUE(parkedRows(orphanID).isEmpty());
    // This capture was opened before setAside(), so it covers the whole life of the orphan:
    // parking, the check of another event, update and release.
    EXPECT_FALSE(log.contains(QStringLiteral("[Assert]"))) << log.text().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[Critical]"))) << log.text().toStdString();
}
