/*
 * Connects ISpaceEngineHook to the event managers and the file cache of the Space given by its ID;
 * registerHook() installs the one object through which these calls arrive.
 */
#include "sync/CSpaceEngineHook.h"

#include "CGlobal.h"
#include "sync/CDelayedEventManager.h"
#include "sync/CGuiEventManager.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

void CSpaceEngineHook::registerHook()
{
    // Registered hooks are never destroyed.
    static CSpaceEngineHook* s_Hook = new CSpaceEngineHook;
    // The static is created once, so a repeated call sets the same object again.
    ISpaceEngineHook::setHook(s_Hook);
}

void CSpaceEngineHook::resetEngineState(quint32 spaceID)
{
    CDelayedEventManager::reinitializeOfSpace(spaceID);
    CGuiEventManager::ofSpace(spaceID)->abortAllEvents();
}

CGuiEventManager* CSpaceEngineHook::guiEventManager(quint32 spaceID)
{
    // The managers live in their registry for the rest of the process.
    return CGuiEventManager::ofSpace(spaceID).data();
}

void CSpaceEngineHook::invalidateFileCache(quint32 spaceID)
{
    // For an unknown Space the manager returns no cache; the call then does nothing and logs no
    // warning.
    const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(spaceID);
    if (cache && !cache->invalidate())
        LOG_WARNING << "The file cache of the Space could not be dropped" << spaceID;
}
