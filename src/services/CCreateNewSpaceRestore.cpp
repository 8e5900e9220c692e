// Joining from an invitation, restoring a Space into a folder and deleting a
// Space on request.
#include "services/CCreateNewSpace.h"

#include "CGlobal.h"
#include "CSettings.h"
#include "RegServerCom/IInvitationStore.h"
#include "core/CPathValidator.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpacePhaseUtils.h"
#include "core/CSpaceRecord.h"
#include "core/CTask.h"
#include "core/CUserContact.h"
#include "core/CUserManager.h"
#include "core/IUserDirectoryHook.h"
#include "db/CDBTransactionGuard.h"
#include "db/IKeyChangeRecorder.h"

namespace {

bool restoreFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

void restoreSetText(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

// Puts the stored fields a restore changes back into the Space's record when
// the restore's transaction is rolled back.
class CRestoreRecordGuard
{
public:
    explicit CRestoreRecordGuard(CSpace& space)
        : m_Record(space.record())
        , m_Root(m_Record.SpaceRoot)
        , m_Previous(m_Record.PreviousSpaceRoot)
        , m_Backup(m_Record.BackupSpaceRoot)
        , m_Mode(m_Record.Mode.load())
        , m_Flags(m_Record.Flags.load())
        , m_Phase(m_Record.Phase.load())
        , m_Options(m_Record.PhaseOptions.load())
    {
    }
    ~CRestoreRecordGuard()
    {
        if (m_Kept)
            return;
        m_Record.SpaceRoot = m_Root;
        m_Record.PreviousSpaceRoot = m_Previous;
        m_Record.BackupSpaceRoot = m_Backup;
        m_Record.Mode = m_Mode;
        m_Record.Flags = m_Flags;
        m_Record.Phase = m_Phase;
        m_Record.PhaseOptions = m_Options;
    }
    CRestoreRecordGuard(const CRestoreRecordGuard&) = delete;
    CRestoreRecordGuard& operator=(const CRestoreRecordGuard&) = delete;
    void keep() { m_Kept = true; }

private:
    CSpaceRecord& m_Record;
    CPath m_Root;
    CPath m_Previous;
    CPath m_Backup;
    int m_Mode;
    int m_Flags;
    quint32 m_Phase;
    quint32 m_Options;
    bool m_Kept = false;
};

} // namespace

// ---- Joining from an invitation

bool CCreateNewSpace::joinSpaceFromInvitation(quint32 invitationID, bool offlineAvailable,
    const QString& parentFolder, const QString& spaceName, const QString& backupRoot, quint32* spaceID,
    QString* errorText)
{
    restoreSetText(errorText, QString());
    if (spaceID)
        *spaceID = 0;
    IInvitationStore* store = IInvitationStore::current();
    CSpaceInvitation invitation;
    int type = 0;
    if (!store->getInvitation(invitationID, &invitation, &type) || invitation.isNull())
        return false;
    if (type == IInvitationStore::kEncryptedInvitationType) {
        KX_ASSERT((type != IInvitationStore::kEncryptedInvitationType));
        return false;
    }
    CSpaceInfo info;
    info.fromInvitation(CSpaceInfo::eJoinAccepted, offlineAvailable, false, invitation);
    if (!spaceName.isEmpty())
        info.SpaceName = spaceName;
    if (!parentFolder.isEmpty())
        info.SpacePath = CPath(parentFolder);
    if (!backupRoot.isEmpty())
        info.backupSpaceRoot = CPath(backupRoot);

    CUserContact profile;
    const CLoginProfile login = IUserDirectoryHook::hook()->loginProfile();
    profile.name = login.fullName;
    profile.email = login.email;
    profile.phone = login.phone;
    profile.mobile = login.mobile;
    profile.notes = login.notes;
    CCreateNewSpace creator;
    if (!creator.acceptInvitation(info, profile, false, false)) {
        restoreSetText(errorText, creator.lastError());
        return false;
    }
    if (spaceID)
        *spaceID = spaceManager()->getSpaceIDByGlobalID(invitation.GlobalSpaceID);
    return store->deleteInvitation(invitationID);
}

// ---- Restoring

bool CCreateNewSpace::restorePhase(quint32 phase, quint32* next, bool* unchanged)
{
    *unchanged = false;
    switch (phase) {
    case CSpace::P_INIT_JOIN:
    case CSpace::P_INIT_RECOVER:
    case CSpace::P_JOINING:
    case CSpace::P_RECOVERING:
    case CSpace::P_UNPURGE_SPACE_IN_FS:
    case CSpace::P_USER_LEAVING_ARC:
    case CSpace::P_USER_LEAVING_ARC_DELINFS:
    case CSpace::P_USER_LEAVING_DEL:
    case CSpace::P_USER_LEAVING_DEL_DELINFS:
    case CSpace::P_UNPURGING_SPACE_IN_FS:
    case CSpace::P_UNPURGING_SPACE_FROM_BACKUP:
    case CSpace::P_JOINING_FROM_SNAPSHOT:
    case CSpace::P_RECOVERING_FROM_SNAPSHOT:
        *next = CSpace::P_RECOVER_DELINFS;
        return true;
    case CSpace::P_ACTIVE:
    case CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS:
        *next = CSpace::P_RECOVER_BACKUPFS;
        return true;
    case CSpace::P_ARCHIVED:
        *next = CSpace::P_INIT_RECOVER;
        return true;
    case CSpace::P_RECOVER_DELINFS:
    case CSpace::P_RECOVER_BACKUPFS:
    case CSpace::P_USER_LEFT_ARCHIVE:
    case CSpace::P_USER_LEFT_ARCHIVE_DELINFS:
    case CSpace::P_USER_LEFT_DELETE:
    case CSpace::P_USER_LEFT_DELETE_DELINFS:
    case CSpace::P_KICKED_DELETE_DELINFS:
    case CSpace::P_DELETE_SERVER:
    case CSpace::P_DELETE_SERVER_DELINFS:
    case CSpace::P_SERVER_DELETED:
    case CSpace::P_SERVER_DELETED_DELINFS:
    case CSpace::P_SERVER_GONE:
    case CSpace::P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS:
    case CSpace::P_CANCEL_JOINING:
    case CSpace::P_DELETED:
    case CSpace::P_WIPEING_OUT:
    case CSpace::P_WIPED_OUT:
        return false;
    default:
        *next = phase;
        *unchanged = true;
        return true;
    }
}

bool CCreateNewSpace::restoreSpace(quint32 spaceID, bool offlineAvailable, const QString& parentFolder,
    const QString& spaceName, const QString& backupRoot, QString* errorText)
{
    restoreSetText(errorText, QString());
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (!space) {
        restoreSetText(errorText, tr("Unable to enter Space.", "SPACEFOLDER"));
        return false;
    }
    CSpaceInfo info;
    info.SpaceID = spaceID;
    info.Mode = CSpace::M_Normal;
    info.Flags = offlineAvailable ? 0x1 : 0;
    info.SpaceName = spaceName.isEmpty() ? space->getSpaceName() : spaceName;
    info.SpacePath = parentFolder.isEmpty() ? settings()->getSpacesPath() : CPath(parentFolder);
    info.backupSpaceRoot = backupRoot.isEmpty() ? CPath() : CPath(backupRoot);

    const CPath currentRoot = space->getSpaceRoot();
    const bool sameLocation = info.SpaceName == space->getSpaceName() && info.SpacePath == currentRoot.parent();
    if (sameLocation) {
        const QString base = info.SpaceName;
        for (int n = 2; !CPathValidator::isSpaceNameAvailable(info.SpaceName, spaceID); ++n)
            info.SpaceName = QStringLiteral("%1_%2").arg(base).arg(n);
    }
    CPathValidator validator(info.SpacePath, info.SpaceName);
    if (!validator.validateNewSpacePath(sameLocation ? 2 : 0, spaceID)) {
        restoreSetText(errorText, validator.getErrorMessage());
        return false;
    }
    CCreateNewSpace creator;
    if (!creator.performRestore(info)) {
        LOG_WARNING << " CCreateNewSpace::restoreSpace() failed (" << creator.lastError() << ")";
        restoreSetText(errorText, creator.lastError());
        return false;
    }
    return true;
}

bool CCreateNewSpace::performRestore(const CSpaceInfo& info)
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(info.SpaceID, 3, __FILE__, __LINE__);
    if (!space)
        return fail(tr("Unable to enter Space.", "SPACEFOLDER"));
    CSpaceUnlocker unlocker(space);
    const bool backupGiven = !info.backupSpaceRoot.isEmpty() || !info.moveFromBackupSpaceRoot;
    KX_ASSERT(backupGiven);
    const quint32 phase = space->getPhase();
    const bool archived = phase == CSpace::P_ARCHIVED;
    m_LastError = archived ? tr("An error occurred restoring Space.", "SPACEFOLDER")
                           : tr("An error occurred recovering Space.", "SPACEFOLDER");
    quint32 next = phase;
    bool unchanged = false;
    // A Space on its way out is not brought back: nothing is touched.
    if (!restorePhase(phase, &next, &unchanged))
        return false;
    const CPath newRoot = CPath(info.SpacePath).append(CPath(info.SpaceName));
    if (info.SpaceName.isEmpty() || newRoot.isEmpty() || newRoot.isRelative())
        return false;

