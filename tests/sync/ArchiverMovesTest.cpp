// The archiver on local moves and deletions: rows keep their identity, move
// events go out, and whatever does not fit asks for a rescan.

#include <QDir>
#include <QFile>
#include <QSet>

#include "ArchiverTestUtil.h"
#include "QmLogCapture.h"
#include "core/CRescanErrorInfo.h"

using Key = CEventAttributeBase::EventAttributeKey;

class ArchiverMovesTest : public ArchiverTest
{
public:
    void SetUp() override
    {
        ArchiverTest::SetUp();
        makeDir(QStringLiteral("/A/sub"));
        writeFile(QStringLiteral("/A/one.txt"), "one");
        writeFile(QStringLiteral("/A/sub/two.txt"), "two");
        writeFile(QStringLiteral("/x.txt"), "x");
        scanAndArchive();
        m_Mark = outCount();
    }
    bool rename(const QString& from, const QString& to) { return QDir().rename(abs(from), abs(to)); }
    // The rescan error code the archiver left for the event's path, or -1.
    int rescanCode(const QString& relative) const
    {
        for (const CRescanErrorInfo& e : m_Space->record().RescanErrors.entries()) {
            if (e.path() == CPath(abs(relative)))
                return int(e.error());
        }
        return -1;
    }

    int m_Mark = 0;
};

// A rename inside one folder: the row keeps its ID and versions; the event
// carries the new name only.
TEST_F(ArchiverMovesTest, RenameKeepsTheRowAndSendsOnlyTheNewName)
{
    const CDBFile before = liveRow(QStringLiteral("/"), QStringLiteral("x.txt"));
    ASSERT_TRUE(rename(QStringLiteral("/x.txt"), QStringLiteral("/y.txt")));
    queue({moveEvent(QStringLiteral("/"), QStringLiteral("x.txt"), QStringLiteral("/"), QStringLiteral("y.txt"), false)});
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    const QList<CEvent> out = outEvents().mid(m_Mark);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().getEventType(), quint32(CEvent::ET_MoveFile));
    EXPECT_EQ(out.first().getString(Key::AK_FileNewName), QStringLiteral("y.txt"));
    EXPECT_FALSE(out.first().getValue(Key::AK_FileNewPath).isValid());
    EXPECT_EQ(out.first().getByteArray(Key::AK_FileGlobalID), before.getGlobalID());
    const CDBFile after = liveRow(QStringLiteral("/"), QStringLiteral("y.txt"));
    EXPECT_EQ(after.getID(), before.getID());
    EXPECT_EQ(after.getCurrentVersionIDInFS(), before.getCurrentVersionIDInFS());
    EXPECT_TRUE(liveRow(QStringLiteral("/"), QStringLiteral("x.txt")).isEmpty());
    EXPECT_EQ(versionCount(), 3);
}

// A folder renamed at the top: B's row first, then every entry below A gets
// B's key in its path, each with its own event, all in one group; the old
// rows of A and A/sub end invisible.
TEST_F(ArchiverMovesTest, FolderMoveReRootsItsChildren)
{
    const CDBFile one = liveRow(QStringLiteral("/A/"), QStringLiteral("one.txt"));
    const CDBFile two = liveRow(QStringLiteral("/A/sub/"), QStringLiteral("two.txt"));
    ASSERT_TRUE(rename(QStringLiteral("/A"), QStringLiteral("/B")));
    queue({moveEvent(QStringLiteral("/"), QStringLiteral("A"), QStringLiteral("/"), QStringLiteral("B"), true)});
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    const QList<CEvent> out = outEvents().mid(m_Mark);
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out.first().getEventType(), quint32(CEvent::ET_MoveDirectory));
    EXPECT_EQ(out.first().getString(Key::AK_FileName), QStringLiteral("A"));
    EXPECT_EQ(out.first().getString(Key::AK_FileNewName), QStringLiteral("B"));
    for (const CEvent& e : out)
        EXPECT_EQ(e.header.getEventGroupGlobalID(), out.first().header.getEventGroupGlobalID());
    EXPECT_EQ(liveRow(QStringLiteral("/B/"), QStringLiteral("one.txt")).getID(), one.getID());
    EXPECT_EQ(liveRow(QStringLiteral("/B/sub/"), QStringLiteral("two.txt")).getID(), two.getID());
    EXPECT_FALSE(liveRow(QStringLiteral("/"), QStringLiteral("B")).isEmpty());
    EXPECT_FALSE(liveRow(QStringLiteral("/B/"), QStringLiteral("sub")).isEmpty());
    EXPECT_TRUE(liveRow(QStringLiteral("/"), QStringLiteral("A")).isEmpty());
    EXPECT_TRUE(liveRow(QStringLiteral("/A/"), QStringLiteral("sub")).isEmpty());
    // A scan of the moved tree finds nothing left to do.
    scan();
    EXPECT_TRUE(queuedEvents().isEmpty());
}

