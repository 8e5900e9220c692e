// The registration-server poller against the registration test server: the
// poll interval, the control values of a reply (also of one with an error
// status), the status codes and their changes of the login record, and the
// messages fetched one after another in one run.

#include <functional>

#include "CLog.h"
#include "InvitationTestSupport.h"
#include "QmDeadlockWatch.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "core/CNetworkState.h"

class RegServerPollerTest : public InvitationTest
{
protected:
    void SetUp() override
    {
        InvitationTest::SetUp();
        // A saved, activated login of alice on the test server.
        m_Login->setLogin(0, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        setLogin([](CLoginSharedData& d) {
            d.m_DeviceID = kDevice;
            d.m_MD5PassWd = QStringLiteral("md5hash");
            d.m_ShadowKey = QStringLiteral("shadow");
            d.m_AuthenticationCode = QStringLiteral("auth");
        });
        ASSERT_TRUE(m_Login->saveRegistrationData(false));
        ASSERT_EQ(m_Login->getLoginStatus(), CRegServer::eLoggedIn);
        m_Server->clearRequests();
    }
    void TearDown() override
    {
        for (int id : {int(ESetting::PollInterval), int(ESetting::BackgroundPollFactor)})
            settings()->resetSetting(id);
        InvitationTest::TearDown();
    }

    CRegServerPollerTask* poller() const { return m_Login->poller(); }
    void answerPolls(const QByteArray& inner) { m_Server->setReply(QStringLiteral("getMessage"), inner); }
};

TEST_F(RegServerPollerTest, WithoutDeviceNothingIsSentAndTheTaskWaits)
{
    setLogin([](CLoginSharedData& d) { d.m_DeviceID = 0; });
    poller()->performTask();
    EXPECT_TRUE(sentCommands().isEmpty());
    EXPECT_TRUE(poller()->isQueued());
}

TEST_F(RegServerPollerTest, PollIntervalFollowsSettingsBackgroundAndServerFloor)
{
    const struct
    {
        int interval;
        const char* factor;
        bool background;
        int expected;
    } cases[] = {{60, "5", false, 60}, {60, "5", true, 300}, {10, "5", false, 20},
                 // The setting itself reads 10 as its floor of 20.
                 {10, "5", true, 100}, {30, "0", true, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(settings()->setSetting(int(ESetting::PollInterval), c.interval));
        ASSERT_TRUE(settings()->setSetting(int(ESetting::BackgroundPollFactor), QString::fromLatin1(c.factor)));
        poller()->setBackground(c.background);
        EXPECT_EQ(poller()->getPollInterval(), c.expected);
    }
    poller()->setBackground(false);
    settings()->resetSetting(int(ESetting::PollInterval));

    // The server raises the floor: a fifth of its "intervall", at most an hour.
    const struct
    {
        const char* intervall;
        int expected;
    } floors[] = {{"1000", 200}, {"100000", 3600}, {"50", 60}};
    for (const auto& f : floors) {
        SCOPED_TRACE(f.intervall);
        m_Server->setPollElements("<intervall>" + QByteArray(f.intervall) + "</intervall>");
        poller()->performTask();
        EXPECT_EQ(poller()->getPollInterval(), f.expected);
    }
}

TEST_F(RegServerPollerTest, ReplyWithErrorStatusStillMovesTheServerAddressIfItIsOne)
{
    const QString before = m_Login->getRegServerUrlText(QStringLiteral("RegOne"));
    const struct
    {
        const char* url;
        bool adopted;
    } cases[] = {{"ftp://files.example.org/reg/", false},
                 {"javascript:alert(1)", false},
                 {"https://", false},
                 {"https://moved.example.org/reg/", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        answerPolls("<status>-99</status><regserver>" + QByteArray(c.url) + "</regserver>");
        poller()->performTask();
        const QString now = m_Login->getRegServerUrlText(QStringLiteral("RegOne"));
        EXPECT_EQ(now.contains(QLatin1String("moved.example.org")), c.adopted) << qPrintable(now);
        if (!c.adopted) {
            EXPECT_EQ(now, before);
        }
    }
}

TEST_F(RegServerPollerTest, StatusCodesChangeTheLoginRecordAndTellTheHub)
{
    const struct
    {
        int status;
        const char* signal;
        std::function<bool(CRegServer&)> applied;
    } cases[] = {
        {-3, SIGNAL(doRegistrationStatusChanged()),
         [](CRegServer& r) { return r.isPasswordWrong() && r.getShadowKey().isEmpty(); }},
        {-25, SIGNAL(doRegistrationStatusChanged()), [](CRegServer& r) { return r.data()->m_LoginExpired; }},
        {-1000, SIGNAL(doRegistrationStatusChanged()),
         [](CRegServer& r) { return r.getLoginStatus() == CRegServer::eNotActivated; }},
        {-14, SIGNAL(doUserDeactivated()), [](CRegServer& r) { return r.isAccountDisabled(); }},
        {-11, SIGNAL(doClientVersionExpired()), [](CRegServer& r) { return r.isClientVersionExpired(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        m_Login->setLogin(m_Login->registrationID(), QStringLiteral("alice"), QStringLiteral("RegOne"),
                          CRegServer::eLoggedIn);
        setLogin([](CLoginSharedData& d) { d.m_ShadowKey = QStringLiteral("shadow"); });
        ASSERT_TRUE(m_Login->saveRegistrationData(false));
        QSignalSpy spy(poller(), c.signal);
        answerPolls("<status>" + QByteArray::number(c.status) + "</status>");
        poller()->performTask();
        EXPECT_TRUE(c.applied(*m_Login));
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST_F(RegServerPollerTest, WrongPasswordMarkIsClearedByTheNextGoodReply)
{
    answerPolls("<status>-3</status>");
    poller()->performTask();
    ASSERT_TRUE(m_Login->isPasswordWrong());
    EXPECT_TRUE(m_Login->getShadowKey().isEmpty());

    setLogin([](CLoginSharedData& d) { d.m_UserDisabled = true; });
    QSignalSpy reactivated(poller(), SIGNAL(doUserReactivated()));
    answerPolls("<status>0</status><shadowkey>fresh</shadowkey>");
    poller()->performTask();
    EXPECT_FALSE(m_Login->isPasswordWrong());
    EXPECT_EQ(m_Login->getShadowKey(), QStringLiteral("fresh"));
    EXPECT_FALSE(m_Login->isAccountDisabled());
    EXPECT_EQ(reactivated.count(), 1);
}

TEST_F(RegServerPollerTest, MessagesThatCannotBeReadAreDroppedOneAfterAnotherInOneRun)
{
    for (int i = 0; i < 3; ++i)
        m_Server->queueMessage(kDevice, QStringLiteral("invite-user"), QStringLiteral("not a sealed message %1").arg(i));
    const auto queued = m_Server->queue(kDevice);
    ASSERT_EQ(queued.size(), 3);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    poller()->performTask();

    // Each acknowledgement raised the last id that the next poll sent.
    QStringList lastIds;
    for (const auto& request : commandRequests()) {
        if (request.command == QLatin1String("getMessage"))
            lastIds << request.plain.section(QStringLiteral("<lastmessageid>"), 1).section(QLatin1Char('<'), 0, 0);
    }
    EXPECT_EQ(lastIds, (QStringList{QStringLiteral("0"), QString::number(queued[0].id), QString::number(queued[1].id),
                                    QString::number(queued[2].id)}));
    EXPECT_EQ(sentCommands().count(QStringLiteral("deleteMessage")), 3);
    EXPECT_TRUE(m_Server->queue(kDevice).isEmpty());
    EXPECT_EQ(poller()->lastMessageID(), int(queued[2].id));
    for (const auto& message : queued)
        EXPECT_EQ(log.count(QStringLiteral("[Critical]"), {QStringLiteral("message %1").arg(message.id)}), 1);
}

// A server whose every answer holds one more message: one poll fetches a
// bounded number of them and ends, and the next poll is scheduled.
TEST_F(RegServerPollerTest, APollThatAlwaysFindsAnotherMessageEnds)
{
    answerPolls("<status>0</status><messageid>7</messageid><message>not a sealed message</message>");
    QmLogCapture log(QmLogCapture::eAdmitAll);
    const QDateTime before = QDateTime::currentDateTime();
    poller()->performTask();
    // Every poll request notes the contact in the network state.
    EXPECT_GE(CNetworkState::instance()->lastRegServerContact(), before);
    EXPECT_EQ(sentCommands().count(QStringLiteral("getMessage")), CRegServerPollerTask::kMaxMessagesPerPoll);
    EXPECT_TRUE(log.contains(QStringLiteral("poll ended after")));
    answerPolls(QByteArray());
}

TEST_F(RegServerPollerTest, WipeOutOrderMarksTheDeviceAndStartsTheWipeOutOnce)
{
    QSignalSpy wiped(poller(), SIGNAL(doDeviceWipeOut()));
    answerPolls("<status>-17</status>");
    poller()->performTask();
    poller()->performTask();
    EXPECT_TRUE(m_Login->isDeviceWipedOut());
    EXPECT_EQ(wiped.count(), 1);
    EXPECT_EQ(m_Login->task(CRegServer::eWipeOutTask).scheduleCount(), 1);
}

TEST_F(RegServerPollerTest, StoredInvitationsAreLoadedAndUnreadableOnesDropped)
{
    const QString good = CInvitation::wrapBody(QStringLiteral(
        "<Command>101</Command><SpaceURL>https://host.example/s</SpaceURL><SpaceKey>00</SpaceKey>"
        "<SpaceRights>1345</SpaceRights><GlobalSpaceID>SPACE0000000000000000000000000042</GlobalSpaceID>"));
    const quint32 registration = m_Login->registrationID();
    quint32 goodID = 0;
    quint32 badID = 0;
    ASSERT_TRUE(CDBAPI().insertInvitation(registration, 77, good, 0, &goodID));
    ASSERT_TRUE(CDBAPI().insertInvitation(registration, 78, QStringLiteral("<not a document"), 0, &badID));
    QSignalSpy loaded(poller(), SIGNAL(doGotNewInvitation(bool)));
    poller()->initServerPollerTask();

    const QSharedPointer<CInvitation> invitation = m_Login->getInvitation(goodID);
    ASSERT_FALSE(invitation.isNull());
    EXPECT_EQ(invitation->m_ServerMessageID, 77u);
    EXPECT_FALSE(invitation->m_Read);
    EXPECT_TRUE(m_Login->getInvitation(badID).isNull());
    CDBQuery rows = CDBAPI().getInvitations(registration);
    QList<quint32> left;
    while (rows.next())
        left << rows.getUInt(QStringLiteral("ID"));
    EXPECT_EQ(left, QList<quint32>{goodID});
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_FALSE(loaded.at(0).at(0).toBool());
}

TEST_F(RegServerPollerTest, DebugLevelIsTakenOnlyWithinNoneToDebug)
{
    // A log of its own in a child, so the test process keeps its message handler.
    QmTestDir dir;
    const QString path = dir.path();
    CRegServerPollerTask* task = poller();
    const QmChildRun run = qmRunInChild([path, task] {
        CLog log;
        if (!log.startWith(CPath(path), 2, CLog::eFile, CLog::eAppend, false))
            return 10;
        const struct
        {
            const char* debug;
            int level;
        } cases[] = {{"7", 2}, {"-1", 2}, {"4294967299", 2}, {"x", 2}, {"3", 3}, {"5", 3}, {"0", 0}};
        int code = 20;
        for (const auto& c : cases) {
            bool refresh = false;
            bool gotNew = false;
            task->processRegServerResult(QStringLiteral("<quillmere><status>0</status><debug>%1</debug></quillmere>")
                                             .arg(QLatin1String(c.debug)),
                                         refresh, gotNew);
            if (log.level() != c.level)
                return code;
            ++code;
        }
        return 0;
    });
    EXPECT_TRUE(run.succeeded()) << run.describe();
}
