#pragma once

#include "core/ISpaceEngineHook.h"

// Gives the Spaces the reset of their delayed-event and GUI-event managers
// and of their file caches.
class CSpaceEngineHook : public ISpaceEngineHook
{
public:
    void resetEngineState(quint32 spaceID) override;
    void invalidateFileCache(quint32 spaceID) override;
    CGuiEventManager* guiEventManager(quint32 spaceID) override;

    static void registerHook();
};
