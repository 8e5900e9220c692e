#pragma once

#include <QString>

#include "CHook.h"

// What a new event's header needs to know about the Space it is written in:
// the local device and the user that owns a device. Without a hook no device
// and no user is known.
class IEventHeaderLookup : public CHook<IEventHeaderLookup>
{
public:
    // What answers while nothing is registered (as said above).
    static IEventHeaderLookup& unregistered();

    virtual ~IEventHeaderLookup() = default;

    // The global ID (text) of the local device in the Space; empty when unknown.
    virtual QString localDeviceGlobalID(int spaceID) const = 0;
    // The name of the user owning the device; false when there is none.
    virtual bool findUserNameByDeviceGlobalID(int spaceID, const QString& deviceGlobalID, QString& userName) const = 0;
};
