/*
 * Gives 0 as the device ID, which a caller must read as unknown and not as a device.
 */
#include "core/ILoginDeviceHook.h"

namespace {

class CUnregisteredLoginDeviceHook final : public ILoginDeviceHook
{
public:
    qint64 loginDeviceID() const override { return 0; }
};

} // namespace

ILoginDeviceHook& ILoginDeviceHook::unregistered()
{
    return nullObject<CUnregisteredLoginDeviceHook>();
}
