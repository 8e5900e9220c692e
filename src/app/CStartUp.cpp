#include "CStartUp.h"

#include <atomic>

namespace {
std::atomic<int> s_StartUpAppState{CStartUp::eRunning};
std::atomic<bool> s_StartUpSpaceTasksEnabled{false};
} // namespace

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

void CStartUp::disableSpaceTasks()
{
    s_StartUpSpaceTasksEnabled = false;
}
