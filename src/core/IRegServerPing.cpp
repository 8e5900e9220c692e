/*
 * Answers a ping with the smallest int, which can be confused neither with success (0) nor with
 * kNetworkError (-2000).
 */
#include "core/IRegServerPing.h"

namespace {

class CUnregisteredRegServerPing final : public IRegServerPing
{
public:
    int pingRegServer(const QString&) override { return kNotSent; }
    void onRegServerReachable() override {}
};

} // namespace

IRegServerPing& IRegServerPing::unregistered()
{
    return nullObject<CUnregisteredRegServerPing>();
}
