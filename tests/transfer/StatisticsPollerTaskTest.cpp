// The statistics poller task: one request for the Spaces of one server, and
// what the reply changes in each Space and depot. The hosting service is
// reached through the statistics hook; here a scripted service stands in for
// the registration envelope and records what it was asked.
#include <QMutex>
#include <limits>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "PollTaskTestUtil.h"
#include "QmLogCapture.h"
#include "core/CSpaceUser.h"
#include "core/CUserManager.h"
#include "db/CDBQuery.h"
#include "transfer/CStatisticsPollerTask.h"
#include "transfer/IHostingStatistics.h"

namespace {
class ScriptedStatistics final : public IHostingStatistics
{
public:
    QString getSpaceStatistic(qint64 deviceID, const CTransferUrl& url, QString& serverName,
                              const QString& spaceList) override
    {
        Q_UNUSED(deviceID);
        Q_UNUSED(url);
        QMutexLocker locker(&m_Mutex);
        m_Lists << spaceList;
        m_Names << serverName;
        if (serverName.isEmpty())
            serverName = QStringLiteral("HostOne");
        return m_Reply;
    }
    void setReply(const QString& reply)
    {
        QMutexLocker locker(&m_Mutex);
        m_Reply = reply;
    }
    QStringList lists() const
    {
        QMutexLocker locker(&m_Mutex);
        return m_Lists;
    }
    QStringList names() const
    {
        QMutexLocker locker(&m_Mutex);
        return m_Names;
    }
    void clear()
    {
        QMutexLocker locker(&m_Mutex);
        m_Lists.clear();
        m_Names.clear();
        m_Reply.clear();
    }

private:
    mutable QMutex m_Mutex;
    QString m_Reply;
    QStringList m_Lists;
    QStringList m_Names;
};

ScriptedStatistics& scripted()
{
    // Registered hooks are never destroyed.
    static ScriptedStatistics* const s_Scripted = new ScriptedStatistics;
    return *s_Scripted;
}

struct StatsEntry
{
    explicit StatsEntry(const QString& id)
        : sid(id)
    {
    }
    QString sid;
    QString dtrafl = QStringLiteral("1000");
    QString dtrafu = QStringLiteral("10");
    QString ddiscl = QStringLiteral("1000");
    QString ddiscu = QStringLiteral("10");
    QString extra;
};

QString statsReply(const QString& host, const QList<StatsEntry>& entries)
{
    QString text = QStringLiteral("<reply><host>%1</host><spacelist>").arg(host);
    for (const StatsEntry& e : entries)
        text += QStringLiteral("<space><sid>%1</sid><straf>5</straf><sdisc>6</sdisc><dtrafl>%2</dtrafl>"
                               "<dtrafu>%3</dtrafu><ddiscl>%4</ddiscl><ddiscu>%5</ddiscu>%6</space>")
                    .arg(e.sid, e.dtrafl, e.dtrafu, e.ddiscl, e.ddiscu, e.extra);
    return text + QStringLiteral("</spacelist></reply>");
}
} // namespace

class StatisticsPollerTaskTest : public PollTaskTest
{
protected:
    void SetUp() override
    {
        PollTaskTest::SetUp();
        m_Previous = IHostingStatistics::hook();
        scripted().clear();
        IHostingStatistics::setHook(&scripted());
        // A second Space of the same server and depot.
        m_OtherID = addSpaceRow(QByteArray("SPACEGLOBALID2"));
        m_Other = makeSpace(m_OtherID, QStringLiteral("/spaces/s2"), QStringLiteral("8"));
        spaceManager()->addSpace(m_Other);
    }
    void TearDown() override
    {
        IHostingStatistics::setHook(m_Previous);
        settings()->resetSetting(ESetting::SuppressDepotLimitWarning);
        m_Other.reset();
        PollTaskTest::TearDown();
    }
    CStatisticsPollerTask* poller(const QSharedPointer<CSpace>& space) const
    {
        return dynamic_cast<CStatisticsPollerTask*>(space->task(CSpace::TS_StatisticsPoller));
    }
    // One run of the first Space's task with both Spaces' values stale.
    CTaskQueueInfo runWith(const QString& text, CStatisticsPollerTask* task = nullptr)
    {
        m_Space->record().HostQuotaTime = 0;
        m_Other->record().HostQuotaTime = 0;
        scripted().setReply(text);
        return runOnce(task ? task : poller(m_Space));
    }
    // Counts the warnings the task emits.
    int watchWarnings(CStatisticsPollerTask* task)
    {
        QObject::connect(task, &CStatisticsPollerTask::doSpaceTrafficOrUsageNearMaximum, task,
                         [this](quint32, quint64, quint64, quint64, quint64) { ++m_Warnings; }, Qt::DirectConnection);
        return m_Warnings;
    }

