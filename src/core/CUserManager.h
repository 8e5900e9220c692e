#pragma once

#include <QString>

#include "core/CUserAddress.h"

// The members of the Spaces and their devices.
class CUserManager
{
public:
    CUserManager();
    virtual ~CUserManager();

    // The name of the member of the Space who owns the device with that global
    // ID; false (name unchanged) when there is none.
    bool findUserNameByDeviceGlobalID(int spaceID, const QString& deviceGlobalID, QString& userName) const;
    // Makes the address-book entries of the Space's present members visible;
    // false when the Space does not exist.
    bool makeSpaceAddressesVisible(quint32 spaceID);

    // The address-book entry with that ID; an empty record (ID 0) when there
    // is none.
    CUserAddress getAddress(quint32 addressID) const;
};

CUserManager* userManager();
bool userManagerExists();
