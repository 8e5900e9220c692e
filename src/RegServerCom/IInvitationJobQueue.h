#pragma once

#include <QString>

#include "COverridable.h"

// An invitation to a Space that waits in the registration server's job
// queue until the registration client sends it.
struct CInvitationRequest
{
    quint32 spaceID = 0;
    QString inviteeUserName;
    QString inviteeRegServer;
    QString inviteeEmail;
    QString inviterName;
    QString text;
    quint32 rights = 0;
    bool ownInvitation = false; // to the user's own devices
    bool automatic = false;     // made by the program, not by the user
    bool inviteOwnDevices = false;
    bool ownInvitationFlag = false;
};

// The registration client's job queue for invitations; a test may put a
// queue of its own in place.
class IInvitationJobQueue : public COverridable<IInvitationJobQueue>
{
public:
    virtual ~IInvitationJobQueue() = default;

    // Stores the job; false when nothing was stored.
    virtual bool addInvitationJob(const CInvitationRequest& message) = 0;

    // The process's client's queue (CInvitationHooks).
    static IInvitationJobQueue& standard();
};
