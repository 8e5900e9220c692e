/*
 * Supplies the fallback host, which refuses each alert and choice with false and has nothing to
 * take off screen on close.
 */
#include "models/INativeDialogHost.h"

namespace {

class CUnregisteredNativeDialogHost final : public INativeDialogHost
{
public:
    bool showAlert(CNativeAlertDialog*) override { return false; }
    bool showChoice(CNativeChoice*) override { return false; }
    void close(CNativeButtonDialog*) override {}
};

} // namespace

INativeDialogHost& INativeDialogHost::unregistered()
{
    return nullObject<CUnregisteredNativeDialogHost>();
}
