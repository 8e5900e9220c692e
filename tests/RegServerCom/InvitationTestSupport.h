/*
 * Gives each test a logged-in client for alice, two peers whose messages can be read, and helpers
 * that seed Spaces and jobs and look at the results. SetUp leaves the task threads stopped, so a
 * test can first fill the job table and then call startThreads. A job made by inviteJob shows up
 * in jobRows, travels to the test server once the sender runs, and is read back with
 * readDeviceMessage and parseArmoured. The hooks, the login and the network state are shared by
 * the whole process, so SetUp sets them anew and TearDown puts the hooks back.
 */
#pragma once

// The invitation tests run the registration client against the registration
// test server with the program's database, a Space loaded from its row with
// its members, and the task threads that run the invitation sender.

#include <QCoreApplication>
#include <QSignalSpy>

#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "QmLogCapture.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CInvitationMessage.h"
#include "RegServerCom/CInvitationSenderTask.h"
#include "RegServerCom/CRejectMessage.h"
#include "RegTestSupport.h"
#include "core/CHistory.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CTask.h"
#include "core/CTaskManager.h"
#include "core/CUserManager.h"
#include "core/IAccountStateHook.h"
#include "core/IAppStateHook.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CSBaseKey.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

// The client runs and its background work is enabled.
class InvitationAppState : public IAppStateHook
{
public:
    bool isRunning() const override { return true; }
    bool spaceTasksEnabled() const override { return true; }
};

class InvitationTest : public RegTransportTest
{
protected:
    // Any value but 0 would do, as 0 is what the tests and TearDown use for being logged out.
    static constexpr quint32 kRegistration = 7;
    static constexpr quint64 kBobDevice = 301;
    static constexpr quint64 kCarolDevice = 302;
    static constexpr const char* kAliceDevice = "DEVICE00000000000000000000000001";

