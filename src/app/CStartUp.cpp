#include "CStartUp.h"

#include <atomic>

#include "core/CDiskFreeSpaceCheck.h"
#include "core/IAppStateHook.h"

namespace {
std::atomic<int> s_StartUpAppState{CStartUp::eRunning};
std::atomic<bool> s_StartUpSpaceTasksEnabled{false};
std::atomic<bool> s_StartUpKernelInitialized{false};

class CStartUpHook final : public IAppStateHook
{
public:
    bool isRunning() const override { return CStartUp::applicationState() == CStartUp::eRunning; }
    bool spaceTasksEnabled() const override { return CStartUp::spaceTasksEnabled(); }
    bool isKernelInitialized() const override { return CStartUp::isKernelInitialized(); }
};
} // namespace

void CStartUp::registerHook()
{
    static CStartUpHook* const s_Hook = new CStartUpHook();
    IAppStateHook::setHook(s_Hook);
}

int CStartUp::applicationState()
{
    return s_StartUpAppState.load();
}

void CStartUp::setApplicationState(int state)
{
    s_StartUpAppState = state;
}

bool CStartUp::spaceTasksEnabled()
{
    return s_StartUpSpaceTasksEnabled.load();
}

void CStartUp::onEnableSpaceTasks()
{
    s_StartUpSpaceTasksEnabled = true;
}

void CStartUp::enableSpaceTasks()
{
    onEnableSpaceTasks();
    // The first check comes now; the task comes back in five minutes, sooner
    // after each check that finds a low volume.
    CDiskFreeSpaceCheck* watch = diskFreeSpaceCheck();
    watch->task()->scheduleIn(300000);
    bool hasWarnings = false;
    watch->check(&hasWarnings);
}

void CStartUp::disableSpaceTasks()
{
    s_StartUpSpaceTasksEnabled = false;
}

bool CStartUp::isKernelInitialized()
{
    return s_StartUpKernelInitialized.load();
}

void CStartUp::setKernelInitialized(bool initialized)
{
    s_StartUpKernelInitialized = initialized;
}
