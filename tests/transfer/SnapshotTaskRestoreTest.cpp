// Restoring a Space that is joined or recovered from its most recent
// published snapshot.

#include "SnapshotTaskTestUtil.h"

class SnapshotRestoreTest : public SnapshotTaskTest
{
public:
    // A snapshot of the Space as it is now, made by the task and left in
    // the version cache as a Synced snapshot; its global ID.
    QByteArray makeSyncedSnapshot(const QByteArray& logPosition)
    {
        const QByteArray kept = m_Space->getLogPositionText();
        m_Space->record().LogPosition = logPosition;
        bool made = false;
        inRun([&](CSnapshotTask& t) { made = t.createSnapshot(CDBSnapshot()); });
        m_Space->record().LogPosition = kept;
        EXPECT_TRUE(made);
        const CDBSnapshot fresh = mostRecent({CSnapshotPhase::New});
        EXPECT_TRUE(CDBAPI().setSnapshotPhase(fresh.getID(), CSnapshotPhase::Synced));
        return fresh.getGlobalID();
    }
    void enterPhase(quint32 phase) { m_Space->record().Phase = phase; }
    // A snapshot of one file made here, uploaded with its announcement and
    // read back; then the device forgets the Space's rows and the package,
    // as a device does that joins: phase 28 at log position 0_0.
    CDBSnapshot publishAndForget()
    {
        CDBVersion version;
        makeFile(QStringLiteral("/docs/"), QStringLiteral("plan.txt"), QByteArray("plan"), false, &version);
        m_Space->record().LogPosition = QByteArray("0_500000");
        setThreshold(*m_Space, 1000);
        run();
        run();
        const CDBSnapshot made = mostRecent({CSnapshotPhase::Uploading});
        EXPECT_FALSE(made.isEmpty());
        if (made.isEmpty())
            return made;
        for (int i = 0; i < 5 && !outRows().isEmpty(); ++i)
            runTask(transferOut());
        EXPECT_TRUE(outRows().isEmpty());
        EXPECT_EQ(phaseOf(made.getGlobalID()), CSnapshotPhase::Uploaded);
        EXPECT_TRUE(m_Server.exists(serverPath(QStringLiteral("data/")) + QString::fromLatin1(made.getResourceID()))
                    || requestsTo(QStringLiteral("PUT"), QString::fromLatin1(made.getResourceID())) > 0);
        run();
        EXPECT_EQ(phaseOf(made.getGlobalID()), CSnapshotPhase::Uploaded_And_Synced);

        // A device that knows the snapshot only from the log.
        EXPECT_TRUE(archiveManager()->deleteBlob(spaceID(), made.getResourceID(), true));
        EXPECT_TRUE(CDBAPI().setSnapshotPhase(made.getID(), CSnapshotPhase::Synced));
        EXPECT_TRUE(CDBAPI().deleteSpaceContentRows(spaceID()));
        insertSpaceRow();
        m_Space->record().LogPosition = QByteArray("0_0");
        enterPhase(CSpace::P_JOINING_FROM_SNAPSHOT);
        return snapshot(made.getGlobalID());
    }
    int planFiles() const
    {
        CDBQuery files = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_file WHERE SpaceID = %1 AND Name = 'plan.txt'").arg(spaceID()));
        return files.execute() && files.next() ? files.value(0).toInt() : -1;
    }
    // The Space's row, which a load reads and the end of the phase writes.
    void insertSpaceRow()
    {
        const CSpaceRecord& r = m_Space->record();
        CDBQuery insert = CDBQuery::makeUncachedQuery(
            QStringLiteral("INSERT INTO tbl_space (ID, RegistrationID, Phase, Mode, LocalUser, LocalDevice, SpaceCreator, "
                           "SpaceOwner, GlobalID, URL, OriginalName, SpaceKey, CreationTime, PhaseChangeTime) VALUES "
                           "(%1, 4711, %2, 0, %3, %4, %3, %3, '%5', x'00', 'Scans', x'00', 0, 0)")
                .arg(spaceID())
                .arg(r.Phase.load())
                .arg(r.LocalUser.load())
                .arg(r.LocalDevice.load())
                .arg(QString::fromLatin1(m_Space->getGlobalID())));
        ASSERT_TRUE(insert.execute());
    }
    // A version-cache package of some bytes and a Synced row that announces
    // it with the given fingerprint.
    QByteArray packagedSnapshot(int n, const QByteArray& fingerprint)
    {
        const QString source = m_Data.filePath(QStringLiteral("package-%1").arg(n));
        EXPECT_TRUE(qmWriteFile(source, QByteArray(3000, 'q')));
        QByteArray resourceID;
        QByteArray md5;
        EXPECT_TRUE(archiveManager()->copyIn(spaceID(), CPath(source), gid('S', n), &resourceID, &md5, true));
        insertSnapshot(createEvent(gid('S', n), resourceID, kOtherDevice, "0_100", 3000,
                                   fingerprint.isEmpty() ? md5 : fingerprint),
                       CSnapshotPhase::Synced);
        return gid('S', n);
    }
};

