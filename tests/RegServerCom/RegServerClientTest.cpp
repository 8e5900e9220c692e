/*
 * Drives a CRegServer through changes to its login record and compares three views of the result:
 * the status computed in memory, the row in the database, and the calls that reach the status
 * listener. Most tests start with registerLogin, which leaves a saved login of status 5, make a
 * change, and then read the row back through storedRecord or storedBytes. The listener is shared
 * through a global hook, so its count is set to 0 after the set-up steps where a test checks it.
 * Later tests look at the task objects instead, where counts of requests and schedules show what
 * was passed on.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QSharedDataPointer>
#include <QStringList>

#include "AccountTestSupport.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "RegServerCom/CLoginSharedData.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/ILoginStatusListener.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

// Tests compare calls with an exact number, so a doubled notification fails just as a missing one
// does.
class RegServerClientListener final : public ILoginStatusListener
{
public:
    bool loginStatusChanged() override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

// The login record as stored in the row.
static QSharedDataPointer<CLoginSharedData> storedRecord(quint32 registrationID)
{
    // Stays a default record when the row is missing, so a caller then sees default values and not
    // an error of its own.
    CLoginData record;
    CDBQuery query = CDBAPI().getRegistrations(registrationID);
    if (query.isActive() && query.next()) {
        // An EXPECT, since this helper returns a value and the fatal ASSERT macros need a void
        // function. A failed unpack marks the test as failed but the record is still returned.
        EXPECT_TRUE(record.unpackLoginData(query.getByteArray(QStringLiteral("LoginData")), nullptr));
    }
    return record.data();
}

// Reads the LoginData column without unpacking it, to show that a stored record did not change in
// any byte. A missing row gives an empty array, so two reads of a missing row compare equal.
static QByteArray storedBytes(quint32 registrationID)
{
    CDBQuery query = CDBAPI().getRegistrations(registrationID);
    return query.isActive() && query.next() ? query.getByteArray(QStringLiteral("LoginData")) : QByteArray();
}

// Refuses to give up the registration, as a server that still needs the device would.
class RegServerClientRefusing final : public CRegServer
{
protected:
    // With this answer resetDeviceRegistration has to return false and leave both memory and row
    // as they were.
    bool removeRegistration() override { return false; }
};

// Installs its own listener for the length of one test. The hook holds a pointer to a member, and
// GoogleTest creates a new fixture object for each test, so TearDown must clear the hook before
// that member is destroyed.
class RegServerClientTest : public AccountDatabaseTest
{
protected:
    void SetUp() override
    {
        AccountDatabaseTest::SetUp();
        ILoginStatusListener::setHook(&m_Listener);
    }
    void TearDown() override
    {
        ILoginStatusListener::setHook(nullptr);
        AccountDatabaseTest::TearDown();
    }

    // A registered, activated and saved login (status 5).
    static void registerLogin(CRegServer& server)
    {
        // Static and void, so that the ASSERTs below compile; a failing ASSERT leaves only this
        // helper and the calling test runs on. Device ID 7 and the shadow key are values that the
        // rollback test expects to find again.
        server.setUserName(QStringLiteral("kim"));
        server.setUserID(11);
        server.setDeviceID(7);
        server.setMD5Password(QStringLiteral("0123456789abcdef0123456789abcdef"));
        server.setAuthenticationCode(QStringLiteral("auth"));
        server.setShadowKey(QStringLiteral("shadow"));
        server.setActivated(true);
        server.setDefaultToLogin(false);
        // Creates the row that getRegistrationID later identifies; the tests read it back from the
        // database by that ID.
        ASSERT_TRUE(server.saveRegistrationData(false));
        ASSERT_EQ(server.getLoginStatus(), CRegServer::eLoggedIn);
    }

    RegServerClientListener m_Listener;
};


// The first matching condition decides: no device ID or password hash gives 0, not activated 1,
// wrong password 2, wiped out 4, disabled 3, expired 2, otherwise 5. With expired, disabled and
// wiped out all set the result is 4; without the wipe-out it is 3, and with expiry alone 2. The
// numbers therefore do not follow the order of the checks.
TEST_F(RegServerClientTest, StatusIsDerivedFromTheRecordInItsOrder)
{
    struct Case
    {
        const char* name;
        quint64 deviceID;
        const char* md5;
        bool activated, passwordWrong, loginExpired, userDisabled, wipedOut;
        int status;
    };
    const Case cases[] = {
        {"no device", 0, "h", true, true, true, true, true, 0},
        {"no password hash", 5, "", true, false, false, false, false, 0},
        {"not activated hides a wrong password", 5, "h", false, true, false, false, false, 1},
        {"wrong password hides every later flag", 5, "h", true, true, true, true, true, 2},
        {"wiped out beats disabled", 5, "h", true, false, true, true, true, 4},
        {"disabled", 5, "h", true, false, true, true, false, 3},
        {"expired", 5, "h", true, false, true, false, false, 2},
        {"logged in", 5, "h", true, false, false, false, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegServer server;
        // Sets the fields directly and not through the mark methods, so that a combination of
        // flags is in place in one step.
        server.modify([&](CLoginSharedData& d) {
            d.m_DeviceID = c.deviceID;
            d.m_MD5PassWd = QString::fromLatin1(c.md5);
            d.m_Activated = c.activated;
            d.m_PasswordWrong = c.passwordWrong;
            d.m_LoginExpired = c.loginExpired;
            d.m_UserDisabled = c.userDisabled;
            d.m_DeviceWipedOut = c.wipedOut;
        });
        EXPECT_EQ(server.getLoginStatus(), c.status);
        // A valid login is wider than being logged in: disabled (3) and wiped out (4) count too,
        // while 0, 1 and 2 do not.
        EXPECT_EQ(server.hasValidLogin(), c.status == 5 || c.status == 3 || c.status == 4);
    }
}

// Each row makes one change twice. The first call must alter the status, reach the database and
// notify once; the second shows which changes are skipped when the value is already set.
TEST_F(RegServerClientTest, GuardedChangesSaveOnceAndNotify)
{
    struct Case
    {
        const char* name;
        std::function<void(CRegServer&)> change;
        // Receives the record read back from the database, so a change made only in memory does
        // not pass.
        std::function<bool(const CLoginSharedData&)> applied;
        int status;
    };
    const Case cases[] = {
        {"not activated", [](CRegServer& s) { s.markNotActivated(); },
         [](const CLoginSharedData& r) { return !r.m_Activated; }, 1},
        {"password wrong", [](CRegServer& s) { s.markPasswordWrong(true, QStringLiteral("new shadow")); },
         [](const CLoginSharedData& r) { return r.m_PasswordWrong && r.m_ShadowKey == QStringLiteral("new shadow"); },
         2},
        {"login expired", [](CRegServer& s) { s.markLoginExpired(true); },
         [](const CLoginSharedData& r) { return r.m_LoginExpired; }, 2},
        {"user disabled", [](CRegServer& s) { s.markUserDisabled(true); },
         [](const CLoginSharedData& r) { return r.m_UserDisabled; }, 3},
        {"device wiped out", [](CRegServer& s) { s.markDeviceWipedOut(); },
         [](const CLoginSharedData& r) { return r.m_DeviceWipedOut; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row keeps the flags apart; otherwise an earlier wrong password (2)
        // would hide the disabled flag (3).
        CRegServer server;
        registerLogin(server);
        m_Listener.calls = 0;

        c.change(server);
        EXPECT_EQ(server.getLoginStatus(), c.status);
        EXPECT_TRUE(c.applied(*storedRecord(server.getRegistrationID())));
        EXPECT_EQ(m_Listener.calls, 1);

        // Asked again with the value it already has: neither saved nor notified
        // (except the activation flag, which is always written).
        const QByteArray before = storedBytes(server.getRegistrationID());
        c.change(server);
        // Wrapped in a QByteArray because == on two plain char pointers compares addresses and not
        // text. For this row the count goes from 1 to 2 and the bytes are not compared.
        const bool alwaysWrites = QByteArray(c.name) == "not activated";
        EXPECT_EQ(m_Listener.calls, alwaysWrites ? 2 : 1);
        if (!alwaysWrites) {
            EXPECT_EQ(storedBytes(server.getRegistrationID()), before);
        }
    }
}

// A change whose save fails must leave no trace: status, device ID, shadow key and row keep their
// values, the transaction is closed and the listener hears nothing.
TEST_F(RegServerClientTest, FailedSaveRollsBackAndNotifiesNothing)
{
    const std::function<void(CRegServer&)> changes[] = {
        [](CRegServer& s) { s.markNotActivated(); },
        [](CRegServer& s) { s.markPasswordWrong(true, QStringLiteral("x")); },
        [](CRegServer& s) { s.markLoginExpired(true); },
        [](CRegServer& s) { s.markUserDisabled(true); },
        [](CRegServer& s) { s.markDeviceWipedOut(); },
        [](CRegServer& s) { EXPECT_FALSE(s.resetDeviceRegistration(true)); },
    };
    int index = 0;
    for (const auto& change : changes) {
        SCOPED_TRACE(index++);
        CRegServer server;
        registerLogin(server);
        // Taken before the user name is cleared, so it holds the last record that could be saved.
        const QByteArray before = storedBytes(server.getRegistrationID());
        // A record without a user name cannot be saved.
        server.setUserName(QString());
        m_Listener.calls = 0;
        change(server);
        EXPECT_EQ(server.getLoginStatus(), CRegServer::eLoggedIn);
        // Device ID and shadow key are checked besides the status because resetting the
        // registration or passing a new shadow key touches them as well.
        EXPECT_EQ(server.getDeviceID(), 7u);
        EXPECT_EQ(server.getShadowKey(), QStringLiteral("shadow"));
        EXPECT_FALSE(server.isInTransaction());
        EXPECT_EQ(m_Listener.calls, 0);
        EXPECT_EQ(storedBytes(server.getRegistrationID()), before);
    }
}

// Both flags lead to status 2, so getting back to 5 takes the removal of both. A single
// markPasswordWrong(false) has to clear the expiry set before it, in memory and in the row. A null
// shadow key means that no new one is given, so the old one stays.
TEST_F(RegServerClientTest, PasswordRightAgainClearsTheExpiryAndKeepsANullShadowKey)
{
    CRegServer server;
    registerLogin(server);
    server.markLoginExpired(true);
    server.markPasswordWrong(true, QString());
    EXPECT_EQ(server.getShadowKey(), QStringLiteral("shadow"));
    server.markPasswordWrong(false, QString());
    EXPECT_EQ(server.getLoginStatus(), CRegServer::eLoggedIn);
    EXPECT_FALSE(storedRecord(server.getRegistrationID())->m_LoginExpired);
}

// The second mark finds the flag already set and adds no request. The total and the count for the
// name with the registration ID are both 1, which rules out a request under some other name.
TEST_F(RegServerClientTest, WipeOutHandsTheRegistrationToTheWipeOutTask)
{
    CRegServer server;
    registerLogin(server);
    server.markDeviceWipedOut();
    server.markDeviceWipedOut();
    EXPECT_EQ(server.task(CRegServer::eWipeOutTask).requestCount(), 1);
    EXPECT_EQ(server.task(CRegServer::eWipeOutTask)
                  .requestCount(QStringLiteral("wipe-out %1").arg(server.getRegistrationID())),
        1);
}

TEST_F(RegServerClientTest, ResetDeviceRegistration)
{
    {
        SCOPED_TRACE("registered: the device and user are forgotten");
        RegServerForgotten server;
        registerLogin(server);
        m_Listener.calls = 0;
        EXPECT_TRUE(server.resetDeviceRegistration(true));
        // Runs the same checks on the record in memory and on the one read from the row, so the
        // two cannot differ in these fields.
        for (const QSharedDataPointer<CLoginSharedData>& record :
             {server.data(), storedRecord(server.getRegistrationID())}) {
            EXPECT_EQ(record->m_DeviceID, 0u);
            EXPECT_EQ(record->m_UserID, 0u);
            EXPECT_TRUE(record->m_AuthenticationCode.isEmpty());
            EXPECT_TRUE(record->m_ShadowKey.isEmpty());
            // registerLogin set this to false, so true can only come from the argument of
            // resetDeviceRegistration.
            EXPECT_TRUE(record->m_DefaultToLogin);
            EXPECT_FALSE(record->m_Activated);
            EXPECT_FALSE(record->m_PasswordWrong);
        }
        EXPECT_EQ(server.getLoginStatus(), CRegServer::eNotRegistered);
        // Several fields change, but they are reported as one status change.
        EXPECT_EQ(m_Listener.calls, 1);
    }
    {
        SCOPED_TRACE("the server refuses: nothing changes");
        RegServerClientRefusing server;
        registerLogin(server);
        const QByteArray before = storedBytes(server.getRegistrationID());
        EXPECT_FALSE(server.resetDeviceRegistration(true));
        EXPECT_EQ(server.getLoginStatus(), CRegServer::eLoggedIn);
        EXPECT_EQ(storedBytes(server.getRegistrationID()), before);
    }
    {
        SCOPED_TRACE("unregistered: only the default-to-login flag, without a notification");
        CRegServer server;
        server.setUserName(QStringLiteral("lee"));
        server.setDefaultToLogin(true);
        ASSERT_TRUE(server.saveRegistrationData(false));
        m_Listener.calls = 0;
        const QByteArray before = storedBytes(server.getRegistrationID());
        // The flag is already true, so the call succeeds and the stored bytes stay the same; only
        // the following call with false alters the row.
        EXPECT_TRUE(server.resetDeviceRegistration(true));
        EXPECT_EQ(storedBytes(server.getRegistrationID()), before);
        EXPECT_TRUE(server.resetDeviceRegistration(false));
        EXPECT_FALSE(storedRecord(server.getRegistrationID())->m_DefaultToLogin);
        EXPECT_EQ(m_Listener.calls, 0);
    }
}

// Every task is queued before the call, so a false in the table means that onNetworkOnline has to
// take the task out of the queue. With status 3 the poller stays queued and the four others do
// not; with status 1 or 2 none of the five stays.
TEST_F(RegServerClientTest, NetworkOnlineWakesTheTasksTheStatusAllows)
{
    struct Case
    {
        int status;
        bool poller, others;
    };
    const Case cases[] = {{5, true, true}, {3, true, false}, {4, true, false}, {1, false, false}, {2, false, false}};
    const CRegServer::ETask others[] = {CRegServer::eSendMessageTask, CRegServer::eInvitationSenderTask,
                                        CRegServer::eRegRepoTask, CRegServer::eSetUserInfoTask};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CRegServer server;
        server.setLogin(3, QStringLiteral("kim"), QStringLiteral("reg.example"), c.status);
        // Confirms that setLogin set the record so that the status derived from it is the one
        // asked for.
        ASSERT_EQ(server.getLoginStatus(), c.status);
        for (int i = 0; i < CRegServer::eTaskCount; ++i)
            server.task(CRegServer::ETask(i)).scheduleAsap(0);
        server.onNetworkOnline();
        EXPECT_EQ(server.task(CRegServer::ePollerTask).isQueued(), c.poller);
        for (CRegServer::ETask task : others)
            EXPECT_EQ(server.task(task).isQueued(), c.others) << server.task(task).name().toStdString();
        // Tasks the network does not concern stay as they were.
        EXPECT_TRUE(server.task(CRegServer::eRebalanceTask).isQueued());
    }
}

// requestCount tells how many requests a task was handed, scheduleCount how often it was woken. An
// empty server name and the name of another server must raise neither.
TEST_F(RegServerClientTest, RequestsReachTheirTasks)
{
    CRegServer server;
    server.setRegServerName(QStringLiteral("RegOne"));
    server.onRegServerRequestFailed(QString());
    server.onRegServerRequestFailed(QStringLiteral("RegTwo"));
    EXPECT_EQ(server.task(CRegServer::eRebalanceTask).requestCount(), 0);
    EXPECT_EQ(server.task(CRegServer::eRebalanceTask).scheduleCount(), 0);
    server.onRegServerRequestFailed(QStringLiteral("RegOne"));
    EXPECT_EQ(server.task(CRegServer::eRebalanceTask).requestCount(QStringLiteral("rebalance")), 1);
    EXPECT_EQ(server.task(CRegServer::eRebalanceTask).scheduleCount(), 1);
    // The rebalance run's own failing requests do not wake it again at once.
    server.onRegServerRequestFailed(QStringLiteral("RegOne"));
    // The second failure is recorded, giving 2 requests, while the schedule count stays at 1.
    EXPECT_EQ(server.task(CRegServer::eRebalanceTask).requestCount(QStringLiteral("rebalance")), 2);
    EXPECT_EQ(server.task(CRegServer::eRebalanceTask).requestCount(), 2);
    EXPECT_EQ(server.task(CRegServer::eRebalanceTask).scheduleCount(), 1);

    server.requestUserInfoUpdate();
    EXPECT_EQ(server.task(CRegServer::eSetUserInfoTask).requestCount(QStringLiteral("refresh-profiles")), 1);
    EXPECT_EQ(server.task(CRegServer::eSetUserInfoTask).requestCount(), 1);
    EXPECT_TRUE(server.task(CRegServer::eSetUserInfoTask).isQueued());
}

// A wrong password calls for the dialog, a disabled user does not. The argument decides whether a
// missing profile counts: with RequireProfile set, true asks for the dialog until a profile is
// saved, and false ignores the profile.
TEST_F(RegServerClientTest, LoginDialogNeededUntilLoggedInWithAProfile)
{
    CRegServer server;
    EXPECT_TRUE(server.needsLoginDialog(false)); // no stored registration
    registerLogin(server);
    EXPECT_FALSE(server.needsLoginDialog(true));
    server.markPasswordWrong(true, QString());
    EXPECT_TRUE(server.needsLoginDialog(false));
    server.markPasswordWrong(false, QString());
    server.markUserDisabled(true);
    EXPECT_FALSE(server.needsLoginDialog(false));

    ASSERT_TRUE(settings()->setSetting(static_cast<int>(ESetting::RequireProfile), true));
    EXPECT_TRUE(server.needsLoginDialog(true));
    EXPECT_FALSE(server.needsLoginDialog(false));
    CUserProfile profile;
    profile.name = QStringLiteral("Kim");
    profile.email = QStringLiteral("kim@example.com");
    ASSERT_TRUE(server.updateProfile(profile));
    EXPECT_FALSE(server.needsLoginDialog(true));
}

// With no hook installed the change is counted in the server itself. The result of 1 also shows
// that registerLogin adds nothing to the count, although it sets the activation flag and saves.
TEST_F(RegServerClientTest, StatusChangesWithoutAListenerAreCounted)
{
    ILoginStatusListener::setHook(nullptr);
    CRegServer server;
    registerLogin(server);
    server.markUserDisabled(true);
    EXPECT_EQ(server.unheardStatusChanges(), 1);
}
