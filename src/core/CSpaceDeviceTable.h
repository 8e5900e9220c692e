#pragma once

#include <QMap>
#include <QReadWriteLock>
#include <QString>

// The member and device that a device global ID belongs to; (0, 0) when none.
struct CDeviceMember
{
    quint32 userID = 0;
    quint32 deviceID = 0;

    bool operator==(const CDeviceMember& other) const
    {
        return userID == other.userID && deviceID == other.deviceID;
    }
};

// A Space's index from the device global ID in every event header to the
// member and device, and from a device ID back to its owner. Rebuilt from the
// device rows whenever the Space is loaded. Has its own lock: any thread that
// holds the Space may use it.
class CSpaceDeviceTable
{
public:
    bool addDevice(const QString& deviceGlobalID, const CDeviceMember& member);
    void clear();
    quint32 getUserIDOfDevice(quint32 deviceID) const;
    QString getDeviceGlobalID(quint32 deviceID) const;
    CDeviceMember findDevice(const QString& deviceGlobalID) const;

private:
    mutable QReadWriteLock m_Lock;
    QMap<QString, CDeviceMember> m_Devices; // device global ID -> member
    QMap<quint32, quint32> m_Owners;        // device ID -> user ID
};
