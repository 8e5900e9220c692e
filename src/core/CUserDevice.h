#pragma once

#include <QDateTime>
#include <QString>

class CDBQuery;
class CSpaceDeviceTable;

// One device of a Space member, a row of tbl_device. Registers itself in its
// Space's device table when it is loaded or built, so that the global ID in
// event headers finds it.
class CUserDevice
{
public:
    CUserDevice() = default;
    CUserDevice(quint32 id, quint32 deviceUserID, const QString& deviceGlobalID, quint32 deviceStatus,
                quint32 regServerDeviceID, const QDateTime& lastActiveTime, quint32 deviceCatagory,
                const QString& deviceName, const QString& deviceType, CSpaceDeviceTable* deviceTable);
    virtual ~CUserDevice();

    // Fills the record from a tbl_device row and registers it.
    void loadFromDB(const CDBQuery& row, CSpaceDeviceTable* deviceTable);

    // Writes a changed status (with its time column); the in-memory last
    // active time stays. False when the statement fails.
    bool setDeviceStatus(quint32 status, const QDateTime& time);

    quint32 getID() const { return m_ID; }
    quint32 getDeviceUserID() const { return m_DeviceUserID; }
    QString getDeviceGlobalID() const { return m_DeviceGlobalID; }
    quint32 getDeviceStatus() const { return m_DeviceStatus; }
    quint32 getRegServerDeviceID() const { return m_RegServerDeviceID; }
    QDateTime getLastActiveTime() const { return m_LastActiveTime; }
    quint32 getDeviceCatagory() const { return m_DeviceCatagory; }
    QString getDeviceName() const { return m_DeviceName; }
    QString getDeviceType() const { return m_DeviceType; }

private:
    void registerIn(CSpaceDeviceTable* deviceTable) const;

    quint32 m_ID = 0;
    quint32 m_DeviceUserID = 0;
    QString m_DeviceGlobalID;
    quint32 m_DeviceStatus = 0;
    quint32 m_RegServerDeviceID = 0;
    QDateTime m_LastActiveTime;
    quint32 m_DeviceCatagory = 0;
    QString m_DeviceName;
    QString m_DeviceType;
};
