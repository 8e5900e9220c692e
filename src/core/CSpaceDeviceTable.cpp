/*
 * Keeps two maps in step under one read-write lock: global ID to member, and device ID to owner.
 * addDevice refuses an empty ID or a zero user or device ID, so a zero in a lookup's answer means
 * that nothing was found.
 */
#include "core/CSpaceDeviceTable.h"

#include <QReadLocker>
#include <QWriteLocker>

#include "CGlobal.h"

bool CSpaceDeviceTable::addDevice(const QString& deviceGlobalID, const CDeviceMember& member)
{
    if (deviceGlobalID.isEmpty()) {
        KX_ASSERT(!deviceGlobalID.isEmpty());
        return false;
    }
    if (!((member.deviceID > 0) && (member.userID > 0))) {
        KX_ASSERT((member.deviceID > 0) && (member.userID > 0));
        return false;
    }
    // Both inserts share one write lock, so no reader sees a device without its owner. Adding a
    // known key again replaces its entry.
    QWriteLocker locker(&m_Lock);
    m_Devices.insert(deviceGlobalID, member);
    m_Owners.insert(member.deviceID, member.userID);
    return true;
}

void CSpaceDeviceTable::clear()
{
    QWriteLocker locker(&m_Lock);
    m_Devices.clear();
    m_Owners.clear();
}

quint32 CSpaceDeviceTable::getUserIDOfDevice(quint32 deviceID) const
{
    if (deviceID == 0) {
        KX_ASSERT((deviceID > 0));
        return 0;
    }
    QReadLocker locker(&m_Lock);
    return m_Owners.value(deviceID, 0);
}

QString CSpaceDeviceTable::getDeviceGlobalID(quint32 deviceID) const
{
    if (deviceID == 0) {
        KX_ASSERT((deviceID > 0));
        return QString();
    }
    QReadLocker locker(&m_Lock);
    // The map is keyed the other way round, so this is a linear search for the full pair. An
    // unknown device 7 gives the pair (0, 7), which matches nothing because addDevice stores no
    // user ID 0.
    CDeviceMember wanted;
    wanted.userID = m_Owners.value(deviceID, 0);
    wanted.deviceID = deviceID;
    for (auto it = m_Devices.cbegin(); it != m_Devices.cend(); ++it) {
        if (it.value() == wanted)
            return it.key();
    }
    return QString();
}

CDeviceMember CSpaceDeviceTable::findDevice(const QString& deviceGlobalID) const
{
    if (deviceGlobalID.isEmpty()) {
        KX_ASSERT(!deviceGlobalID.isEmpty());
        return CDeviceMember();
    }
    QReadLocker locker(&m_Lock);
    return m_Devices.value(deviceGlobalID, CDeviceMember());
}
