// Reading the snapshot log back: own and other devices' CreateSnapshot
// events, DeleteSnapshot events, repeats, strays and hostile announcements.

#include "SnapshotTaskTestUtil.h"
#include "QmLogCapture.h"
#include "db/CDBTransactionGuard.h"

using SnapshotLogTest = SnapshotTaskTest;

namespace {
bool processQueued(SnapshotTaskTest& test)
{
    bool ok = false;
    test.inRun([&](CSnapshotTask& t) { ok = t.processSnapshotMessages(); });
    return ok;
}
} // namespace

// An own CreateSnapshot read back while the package still uploads makes the
// row Synced, after the upload Uploaded_And_Synced; the stored event goes.
TEST_F(SnapshotLogTest, OwnEventIsConfirmedBeforeOrAfterTheUpload)
{
    struct Case
    {
        int before;
        int after;
    };
    const Case cases[] = {{CSnapshotPhase::Uploading, CSnapshotPhase::Synced},
                          {CSnapshotPhase::Uploaded, CSnapshotPhase::Uploaded_And_Synced}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ++n;
        const CEvent created = createEvent(gid('S', n), gid('R', n), kOwnDevice);
        insertSnapshot(created, c.before, QByteArray("stored event"));
        queueLogEvent(created);
        EXPECT_TRUE(processQueued(*this));
        const CDBSnapshot row = snapshot(gid('S', n));
        EXPECT_EQ(row.getPhase(), c.after);
        EXPECT_TRUE(row.getEvent().isEmpty());
        EXPECT_EQ(eventInCount(), 0);
    }
}

// Another device's snapshot becomes a Synced row with that device's values;
// reading it twice keeps the row as it is.
TEST_F(SnapshotLogTest, OtherDevicesSnapshotBecomesSynced)
{
    const CEvent created = createEvent(gid('S', 1), gid('R', 1), kOtherDevice, "3_77", 4242, "ffeeddccbbaa99887766554433221100");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        queueLogEvent(created);
        EXPECT_TRUE(processQueued(*this));
        const CDBSnapshot row = snapshot(gid('S', 1));
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row.getSpaceID(), spaceID());
        EXPECT_EQ(row.getPhase(), CSnapshotPhase::Synced);
        EXPECT_EQ(row.getCreatorGlobalID(), QByteArray(kOtherDevice));
        EXPECT_EQ(row.getResourceID(), gid('R', 1));
        EXPECT_EQ(row.getSpaceLogPosition(), QStringLiteral("3_77"));
        EXPECT_EQ(row.getSize(), 4242);
        EXPECT_EQ(row.getFingerprint(), QByteArray("ffeeddccbbaa99887766554433221100"));
        EXPECT_EQ(CDBSnapshot::getSnapshotsOfSpace(spaceID(), {CSnapshotPhase::Synced}).size(), 1);
        EXPECT_EQ(eventInCount(), 0);
    }
}

// A DeleteSnapshot marks the row Deleted with the deleter and the time and
// removes the package from the version cache; one for an unknown snapshot
// and a stray JoinSpace are dropped; a second delete sets the same again.
TEST_F(SnapshotLogTest, DeletesStraysAndRepeats)
{
    const QString source = m_Data.filePath(QStringLiteral("package"));
    ASSERT_TRUE(qmWriteFile(source, QByteArray(5000, 'p')));
    QByteArray resourceID;
    QByteArray md5;
    ASSERT_TRUE(archiveManager()->copyIn(spaceID(), CPath(source), gid('S', 1), &resourceID, &md5, true));
    insertSnapshot(createEvent(gid('S', 1), resourceID), CSnapshotPhase::Synced);

    CEvent join(CEventType::ET_JoinSpace);
    join.setUserGlobalID(kOtherDevice);
    join.setUserName(QStringLiteral("bob"));
    join.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    QmLogCapture log;
    queueLogEvent(deleteEvent(gid('S', 9)));
    queueLogEvent(join);
    queueLogEvent(deleteEvent(gid('S', 1)));
    queueLogEvent(deleteEvent(gid('S', 1)));
    EXPECT_TRUE(processQueued(*this));
    EXPECT_EQ(eventInCount(), 0);
    EXPECT_TRUE(log.text().contains(QStringLiteral("unexpected event type")));
    const CDBSnapshot row = snapshot(gid('S', 1));
    EXPECT_EQ(row.getPhase(), CSnapshotPhase::Deleted);
    EXPECT_EQ(row.getDeleterGlobalID(), QByteArray(kOtherDevice));
    EXPECT_EQ(row.getDeleteTime().toMSecsSinceEpoch(), 1700000100000LL);
    EXPECT_FALSE(archiveManager()->exists(spaceID(), resourceID));
    EXPECT_TRUE(snapshot(gid('S', 9)).isEmpty());
}

// Rows are handled a thousand per run, in log order.
TEST_F(SnapshotLogTest, ManyRowsTakeTwoRuns)
{
    {
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        for (int i = 1; i <= 1500; ++i)
            queueLogEvent(createEvent(gid('S', i), gid('R', i)));
        ASSERT_TRUE(guard.commit());
    }
    EXPECT_TRUE(processQueued(*this));
    EXPECT_EQ(eventInCount(), 500);
    EXPECT_EQ(CDBSnapshot::getSnapshotsOfSpace(spaceID(), {CSnapshotPhase::Synced}).size(), 1000);
    EXPECT_FALSE(snapshot(gid('S', 1000)).isEmpty());
    EXPECT_TRUE(snapshot(gid('S', 1001)).isEmpty());
    EXPECT_TRUE(processQueued(*this));
    EXPECT_EQ(eventInCount(), 0);
    EXPECT_EQ(CDBSnapshot::getSnapshotsOfSpace(spaceID(), {CSnapshotPhase::Synced}).size(), 1500);
}

