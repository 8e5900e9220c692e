/*
 * Answers both backup calls with true while no hook is registered.
 */
#include "ILogBackupHook.h"

namespace {

class CUnregisteredLogBackupHook final : public ILogBackupHook
{
public:
    bool backupLog(const CPath&, const CPath&) override { return true; }
    // crashDumpsFound is left untouched, so the caller must initialise it.
    bool saveAndBackupLogs(const CPath&, const CPath&, bool&) override { return true; }
};

} // namespace

ILogBackupHook& ILogBackupHook::unregistered()
{
    return nullObject<CUnregisteredLogBackupHook>();
}