// Moves that do not fit: the codes of the rescan request for each, and
// nothing written.
TEST_F(ArchiverMovesTest, MovesThatDoNotFitAskForARescan)
{
    struct Case
    {
        const char* name;
        QString from, fromName, to, toName;
        bool isDir;
        QString errorPath;
        CRescanErrorInfo::Error code;
    };
    writeFile(QStringLiteral("/copy.txt"), "x");
    makeDir(QStringLiteral("/newdir"));
    const Case cases[] = {
        {"source still there (a copy)", "/", "x.txt", "/", "copy.txt", false, "/x.txt", CRescanErrorInfo::FileExists},
        {"folder source still there", "/", "A", "/", "newdir", true, "/A", CRescanErrorInfo::DirectoryExists},
        {"target gone", "/", "gone1.txt", "/", "gone2.txt", false, "/gone2.txt",
         CRescanErrorInfo::FileDoesNotExist},
        {"folder target gone", "/", "gone1", "/", "gone2", true, "/gone2", CRescanErrorInfo::DirectoryDoesNotExist},
        {"neither place known", "/", "never.txt", "/", "copy.txt", false, "/copy.txt", CRescanErrorInfo::FileExists},
        {"file event, folder there", "/", "gone.txt", "/", "newdir", false, "/newdir", CRescanErrorInfo::NotAFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QmLogCapture log;
        queue({moveEvent(c.from, c.fromName, c.to, c.toName, c.isDir)});
        runArchiver();
        EXPECT_TRUE(queuedEvents().isEmpty());
        EXPECT_EQ(rescanCode(c.errorPath), int(c.code));
        EXPECT_EQ(outCount(), m_Mark);
        m_Space->clearRescanErrors(static_cast<CSpaceTask*>(archiverTask()));
    }
}

// Content changed while the file moved: the move is recorded and the new
// content is queued as a modification of the new place.
TEST_F(ArchiverMovesTest, ContentChangedAfterAMoveIsQueuedAsAModification)
{
    CEvent moved = moveEvent(QStringLiteral("/"), QStringLiteral("x.txt"), QStringLiteral("/A/"), QStringLiteral("x.txt"), false);
    ASSERT_TRUE(rename(QStringLiteral("/x.txt"), QStringLiteral("/A/x.txt")));
    writeFile(QStringLiteral("/A/x.txt"), "x changed", 1600000200000LL);
    queue({moved});
    runArchiver();
    EXPECT_EQ(outSummary(m_Mark), QStringList({QStringLiteral("8")}));
    EXPECT_FALSE(liveRow(QStringLiteral("/A/"), QStringLiteral("x.txt")).isEmpty());
    const QList<CEvent> parked = queuedEvents(true);
    ASSERT_EQ(parked.size(), 1);
    EXPECT_EQ(parked.first().getEventType(), quint32(CEvent::ET_FS_FileModified));
    EXPECT_EQ(parked.first().getString(Key::AK_FS_FilePath), QStringLiteral("/A/"));
    runOnce(delayedArchiverTask());
    EXPECT_EQ(outSummary(m_Mark), QStringList({QStringLiteral("8"), QStringLiteral("6 /A/x.txt")}));
}

// A deleted folder tree goes into the trash: every entry with its own move
// event, one trash time and one group; the old folder rows end invisible.
TEST_F(ArchiverMovesTest, DeletedFolderTreeIsTrashedUnderOneTimeAndGroup)
{
    ASSERT_TRUE(QDir(abs(QStringLiteral("/A"))).removeRecursively());
    queue({fsEvent(CEvent::ET_FS_FileDeleted, QStringLiteral("/"), QStringLiteral("A"), true)});
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    const QList<CEvent> out = outEvents().mid(m_Mark);
    ASSERT_EQ(out.size(), 4);
    QSet<qint64> times;
    for (const CEvent& e : out) {
        EXPECT_TRUE(e.getBool(Key::AK_TargetTrashed));
        EXPECT_EQ(e.header.getEventGroupGlobalID(), out.first().header.getEventGroupGlobalID());
        times << e.getDateTime(Key::AK_FileTrashTime).toMSecsSinceEpoch();
    }
    EXPECT_EQ(times.size(), 1);
    for (const auto& place : {qMakePair(QStringLiteral("/"), QStringLiteral("A")),
                              qMakePair(QStringLiteral("/A/"), QStringLiteral("sub")),
                              qMakePair(QStringLiteral("/A/"), QStringLiteral("one.txt")),
                              qMakePair(QStringLiteral("/A/sub/"), QStringLiteral("two.txt"))}) {
        SCOPED_TRACE(QString(place.first + place.second).toStdString());
        EXPECT_TRUE(liveRow(place.first, place.second).isEmpty());
        bool trashed = false;
        for (const CDBFile& f : rowsAt(place.first, place.second))
            trashed = trashed || ((f.getFlags() & CDBFileFlag::Trashed) && (f.getFlags() & CDBFileFlag::Visible));
        EXPECT_TRUE(trashed);
    }
    const CDBFile one = rowsAt(QStringLiteral("/A/"), QStringLiteral("one.txt")).first();
    EXPECT_EQ(one.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(one.getFSID(), 0);
    EXPECT_EQ(versionCount(), 3);
}

// Deletion events that are out of date delete nothing.
TEST_F(ArchiverMovesTest, OutOfDateDeletionsDeleteNothing)
{
    QmLogCapture log;
    // Restored by the user before the archiver ran: same content and times.
    queue({fsEvent(CEvent::ET_FS_FileDeleted, QStringLiteral("/"), QStringLiteral("x.txt"), false)});
    runArchiver();
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_FALSE(m_Space->hasAnyRescanErrors());
    EXPECT_FALSE(liveRow(QStringLiteral("/"), QStringLiteral("x.txt")).isEmpty());
    // Never known.
    queue({fsEvent(CEvent::ET_FS_FileDeleted, QStringLiteral("/"), QStringLiteral("unknown.txt"), false)});
    runArchiver();
    EXPECT_EQ(outCount(), m_Mark);
    EXPECT_TRUE(queuedEvents().isEmpty());
    // A folder now where the file was.
    ASSERT_TRUE(QFile::remove(abs(QStringLiteral("/x.txt"))));
    makeDir(QStringLiteral("/x.txt"));
    queue({fsEvent(CEvent::ET_FS_FileDeleted, QStringLiteral("/"), QStringLiteral("x.txt"), false)});
    runArchiver();
    EXPECT_EQ(rescanCode(QStringLiteral("/x.txt")), int(CRescanErrorInfo::NotAFile));
    EXPECT_EQ(outCount(), m_Mark);
    EXPECT_FALSE(liveRow(QStringLiteral("/"), QStringLiteral("x.txt")).isEmpty());
}
