#include "core/CEventHeaderLookup.h"

#include "core/CLocalDeviceLookup.h"
#include "core/CUserManager.h"

QString CEventHeaderLookup::localDeviceGlobalID(int spaceID) const
{
    return lookUpLocalDeviceGlobalID(spaceID);
}

bool CEventHeaderLookup::findUserNameByDeviceGlobalID(
    int spaceID, const QString& deviceGlobalID, QString& userName) const
{
    return userManager()->findUserNameByDeviceGlobalID(spaceID, deviceGlobalID, userName);
}

void CEventHeaderLookup::registerHook()
{
    static CEventHeaderLookup* const s_Hook = new CEventHeaderLookup();
    IEventHeaderLookup::setHook(s_Hook);
}
