/*
 * Answers IDs below 1 itself; as quint32, -1 would become 4294967295.
 */
#include "core/CLocalDeviceLookup.h"

#include "core/CSpaceManager.h"

QString lookUpLocalDeviceGlobalID(int spaceID)
{
    if (spaceID <= 0)
        return QString();
    return spaceManager()->getLocalDeviceGlobalID(static_cast<quint32>(spaceID));
}
