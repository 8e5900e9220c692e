// The set-user-info task against the registration test server: what a
// publication sends and marks as published, a value edited while it is on
// the way, refusals, and the profile check cycle over the address book.

#include "InvitationTestSupport.h"
#include "QmTestSeams.h"
#include "RegServerCom/CSetUserInfoTask.h"
#include "core/CUserAddress.h"

// Runs the set-user-info task by hand against the registration test server and compares the
// requests it sent with the login data and address flags it leaves behind. SetUp gives login and
// settings the same language and no changed bits, so a first run has nothing to publish until a
// test edits something. Publication tests follow m_Changed and m_PubMod, which together tell what
// is still to be sent and how often it was accepted. Profile check tests insert marked
// address-book rows, load them into the user manager and then watch the marks and the next check
// time.
class SetUserInfoTaskTest : public InvitationTest
{
protected:
    void SetUp() override
    {
        InvitationTest::SetUp();
        // The tests count on these values: m_PubMod starts at 7 and rises with each accepted
        // publication, and user 500 is the own account that a profile check has to leave out.
        setLogin([](CLoginSharedData& d) {
            d.m_PubDataSecret = QStringLiteral("pds");
            d.m_Language = QStringLiteral("en");
            d.m_PubMod = 7;
            d.m_Changed = 0;
            d.m_UserID = 500;
        });
        ASSERT_TRUE(settings()->setSetting(int(ESetting::Language), "en"));
        // Requests made while the fixture was set up must not count as the task's.
        m_Server->clearRequests();
    }
    void TearDown() override
    {
        // The observer captures the fixture, so it has to be gone before the fixture is, even when
        // a test ends early.
        m_Server->setCommandObserver(nullptr);
        settings()->resetSetting(int(ESetting::Language));
        settings()->resetSetting(int(ESetting::UserProfileRefreshFreq));
        InvitationTest::TearDown();
    }

    CSetUserInfoTask* task() const { return m_Login->setUserInfoTask(); }
    // Later matches overwrite earlier ones, so the newest setinfo body wins; with no such request
    // the result is empty, which the tests read as "nothing published".
    QString lastSetInfo() const
    {
        QString body;
        for (const auto& request : commandRequests()) {
            if (request.command == QLatin1String("setinfo"))
                body = request.plain;
        }
        return body;
    }
    // An address-book entry of the current registration with a profile.
    quint32 addAddress(const QString& name, quint64 userID, quint64 pubMod, bool withProfile,
                       const QString& server = QStringLiteral("RegOne"))
    {
        // Without a profile the text stays empty, and userID and pubMod are not used.
        const QString profile = withProfile
            ? QStringLiteral("<?xml version=\"1.0\"?><Profile><UserID>%1</UserID><PrivMod>1</PrivMod>"
                             "<PubDataSecret>s</PubDataSecret><PubMod>%2</PubMod></Profile>")
                  .arg(userID)
                  .arg(pubMod)
            : QString();
        quint32 id = 0;
        // A failed insert is reported but does not stop the test; ASSERT macros cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(CDBAPI().insertAddress(m_Login->registrationID(), name, server, name + QStringLiteral("@example.org"),
                                           CUserAddress::A_CheckForModification, profile, &id));
        return id;
    }
    // Reads the stored row rather than the loaded address book. A missing row gives all bits set,
    // so a test for a cleared mark cannot pass by accident.
    static quint32 flagsOf(quint32 addressID)
    {
        CDBQuery row = CDBQuery::makeCachedQuery(QStringLiteral("SELECT AddressFlags FROM tbl_addressbook WHERE ID = ?"));
        row.bind(0, addressID);
        return row.execute() && row.next() ? row.getUInt(QStringLiteral("AddressFlags")) : 0xFFFFFFFFu;
    }
};

