#include "RegServerCom/CLoginDeviceID.h"

#include <limits>

#include "RegServerCom/CRegServer.h"
#include "core/ILoginDeviceHook.h"

qint64 currentLoginDeviceID()
{
    // Asked from task threads too, so no registration client is made here.
    if (!regServerExists())
        return 0;
    // The registration server's device numbers are far below the signed limit;
    // anything else is no usable number.
    const quint64 device = regServer()->getDeviceID();
    return device <= quint64(std::numeric_limits<qint64>::max()) ? qint64(device) : 0;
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
