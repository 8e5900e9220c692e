/*
 * Creates a Space on a server, then in the local database and on disk, and finally queues its
 * invitations. createSynchronous checks the name, sends the server request and fills a CSpaceInfo,
 * which createNewSpace turns into a row with its creator and local member. For a Space that starts
 * here, initializeSpace adds the folder and the root entry while that transaction is still open.
 * The signal and the invitations wait for the commit, since they refer to the new Space ID. If the
 * local part fails, createSynchronous deletes the Space on the server again.
 */
#include "services/CCreateNewSpace.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CPathValidator.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceInfo.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CTask.h"
#include "core/CUserContact.h"
#include "core/CUserManager.h"
#include "core/IHostSpaceTransfer.h"
#include "core/ILoginDataHook.h"
#include "core/ILoginDeviceHook.h"
#include "core/IUserDirectoryHook.h"
#include "RegServerCom/IInvitationJobQueue.h"
#include "fs/CDir.h"
#include "fs/IVolumeLookup.h"
#include "cryptography/CHash.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "db/IKeyChangeRecorder.h"

namespace {

constexpr int kWriteLockWithDatabase = 3;
// The master user's mask holds one bit more than the administrator's: 0xFFF is 0x7FF plus 0x800.
constexpr quint32 kMasterUserRights = 0xFFF;
constexpr quint32 kAdministratorRights = 0x7FF;
// Flags of the root entry: a folder, the root; 0x80 its folder exists.
constexpr int kRootEntryFlags = 5;
constexpr int kRootEntryInFileSystem = 0x80;

bool createFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

// Permissions as the database keeps them: the user bits are the owner's.
quint32 createStoredPermissions(quint32 p)
{
    // Works on Qt's permission bits, one hex digit each for owner, user, group and others. The
    // mask 0x7077 drops the user digit, and the shift puts the owner digit in its place: 0x7055
    // becomes 0x7755, and 0x6744 becomes 0x6644.
    return (p & 0x7077) | ((p >> 4) & 0x700);
}

bool createInvitationQueued(const CInvitationRequest& message)
{
    return IInvitationJobQueue::current()->addInvitationJob(message);
}

CLoginProfile createLoginProfile()
{
    return IUserDirectoryHook::hook()->loginProfile();
}

// The login's display name (its user name when it has none).
QString createDisplayName()
{
    const QString display = createLoginProfile().displayName;
    return display.isEmpty() ? LoginData::userName() : display;
}

// The inviter as an invitation names it: the display name, with the user
// name beside it when the two differ.
QString createInviterName()
{
    const QString display = createDisplayName();
    const QString user = LoginData::userName();
    return display == user ? display : QStringLiteral("%1 (%2)").arg(display, user);
}

} // namespace

bool CCreateNewSpace::setDatabaseError()
{
    return fail(tr("A database error occurred when creating the Space.", "SPACEFOLDER"));
}

// ---- A Space created on a server