TEST_F(SetUserInfoTaskTest, PublicationSendsOnlyWhatChangedAndMarksItPublished)
{
    // The rows build on each other and must keep their order. "de" differs from the published "en"
    // and is sent, the third row finds "de" already published, and the last adds a mobile number
    // to an unchanged language.
    const struct
    {
        const char* what;
        const char* language;
        int changed;
        bool sent;
        bool withData;
    } cases[] = {
        {"nothing changed", "en", 0, false, false},
        {"language only", "de", 0, true, false},
        {"language changed back", "de", 0, false, false},
        {"mobile number", "de", CLoginSharedData::eChangedMobile, true, true},
    };
    quint64 pubMod = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Server->clearRequests();
        ASSERT_TRUE(settings()->setSetting(int(ESetting::Language), c.language));
        if (c.changed)
            m_Login->setProfileMobile(QStringLiteral("+49 170 1"), false);
        task()->performTask();
        const QString body = lastSetInfo();
        EXPECT_EQ(!body.isEmpty(), c.sent);
        // A new language alone goes out without the public user data; only an edited profile value
        // brings that block along.
        EXPECT_EQ(body.contains(QLatin1String("pubuserdata")), c.withData);
        EXPECT_FALSE(body.contains(QLatin1String("userbloblist")));
        // m_PubMod moves by one for each publication and stays put otherwise: 7, 8, 8, 9 over the
        // four rows.
        if (c.sent)
            ++pubMod;
        EXPECT_EQ(m_Login->data()->m_PubMod, pubMod);
        EXPECT_EQ(m_Login->data()->m_Language, QLatin1String(c.language));
        EXPECT_EQ(m_Login->data()->m_Changed, 0);
        // The task stays queued after each run, including those that had nothing to send.
        EXPECT_TRUE(task()->isQueued());
    }
}

TEST_F(SetUserInfoTaskTest, AValueEditedOnTheWayStaysChangedAndRefusalsKeepTheBits)
{
    m_Login->setProfileMobile(QStringLiteral("111"), false);
    // The user edits the number while the publication is sent.
    m_Server->setCommandObserver([this](const QString& command) {
        if (command == QLatin1String("setinfo"))
            m_Login->setProfileMobile(QStringLiteral("222"), false);
    });
    task()->performTask();
    // The publication carried "111", but the login holds "222" by the time the answer is handled.
    // Clearing the bit then would lose the second edit, so it stays set, while m_PubMod still goes
    // from 7 to 8 for the accepted request.
    EXPECT_EQ(m_Login->data()->m_Changed, int(CLoginSharedData::eChangedMobile));
    EXPECT_EQ(m_Login->getProfileMobile(), QStringLiteral("222"));
    EXPECT_EQ(m_Login->data()->m_PubMod, 8u);
    m_Server->setCommandObserver(nullptr);

    // Both refusals must leave the bit and m_PubMod as they were, so that the run after the loop
    // can publish the pending "222".
    for (int code : {-1014, -7}) {
        SCOPED_TRACE(code);
        m_Server->setPrimaryCode(QStringLiteral("setinfo"), code);
        task()->performTask();
        EXPECT_EQ(m_Login->data()->m_Changed, int(CLoginSharedData::eChangedMobile));
        EXPECT_EQ(m_Login->data()->m_PubMod, 8u);
    }
    task()->performTask();
    EXPECT_EQ(m_Login->data()->m_Changed, 0);

    // Without the public-data secret nothing is published.
    setLogin([](CLoginSharedData& d) { d.m_PubDataSecret.clear(); });
    m_Login->setProfileMobile(QStringLiteral("333"), false);
    // Earlier setinfo requests would otherwise still be found by lastSetInfo().
    m_Server->clearRequests();
    task()->performTask();
    EXPECT_TRUE(lastSetInfo().isEmpty());
}

