// The JSON objects of Spaces, invitations, entries, servers and addresses.
#include "CJsonApi.h"

#include <QFile>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CPath.h"
#include "CSettings.h"
#include "CStringHelper.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/InvitationPeerValues.h"
#include "api/CApiVersionPrefetch.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersion.h"
#include "misc/CTransferUrl.h"
#include "transfer/CHostTransfer.h"

namespace {
// The rights of owner, group and others in the entry's permission word.
constexpr int kShownPermissions = 0x7077;

// The public download address of a published version; empty when the
// version is not public, its Space is gone or it has no publish entry.
QString writerPublicUrl(const CDBVersion& version)
{
    // mayBePublished comes first, so the status cache is asked only about versions that can be
    // public at all.
    if (!CApiVersionPrefetch::mayBePublished(version.getID())
        || !CGuiVersionStatusCache::instance()->isPublished(version.getSpaceID(), version.getFileID(), version.getID()))
        return QString();
    if (!spaceManagerExists())
        return QString();
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(version.getSpaceID(), 0, __FILE__, __LINE__);
    CPublishNameMeta info;
    // The publish entry supplies the name that goes into the address, so without it no address can
    // be built, even for a version marked as published.
    if (!space
        || !CGuiVersionStatusCache::instance()->getPublishInfo(
            version.getSpaceID(), version.getFileID(), version.getID(), info))
        return QString();
    CHostTransfer transfer(CHostTransfer::eUploadProgress | CHostTransfer::eDownloadProgress);
    return transfer.getPublicFileUrl(space->getSpaceURL(), QString::fromLatin1(version.getGlobalID()), info.name(), 0,
        int(space->getSpaceServerFlags()), space->getSpaceID());
}

QString writerCreatorOf(quint32 spaceID, quint32 deviceID)
{
    return userManager()->getUserNameForDevice(spaceID, deviceID);
}
} // namespace

// ---- Space lookups

QVariant CJsonApi::getSpaceNoLockByID(quint32 id, const std::function<QVariant(const SpaceRef&)>& function)
{
    // The function runs only with a Space that was found, so callbacks need no null check. The
    // local reference is held until the callback returns, which keeps the Space alive even if the
    // manager drops it meanwhile.
    if (id == 0)
        return makeError(Error_Missing_Parameter, QStringLiteral("missing Space id"));
    const SpaceRef space = spaceManagerExists() ? spaceManager()->getSpace(id, 0, __FILE__, __LINE__) : SpaceRef();
    if (!space) {
        LOG_CRITICAL << "CJsonApi::getSpaceNoLockByID" << "Failed to get space with SpaceID" << id;
        return makeError(Error_Unknown_Space, QStringLiteral("unknwon Space id=%1").arg(id));
    }
    return function(space);
}

// Makes the same checks and gives the same errors as getSpaceNoLockByID, but for chained steps: an
// error leaves through Lookup::early as the finished answer, while a found Space is handed to the
// next step. A change to the checks belongs in both.
Cont<QVariant, CJsonApi::SpaceRef> CJsonApi::getSpaceNoLockByIDCont(quint32 id)
{
    using Lookup = Cont<QVariant, SpaceRef>;
    if (id == 0)
        return Lookup::early(makeError(Error_Missing_Parameter, QStringLiteral("missing Space id")));
    const SpaceRef space = spaceManagerExists() ? spaceManager()->getSpace(id, 0, __FILE__, __LINE__) : SpaceRef();
    if (!space) {
        LOG_CRITICAL << "CJsonApi::getSpaceNoLockByIDCont" << "Failed to get space with SpaceID" << id;
        return Lookup::early(makeError(Error_Unknown_Space, QStringLiteral("unknwon Space id=%1").arg(id)));
    }
    return Lookup::pure(space);
}

// ---- Spaces and invitations

QVariant CJsonApi::spaceToJson(quint32 id)
{
    // The bit has to be tested before the Space lookup, because an invitation's id with the bit
    // set is not a Space id.
    if (id & kInvitationIdBit)
        return invitationToJson(id, false);
    return getSpaceNoLockByID(id, [this](const SpaceRef& space) { return QVariant(spaceMembersToJson(space, false)); });
}

