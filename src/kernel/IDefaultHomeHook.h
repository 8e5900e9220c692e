#pragma once

#include <QString>

#include "CHook.h"
#include "CPath.h"

// Brings the installation that belongs to a registration server into the
// default home before the settings are read from it. Without a hook the
// default home stays as it is.
class IDefaultHomeHook : public CHook<IDefaultHomeHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IDefaultHomeHook& unregistered();

    virtual ~IDefaultHomeHook() = default;

    // Every outcome is reported in the log only.
    virtual void moveDefaultHome(const CPath& defaultHome, const QString& wantedRegServer) = 0;
};
