#include "CRegServer.h"

#include "CSingleton.h"
#include "core/IAccountStateHook.h"

QM_DEFINE_SINGLETON(CRegServer, regServer)

CRegServer::CRegServer() = default;

CRegServer::~CRegServer() = default;

namespace {
// Reaches the client only when asked, so that registering creates nothing.
class CRegServerHook final : public IAccountStateHook
{
public:
    bool isAccountDisabled() const override { return regServer()->isAccountDisabled(); }
    bool isDeviceWipedOut() const override { return regServer()->isDeviceWipedOut(); }
};
} // namespace

void CRegServer::registerHook()
{
    static CRegServerHook* const s_Hook = new CRegServerHook();
    IAccountStateHook::setHook(s_Hook);
}