bool CCreateNewSpace::createSynchronous(const QString& spaceName, bool inviteOwnDevices, bool importExistingFolder,
    bool /*unused*/, bool offlineAvailable, uint versionCount, quint32 serverID, const CPath& parentFolder,
    quint32* spaceID)
{
    const CPath parent = parentFolder.isEmpty() ? settings()->getSpacesPath() : parentFolder;
    CPathValidator validator(parent, spaceName);
    // All of this runs before the server is asked, so a bad name or path leaves nothing to undo.
    // An import needs a folder that is already there, while a fresh Space has its future folder
    // checked instead. Evaluation stops at the first check that fails, and the validator's message
    // goes into the error text.
    if (!validator.checkSpaceName() || !validator.checkSpacePathLength() || !validator.checkSpaceNameLength()
        || !(importExistingFolder ? validator.checkPathIsDirectory() : validator.checkSpaceFolder())) {
        LOG_DEBUG << "CPathValidator failed" << parent << spaceName;
        return fail(tr("Invalid Space path: %1", "SPACEFOLDER").arg(validator.getErrorMessage()));
    }
    // Cleared once the path is accepted, so the caller reads 0 after any later failure.
    if (spaceID)
        *spaceID = 0;
    if (versionCount == 0)
        versionCount = CSpaceInfo::kUnlimitedVersions;

    // The first server found is the fallback, and one whose name equals the DefaultServer setting
    // replaces it. With IDs 3, 5 and 8, and 5 carrying that name, the choice goes from 3 to 5 and
    // stays there. Without a match it remains 3.
    if (serverID == 0) {
        const QString defaultName = settings()->getString(ESetting::DefaultServer);
        for (quint32 id : spaceManager()->getServerIDs(false)) {
            // Found servers come locked: the handle releases them.
            const CServerLockHandle server(spaceManager()->findServerByID(id));
            if (server.isNull())
                continue;
            if (serverID == 0 || (!defaultName.isEmpty() && server->getServerName() == defaultName))
                serverID = id;
        }
    }
    // Compares with the Spaces known here, again before the request, so that a name already in use
    // creates nothing on the server.
    if (!spaceManager()->getSpaceIDsWithRootName(spaceName).isEmpty())
        return fail(tr("Space already exists.", "SPACEFOLDER"));

    const CLoginProfile loginProfile = createLoginProfile();
    CSpaceInfo info;
    CTransferUrl spaceURL;
    {
        // The server stays locked for this block only, which includes the blocking request. The
        // lock has to be gone before createNewSpace runs, because that method looks the server up
        // again by its global ID.
        CServerLockHandle server(spaceManager()->getServer(serverID, __FILE__, __LINE__));
        if (server.isNull())
            return fail(tr("Failed to create Space on server: %1.", "SPACEFOLDER").arg(tr("No server.")));
        CHostCreateSpaceRequest request;
        request.deviceID = ILoginDeviceHook::hook()->loginDeviceID();
        request.serverURL = server->getServerURL();
        request.repositoryID = server->getRepositoryID();
        request.contractNumber = server->getContractNumber();
        request.spaceName = spaceName;
        request.publicKeyID = server->getPublicKeyID();
        request.userName = LoginData::userName();
        if (server->getServerFlags() & CServer::IsCompanyServer)
            request.email = loginProfile.email;
        request.locale = QLocale().name();
        request.userID = LoginData::registrationID();
        const ATransfer result = IHostSpaceTransfer::hook()->createSpace(request, &spaceURL);
        // A reply without an error but also without a URL counts as a failure, since the Space
        // could not be reached later.
        if (result.isError() || spaceURL.isEmpty()) {
            LOG_WARNING << "failed (" << result.getMessageText() << ")";
            return fail(tr("Failed to create Space on server: %1.", "SPACEFOLDER").arg(result.getMessageText()));
        }
        const quint32 flags = server->getServerFlags();
        // Translates two bits of the server's flags into the Space's own flags: 0x4 sets
        // SF_UseHttpsForPublish and 0x8 sets SF_HttpsUsedByClients, so 0xC sets both. Other server
        // bits are not carried over.
        info.SpaceServerFlags = ((flags & 0x4) ? quint32(CSpace::SF_UseHttpsForPublish) : 0u)
            | ((flags & 0x8) ? quint32(CSpace::SF_HttpsUsedByClients) : 0u);
        info.GlobalServerID = server->getServerGlobalID();
        info.LogPageSize = server->getLogPageSize();
    }

    info.Mode = CSpace::M_Normal;
    info.Flags = offlineAvailable ? 0x1 : 0;
    info.SpaceURL = spaceURL;
    // The global ID is generated here and does not come from the server's reply. createNewSpace
    // checks it against the known Spaces before it writes the row.
    info.GlobalSpaceID = CGlobalIDGenerator::instance()->generate();
    info.SpaceName = spaceName;
    info.OriginalName = spaceName;
    info.SpacePath = parent;
    // 32 random bytes give 44 Base64 characters, all of them ASCII, so the toLatin1 conversion in
    // createNewSpace loses nothing.
    info.SpaceKey = QString::fromLatin1(CHash::randomBytes(32).toBase64());
    info.VersionCount = versionCount;
    info.CreationTime = QDateTime::currentDateTimeUtc();
    info.CreatorUserName = LoginData::userName();
    info.CreatorRegServer = LoginData::regServerName();
    // A creator who is the configured master user gets the wider mask at once; createNewSpace then
    // sends no master user invitation for the Space.
    info.SpaceRights = settings()->getString(ESetting::MasterUser) == info.CreatorUserName ? kMasterUserRights
                                                                                          : kAdministratorRights;

    quint32 newID = 0;
    CUserContact profile;
    profile.name = loginProfile.fullName;
    profile.email = loginProfile.email;
    profile.phone = loginProfile.phone;
    profile.mobile = loginProfile.mobile;
    profile.notes = loginProfile.notes;
    // The fixed arguments mark the Space as new and set ownInvitationFlag. An invitation to the
    // user's own account is therefore queued even when inviteOwnDevices is false; the message
    // carries both flags.
    if (createNewSpace(info, profile, true, importExistingFolder, inviteOwnDevices, true, &newID)
        && newID != 0) {
        if (spaceID)
            *spaceID = newID;
        return true;
    }
    LOG_WARNING << "failed" << m_LastError;
    // Nothing refers to the Space on the server any more: delete it again so
    // that no orphan is left there.
    const ATransfer removed = IHostSpaceTransfer::hook()->deleteSpace(info.SpaceURL);
    // A Space the server reports as deleted or not found is gone, which is all that is wanted
    // here. Other errors are only logged, so lastError keeps the reason why the local part failed.
    if (removed.isError() && !(removed.hostStatus & (ATransfer::HS_SpaceDeleted | ATransfer::HS_NotFound)))
        LOG_WARNING << "failed to delete the new Space on the server again" << removed;
    return false;
}

