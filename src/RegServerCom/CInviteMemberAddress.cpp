// The address-book side of the invite member, which lives below the
// address book in the kernel so that the hub can carry it.
#include "CGlobal.h"
#include "CInviteMember.h"
#include "core/CUserAddress.h"

CInviteMember CInviteMember::fromAddress(const CUserAddress& address, quint32 rights)
{
    CInviteMember member;
    member.memberUserName = address.getUserRegName();
    member.memberEMail = address.getRegEmail();
    member.memberRegServerName = address.getRegServerName();
    member.memberRights = rights;
    KX_ASSERT(!member.memberUserName.isEmpty() || !member.memberEMail.isEmpty());
    return member;
}