QVariant CJsonApi::invitationToJson(quint32 id, bool webForm)
{
    // The bare number serves only for the lookup. The error text and the "id" member keep the id
    // as the client sent it, so the client can match the answer to its request.
    const quint32 invitationID = id & ~kInvitationIdBit;
    // An id made of the bit alone leaves 0, which is not looked up and ends in the same error as
    // an invitation already answered.
    const QSharedPointer<CInvitation> invitation
        = regServerExists() && invitationID ? regServer()->getInvitation(invitationID) : QSharedPointer<CInvitation>();
    if (!invitation)
        return makeError(Error_Missing_Parameter, QStringLiteral("unknwon id=%1").arg(id));
    const QString spaceName = invitation->getSpaceName();
    // The inviter as the invitation list shows it: the display name, else the user name.
    QString inviter = invitation->getUserDisplayName();
    if (inviter.isEmpty())
        inviter = invitation->getUserName();
    QVariantMap map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("name"), spaceName);
    // There is no Space to ask for its folder yet, so the root is composed from the configured
    // Spaces folder and the Space name. The web form leaves local paths out, as spaceMembersToJson
    // does.
    if (!webForm) {
        CPath name;
        name.setPath(spaceName);
        CPath root = settings()->getSpacesPath();
        root.append(name);
        map.insert(QStringLiteral("spaceRoot"), root.toString());
    }
    map.insert(QStringLiteral("invitor"), inviter);
    map.insert(QStringLiteral("creator"), invitation->getCreatorUserName());
    // Icon, activity and status are fixed here, since an invitation has no Space object that could
    // report them. The keys match those of spaceMembersToJson, so a client can show both kinds in
    // one list.
    map.insert(QStringLiteral("icon"), QStringLiteral("invited"));
    map.insert(QStringLiteral("isActive"), false);
    map.insert(QStringLiteral("status_message"), QStringLiteral("OK"));
    if (webForm)
        map.insert(QStringLiteral("time"), invitationPeerTime(*invitation));
    return map;
}

// The reference must not be empty, as it is used without a check; getSpaces and getSpaceNoLockByID
// both test it first.
QVariantMap CJsonApi::spaceMembersToJson(const SpaceRef& space, bool webForm)
{
    QVariantMap map;
    map.insert(QStringLiteral("id"), space->getSpaceID());
    map.insert(QStringLiteral("name"), space->getSpaceName());
    // The key is left out while the root folder has no id, so clients have to expect it to be
    // absent and never see a 0.
    if (const quint32 rootID = space->getRootFolderID())
        map.insert(QStringLiteral("fileId"), rootID);
    if (!webForm)
        map.insert(QStringLiteral("spaceRoot"), space->getSpaceRoot().toString());
    map.insert(QStringLiteral("creator"), space->getCreatorName(true));
    // Both numbers are filled in by getSpaceStatus; only the icon goes into the object, turned
    // into its name, next to the returned text.
    int icon = CSpace::I_OK;
    int statusCode = 0;
    const QString status = space->getSpaceStatus(&icon, &statusCode);
    map.insert(QStringLiteral("icon"), CSpace::getStatusIconName(icon));
    map.insert(QStringLiteral("status_message"), status);
    // The status asks the user (resolveSpaceRoot answers).
    map.insert(QStringLiteral("rootReplaced"), (space->getErrorFlags() & CSpace::EF_RootReplaced) != 0);
    map.insert(QStringLiteral("isActive"), CSpace::isActivePhase(space->getPhase()));
    if (webForm)
        map.insert(QStringLiteral("time"), space->getPhaseChangeTime());
    return map;
}

// ---- File entries

QVariantMap CJsonApi::fileToJson(const CDBFile& file)
{
    return fileMembersToJson(file, false);
}

