#include "core/CLocalDeviceLookup.h"

// Spaces do not hold member and device records yet, so no Space has a local
// device.
QString lookUpLocalDeviceGlobalID(int spaceID)
{
    Q_UNUSED(spaceID);
    return QString();
}