    IHostingStatistics* m_Previous = nullptr;
    quint32 m_OtherID = 0;
    QSharedPointer<CSpace> m_Other;
    int m_Warnings = 0;
};

TEST_F(StatisticsPollerTaskTest, SpaceGetsThePoller)
{
    CStatisticsPollerTask* task = poller(m_Space);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->typeCode(), 22);
    EXPECT_EQ(task->name(), QStringLiteral("CStatisticsPollerTask-%1").arg(m_SpaceID));
    EXPECT_TRUE(task->isWarningPending());
}

// Two Spaces of one server: one request carries both numbers; the other
// Space's task, running while the values are fresh, asks nothing but still
// reschedules itself.
TEST_F(StatisticsPollerTaskTest, OneRequestForTheSpacesOfAServer)
{
    // No answer: nothing applied, the next run after the statistics interval.
    expectScheduledIn(poller(m_Space), 300000);
    EXPECT_EQ(scripted().lists(), QStringList {QStringLiteral("7,8")});
    EXPECT_EQ(m_Space->getStatisticsVersion(), QString());
    EXPECT_TRUE(m_Space->isHostQuotaStale());
    const QString text = statsReply(QStringLiteral("<sfact>4</sfact>"), {StatsEntry {QStringLiteral("7")}, StatsEntry {QStringLiteral("8")}});
    runWith(text);
    EXPECT_EQ(scripted().lists().last(), QStringLiteral("7,8"));
    EXPECT_EQ(scripted().names().last(), QString());
    EXPECT_EQ(m_Space->getStatisticsVersion(), QStringLiteral("HostOne"));
    EXPECT_EQ(poller(m_Space)->spaceMap(), (QMap<quint64, quint32> {{7, m_SpaceID}, {8, m_OtherID}}));
    for (const auto& space : {m_Space, m_Other}) {
        EXPECT_EQ(space->record().StatisticsFactor.load(), 4);
        EXPECT_EQ(space->getHostQuotaInfo().spaceTraffic, QStringLiteral("5"));
        EXPECT_EQ(space->getHostQuotaInfo().depotDiskLimit, QStringLiteral("1000"));
        EXPECT_FALSE(space->isHostQuotaStale());
    }
    // The server name is sent with the next request.
    const int asked = scripted().lists().size();
    expectScheduledIn(poller(m_Other), 240000);
    EXPECT_EQ(scripted().lists().size(), asked);
    runWith(text);
    EXPECT_EQ(scripted().names().last(), QStringLiteral("HostOne"));
}

