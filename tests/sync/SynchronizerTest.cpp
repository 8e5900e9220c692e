// Dispatch of incoming events and the shape check made before any handler.

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "SyncTestUtil.h"
#include "core/CSpace.h"
#include "events/CEvent.h"
#include "sync/CSyncEventCheck.h"
#include "sync/CSynchronizer.h"

using Key = CEvent::Key;

// A Space folder inside an outer folder that also holds a canary file: an
// event that climbs out of the Space would land beside it.
class SynchronizerTest : public SyncTest
{
public:
    // The base SetUp runs first because m_Space is inherited and is dereferenced below. A failed
    // ASSERT here returns at once, and gtest then leaves out the test body, so no test runs on a
    // half-built folder.
    void SetUp() override
    {
        SyncTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(spaceRoot()));
        m_Space->record().SpaceRoot = CPath(spaceRoot());
        // The file holds a known text, so a test can tell an overwritten canary from an untouched
        // one and not just see that the name still exists.
        ASSERT_TRUE(qmWriteFile(m_Outer.filePath(QStringLiteral("canary")), QByteArray("canary")));
    }

    QString spaceRoot() const { return m_Outer.filePath(QStringLiteral("space")); }

    // Every entry of the outer folder except the Space folder's content.
    QStringList outsideEntries() const
    {
        QStringList entries;
        // Without the Subdirectories flag the iterator stays on the top level: the Space folder
        // itself is listed, its content is not. Hidden and System add dot files and broken links,
        // which a stray write could leave behind.
        QDirIterator it(m_Outer.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext())
            entries << QFileInfo(it.next()).fileName();
        // QDirIterator promises no order, and callers compare two of these lists with ==.
        entries.sort();
        return entries;
    }

    // Builds an event as another member would send it, with fixed user, time and ID. Path and name
    // are left unset, so each test adds the ones its event type needs.
    static CEvent peerEvent(CEvent::EventType type)
    {
        CEvent event(type);
        event.setUserGlobalID(QByteArray("U0000000000000000000000000000002"));
        event.setUserName(QStringLiteral("bob"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        event.header.setEventID(7);
        return event;
    }

    // gtest creates a new fixture object for each test, so tests do not share this folder object.
    QmTestDir m_Outer;
};

// An event type the synchronizer does not handle ends as false with Error, unlike a refused
// attribute, which ends as true with Skip.
TEST_F(SynchronizerTest, UnsupportedTypesEndWithErrorAndLeaveTheEvent)
{
    for (const quint32 type : {12u, 19u, 20u, 22u, 10003u, 777u}) {
        SCOPED_TRACE(type);
        // peerEvent wants an enumerator, so the event starts as a valid type and setEventType then
        // puts in the bare number.
        CEvent event = peerEvent(CEvent::ET_CreateDirectory);
        event.setEventType(type);
        event.setString(Key::AK_FilePath, QStringLiteral("/"));
        // Taken after the last setter, so a difference found below can only come from process().
        const QByteArray before = event.serialize();
        // A new synchronizer for each type keeps the status of one round from passing for the
        // result of the next.
        CSynchronizer sync(m_Space.data(), nullptr);
        QmLogCapture log;
        EXPECT_FALSE(sync.process(event));
        EXPECT_EQ(sync.status(), CFSDBOperations::Error);
        EXPECT_EQ(event.serialize(), before);
    }
}

TEST_F(SynchronizerTest, WithoutASpaceNothingIsApplied)
{
    CEvent event = peerEvent(CEvent::ET_CreateDirectory);
    // Path and name are well formed, which leaves the null Space as the reason for the Error.
    event.setString(Key::AK_FilePath, QStringLiteral("/"));
    event.setString(Key::AK_FileName, QStringLiteral("docs"));
    const QByteArray before = event.serialize();
    CSynchronizer sync(nullptr, nullptr);
    QmLogCapture log;
    EXPECT_FALSE(sync.process(event));
    EXPECT_EQ(sync.status(), CFSDBOperations::Error);
    EXPECT_EQ(event.serialize(), before);
    // With neither a task nor a Space there is nothing to ask, and the answer must be to stop.
    EXPECT_FALSE(sync.keepGoing());
}

TEST_F(SynchronizerTest, OneEventGroupIDPerIncomingEvent)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    QmLogCapture log;
    CEvent first = peerEvent(CEvent::ET_SetServerVersionCount);
    // The result is ignored on purpose: the test is about the group ID, whatever becomes of the
    // event.
    sync.process(first);
    const QByteArray group = sync.getEventGroupGlobalID();
    // Needed before the comparison below, which two empty IDs would also pass.
    EXPECT_FALSE(group.isEmpty());
    // Reading the ID twice within one event must not make a new one, or events sent for one cause
    // would fall into different groups.
    EXPECT_EQ(sync.getEventGroupGlobalID(), group);
    CEvent second = peerEvent(CEvent::ET_SetServerVersionCount);
    sync.process(second);
    const QByteArray next = sync.getEventGroupGlobalID();
    EXPECT_FALSE(next.isEmpty());
    // The same synchronizer object is used for both events, so it is the second process() call
    // that has to end the old group.
    EXPECT_NE(next, group);
}

