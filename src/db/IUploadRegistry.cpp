/*
 * Answers while no upload registry is registered by ignoring each upload silently, without even a
 * log line.
 */
#include "db/IUploadRegistry.h"

namespace {

class CUnregisteredUploadRegistry final : public IUploadRegistry
{
public:
    void addUpload(quint32, quint32, const QByteArray&, double) override {}
};

} // namespace

IUploadRegistry& IUploadRegistry::unregistered()
{
    return nullObject<CUnregisteredUploadRegistry>();
}
