// Folders of the synchronizer: path forcing, folder events from other
// devices and from the user, and the row work of moves.

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "SyncTestUtil.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "sync/CSynchronizer.h"

using Key = CEvent::Key;

namespace {
// A synchronizer whose run check answers true a given number of times.
class StoppingSynchronizer : public CSynchronizer
{
public:
    StoppingSynchronizer(CSpace* space, int allowed)
        : CSynchronizer(space, nullptr)
        , m_Allowed(allowed)
    {
    }
    // Counts down on each call: with 2 allowed the answers are true, true, false, and false from
    // then on. It looks at neither the task nor the phase of the Space.
    bool keepGoing() override { return m_Allowed-- > 0; }

private:
    int m_Allowed;
};
} // namespace

// Gives the folder tests a Space whose root is a subfolder of a private directory, so that they
// can also see what happens beside the root. Rows are prepared with insertRow() or seedFile(),
// behind the synchronizer's back; events come from peerEvent(), and entries for direct calls to
// forcePath() from entry(). Afterwards rowsAt(), rowAt() and outgoing() read the result from the
// database. On-disk state and row state are set up separately, so a test that needs both must keep
// them in step.
class SynchronizerFoldersTest : public SyncTest
{
public:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines below already use m_Space.
        SyncTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(spaceRoot()));
        m_Space->record().SpaceRoot = CPath(spaceRoot());
        // A neighbour of the Space root; its content shows whether an operation reached one level
        // too high.
        ASSERT_TRUE(qmWriteFile(m_Outer.filePath(QStringLiteral("canary")), QByteArray("canary")));
    }

    // One level below m_Outer, so a "/../" taken from the root would end in the directory that the
    // tests watch.
    QString spaceRoot() const { return m_Outer.filePath(QStringLiteral("space")); }

    // The origin is the switch between the two kinds of test: EO_Log for an event read from the
    // log, EO_Gui for one that the user caused here and that must be forwarded.
    CEvent peerEvent(CEvent::EventType type, const QString& path, const QString& name,
                     CEventType::EventOrigin origin = CEventType::EO_Log) const
    {
        CEvent event(type);
        event.setUserGlobalID(QByteArray("U0000000000000000000000000000002"));
        event.setUserName(QStringLiteral("alice"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        event.setString(Key::AK_FilePath, path);
        event.setString(Key::AK_FileName, name);
        event.setUInt(Key::AK_FilePermissions, 0x7050);
        event.setUInt(Key::AK_FileAttributes, 0x10);
        event.setDateTime(Key::AK_FileCreateTime, QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC));
        // The creator is this device although the user is another one, which is why the tests
        // compare the creator of new rows with getLocalDevice().
        event.setByteArray(Key::AK_FileCreatorID, QByteArray("A0000000000000000000000000000001"));
        event.header.setEventOrigin(origin);
        event.header.setEventID(7);
        return event;
    }

    // Folder rows of a place (any flags).
    QList<CDBFile> rowsAt(const QString& path, const QString& name) const
    {
        // Separates a failed query from an empty result; without this check a database error would
        // pass as "no such row".
        bool ok = false;
        const QList<CDBFile> rows = CDBFile::getFilesByPathName(spaceID(), path, name, 2, &ok);
        EXPECT_TRUE(ok);
        return rows;
    }
    CDBFile rowAt(const QString& path, const QString& name) const
    {
        const QList<CDBFile> rows = rowsAt(path, name);
        // Zero and several rows are both reported, but the method still returns a usable object,
        // because a fatal ASSERT is not possible in a function that returns a value.
        EXPECT_EQ(rows.size(), 1) << path.toStdString() << name.toStdString();
        return rows.isEmpty() ? CDBFile::initEmpty() : rows.first();
    }
    // The default 0 for fsVersion means that the folder is not on disk; tests whose folder is to
    // count as present there pass 0xFFFFFFFF.
    quint32 insertRow(const QString& path, const QString& name, int flags, quint32 fsVersion = 0)
    {
        quint32 id = 0;
        // The trash values follow from the flags: a trashed row gets a trasher and a trash time
        // one second after its create time, a live row gets 0 for both.
        const bool trashed = (flags & CDBFileFlag::Trashed) != 0;
        EXPECT_TRUE(CDBAPI().insertFile(spaceID(), 1, trashed ? 1 : 0, fsVersion, 0, path, name, QByteArray(),
                                        1500000000000.0, trashed ? 1500000001000.0 : 0.0, 0, flags, 0x20, 0x7755,
                                        &id));
        return id;
    }
    // The outgoing events: (type, "path name", group ID).
    QList<CEvent> outgoing() const
    {
        QList<CEvent> events;
        // Tests index the result and compare it with the order in which folders were made, so the
        // order of the queue must be kept.
        CDBQuery rows = CDBAPI().getEventsOut(spaceID(), 0);
        while (rows.next()) {
            CEvent event;
            event.deserialize(rows.value(QStringLiteral("Event")).toByteArray());
            events << event;
        }
        return events;
    }
    // Builds an object in memory and no row. Visible is always added, so the flags argument needs
    // to name just the extra ones.
    CDBFile entry(const QString& path, const QString& name, int flags = 0) const
    {
        CDBFile file;
        file.setSpaceID(spaceID());
        file.setPath(path);
        file.setName(name);
        file.setFlags(flags | CDBFileFlag::Visible);
        file.setCreatorID(m_Space->getLocalDevice());
        file.setCreateTime(1650000000000.0);
        // A trashed entry needs its trasher and time along with the flag, so they are set
        // together.
        if (flags & CDBFileFlag::Trashed) {
            file.setTrasherID(m_Space->getLocalDevice());
            file.setTrashTime(1650000001000.0);
        }
        return file;
    }
    QStringList outsideEntries() const
    {
        QStringList entries;
        // Without a flag for subdirectories the iterator stays on the top level of m_Outer, so
        // changes inside the Space do not show. Hidden and system entries are included so that a
        // dot file is noticed too.
        QDirIterator it(m_Outer.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext())
            entries << QFileInfo(it.next()).fileName();
        // The iterator promises no order, and callers compare whole lists.
        entries.sort();
        return entries;
    }

    static bool sql(const QString& text)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(text);
        return query.execute();
    }

    QmTestDir m_Outer;
};

