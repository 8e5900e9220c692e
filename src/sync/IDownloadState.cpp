/*
 * Supplies the fallback object behind unregistered(): its query answers false and its abort
 * returns without doing anything.
 */
#include "sync/IDownloadState.h"

namespace {

class CUnregisteredDownloadState final : public IDownloadState
{
public:
    bool isDownloadActive(const QByteArray&) override { return false; }
    void abortTransfer(const QByteArray&) override {}
};

} // namespace

IDownloadState& IDownloadState::unregistered()
{
    return nullObject<CUnregisteredDownloadState>();
}
