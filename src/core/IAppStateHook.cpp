/*
 * Overrides just the two pure methods; isKernelInitialized (true) and isLoginFinished (false) keep
 * the defaults of the interface.
 */
#include "core/IAppStateHook.h"

namespace {

class CUnregisteredAppStateHook final : public IAppStateHook
{
public:
    bool isRunning() const override { return true; }
    bool spaceTasksEnabled() const override { return false; }
};

} // namespace

IAppStateHook& IAppStateHook::unregistered()
{
    return nullObject<CUnregisteredAppStateHook>();
}
