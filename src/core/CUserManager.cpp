#include "core/CUserManager.h"

#include "CSingleton.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"

CUserManager::CUserManager() = default;

CUserManager::~CUserManager() = default;

// No member records are loaded yet, so no device has an owner.
bool CUserManager::findUserNameByDeviceGlobalID(int spaceID, const QString& deviceGlobalID, QString& userName) const
{
    Q_UNUSED(spaceID);
    Q_UNUSED(deviceGlobalID);
    Q_UNUSED(userName);
    return false;
}

// The address book is not kept yet: only the Space's existence is checked.
bool CUserManager::makeSpaceAddressesVisible(quint32 spaceID)
{
    return !spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__).isNull();
}

QM_DEFINE_SINGLETON(CUserManager, userManager)
