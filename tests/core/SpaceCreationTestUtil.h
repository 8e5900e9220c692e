#pragma once

// A Space manager with one hosting server, a scripted hosting server and
// registration job queue, and a Spaces folder of its own: the set-up of the
// creation, joining and removal tests.

#include <QMutex>
#include <QMutexLocker>

#include "ServerTestUtil.h"
#include "SpaceLifecycleTestUtil.h"
#include "UserDirectoryStandIn.h"
#include "core/CCreateNewSpace.h"
#include "core/CUserManager.h"
#include "core/IHostSpaceTransfer.h"
#include "core/IInvitationJobQueue.h"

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
    InvitationQueueStandIn() { IInvitationJobQueue::setHook(this); }
    ~InvitationQueueStandIn() override { IInvitationJobQueue::setHook(nullptr); }
    InvitationQueueStandIn(const InvitationQueueStandIn&) = delete;
    InvitationQueueStandIn& operator=(const InvitationQueueStandIn&) = delete;

    bool addInvitationJob(const CInvitationMessage& message) override
    {
        QMutexLocker locker(&m_Mutex);
        jobs << message;
        return true;
    }

    QList<CInvitationMessage> jobs;

private:
    QMutex m_Mutex;
};

class SpaceCreationTest : public ServerTest
{
protected:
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

    QmTestDir m_Dir;
    LifecycleXdgGuard m_Xdg {m_Dir};
    LifecycleSettingGuard m_SpacesPath {ESetting::SpacesPath, m_Dir.filePath(QStringLiteral("Spaces"))};
    UserDirectoryStandIn m_Directory;
    HostTransferStandIn m_Host;
    InvitationQueueStandIn m_Invitations;
    quint32 m_ServerID = 0;
};
