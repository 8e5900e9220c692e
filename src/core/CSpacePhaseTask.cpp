/*
 * Walks over the Spaces at intervals and carries out what the phase of each one calls for. Control
 * runs from performTask through runOverSpaces to runPhase, which picks one action per Space; the
 * boolean results come back the same way and decide how soon the next run follows. The phases that
 * remove or back up a Space all end in handlePhase, which differs only by its flags and takes the
 * local data away last. Progress of a deletion on the server is kept in the Space's record, so a
 * repeated run goes on where the last one stopped.
 */
#include "core/CSpacePhaseTask.h"

#include <algorithm>
#include <cctype>

#include <QFileInfo>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpacePhaseUtils.h"
#include "core/CSpaceRecord.h"
#include "core/CUserManager.h"
#include "core/IHostSpaceTransfer.h"
#include "core/ISnapshotFiles.h"
#include "core/ISpaceNotices.h"
#include "core/ISpaceSetUp.h"
#include "core/ITransferControl.h"
#include "core/IVersionCacheHook.h"

namespace {

// Shared by the whole process. Until the first walk is over, archived Spaces are logged as well;
// later walks log only the others.
std::atomic<bool> s_FirstRunDone {false};

// Gate for the folder steps of handlePhase. When it is off the Space's folder and its link folder
// stay untouched, while transfers, caches and local data are still dealt with.
bool phaseTaskFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

} // namespace