// The server's poll interval and statistics factor, within their bounds, and
// the wait until the next statistics run.
TEST_F(StatisticsPollerTaskTest, PollIntervalAndFactorAreTakenWithinBounds)
{
    struct Case
    {
        const char* host;
        qint64 poll;    // the Space's stored poll interval afterwards
        qint64 factor;  // its statistics factor afterwards
        qint64 next;    // the next statistics run
    };
    const Case cases[] = {
        {"<pfreq>120</pfreq><sfact>3</sfact>", 120000, 3, 360000},
        {"<pfreq>10</pfreq><sfact>0</sfact>", 20000, 3, 120000},
        {"<pfreq>0</pfreq><sfact>5</sfact>", 20000, 5, 120000},
        {"<interval>60</interval><statisticfactor>2</statisticfactor>", 60000, 2, 120000},
        {"<pfreq>1000000</pfreq><sfact>1000</sfact>", 86400000, 100, 8640000000},
        {"<pfreq>-7</pfreq><sfact>-3</sfact>", 20000, 1, 120000},
        {"<pfreq>x</pfreq><sfact>y</sfact>", 20000, 1, 120000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        runWith(statsReply(QString::fromLatin1(c.host), {StatsEntry {QStringLiteral("7")}}));
        EXPECT_EQ(m_Space->record().PollInterval.load(), c.poll);
        EXPECT_EQ(m_Space->record().StatisticsFactor.load(), c.factor);
        m_Space->record().HostQuotaTime = 0;
        scripted().setReply(QString());
        expectScheduledIn(poller(m_Space), c.next);
    }
}

TEST_F(StatisticsPollerTaskTest, ServerVersionGivesTheCapability)
{
    struct Case
    {
        const char* version;
        int capability;
        bool assertion;
    };
    const Case cases[] = {{"3.5", 1, false}, {"3.10.2", 1, false}, {"4.0", 1, false}, {"3.4", 0, false},
                          {"2.9", 0, false}, {"", 0, false},      {"4", 0, true},     {"a.b", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        QmLogCapture log;
        EXPECT_EQ(CStatisticsPollerTask::capabilityOf(QString::fromLatin1(c.version)), c.capability);
        EXPECT_EQ(log.hasAssert(QStringLiteral("versionNumberParts.count() >= 2")), c.assertion);
        runWith(statsReply(QStringLiteral("<sver>%1</sver>").arg(QString::fromLatin1(c.version)), {StatsEntry {QStringLiteral("7")}}));
        EXPECT_EQ(m_Space->record().HostProtocolCapability.load(), c.capability);
    }
}

// The snapshot threshold is the server's word and untrusted: only a number
// above 0 replaces the one the Space holds; nothing else (none given, 0,
// negative, not a number, too large for 64 bits) changes it, so the
// protocol's default or the last usable value stays.
TEST_F(StatisticsPollerTaskTest, SnapshotThresholdIsTakenOnlyWhenUsable)
{
    struct Case
    {
        const char* host;
        qint64 threshold; // the Space's threshold afterwards
    };
    const Case cases[] = {
        {"", -1},
        {"<sshot>0</sshot>", -1},
        {"<sshot>1500</sshot>", 1500},
        {"", 1500},
        {"<sshot></sshot>", 1500},
        {"<sshot>0</sshot>", 1500},
        {"<sshot>-5</sshot>", 1500},
        {"<sshot>x</sshot>", 1500},
        {"<sshot>1e9</sshot>", 1500},
        {"<sshot>99999999999999999999</sshot>", 1500},
        {"<sshot> 2000 </sshot>", 2000},
        {"<sshot>9223372036854775807</sshot>", std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        runWith(statsReply(QString::fromLatin1(c.host), {StatsEntry {QStringLiteral("7")}}));
        EXPECT_EQ(m_Space->getHostQuotaInfo().hostSnapshotThreshold, c.threshold);
    }
}

// The server's values live in the record only (the threshold also in the
// Space's meta data): a record read afresh, as after a loaded snapshot, has
// lost the protocol and counts as not asked, so the poller's next run asks
// the server again and the Space speaks the command protocol once more.
TEST_F(StatisticsPollerTaskTest, RecordReadAfreshAsksTheServerAgain)
{
    runWith(statsReply(QStringLiteral("<sver>3.5</sver><sshot>1500</sshot>"), {StatsEntry {QStringLiteral("7")}}));
    ASSERT_EQ(m_Space->record().HostProtocolCapability.load(), 1);
    ASSERT_FALSE(m_Space->isHostQuotaStale());
    const int asked = scripted().lists().size();
    ASSERT_TRUE(m_Space->reloadFromDB());
    EXPECT_EQ(m_Space->record().HostProtocolCapability.load(), 0);
    EXPECT_TRUE(m_Space->isHostQuotaStale());
    EXPECT_EQ(m_Space->getHostQuotaInfo().hostSnapshotThreshold, 1500);
    runOnce(poller(m_Space));
    EXPECT_EQ(scripted().lists().size(), asked + 1);
    EXPECT_EQ(m_Space->record().HostProtocolCapability.load(), 1);
    EXPECT_FALSE(m_Space->isHostQuotaStale());
}

// Over quota marks every Space of the depot; back under it the mark goes and
// the uploads held back meanwhile are queued again.
TEST_F(StatisticsPollerTaskTest, DepotOverQuotaAndBack)
{
    // A Space of another depot is left alone.
    const quint32 strangerID = addSpaceRow(QByteArray("SPACEGLOBALID3"), QByteArray("DEPOT2"));
    QSharedPointer<CSpace> stranger = makeSpace(strangerID, QStringLiteral("/spaces/s3"), QStringLiteral("9"),
                                                QByteArray("DEPOT2"));
    spaceManager()->addSpace(stranger);
    m_Other->record().ErrorCodes[1] = 0x4;
    StatsEntry full {QStringLiteral("7")};
    full.ddiscl = QStringLiteral("100");
    full.ddiscu = QStringLiteral("101");
    runWith(statsReply(QString(), {full}));
    EXPECT_EQ(m_Space->getErrorCode(0), CStatisticsPollerTask::kOverQuotaBit);
    EXPECT_EQ(m_Other->getErrorCode(0), CStatisticsPollerTask::kOverQuotaBit | 0x4);
    EXPECT_EQ(stranger->getErrorCode(0), 0u);

    bool duplicate = false;
    ASSERT_TRUE(CDBAPI().insertTransferOut(m_OtherID, 1, QByteArray("md5"), QByteArray("BLOB1"), QByteArray("e"),
                                           QByteArray("emd5"), &duplicate, 1.0));
    QList<QByteArray> moved;
    ASSERT_TRUE(CDBAPI().moveTransfersOut(true, {m_OtherID}, &moved));
    ASSERT_TRUE(CDBAPI().getFirstTransferOutDelayed({m_OtherID}));

    full.ddiscu = QStringLiteral("99");
    runWith(statsReply(QString(), {full}));
    EXPECT_EQ(m_Space->getErrorCode(0), 0u);
    EXPECT_EQ(m_Other->getErrorCode(0), 0x4u);
    EXPECT_FALSE(CDBAPI().getFirstTransferOutDelayed({m_OtherID}));
    CDBQuery rows = CDBAPI().getTransfersOutOfSpace(m_OtherID);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.getByteArray(QStringLiteral("GlobalID")), QByteArray("BLOB1"));
    EXPECT_TRUE(m_Other->task(CSpace::TS_TransferOut)->isQueued());
}

// A Space without a depot shares its quota with no other Space.
TEST_F(StatisticsPollerTaskTest, SpaceWithoutDepotMarksOnlyItself)
{
    m_Space->record().DepotGlobalID = QByteArray();
    m_Other->record().DepotGlobalID = QByteArray();
    StatsEntry full {QStringLiteral("7")};
    full.ddiscl = QStringLiteral("100");
    full.ddiscu = QStringLiteral("101");
    runWith(statsReply(QString(), {full}));
    EXPECT_EQ(m_Space->getErrorCode(0), CStatisticsPollerTask::kOverQuotaBit);
    EXPECT_EQ(m_Other->getErrorCode(0), 0u);
}

// The near-maximum warning comes at most once from a task.
TEST_F(StatisticsPollerTaskTest, NearMaximumWarningOnce)
{
    struct Case
    {
        const char* name;
        const char* dtrafl;
        const char* dtrafu;
        const char* ddiscl;
        const char* ddiscu;
        int suppress;
        bool warns;
    };
    const Case cases[] = {
        {"traffic 85 %", "100", "85", "100", "1", 0, true},
        {"traffic 80 %", "100", "80", "100", "80", 0, false},
        {"disk 90 %, suppressed up to 95", "100", "1", "100", "90", 95, false},
        {"disk 90 %", "100", "1", "100", "90", 0, true},
        {"limit 0 with use", "0", "1", "100", "1", 0, true},
        {"0 of 0", "0", "0", "0", "0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings()->setSetting(ESetting::SuppressDepotLimitWarning, c.suppress);
        CStatisticsPollerTask task(m_SpaceID);
        const int before = watchWarnings(&task);
        StatsEntry e {QStringLiteral("7")};
        e.dtrafl = QString::fromLatin1(c.dtrafl);
        e.dtrafu = QString::fromLatin1(c.dtrafu);
        e.ddiscl = QString::fromLatin1(c.ddiscl);
        e.ddiscu = QString::fromLatin1(c.ddiscu);
        const QString text = statsReply(QString(), {e});
        runWith(text, &task);
        EXPECT_EQ(m_Warnings - before, c.warns ? 1 : 0);
        EXPECT_EQ(task.isWarningPending(), !c.warns);
        runWith(text, &task);
        EXPECT_EQ(m_Warnings - before, c.warns ? 1 : 0);
    }
}

// The creator and owner named by the server: a known member, or for the
// owner a new address and member; a name that fails the member-name checks
// creates nothing and is logged.
TEST_F(StatisticsPollerTaskTest, CreatorAndOwner)
{
    quint32 address = 0;
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("carol"), QString(), QString(), 0, &address));
    quint32 carol = 0;
    ASSERT_TRUE(m_Space->addOrUpdateUser(address, QStringLiteral("carol"), CSpaceUser::U_ACTIVE,
                                         QDateTime::currentDateTimeUtc(), 0x541, &carol));
    StatsEntry e {QStringLiteral("7")};
    e.extra = QStringLiteral("<sowner>carol</sowner><downer>dave</downer><screated>1600000000</screated>");
    runWith(statsReply(QString(), {e}));
    EXPECT_EQ(m_Space->getSpaceCreator(), carol);
    CSpaceUser* dave = m_Space->getUserByRegName(QStringLiteral("dave"));
    ASSERT_NE(dave, nullptr);
    EXPECT_EQ(dave->getUserStatus(), 6u);
    EXPECT_EQ(m_Space->getSpaceOwner(), dave->getID());
    EXPECT_NE(userManager()->findAddressID(QStringLiteral("dave"), QString()), 0u);
    EXPECT_EQ(m_Space->getCreationTime(), QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));

    const QString longName(CUserAddress::kMaxNameLength + 1, QLatin1Char('x'));
    const QString names[] = {longName, QStringLiteral("eve\tx")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(10).toStdString());
        QmLogCapture log;
        StatsEntry hostile {QStringLiteral("7")};
        hostile.extra = QStringLiteral("<sowner>%1</sowner><downer>%1</downer>").arg(name.toHtmlEscaped());
        const QString text = statsReply(QString(), {hostile});
        runWith(text);
        EXPECT_EQ(m_Space->getUserByRegName(name), nullptr);
        EXPECT_EQ(userManager()->findAddressID(name, QString()), 0u);
        EXPECT_EQ(m_Space->getSpaceOwner(), dave->getID());
        EXPECT_TRUE(log.contains(QStringLiteral("Refused the")));
    }
}

