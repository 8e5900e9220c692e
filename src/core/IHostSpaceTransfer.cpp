/*
 * Fails both requests with the result of unreachable(), whose networkErrorKind is 1.
 */
#include "core/IHostSpaceTransfer.h"

namespace {

class CUnregisteredHostSpaceTransfer final : public IHostSpaceTransfer
{
public:
    // The URL argument is left unwritten, so a caller must check the result before using it.
    ATransfer createSpace(const CHostCreateSpaceRequest&, CTransferUrl*) override { return unreachable(); }
    ATransfer deleteSpace(const CTransferUrl&) override { return unreachable(); }
};

} // namespace

IHostSpaceTransfer& IHostSpaceTransfer::unregistered()
{
    return nullObject<CUnregisteredHostSpaceTransfer>();
}
