/*
 * Drives the space manager through removing local data, moving Spaces out of a folder, rebasing
 * server URLs and picking quota statistics. Each test seeds real rows through spaceAt, calls the
 * manager, and then compares the database columns with what the loaded Space objects report.
 * Spaces are created in the order in which the tests expect them to be visited, which matters for
 * the folder move and for the statistics. Members added to a row after the Space was made are
 * invisible to the object until loadMembers runs.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include "SpaceCreationTestUtil.h"
#include "core/CHostQuotaInfo.h"
#include "core/CServer.h"

namespace {

class SpaceRemovalTest : public SpaceCreationTest
{
protected:
    QSharedPointer<CSpace> spaceAt(quint32 phase, const QString& root, const QString& name)
    {
        SpaceStateSeed seed;
        seed.phase = phase;
        seed.spaceRoot = root;
        seed.originalName = name;
        return makeSpace(seed);
    }

    // Only the low 16 bits are compared with the P_ constants, so a column value of 0x30005 would
    // read as 5.
    static quint32 storedPhase(quint32 id) { return column(id, "Phase").toUInt() & 0xFFFFu; }
};

TEST_F(SpaceRemovalTest, LocalDataIsClearedAndTheSpaceKeptOrMarkedDeleted)
{
    // Removing an ID that belongs to no Space counts as success, because there is nothing left to
    // clear.
    EXPECT_TRUE(spaceManager()->removeLocalSpaceData(987654, false, false, true, false));

    struct Case
    {
        bool keepRow;
        bool recover;
        quint32 next;
    };
    // The recover flag picks the next phase only when the row is kept: without it the Space ends
    // archived, with it the Space waits for recovery.
    const Case cases[] = {
        {true, false, CSpace::P_ARCHIVED},
        {true, true, CSpace::P_INIT_RECOVER},
        {false, false, CSpace::P_DELETED},
    };
    QSignalSpy deleted(CSwitchBoard::instance(), &CSwitchBoard::doSpaceDeleted);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        QSharedPointer<CSpace> space = spaceAt(CSpace::P_USER_LEFT_ARCHIVE, m_Dir.filePath(QStringLiteral("R%1").arg(n)),
            QStringLiteral("R%1").arg(n));
        // Raised only after the trace, the root and the name have used it, so the first case works
        // on R0 in all three.
        ++n;
        const quint32 id = space->getSpaceID();
        addLocalMember(*space, 0x7FF);
        const quint32 bob = addMember(id, QStringLiteral("bob"), 0x541);
        ASSERT_TRUE(space->loadMembers());
        EXPECT_TRUE(spaceManager()->removeLocalSpaceData(id, c.keepRow, c.recover, true, false));
        EXPECT_EQ(storedPhase(id), c.next);
        EXPECT_EQ(spaceManager()->getSpaceIDs().contains(id), c.keepRow);
        // A deleted Space is still found by its ID.
        EXPECT_TRUE(spaceManager()->getSpace(id));
        // One spy serves all cases; counting by ID keeps the signal of another case out of this
        // result.
        EXPECT_EQ(hubCount(deleted, id), c.keepRow ? 0 : 1);
        if (c.keepRow) {
            // Only the creator and the local member stay.
            EXPECT_EQ(rowCount("tbl_user", QStringLiteral("ID = %1").arg(bob)), 0);
            EXPECT_EQ(rowCount("tbl_user", QStringLiteral("ID = %1").arg(space->getLocalUser())), 1);
        } else {
            // The deleted row remains in the table, but its URL is overwritten with a placeholder.
            EXPECT_EQ(column(id, "URL").toString(), QStringLiteral("-"));
        }
    }
}

TEST_F(SpaceRemovalTest, MovingOutOfAnOldFolderMovesEachSpaceOnItsOwn)
{
    const QString old = m_Dir.filePath(QStringLiteral("OldSpaces"));
    // Alpha lies in the old folder and nothing blocks its target, so it is the one Space the first
    // call can move.
    QSharedPointer<CSpace> first = spaceAt(CSpace::P_ACTIVE, old + QStringLiteral("/Alpha"), QStringLiteral("Alpha"));
    QSharedPointer<CSpace> elsewhere
        = spaceAt(CSpace::P_ACTIVE, m_Dir.filePath(QStringLiteral("Else/Beta")), QStringLiteral("Beta"));
    QSharedPointer<CSpace> archived = spaceAt(CSpace::P_ARCHIVED, old + QStringLiteral("/Gamma"), QStringLiteral("Gamma"));
    // The new Spaces folder already holds a folder of this Space's name.
    QSharedPointer<CSpace> blocked = spaceAt(CSpace::P_ACTIVE, old + QStringLiteral("/Delta"), QStringLiteral("Delta"));
    // This file makes the target folder exist with foreign content, which the move must not merge
    // into or overwrite.
    ASSERT_TRUE(qmWriteFile(spacesFolder() + QStringLiteral("/Delta/someone.txt"), "x"));

    // One blocked Space makes the whole call return false, although Alpha was moved.
    EXPECT_FALSE(spaceManager()->moveSpacesFromFolder(CPath(old)));
    // The Space that moved before the failure stays moved.
    EXPECT_EQ(column(first->getSpaceID(), "SpaceRoot").toString(), spacesFolder() + QStringLiteral("/Alpha"));
    // A moved Space leaves P_ACTIVE for a recovery phase, while the blocked one keeps both its
    // root and its phase.
    EXPECT_EQ(storedPhase(first->getSpaceID()), uint(CSpace::P_RECOVER_BACKUPFS));
    EXPECT_EQ(first->getSpaceRoot(), CPath(spacesFolder() + QStringLiteral("/Alpha")));
    EXPECT_EQ(column(blocked->getSpaceID(), "SpaceRoot").toString(), old + QStringLiteral("/Delta"));
    EXPECT_EQ(storedPhase(blocked->getSpaceID()), uint(CSpace::P_ACTIVE));
    // Spaces elsewhere or not in use are left alone.
    EXPECT_EQ(column(elsewhere->getSpaceID(), "SpaceRoot").toString(), m_Dir.filePath(QStringLiteral("Else/Beta")));
    EXPECT_EQ(storedPhase(archived->getSpaceID()), uint(CSpace::P_ARCHIVED));

    ASSERT_TRUE(QDir(spacesFolder() + QStringLiteral("/Delta")).removeRecursively());
    // With the obstacle gone, a repeated call picks up Delta; Alpha's stored root is by then
    // outside the old folder.
    EXPECT_TRUE(spaceManager()->moveSpacesFromFolder(CPath(old)));
    EXPECT_EQ(column(blocked->getSpaceID(), "SpaceRoot").toString(), spacesFolder() + QStringLiteral("/Delta"));
}

TEST_F(SpaceRemovalTest, NewServerURLsAreRebasedForTheDepotOrTheListedSpaces)
{
    QSharedPointer<CSpace> a = spaceAt(CSpace::P_ACTIVE, m_Dir.filePath(QStringLiteral("A")), QStringLiteral("A"));
    QSharedPointer<CSpace> b = spaceAt(CSpace::P_ACTIVE, m_Dir.filePath(QStringLiteral("B")), QStringLiteral("B"));
    const CTransferUrl server(QStringLiteral("https://new.example:9443/"));
    // No Space uses this depot. The call still succeeds and leaves the URLs as they were.
    EXPECT_TRUE(spaceManager()->updateSpaceURLsOfDepot("depot-other", server, false, 0));
    EXPECT_EQ(a->getSpaceURL().url().host(), QStringLiteral("host.example"));
    EXPECT_TRUE(spaceManager()->updateSpaceURLsOfSpaces({b->getGlobalID()}, server));
    EXPECT_EQ(a->getSpaceURL().url().host(), QStringLiteral("host.example"));
    EXPECT_EQ(b->getSpaceURL().url().host(), QStringLiteral("new.example"));
    // Rebasing swaps the server part and keeps the path, so /spaces/abc now hangs below
    // new.example.
    EXPECT_EQ(b->getSpaceURL().url().path(), QStringLiteral("/spaces/abc"));
    EXPECT_TRUE(spaceManager()->updateSpaceURLsOfDepot("depot-1", server, false, 0));
    EXPECT_EQ(a->getSpaceURL().url().host(), QStringLiteral("new.example"));
    EXPECT_EQ(a->getSpaceURL().url().port(), 9443);
}

TEST_F(SpaceRemovalTest, StatisticsComeFromTheFirstMatchingSpace)
{
    // Without any Space the result equals a default-constructed quota object.
    EXPECT_EQ(spaceManager()->getStatisticsForMyCloudServer(), CHostQuotaInfo());
    QSharedPointer<CSpace> theirs = spaceAt(CSpace::P_ACTIVE, m_Dir.filePath(QStringLiteral("T")), QStringLiteral("T"));
    QSharedPointer<CSpace> mine = spaceAt(CSpace::P_ACTIVE, m_Dir.filePath(QStringLiteral("M")), QStringLiteral("M"));
    CHostQuotaInfo theirQuota;
    theirQuota.depotDiskUsed = QStringLiteral("100");
    theirs->setHostQuotaInfo(theirQuota);
    CHostQuotaInfo myQuota;
    myQuota.depotDiskUsed = QStringLiteral("200");
    mine->setHostQuotaInfo(myQuota);
    const quint32 bob = addMember(theirs->getSpaceID(), QStringLiteral("bob"), 0xFFF);
    ASSERT_TRUE(theirs->loadMembers());
    // Ownership is what separates the two Spaces here, since both use the same depot.
    ASSERT_TRUE(theirs->setSpaceOwner(bob));
    const quint32 me = addMember(mine->getSpaceID(), userName(), 0xFFF);
    ASSERT_TRUE(mine->loadMembers());
    ASSERT_TRUE(mine->setSpaceOwner(me));

    EXPECT_EQ(spaceManager()->getStatisticsForServer("depot-1", false).depotDiskUsed, QStringLiteral("100"));
    // With true, the Space owned by bob is passed over although it comes first, so the answer is
    // 200 and not 100.
    EXPECT_EQ(spaceManager()->getStatisticsForServer("depot-1", true).depotDiskUsed, QStringLiteral("200"));
    EXPECT_EQ(spaceManager()->getStatisticsForServer("depot-2", false), CHostQuotaInfo());
}

} // namespace
