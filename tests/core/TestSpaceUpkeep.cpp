#include "SpaceStateTestUtil.h"

#include <QDir>
#include <QFileInfo>

#include "core/CSpaceLocker.h"
#include "system/CFolderDecorationWin.h"

namespace {

// A Space whose root is a folder of the test.
class SpaceUpkeepTest : public SpaceStateTest
{
protected:
    QSharedPointer<CSpace> makeRootedSpace()
    {
        m_Root = m_Dir.path() + QStringLiteral("/Team");
        EXPECT_TRUE(QDir().mkpath(m_Root));
        SpaceStateSeed seed;
        seed.spaceRoot = m_Root;
        return makeSpace(seed);
    }

    static int eventOutRows()
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_eventout"));
        return q.execute() && q.next() ? q.value(0).toInt() : -1;
    }

    QmTestDir m_Dir;
    QString m_Root;
};

TEST_F(SpaceUpkeepTest, RootCheckFollowsPhaseAndFolder)
{
    struct Case
    {
        quint32 phase;
        bool rootExists;
        bool flagBefore;
        bool result;
        bool flagAfter;
    };
    const Case cases[] = {
        {CSpace::P_ACTIVE, true, true, true, false},
        {CSpace::P_ACTIVE, false, false, false, true},
        {CSpace::P_JOINING, false, false, false, true},
        {CSpace::P_JOINING_FROM_SNAPSHOT, true, true, true, false},
        // Phases without a folder need none: the flag goes, the folder is not looked at.
        {CSpace::P_ARCHIVED, false, true, true, false},
        {CSpace::P_USER_LEAVING_ARC, false, false, true, false},
    };
    QSharedPointer<CSpace> space = makeRootedSpace();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " exists " << c.rootExists);
        if (c.rootExists) {
            ASSERT_TRUE(QDir().mkpath(m_Root));
        } else {
            ASSERT_TRUE(QDir(m_Root).removeRecursively());
        }
        space->record().Phase = c.phase;
        if (c.flagBefore) {
            space->setErrorFlag(CSpace::EF_PathNotFound);
        } else {
            space->clearErrorFlag(CSpace::EF_PathNotFound);
        }
        EXPECT_EQ(space->checkSpaceRoot(true, false), c.result);
        EXPECT_EQ((space->getErrorFlags() & CSpace::EF_PathNotFound) != 0, c.flagAfter);
        // A missing root is never looked for elsewhere.
        EXPECT_EQ(space->getSpaceRoot().toString(), m_Root);
    }
}

TEST_F(SpaceUpkeepTest, MissingRootClosesScanningAndArchiving)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    space->record().Activated = true;
    space->setReadOnly(false);
    ASSERT_TRUE(space->canArchive());
    ASSERT_TRUE(QDir(m_Root).removeRecursively());
    EXPECT_FALSE(space->checkSpaceRoot(false, false));
    EXPECT_FALSE(space->canScan());
    EXPECT_FALSE(space->canArchive());
    ASSERT_TRUE(QDir().mkpath(m_Root));
    EXPECT_TRUE(space->checkSpaceRoot(false, false));
    EXPECT_TRUE(space->canArchive());
}

TEST_F(SpaceUpkeepTest, DecorationOnlyForAnActiveSpaceWithoutErrors)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    const QString marker = m_Root + QLatin1Char('/') + CFolderDecorationWin::decorationFileName();
    space->setErrorFlag(CSpace::EF_PathNotFound);
    space->decorateSpaceFolder();
    EXPECT_FALSE(QFileInfo::exists(marker));

    space->clearErrorFlag(CSpace::EF_PathNotFound);
    space->record().Mode = CSpace::M_Archived;
    space->decorateSpaceFolder();
    EXPECT_FALSE(QFileInfo::exists(marker));

    space->record().Mode = CSpace::M_Normal;
    space->decorateSpaceFolder();
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(SpaceUpkeepTest, ModeAndServerVersionCountRoundTrip)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    const quint32 id = space->getSpaceID();
    QSignalSpy modified(CSwitchBoard::instance(), &CSwitchBoard::doSpaceModified);
    EXPECT_TRUE(space->setMode(CSpace::M_Archived));
    EXPECT_EQ(column(id, QStringLiteral("Mode")).toInt(), int(CSpace::M_Archived));
    EXPECT_EQ(space->getMode(), int(CSpace::M_Archived));
    EXPECT_EQ(hubCount(modified, id), 1);

    // Unchanged values write and announce nothing.
    EXPECT_TRUE(space->setMode(CSpace::M_Archived));
    EXPECT_EQ(hubCount(modified, id), 1);

    EXPECT_TRUE(space->setServerVersionCount(9, false));
    EXPECT_EQ(column(id, QStringLiteral("ServerVersionCount")).toInt(), 9);
    EXPECT_EQ(space->getServerVersionCount(), 9);
    EXPECT_EQ(eventOutRows(), 0);
    EXPECT_EQ(hubCount(modified, id), 2);
}

TEST_F(SpaceUpkeepTest, SentServerVersionCountQueuesOneEventWithItsHistoryRow)
{
    QSharedPointer<CSpace> space = makeRootedSpace();
    const quint32 id = space->getSpaceID();
    ASSERT_EQ(eventOutRows(), 0);
    EXPECT_TRUE(space->setServerVersionCount(12, true));
    EXPECT_EQ(eventOutRows(), 1);
    EXPECT_EQ(column(id, QStringLiteral("ServerVersionCount")).toInt(), 12);
    EXPECT_TRUE(space->setServerVersionCount(12, true));
    EXPECT_EQ(eventOutRows(), 1);

    // A queue that fails keeps the count as it was, in the row and in memory.
    CDBQuery drop = CDBQuery::makeUncachedQuery(QStringLiteral("DROP TABLE tbl_eventout"));
    ASSERT_TRUE(drop.execute());
    EXPECT_FALSE(space->setServerVersionCount(13, true));
    EXPECT_EQ(column(id, QStringLiteral("ServerVersionCount")).toInt(), 12);
    EXPECT_EQ(space->getServerVersionCount(), 12);
}

TEST_F(SpaceUpkeepTest, SnapshotPhaseEndsInJoiningOrRecovering)
{
    struct Case
    {
        quint32 from;
        quint32 to;
    };
    for (const Case& c : {Case{CSpace::P_JOINING_FROM_SNAPSHOT, CSpace::P_JOINING},
                          Case{CSpace::P_RECOVERING_FROM_SNAPSHOT, CSpace::P_RECOVERING}}) {
        SpaceStateSeed seed;
        seed.phase = c.from;
        QSharedPointer<CSpace> space = makeSpace(seed);
        const quint32 id = space->getSpaceID();
        EXPECT_FALSE(space->finishSnapshotPhase(QString()));
        EXPECT_TRUE(space->finishSnapshotPhase(QStringLiteral("4:10:0")));
        EXPECT_EQ(space->getPhase(), c.to);
        EXPECT_EQ(column(id, QStringLiteral("Phase")).toUInt() & 0xFFFF, c.to);
        EXPECT_EQ(column(id, QStringLiteral("LogPosition")).toString(), QStringLiteral("4:10:0"));
        EXPECT_EQ(space->getLogPositionText(), QByteArray("4:10:0"));
    }
    // An active Space is in no snapshot phase.
    QSharedPointer<CSpace> active = makeSpace();
    EXPECT_FALSE(active->finishSnapshotPhase(QStringLiteral("4:10:0")));
    EXPECT_EQ(active->getPhase(), quint32(CSpace::P_ACTIVE));
}

} // namespace
