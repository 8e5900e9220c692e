#include "CRegRepoTask.h"

#include "CGlobal.h"
#include "RegServerCom/CRegRepository.h"
#include "RegServerCom/CRegServer.h"
#include "core/CNetworkState.h"

CRegRepoTask::CRegRepoTask(CRegServer* regServer)
    : CRegServerTask(regServer, kTypeCode, QStringLiteral("CRegRepoTask"), QString())
{
}

bool CRegRepoTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    return checkOnlineAndLoggedIn(checkTimeLimit, yield, fromInsideRun);
}

qint64 CRegRepoTask::nextRunDelay(bool succeeded, bool worked)
{
    if (!succeeded)
        return kFailedMs;
    return worked ? kWorkMs : kIdleMs;
}

void CRegRepoTask::performTask()
{
    // The base gate only: the login and network are asked again by the
    // requests themselves, and a refused gate schedules nothing.
    if (!m_RegServer || !CTask::checkRunnable(false, true, true))
        return;
    bool worked = false;
    const bool succeeded = m_RegServer->repository()->synchronize(&worked);
    scheduleIn(nextRunDelay(succeeded, worked));
}