// With loading switched off, or without a Synced snapshot, the Space leaves
// the snapshot phase: 28 for 2, 29 for 3, with its log position.
TEST_F(SnapshotRestoreTest, WithoutSnapshotThePhaseIsLeft)
{
    struct Case
    {
        quint32 phase;
        bool loadOn;
        bool withSnapshot;
        quint32 expected;
    };
    const Case cases[] = {
        {CSpace::P_JOINING_FROM_SNAPSHOT, false, true, CSpace::P_JOINING},
        {CSpace::P_RECOVERING_FROM_SNAPSHOT, true, false, CSpace::P_RECOVERING},
        {CSpace::P_JOINING_FROM_SNAPSHOT, true, false, CSpace::P_JOINING},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(settings()->setSetting(ESetting::EnableLoadSnapshot, c.loadOn));
        m_Space->record().LogPosition = QByteArray("0_42");
        if (c.withSnapshot)
            packagedSnapshot(++n, QByteArray());
        enterPhase(c.phase);
        EXPECT_TRUE(runScheduledIn(CSnapshotTask::kIdleMs));
        EXPECT_EQ(m_Space->getPhase(), c.expected);
        EXPECT_EQ(m_Space->getLogPositionText(), QByteArray("0_42"));
        if (c.withSnapshot) {
            EXPECT_EQ(phaseOf(gid('S', n)), CSnapshotPhase::Synced);
            ASSERT_TRUE(CDBAPI().setSnapshotPhase(snapshot(gid('S', n)).getID(), CSnapshotPhase::Deleted));
        }
    }
}

// A snapshot loads: the Space's rows come from it, its log position becomes
// the Space's and the recovering phase 29 ends in 3. The device's own member
// and device rows, listed in the snapshot too, stay one each.
TEST_F(SnapshotRestoreTest, SnapshotIsLoadedAndThePhaseEnds)
{
    CDBVersion version;
    makeFile(QStringLiteral("/docs/"), QStringLiteral("plan.txt"), QByteArray("plan"), false, &version);
    const QByteArray id = makeSyncedSnapshot("4_321");
    // Rows added after the snapshot do not survive the restore.
    makeFile(QStringLiteral("/docs/"), QStringLiteral("later.txt"), QByteArray("later"), false, &version);
    insertSpaceRow();
    enterPhase(CSpace::P_RECOVERING_FROM_SNAPSHOT);
    // Leaving the phase closes the task's gate, which then decides its schedule.
    run();
    EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_RECOVERING));
    EXPECT_EQ(m_Space->getLogPositionText(), QByteArray("4_321"));
    EXPECT_EQ(phaseOf(id), CSnapshotPhase::Synced);
    CDBQuery files = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT Name FROM tbl_file WHERE SpaceID = %1 AND Name LIKE '%.txt'").arg(spaceID()));
    ASSERT_TRUE(files.execute());
    QStringList names;
    while (files.next())
        names << files.getString(QStringLiteral("Name"));
    EXPECT_EQ(names, QStringList{QStringLiteral("plan.txt")});
    CDBQuery devices = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT COUNT(*) FROM tbl_device WHERE ID = %1").arg(m_Space->record().LocalDevice.load()));
    ASSERT_TRUE(devices.execute() && devices.next());
    EXPECT_EQ(devices.value(0).toInt(), 1);
}

// A package that is not what its announcement says fails the load twice and
// the snapshot is LoadFailed; then the Space leaves the phase.
TEST_F(SnapshotRestoreTest, MismatchedPackageFailsTheLoadTwice)
{
    const QByteArray id = packagedSnapshot(1, "00000000000000000000000000000000");
    enterPhase(CSpace::P_JOINING_FROM_SNAPSHOT);
    EXPECT_TRUE(runScheduledIn(CSnapshotTask::kShortRetryMs));
    EXPECT_EQ(phaseOf(id), CSnapshotPhase::Synced);
    EXPECT_EQ(task()->loadFailures(id), 1);
    EXPECT_TRUE(runScheduledIn(CSnapshotTask::kShortRetryMs));
    EXPECT_EQ(phaseOf(id), CSnapshotPhase::LoadFailed);
    EXPECT_EQ(task()->loadFailures(id), 0);
    EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_JOINING_FROM_SNAPSHOT));
    EXPECT_TRUE(runScheduledIn(CSnapshotTask::kIdleMs));
    EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_JOINING));
}

