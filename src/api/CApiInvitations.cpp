#include "CApiInvitations.h"

#include <atomic>

#include "RegServerCom/IInvitationStore.h"

namespace {
std::atomic<CApiInvitations*> s_Invitations {nullptr};
}

QList<quint32> CApiInvitations::invitationIDs() const
{
    // The received invitations must be listed, or none could be joined
    // through the API.
    return IInvitationStore::current()->invitationIDs();
}

std::optional<CApiInvitation> CApiInvitations::invitation(quint32 id) const
{
    CSpaceInvitation data;
    int type = 0;
    if (id == 0 || !IInvitationStore::current()->getInvitation(id, &data, &type))
        return std::nullopt;
    CApiInvitation result;
    result.id = id;
    result.spaceName = data.SpaceName;
    result.creatorUserName = data.CreatorUserName;
    return result;
}

CApiInvitations* CApiInvitations::instance()
{
    static CApiInvitations s_Default;
    CApiInvitations* invitations = s_Invitations.load(std::memory_order_acquire);
    return invitations ? invitations : &s_Default;
}

void CApiInvitations::setInstance(CApiInvitations* invitations)
{
    s_Invitations.store(invitations, std::memory_order_release);
}
