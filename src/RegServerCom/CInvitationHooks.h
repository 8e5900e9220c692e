#pragma once

#include "core/IInvitationJobQueue.h"
#include "core/IInvitationStore.h"
#include "core/ISpaceNotices.h"

class CRegServer;

// What the Space layer asks of the registration client's invitation work:
// queuing the invitations made with a new Space, the received invitations a
// Space is joined from, and the notices when a Space is deleted or left.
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

    // Registers the hooks of the process's client.
    static void registerHook();

private:
    CRegServer* m_RegServer;
};
