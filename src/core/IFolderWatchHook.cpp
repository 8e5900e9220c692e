/*
 * Stands in for a watcher that cannot be started, with answers that agree with each other: not
 * running, stopped, and no start possible.
 */
#include "core/IFolderWatchHook.h"

namespace {

class CUnregisteredFolderWatchHook final : public IFolderWatchHook
{
public:
    void createWatcher() override {}
    bool startWatcher() override { return false; }
    // True at once, even when asked to wait, because there is no thread to wait for.
    bool stopWatcher(bool) override { return true; }
    bool isWatcherRunning() const override { return false; }
    bool isWatcherStopped() const override { return true; }
    bool spaceRunnabilityChanged(quint32) override { return false; }
};

} // namespace

IFolderWatchHook& IFolderWatchHook::unregistered()
{
    return nullObject<CUnregisteredFolderWatchHook>();
}
