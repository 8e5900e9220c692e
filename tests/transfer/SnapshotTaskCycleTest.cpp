// The snapshot task's cycle: when a snapshot is due, the wait for a quiet
// Space, the flags it raises and the two runs that make a snapshot.

#include "QmLogCapture.h"
#include "SnapshotTaskTestUtil.h"

using SnapshotCycleTest = SnapshotTaskTest;

TEST_F(SnapshotCycleTest, SpaceGetsTheSnapshotTask)
{
    EXPECT_EQ(task()->typeCode(), 31);
    EXPECT_EQ(task()->name(), QStringLiteral("CSnapshotTask-%1").arg(spaceID()));
    EXPECT_EQ(task()->timeLimit(), -1);
}

// The threshold comes from the host (0 or less: the protocol's 0x60000 log
// bytes, spread by the device by up to 20 %); a most recent snapshot of a
// newer schema, an offline Space, a server status that forbids it and the
// setting stop a new snapshot.
TEST_F(SnapshotCycleTest, NewSnapshotIsNeededPastTheThreshold)
{
    struct Case
    {
        const char* name;
        const char* logPosition;
        qint64 threshold;
        const char* recentPosition; // nullptr: no snapshot yet
        quint32 recentDatabaseVersion;
        bool createOn;
        bool offline;
        quint32 status;
        bool expected;
    };
    const Case cases[] = {
        {"below the default", "0_300000", 0, nullptr, 35, true, false, 0, false},
        {"past the default", "0_500000", 0, nullptr, 35, true, false, 0, true},
        {"negative is the default", "0_300000", -5, nullptr, 35, true, false, 0, false},
        {"own threshold", "0_300000", 1000, nullptr, 35, true, false, 0, true},
        {"near the last one", "0_500000", 1000, "0_499500", 35, true, false, 0, false},
        {"past the last one", "0_500000", 1000, "0_100", 35, true, false, 0, true},
        {"newer schema is kept", "0_500000", 1000, "0_100", 36, true, false, 0, false},
        {"setting off", "0_500000", 1000, nullptr, 35, false, false, 0, false},
        {"offline", "0_500000", 1000, nullptr, 35, true, true, 0, false},
        {"server forbids", "0_500000", 1000, nullptr, 35, true, false, 0x10, false},
        {"log not read yet", "", 1000, nullptr, 35, true, false, 0, false},
    };
    // None of these is a fault of the program's.
    QmLogCapture log;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings()->setSetting(ESetting::EnableCreateSnapshot, c.createOn));
        m_Space->record().LogPosition = QByteArray(c.logPosition);
        setThreshold(*m_Space, c.threshold);
        m_Space->record().ErrorFlags = c.offline ? quint32(CSpace::EF_Offline) : 0u;
        m_Space->record().ErrorCodes[1] = c.status;
        CDBSnapshot recent;
        if (c.recentPosition) {
            const QByteArray id = gid('S', ++n);
            insertSnapshot(createEvent(id, gid('R', n), kOwnDevice, c.recentPosition, 1000,
                                       "0123456789abcdef0123456789abcdef", c.recentDatabaseVersion),
                           CSnapshotPhase::Uploaded_And_Synced);
            recent = snapshot(id);
        }
        bool needed = !c.expected;
        inRun([&](CSnapshotTask& t) { needed = t.isNewSnapshotNeeded(recent); });
        EXPECT_EQ(needed, c.expected);
    }
    EXPECT_FALSE(log.contains(QStringLiteral("ASSERT"))) << log.text().toStdString();
    m_Space->record().ErrorFlags = 0;
    m_Space->record().ErrorCodes[1] = 0;
}

// The most recent snapshot is the one at the highest log position; of two at
// the same position the one the query returns first.
TEST_F(SnapshotCycleTest, MostRecentSnapshotIsTheFurthestInTheLog)
{
    insertSnapshot(createEvent(gid('S', 1), gid('R', 1), kOtherDevice, "0_500"), CSnapshotPhase::Synced);
    insertSnapshot(createEvent(gid('S', 2), gid('R', 2), kOtherDevice, "1_20"), CSnapshotPhase::Synced);
    insertSnapshot(createEvent(gid('S', 3), gid('R', 3), kOtherDevice, "1_20"), CSnapshotPhase::Synced);
    insertSnapshot(createEvent(gid('S', 4), gid('R', 4), kOtherDevice, "2_0"), CSnapshotPhase::Deleted);
    inRun([&](CSnapshotTask& t) {
        EXPECT_EQ(t.getMostRecentSnapshot({CSnapshotPhase::Synced}).getGlobalID(), gid('S', 2));
        EXPECT_EQ(t.getMostRecentSnapshot({CSnapshotPhase::Deleted}).getGlobalID(), gid('S', 4));
        EXPECT_TRUE(t.getMostRecentSnapshot({CSnapshotPhase::New}).isEmpty());
    });
}