// ---- The local record of a Space

bool CCreateNewSpace::checkSpaceAlreadyExists(const CSpaceInfo& info, quint32* spaceID)
{
    // The ID comes from the loaded Spaces only. A Space found just by its database row still makes
    // the check fail, but then the caller gets ID 0.
    quint32 existing = 0;
    bool exists = spaceManager()->containsSpaceWithGlobalID(info.GlobalSpaceID, existing);
    // A row that is not deleted counts even when its Space is not loaded.
    if (!exists)
        exists = CDBAPI().getSpaceByGlobalID(info.GlobalSpaceID);
    if (spaceID)
        *spaceID = existing;
    if (!exists)
        return true;
    LOG_WARNING << "Space already exists" << info.SpaceName << info.GlobalSpaceID;
    return fail(tr("Space already exists.", "SPACEFOLDER"));
}

// Up to the insert a failure can simply return, as no row has been written. Once the Space is
// loaded and locked, each failure has to leave through dropSpace, or the registry would keep a
// Space whose row was rolled back. Steps after the commit no longer change the result.
bool CCreateNewSpace::createNewSpace(const CSpaceInfo& source, const CUserContact& profile, bool newSpace,
    bool existingFolder, bool inviteOwnDevicesFlag, bool ownInvitationFlag, quint32* spaceID)
{
    CSpaceInfo info = source;
    if (spaceID)
        *spaceID = 0;
    if (newSpace && !CSpaceActionValidator::canCreateSpace())
        return fail(tr("The ability to create new Spaces has been disabled by your provider.", "SPACEFOLDER"));
    if (!checkSpaceAlreadyExists(info, nullptr))
        return false;
    if (info.SpaceURL.isEmpty() || !CTransferUrl::isSupportedScheme(info.SpaceURL.url().scheme())) {
        return fail(tr("Your Quillmere version does not support the Space you wish to join. Please update to the "
                       "latest version.",
            "SPACEFOLDER"));
    }
    // The master user is looked up before anything is written. inviteMasterUser later reads the
    // address by name and asserts that it is known, so an unknown name has to stop the creation
    // here.
    const QString masterUser = settings()->getString(ESetting::MasterUser);
    if (!masterUser.isEmpty()) {
        quint32 addressID = 0;
        if (!userManager()->lookUpMasterUser(&addressID))
            return fail(tr("Failed to lookup Master-User: %1").arg(masterUser));
    }
    // A new Space of this type takes host and port from the URL stored for its server when the
    // reply names others. This changes the local copy of the info, not the caller's. The URL of a
    // joined Space stays as the invitation gave it.
    if (newSpace && info.SpaceURL.type() == CTransferUrl::eKXP) {
        const CServerLockHandle server(spaceManager()->findServerByGlobalID(info.GlobalServerID));
        if (!server.isNull()) {
            QUrl url = info.SpaceURL.url();
            const QUrl serverURL = server->getServerURL().url();
            if (url.host() != serverURL.host()) {
                LOG_WARNING << "Setting host of new KXPS space";
                url.setHost(serverURL.host());
            }
            if (url.port() != serverURL.port()) {
                LOG_WARNING << "Setting port of new KXPS space";
                url.setPort(serverURL.port());
            }
            info.SpaceURL = CTransferUrl(url.toString(QUrl::FullyEncoded).toUtf8());
        }
    }

    const QString userName = LoginData::userName();
    // URL and key are encrypted for the login's user before they reach the database; the row never
    // gets the plain texts.
    const CUserDataCrypter crypter(userName);
    QByteArray url;
    QByteArray key;
    // Stored with the scheme that names its protocol, as server URLs are:
    // the plain http(s) form would load as another kind of Space.
    bool ok = crypter.encrypt(info.SpaceURL.toLogicalProtocolString().toUtf8(), url)
        && crypter.encrypt(info.SpaceKey.toLatin1(), key);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    // An empty SpacePath puts the Space under the Spaces folder; the Spaces
    // folder itself never becomes a Space root.
    const CPath root = info.spaceRoot();
    if (root.isEmpty())
        return fail(tr("Invalid Space path: %1", "SPACEFOLDER").arg(tr("No Space name specified.", "SPACEFOLDER")));
    // The empty path means the Spaces folder of the settings, also when info.SpacePath names
    // another parent. A Space in another mode needs no folder and skips this.
    if (info.Mode == CSpace::M_Normal && !createSpaceParentFolder(CPath()))
        return false;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return setDatabaseError();
    // A joined Space starts in P_INIT_JOIN. A new one is active at once, or enters the import
    // phase when it takes over a folder that already has content to read in.
    quint32 phase = CSpace::P_INIT_JOIN;
    if (newSpace)
        phase = existingFolder ? CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS : CSpace::P_ACTIVE;
    quint32 newID = 0;
    bool duplicate = false;
    CDBAPI api;
    if (!api.insertSpace(&newID, &duplicate, LoginData::registrationID(), phase,
            info.moveFromBackupSpaceRoot ? quint32(CSpace::PF_MoveFilesFromBackupInFS) : 0u, info.Mode, info.Flags,
            info.OriginalName, url, info.GlobalSpaceID, root.toString(), info.backupSpaceRoot.toString(),
            quint32(settings()->getInt(ESetting::PollInterval)), key, info.VersionCount, info.GlobalServerID,
            info.LogPageSize, info.CreationTime, info.SpaceServerFlags)
        || newID == 0) {
        return setDatabaseError();
    }
    // Drops whatever the registry holds under the new ID, so that the Space fetched next stands
    // for the row just inserted.
    spaceManager()->forgetSpace(newID);
    QSharedPointer<CSpace> space = spaceManager()->getSpace(newID, kWriteLockWithDatabase, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "failed to lock space" << newID;
        return fail(tr("Internal Error"));
    }
    CSpaceUnlocker unlocker(space);
    CSpaceRecord& record = space->record();
    record.ServerDeleteStep = 0;
    record.TransferInRemoveFailures = 0;
    record.TransferOutRemoveFailures = 0;
    record.SpaceFolderRemoveFailures = 0;
    // From here on a failure also takes the Space out of the registry again:
    // its row goes with the rollback.
    auto dropSpace = [&](bool result) {
        unlocker.release();
        spaceManager()->forgetSpace(newID);
        return result;
    };

    quint32 creatorID = 0;
    if (!userManager()->addCreatorUser(newID, now, info.CreatorUserName, info.CreatorRegServer, &creatorID)) {
        LOG_CRITICAL << "Failed to to create Space creator user" << newID;
        return dropSpace(fail(tr("Failed to create Space creator user.", "SPACEFOLDER")));
    }
    quint32 localID = 0;
    if (!userManager()->addLocalUser(newID, now, info.SpaceRights, newSpace, &localID)) {
        LOG_CRITICAL << "Failed to to create local user" << newID;
        return dropSpace(fail(tr("Failed to create local user and device.")));
    }
    if (!userManager()->setMemberMetaData(newID, localID, profile))
        return dropSpace(fail(tr("Failed to set user profile.")));
    // addLocalMember is false because the local member was added just above; true would add it a
    // second time.
    if (newSpace && !initializeSpace(existingFolder, false, info.SpaceRights, space))
        return dropSpace(false);
    IKeyChangeRecorder::hook()->addChange(QString::fromLatin1(info.GlobalSpaceID), 0, 0, ownInvitationFlag);
    if (!transaction.commit())
        return dropSpace(setDatabaseError());
    // Emitted after the commit, so that whoever reacts to the ID finds the finished row.
    emit doSpaceAdded(newID);
    if (spaceID)
        *spaceID = newID;

    // The results of the invitation steps are ignored, because the Space already exists and a
    // failed lookup must not make createSynchronous delete it on the server. inviteAutoInviteUsers
    // can leave a text in lastError although this method returns true, so that text has meaning
    // only after false.
    if (newSpace && !masterUser.isEmpty() && masterUser != userName)
        inviteMasterUser(newID);
    if (inviteOwnDevicesFlag || ownInvitationFlag)
        inviteOwnDevices(newID, newSpace, inviteOwnDevicesFlag, ownInvitationFlag);
    if (newSpace && !settings()->getString(ESetting::AutoInviteUsers).isEmpty())
        inviteAutoInviteUsers(newID);

    // The write lock is given up before the backup and the activation. Last of all the phase task,
    // if there is one, is asked to run soon, when the Space is already marked as activated.
    unlocker.release();
    spaceManager()->autoBackupSpacesAndServers();
    space->setActivated(true);
    space->updateTaskStates(false);
    if (CTask* task = spaceManager()->phaseTask())
        task->scheduleAsap(0, false);
    return true;
}