// The path "/" has no folder level to walk, so forcePath() succeeds with the status Skip, meaning
// no work. It must leave the flags alone and ask for no offline task.
TEST_F(SynchronizerFoldersTest, AnEntryInTheRootNeedsNoFolders)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    CDBFile file = entry(QStringLiteral("/"), QStringLiteral("a.txt"));
    const int flags = file.getFlags();
    EXPECT_TRUE(sync.forcePath(file));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    EXPECT_EQ(file.getFlags(), flags);
    EXPECT_FALSE(sync.scheduleOfflineTask());
}

// forcePath() adds flags of the existing parent to the object it is given. No folder is missing,
// so nothing is announced.
TEST_F(SynchronizerFoldersTest, AVisibleParentHandsItsFlagsDown)
{
    insertRow(QStringLiteral("/"), QStringLiteral("p"),
              CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable
                  | CDBFileFlag::InvalidPathName | CDBFileFlag::Virtual);
    CSynchronizer sync(m_Space.data(), nullptr);
    CDBFile file = entry(QStringLiteral("/p/"), QStringLiteral("a.txt"));
    EXPECT_TRUE(sync.forcePath(file));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    const int handed = CDBFileFlag::OfflineAvailable | CDBFileFlag::InvalidPathName | CDBFileFlag::Virtual;
    // entry() set Visible alone, so these three flags can have come only from the row of /p.
    EXPECT_EQ(file.getFlags() & handed, handed);
    EXPECT_TRUE(outgoing().isEmpty());
    EXPECT_TRUE(sync.scheduleOfflineTask());
}

