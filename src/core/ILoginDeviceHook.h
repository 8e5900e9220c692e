#pragma once

#include <QtGlobal>

#include "CHook.h"

// The DeviceID that the registration server assigned to this device in the
// current login data. Without a hook no login data is known: 0.
class ILoginDeviceHook : public CHook<ILoginDeviceHook>
{
public:
    // What answers while nothing is registered (as said above).
    static ILoginDeviceHook& unregistered();

    virtual ~ILoginDeviceHook() = default;

    virtual qint64 loginDeviceID() const = 0;
};