// ---- Folder and root entry of a Space

CPath CCreateNewSpace::findFreeSpaceRoot(const CSpace& space)
{
    const CPath base = CPath(space.getSpaceRoot().parent()).append(CPath(space.getSpaceName()));
    CPath candidate = base;
    // Each number is added to the plain name, not to the previous candidate: when "Work" and
    // "Work-2" are folders, the result is "Work-3".
    for (int n = 2; QFileInfo(candidate.toString()).isDir(); ++n)
        candidate = CPath(base).appendToName(QStringLiteral("-%1").arg(n));
    return candidate;
}

bool CCreateNewSpace::createSpaceFolder(const CPath& root, bool existingFolder, int mode)
{
    if (!createFileSystemOn() || mode != CSpace::M_Normal)
        return true;
    // The folder of an import must already be there and only gets its decoration; a fresh one is
    // created with its parents.
    if (!existingFolder) {
        QString errorText;
        if (!CDir::makeFolderPath(root, &errorText)) {
            return fail(tr("An error occurred while creating the folder for the Space: %1 (%2)", "SPACEFOLDER")
                            .arg(root.toString(), errorText));
        }
    }
    setFolderDecoration(root, 1);
    return true;
}

// Does the disk work first and the database work after it, because the root entry takes its time
// and permissions from the real folder. createNewSpace calls this with the Space locked and its
// own transaction open; the transactions here serve callers without one too.
bool CCreateNewSpace::initializeSpace(
    bool existingFolder, bool addLocalMember, quint32 rights, const QSharedPointer<CSpace>& space)
{
    const quint32 id = space->getSpaceID();
    // The member gets a transaction of its own, which ends before the folder work starts.
    if (addLocalMember) {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return setDatabaseError();
        if (!userManager()->addLocalUser(id, QDateTime::currentDateTimeUtc(), rights, false, nullptr)) {
            LOG_CRITICAL << "Failed to to create local user" << id;
            return fail(tr("Failed to create local user and device."));
        }
        if (!transaction.commit())
            return setDatabaseError();
    }

    const bool folderWork = createFileSystemOn() && space->getMode() == CSpace::M_Normal;
    if (folderWork) {
        if (!createSpaceParentFolder(CPath()))
            return false;
        // A free root has to be chosen and stored before the folder is made. In the other order
        // findFreeSpaceRoot would find the new folder itself and move on to "-2". An import keeps
        // its root, since that is the very folder to be read in.
        if (!existingFolder && !space->setSpaceRoot(findFreeSpaceRoot(*space)))
            return fail(tr("Failed to update Space root path in the database.", "SPACEFOLDER"));
        if (!createSpaceFolder(space->getSpaceRoot(), existingFolder, space->getMode()))
            return false;
        // The folder has just been made or taken over, so errors noted about a missing path or a
        // full disk no longer apply.
        space->clearErrorFlag(CSpace::EF_PathNotFound);
        space->clearErrorFlag(CSpace::EF_NoFreeDiskSpace);
        space->refreshVolumeInfo();
    } else {
        // Without a folder a missing path is no error. The flag is cleared under a lock, and the
        // signal follows after that inner lock has gone out of scope; it is sent only if the flag
        // was set.
        if (space->getErrorFlags() & CSpace::EF_PathNotFound) {
            {
                CSpaceLocker locker(space.data(), 2, __LINE__);
                space->clearErrorFlag(CSpace::EF_PathNotFound);
                space->updateArchiverTaskStates(false);
            }
            emit space->doSpaceModified(id);
        }
        space->clearErrorFlag(CSpace::EF_NoFreeDiskSpace);
    }

    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return setDatabaseError();
    // Both log positions go back to empty and the Space's file rows are deleted, so that the root
    // entry inserted below is the only one. Without this a second run for the same Space would
    // leave two roots.
    if (!space->setLogPosition(QString(), true) || !space->setSnapshotLogPosition(QString(), true))
        return fail(tr("Unable to update database."));
    CDBAPI api;
    if (!api.deleteRows(QStringLiteral("tbl_file"), QStringLiteral("SpaceID"), id))
        return setDatabaseError();

    // These values hold for a Space without a folder: no version in the file system, the present
    // time, and full rights for the owner with read and execute for the others, stored as 0x7755.
    // With a folder the real values replace them below.
    quint32 currentVersionInFS = 0;
    double createTime = double(QDateTime::currentMSecsSinceEpoch());
    quint32 permissions = createStoredPermissions(
        quint32(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    int flags = kRootEntryFlags;
    const CPath root = space->getSpaceRoot();
    if (folderWork) {
        const QFileInfo folder(root.toString());
        const bool isFolder = folder.exists() && folder.isDir();
        // Catches a folder that vanished after it was made, or an import whose folder is not
        // there; no root entry is written for it.
        if (!isFolder) {
            KX_ASSERT(isFolder);
            return false;
        }
        currentVersionInFS = 0xFFFFFFFFu;
        // Not every file system records a birth time, so the time of the last change steps in.
        // Milliseconds since 1970 fit into a double without rounding.
        const QDateTime born = folder.birthTime().isValid() ? folder.birthTime() : folder.lastModified();
        createTime = double(born.toUTC().toMSecsSinceEpoch());
        permissions = createStoredPermissions(quint32(folder.permissions()));
        // The flags of a root with a folder are 5 | 0x80, which is 0x85.
        flags |= kRootEntryInFileSystem;
    }
    quint32 rootID = 0;
    if (!api.insertFile(id, space->getLocalUser(), 0, currentVersionInFS, 0, QString(), QStringLiteral("/"),
            QByteArray(), createTime, 0.0, 0, flags, 0, permissions, &rootID)) {
        return fail(tr("An internal error occured."));
    }
    {
        // The loaded record learns the root ID before the commit. If the commit then fails,
        // createNewSpace drops the Space from the registry, and the ID goes with it.
        CSpaceLocker locker(space.data(), 2, __LINE__);
        space->record().RootFolderID = rootID;
    }
    // Only a real folder has a file system, so the type is stored, as a number in text form, just
    // for Spaces with folder work.
    if (folderWork
        && !api.setSpaceMeta(id, QStringLiteral("com.quillmere.space-file-system"),
            QString::number(IVolumeLookup::current()->fileSystemType(root)), 0))
        return setDatabaseError();
    if (!transaction.commit())
        return setDatabaseError();
    return true;
}

// ---- Invitations after creation

void CCreateNewSpace::inviteOwnDevices(quint32 spaceID, bool newSpace, bool inviteOwnDevicesFlag, bool ownInvitationFlag)
{
    CInvitationRequest message;
    message.spaceID = spaceID;
    message.inviteeUserName = LoginData::userName();
    message.inviteeRegServer = LoginData::regServerName();
    // The user's other devices are offered the rights the local member has in this Space, whether
    // it was created or joined. The rights are written straight into the message.
    spaceManager()->getLocalUserRights(spaceID, message.rights);
    message.ownInvitation = true;
    message.automatic = newSpace;
    message.inviteOwnDevices = inviteOwnDevicesFlag;
    message.ownInvitationFlag = ownInvitationFlag;
    createInvitationQueued(message);
}

bool CCreateNewSpace::inviteMasterUser(quint32 spaceID)
{
    KX_ASSERT(spaceID);
    const QString masterUserName = settings()->getString(ESetting::MasterUser);
    KX_ASSERT(!masterUserName.isEmpty());
    // Relies on createNewSpace having looked the master user up before, which makes the address
    // known under this name.
    const CUserAddress address = userManager()->getAddressByRegName(masterUserName);
    KX_ASSERT(address.getID());
    KX_ASSERT((address.getUserRegName() == masterUserName));
    QString originalName;
    const bool ok = spaceManager()->getOriginalName(spaceID, originalName);
    KX_ASSERT(ok);
    CInvitationRequest message;
    message.spaceID = spaceID;
    message.inviteeUserName = address.getUserRegName();
    message.inviteeRegServer = address.getRegServerName();
    message.inviteeEmail = address.getRegEmail();
    message.inviterName = createInviterName();
    message.text = tr("User: %1 has created a new Space: %2\n\nThis is an automatically generated invitation.",
        "SPACEFOLDER")
                       .arg(message.inviterName, originalName);
    // The master user is invited with the full mask, even though the creator usually holds only
    // the administrator's.
    message.rights = kMasterUserRights;
    createInvitationQueued(message);
    return true;
}

bool CCreateNewSpace::inviteAutoInviteUsers(quint32 spaceID)
{
    KX_ASSERT(spaceID);
    QStringList users = settings()->getString(ESetting::AutoInviteUsers).split(QLatin1Char(';'));
    // Empty names (two separators in a row, a trailing one) name nobody.
    QStringList names;
    // Trims each name and drops empty ones, repeats and the login's own name, whose devices
    // inviteOwnDevices deals with. The setting "a; b;;a" gives the names a and b.
    for (const QString& user : qAsConst(users)) {
        const QString trimmed = user.trimmed();
        if (!trimmed.isEmpty() && !names.contains(trimmed) && trimmed != LoginData::userName())
            names << trimmed;
    }
    if (names.isEmpty())
        return true;
    QString originalName;
    spaceManager()->getOriginalName(spaceID, originalName);
    const QString inviter = createInviterName();
    const QString displayName = createDisplayName();
    const quint32 rights = quint32(settings()->getInt(ESetting::DefaultInvitationRights));
    QStringList failed;
    for (const QString& name : qAsConst(names)) {
        quint32 addressID = 0;
        // An unknown name does not hold up the others. With three names and the second unknown,
        // two invitations are queued and the method still returns false, naming the second in the
        // error text.
        if (!userManager()->lookUpUser(name, &addressID) || addressID == 0) {
            failed << name;
            continue;
        }
        const CUserAddress address = userManager()->getAddress(addressID);
        CInvitationRequest message;
        message.spaceID = spaceID;
        message.inviteeUserName = address.getUserRegName();
        message.inviteeRegServer = address.getRegServerName();
        message.inviteeEmail = address.getRegEmail();
        message.inviterName = inviter;
        message.text = tr("User: %1 has invited you to Space: %2", "SPACEFOLDER").arg(displayName, originalName);
        message.rights = rights;
        createInvitationQueued(message);
    }
    if (!failed.isEmpty())
        return fail(tr("Failed to lookup Users: %1").arg(failed.join(QLatin1Char(','))));
    return true;
}