// A deep new path gets its folders top-down, announced under one group ID.
TEST_F(SynchronizerFoldersTest, MissingFoldersAreCreatedTopDownUnderOneGroup)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    CEvent current = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/a/b/"), QStringLiteral("c"));
    // forcePath() is called directly here, so the event that process() would otherwise supply is
    // set by hand.
    sync.setEvent(current);
    CDBFile file = entry(QStringLiteral("/a/b/"), QStringLiteral("c.txt"));
    QmLogCapture log;
    ASSERT_TRUE(sync.forcePath(file));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    // The path /a/b/ has two missing levels, /a and /a/b, hence two lines; c.txt is the entry
    // itself and needs no folder.
    EXPECT_EQ(log.count(QStringLiteral("path not found in db and needs to be forced:")), 2);
    const CDBFile a = rowAt(QStringLiteral("/"), QStringLiteral("a"));
    const CDBFile b = rowAt(QStringLiteral("/a/"), QStringLiteral("b"));
    // Row IDs grow with each insert, so the smaller ID shows that the parent was written before
    // its child.
    EXPECT_LT(a.getID(), b.getID());
    for (const CDBFile& dir : {a, b}) {
        EXPECT_EQ(dir.getFlags(), CDBFileFlag::Directory | CDBFileFlag::Visible);
        EXPECT_EQ(dir.getCurrentVersionIDInFS(), 0u);
        EXPECT_EQ(dir.getCreatorID(), m_Space->getLocalDevice());
    }
    const QList<CEvent> out = outgoing();
    // Has to be fatal, because the lines below index the list.
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].getString(Key::AK_FilePath) + out[0].getString(Key::AK_FileName), QStringLiteral("/a"));
    EXPECT_EQ(out[1].getString(Key::AK_FilePath) + out[1].getString(Key::AK_FileName), QStringLiteral("/a/b"));
    // The shared group ID marks the two folders as parts of one action, and it must be the one the
    // synchronizer reports itself.
    EXPECT_EQ(out[0].header.getEventGroupGlobalID(), out[1].header.getEventGroupGlobalID());
    EXPECT_EQ(out[0].header.getEventGroupGlobalID(), sync.getEventGroupGlobalID());
    // Nothing on disk yet: the folders come with their content.
    EXPECT_FALSE(QFileInfo::exists(spaceRoot() + QStringLiteral("/a")));
}

