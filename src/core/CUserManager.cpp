#include "core/CUserManager.h"

#include "CSingleton.h"
#include "core/CSpace.h"
#include "core/CSpaceDeviceTable.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "db/CDBAPI.h"

CUserManager::CUserManager() = default;

CUserManager::~CUserManager() = default;

bool CUserManager::findUserNameByDeviceGlobalID(int spaceID, const QString& deviceGlobalID, QString& userName) const
{
    if (spaceID <= 0 || deviceGlobalID.isEmpty() || !spaceManagerExists())
        return false;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(quint32(spaceID), 1, __FILE__, __LINE__);
    if (!space)
        return false;
    CSpaceUnlocker unlocker(space);
    CDeviceMember member;
    if (!space->findDeviceMember(deviceGlobalID, &member))
        return false;
    const CSpaceUser* user = space->getUser(member.userID);
    if (!user)
        return false;
    userName = user->getUserRegName();
    return true;
}

// Read from the address book each time: no cache is kept here.
CUserAddress CUserManager::getAddress(quint32 addressID) const
{
    CUserAddress address;
    if (addressID == 0)
        return address;
    CDBQuery row = CDBAPI().selectRowsOfSpace(QStringLiteral("tbl_addressbook"), QStringLiteral("ID"), addressID,
                                              QString(), 0, 0);
    if (row.next())
        address.loadFromDB(row);
    return address;
}

// The address book is not kept yet: only the Space's existence is checked.
bool CUserManager::makeSpaceAddressesVisible(quint32 spaceID)
{
    return !spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__).isNull();
}

QM_DEFINE_SINGLETON(CUserManager, userManager)
