/*
 * Keeps one device record in memory and in step with its database row. Both ways of filling a
 * record, the long constructor and loadFromDB, end in registerIn, which enters the device's global
 * ID with its user and device IDs into the given table. Later status changes go through
 * setDeviceStatus, which writes the row before the member.
 */
#include "core/CUserDevice.h"

#include "CTimeUtil.h"
#include "core/CSpaceDeviceTable.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

CUserDevice::CUserDevice(quint32 id, quint32 deviceUserID, const QString& deviceGlobalID, quint32 deviceStatus,
                         quint32 regServerDeviceID, const QDateTime& lastActiveTime, quint32 deviceCatagory,
                         const QString& deviceName, const QString& deviceType, CSpaceDeviceTable* deviceTable)
    : m_ID(id)
    , m_DeviceUserID(deviceUserID)
    , m_DeviceGlobalID(deviceGlobalID)
    , m_DeviceStatus(deviceStatus)
    , m_RegServerDeviceID(regServerDeviceID)
    , m_LastActiveTime(lastActiveTime)
    , m_DeviceCatagory(deviceCatagory)
    , m_DeviceName(deviceName)
    , m_DeviceType(deviceType)
{
    registerIn(deviceTable);
}

CUserDevice::~CUserDevice() = default;

void CUserDevice::loadFromDB(const CDBQuery& row, CSpaceDeviceTable* deviceTable)
{
    m_ID = row.getUInt(QStringLiteral("ID"));
    m_DeviceUserID = row.getUInt(QStringLiteral("DeviceUserID"));
    m_DeviceGlobalID = row.getString(QStringLiteral("DeviceGlobalID"));
    m_DeviceStatus = row.getUInt(QStringLiteral("DeviceStatus"));
    m_RegServerDeviceID = row.getUInt(QStringLiteral("RegServerDeviceID"));
    m_LastActiveTime = msecsToDateTime(row.getDouble(QStringLiteral("LastActiveTime")));
    m_DeviceCatagory = row.getUInt(QStringLiteral("DeviceCatagory"));
    m_DeviceName = row.getString(QStringLiteral("DeviceName"));
    m_DeviceType = row.getString(QStringLiteral("DeviceType"));
    // Comes last because registerIn reads m_ID, m_DeviceUserID and m_DeviceGlobalID, which the
    // lines above have just filled.
    registerIn(deviceTable);
}

void CUserDevice::registerIn(CSpaceDeviceTable* deviceTable) const
{
    // A null table is allowed: the record is filled but entered nowhere.
    if (!deviceTable)
        return;
    CDeviceMember member;
    member.userID = m_DeviceUserID;
    member.deviceID = m_ID;
    deviceTable->addDevice(m_DeviceGlobalID, member);
}

bool CUserDevice::setDeviceStatus(quint32 status, const QDateTime& time)
{
    // An unchanged status counts as success without a statement, so the given time is not stored
    // either.
    if (status == m_DeviceStatus)
        return true;
    if (!CDBAPI().setDeviceStatus(m_ID, int(status), time))
        return false;
    m_DeviceStatus = status;
    return true;
}