// Forced folders are announced only in an active phase and with the right to
// change files.
TEST_F(SynchronizerFoldersTest, ForcedFoldersAreAnnouncedOnlyWhenAllowed)
{
    struct Case
    {
        quint32 phase;
        quint32 rights;
        int events;
    };
    // The two refusals have one cause each: the archived case keeps the full rights, and the last
    // case keeps the active phase but has fewer rights.
    const Case cases[] = {{CSpace::P_ACTIVE, 0x541, 1}, {CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS, 0x541, 1},
                          {CSpace::P_ARCHIVED, 0x541, 0}, {CSpace::P_ACTIVE, 0x1, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // All cases share one database, so an event left by the case before would be counted
        // again.
        ASSERT_TRUE(sql(QStringLiteral("DELETE FROM tbl_eventout")));
        ASSERT_TRUE(sql(QStringLiteral("UPDATE tbl_user SET UserRights = %1").arg(c.rights)));
        // The rights were changed directly in the table, so the Space has to read its members
        // again before they take effect.
        ASSERT_TRUE(m_Space->loadMembers());
        m_Space->record().Phase = c.phase;
        // This run check does not depend on the phase, so the walk also finishes in the archived
        // case and the announcement is all that can differ. 1000 is far more than one level needs.
        StoppingSynchronizer sync(m_Space.data(), 1000);
        // A new folder per case, as an existing one would not be forced again. The trace above
        // takes n before it is raised, so it prints 0 for the case that uses /f1/.
        CDBFile file = entry(QStringLiteral("/f%1/").arg(++n), QStringLiteral("x"));
        QmLogCapture log;
        EXPECT_TRUE(sync.forcePath(file));
        // The row is expected in all four cases: phase and rights hold back the event, not the
        // folder.
        EXPECT_EQ(rowsAt(QStringLiteral("/"), QStringLiteral("f%1").arg(n)).size(), 1);
        EXPECT_EQ(outgoing().size(), c.events);
    }
}

// Removed folder rows come back instead of getting a twin; a trashed entry
// under a live folder gets a trashed copy with the live folder's identity.
TEST_F(SynchronizerFoldersTest, RemovedRowsAreRevivedAndTrashedCopiesKeepTheIdentity)
{
    // A folder row without Visible is a removed folder. Its ID is kept to recognise the same row
    // later.
    const quint32 removed = insertRow(QStringLiteral("/a/"), QStringLiteral("b"), CDBFileFlag::Directory);
    insertRow(QStringLiteral("/"), QStringLiteral("a"), CDBFileFlag::Directory | CDBFileFlag::Visible);
    CSynchronizer sync(m_Space.data(), nullptr);
    CDBFile file = entry(QStringLiteral("/a/b/"), QStringLiteral("x"));
    QmLogCapture log;
    ASSERT_TRUE(sync.forcePath(file));
    const CDBFile revived = rowAt(QStringLiteral("/a/"), QStringLiteral("b"));
    // The same ID proves that the old row was used again; rowAt() has also checked that there is
    // just one.
    EXPECT_EQ(revived.getID(), removed);
    EXPECT_NE(revived.getFlags() & CDBFileFlag::Visible, 0);
    EXPECT_EQ(revived.getCreatorID(), m_Space->getLocalDevice());

    // The folder /a is live, but a trashed entry needs a trashed parent at the same place.
    CDBFile trashed = entry(QStringLiteral("/a/"), QStringLiteral("y"), CDBFileFlag::Trashed);
    ASSERT_TRUE(sync.forcePath(trashed));
    const QList<CDBFile> copies = rowsAt(QStringLiteral("/"), QStringLiteral("a"));
    ASSERT_EQ(copies.size(), 2);
    // The query order is not relied on; the Trashed flag tells which row is which.
    const CDBFile live = copies[0].getFlags() & CDBFileFlag::Trashed ? copies[1] : copies[0];
    const CDBFile copy = copies[0].getFlags() & CDBFileFlag::Trashed ? copies[0] : copies[1];
    EXPECT_EQ(copy.getFlags(), CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::Trashed);
    // The live row has create time 1500000000000 from insertRow(), while the trashed entry carries
    // 1650000000000, so equality shows that the copy took the folder's value and not the entry's.
    EXPECT_EQ(copy.getCreateTimeMSecs(), live.getCreateTimeMSecs());
    EXPECT_EQ(copy.getCreatorID(), live.getCreatorID());
    EXPECT_EQ(copy.getAttributes(), live.getAttributes());
    // The trasher is taken from the entry, as the live folder has none to give.
    EXPECT_EQ(copy.getTrasherID(), m_Space->getLocalDevice());
}

// A walk that must stop half-way writes no folder and ends with Abort, so no
// entry is stored under folders without rows.
TEST_F(SynchronizerFoldersTest, AnInterruptedWalkCreatesNothingAndAborts)
{
    // The path below has three missing levels and at most two checks are answered with true, so
    // the walk is cut short in each case.
    for (const int allowed : {0, 1, 2}) {
        SCOPED_TRACE(allowed);
        StoppingSynchronizer sync(m_Space.data(), allowed);
        CDBFile file = entry(QStringLiteral("/s%1/t/u/").arg(allowed), QStringLiteral("x"));
        QmLogCapture log;
        EXPECT_FALSE(sync.forcePath(file));
        // Abort comes with false, unlike the Skip of an entry in the root, so the caller must not
        // store the entry.
        EXPECT_EQ(sync.status(), CFSDBOperations::Abort);
        // A row for the topmost folder would mean that writing had begun before the whole path was
        // examined.
        EXPECT_TRUE(rowsAt(QStringLiteral("/"), QStringLiteral("s%1").arg(allowed)).isEmpty());
        EXPECT_TRUE(rowsAt(QStringLiteral("/s%1/t/").arg(allowed), QStringLiteral("u")).isEmpty());
    }
    EXPECT_TRUE(outgoing().isEmpty());
}

// Two rows for one folder are an old fault of the database: the folder is
// taken as existing instead of failing every event of that place for ever.
TEST_F(SynchronizerFoldersTest, TwoRowsForOnePlaceCountAsAnExistingFolder)
{
    // Inserted past the synchronizer, which would reuse the first row instead of adding a second.
    insertRow(QStringLiteral("/"), QStringLiteral("twin"), CDBFileFlag::Directory | CDBFileFlag::Visible);
    insertRow(QStringLiteral("/"), QStringLiteral("twin"), CDBFileFlag::Directory | CDBFileFlag::Visible);
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    CDBFile file = entry(QStringLiteral("/twin/"), QStringLiteral("x"));
    EXPECT_TRUE(sync.forcePath(file));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    // The doubled folder is met in two roles: as the parent of an entry above, and here as the
    // very folder an event wants to create.
    CEvent create = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("twin"));
    EXPECT_TRUE(sync.process(create));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    // Still two: the synchronizer neither adds a third row nor removes one of the pair.
    EXPECT_EQ(rowsAt(QStringLiteral("/"), QStringLiteral("twin")).size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("2 folder rows for /twin")));
}

