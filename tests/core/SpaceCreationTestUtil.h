#pragma once

// A Space manager with one hosting server, a scripted hosting server and
// registration job queue, and a Spaces folder of its own: the set-up of the
// creation, joining and removal tests.

#include <QMutex>
#include <QMutexLocker>

#include "ServerTestUtil.h"
#include "SpaceLifecycleTestUtil.h"
#include "UserDirectoryStandIn.h"
#include "core/CHistory.h"
#include "core/CSpaceInvitation.h"
#include "core/CUserManager.h"
#include "core/IHostSpaceTransfer.h"
#include "RegServerCom/IInvitationJobQueue.h"

// Scripted answers of the hosting server for creating and deleting Spaces.
// Stands in until the transfer layer's host transfer reaches the hosting
// test server.
class HostTransferStandIn : public IHostSpaceTransfer
{
public:
    HostTransferStandIn() { IHostSpaceTransfer::setHook(this); }
    ~HostTransferStandIn() override { IHostSpaceTransfer::setHook(nullptr); }
    HostTransferStandIn(const HostTransferStandIn&) = delete;
    HostTransferStandIn& operator=(const HostTransferStandIn&) = delete;

    ATransfer createSpace(const CHostCreateSpaceRequest& request, CTransferUrl* spaceURL) override
    {
        QMutexLocker locker(&m_Mutex);
        creates << request.spaceName;
        if (!createResult.isError())
            *spaceURL = CTransferUrl(createdURL);
        return createResult;
    }
    ATransfer deleteSpace(const CTransferUrl& spaceURL) override
    {
        QMutexLocker locker(&m_Mutex);
        deletes << spaceURL.asString();
        return deleteResult;
    }

    ATransfer createResult;
    ATransfer deleteResult;
    QByteArray createdURL = "https://42@host.example/spaces/new";
    QStringList creates;
    QStringList deletes;

private:
    QMutex m_Mutex;
};

// The registration client's invitation queue, read by the tests.
class InvitationQueueStandIn : public IInvitationJobQueue
{
public:
    InvitationQueueStandIn() { IInvitationJobQueue::setOverride(this); }
    ~InvitationQueueStandIn() override { IInvitationJobQueue::setOverride(nullptr); }
    InvitationQueueStandIn(const InvitationQueueStandIn&) = delete;
    InvitationQueueStandIn& operator=(const InvitationQueueStandIn&) = delete;

    bool addInvitationJob(const CInvitationRequest& message) override
    {
        QMutexLocker locker(&m_Mutex);
        jobs << message;
        return true;
    }

    QList<CInvitationRequest> jobs;

private:
    QMutex m_Mutex;
};

class SpaceCreationTest : public ServerTest
{
protected:
    // An invitation from bob to a Space on a log-page server.
    static CSpaceInvitation invitation(const QByteArray& globalID, const QString& name)
    {
        CSpaceInvitation inv;
        inv.SpaceURL = CTransferUrl(QStringLiteral("kx2://9@host.example/log"));
        inv.GlobalSpaceID = globalID;
        inv.SpaceName = name;
        inv.OriginalName = name;
        inv.SpaceKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
        inv.SpaceRights = QStringLiteral("1345");
        inv.CreatorUserName = QStringLiteral("bob");
        inv.CreatorRegServer = QStringLiteral("reg.example");
        return inv;
    }

    void SetUp() override
    {
        ServerTest::SetUp();
        ServerSeed seed;
        seed.logPageSize = 4096;
        seed.flags = 0x8; // clients use https
        m_ServerID = insertServerRow(seed);
        spaceManager()->loadServers();
        userManager()->loadAddressBook();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        for (quint32 id : spaceManager()->getSpaceIDs())
            spaceManager()->forgetSpace(id);
        // The history keeps rows by ID in memory: the next case's database
        // gives the same IDs to other rows.
        history()->closeHistory();
        ServerTest::TearDown();
    }

    QString spacesFolder() const { return m_Dir.filePath(QStringLiteral("Spaces")); }

    static int rowCount(const QString& table, const QString& condition = QStringLiteral("1"))
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition));
        EXPECT_TRUE(query.execute());
        return query.next() ? query.value(0).toInt() : -1;
    }

    // A member of the Space by name: its address-book entry is made unless
    // the address book has it already (the login's own entry does).
    static quint32 addMember(quint32 spaceID, const QString& regName, quint32 rights)
    {
        // The test's own names: plain letters.
        CDBQuery find = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT ID FROM tbl_addressbook WHERE RegistrationID = %1 AND UserRegName = '%2'")
                .arg(kRegistrationID)
                .arg(regName));
        quint32 addressID = 0;
        if (find.execute() && find.next())
            addressID = find.value(0).toUInt();
        CDBAPI api;
        if (addressID == 0) {
            EXPECT_TRUE(api.insertAddress(kRegistrationID, regName, QStringLiteral("reg.example"),
                regName + QStringLiteral("@example.com"), 0, QString(), &addressID));
        }
        quint32 userID = 0;
        EXPECT_TRUE(api.insertUser(spaceID, addressID, 0, QDateTime::currentDateTimeUtc(), rights, &userID));
        return userID;
    }

    // Makes the login the Space's local member with one device.
    static void addLocalMember(CSpace& space, quint32 rights)
    {
        const quint32 userID = addMember(space.getSpaceID(), userName(), rights);
        quint32 deviceID = 0;
        EXPECT_TRUE(CDBAPI().insertDevice(userID, QStringLiteral("L%1").arg(space.getSpaceID(), 31, 10, QLatin1Char('0')), 0, 1,
            QDateTime::currentDateTimeUtc(), 1, QStringLiteral("desk"), QStringLiteral("linux"), &deviceID));
        EXPECT_TRUE(space.loadMembers());
        space.record().LocalUser = userID;
        space.record().LocalDevice = deviceID;
        EXPECT_TRUE(setColumn(space.getSpaceID(), QStringLiteral("LocalUser"), userID));
        EXPECT_TRUE(setColumn(space.getSpaceID(), QStringLiteral("LocalDevice"), deviceID));
    }

    QmTestDir m_Dir;
    LifecycleXdgGuard m_Xdg {m_Dir};
    LifecycleSettingGuard m_SpacesPath {ESetting::SpacesPath, m_Dir.filePath(QStringLiteral("Spaces"))};
    UserDirectoryStandIn m_Directory;
    HostTransferStandIn m_Host;
    InvitationQueueStandIn m_Invitations;
    quint32 m_ServerID = 0;
};
