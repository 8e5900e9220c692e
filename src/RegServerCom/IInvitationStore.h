#pragma once

#include <QList>

#include "COverridable.h"
#include "core/CSpaceInvitation.h"

// The invitations the registration client has received and keeps until they
// are answered; a test may put a store of its own in place.
class IInvitationStore : public COverridable<IInvitationStore>
{
public:
    // The type of an invitation whose Space data is still encrypted: it
    // cannot be joined as it is.
    static constexpr int kEncryptedInvitationType = 101;

    virtual ~IInvitationStore() = default;

    // The IDs of the invitations kept, in the order they came.
    virtual QList<quint32> invitationIDs() { return {}; }
    // The invitation's Space data and type; false when there is none.
    virtual bool getInvitation(quint32 invitationID, CSpaceInvitation* invitation, int* type) = 0;
    // Removes an answered invitation under the client's invitation mutex.
    virtual bool deleteInvitation(quint32 invitationID) = 0;

    // The process's client's invitations (CInvitationHooks).
    static IInvitationStore& standard();
};