// One kind of event has three outcomes, depending on the row found: none makes a new row, a
// visible one is reused, and one without Visible is revived.
TEST_F(SynchronizerFoldersTest, CreatingAFolderMakesReusesOrRevivesItsRow)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    CEvent create = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("docs"));
    ASSERT_TRUE(sync.process(create));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    EXPECT_TRUE(sync.scheduleOfflineTask());
    CDBFile docs = rowAt(QStringLiteral("/"), QStringLiteral("docs"));
    EXPECT_EQ(docs.getFlags(), CDBFileFlag::Directory | CDBFileFlag::Visible);
    // Only these bits of the permissions are compared; the other bits of the event's 0x7050 are
    // left open.
    EXPECT_EQ(docs.getPermissions() & 0x7000, 0x7000);
    EXPECT_EQ(docs.getAttributes(), 0x10u);
    EXPECT_EQ(docs.getCreateTimeMSecs(), 1600000000000.0);
    EXPECT_EQ(docs.getCreatorID(), m_Space->getLocalDevice());
    // Events from the log are not sent again.
    EXPECT_TRUE(outgoing().isEmpty());

    // The same folder again: the row is reused, only its attributes change.
    CEvent again = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("docs"));
    again.setUInt(Key::AK_FileAttributes, 0x20);
    // A later create time is sent on purpose, to show below that it is ignored for a folder that
    // still exists.
    again.setDateTime(Key::AK_FileCreateTime, QDateTime::fromMSecsSinceEpoch(1610000000000LL, Qt::UTC));
    ASSERT_TRUE(sync.process(again));
    CDBFile reused = rowAt(QStringLiteral("/"), QStringLiteral("docs"));
    EXPECT_EQ(reused.getID(), docs.getID());
    EXPECT_EQ(reused.getAttributes(), 0x20u);
    // A live folder keeps its first create time: 1600000000000 stays although the second event
    // said 1610000000000.
    EXPECT_EQ(reused.getCreateTimeMSecs(), 1600000000000.0);

    // A removed folder comes back with the new creator and create time.
    const quint32 removed = insertRow(QStringLiteral("/"), QStringLiteral("old"), CDBFileFlag::Directory);
    CEvent revive = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("old"));
    ASSERT_TRUE(sync.process(revive));
    const CDBFile old = rowAt(QStringLiteral("/"), QStringLiteral("old"));
    EXPECT_EQ(old.getID(), removed);
    EXPECT_EQ(old.getFlags(), CDBFileFlag::Directory | CDBFileFlag::Visible);
    // Here the event wins: insertRow() had stored 1500000000000, and reviving replaced it. A
    // removed folder starts a new life, while a live one keeps its identity.
    EXPECT_EQ(old.getCreateTimeMSecs(), 1600000000000.0);
    EXPECT_EQ(old.getCreatorID(), m_Space->getLocalDevice());

    // In an offline-available Space new folders are offline-available.
    m_Space->record().Flags = 1;
    // The synchronizer was built before the Space flag was changed, so the flag has to be looked
    // up while the event is processed and not once at construction.
    CEvent offline = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/"), QStringLiteral("off"));
    ASSERT_TRUE(sync.process(offline));
    EXPECT_NE(rowAt(QStringLiteral("/"), QStringLiteral("off")).getFlags() & CDBFileFlag::OfflineAvailable, 0);
}

// A folder the user made is applied here and queued for the other devices.
TEST_F(SynchronizerFoldersTest, AUserFolderIsForwardedOnce)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    // The parent /n/ has no row, so this single event leads to a forced folder as well.
    CEvent create = peerEvent(CEvent::ET_CreateDirectory, QStringLiteral("/n/"), QStringLiteral("m"),
                              CEventType::EO_Gui);
    ASSERT_TRUE(sync.process(create));
    const QList<CEvent> out = outgoing();
    ASSERT_EQ(out.size(), 2); // the forced parent and the folder itself
    // The parent is queued first, so that a receiver knows /n before it is told about /n/m.
    EXPECT_EQ(out[0].getString(Key::AK_FileName), QStringLiteral("n"));
    EXPECT_EQ(out[1].getString(Key::AK_FileName), QStringLiteral("m"));
    EXPECT_EQ(rowsAt(QStringLiteral("/n/"), QStringLiteral("m")).size(), 1);
}

