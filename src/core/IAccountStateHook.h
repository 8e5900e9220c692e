#pragma once

#include "CHook.h"

// The login states that stop the background tasks, kept by the
// registration-server client. Without a hook neither holds.
class IAccountStateHook : public CHook<IAccountStateHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IAccountStateHook& unregistered();

    virtual ~IAccountStateHook() = default;

    virtual bool isAccountDisabled() const = 0;
    virtual bool isDeviceWipedOut() const = 0;
};
