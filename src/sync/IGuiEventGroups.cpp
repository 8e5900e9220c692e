/*
 * Supplies the fallback object behind unregistered(); both its methods ignore their arguments and
 * answer false, so no event is kept.
 */
#include "sync/IGuiEventGroups.h"

namespace {

class CUnregisteredGuiEventGroups final : public IGuiEventGroups
{
public:
    bool hasPendingGroups(quint32) const override { return false; }
    bool waitForDownload(quint32, const CEvent&, const QByteArray&, qint64) override { return false; }
};

} // namespace

IGuiEventGroups& IGuiEventGroups::unregistered()
{
    return nullObject<CUnregisteredGuiEventGroups>();
}