// What another device announces becomes file names and reservations: IDs
// must be global-ID text of at most 40 characters and sizes at most 64 GiB;
// anything else is dropped with its row and changes nothing.
TEST_F(SnapshotLogTest, HostileAnnouncementsAreDropped)
{
    struct Case
    {
        const char* name;
        QByteArray snapshotID;
        QByteArray resourceID;
        qint64 size;
        bool accepted;
    };
    const QByteArray good = gid('S', 1);
    const Case cases[] = {
        {"slash", "S000/../../etc", gid('R', 1), 10, false},
        {"backslash", "S000\\0001", gid('R', 1), 10, false},
        {"dots in resource", good, "..", 10, false},
        {"NUL", QByteArray("S0001\0x", 7), gid('R', 1), 10, false},
        {"lower case", "s0000000000000000000000000000001", gid('R', 1), 10, false},
        {"empty resource", good, QByteArray(), 10, false},
        {"41 characters", QByteArray(41, 'S'), gid('R', 1), 10, false},
        {"too large", good, gid('R', 1), 64ll * 1024 * 1024 * 1024 + 1, false},
        {"negative size", good, gid('R', 1), -1, false},
        {"40 characters and 64 GiB", QByteArray(40, 'S'), gid('R', 1), 64ll * 1024 * 1024 * 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queueLogEvent(createEvent(c.snapshotID, c.resourceID, kOtherDevice, "0_100", c.size));
        queueLogEvent(deleteEvent(c.snapshotID));
        EXPECT_TRUE(processQueued(*this));
        EXPECT_EQ(eventInCount(), 0);
        const CDBSnapshot row = snapshot(c.snapshotID);
        if (c.accepted)
            EXPECT_EQ(row.getPhase(), CSnapshotPhase::Deleted);
        else
            EXPECT_TRUE(CDBSnapshot::getSnapshotsOfSpace(spaceID(), {CSnapshotPhase::Synced, CSnapshotPhase::Deleted})
                            .isEmpty());
    }
    EXPECT_TRUE(CSnapshotTask::isSnapshotIDText(gid('S', 1)));
    EXPECT_FALSE(CSnapshotTask::isSnapshotIDText("S0000000000000000000000000000.01"));
}

// The log is read from the server from the stored snapshot log position;
// the position moves on and another device's snapshot arrives as a row.
TEST_F(SnapshotLogTest, SnapshotLogIsReadFromTheServer)
{
    publish({createEvent(gid('S', 1), gid('R', 1))});
    publish({createEvent(gid('S', 2), gid('R', 2), kOtherDevice, "0_200"), deleteEvent(gid('S', 1))});
    bool ok = false;
    inRun([&](CSnapshotTask& t) { ok = t.pollAndProcessSnapshotLog(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(phaseOf(gid('S', 1)), CSnapshotPhase::Deleted);
    EXPECT_EQ(phaseOf(gid('S', 2)), CSnapshotPhase::Synced);
    EXPECT_NE(m_Space->getSnapshotLogPositionText(), QByteArray("1_0"));
    EXPECT_EQ(eventInCount(), 0);
}

// A failed read waits 10 s after a failure of the connection, an HTML page or
// a redirect, the poll interval after other failures; nothing is applied.
TEST_F(SnapshotLogTest, FailedReadsBackOff)
{
    struct Case
    {
        const char* name;
        QmLogPageServer::EFaultKind kind;
        int status;
        qint64 delay;
    };
    const Case cases[] = {
        {"server error", QmLogPageServer::eStatus, 503, 60000},
        {"redirect", QmLogPageServer::eRedirect, 302, 10000},
        {"dropped mid-body", QmLogPageServer::eDropMidBody, 200, 60000},
    };
    publish({createEvent(gid('S', 1), gid('R', 1))});
    m_Space->record().PollInterval = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Server.clearFaults();
        addFault(QStringLiteral("GET"), QStringLiteral("/snapshot/"), c.kind, 100, 0, 0, c.status);
        bool ok = true;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const CTaskQueueInfo asked = inRun([&](CSnapshotTask& t) { ok = t.pollAndProcessSnapshotLog(); });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(isDelay(asked, before, QDateTime::currentMSecsSinceEpoch(), c.delay))
            << asked.getExecTime() - before;
        EXPECT_TRUE(snapshot(gid('S', 1)).isEmpty());
    }
    m_Server.clearFaults();
}

// Snapshot IDs are looked up across the database: an event that names
// another Space's snapshot leaves that row alone.
TEST_F(SnapshotLogTest, OtherSpacesSnapshotIsLeftAlone)
{
    CEvent created = createEvent(gid('S', 1), gid('R', 1), kOwnDevice);
    CDBSnapshot foreign = CDBSnapshot::fromCreateSnapshotEvent(created.createSnapshot);
    foreign.setSpaceID(spaceID() + 1);
    foreign.setSnapshotPhase(CSnapshotPhase::Uploaded);
    foreign.setEvent(QByteArray("stored event"));
    ASSERT_TRUE(foreign.insert());
    queueLogEvent(created);
    queueLogEvent(deleteEvent(gid('S', 1)));
    EXPECT_TRUE(processQueued(*this));
    EXPECT_EQ(eventInCount(), 0);
    const CDBSnapshot row = snapshot(gid('S', 1));
    EXPECT_EQ(row.getSpaceID(), spaceID() + 1);
    EXPECT_EQ(row.getPhase(), CSnapshotPhase::Uploaded);
    EXPECT_EQ(row.getEvent(), QByteArray("stored event"));
    EXPECT_TRUE(row.getDeleterGlobalID().isEmpty());
}
