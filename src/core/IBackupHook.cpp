/*
 * Refuses a backup whichever way reuseLastFile is set, and false tells the caller that no file was
 * written.
 */
#include "core/IBackupHook.h"

namespace {

class CUnregisteredBackupHook final : public IBackupHook
{
public:
    bool writeBackup(bool) override { return false; }
};

} // namespace

IBackupHook& IBackupHook::unregistered()
{
    return nullObject<CUnregisteredBackupHook>();
}
