#pragma once

#include <QString>

#include "CHook.h"

// What the transport asks of the registration client when a server cannot be
// reached: the rebalance after an unusable address of the login's own server,
// and the reachability check after host-not-found or a time-out there. Until
// one is registered the first is only logged and the second goes straight to
// the network state's check (when the network state exists).
class IRegServerReachability : public CHook<IRegServerReachability>
{
public:
    // What answers while nothing is registered (as said above).
    static IRegServerReachability& unregistered();

    virtual ~IRegServerReachability() = default;

    // The request to the named server failed with an unusable URL (-1009).
    virtual void onRegServerUnreachable(const QString& regServerName) = 0;
    // The login's own server did not answer (host not found, time-out).
    virtual void checkRegServer(const QString& userName) = 0;
};
