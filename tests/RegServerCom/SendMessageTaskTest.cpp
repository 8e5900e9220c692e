// The send-message task against registration test servers: receivers grouped
// by their server, one request per server, and the receivers of servers that
// could not be served kept in the row for the next pass.

#include "InvitationTestSupport.h"
#include "RegServerCom/CSendMessage.h"
#include "RegServerCom/CSendMessageTask.h"

namespace {

const QByteArray kSendTaskSpaceID("SPACE000000000000000000000000077");

} // namespace

class SendMessageTaskTest : public InvitationTest
{
protected:
    void SetUp() override
    {
        InvitationTest::SetUp();
        // Other servers take the login by its authentication code.
        setLogin([](CLoginSharedData& d) { d.m_AuthenticationCode = QStringLiteral("auth"); });
        m_Two = std::make_unique<QmRegTestServer>(QStringLiteral("RegTwo"));
        ASSERT_TRUE(m_Two->start());
        regTestRemoveKey(m_Two->keyName());
        const auto keys = regTestPublicKeys(makeKeyName(kDevice, QStringLiteral("RegTwo")));
        m_Two->addDevice(QStringLiteral("alice"), kDevice, keys.first, keys.second);
        const QByteArray list = m_Server->listGroup() + m_Two->listGroup();
        m_Server->setServerList(list);
        ASSERT_TRUE(m_Login->setRegServerListFromServer(list, QStringLiteral("RegOne"), QStringLiteral("test")));
        for (const char* name : {"bob", "carol"})
            address(QString::fromLatin1(name), QStringLiteral("RegOne"));
        address(QStringLiteral("zed"), QStringLiteral("RegTwo"));
        makeSpace(QStringLiteral("Notes"), kSendTaskSpaceID);
        m_SpaceID = m_Spaces.last();
    }
    void TearDown() override
    {
        m_Two.reset();
        InvitationTest::TearDown();
    }

    static void address(const QString& name, const QString& server)
    {
        ASSERT_TRUE(userManager()->addOrUpdateAddress(name, server, name + QStringLiteral("@example.org"),
                                                      CUserManager::eMakeVisible));
    }
    quint32 queue(const QString& receivers)
    {
        EXPECT_TRUE(CDBAPI().insertNotificationMessage(kRegistration, m_SpaceID, 0, 0, QDateTime::currentDateTimeUtc(),
                                                       QStringLiteral("Comment"), QStringLiteral("A new comment"),
                                                       receivers));
        CDBQuery rows = CDBAPI().getNotificationMessages(kRegistration);
        quint32 id = 0;
        while (rows.next())
            id = rows.getUInt(QStringLiteral("ID"));
        return id;
    }
    static QStringList storedReceivers()
    {
        QStringList found;
        CDBQuery rows = CDBAPI().getNotificationMessages(kRegistration);
        while (rows.next())
            found << rows.getString(QStringLiteral("Receivers"));
        return found;
    }
    static QList<QStringList> notified(const QmRegTestServer& server)
    {
        QList<QStringList> requests;
        for (const auto& n : server.notifications())
            requests << n.receivers;
        return requests;
    }

    std::unique_ptr<QmRegTestServer> m_Two;
    quint32 m_SpaceID = 0;
};

TEST_F(SendMessageTaskTest, ReceiversAreSplitInBothFormsAndTrimmed)
{
    EXPECT_EQ(CSendMessageTask::splitReceivers(QStringLiteral("bob; zed;;")),
              (QStringList{QStringLiteral("bob"), QStringLiteral("zed")}));
    EXPECT_EQ(CSendMessageTask::splitReceivers(QStringLiteral(":.: bob ;,;carol;,;")),
              (QStringList{QStringLiteral("bob"), QStringLiteral("carol")}));
    EXPECT_TRUE(CSendMessageTask::splitReceivers(QStringLiteral(":.:")).isEmpty());
    const auto groups = CSendMessageTask::groupByRegServer(
        {QStringLiteral("zed"), QStringLiteral("bob"), QStringLiteral("nobody"), QStringLiteral("carol")});
    EXPECT_EQ(groups.keys(), (QStringList{QString(), QStringLiteral("RegOne"), QStringLiteral("RegTwo")}));
    EXPECT_EQ(groups.value(QStringLiteral("RegOne")), (QStringList{QStringLiteral("bob"), QStringLiteral("carol")}));
}

TEST_F(SendMessageTaskTest, EachServerGetsOneRequestAndFailedOnesStayForLater)
{
    // Server exceptions as the transport maps them: access denied, and a
    // fault of no meaning for the receivers.
    constexpr int kDenied = -30000;
    constexpr int kOtherFault = -99999;
    const struct
    {
        const char* receivers;
        int regOneCode; // what RegOne answers (0: delivered)
        bool twoReachable;
        QList<QStringList> sentToOne;
        QStringList left; // the row's receivers afterwards (none: deleted)
        bool retry;
    } cases[] = {
        {":.: bob ;,;carol", 0, true, {{QStringLiteral("bob"), QStringLiteral("carol")}}, {}, false},
        {":.:carol", kDenied, true, {}, {}, false},
        {":.:carol", kOtherFault, true, {}, {QStringLiteral(":.:carol")}, true},
        {":.:nobody;,;zed", 0, true, {}, {QStringLiteral(":.:nobody")}, true},
        {":.: ;,; ", 0, true, {}, {}, false},
        // Last: RegTwo stays down.
        {"bob; zed", 0, false, {{QStringLiteral("bob")}}, {QStringLiteral(":.:zed")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receivers);
        CSendMessageTask* task = m_Login->sendMessageTask();
        task->detach();
        CDBAPI().deleteRows(QStringLiteral("tbl_notificationmessage"), QStringLiteral("RegistrationID"), kRegistration);
        m_Server->clearRequests();
        if (c.regOneCode != 0)
            m_Server->setPrimaryCode(QStringLiteral("sendNotification"), c.regOneCode);
        if (!c.twoReachable)
            m_Two->stop();
        const int before = m_Server->notifications().size();
        const int beforeTwo = m_Two->notifications().size();
        queue(QString::fromLatin1(c.receivers));

        task->performTask();
        EXPECT_EQ(notified(*m_Server).mid(before), c.sentToOne);
        EXPECT_EQ(storedReceivers(), c.left);
        EXPECT_EQ(task->isQueued(), c.retry);
        const bool zedServed = QString::fromLatin1(c.receivers).contains(QLatin1String("zed")) && c.twoReachable;
        EXPECT_EQ(m_Two->notifications().size() - beforeTwo, zedServed ? 1 : 0);
        m_Server->setPrimaryCode(QStringLiteral("sendNotification"), 0, 0);
    }
}