// Moving a folder into the trash: the trashed copy is made, the trash is
// announced and the emptied source levels are removed, from disk too.
TEST_F(SynchronizerFoldersTest, AMoveIntoTheTrashRemovesTheEmptiedLevels)
{
    struct Case
    {
        int count;
        bool outerRemains;
        bool innerRemains;
    };
    // The count says how many levels of /tN/in/ to remove, starting from the innermost: 0 removes
    // none, 1 removes "in", 2 removes "in" and then "tN".
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const QString top = QStringLiteral("t%1").arg(++n);
        // The folders are made on disk as well as in the database. Rows marked as present without
        // a real folder would end in a rescan, as the next test shows.
        ASSERT_TRUE(QDir().mkpath(spaceRoot() + QStringLiteral("/%1/in").arg(top)));
        insertRow(QStringLiteral("/"), top, CDBFileFlag::Directory | CDBFileFlag::Visible, 0xFFFFFFFFu);
        insertRow(QStringLiteral("/%1/").arg(top), QStringLiteral("in"), CDBFileFlag::Directory | CDBFileFlag::Visible,
                  0xFFFFFFFFu);
        CEvent move = peerEvent(CEvent::ET_MoveDirectory, QStringLiteral("/%1/").arg(top), QStringLiteral("in"));
        // Neither a new path nor a new name is given, so the place stays the same and the change
        // from live to trashed is the whole move.
        move.setBool(Key::AK_SourceTrashed, false);
        move.setBool(Key::AK_TargetTrashed, true);
        move.setString(Key::AK_FileDeletePath, QStringLiteral("/%1/in/").arg(top));
        move.setUInt(Key::AK_FileDeletePathCount, uint(c.count));
        move.setByteArray(Key::AK_FileTrasherID, QByteArray("A0000000000000000000000000000001"));
        move.setDateTime(Key::AK_FileTrashTime, QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        CSynchronizer sync(m_Space.data(), nullptr);
        // Must be connected before process(), since the signal is sent during that call.
        QSignalSpy trash(&sync, &CFSDBOperations::trashContentChanged);
        QmLogCapture log;
        ASSERT_TRUE(sync.process(move));
        EXPECT_EQ(sync.status(), CFSDBOperations::Success);
        // How often the signal comes is left open; one is enough to refresh a view of the trash.
        EXPECT_GE(trash.count(), 1);
        bool ok = false;
        const QList<CDBFile> copy
            = CDBFile::getFilesByPathName(spaceID(), QStringLiteral("/%1/").arg(top), QStringLiteral("in"), 18, &ok);
        ASSERT_EQ(copy.size(), 1);
        EXPECT_EQ(copy.first().getTrasherID(), m_Space->getLocalDevice());
        // The disk is checked for both levels, because clearing rows alone would leave empty
        // folders behind.
        EXPECT_EQ(QFileInfo::exists(spaceRoot() + QStringLiteral("/%1/in").arg(top)), c.innerRemains);
        EXPECT_EQ(QFileInfo::exists(spaceRoot() + QStringLiteral("/%1").arg(top)), c.outerRemains);
    }
}

// A source folder that the database holds as present but that is gone from
// the disk asks for a rescan; the target folder stays created.
TEST_F(SynchronizerFoldersTest, AMissingSourceFolderAsksForARescan)
{
    // The value 0xFFFFFFFF claims that the folder is on disk, but SetUp() made just the Space
    // root, so row and disk disagree.
    insertRow(QStringLiteral("/"), QStringLiteral("gone"), CDBFileFlag::Directory | CDBFileFlag::Visible, 0xFFFFFFFFu);
    CEvent move = peerEvent(CEvent::ET_MoveDirectory, QStringLiteral("/"), QStringLiteral("gone"));
    move.setString(Key::AK_FileNewName, QStringLiteral("moved"));
    move.setString(Key::AK_FileDeletePath, QStringLiteral("/gone/"));
    move.setUInt(Key::AK_FileDeletePathCount, 1);
    // Rescan errors are recorded for the task that met them.
    CTask* task = m_Space->task(CSpace::TS_Synchronizer);
    // Kept in a named variable so that it lives until the end of the test and covers the call of
    // process() and finishRun().
    const CTaskMutexHolderPtr holder = task->beginRun();
    task->prepare();
    CSynchronizer sync(m_Space.data(), dynamic_cast<CSpaceTask*>(task));
    QmLogCapture log;
    EXPECT_FALSE(sync.process(move));
    task->finishRun();
    EXPECT_EQ(sync.status(), CFSDBOperations::Rescan);
    // The target is made before the source is removed, so its row exists even though process()
    // returned false.
    EXPECT_EQ(rowsAt(QStringLiteral("/"), QStringLiteral("moved")).size(), 1);
    EXPECT_TRUE(m_Space->hasAnyRescanErrors());
}

