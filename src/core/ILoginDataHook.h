#pragma once

#include <QString>

#include "CHook.h"

// The login data of the current registration, kept by the registration-server
// client: whose Spaces are loaded and whose key encrypts their stored URLs and
// keys. Without a hook there is no login: registration 0, no user name,
// status 0.
class ILoginDataHook : public CHook<ILoginDataHook>
{
public:
    // What answers while nothing is registered (as said above).
    static ILoginDataHook& unregistered();

    enum ELoginStatus { eNotRegistered = 0, eLoggedIn = 5 };

    virtual ~ILoginDataHook() = default;

    virtual quint32 registrationID() const = 0;
    virtual QString userName() const = 0;
    virtual QString regServerName() const = 0;
    virtual int loginStatus() const = 0;
};

// Convenience readers that answer the no-login values without a hook.
namespace LoginData {
quint32 registrationID();
QString userName();
QString regServerName();
int loginStatus();
// Neither the account is disabled nor the device wiped out.
bool isLoginUsable();
} // namespace LoginData
