/*
 * Answers with an object that ignores each request; removeTransfersOfSpace() falls to the
 * interface's own empty body.
 */
#include "core/ITransferControl.h"

namespace {

class CUnregisteredTransferControl final : public ITransferControl
{
public:
    void abortTransfersOfSpace(quint32) override {}
    void resetPackageErrorsOfSpace(quint32) override {}
};

} // namespace

ITransferControl& ITransferControl::unregistered()
{
    return nullObject<CUnregisteredTransferControl>();
}