    CRestoreRecordGuard recordGuard(*space);
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    space->setBackupSpaceRoot(info.backupSpaceRoot);
    const CPath oldRoot = space->getSpaceRoot();
    if (!space->setSpaceRoot(newRoot) || !space->setMode(info.Mode) || !space->setFlags(int(info.Flags)))
        return false;

    const bool folderWork = restoreFileSystemOn() && info.Mode == CSpace::M_Normal;
    // Only what points at the old folder goes; the old folder itself may
    // hold the user's files and stays as it is.
    auto cleanUpOldFolder = [&]() {
        if (!folderWork || oldRoot.isEmpty())
            return;
        CSpacePhaseUtils::resetFolderDecoration(oldRoot);
        CSpacePhaseUtils::removeSpaceLinkFolder(oldRoot);
    };
    bool changed = false;
    const CSpace::PhaseOptions option = CSpace::PF_MoveFilesFromBackupInFS;
    if (unchanged) {
        // An unknown phase keeps its value.
    } else if (next == CSpace::P_RECOVER_DELINFS) {
        cleanUpOldFolder();
        if (!space->setPhaseAndOptions(next, option, true, &changed))
            return false;
    } else if (next == CSpace::P_RECOVER_BACKUPFS) {
        cleanUpOldFolder();
        if (!space->setPhaseAndOptions(next, option, !info.moveFromBackupSpaceRoot, &changed))
            return false;
    } else {
        cleanUpOldFolder();
        if (folderWork) {
            bool isDirectory = false;
            bool onlyHidden = false;
            if (!CPathValidator::isFolderEmpty(newRoot, &isDirectory, &onlyHidden)) {
                // What stands in the way is kept under a backup name.
                const bool renamed = isDirectory ? CSpacePhaseUtils::renameFolderToBackup(newRoot, nullptr)
                                                 : CSpacePhaseUtils::renameFileToBackup(newRoot, nullptr);
                if (!renamed) {
                    return fail(isDirectory ? tr("Unable to rename target folder.", "SPACEFOLDER")
                                            : tr("Unable to rename file to make way for Space.", "SPACEFOLDER"));
                }
            }
        }
        if (!space->setPhaseAndOptions(next, option, !info.moveFromBackupSpaceRoot, &changed))
            return false;
        space->setActivated(true);
        IKeyChangeRecorder::hook()->addChange(QString::fromLatin1(space->getGlobalID()), 1, 1, false);
    }
    if (!transaction.commit())
        return false;
    recordGuard.keep();
    unlocker.release();
    if (changed) {
        if (CTask* task = spaceManager()->phaseTask())
            task->scheduleAsap(0, false);
        space->updateTaskStates(false);
    }
    m_LastError.clear();
    return true;
}

// ---- Deleting on request

bool CCreateNewSpace::deleteSynchronous(quint32 spaceID, bool deleteLocalFiles, bool deleteOnServer)
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (!space) {
        LOG_CRITICAL << "Failed to get space with SpaceID" << spaceID;
        return false;
    }
    const quint32 phase = space->getPhase();
    // The server copy is gone already: only the local Space is removed.
    if (phase == CSpace::P_SERVER_DELETED || phase == CSpace::P_SERVER_DELETED_DELINFS
        || phase == CSpace::P_SERVER_GONE)
        return spaceManager()->deleteSpaceWithoutLeaving(spaceID, deleteLocalFiles);
    if (deleteOnServer) {
        if (!CSpaceActionValidator(spaceID).rightSpaceDeleteFinally()) {
            LOG_WARNING << "no right to delete Space on the server" << spaceID;
            return false;
        }
        return spaceManager()->deleteSpaceOnServer(spaceID, deleteLocalFiles);
    }
    if (phase == CSpace::P_ARCHIVED)
        return spaceManager()->deleteSpaceWithoutLeaving(spaceID, deleteLocalFiles);
    return userManager()->leaveSpace(spaceID, deleteLocalFiles);
}
