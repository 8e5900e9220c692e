#pragma once

#include <QtGlobal>

#include "CHook.h"

class CGuiEventManager;

// The per-Space engine state that lives above the Spaces: the parked incoming
// events, the GUI event groups and the Space's file cache. A Space resets the
// first two when it resets its transient state (parked events return to the
// incoming queue, open groups end as failed) and drops its file cache's live
// generation at wipe-out. While nothing is registered there is no such state.
class ISpaceEngineHook : public CHook<ISpaceEngineHook>
{
public:
    // What answers while nothing is registered (as said above).
    static ISpaceEngineHook& unregistered();

    virtual ~ISpaceEngineHook() = default;

    virtual void resetEngineState(quint32 spaceID) = 0;
    virtual void invalidateFileCache(quint32 spaceID) = 0;
    // The Space's GUI event manager (made on first use); null while nothing
    // is registered.
    virtual CGuiEventManager* guiEventManager(quint32 spaceID) = 0;
};
