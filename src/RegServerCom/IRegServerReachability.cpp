#include "RegServerCom/IRegServerReachability.h"

#include "CGlobal.h"
#include "core/CNetworkState.h"

namespace {

class CUnregisteredRegServerReachability final : public IRegServerReachability
{
public:
    void onRegServerUnreachable(const QString& regServerName) override
    {
        LOG_WARNING << "Reg Server unreachable:" << regServerName;
    }
    void checkRegServer(const QString& userName) override
    {
        if (CNetworkState* state = CNetworkState::existingInstance())
            state->checkRegServer(userName, true);
    }
};

} // namespace

IRegServerReachability& IRegServerReachability::unregistered()
{
    return nullObject<CUnregisteredRegServerReachability>();
}
