/*
 * Supplies the unregistered answer as a null object whose getters each return a default-made
 * CTransferUrl, so callers can ask without testing for a registration.
 */
#include "IRegistrationUrls.h"

#include "CTransferUrl.h"

namespace {

class CUnregisteredRegistrationUrls final : public IRegistrationUrls
{
public:
    CTransferUrl getUpdateProgramUrl() const override { return CTransferUrl(); }
    CTransferUrl getLogUploadUrl() const override { return CTransferUrl(); }
    CTransferUrl getPingUrl() const override { return CTransferUrl(); }
};

} // namespace

IRegistrationUrls& IRegistrationUrls::unregistered()
{
    return nullObject<CUnregisteredRegistrationUrls>();
}