// Three deletions in turn: a live folder is refused with Skip, a trashed one with a child stays
// visible, and an empty trashed one is removed.
TEST_F(SynchronizerFoldersTest, OnlyAnEmptyTrashedFolderIsDeleted)
{
    insertRow(QStringLiteral("/"), QStringLiteral("live"), CDBFileFlag::Directory | CDBFileFlag::Visible);
    const quint32 full = insertRow(QStringLiteral("/"), QStringLiteral("full"),
                                   CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::Trashed);
    // Only rows exist here and nothing on disk, so it is this child row that makes /full count as
    // not empty.
    insertRow(QStringLiteral("/full/"), QStringLiteral("child"),
              CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::Trashed);
    insertRow(QStringLiteral("/"), QStringLiteral("empty"),
              CDBFileFlag::Directory | CDBFileFlag::Visible | CDBFileFlag::Trashed);
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    CEvent live = peerEvent(CEvent::ET_DeleteDirectory, QStringLiteral("/"), QStringLiteral("live"));
    EXPECT_TRUE(sync.process(live));
    EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
    EXPECT_NE(rowAt(QStringLiteral("/"), QStringLiteral("live")).getFlags() & CDBFileFlag::Visible, 0);

    CEvent fullDelete = peerEvent(CEvent::ET_DeleteDirectory, QStringLiteral("/"), QStringLiteral("full"));
    EXPECT_TRUE(sync.process(fullDelete));
    EXPECT_NE(CDBFile::getFileByID(full).getFlags() & CDBFileFlag::Visible, 0);

    CEvent emptyDelete = peerEvent(CEvent::ET_DeleteDirectory, QStringLiteral("/"), QStringLiteral("empty"));
    EXPECT_TRUE(sync.process(emptyDelete));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    // Deleting clears Visible but keeps the row, which is the state from which a later create
    // event can revive the folder.
    EXPECT_EQ(rowAt(QStringLiteral("/"), QStringLiteral("empty")).getFlags() & CDBFileFlag::Visible, 0);
}

// Moves of entries: renames, moves into the trash and the forwarding of the
// user's moves.
TEST_F(SynchronizerFoldersTest, AMoveWritesItsRowAndForwardsUserMovesOnly)
{
    const quint32 dir = insertRow(QStringLiteral("/"), QStringLiteral("from"), CDBFileFlag::Directory | CDBFileFlag::Visible);
    Q_UNUSED(dir);
    const quint32 fileID = seedFile(QStringLiteral("/from/"), QStringLiteral("a.txt"), 1600000000000.0,
                                    1600000000000.0, 3);
    CDBFile source = CDBFile::getFileByID(fileID);
    CDBFile target = source;
    // Comes before the setters, so that the new place goes into target alone and source still
    // describes /from/a.txt. The move needs both.
    target.detach();
    target.setPath(QStringLiteral("/"));
    target.setName(QStringLiteral("b.txt"));

    CSynchronizer sync(m_Space.data(), nullptr);
    CEvent move = peerEvent(CEvent::ET_MoveFile, QStringLiteral("/from/"), QStringLiteral("a.txt"), CEventType::EO_Gui);
    // The move is called directly, so its origin must be set this way; EO_Gui is what makes it go
    // out to the other devices.
    sync.setEvent(move);
    QmLogCapture log;
    // The delete path /from/ with count 1 removes that one folder, which is empty once the file
    // has left it.
    ASSERT_TRUE(sync.moveFileOrDir(source, target, QStringLiteral("/from/"), 1, false));
    EXPECT_EQ(sync.status(), CFSDBOperations::Success);
    // Found under the old ID: a move rewrites the row of the file instead of making a new one.
    CDBFile moved = CDBFile::getFileByID(fileID);
    EXPECT_EQ(moved.getPath(), QStringLiteral("/"));
    EXPECT_EQ(moved.getName(), QStringLiteral("b.txt"));
    // The emptied former folder is removed.
    EXPECT_EQ(rowAt(QStringLiteral("/"), QStringLiteral("from")).getFlags() & CDBFileFlag::Visible, 0);
    QList<CEvent> out = outgoing();
    // One event for two changes: the removal of the emptied folder is not announced separately.
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().getEventType(), quint32(CEvent::ET_MoveFile));

    // Into the trash, read from the log: flags, trasher and time together, not sent.
    source = moved;
    target = moved;
    target.detach();
    target.setFlags(target.getFlags() | CDBFileFlag::Trashed);
    target.setTrasherID(m_Space->getLocalDevice());
    target.setTrashTime(1700000000000.0);
    CEvent fromLog = peerEvent(CEvent::ET_MoveFile, QStringLiteral("/"), QStringLiteral("b.txt"));
    sync.setEvent(fromLog);
    // The file lies in the root, so there is no emptied folder to name: the delete path is empty
    // and the count 0.
    ASSERT_TRUE(sync.moveFileOrDir(source, target, QString(), 0, false));
    const CDBFile trashed = CDBFile::getFileByID(fileID);
    EXPECT_NE(trashed.getFlags() & CDBFileFlag::Trashed, 0);
    EXPECT_EQ(trashed.getTrasherID(), m_Space->getLocalDevice());
    EXPECT_EQ(trashed.getTrashTimeMSecs(), 1700000000000.0);
    // A file in the trash no longer counts as having a version in the file system.
    EXPECT_EQ(trashed.getCurrentVersionIDInFS(), 0u);
    // Still the one event of the first move; this second move came from the log.
    EXPECT_EQ(outgoing().size(), 1);

    // Entries of two kinds cannot be one move.
    CDBFile folder = rowAt(QStringLiteral("/"), QStringLiteral("from"));
    // The folder row removed above still serves as a directory, while target is a file. Mixing
    // them gives false with Error, not a Skip.
    EXPECT_FALSE(sync.moveFileOrDir(folder, target, QString(), 0, false));
    EXPECT_EQ(sync.status(), CFSDBOperations::Error);
}

