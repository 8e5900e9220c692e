#include "core/CSpaceManager.h"

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CTask.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"

bool CSpaceManager::removeLocalSpaceData(
    quint32 spaceID, bool keepRow, bool recover, bool deletePackages, bool spaceGone)
{
    const QSharedPointer<CSpace> space = getSpace(spaceID);
    if (!space)
        return false;
    bool changed = false;
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        if (!CDBAPI().clearSpace(spaceID, keepRow, deletePackages, spaceGone, space->getGlobalID(), false))
            return false;
        const quint32 next = keepRow ? (recover ? CSpace::P_INIT_RECOVER : CSpace::P_ARCHIVED) : CSpace::P_DELETED;
        // A deleted row keeps no option; a kept row keeps its options.
        const CSpace::PhaseOptions clear = keepRow ? CSpace::PhaseOptions() : CSpace::PF_MoveFilesFromBackupInFS;
        if (!space->setPhaseAndOptions(next, clear, true, &changed) || !transaction.commit())
            return false;
    }
    if (!keepRow) {
        moveSpaceToDeleted(spaceID);
        emit doSpaceDeleted(spaceID);
        return true;
    }
    space->updateTaskStates(false);
    if (changed && phaseTask())
        phaseTask()->scheduleAsap(0, false);
    return true;
}
