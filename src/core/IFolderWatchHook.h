#pragma once

#include <QtGlobal>

#include "CHook.h"

// The directory watch of the Space folders, whose engine lives in a higher
// folder. The Space manager makes the watcher after loading the Spaces,
// starts it once they are active, tells it when a Space's watchability may
// have changed and stops it at shutdown or logout. While nothing is
// registered there is never a watcher: it counts as stopped.
class IFolderWatchHook : public CHook<IFolderWatchHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IFolderWatchHook& unregistered();

    virtual ~IFolderWatchHook() = default;

    // Makes the watcher (not started) unless one exists.
    virtual void createWatcher() = 0;
    virtual bool startWatcher() = 0;
    // Stops a running watcher (waiting for its thread when asked) and
    // discards it once it has finished; false when it is still running.
    virtual bool stopWatcher(bool wait) = 0;
    virtual bool isWatcherRunning() const = 0;
    virtual bool isWatcherStopped() const = 0;
    virtual bool spaceRunnabilityChanged(quint32 spaceID) = 0;
};
