#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

CSpaceUser* CSpace::getUser(quint32 userID) const
{
    Q_UNUSED(userID);
    return {};
}

QMap<quint32, CSpaceUser*> CSpace::getUsers() const
{
    return {};
}

QString CSpace::getLocalDeviceGlobalID() const
{
    return {};
}

bool CSpace::findDeviceMember(const QString& deviceGlobalID, CDeviceMember* member) const
{
    Q_UNUSED(deviceGlobalID);
    Q_UNUSED(member);
    return false;
}

QString CSpace::getDeviceGlobalID(quint32 deviceID) const
{
    Q_UNUSED(deviceID);
    return {};
}

bool CSpace::setUserStatus(quint32 userID, int status, const QDateTime& time)
{
    Q_UNUSED(userID);
    Q_UNUSED(status);
    Q_UNUSED(time);
    return false;
}

bool CSpace::setDeviceStatus(quint32 userID, quint32 deviceID, int status, const QDateTime& time, int* activeDevices)
{
    Q_UNUSED(userID);
    Q_UNUSED(deviceID);
    Q_UNUSED(status);
    Q_UNUSED(time);
    Q_UNUSED(activeDevices);
    return false;
}

bool CSpace::addOrUpdateUser(quint32 addressID, const QString& name, int status, const QDateTime& time, quint32 rights, quint32* userID)
{
    Q_UNUSED(addressID);
    Q_UNUSED(name);
    Q_UNUSED(status);
    Q_UNUSED(time);
    Q_UNUSED(rights);
    Q_UNUSED(userID);
    return false;
}

bool CSpace::addDevice(quint32 userID, const QString& deviceGlobalID, int status, quint32 regServerDeviceID, const QDateTime& lastActiveTime, quint32 category, const QString& name, const QString& type, quint32* deviceID)
{
    Q_UNUSED(userID);
    Q_UNUSED(deviceGlobalID);
    Q_UNUSED(status);
    Q_UNUSED(regServerDeviceID);
    Q_UNUSED(lastActiveTime);
    Q_UNUSED(category);
    Q_UNUSED(name);
    Q_UNUSED(type);
    Q_UNUSED(deviceID);
    return false;
}

void CSpace::resetMembersAfterClear()
{
}

void CSpace::setReadOnly(bool readOnly)
{
    Q_UNUSED(readOnly);
}

bool CSpace::loadMembers()
{
    return true;
}

CRightMap::ERightFlags CSpace::getLocalUserRights() const
{
    return {};
}
