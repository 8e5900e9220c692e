/*
 * Turns resets and invalidations into no-ops and has no event manager to give, so callers must
 * test the pointer from guiEventManager before using it.
 */
#include "core/ISpaceEngineHook.h"

namespace {

class CUnregisteredSpaceEngineHook final : public ISpaceEngineHook
{
public:
    void resetEngineState(quint32) override {}
    void invalidateFileCache(quint32) override {}
    CGuiEventManager* guiEventManager(quint32) override { return nullptr; }
};

} // namespace

ISpaceEngineHook& ISpaceEngineHook::unregistered()
{
    return nullObject<CUnregisteredSpaceEngineHook>();
}