CSpacePhaseTask::CSpacePhaseTask()
    : CTask(21, QStringLiteral("CSpacePhaseTask"), QString())
{
    // A queued connection delivers the signal in the thread of the switch board, not in the one
    // that emits it here.
    const bool connect_result = connect(this, &CSpacePhaseTask::doAddressUpdated, CSwitchBoard::instance(),
                                        &CSwitchBoard::doAddressUpdated, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CSpacePhaseTask::~CSpacePhaseTask() = default;

void CSpacePhaseTask::performTask()
{
    // The task keeps itself going: each run sets the time of the next, 120000 ms away when
    // something did not finish and 300000 ms otherwise.
    const bool workRemains = runOverSpaces(true);
    scheduleIn(nextInterval(workRemains));
}

bool CSpacePhaseTask::runOverSpaces(bool checkRunnableEachSpace)
{
    bool workRemains = false;
    for (quint32 id : spaceManager()->getSpaceIDs()) {
        // Stopping here does not count as remaining work; the Spaces not reached wait for the next
        // run.
        if (checkRunnableEachSpace && !checkRunnable(false, false, true))
            break;
        // The IDs are a list taken beforehand, so a Space may be gone by the time its turn comes.
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
        if (!space)
            continue;
        const quint32 phase = space->getPhase();
        if (phase != CSpace::P_ARCHIVED || !s_FirstRunDone.load())
            LOG_INFO << QStringLiteral("space #%1 %2 (%3, %4)").arg(id).arg(space->getSpaceName()).arg(phase).arg(
                int(space->getPhaseOptions()));
        space->checkSpaceRoot(true, false);
        // One Space that fails does not hold up those after it.
        if (!runPhase(space))
            workRemains = true;
    }
    s_FirstRunDone = true;
    return workRemains;
}

// The flags of handlePhase are, in order, archiveSpace, backupFs, delInFs, reenterSpace, delCache,
// delOnServer and spaceGone. P_DELETE_SERVER_DELINFS, for example, sets the third and the last
// three: the folder is deleted, the version cache goes, the server is asked and the Space counts
// as gone. Phases without a case of their own, such as P_JOINING, count as finished.
bool CSpacePhaseTask::runPhase(const QSharedPointer<CSpace>& space)
{
    switch (space->getPhase()) {
    case CSpace::P_INIT_JOIN:
        return initializeSpace(0, space);
    case CSpace::P_INIT_RECOVER:
        return initializeSpace(1, space);
    case CSpace::P_UNPURGE_SPACE_IN_FS:
        return unpurgeSpace(space);
    case CSpace::P_ACTIVE:
        return expireTrash(space);
    case CSpace::P_RECOVER_DELINFS:
        // A Space brought back from leaving, joining or recovering may hold
        // edits made after the user left it and kept the files: the folder
        // is kept under a backup name, as a kicked member's, never deleted.
    case CSpace::P_RECOVER_BACKUPFS:
        return handlePhase(true, true, false, true, false, false, false, space);
    case CSpace::P_USER_LEFT_ARCHIVE:
        return handlePhase(true, false, false, false, true, false, false, space);
    case CSpace::P_USER_LEFT_ARCHIVE_DELINFS:
    case CSpace::P_CANCEL_JOINING:
        return handlePhase(true, false, true, false, true, false, false, space);
    case CSpace::P_USER_LEFT_DELETE:
        return handlePhase(false, false, false, false, true, false, false, space);
    case CSpace::P_USER_LEFT_DELETE_DELINFS:
        return handlePhase(false, false, true, false, true, false, false, space);
    case CSpace::P_KICKED_DELETE_DELINFS:
        // A kicked member may hold files nobody else has yet: the folder is
        // kept under a backup name instead of being deleted.
        return handlePhase(false, true, false, false, true, false, true, space);
    // Only this phase and the next ask the server. The two P_SERVER_DELETED phases pass the same
    // flags except for that one.
    case CSpace::P_DELETE_SERVER:
        return handlePhase(false, false, false, false, true, true, true, space);
    case CSpace::P_DELETE_SERVER_DELINFS:
        return handlePhase(false, false, true, false, true, true, true, space);
    case CSpace::P_SERVER_DELETED:
        return handlePhase(false, false, false, false, true, false, true, space);
    case CSpace::P_SERVER_DELETED_DELINFS:
        return handlePhase(false, false, true, false, true, false, true, space);
    // The scanner does the work in this phase, so there is nothing to repeat sooner.
    case CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS:
        if (space->canScan())
            space->updateScannerState();
        return true;
    case CSpace::P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS:
        return handlePhase(true, true, false, false, false, false, false, space);
    default:
        return true;
    }
}

// The local steps collect their failures in ok instead of stopping, so one stubborn folder does
// not keep the rest from being cleaned. Only when all of them and the server step succeed is the
// local data removed; until then the Space stays known and the whole sequence is run again.
bool CSpacePhaseTask::handlePhase(bool archiveSpace, bool backupFs, bool delInFs, bool reenterSpace, bool delCache,
    bool delOnServer, bool spaceGone, const QSharedPointer<CSpace>& space)
{
    // Entering again requires an archived Space, and a folder can be backed up or deleted, but not
    // both.
    KX_ASSERT(reenterSpace ? archiveSpace : true);
    KX_ASSERT(!(backupFs && delInFs));
    bool ok = true;
    const quint32 id = space->getSpaceID();
    // Comes first so that no transfer goes on working in the folders removed below.
    ITransferControl::hook()->abortTransfersOfSpace(id);
    const CPath root = space->getSpaceRoot();
    const bool fileSystem = phaseTaskFileSystemOn();
    if (fileSystem)
        CSpacePhaseUtils::removeSpaceLinkFolder(root);
    // The call stands before ok on purpose: written the other way round, an earlier failure would
    // short-circuit it and the step would be skipped.
    ok = CSpacePhaseUtils::deleteTransferFolders(*space) && ok;
    ok = removeSpaceCaches(space, delCache) && ok;
    // With neither backup nor deletion the folder stays in place, and its path is noted as the
    // previous root, which a later backup looks at.
    if (fileSystem) {
        if (backupFs)
            ok = CSpacePhaseUtils::backupSpaceInFS(*space) && ok;
        else if (delInFs)
            ok = CSpacePhaseUtils::deleteSpaceInFS(*space) && ok;
        else
            ok = space->setPreviousSpaceRoot(root) && ok;
    }
    // A refusal ends the run before the local data goes, since the Space's URL and member names
    // are still needed to ask again.
    if (delOnServer && !deleteSpaceOnServer(space))
        return false;
    if (!ok)
        return false;
    return spaceManager()->removeLocalSpaceData(id, archiveSpace, reenterSpace, delCache, spaceGone);
}

bool CSpacePhaseTask::removeSpaceCaches(const QSharedPointer<CSpace>& space, bool versionCache)
{
    // What the device keeps of the Space beside its folder goes with it: the
    // file cache (before the folder goes or moves), the snapshot folder and,
    // unless the Space is recovered or the user keeps them, the version cache
    // and the offline copies.
    bool ok = true;
    ok = IVersionCacheHook::hook()->removeSpaceCaches(space, versionCache);
    // The ID names the snapshot folder: only a plain one (32 letters and
    // digits) is used as a folder name.
    const QByteArray globalID = space->getGlobalID();
    // The cast matters: isalnum is undefined for a negative char. An ID of 31 characters, or one
    // with a slash or a dot, fails the test.
    const bool plainID = globalID.size() == 32
        && std::all_of(globalID.cbegin(), globalID.cend(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    // Only logged and not counted as a failure: the ID would be just as unusable in the next run,
    // and the Space would never leave its phase.
    if (!plainID)
        LOG_WARNING << "Space" << space->getSpaceID() << "has no usable global ID: its snapshot folder is left";
    else
        ok = ISnapshotFiles::hook()->cleanupSnapshotDir(globalID, true) && ok;
    return ok;
}

// Kind 1 stands for recovering, 0 for joining; it only steers the set-up. The next phase is chosen
// from the phase the Space has after the set-up, and if that is neither of the two initial ones
// the result is false.
bool CSpacePhaseTask::initializeSpace(int kind, const QSharedPointer<CSpace>& space)
{
    QString error;
    if (!ISpaceSetUp::hook()->initializeSpace(space, kind == 1, &error)) {
        LOG_WARNING << "initializing Space failed" << space->getSpaceID() << error;
        return false;
    }
    const bool fromSnapshot = settings()->getBool(ESetting::EnableLoadSnapshot);
    quint32 next = 0;
    switch (space->getPhase()) {
    case CSpace::P_INIT_JOIN:
        next = fromSnapshot ? CSpace::P_JOINING_FROM_SNAPSHOT : CSpace::P_JOINING;
        break;
    case CSpace::P_INIT_RECOVER:
        next = fromSnapshot ? CSpace::P_RECOVERING_FROM_SNAPSHOT : CSpace::P_RECOVERING;
        break;
    default:
        return false;
    }
    bool changed = false;
    if (!space->setPhaseAndOptions(next, CSpace::PhaseOptions(), false, &changed))
        return false;
    // Tasks are woken only by a real change of phase.
    if (changed) {
        scheduleAsap(0, false);
        space->updateTaskStates(false);
    }
    return true;
}

// Without the lowest flag bit the Space goes straight to P_ACTIVE. With it, files have to be put
// back, from the backup folder if that still exists on disk, else within the Space's folder. Flags
// 0x5 have the bit (5 & 1 = 1), flags 0x4 do not.
bool CSpacePhaseTask::unpurgeSpace(const QSharedPointer<CSpace>& space)
{
    const bool offline = (space->getFlags() & 0x1) != 0;
    quint32 next = CSpace::P_ACTIVE;
    if (offline) {
        const CPath backup = space->getBackupSpaceRoot();
        next = (!backup.isEmpty() && QFileInfo::exists(backup.toString())) ? CSpace::P_UNPURGING_SPACE_FROM_BACKUP
                                                                           : CSpace::P_UNPURGING_SPACE_IN_FS;
    }
    bool changed = false;
    if (!space->setPhaseAndOptions(next, CSpace::PF_MoveFilesFromBackupInFS, true, &changed))
        return false;
    if (changed) {
        if (offline)
            space->scheduleOfflineAvailableSpaceTaskAsap();
        space->updateTaskStates(false);
    }
    return true;
}

// Nothing due counts as finished. Only a user with the right to delete finally prepares the
// expiry; for others the expiry is set to 0.
bool CSpacePhaseTask::expireTrash(const QSharedPointer<CSpace>& space)
{
    if (!space->isTrashExpiryDue())
        return true;
    if (quint32(space->getLocalUserRights()) & CRightMap::eFileDeleteFinally) {
        // The Space is fetched again, this time locked. A null handle leaves the trash for the
        // next run.
        CSpaceLockHandle locked(spaceManager()->getSpace(space->getSpaceID(), 3, __FILE__, __LINE__));
        return !locked.isNull() && locked->prepareTrashExpiry();
    }
    return space->setTrashExpiry(0, true);
}

// ServerDeleteStep moves from 0 to 3, and only after a step has succeeded. If the last notice
// fails at 2, the next run neither asks the server nor tells the members again, but starts with
// that notice.
bool CSpacePhaseTask::deleteSpaceOnServer(const QSharedPointer<CSpace>& space)
{
    CSpaceRecord& r = space->record();
    const quint32 id = space->getSpaceID();
    if (r.ServerDeleteStep.load() == 0) {
        const ATransfer result = IHostSpaceTransfer::hook()->deleteSpace(space->getSpaceURL());
        // A Space the server no longer has is what this step wants.
        const bool gone = (result.hostStatus & (ATransfer::HS_SpaceDeleted | ATransfer::HS_NotFound)) != 0;
        if (result.isError() && !gone) {
            LOG_WARNING << "deleting Space on server failed" << id << result;
            return false;
        }
        r.ServerDeleteStep = 1;
    }
    ISpaceNotices* notices = ISpaceNotices::hook();
    if (r.ServerDeleteStep.load() == 1) {
        QList<QPair<QString, QString>> names;
        userManager()->getActiveUserNames(id, names);
        // A failure halfway leaves the step at 1, so the next run starts again with the first
        // member and some are told twice.
        for (const auto& name : qAsConst(names)) {
            if (!notices->sendSpaceDeleted(id, name.first, name.second))
                return false;
        }
        r.ServerDeleteStep = 2;
    }
    if (r.ServerDeleteStep.load() == 2) {
        if (!notices->sendKickUser(id))
            return false;
        r.ServerDeleteStep = 3;
    }
    return true;
}