TEST_F(SetUserInfoTaskTest, ProfileCheckAsksOnlyForKnownProfilesOfOthersAndClearsTheMarks)
{
    // One entry for each reason to ask or not: user 500 is the login itself, bob has no profile to
    // compare, and carol and dave are known others with versions 4 and 9.
    const quint32 own = addAddress(QStringLiteral("self"), 500, 3, true);
    const quint32 noProfile = addAddress(QStringLiteral("bob"), 0, 0, false);
    const quint32 carol = addAddress(QStringLiteral("carol"), 601, 4, true);
    const quint32 dave = addAddress(QStringLiteral("dave"), 602, 9, true);
    // The rows were inserted directly into the database, so the user manager has to load them
    // before the task can find them.
    userManager()->loadAddressBook();
    const auto lastChangeList = [this] {
        QString text;
        for (const auto& request : commandRequests()) {
            // Takes the text between the opening tag and the next "<", so
            // "<changelist>601:4,602:9</changelist>" gives "601:4,602:9".
            if (request.command == QLatin1String("getUserDataChangeList"))
                text = request.plain.section(QStringLiteral("<changelist>"), 1).section(QLatin1Char('<'), 0, 0);
        }
        return text;
    };

    // A failing server keeps the marks for a later try.
    m_Server->setPrimaryCode(QStringLiteral("getUserDataChangeList"), -2000);
    EXPECT_FALSE(task()->downloadUpdatedProfiles(QStringLiteral("RegOne"), {own, noProfile, carol, dave}));
    EXPECT_NE(flagsOf(carol) & CUserAddress::A_CheckForModification, 0u);

    // Besides 601 the reply holds an empty item, a word and a zero; none of them may make the call
    // fail.
    m_Server->setReply(QStringLiteral("getUserDataChangeList"), "<intresult>0</intresult><changelist>,601,x,0</changelist>");
    EXPECT_TRUE(task()->downloadUpdatedProfiles(QStringLiteral("RegOne"), {own, noProfile, carol, dave}));
    EXPECT_EQ(lastChangeList(), QStringLiteral("601:4,602:9"));
    // The marks also go from the entries that were not asked about, or those would come up again
    // in each cycle.
    for (quint32 id : {own, noProfile, carol, dave})
        EXPECT_EQ(flagsOf(id) & CUserAddress::A_CheckForModification, 0u) << id;
}

TEST_F(SetUserInfoTaskTest, ACycleWorksOffTheMarkedEntriesAndWaitsAtLeastFiveMinutes)
{
    for (int i = 0; i < 3; ++i)
        addAddress(QStringLiteral("user%1").arg(i), 700 + quint64(i), 1, true);
    userManager()->loadAddressBook();
    ASSERT_TRUE(settings()->setSetting(int(ESetting::UserProfileRefreshFreq), 60));
    // A time one second in the past makes the check due on the next run.
    CTestSeam::setNextCheckTime(*task(), QDateTime::currentDateTimeUtc().addSecs(-1));
    m_Server->setReply(QStringLiteral("getUserDataChangeList"), "<intresult>0</intresult><changelist></changelist>");

    // Taken before the runs, so it is a lower bound for the moment from which the next check is
    // counted.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    task()->performTask();
    // The first run handles the three entries with a single request but leaves the cycle open. The
    // next run finds nothing marked, closes the cycle and sets the time of the next one.
    EXPECT_TRUE(task()->isCheckDue());
    EXPECT_EQ(sentCommands().count(QStringLiteral("getUserDataChangeList")), 1);
    task()->performTask();
    EXPECT_FALSE(task()->isCheckDue());
    // A refresh setting of 60 s is taken as 300 s.
    EXPECT_GE(task()->nextCheckTime(), before.addSecs(300));
    // With the lower bound above, this pins the wait to 300 seconds plus the time the test itself
    // took.
    EXPECT_LE(task()->nextCheckTime(), QDateTime::currentDateTimeUtc().addSecs(300));

    // A changed address book starts the next cycle at once, whatever the interval says.
    m_Login->requestUserInfoUpdate();
    task()->performTask();
    EXPECT_TRUE(task()->isCheckDue());
    // Two in all: one from the first cycle and one from the run just made, so the run that closed
    // the first cycle sent none.
    EXPECT_EQ(sentCommands().count(QStringLiteral("getUserDataChangeList")), 2);
}