// Hostile folder events from another member: each is a logged Skip, the
// canary beside the Space is unchanged and nothing appears outside it.
TEST_F(SynchronizerFoldersTest, HostileFolderEventsTouchNothingOutside)
{
    struct Case
    {
        CEvent::EventType type;
        Key key;
        // Stays empty in the last case, whose value is a number and is set separately in the loop.
        QString value;
    };
    // Some values leave the Space root and others, such as "/../space/" and "../space", step out
    // and come back to the root itself. They are refused all the same, so comparing just the final
    // location would not be enough.
    const Case cases[] = {
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("/../")},
        {CEvent::ET_CreateDirectory, Key::AK_FileName, QStringLiteral("..")},
        {CEvent::ET_MoveDirectory, Key::AK_FileNewPath, QStringLiteral("/../../")},
        {CEvent::ET_MoveDirectory, Key::AK_FileDeletePath, QStringLiteral("/../space/")},
        {CEvent::ET_DeleteDirectory, Key::AK_FileName, QStringLiteral("../space")},
        {CEvent::ET_MoveDirectory, Key::AK_FileDeletePathCount, QString()},
    };
    // Taken before the first event, so that each round is compared with the untouched state.
    const QStringList outside = outsideEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        // Starts from an ordinary event for /x and changes one property per case, so that a Skip
        // can be traced to that property.
        CEvent event = peerEvent(c.type, QStringLiteral("/"), QStringLiteral("x"));
        if (c.key == Key::AK_FileDeletePathCount) {
            event.setString(Key::AK_FileDeletePath, QStringLiteral("/x/"));
            // The path /x/ has one level, so a count of 5 would climb four levels above it.
            event.setUInt(Key::AK_FileDeletePathCount, 5);
        } else {
            event.setString(c.key, c.value);
        }
        CSynchronizer sync(m_Space.data(), nullptr);
        QmLogCapture log;
        EXPECT_TRUE(sync.process(event));
        // process() returns true for a refused event, so this line is what proves that it was not
        // applied.
        EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
        EXPECT_EQ(qmReadFile(m_Outer.filePath(QStringLiteral("canary"))), QByteArray("canary"));
        EXPECT_EQ(outsideEntries(), outside);
        // Looks for x in the root, where it would turn up if a bad path had been cut down to "/"
        // instead of being refused.
        EXPECT_TRUE(rowsAt(QStringLiteral("/"), QStringLiteral("x")).isEmpty());
    }
}
