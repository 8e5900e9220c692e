/*
 * Supplies the fallback object behind unregistered(), whose sendMessage() drops the message and
 * reports that with false.
 */
#include "sync/INotificationSender.h"

namespace {

class CUnregisteredNotificationSender final : public INotificationSender
{
public:
    bool sendMessage(uint, uint, uint, const QString&, const QString&, const QStringList&) override { return false; }
};

} // namespace

INotificationSender& INotificationSender::unregistered()
{
    return nullObject<CUnregisteredNotificationSender>();
}
