#include "core/CSpace.h"

#include "CGlobal.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CUserDevice.h"
#include "core/CUserMeta.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

// Members and devices of a Space. The member map is read under the read lock
// and changed under lock type 3, so that a database write and the member
// change it mirrors happen together. Member pointers stay valid while the
// caller holds the Space.

bool CSpace::loadMembers()
{
    // Reads the database: its lock comes first.
    CSpaceLocker locker(this, 3, __LINE__);
    // A reload starts from an empty map and device table.
    qDeleteAll(m_Record->Members);
    m_Record->Members.clear();
    m_Record->DeviceTable.clear();

    // Three queries for the whole Space rather than two per member: Spaces
    // with many members load at every start.
    CDBAPI api;
    const quint32 spaceID = getSpaceID();
    CDBQuery rows = api.getUsersOfSpace(spaceID, 0, 0);
    bool ok = rows.isActive();
    while (rows.next()) {
        auto* user = new CSpaceUser();
        user->loadValuesFromDB(rows);
        delete m_Record->Members.value(user->getID(), nullptr);
        m_Record->Members.insert(user->getID(), user);
    }

    CDBQuery devices = api.getDevicesOfSpace(spaceID, 0, 0, 0);
    ok = devices.isActive() && ok;
    while (devices.next()) {
        CSpaceUser* user = m_Record->Members.value(devices.getUInt(QStringLiteral("DeviceUserID")), nullptr);
        if (!user)
            continue; // a member row without its address is not loaded either
        auto* device = new CUserDevice();
        device->loadFromDB(devices, &m_Record->DeviceTable);
        user->adoptDevice(device);
    }

    CDBQuery metaRows = api.getUserMetaOfSpace(spaceID, 0, 0, 0);
    ok = metaRows.isActive() && ok;
    while (metaRows.next()) {
        CSpaceUser* user = m_Record->Members.value(metaRows.getUInt(QStringLiteral("MetaUserID")), nullptr);
        if (!user)
            continue;
        auto* meta = new CUserMeta();
        meta->loadFromDB(metaRows, spaceID);
        user->adoptMeta(meta);
    }
    for (CSpaceUser* user : qAsConst(m_Record->Members))
        user->updateMetaName();

    if (!ok) {
        LOG_CRITICAL << "Unable to load the members of Space" << spaceID;
    }
    return ok;
}

CSpaceUser* CSpace::getUser(quint32 userID) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->Members.value(userID, nullptr);
}

QMap<quint32, CSpaceUser*> CSpace::getUsers() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->Members;
}

QString CSpace::getLocalDeviceGlobalID() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const CSpaceUser* user = m_Record->Members.value(m_Record->LocalUser.load(), nullptr);
    const CUserDevice* device = user ? user->getDevice(m_Record->LocalDevice.load()) : nullptr;
    return device ? device->getDeviceGlobalID() : QString();
}

bool CSpace::findDeviceMember(const QString& deviceGlobalID, CDeviceMember* member) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const CDeviceMember found = m_Record->DeviceTable.findDevice(deviceGlobalID);
    if (member)
        *member = found;
    return found.userID != 0 && found.deviceID != 0;
}

QString CSpace::getDeviceGlobalID(quint32 deviceID) const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->DeviceTable.getDeviceGlobalID(deviceID);
}

CRightMap::ERightFlags CSpace::getLocalUserRights() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    const CSpaceUser* user = m_Record->Members.value(m_Record->LocalUser.load(), nullptr);
    return user ? user->getUserRights() : CRightMap::ERightFlags();
}

bool CSpace::setUserStatus(quint32 userID, int status, const QDateTime& time)
{
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceUser* user = m_Record->Members.value(userID, nullptr);
    if (!user || status < 0)
        return false;
    return user->setUserStatus(quint32(status), time, false);
}

bool CSpace::setDeviceStatus(quint32 userID, quint32 deviceID, int status, const QDateTime& time, int* activeDevices)
{
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceUser* user = m_Record->Members.value(userID, nullptr);
    if (!user || status < 0 || !user->setDeviceStatus(deviceID, quint32(status), time))
        return false;
    if (activeDevices)
        *activeDevices = user->getActiveDeviceCount();
    return true;
}

bool CSpace::addOrUpdateUser(quint32 addressID, const QString& name, int status, const QDateTime& time,
                             quint32 rights, quint32* userID, bool withoutStatusTime)
{
    if (status < 0)
        return false;
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceUser* existing = nullptr;
    for (CSpaceUser* user : qAsConst(m_Record->Members)) {
        if (user->getAddressID() == addressID) {
            existing = user;
            break;
        }
    }

    if (existing) {
        const quint32 user_id = existing->getID();
        if (userID)
            *userID = user_id;
        // Only the creator's and the local member's rows are updated this way.
        KX_ASSERT((user_id == getSpaceCreator()) || (user_id == getLocalUser()));
        if (!CDBAPI().setUserStatusAndRights(user_id, status, time, rights))
            return false;
        existing->setStoredStatusAndRights(quint32(status), CRightMap::ERightFlags(rights));
        return true;
    }

    quint32 newID = 0;
    if (!CDBAPI().insertUser(getSpaceID(), addressID, status, time, rights, &newID, withoutStatusTime) || newID == 0)
        return false;
    auto* user = new CSpaceUser();
    user->setValues(newID, getSpaceID(), addressID, name, quint32(status), CRightMap::ERightFlags(rights));
    m_Record->Members.insert(newID, user);
    if (userID)
        *userID = newID;
    return true;
}

bool CSpace::addDevice(quint32 userID, const QString& deviceGlobalID, int status, quint32 regServerDeviceID,
                       const QDateTime& lastActiveTime, quint32 category, const QString& name, const QString& type,
                       quint32* deviceID)
{
    if (deviceID)
        *deviceID = 0;
    // A device without global ID could never be found again: store none.
    if (deviceGlobalID.isEmpty() || status < 0)
        return false;
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceUser* user = m_Record->Members.value(userID, nullptr);
    if (!user)
        return false;
    quint32 newID = 0;
    if (!CDBAPI().insertDevice(userID, deviceGlobalID, status, regServerDeviceID, lastActiveTime, category, name,
                               type, &newID) ||
        newID == 0)
        return false;
    user->addDevice(newID, deviceGlobalID, quint32(status), regServerDeviceID, lastActiveTime, category, name, type,
                    &m_Record->DeviceTable);
    if (deviceID)
        *deviceID = newID;
    return true;
}

void CSpace::resetMembersAfterClear()
{
    CSpaceLocker locker(this, 3, __LINE__);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const quint32 creator = getSpaceCreator();
    const quint32 localUser = getLocalUser();
    for (auto it = m_Record->Members.begin(); it != m_Record->Members.end();) {
        CSpaceUser* user = it.value();
        if (it.key() == creator || it.key() == localUser) {
            user->removeAllDevices();
            if (!user->setUserStatus(CSpaceUser::U_INACTIVE, now, it.key() == creator)) {
                LOG_WARNING << "Unable to reset member" << it.key() << "of Space" << getSpaceID();
            }
            ++it;
        } else {
            delete user;
            it = m_Record->Members.erase(it);
        }
    }
    m_Record->DeviceTable.clear();
    m_Record->ErrorText.clear();
    m_Record->HostQuota = CHostQuotaInfo();
    emit doSpaceModified(getSpaceID());
}

void CSpace::setReadOnly(bool readOnly)
{
    m_Record->ReadOnly = readOnly;
}
