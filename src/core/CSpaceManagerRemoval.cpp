#include "core/CSpaceManager.h"

#include "CGlobal.h"
#include "core/CGuiItemCache.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CTask.h"
#include "core/CHistory.h"
#include "core/ITransferControl.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"

bool CSpaceManager::removeLocalSpaceData(
    quint32 spaceID, bool keepRow, bool recover, bool deletePackages, bool spaceGone)
{
    const QSharedPointer<CSpace> space = getSpace(spaceID);
    if (!space)
        return true;
    history()->closeSpaceTransfers(spaceID);
    bool changed = false;
    {
        // The content rows and the phase that says they are gone change
        // together: a crash leaves either both or neither.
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
    CGuiItemCache::instance()->removeSpace(spaceID);
    ITransferControl::hook()->removeTransfersOfSpace(spaceID, deletePackages);
    history()->removeSpace(spaceID);
    space->resetTransientState();
    if (!keepRow) {
        moveSpaceToDeleted(spaceID);
        emit doSpaceDeleted(spaceID);
        return true;
    }
    space->resetMembersAfterClear();
    space->updateTaskStates(false);
    if (changed && phaseTask())
        phaseTask()->scheduleAsap(0, false);
    return true;
}

namespace {

// Sets the phase of a Space to be taken out of service: base, or base + 1
// with the option to take files from the backup folder cleared when the
// folder's files go too. Schedules the phase task when the phase changed.
bool removalSetPhase(CSpaceManager& manager, const QSharedPointer<CSpace>& space, quint32 base, bool deleteInFS)
{
    const quint32 id = space->getSpaceID();
    bool changed = false;
    {
        CSpaceUnlocker unlocker(space);
        const CSpace::PhaseOptions mask = deleteInFS ? CSpace::PF_MoveFilesFromBackupInFS : CSpace::PF_None;
        if (!space->setPhaseAndOptions(base + (deleteInFS ? 1 : 0), mask, deleteInFS, &changed)) {
            LOG_CRITICAL << "Could not set space phase!" << id;
            return false;
        }
    }
    if (changed) {
        if (CTask* task = manager.phaseTask())
            task->scheduleAsap(0, false);
        space->updateTaskStates(false);
    }
    return true;
}

} // namespace

bool CSpaceManager::deleteSpaceOnServer(quint32 spaceID, bool deleteInFS)
{
    const QSharedPointer<CSpace> space = getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Leave space, but space does not exist?:" << spaceID;
        return false;
    }
    const quint32 phase = space->getPhase();
    if (phase > CSpace::P_RECOVERING_FROM_SNAPSHOT
        || (phase >= CSpace::P_SERVER_DELETED && phase <= CSpace::P_SERVER_GONE)) {
        // Already deleted there, deleted here, wiped out or unknown.
        space->unlock();
        return true;
    }
    return removalSetPhase(*this, space, CSpace::P_DELETE_SERVER, deleteInFS);
}

bool CSpaceManager::deleteSpaceWithoutLeaving(quint32 spaceID, bool deleteInFS)
{
    const QSharedPointer<CSpace> space = getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Leave space, but space does not exist?:" << spaceID;
        return false;
    }
    switch (space->getPhase()) {
    case CSpace::P_KICKED_DELETE_DELINFS:
    case CSpace::P_SERVER_DELETED:
    case CSpace::P_SERVER_DELETED_DELINFS:
    case CSpace::P_WIPEING_OUT:
    case CSpace::P_WIPED_OUT:
        // Already on their way out through their own phases.
        space->unlock();
        return true;
    default:
        return removalSetPhase(*this, space, CSpace::P_USER_LEFT_DELETE, deleteInFS);
    }
}