// Any queued work of the Space keeps it from being quiet; the task waits
// 10 s and tries again.
TEST_F(SnapshotCycleTest, QueuedWorkKeepsTheSpaceBusy)
{
    const char* tables[] = {"tbl_transferin", "tbl_eventin", "tbl_eventdelayed", "tbl_eventout",
                            "tbl_transferout", "tbl_transferoutdelayed", "tbl_eventfs"};
    bool done = false;
    bool pending = true;
    inRun([&](CSnapshotTask& t) { pending = t.hasPendingWork(done); });
    EXPECT_FALSE(pending);
    EXPECT_TRUE(done);
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        // A row of the Space with every required column filled.
        CDBQuery columns = CDBQuery::makeUncachedQuery(
            QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)));
        ASSERT_TRUE(columns.execute());
        QStringList names{QStringLiteral("SpaceID")};
        QStringList values{QString::number(spaceID())};
        while (columns.next()) {
            const QString name = columns.getString(QStringLiteral("name"));
            if (name == QLatin1String("SpaceID") || name == QLatin1String("ID")
                || columns.getInt(QStringLiteral("notnull")) == 0)
                continue;
            names << name;
            values << (columns.getString(QStringLiteral("type")).contains(QLatin1String("INT"), Qt::CaseInsensitive)
                           ? QStringLiteral("1")
                           : QStringLiteral("'x'"));
        }
        CDBQuery insert = CDBQuery::makeUncachedQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(QLatin1String(table), names.join(QLatin1Char(',')),
                                                               values.join(QLatin1Char(','))));
        ASSERT_TRUE(insert.execute());
        done = false;
        inRun([&](CSnapshotTask& t) { pending = t.hasPendingWork(done); });
        EXPECT_TRUE(pending);
        EXPECT_TRUE(done);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        bool quiet = true;
        const CTaskQueueInfo asked = inRun([&](CSnapshotTask& t) { quiet = t.waitForQuietSpace(); });
        EXPECT_FALSE(quiet);
        EXPECT_TRUE(isDelay(asked, before, QDateTime::currentMSecsSinceEpoch(), 10000));
        ASSERT_TRUE(CDBAPI().deleteRows(QString::fromLatin1(table), QStringLiteral("SpaceID"), spaceID()));
    }
}

// A due snapshot takes two runs in the active phases 5 and 23 (a read-only
// member publishes snapshots too): the first raises the flags and comes back
// at once, the second writes the snapshot and queues it for upload.
TEST_F(SnapshotCycleTest, DueSnapshotIsMadeInTheSecondRun)
{
    for (quint32 phase : {quint32(CSpace::P_ACTIVE), quint32(CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS)}) {
        SCOPED_TRACE(phase);
        m_Space->record().Phase = phase;
        m_Space->record().LogPosition = QByteArray("0_500000");
        setThreshold(*m_Space, 1000);
        ASSERT_TRUE(mostRecent({CSnapshotPhase::New}).isEmpty());

        const CTaskQueueInfo first = run();
        EXPECT_EQ(first.getQueueType(), int(CTaskQueue::Asap));
        EXPECT_TRUE(m_Space->record().SnapshotRequested.load());
        EXPECT_TRUE(m_Space->record().SnapshotInProgress.load());
        EXPECT_TRUE(mostRecent({CSnapshotPhase::New}).isEmpty());

        run();
        EXPECT_FALSE(m_Space->record().SnapshotRequested.load());
        EXPECT_FALSE(m_Space->record().SnapshotInProgress.load());
        const CDBSnapshot made = mostRecent({CSnapshotPhase::Uploading});
        ASSERT_FALSE(made.isEmpty());
        EXPECT_EQ(made.getSpaceLogPosition(), QStringLiteral("0_500000"));
        EXPECT_EQ(made.getCreatorGlobalID(), QByteArray(kOwnDevice));
        EXPECT_EQ(made.getDatabaseVersion(), 35u);
        EXPECT_GT(made.getSize(), 0);
        EXPECT_FALSE(made.getEvent().isEmpty());
        EXPECT_TRUE(archiveManager()->exists(spaceID(), made.getResourceID()));
        const QList<OutRow> rows = outRows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].type, DB_TRANSFEROUT_SNAPSHOTBLOB);
        EXPECT_EQ(rows[0].globalID, made.getResourceID());
        EXPECT_FALSE(rows[0].blobMD5.isEmpty());
        EXPECT_EQ(rows[1].type, DB_TRANSFEROUT_SNAPSHOTMESSAGE);
        const QList<CEvent> sent = messageEvents(readMessage(rows[1].globalID));
        ASSERT_EQ(sent.size(), 1);
        CEvent event = sent[0];
        EXPECT_EQ(event.createSnapshot.getSnapshotGlobalID(), made.getGlobalID());
        EXPECT_EQ(event.createSnapshot.getFileSize(), made.getSize());

        // Made and queued: the next snapshot is not due before the log moves on.
        ASSERT_TRUE(CDBAPI().deleteRows(QStringLiteral("tbl_transferout"), QStringLiteral("SpaceID"), spaceID()));
        bool again = true;
        inRun([&](CSnapshotTask& t) { again = t.isNewSnapshotNeeded(made); });
        EXPECT_FALSE(again);
        ASSERT_TRUE(CDBAPI().setSnapshotPhase(made.getID(), CSnapshotPhase::Deleted));
    }
}

