/*
 * Reports both notices as sent, so that a caller that depends on their success can go on without a
 * registration client.
 */
#include "core/ISpaceNotices.h"

namespace {

class CUnregisteredSpaceNotices final : public ISpaceNotices
{
public:
    bool sendSpaceDeleted(quint32, const QString&, const QString&) override { return true; }
    bool sendKickUser(quint32) override { return true; }
};

} // namespace

ISpaceNotices& ISpaceNotices::unregistered()
{
    return nullObject<CUnregisteredSpaceNotices>();
}
