/*
 * Answers header lookups while no hook is registered: the device ID is empty and the user search
 * returns false, leaving userName untouched.
 */
#include "events/IEventHeaderLookup.h"

namespace {

class CUnregisteredEventHeaderLookup final : public IEventHeaderLookup
{
public:
    QString localDeviceGlobalID(int) const override { return QString(); }
    bool findUserNameByDeviceGlobalID(int, const QString&, QString&) const override { return false; }
};

} // namespace

IEventHeaderLookup& IEventHeaderLookup::unregistered()
{
    return nullObject<CUnregisteredEventHeaderLookup>();
}