// With making snapshots switched off the task still reads the snapshot log
// while a deletion waits for its read-back, and still retires superseded
// snapshots once the current one is confirmed.
TEST_F(SnapshotCycleTest, CreateOffStillRetiresAndReads)
{
    ASSERT_TRUE(settings()->setSetting(ESetting::EnableCreateSnapshot, false));
    m_Space->record().LogPosition = QByteArray("9_0");
    setThreshold(*m_Space, 1000);
    insertSnapshot(createEvent(gid('S', 1), gid('R', 1), kOtherDevice, "0_100"), CSnapshotPhase::Synced);
    insertSnapshot(createEvent(gid('S', 2), gid('R', 2), kOwnDevice, "0_900"), CSnapshotPhase::Uploaded_And_Synced);

    m_Server.clearRequests();
    EXPECT_TRUE(runScheduledIn(CSnapshotTask::kIdleMs));
    EXPECT_EQ(phaseOf(gid('S', 1)), CSnapshotPhase::Deleting);
    EXPECT_EQ(phaseOf(gid('S', 2)), CSnapshotPhase::Uploaded_And_Synced);
    EXPECT_FALSE(m_Space->record().SnapshotRequested.load());
    EXPECT_EQ(outTypes(), QList<int>{DB_TRANSFEROUT_SNAPSHOTMESSAGE});

    // The next run reads the log because a deletion waits for its read-back.
    m_Server.clearRequests();
    publish({deleteEvent(gid('S', 1), kOwnDevice)});
    run();
    EXPECT_GE(requestsTo(QStringLiteral("GET"), QStringLiteral("/snapshot/")), 1);
    EXPECT_EQ(phaseOf(gid('S', 1)), CSnapshotPhase::Deleted);
    EXPECT_TRUE(mostRecent({CSnapshotPhase::New}).isEmpty());
}

// A request that is dropped before its snapshot starts (another member's
// snapshot arrived, making snapshots was switched off, the Space went offline)
// restarts what it held back: the scan and the log poller, which the gates
// took out of their queues, and the offline copies.
TEST_F(SnapshotCycleTest, DroppedRequestRestartsWhatItHeldBack)
{
    struct Case
    {
        const char* name;
        std::function<void(SnapshotCycleTest&)> drop;
    };
    const Case cases[] = {
        {"another member's snapshot",
         [](SnapshotCycleTest& t) {
             t.insertSnapshot(createEvent(gid('S', 1), gid('R', 1), kOtherDevice, "0_500000"), CSnapshotPhase::Synced);
         }},
        {"making snapshots off",
         [](SnapshotCycleTest&) { ASSERT_TRUE(settings()->setSetting(ESetting::EnableCreateSnapshot, false)); }},
        {"offline", [](SnapshotCycleTest& t) { t.m_Space->record().ErrorFlags = CSpace::EF_Offline; }},
    };
    const int held[] = {CSpace::TS_Scanner, CSpace::TS_LogPoller, CSpace::TS_OfflineAvailable};
    CSpaceRecord& r = m_Space->record();
    r.LogPosition = QByteArray("0_500000");
    setThreshold(*m_Space, 1000);
    // A change of the folder not yet archived keeps the Space busy.
    writeFile(QStringLiteral("/a.txt"), "a");
    queue({fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), QStringLiteral("a.txt"), false)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_Space->canScan());
        ASSERT_TRUE(m_Space->canPollLog());

        EXPECT_TRUE(runScheduledIn(CSnapshotTask::kShortRetryMs));
        ASSERT_TRUE(r.SnapshotRequested.load());
        ASSERT_FALSE(r.SnapshotInProgress.load());
        // Held back meanwhile: the log reader has drained the log and the
        // gates have taken the tasks out of their queues; a change of the
        // folder asks for no scan.
        r.LogDrainedForSnapshot = true;
        for (int slot : held)
            m_Space->task(slot)->detach();
        r.CurrentScanType = r.PendingScanType = 0;
        m_Space->addScanJob(CScanJob(CScanJob::ST_FSChange), 0);
        EXPECT_FALSE(m_Space->canScan());
        EXPECT_FALSE(m_Space->canPollLog());
        EXPECT_EQ(r.PendingScanType, 0);

        c.drop(*this);
        run();
        EXPECT_FALSE(r.SnapshotRequested.load());
        EXPECT_FALSE(r.LogDrainedForSnapshot.load());
        for (int slot : held)
            EXPECT_TRUE(m_Space->task(slot)->isQueued()) << CSpace::taskClassName(slot).toStdString();
        EXPECT_GT(r.PendingScanType, 0);

        // Back to the start for the next case.
        for (int slot : held)
            m_Space->task(slot)->detach();
        settings()->resetSetting(ESetting::EnableCreateSnapshot);
        r.ErrorFlags = 0;
        ASSERT_TRUE(CDBAPI().deleteRows(QStringLiteral("tbl_snapshot"), QStringLiteral("SpaceID"), spaceID()));
    }
}
