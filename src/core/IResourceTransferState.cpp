/*
 * Gives the same answer for any resource ID: state eNone together with activity time 0, which
 * stands for unknown and not for a moment in 1970.
 */
#include "core/IResourceTransferState.h"

namespace {

class CUnregisteredResourceTransferState final : public IResourceTransferState
{
public:
    int getResourceTransferState(const QByteArray&) const override { return eNone; }
    double getResourceLastActivityTime(const QByteArray&) const override { return 0; }
};

} // namespace

IResourceTransferState& IResourceTransferState::unregistered()
{
    return nullObject<CUnregisteredResourceTransferState>();
}
