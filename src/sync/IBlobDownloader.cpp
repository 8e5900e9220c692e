/*
 * Supplies the fallback object behind unregistered(), whose downloadBlob() ignores its arguments
 * and queues nothing.
 */
#include "sync/IBlobDownloader.h"

namespace {

class CUnregisteredBlobDownloader final : public IBlobDownloader
{
public:
    bool downloadBlob(quint32, const QByteArray&, qint64) override { return false; }
};

} // namespace

IBlobDownloader& IBlobDownloader::unregistered()
{
    return nullObject<CUnregisteredBlobDownloader>();
}
