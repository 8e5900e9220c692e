#include "RegServerCom/ILoginStatusListener.h"

namespace {

class CUnregisteredLoginStatusListener final : public ILoginStatusListener
{
public:
    bool loginStatusChanged() override { return false; }
};

} // namespace

ILoginStatusListener& ILoginStatusListener::unregistered()
{
    return nullObject<CUnregisteredLoginStatusListener>();
}
