#include "RegServerCom/CLoginDeviceID.h"

#include "core/ILoginDeviceHook.h"

// The login record is not read yet, so no device number is known.
qint64 currentLoginDeviceID()
{
    return 0;
}

namespace {
class CLoginDeviceHook final : public ILoginDeviceHook
{
public:
    qint64 loginDeviceID() const override { return currentLoginDeviceID(); }
};
} // namespace

void registerLoginDeviceHook()
{
    static CLoginDeviceHook* const s_Hook = new CLoginDeviceHook();
    ILoginDeviceHook::setHook(s_Hook);
}
