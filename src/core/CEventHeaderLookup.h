#pragma once

#include "events/IEventHeaderLookup.h"

// Answers the event headers from the Spaces' device records and the user
// manager.
class CEventHeaderLookup final : public IEventHeaderLookup
{
public:
    QString localDeviceGlobalID(int spaceID) const override;
    bool findUserNameByDeviceGlobalID(int spaceID, const QString& deviceGlobalID, QString& userName) const override;

    // Makes new event headers ask this class.
    static void registerHook();
};
