/*
 * Forwards questions about the login to the registered hooks, asking afresh at each call.
 */
#include "core/ILoginDataHook.h"

#include "core/IAccountStateHook.h"

namespace LoginData {

quint32 registrationID()
{
    return ILoginDataHook::hook()->registrationID();
}

QString userName()
{
    return ILoginDataHook::hook()->userName();
}

QString regServerName()
{
    return ILoginDataHook::hook()->regServerName();
}

int loginStatus()
{
    return ILoginDataHook::hook()->loginStatus();
}

// Either flag alone is enough to make the login unusable.
bool isLoginUsable()
{
    const IAccountStateHook* hook = IAccountStateHook::hook();
    return !hook->isAccountDisabled() && !hook->isDeviceWipedOut();
}

} // namespace LoginData
