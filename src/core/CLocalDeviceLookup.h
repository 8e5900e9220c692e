#pragma once

#include <QString>

// The global ID (text) of the local device in a Space: the device record of
// the Space's local member, read under the Space's read lock. Empty when the
// Space is not registered or has no local member or device.
QString lookUpLocalDeviceGlobalID(int spaceID);
