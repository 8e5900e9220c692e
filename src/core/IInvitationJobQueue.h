#pragma once

#include <QString>

#include "CHook.h"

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

// The registration client's job queue for invitations. Without a hook the
// invitation is dropped with a log line (no registration client).
class IInvitationJobQueue : public CHook<IInvitationJobQueue>
{
public:
    virtual ~IInvitationJobQueue() = default;

    virtual bool addInvitationJob(const CInvitationRequest& message) = 0;
};
