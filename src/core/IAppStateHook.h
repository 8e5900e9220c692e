#pragma once

#include "CHook.h"

// The process state that the start-up owns and the background tasks obey.
// Without a hook the process counts as running with only the wipe-out tasks
// enabled and no login finished, the state at start.
class IAppStateHook : public CHook<IAppStateHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IAppStateHook& unregistered();

    virtual ~IAppStateHook() = default;

    // False once the client quits or shuts down.
    virtual bool isRunning() const = 0;
    // Whether every task type may run (until then only the wipe-out tasks).
    virtual bool spaceTasksEnabled() const = 0;
    // Whether the start-up has initialised the kernel after a login.
    virtual bool isKernelInitialized() const { return true; }
    // Whether the user interface's start-up has finished its login; until then
    // the list models fetch nothing.
    virtual bool isLoginFinished() const { return false; }
};
