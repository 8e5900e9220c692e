#pragma once

#include <QString>

#include "CHook.h"

class CSpaceInfo;
struct CUserContact;

// The Spaces the registration client brings in, made by the services floor
// above it: the Space of an invitation accepted on its own and the inactive
// record of an archived Space. Until registered, each fails and says so.
class ISpaceAdmission : public CHook<ISpaceAdmission>
{
public:
    virtual ~ISpaceAdmission() = default;

    // Joins the Space of the invitation (beside a folder of the same name,
    // under a free one) with the login's profile.
    virtual bool acceptInvitation(const CSpaceInfo& info, const CUserContact& profile, QString* errorText) = 0;
    // Creates the inactive record of an archived Space.
    virtual bool createArchiveSpace(const CSpaceInfo& info, QString* errorText) = 0;

    // What answers while nothing is registered.
    static ISpaceAdmission& unregistered();
};