// Writes one entry in two shapes. The web form adds creator, time, size and a category icon; the
// other form has isInFileSystem, lastModified and created instead. An invalid entry gives an empty
// map, so callers cannot count on any key.
QVariantMap CJsonApi::fileMembersToJson(const CDBFile& file, bool webForm)
{
    QVariantMap map;
    const bool valid = file.isValid(true);
    KX_ASSERT_TEXT(valid, "file.isValid()");
    if (!valid)
        return map;
    const bool isDir = file.getFlags() & CDBFileFlag::Directory;
    map.insert(QStringLiteral("name"), file.getName());
    map.insert(QStringLiteral("id"), file.getID());
    map.insert(QStringLiteral("spaceId"), file.getSpaceID());
    map.insert(QStringLiteral("path"), file.getPath());
    map.insert(QStringLiteral("currentVersionId"), file.getCurrentVersionID());
    map.insert(QStringLiteral("isDir"), isDir);
    if (!webForm)
        map.insert(QStringLiteral("isInFileSystem"), file.getCurrentVersionIDInFS() != 0);
    // The mask drops the third hex digit from the right, which in QFile::Permissions holds the
    // rights of the current user. For example 0x6644 becomes 0x6044, leaving owner 6, group 4 and
    // others 4.
    map.insert(QStringLiteral("permissions"),
               CStringHelper::permissionsToString(QFile::Permissions(file.getPermissions() & kShownPermissions)));
    // These are the values of the entry itself. They stay for folders and for files without a
    // valid current version; otherwise the inserts further down replace them under the same keys
    // with the version's creator and time.
    if (webForm) {
        map.insert(QStringLiteral("creator"), writerCreatorOf(file.getSpaceID(), file.getCreatorID()));
        map.insert(QStringLiteral("time"), file.getCreateTime().toLocalTime());
    }
    // Folders end here, as they have no version to describe; they therefore carry none of the keys
    // that follow, such as "confirmed", "size" or "icon".
    if (isDir)
        return map;
    const CDBVersion version = CApiVersionPrefetch::currentVersionOf(file, true);
    if (version.isValid(true)) {
        // Version number 0 marks a version that is not confirmed yet; fileStateToJson relies on
        // the same rule.
        map.insert(QStringLiteral("confirmed"), version.getVersionNo() != 0);
        if (webForm) {
            // A negative size is raised to 0 before the cast; otherwise -1 would turn into a huge
            // unsigned number.
            map.insert(QStringLiteral("size"), quint64(qMax<qint64>(0, version.getSize())));
            map.insert(QStringLiteral("time"), version.getCreateTime().toLocalTime());
            map.insert(QStringLiteral("creator"), writerCreatorOf(version.getSpaceID(), version.getCreatorID()));
        } else {
            map.insert(QStringLiteral("lastModified"), version.getCreateTime());
        }
        const QString url = writerPublicUrl(version);
        if (!url.isEmpty())
            map.insert(QStringLiteral("publicUrl"), url);
    }
    if (webForm)
        map.insert(QStringLiteral("icon"), getFileTypeCategory(file.getName()));
    else
        map.insert(QStringLiteral("created"), file.getCreateTime());
    return map;
}

// A Space folder that is missing or another folder holds none of the files
// the database places there, and a Space an error stops (its key, its login,
// a full disk): none of its files is in step.
bool CJsonApi::isSpaceStopped(quint32 spaceID)
{
    // One of these flags is enough to stop the Space. Error flags outside this set do not change
    // the "synced" value of its files.
    constexpr quint32 kStopping = CSpace::EF_PathNotFound | CSpace::EF_RootReplaced | CSpace::EF_SpaceKeyUnreadable
        | CSpace::EF_LoginParameters | CSpace::EF_UpgradeRequired | CSpace::EF_DataVolumeFull
        | CSpace::EF_NoFreeDiskSpace;
    const QSharedPointer<CSpace> space
        = spaceManagerExists() ? spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__) : QSharedPointer<CSpace>();
    // A Space that is not held counts as not stopped, so the answer then rests on the file's own
    // versions alone.
    return space && (space->getErrorFlags() & kStopping);
}