    void SetUp() override
    {
        RegTransportTest::SetUp();
        // The three hooks are saved before any is replaced; otherwise TearDown would put the
        // test's own hooks back.
        m_PreviousLogin = ILoginDataHook::hook();
        m_PreviousAccount = IAccountStateHook::hook();
        m_PreviousApp = IAppStateHook::hook();
        CRegServer::registerHook();
        IAppStateHook::setHook(&m_AppState);
        m_Login->setLogin(kRegistration, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        // The client under test and the one regServer() returns both get the same login, so code
        // that goes through either sees alice.
        regServer()->setLogin(kRegistration, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
        CNetworkState::instance()->setRegserverState(CNetworkStateTypes::eRegServerReachable);
        // Closing first lets initHistory start afresh, whatever an earlier test left open.
        history()->closeHistory();
        history()->initHistory();
        userManager()->loadAddressBook();
        taskManager()->setShutdownWait(10, 2000);
        taskManager()->createQueues();
        addPeer(QStringLiteral("bob"), kBobDevice, QStringLiteral("bob@example.org"));
        addPeer(QStringLiteral("carol"), kCarolDevice, QStringLiteral("carol@example.org"));
        QCoreApplication::processEvents();
    }

    // The threads stop first, because running tasks still use the Spaces, the history, the login
    // and the hooks that are taken away below.
    void TearDown() override
    {
        stopThreads();
        history()->closeHistory();
        for (quint32 id : qAsConst(m_Spaces))
            spaceManager()->forgetSpace(id);
        regServer()->setLogin(0, QString(), QString(), 0);
        QCoreApplication::processEvents();
        ILoginDataHook::setHook(m_PreviousLogin);
        IAccountStateHook::setHook(m_PreviousAccount);
        // This hook points to m_AppState, a member of the fixture, so it must be replaced before
        // the fixture is destroyed.
        IAppStateHook::setHook(m_PreviousApp);
        RegTransportTest::TearDown();
    }

    void startThreads() { taskManager()->startThreads(); }
    // The server answers "getdeviceid" with this code (0: its own answer again).
    void deviceIdAnswers(int code)
    {
        // For example -2 gives the reply "<id>-2</id>". The reply stays until it is set again.
        m_Server->setReply(QStringLiteral("getdeviceid"),
                           code == 0 ? QByteArray() : "<id>" + QByteArray::number(code) + "</id>");
    }
    void stopThreads()
    {
        // Tasks are cancelled before the threads are asked to end, and shutdown is skipped if a
        // test never started any. New queues are made afterwards, so tasks can be scheduled again.
        CTask::cancelAll();
        if (taskManager()->hasRunningThreads() != 0)
            taskManager()->shutdownTasks(true);
        taskManager()->createQueues();
    }

    // A user of the test server with one device whose key this process holds,
    // so that the test can read what was sent to it.
    void addPeer(const QString& name, quint64 device, const QString& email)
    {
        // The account has to exist before a device can be added to it. The key name is built from
        // the device and the server name, which ties the key pair to this one device.
        m_Server->addAccount(name, email);
        const auto keys = regTestPublicKeys(makeKeyName(device, QStringLiteral("RegOne")));
        m_Server->addDevice(name, device, keys.first, keys.second);
    }

    // A Space loaded from its row; alice is its owner member unless ownerless.
    QSharedPointer<CSpace> makeSpace(const QString& name, const QByteArray& globalID, bool withOwner = true,
                                     quint32 phase = CSpace::P_ACTIVE)
    {
        // URL and key are stored encrypted for alice, the way the client expects to find them in
        // the row. The key is turned into Base64 before it is encrypted.
        const QByteArray url = encryptForAlice("https://42@host.example:8443/spaces/abc");
        const QByteArray key = encryptForAlice(QByteArray("0123456789abcdef0123456789abcdef").toBase64());
        quint32 id = 0;
        bool duplicate = false;
        // Checks here are EXPECT, since the ASSERT macros of GoogleTest cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(CDBAPI().insertSpace(&id, &duplicate, kRegistration, phase, 0, 0, 0, name, url, globalID,
                                         QStringLiteral("/home/alice/Spaces/") + name, QString(), 3600, key, 17,
                                         QByteArray("DEPOT000000000000000000000000001"), 2000,
                                         QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC), 3));
        if (withOwner) {
            // alice owns the Space from this device.
            const quint32 owner = insertMember(id, QStringLiteral("alice"), 0xFFF, CSpaceUser::U_ACTIVE);
            quint32 device = 0;
            EXPECT_TRUE(CDBAPI().insertDevice(owner, QString::fromLatin1(kAliceDevice), 0, quint32(kDevice),
                                              QDateTime::currentDateTimeUtc(), 1, QStringLiteral("desk"),
                                              QStringLiteral("linux"), &device));
            // These columns refer to the member and device rows, so those had to be inserted first
            // to have IDs.
            EXPECT_TRUE(CDBAPI().setSpaceColumn(id, QStringLiteral("SpaceOwner"), owner));
            EXPECT_TRUE(CDBAPI().setSpaceColumn(id, QStringLiteral("SpaceCreator"), owner));
            EXPECT_TRUE(CDBAPI().setSpaceColumn(id, QStringLiteral("LocalUser"), owner));
            EXPECT_TRUE(CDBAPI().setSpaceColumn(id, QStringLiteral("LocalDevice"), device));
        }
        // The Space is loaded only now, after all columns are written, because it takes its owner
        // and local user from the row as read here.
        auto space = QSharedPointer<CSpace>::create(id);
        CDBQuery row = CDBAPI().getSpace(id);
        EXPECT_TRUE(row.next());
        EXPECT_TRUE(space->loadFromDB(row));
        EXPECT_TRUE(space->loadMembers());
        spaceManager()->addSpace(space);
        // Remembered for TearDown, and for tests, which take the ID of the newest Space from the
        // end of this list.
        m_Spaces << id;
        return space;
    }

    static quint32 insertMember(quint32 spaceID, const QString& name, quint32 rights, int status)
    {
        // The user row refers to an address book entry, so the address is added, or found if it is
        // already there, before the user.
        quint32 addressID = 0;
        EXPECT_TRUE(userManager()->addOrUpdateAddress(name, QStringLiteral("RegOne"), name + QStringLiteral("@example.org"),
                                                      0, &addressID));
        quint32 userID = 0;
        EXPECT_TRUE(CDBAPI().insertUser(spaceID, addressID, status, QDateTime::currentDateTimeUtc(), rights, &userID));
        return userID;
    }

    static QByteArray encryptForAlice(const QByteArray& plain)
    {
        QByteArray out;
        EXPECT_TRUE(CUserDataCrypter(QStringLiteral("alice")).encrypt(plain, out));
        return out;
    }

    // The rows of tbl_regservermessage: ID and kind.
    static QList<QPair<quint32, int>> jobRows()
    {
        QList<QPair<quint32, int>> rows;
        // Sorted by ID, so rows appear in the order they were stored and tests can pick them by
        // index. The query is made anew for every call, which suits the polling in qmWaitFor.
        CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID, MessageType FROM tbl_regservermessage ORDER BY ID"));
        query.execute();
        while (query.next())
            rows << qMakePair(query.getUInt(QStringLiteral("ID")), query.getInt(QStringLiteral("MessageType")));
        return rows;
    }

    // An invitation job to a user's registered devices.
    static QSharedPointer<CInvitationMessage> inviteJob(quint32 spaceID, const QString& user, int rights = 0x541)
    {
        auto job = QSharedPointer<CInvitationMessage>::create(spaceID, 0);
        job->invUserName = user;
        job->invUserRights = rights;
        job->invMessage = QStringLiteral("Join us");
        // Sends to the devices the user has registered; the jobs that tests build by e-mail
        // address leave this unset.
        job->invRegisteredDevices = true;
        return job;
    }

    // The armoured document of a message as the device reads it.
    static QString readDeviceMessage(const QmRegTestServer::Message& message)
    {
        // An empty string means that the message could not be decrypted with a key this process
        // holds.
        CSVarbin plain;
        if (!XRGMStore().decryptMessage(message.text.toUtf8().constData(), CSBaseKey::defaultPassPhrase(), plain))
            return QString();
        return QString::fromUtf8(QByteArray(plain.chars(), int(plain.length())));
    }

    // The parsed invitation inside an armoured document.
    static bool parseArmoured(const QString& armoured, CInvitation* invitation)
    {
        QString body;
        // If unarmouring fails, setDocument is not called and the invitation stays as it was.
        return CInvitation::unarmour(armoured, &body) && invitation->setDocument(CInvitation::wrapBody(body));
    }

    InvitationAppState m_AppState;
    // The hooks found at SetUp, kept only to be put back; the fixture does not own them.
    ILoginDataHook* m_PreviousLogin = nullptr;
    IAccountStateHook* m_PreviousAccount = nullptr;
    IAppStateHook* m_PreviousApp = nullptr;
    QList<quint32> m_Spaces;
};
