#pragma once

#include <QtGlobal>

// The DeviceID that the registration server assigned to this device in the
// current login data; 0 while no login data is loaded. Read without a lock:
// it changes only at login.
qint64 currentLoginDeviceID();

// Makes the global IDs of this device carry that DeviceID.
void registerLoginDeviceHook();
