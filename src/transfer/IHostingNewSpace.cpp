#include "transfer/IHostingNewSpace.h"

#include "ATransfer.h"

namespace {

class CUnregisteredHostingNewSpace final : public IHostingNewSpace
{
public:
    int buildNewSpaceRequest(const QByteArray&, const CTransferUrl&, const QVariantMap&, QString*) override
    {
        return int(ATransfer::eHostServerErrorCommServiceNotAvailable);
    }
};

} // namespace

IHostingNewSpace& IHostingNewSpace::unregistered()
{
    return nullObject<CUnregisteredHostingNewSpace>();
}
