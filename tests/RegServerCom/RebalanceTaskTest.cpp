// The rebalance task: the list refresh with its five-minute window and its
// way through an entry's URLs to the distributor's list address (list
// requests played from a script), and one run against the registration test
// server that adopts the server's URL and distributor.

#include "QmLogCapture.h"
#include "RegServerCom/CRebalanceTask.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "InvitationTestSupport.h"

namespace {

QByteArray rebalanceListReply(const QByteArray& listText)
{
    QByteArray escaped = listText;
    escaped.replace('&', "&amp;").replace('<', "&lt;");
    return "<?xml version=\"1.0\"?><reply><intresult>0</intresult><list>" + escaped + "</list></reply>";
}

const QByteArray kRebalanceThreeUrls =
    "[RegOne]\nreg-server-url=https://a.example/reg|https://b.example/reg|https://c.example/reg\n";

} // namespace

class RebalanceTaskTest : public InvitationTest
{
protected:
    CRebalanceTask* task() const { return m_Login->rebalanceTask(); }
};

TEST_F(RebalanceTaskTest, ListRefreshTriesEachUrlThenTheDistributorsList)
{
    useDistributor("reg-server-name=DistReg\r\nreg-server-list-url=https://dist.example/list\r\n");
    const int kOk = 0;
    const struct
    {
        const char* what;
        QList<int> codes;
        bool current;
        QStringList asked;
    } cases[] = {
        {"third URL answers", {-1009, -1009, kOk}, true, {"RegOne", "RegOne", "RegOne"}},
        {"every URL unusable", {-1009, -1009, -1009, kOk}, true, {"RegOne", "RegOne", "RegOne", "DistReg"}},
        // Another failure than an unusable URL: no way round it through the distributor.
        {"server unreachable", {-2000, -2000, -2000}, false, {"RegOne", "RegOne", "RegOne"}},
        {"nothing answers", {-1009, -1009, -1009, -2000}, false, {"RegOne", "RegOne", "RegOne", "DistReg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh client for each case: the window of the last refresh is its own.
        m_Login = std::make_unique<CRegServer>();
        ASSERT_TRUE(m_Login->setRegServerListFromServer(kRebalanceThreeUrls, QStringLiteral("RegOne"), QStringLiteral("test")));
        m_Login->modify([](CLoginSharedData& d) { d.m_RegServerName = QStringLiteral("RegOne"); });
        m_Script.reset();
        for (int code : c.codes)
            script().addRegServerListReply(code == kOk ? rebalanceListReply(kRebalanceThreeUrls) : QByteArray(), code);
        EXPECT_EQ(task()->updateRegServerList(), c.current);
        EXPECT_EQ(script().listCalls(), c.asked);
        // Within five minutes the list counts as current without a request.
        if (c.current) {
            EXPECT_TRUE(task()->updateRegServerList());
            EXPECT_EQ(script().listCalls().size(), c.asked.size());
        }
    }
}

TEST_F(RebalanceTaskTest, NextRunsAreWholeMinutesInTheirWindows)
{
    for (quint32 random : {0u, 1u, 19u, 20u, 179u, 180u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(random);
        const qint64 retry = CRebalanceTask::retryDelayMs(random);
        const qint64 next = CRebalanceTask::nextRunDelayMs(random);
        EXPECT_EQ(retry % 60000, 0);
        EXPECT_EQ(next % 60000, 0);
        EXPECT_GE(retry, 10 * 60000);
        EXPECT_LE(retry, 29 * 60000);
        EXPECT_GE(next, 60 * 60000);
        EXPECT_LE(next, 239 * 60000);
    }
}

TEST_F(RebalanceTaskTest, BalanceReplyMovesTheUrlAndOnlyANewDistributorAsksForTheDepot)
{
    m_Login->modify([](CLoginSharedData& d) { d.m_Distributor = QStringLiteral("acme"); });
    script().addRegServerListReply(rebalanceListReply(m_Server->listGroup()));
    const struct
    {
        const char* what;
        QByteArray reply;
        bool urlMoved;
        bool depotAsked;
    } cases[] = {
        {"empty distributor", "<url>https://moved.example.org/reg/</url><distributor></distributor>", true, false},
        {"same distributor", "<distributor>acme</distributor>", false, false},
        {"unusable URL", "<url>javascript:alert(1)</url>", false, false},
        {"unparsable", "<url>unclosed", false, false},
        // The test server has no depot to give: the distributor stays for the next run.
        {"new distributor", "<distributor>other</distributor>", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = m_Login->getRegServerUrlText(QStringLiteral("RegOne"));
        m_Server->setReply(QStringLiteral("getBalanceServer"), c.reply);
        m_Server->clearRequests();
        QmLogCapture log(QmLogCapture::eAdmitAll);
        task()->performTask();
        const QString after = m_Login->getRegServerUrlText(QStringLiteral("RegOne"));
        EXPECT_EQ(after != before, c.urlMoved) << qPrintable(after);
        EXPECT_EQ(sentCommands().contains(QStringLiteral("getrepository")), c.depotAsked);
        EXPECT_EQ(log.count(QStringLiteral("Failed to get new cloud server for")), c.depotAsked ? 1 : 0);
        EXPECT_EQ(m_Login->getDistributor(), QStringLiteral("acme"));
        EXPECT_TRUE(task()->isQueued());
        if (c.urlMoved) {
            // Back to the test server for the next case.
            ASSERT_TRUE(m_Login->setRegServerListFromServer(m_Server->listGroup(), QStringLiteral("RegOne"),
                                                            QStringLiteral("test")));
        }
    }
    // The list was current for the whole time: downloaded once.
    EXPECT_EQ(script().listCalls().size(), 1);
}
