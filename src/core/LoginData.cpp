#include "core/ILoginDataHook.h"

#include "core/IAccountStateHook.h"

namespace LoginData {

quint32 registrationID()
{
    const ILoginDataHook* hook = ILoginDataHook::hook();
    return hook ? hook->registrationID() : 0;
}

QString userName()
{
    const ILoginDataHook* hook = ILoginDataHook::hook();
    return hook ? hook->userName() : QString();
}

QString regServerName()
{
    const ILoginDataHook* hook = ILoginDataHook::hook();
    return hook ? hook->regServerName() : QString();
}

int loginStatus()
{
    const ILoginDataHook* hook = ILoginDataHook::hook();
    return hook ? hook->loginStatus() : ILoginDataHook::eNotRegistered;
}

bool isLoginUsable()
{
    const IAccountStateHook* hook = IAccountStateHook::hook();
    return !hook || (!hook->isAccountDisabled() && !hook->isDeviceWipedOut());
}

} // namespace LoginData
