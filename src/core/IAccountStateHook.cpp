/*
 * Answers false to both questions while no hook is registered, so that a missing registration
 * client does not by itself stop the background tasks.
 */
#include "core/IAccountStateHook.h"

namespace {

class CUnregisteredAccountStateHook final : public IAccountStateHook
{
public:
    bool isAccountDisabled() const override { return false; }
    bool isDeviceWipedOut() const override { return false; }
};

} // namespace

IAccountStateHook& IAccountStateHook::unregistered()
{
    return nullObject<CUnregisteredAccountStateHook>();
}
