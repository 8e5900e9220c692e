#pragma once

#include <QString>

#include "CHook.h"

// What the registration server must hear when a Space is deleted: each
// member is told, then the local user leaves the Space. Done by the
// registration client; without it there is nobody to tell and the notices
// count as sent.
class ISpaceNotices : public CHook<ISpaceNotices>
{
public:
    // What answers while nothing is registered (as said above).
    static ISpaceNotices& unregistered();

    virtual ~ISpaceNotices() = default;

    virtual bool sendSpaceDeleted(quint32 spaceID, const QString& userName, const QString& regServerName) = 0;
    virtual bool sendKickUser(quint32 spaceID) = 0;
};