QVariantMap CJsonApi::fileStateToJson(const CDBFile& file)
{
    QVariantMap map;
    const bool valid = file.isValid(true);
    KX_ASSERT_TEXT(valid, "file.isValid()");
    if (!valid)
        return map;
    const int flags = file.getFlags();
    const bool isDir = flags & CDBFileFlag::Directory;
    map.insert(QStringLiteral("name"), file.getName());
    map.insert(QStringLiteral("isDir"), isDir);
    // Either kind of conflict sets this, and it goes out as the number 1 or 0, unlike the true and
    // false of its neighbours.
    map.insert(QStringLiteral("hasConflict"),
               (flags & (CDBFileFlag::VersionConflict | CDBFileFlag::NameConflict)) ? 1 : 0);
    // A folder gets 0 here and is never reported as trashed, so clients must tell folders by
    // "isDir".
    map.insert(QStringLiteral("fileId"), isDir ? 0 : int(file.getID()));
    map.insert(QStringLiteral("isTrashed"), !isDir && (flags & CDBFileFlag::Trashed));
    // Folders keep this value; only files are tested against their versions.
    bool synced = true;
    if (!isDir) {
        const CDBVersion version = CApiVersionPrefetch::currentVersionOf(file, true);
        // An invalid current version makes this false, and with it "synced", even for a trashed
        // file.
        const bool confirmed = version.isValid(true) && version.getVersionNo() != 0;
        // A file is in step once its current version is in the folder (a
        // trashed one has left the folder): a confirmed version that waits
        // for its download or for room on the disk is not.
        const bool inFolder = version.isValid(true) && file.getCurrentVersionIDInFS() == version.getID()
            && !isSpaceStopped(file.getSpaceID());
        // If the current version has id 12 and number 3 while the folder still holds version 11,
        // the file is confirmed but not in the folder, so it is not synced until the folder holds
        // 12. With the Trashed flag set, confirmation alone is enough.
        synced = confirmed && ((flags & CDBFileFlag::Trashed) || inFolder);
    }
    map.insert(QStringLiteral("synced"), synced);
    return map;
}

QVariant CJsonApi::fileIdListItem(const CDBFile& file)
{
    return file.getID();
}

// ---- Servers

QVariant CJsonApi::serverToJson(quint32 serverID)
{
    // The handle is null both without a Space manager and for an id that no server has, so one
    // test covers the two cases.
    const CServerLockHandle server(spaceManagerExists() ? spaceManager()->findServerByID(serverID)
                                                        : QSharedPointer<CServer>());
    if (server.isNull())
        return makeError(Error_Missing_Parameter, QStringLiteral("unknwon id=%1").arg(serverID));
    const CTransferUrl url = server->getServerURL();
    QVariantMap map;
    map.insert(QStringLiteral("name"), server->getServerName());
    // The default server is recognised by its name, which is what the setting stores, and not by
    // its id.
    map.insert(QStringLiteral("isDefault"), server->getServerName() == settings()->getString(ESetting::DefaultServer));
    map.insert(QStringLiteral("id"), server->getServerID());
    // Host, port, scheme, path and query: the server's address without the
    // user name and password that its stored URL may carry.
    map.insert(QStringLiteral("url"), url.asString(CTransferUrl::eErrorText, false, CTransferUrl::Unencoded));
    // A URL of another type gets no "type" key at all, so clients have to cope with its absence.
    switch (url.getType()) {
    case CTransferUrl::eKX2: map.insert(QStringLiteral("type"), QStringLiteral("Quillmere")); break;
    case CTransferUrl::eDAV: map.insert(QStringLiteral("type"), QStringLiteral("WebDAV")); break;
    case CTransferUrl::eKXP: map.insert(QStringLiteral("type"), QStringLiteral("KXPS")); break;
    default: break;
    }
    return map;
}

// ---- Address book

QVariantMap CJsonApi::addressToJson(const CUserAddress& address)
{
    QVariantMap map;
    // An address without an id of its own, where the id is 0, is written without the key, so a
    // client does not take 0 for an id it could look up.
    if (address.getID() != 0)
        map.insert(QStringLiteral("id"), address.getID());
    map.insert(QStringLiteral("name"), address.getDisplayName());
    map.insert(QStringLiteral("email"), address.getRegEmail());
    // The position in this table is the address type: type 1 gives "self", for instance. A new
    // type needs both an entry here in the right place and a higher bound in the test below; until
    // then it goes out without an icon.
    static const char* const kIcons[] = {"default", "self", "email_invited", "invited"};
    const int state = address.getAddressType();
    if (state >= 0 && state < 4)
        map.insert(QStringLiteral("icon"), QLatin1String(kIcons[state]));
    return map;
}
