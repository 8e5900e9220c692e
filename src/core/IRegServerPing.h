#pragma once

#include <limits>

#include <QString>

#include "CHook.h"

// The registration-server client's part in the network state: pinging the
// current login's registration server, and resuming its own work once the
// server answers again. Without a hook no ping is sent and the network state
// keeps what it has.
class IRegServerPing : public CHook<IRegServerPing>
{
public:
    // What answers while nothing is registered (as said above).
    static IRegServerPing& unregistered();

    // The ping result that means the network failed (no answer at all).
    static constexpr int kNetworkError = -2000;
    // The null object's answer: no ping was sent, the state stays as it is.
    static constexpr int kNotSent = std::numeric_limits<int>::min();

    virtual ~IRegServerPing() = default;

    // Checks userName against the login, pings the login's registration server
    // at its ping URL and waits for the answer (an event loop may run nested
    // meanwhile). Returns 0 on success, otherwise the error code.
    virtual int pingRegServer(const QString& userName) = 0;
    // Called when the registration server counts as reachable again.
    virtual void onRegServerReachable() = 0;
};
