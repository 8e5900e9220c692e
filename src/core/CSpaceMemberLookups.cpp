#include "core/CSpace.h"

#include <QDateTime>

#include "CGlobal.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"

// Look-ups in the member map and the device table, and the default device of
// an event sender that the Space does not know yet.

CSpaceUser* CSpace::getUserByRegName(const QString& userName) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    bool reported = false;
    for (CSpaceUser* user : qAsConst(m_Record->Members)) {
        // Names with "::" are composite keys, never user names.
        if (!reported && userName.contains(QLatin1String("::"))) {
            KX_ASSERT(!userName.contains(QLatin1String("::")));
            reported = true;
        }
        if (user->getUserRegName() == userName)
            return user;
    }
    return nullptr;
}

CSpaceUser* CSpace::getUserByEmail(const QString& email) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    for (CSpaceUser* user : qAsConst(m_Record->Members)) {
        if (user->getUserRegName().isEmpty() && user->getRegEmail().compare(email, Qt::CaseInsensitive) == 0)
            return user;
    }
    return nullptr;
}

CSpaceUser* CSpace::getUserByAddressID(quint32 addressID) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    for (CSpaceUser* user : qAsConst(m_Record->Members)) {
        if (user->getAddressID() == addressID)
            return user;
    }
    return nullptr;
}

CSpaceUser* CSpace::getUserByRegNameOrEmail(const QString& userName, const QString& email) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    // The address map's mutex is taken after the Space lock, as everywhere.
    const quint32 addressID = userManager()->findAddressID(userName, email);
    return addressID == 0 ? nullptr : getUserByAddressID(addressID);
}

CSpaceUser* CSpace::getUserByDeviceID(quint32 deviceID) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const quint32 userID = m_Record->DeviceTable.getUserIDOfDevice(deviceID);
    return userID == 0 ? nullptr : m_Record->Members.value(userID, nullptr);
}

bool CSpace::isLastAdministrator(quint32 userID) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    for (const CSpaceUser* user : qAsConst(m_Record->Members)) {
        if (user->getID() != userID &&
            (quint32(user->getUserRights()) & CRightMap::eAdministrator) == CRightMap::eAdministrator)
            return false;
    }
    return true;
}

QString CSpace::getCreatorName(bool displayName) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const CSpaceUser* user = m_Record->Members.value(getSpaceCreator(), nullptr);
    if (!user)
        return QString();
    return displayName ? user->getDisplayName(getSpaceID()) : user->getUserRegName();
}

QString CSpace::getOwnerName(bool displayName) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const CSpaceUser* user = m_Record->Members.value(getSpaceOwner(), nullptr);
    if (!user)
        return QString();
    return displayName ? user->getDisplayName(getSpaceID()) : user->getUserRegName();
}

QString CSpace::getCreatorRegServerName() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const CSpaceUser* user = m_Record->Members.value(getSpaceCreator(), nullptr);
    return user ? user->getRegServerName() : QString();
}

int CSpace::getAddressFlagRequest() const
{
    const quint32 phase = getPhase();
    const bool readable = (quint32(getLocalUserRights()) & CRightMap::eMemberView) != 0;
    return ((phase == P_ACTIVE || phase == P_ACTIVE_IMPORT_SPACE_FROM_FS) && readable) ? 0 : 3;
}

quint32 CSpace::getDeviceIDByDeviceGlobalID(const QString& deviceGlobalID, const QString& userName)
{
    quint32 deviceID = 0;
    {
        CSpaceLocker locker(this, 1, __LINE__);
        deviceID = m_Record->DeviceTable.findDevice(deviceGlobalID).deviceID;
    }
    if (deviceID != 0 || userName.isEmpty())
        return deviceID;
    // Both come from another device's event: bounded like the values of a join.
    if (deviceGlobalID.isEmpty() || deviceGlobalID.size() > CUserAddress::kMaxNameLength
        || userName.size() > CUserAddress::kMaxNameLength) {
        LOG_WARNING << "Device not created: unusable device ID or user name in Space" << getSpaceID();
        return 0;
    }

    // The read lock is gone before the database lock is waited for.
    CSpaceLocker locker(this, 3, __LINE__);
    const quint32 spaceID = getSpaceID();
    LOG_WARNING << "Device not found, creating..." << spaceID << deviceGlobalID << userName;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    quint32 addressID = userManager()->findAddressID(userName, QString());
    if (addressID == 0 &&
        !userManager()->addOrUpdateAddress(userName, QString(), QString(), getAddressFlagRequest(), &addressID)) {
        LOG_CRITICAL << "Failed to create address:" << spaceID << userName;
        return 0;
    }
    if (addressID == 0) {
        LOG_CRITICAL << "Failed to create address:" << spaceID << userName;
        return 0;
    }
    quint32 userID = 0;
    const CSpaceUser* user = getUserByAddressID(addressID);
    if (user) {
        userID = user->getID();
        switch (user->getUserStatus()) {
        case CSpaceUser::U_KICKED:
            LOG_WARNING << "The user has been kicked:" << spaceID << userID << deviceGlobalID << userName;
            return 0;
        case CSpaceUser::U_INVITED_NOT_REGISTERED:
        case CSpaceUser::U_INVITED:
        case CSpaceUser::U_INACTIVE:
        case CSpaceUser::U_NOT_IN_SPACE:
            if (!setUserStatus(userID, CSpaceUser::U_ACTIVE, now))
                LOG_WARNING << "Failed to set user status:" << spaceID << userID << deviceGlobalID << userName;
            break;
        default: break;
        }
    } else if (!addOrUpdateUser(addressID, userName, CSpaceUser::U_ACTIVE, now, 0, &userID) || userID == 0) {
        LOG_CRITICAL << "Failed to add user:" << spaceID << addressID << userName;
        return 0;
    }
    quint32 newDevice = 0;
    if (!addDevice(userID, deviceGlobalID, 0, 0, now, 3, QString(), QString(), &newDevice) || newDevice == 0) {
        LOG_CRITICAL << "Failed to create default device:" << spaceID << userID << deviceGlobalID;
        return 0;
    }
    return newDevice;
}
