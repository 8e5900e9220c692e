#pragma once

#include "RegServerCom/IInvitationJobQueue.h"
#include "RegServerCom/IInvitationStore.h"
#include "core/ISpaceNotices.h"

class CRegServer;

// The registration client's invitation work that the floors around it ask
// for: queuing the invitations made with a new Space, the received
// invitations a Space is joined from (both for the floors above, as the
// standard queue and store), and the notices when a Space is deleted or left
// (core's hook).
class CInvitationHooks : public IInvitationJobQueue, public IInvitationStore, public ISpaceNotices
{
public:
    explicit CInvitationHooks(CRegServer* regServer);

    bool addInvitationJob(const CInvitationRequest& request) override;
    QList<quint32> invitationIDs() override;
    bool getInvitation(quint32 invitationID, CSpaceInvitation* invitation, int* type) override;
    bool deleteInvitation(quint32 invitationID) override;
    bool sendSpaceDeleted(quint32 spaceID, const QString& userName, const QString& regServerName) override;
    bool sendKickUser(quint32 spaceID) override;

    // The one object of the process's client.
    static CInvitationHooks& instance();
    // Registers core's hook with the process's client.
    static void registerHook();

private:
    CRegServer* m_RegServer;
};