// A package the server does not have fails the download twice; the snapshot
// is DownloadFailed and the next older one is tried.
TEST_F(SnapshotRestoreTest, MissingPackageFailsTheDownloadTwice)
{
    const QByteArray older = packagedSnapshot(1, QByteArray());
    const QByteArray newer = gid('S', 2);
    insertSnapshot(createEvent(newer, gid('R', 2), kOtherDevice, "0_900", 2000), CSnapshotPhase::Synced);
    enterPhase(CSpace::P_JOINING_FROM_SNAPSHOT);
    EXPECT_TRUE(runScheduledIn(CSnapshotTask::kShortRetryMs));
    EXPECT_EQ(task()->downloadFailures(gid('R', 2)), 1);
    EXPECT_EQ(phaseOf(newer), CSnapshotPhase::Synced);
    EXPECT_TRUE(runScheduledIn(CSnapshotTask::kShortRetryMs));
    EXPECT_EQ(phaseOf(newer), CSnapshotPhase::DownloadFailed);
    EXPECT_EQ(task()->downloadFailures(gid('R', 2)), 0);
    EXPECT_GE(requestsTo(QStringLiteral("GET"), QString::fromLatin1(gid('R', 2))), 2);
    // The older one is in the version cache but carries no loadable file.
    EXPECT_TRUE(runScheduledIn(CSnapshotTask::kShortRetryMs));
    EXPECT_EQ(phaseOf(older), CSnapshotPhase::Synced);
}

// A cancelled download fails the snapshot at once; a missing package or a
// damaged file at the second attempt; other failures (a time-out among them)
// never mark it. The counts live in the task object: a new one starts again.
TEST_F(SnapshotRestoreTest, FailureCountsDecide)
{
    struct Case
    {
        const char* name;
        bool damaged;
        bool notFound;
        bool cancelled;
        int failedAt; // 0: never
    };
    const Case cases[] = {
        {"cancelled", false, false, true, 1},
        {"not found", false, true, false, 2},
        {"damaged", true, false, false, 2},
        {"other", false, false, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        insertSnapshot(createEvent(gid('S', n), gid('R', n)), CSnapshotPhase::Synced);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            CDBSnapshot row = snapshot(gid('S', n));
            if (row.getPhase() == CSnapshotPhase::DownloadFailed)
                break;
            inRun([&](CSnapshotTask& t) { EXPECT_TRUE(t.countDownloadFailure(row, c.damaged, c.notFound, c.cancelled)); });
            const bool failed = phaseOf(gid('S', n)) == CSnapshotPhase::DownloadFailed;
            EXPECT_EQ(failed, c.failedAt != 0 && attempt >= c.failedAt) << attempt;
        }
    }
    EXPECT_EQ(task()->downloadFailures(gid('R', 4)), 3);
    CSnapshotTask restarted(spaceID());
    EXPECT_EQ(restarted.downloadFailures(gid('R', 4)), 0);
}

// The whole way of one snapshot: made, uploaded to the log-page server with
// its announcement, read back; then, the device having forgotten the Space's
// rows and the package, downloaded and loaded in the joining phase, which
// ends in 2 at the snapshot's log position. The device keeps its own member
// and device rows, which the snapshot lists too.
TEST_F(SnapshotRestoreTest, PublishedSnapshotIsDownloadedAndLoaded)
{
    const CDBSnapshot made = publishAndForget();
    ASSERT_FALSE(made.isEmpty());
    run();
    EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_JOINING));
    EXPECT_EQ(m_Space->getLogPositionText(), QByteArray("0_500000"));
    EXPECT_TRUE(archiveManager()->exists(spaceID(), made.getResourceID()));
    EXPECT_EQ(planFiles(), 1);
    // Nothing of the download stays in the incoming folder.
    EXPECT_FALSE(CFile::exists(m_Space->getTransferInPath(QString::fromLatin1(made.getResourceID()))));
}

// A web page instead of the package (a portal, a proxy's notice) is a
// failed download of no counted kind: nothing of it stays in the incoming
// folder or reaches the version cache, the snapshot stays Synced however
// often it happens, and the first real answer loads it.
class SnapshotHtmlPageTest : public SnapshotRestoreTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SnapshotHtmlPageTest, PageInsteadOfThePackage)
{
    const int pages = GetParam();
    const CDBSnapshot made = publishAndForget();
    ASSERT_FALSE(made.isEmpty());
    const QString resource = QString::fromLatin1(made.getResourceID());
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("GET");
    fault.pathPart = resource;
    fault.kind = QmLogPageServer::eHtmlPage;
    fault.count = pages;
    m_Server.addFault(fault);

    for (int page = 1; page <= pages; ++page) {
        EXPECT_TRUE(runScheduledIn(CSnapshotTask::kShortRetryMs)) << page;
        EXPECT_EQ(phaseOf(made.getGlobalID()), CSnapshotPhase::Synced) << page;
        EXPECT_EQ(task()->downloadFailures(made.getResourceID()), 0) << page;
        EXPECT_FALSE(archiveManager()->exists(spaceID(), made.getResourceID())) << page;
        EXPECT_FALSE(CFile::exists(m_Space->getTransferInPath(resource))) << page;
        EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_JOINING_FROM_SNAPSHOT)) << page;
        EXPECT_EQ(planFiles(), 0) << page;
    }
    run();
    EXPECT_EQ(m_Space->getPhase(), quint32(CSpace::P_JOINING));
    EXPECT_EQ(m_Space->getLogPositionText(), QByteArray("0_500000"));
    EXPECT_EQ(planFiles(), 1);
    EXPECT_FALSE(CFile::exists(m_Space->getTransferInPath(resource)));
}

INSTANTIATE_TEST_SUITE_P(Pages, SnapshotHtmlPageTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Once") : std::string("Twice");
                         });