// Replies that are not plain XML are refused whole: a document type with
// entities, or no XML at all.
TEST_F(StatisticsPollerTaskTest, UnreadableRepliesApplyNothing)
{
    const QString entityReply = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY p \"300\">]>"
        "<reply><host><pfreq>&p;</pfreq></host><spacelist><space><sid>7</sid><ddiscl>1</ddiscl><ddiscu>2</ddiscu>"
        "</space></spacelist></reply>");
    const QString texts[] = {entityReply, QStringLiteral("not xml <")};
    const qint64 interval = m_Space->record().PollInterval.load();
    for (const QString& text : texts) {
        QmLogCapture log;
        runWith(text);
        EXPECT_TRUE(log.contains(QStringLiteral("Could not load xml: ")));
        EXPECT_EQ(m_Space->record().PollInterval.load(), interval);
        EXPECT_EQ(m_Space->getErrorCode(0), 0u);
    }
    // Entries of Spaces not asked for are passed over.
    runWith(statsReply(QStringLiteral("<pfreq>300</pfreq>"), {StatsEntry {QStringLiteral("99")}}));
    EXPECT_EQ(m_Space->record().PollInterval.load(), interval);
}

TEST_F(StatisticsPollerTaskTest, ClosedGateMeansNoRequest)
{
    regServer()->setLogin(4711, QStringLiteral("alice"), QStringLiteral("reg.example"), 0);
    scripted().setReply(statsReply(QString(), {StatsEntry {QStringLiteral("7")}}));
    runOnce(poller(m_Space));
    EXPECT_TRUE(scripted().lists().isEmpty());
}