TEST_F(SynchronizerTest, WithoutATaskTheSpaceSyncGateDecides)
{
    CSynchronizer sync(m_Space.data(), nullptr);
    EXPECT_EQ(sync.keepGoing(), m_Space->canSync());
    // The comparison above would hold if both sides were false. The fixed value rules that out.
    EXPECT_TRUE(sync.keepGoing());
    // The phase changes under an existing synchronizer, so keepGoing() has to ask the Space at
    // each call and may not keep an earlier answer.
    m_Space->record().Phase = CSpace::P_ARCHIVED;
    EXPECT_EQ(sync.keepGoing(), m_Space->canSync());
    EXPECT_FALSE(sync.keepGoing());
}

// The checks every handler starts with, called as a handler calls them.
class CHandlerStartProbe : public CFSDBOperations
{
public:
    using CFSDBOperations::CFSDBOperations;
    // Replaces the real gate, so a case can stop the run without touching the Space.
    bool keepGoing() override { return m_Running; }
    StepResult start(std::initializer_list<quint32> types, int checks) { return startHandler(types, checks); }
    static constexpr int kRun = eCheckRun;
    static constexpr int kValid = eCheckValid;

    bool m_Running = true;
};

TEST_F(SynchronizerTest, HandlersStartWithRunSpaceAndTypeChecksInThatOrder)
{
    const quint32 folder = CEvent::ET_CreateDirectory;
    const quint32 move = CEvent::ET_MoveDirectory;
    const quint32 unknown = 777;
    const int both = CHandlerStartProbe::kRun | CHandlerStartProbe::kValid;
    struct Case
    {
        const char* name;
        bool withSpace;
        bool running;
        quint32 type;
        // The handler's types: one, or two when second is not 0.
        quint32 first;
        quint32 second;
        int checks;
        bool goesOn;
        CFSDBOperations::Status status;
    };
    // Rows with two reasons to stop prove the order: a stopped run without a Space gives Abort,
    // not Error, and a missing Space with a foreign type gives Error, not Skip. The "not asked"
    // rows leave out one check bit and must then go on. In the invalid rows 777 is also the
    // handler's own type, so the type check passes and eCheckValid alone makes the difference.
    const Case cases[] = {
        {"taken type", true, true, folder, folder, 0, both, true, CFSDBOperations::Success},
        {"second of two types", true, true, move, folder, move, both, true, CFSDBOperations::Success},
        {"other type", true, true, move, folder, 0, both, false, CFSDBOperations::Skip},
        {"neither of two types", true, true, unknown - 1, folder, move, CHandlerStartProbe::kRun, false,
         CFSDBOperations::Skip},
        {"stopped run", true, false, folder, folder, 0, both, false, CFSDBOperations::Abort},
        {"stopped run, not asked", true, false, folder, folder, 0, CHandlerStartProbe::kValid, true,
         CFSDBOperations::Success},
        {"stopped run before no Space", false, false, folder, folder, 0, both, false, CFSDBOperations::Abort},
        {"no Space", false, true, folder, folder, 0, both, false, CFSDBOperations::Error},
        {"no Space before the type", false, true, move, folder, 0, both, false, CFSDBOperations::Error},
        {"invalid event", true, true, unknown, unknown, 0, both, false, CFSDBOperations::Skip},
        {"invalid event, not asked", true, true, unknown, unknown, 0, CHandlerStartProbe::kRun, true,
         CFSDBOperations::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHandlerStartProbe probe(c.withSpace ? m_Space.data() : nullptr, nullptr);
        probe.m_Running = c.running;
        // No path or name is set, yet rows with eCheckValid go on: these start checks do not look
        // at the places of an event.
        CEvent event = peerEvent(CEvent::ET_CreateDirectory);
        event.setEventType(c.type);
        probe.setEvent(event);
        QmLogCapture log;
        const CFSDBOperations::StepResult result
            = c.second ? probe.start({c.first, c.second}, c.checks) : probe.start({c.first}, c.checks);
        // An empty result means the handler may go on; a value is what it has to return at once.
        EXPECT_EQ(!result.has_value(), c.goesOn);
        EXPECT_EQ(probe.status(), c.status);
        // A handler that stops returns what its exit says: true for Skip only.
        if (result) {
            EXPECT_EQ(*result, c.status == CFSDBOperations::Skip);
        }
    }
}

// Attributes of other members that would place an entry outside its folder
// or outside the Space: each is refused as a logged Skip before any handler.
TEST_F(SynchronizerTest, HostileAttributesEndAsSkipAndTouchNothing)
{
    struct Case
    {
        CEvent::EventType type;
        Key key;
        QString value;
    };
    // Three characters with a NUL in the middle. Code that treats the name as a C string would see
    // just "a".
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // An accepted folder path starts and ends with "/" and has no empty, "." or ".." part.
    // "/a/../../" shows why parts count: it enters a, returns to the root and then climbs above
    // it. Backslashes are refused as well, since Windows takes them as separators.
    const Case cases[] = {
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("/../")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("/a/../../")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("/./")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("C:\\evil\\")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("\\\\host\\share\\")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("//")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("/a")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("a/")},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QString()},
        {CEvent::ET_CreateDirectory, Key::AK_FilePath, QStringLiteral("/a\\..\\..\\/")},
        {CEvent::ET_CreateDirectory, Key::AK_FileName, QStringLiteral("..")},
        {CEvent::ET_CreateDirectory, Key::AK_FileName, QStringLiteral(".")},
        {CEvent::ET_CreateDirectory, Key::AK_FileName, QString()},
        {CEvent::ET_CreateFileVersion, Key::AK_FileName, QStringLiteral("../canary")},
        {CEvent::ET_CreateFileVersion, Key::AK_FileName, QStringLiteral("..\\canary")},
        {CEvent::ET_CreateFileVersion, Key::AK_FileName, nul},
        {CEvent::ET_MoveDirectory, Key::AK_FileNewPath, QStringLiteral("/../")},
        {CEvent::ET_MoveDirectory, Key::AK_FileNewName, QStringLiteral("..")},
        {CEvent::ET_MoveFile, Key::AK_FileNewName, QStringLiteral("../../canary")},
        {CEvent::ET_MoveFile, Key::AK_FileDeletePath, QStringLiteral("/../")},
    };
    // Taken once before the loop, so an entry left by any round also fails the later ones.
    const QStringList outside = outsideEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.type).arg(int(c.key)).arg(c.value).toStdString());
        CEvent event = peerEvent(c.type);
        event.setString(Key::AK_FilePath, QStringLiteral("/"));
        event.setString(Key::AK_FileName, QStringLiteral("canary"));
        // Must come after the two harmless defaults: for AK_FilePath and AK_FileName it overwrites
        // one of them, and in the other order the default would erase the tested value.
        event.setString(c.key, c.value);
        CSynchronizer sync(m_Space.data(), nullptr);
        QmLogCapture log;
        EXPECT_TRUE(sync.process(event));
        EXPECT_EQ(sync.status(), CFSDBOperations::Skip);
        EXPECT_TRUE(log.contains(QStringLiteral("event refused")));
        // The entry names compared next would not show a canary that was overwritten in place.
        EXPECT_EQ(qmReadFile(m_Outer.filePath(QStringLiteral("canary"))), QByteArray("canary"));
        EXPECT_EQ(outsideEntries(), outside);
        // The event must be dropped, not bent into a valid place: nothing may appear inside the
        // Space either.
        EXPECT_TRUE(QDir(spaceRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST(SyncEventCheck, DeleteCountLiesWithinItsPath)
{
    struct Case
    {
        QString path;
        qint64 count;
        bool accepted;
    };
    // "/a/b/" has two parts, so counts 0 to 2 fit and 3 does not; "/" has none, so just 0 fits.
    // 0xFFFFFFFF would turn into -1 as a signed int and slip below an upper bound of 2.
    const Case cases[] = {
        {QStringLiteral("/a/b/"), 0, true},   {QStringLiteral("/a/b/"), 2, true},
        {QStringLiteral("/a/b/"), 3, false},  {QStringLiteral("/"), 0, true},
        {QStringLiteral("/"), 1, false},      {QStringLiteral("/a/b/"), 0xFFFFFFFFLL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.path).arg(c.count).toStdString());
        CEvent event(CEvent::ET_MoveFile);
        event.setString(Key::AK_FileDeletePath, c.path);
        // The largest count fills exactly 32 bits, so the cast to uint keeps its value.
        event.setUInt(Key::AK_FileDeletePathCount, uint(c.count));
        EXPECT_EQ(CSyncEventCheck::check(event), c.accepted);
    }
}

TEST(SyncEventCheck, WellFormedEventsPass)
{
    CEvent create(CEvent::ET_CreateFileVersion);
    create.setString(Key::AK_FilePath, QStringLiteral("/docs/2024 report/"));
    // Two dots inside a longer name are allowed. The check must compare whole names with "..", not
    // search for it.
    create.setString(Key::AK_FileName, QStringLiteral("a..b.txt"));
    EXPECT_TRUE(CSyncEventCheck::check(create));

    // An empty new path or name keeps the old one.
    CEvent move(CEvent::ET_MoveDirectory);
    move.setString(Key::AK_FilePath, QStringLiteral("/"));
    move.setString(Key::AK_FileName, QStringLiteral("docs"));
    // Empty is accepted for the new places of a move, while an empty AK_FilePath or AK_FileName of
    // a created folder is refused.
    move.setString(Key::AK_FileNewPath, QString());
    move.setString(Key::AK_FileNewName, QString());
    EXPECT_TRUE(CSyncEventCheck::check(move));

    // Events without places carry no path at all.
    EXPECT_TRUE(CSyncEventCheck::check(CEvent(CEvent::ET_SetServerVersionCount)));
}
