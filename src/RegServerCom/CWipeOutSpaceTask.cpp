#include "RegServerCom/CWipeOutSpaceTask.h"

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CWipeOutFSHelper.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpacePhaseTask.h"
#include "core/IVersionCacheHook.h"

CWipeOutSpaceTask::CWipeOutSpaceTask(quint32 spaceID)
    : CSpaceTask(kTypeCode, int(spaceID), QStringLiteral("CWipeOutSpaceTask"), QString())
{ }

CSpaceTask* CWipeOutSpaceTask::createSpaceTask(int slot, CSpace& space)
{
    return slot == CSpace::TS_WipeOutSpace ? new CWipeOutSpaceTask(space.getSpaceID()) : nullptr;
}

bool CWipeOutSpaceTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    if (!CSpaceTask::checkRunnable(checkTimeLimit, yield, fromInsideRun))
        return false;
    // Outside a run the task holds no Space: the manager has it.
    QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        space = spaceManager()->getSpace(quint32(spaceNumber()));
    if (!space) {
        KX_ASSERT(space);
        return false;
    }
    return regServerExists() && regServer()->isDeviceWipedOut() && space->getPhase() == CSpace::P_WIPEING_OUT;
}

void CWipeOutSpaceTask::performTask()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        KX_ASSERT(space);
        return;
    }
    if (!checkRunnable(false, false, false))
        return;
    IVersionCacheHook::hook()->closeOpenPackage(space->getSpaceID());
    // The caches first: the file cache lies inside the Space folder.
    const bool cachesGone = CSpacePhaseTask::removeSpaceCaches(space, true);
    CWipeOutFSHelper helper(this, space->getSpaceID(), space->getGlobalID(), space->getSpaceRoot(),
                            space->getPreviousSpaceRoot(), space->getBackupSpaceRoot());
    const bool filesGone = helper.wipeOut();
    bool changed = false;
    if (cachesGone && filesGone && space->setPhaseAndOptions(CSpace::P_WIPED_OUT, CSpace::PF_None, true, &changed))
        return;
    if (checkRunnable(false, false, false))
        scheduleIn(kRetryMs);
}
