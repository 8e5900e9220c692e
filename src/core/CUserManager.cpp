#include "core/CUserManager.h"

#include "CSingleton.h"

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

QM_DEFINE_SINGLETON(CUserManager, userManager)
