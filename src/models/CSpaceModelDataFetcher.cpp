/*
 * Turns the Spaces held by the Space manager into model rows. A fetch checks that its key carries
 * a filter, reads the server IDs once, then walks the Space IDs and keeps each non-empty row.
 * Building a row first decides whether the Space is listed, then reads its state into locals and
 * hands them to helpers that each fill one group of roles in the same row. An empty row is the
 * signal for "not listed", so the early exits must come before the first insert.
 */
#include "CSpaceModelDataFetcher.h"

#include "CAssertText.h"
#include "CDateTimeHelper.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "CStringHelper.h"
#include "CTimeUtil.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/ILoginDataHook.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceFileStatistics.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CTrashStatusCache.h"
#include "models/CSpaceListModel.h"
#include "transfer/CTransferManager.h"

namespace {
using Role = CSpaceListModel::Role;

// Bits of a member's rights mask. A single right is tested with a plain &, but kAllRights spans
// bits 0 to 10, so it must be compared as (rights & kAllRights) == kAllRights; a plain & would
// succeed with just one bit set.
constexpr quint32 kRightInviteAndSeeMembers = 0x1;
constexpr quint32 kRightKick = 0x4;
constexpr quint32 kRightChangeRights = 0x8;
constexpr quint32 kRightEmptyTrash = 0x80;
constexpr quint32 kRightComment = 0x400;
constexpr quint32 kAllRights = 0x7FF;
constexpr qint64 kTrashDayMs = 86400000;

bool isInactive(const CSpace& space)
{
    // Either condition is enough, so an archived Space counts as inactive for the filters even
    // while its transfer is enabled.
    return CSpaceModelDataFetcher::isArchivedPhase(space.getPhase()) || !space.isTransferEnabled();
}

bool isListed(const CSpace& space, quint32 filters)
{
    const bool inactive = isInactive(space);
    // The two filter bits are independent: with both set every Space passes, with neither set none
    // does.
    return ((filters & CSpaceListModel::ActiveSpaces) && !inactive)
        || ((filters & CSpaceListModel::InactiveSpaces) && inactive);
}

QString quotaSizeText(const QString& value)
{
    bool ok = false;
    // toULongLong clears ok for text that is empty, negative, not a number or too large for 64
    // bits; all of these are shown as a size of 0.
    const quint64 bytes = value.trimmed().toULongLong(&ok);
    return CSpaceModelDataFetcher::sizeText(ok ? bytes : 0);
}

// The members a local member may see, and how many of them were kicked.
struct MemberCounts
{
    int members = 0;
    int kicked = 0;
};

MemberCounts countMembers(const CSpace& space, quint32 localRights, quint32 localUser)
{
    MemberCounts counts;
    // Held by value so that both iterators belong to one container; the users it points to are not
    // copied.
    const QMap<quint32, CSpaceUser*> users = space.getUsers();
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        const CSpaceUser* user = it.value();
        if (!user || user->getUserStatus() == CSpaceUser::U_NOT_IN_SPACE)
            continue;
        // Without the right to see members only the local user's own entry counts, so members is
        // at most 1 here. buildRow has to allow for that when it works out Shared.
        if (!(localRights & kRightInviteAndSeeMembers) && user->getID() != localUser)
            continue;
        if (user->getUserStatus() == CSpaceUser::U_KICKED)
            ++counts.kicked;
        else
            ++counts.members;
    }
    return counts;
}

// The contact of the address filter in this Space, or null when the Space
// is not listed for it.
const CSpaceUser* listedContact(const CSpace& space, quint32 addressID, quint32 localRights, quint32 localUser)
{
    const CSpaceUser* user = space.getUserByAddressID(addressID);
    if (!user)
        return nullptr;
    const quint32 status = user->getUserStatus();
    // Invited contacts are not excluded here and do get a row; addContact puts their status text
    // before the role.
    if (status == CSpaceUser::U_INACTIVE || status == CSpaceUser::U_KICKED || status == CSpaceUser::U_NOT_IN_SPACE)
        return nullptr;
    if (!(localRights & kRightInviteAndSeeMembers) && user->getID() != localUser)
        return nullptr;
    return user;
}

void addStatus(CModelData& row, const CSpace& space, quint32 phase, bool transferEnabled, quint32 errorFlags)
{
    int icon = 0;
    int code = 0;
    const QString statusText = space.getSpaceStatus(&icon, &code);
    // An archived phase or disabled transfer already explains these two codes, so they are reset
    // to 0. This affects all that follows: the code alone then neither selects the status text nor
    // sets HasSpaceError.
    if ((CSpaceModelDataFetcher::isArchivedPhase(phase) && code == CSpace::SC_Archived)
        || (!transferEnabled && code == CSpace::SC_SyncOff))
        code = 0;
    QString subTitle;
    // Error flags bring up the status text even when the code was reset above; without either, the
    // line shows the last activity in local time and the creator.
    if (!statusText.isEmpty() && (errorFlags != 0 || code != 0)) {
        subTitle = statusText;
    } else {
        subTitle = QStringLiteral("%1 - %2").arg(
            CDateTimeHelper::dateTimeToString(space.getRecentActivityTime().toLocalTime()), space.getCreatorName(true));
    }
    row.insert(Role::SubTitle, subTitle);
    row.insert(Role::IsOffline, bool(errorFlags & CSpace::EF_Offline));
    row.insert(Role::IsDeletedOnServer, code == CSpace::SC_DeletingOnServer);
    // Being offline has its own role and is masked out of the error flags. The code counts as an
    // error only if it has a bit outside 0x17 (bits 0, 1, 2 and 4): 4 or 20 does not, 8 does.
    row.insert(Role::HasSpaceError, (errorFlags & ~quint32(CSpace::EF_Offline)) != 0 || (code & ~0x17) != 0);
}

void addStatistics(CModelData& row, quint32 spaceID)
{
    // Counts and sizes are inserted whether or not they are known, so a reader must check the
    // matching Has... role before relying on a figure.
    const CSpaceFileStatistics::Numbers numbers = CSpaceFileStatistics::instance().get(spaceID);
    row.insert(Role::HasTotalCountAndSizeInfo, numbers.totalKnown);
    row.insert(Role::HasLocalCountAndSizeInfo, numbers.localKnown);
    row.insert(Role::HasTrashedCountAndSizeInfo, numbers.trashedKnown);
    row.insert(Role::TotalFileCount, numbers.totalCount);
    row.insert(Role::LocalFileCount, numbers.localCount);
    row.insert(Role::TrashedFileCount, numbers.trashedCount);
    row.insert(Role::TotalSize, CSpaceModelDataFetcher::sizeText(numbers.totalSize));
    row.insert(Role::LocalSize, CSpaceModelDataFetcher::sizeText(numbers.localSize));
    row.insert(Role::TrashedSize, CSpaceModelDataFetcher::sizeText(numbers.trashedSize));
}

void addScanSettings(CModelData& row, const CSpace& space)
{
    // The scan queue switched off by the settings overrides the Space's own.
    const bool scanQueueOff = settings()->isScanQueueFlagSetAndFalse();
    row.insert(Role::ScanOnStartup, !scanQueueOff && space.isScanOptionEnabled());
    row.insert(Role::ScanMode, int(!scanQueueOff && space.getScanMode() != 0 ? CSpaceListModel::Periodic
                                                                              : CSpaceListModel::Automatic));
    // A negative interval is raised to 0 first, because converting -1 to quint64 would give
    // 18446744073709551615. The interval is filled in even when the mode is Automatic.
    row.insert(Role::ScanInterval, quint64(scanQueueOff ? 0 : qMax<qint64>(0, space.getScanInterval())));
}

void addServer(CModelData& row, const CSpace& space, const CTransferUrl& url, bool active, quint32 localRights,
               const CSpaceModelDataFetcher::ServerIDs& servers)
{
    const int type = url.getType();
    const CHostQuotaInfo quota = space.getHostQuotaInfo();
    // One non-empty field is enough, even the text "0". The traffic and Space fields count here
    // although only the depot disk figures go into the row.
    const bool anyQuota = !quota.depotStatus.isEmpty() || !quota.spaceTraffic.isEmpty() || !quota.spaceDisk.isEmpty()
        || !quota.depotTrafficLimit.isEmpty() || !quota.depotTrafficUsed.isEmpty() || !quota.depotDiskLimit.isEmpty()
        || !quota.depotDiskUsed.isEmpty();
    row.insert(Role::DepotLimit, quotaSizeText(quota.depotDiskLimit));
    row.insert(Role::DepotUsed, quotaSizeText(quota.depotDiskUsed));
    row.insert(Role::ShowDepotInfo,
               (type == CTransferUrl::eKX2 || type == CTransferUrl::eKXP) && anyQuota && active);
    const bool ownerIsOther = space.getSpaceOwner() != space.getLocalUser();
    row.insert(Role::CanInformOwner,
               type == CTransferUrl::eKX2 && active && ownerIsOther && !space.getOwnerName(false).isEmpty());
    const bool serverProtocol = type == CTransferUrl::eKXP || type == CTransferUrl::eDAV;
    row.insert(Role::ServerUrl, serverProtocol ? QVariant::fromValue(url.getServerUrlFromSpaceUrl()) : QVariant());
    const QByteArray depot = space.getDepotGlobalID();
    row.insert(Role::ServerGlobalID, depot);
    row.insert(Role::ServerID, 0);
    bool canEdit = false;
    if (!depot.isEmpty()) {
        // The lookup yields 0 for a depot that is not in the registry, so 0 means "no registered
        // server" from here on.
        const quint32 serverID = servers.value(depot, 0);
        if (serverID != 0)
            row.insert(Role::ServerID, uint(serverID));
        // For a registered server the local user needs all eleven rights, so 0x7FF passes and
        // 0x7FE does not. With serverID 0 the rights are not consulted.
        canEdit = active && serverProtocol && (serverID == 0 || (localRights & kAllRights) == kAllRights);
    }
    row.insert(Role::CanEditServer, canEdit);
}

void addContact(CModelData& row, const CSpace& space, const CSpaceUser* contact, bool active, quint32 localRights,
                quint32 localUser)
{
    // No contact means that no address filter was set. The roles are still filled with neutral
    // values so that each row carries the same set.
    if (!contact) {
        row.insert(Role::AddressUserID, 0u);
        row.insert(Role::AddressUserFlags, QString());
        row.insert(Role::AddressUserCanBeKicked, false);
        row.insert(Role::AddressUserRightsChangeable, false);
        row.insert(Role::AddressUserDisplayName, QString());
        row.insert(Role::AddressSubTitle, QString());
        return;
    }
    const quint32 rights = quint32(contact->getUserRights());
    const QString role = CRightMap::instance().getRoleName(rights);
    // This tests twelve bits, one more than kAllRights: a contact with 0xFFF can be neither kicked
    // nor changed, while one with 0x7FF can, given the local user's own rights. The local user and
    // Spaces that are not active are ruled out too.
    const bool other = contact->getID() != localUser && (rights & 0xFFF) != 0xFFF && active;
    row.insert(Role::AddressUserID, uint(contact->getID()));
    row.insert(Role::AddressUserFlags, role);
    row.insert(Role::AddressUserCanBeKicked, other && (localRights & kRightKick));
    row.insert(Role::AddressUserRightsChangeable, other && (localRights & kRightChangeRights));
    row.insert(Role::AddressUserDisplayName, contact->getDisplayName(space.getSpaceID()));
    const quint32 status = contact->getUserStatus();
    const bool invited = status == CSpaceUser::U_INVITED_NOT_REGISTERED || status == CSpaceUser::U_INVITED;
    row.insert(Role::AddressSubTitle,
               invited ? QStringLiteral("%1 - %2").arg(contact->getStatusText(), role) : role);
}
} // namespace

QString CSpaceModelDataFetcher::sizeText(quint64 bytes)
{
    // The formatter is given a signed 64-bit number, so larger values are capped at LLONG_MAX; a
    // plain cast would turn them negative.
    return CStringHelper::bytesText(qlonglong(qMin<quint64>(bytes, quint64(LLONG_MAX))), 0, 'f', 1, QLatin1Char(' '));
}

CSpaceModelDataFetcher::CSpaceModelDataFetcher()
    : CModelDataFetcher(Stack)
{ }

bool CSpaceModelDataFetcher::isArchivedPhase(quint32 phase)
{
    // Both the inactive filter and the row's ArchivedSpace type depend on this list, so a phase
    // added here changes lists as well as type.
    return phase == CSpace::P_USER_LEFT_ARCHIVE || phase == CSpace::P_USER_LEFT_ARCHIVE_DELINFS
        || phase == CSpace::P_ARCHIVED || phase == CSpace::P_USER_LEFT_ARCHIVE_KEEPCACHE_BACKUPFS;
}

bool CSpaceModelDataFetcher::isDeletePhase(quint32 phase)
{
    switch (phase) {
    case 4: case 17: case 18: case 19: case 20: case 21: case 22: case 27:
        return true;
    default:
        // Every phase above 29 counts as a delete phase, including values added later. Of those
        // just below, 27 is listed above, but 28 and 29 are not.
        return phase > 29;
    }
}

CFetchResult CSpaceModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(fetchRequest.fetchType() == CFetchInfo::FullFetch,
                   "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    const QVariant key = fetchRequest.key();
    // The key must hold a SpaceFilterData, since value() would otherwise return a
    // default-constructed filter and the fetch would run with the wrong selection.
    if (key.isNull() || !key.isValid() || !key.canConvert<SpaceFilterData>()) {
        KX_ASSERT_TEXT(false, "!key.isNull() && key.isValid() && key.canConvert<SpaceFilterData>()");
        return CFetchResult();
    }
    const SpaceFilterData filter = key.value<SpaceFilterData>();
    CFetchResult result(CFetchInfo::FullFetch, key);
    CModelDataList rows;
    // Without a manager the result is an empty list that still carries the key, unlike the default
    // result returned for a bad key or a stopped fetch.
    if (!spaceManagerExists()) {
        result.setModelDataList(rows);
        return result;
    }
    // Read once ahead of the loop, so each Space costs a hash lookup and not a database query.
    const ServerIDs servers = readServerIDs();
    for (const quint32 id : spaceManager()->getSpaceIDs()) {
        // Asked again before each Space so that a long listing can stop early; the rows built so
        // far are dropped, not returned as a partial list.
        if (!isFetchAllowed())
            return CFetchResult();
        // The shared pointer keeps the Space alive while its row is built, even if the manager
        // drops it meanwhile.
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 0, __FILE__, __LINE__);
        if (!space)
            continue; // removed since the listing
        const CModelData row = buildRow(space, filter, servers);
        if (!row.isEmpty())
            rows.append(row);
    }
    result.setModelDataList(rows);
    return result;
}

CSpaceModelDataFetcher::ServerIDs CSpaceModelDataFetcher::readServerIDs()
{
    ServerIDs ids;
    CDBQuery rows = CDBAPI().getServersOfRegistration(LoginData::registrationID());
    // next() must succeed before a value is read. If a global ID occurs twice, the later row's ID
    // replaces the earlier one.
    while (rows.next())
        ids.insert(rows.value(QStringLiteral("ServerGlobalID")).toByteArray(), rows.value(QStringLiteral("ID")).toUInt());
    return ids;
}

CModelData CSpaceModelDataFetcher::buildRow(const QSharedPointer<CSpace>& spaceRef, const SpaceFilterData& filter,
                                            const ServerIDs& servers)
{
    const CSpace& space = *spaceRef;
    const quint32 id = space.getSpaceID();
    if (!isListed(space, filter.filters))
        return CModelData();
    // Only a status of exactly 1 rejects the Space; with any other value it stays listed.
    if ((filter.filters & CSpaceListModel::HasTrashedPaths) && CTrashStatusCache::instance()->getTrashStatus(id) == 1)
        return CModelData();
    const quint32 localRights = quint32(space.getLocalUserRights());
    const quint32 localUser = space.getLocalUser();
    const CSpaceUser* contact = nullptr;
    // An addressID of 0 means no contact filter: contact stays null and the Space is kept.
    if (filter.addressID != 0) {
        contact = listedContact(space, filter.addressID, localRights, localUser);
        if (!contact)
            return CModelData();
    }

    // Phase, transfer state and error flags are read once here, so that the roles derived from
    // them agree within the row.
    const quint32 phase = space.getPhase();
    const bool transferEnabled = space.isTransferEnabled();
    const bool activePhase = CSpace::isActivePhase(phase);
    const bool archived = isArchivedPhase(phase);
    const quint32 errorFlags = space.getErrorFlags();
    const int flags = space.getFlags();
    const CTransferUrl url = space.getSpaceURL();
    const CPath root = space.getSpaceRoot();
    const MemberCounts counts = countMembers(space, localRights, localUser);
    const QDateTime recent = space.getRecentActivityTime();
    const QDateTime lastView = space.getLastViewTime();
    const CSpaceActionValidator validator(id);
    // This is the validator's verdict, separate from activePhase: it gates the server and contact
    // roles, while activePhase gates the read-only, comment, trash and version roles.
    const bool active = validator.isSpaceActive();

    CModelData row;
    row.insert(Role::ID, uint(id));
    // Archived is tested first and wins over the transfer state.
    row.insert(Role::Type, int(archived ? CSpaceListModel::ArchivedSpace
                                        : (transferEnabled ? CSpaceListModel::ActiveSpace
                                                           : CSpaceListModel::InactiveSpace)));
    row.insert(Role::Name, space.getSpaceName());
    row.insert(Role::OriginalName, space.getOriginalName());
    row.insert(Role::SpaceRoot, root.toString());
    row.insert(Role::SpaceRootParent, root.parent().toString());
    row.insert(Role::SpaceRootMissing, bool(errorFlags & CSpace::EF_PathNotFound));
    addStatus(row, space, phase, transferEnabled, errorFlags);
    row.insert(Role::IsReadOnly, activePhase && space.isReadOnly());
    row.insert(Role::ActivePhase, activePhase);
    row.insert(Role::DeletePhase, isDeletePhase(phase));
    row.insert(Role::ArchivedPhase, archived);
    row.insert(Role::TransferEnabled, transferEnabled);
    row.insert(Role::MemberCount, counts.members);
    // Without the right to see members counts.members covers the local user alone, so the size of
    // the user map is used instead. With three users, none kicked, the count is 1 but 3 - 0 > 1
    // still reports the Space as shared.
    const bool shared = (localRights & kRightInviteAndSeeMembers) ? counts.members > 1
                                                                  : space.getUsers().size() - counts.kicked > 1;
    row.insert(Role::Shared, shared);
    row.insert(Role::OfflineAvailable, bool(flags & 0x1));
    // Negative counts become 0 before the cast, which would otherwise wrap them to huge values.
    row.insert(Role::NewComments, uint(qMax(0, space.getNewActivityCount())));
    row.insert(Role::HasComments, CGuiVersionStatusCache::instance()->hasSpaceComments(id));
    row.insert(Role::HasPublishedVersions, CGuiVersionStatusCache::instance()->hasPublishedVersions(id));
    row.insert(Role::RecentActivityTime, recent);
    row.insert(Role::RecentActivityTimeDouble, recent.isValid() ? dateTimeToMSecsDouble(recent) : 0.0);
    // A Space never viewed counts as newer once it has a valid activity time. Pending transfers
    // set HasNewActivities on their own, whatever the times say.
    const bool newer = recent.isValid() && (!lastView.isValid() || recent > lastView);
    row.insert(Role::HasNewActivities,
               newer || !CTransferManager::instance()->getSpaceTransferList(id).isEmpty());
    row.insert(Role::CreationTime, space.getCreationTime());
    row.insert(Role::PhaseChangeTime, space.getPhaseChangeTime());
    row.insert(Role::Phase, int(phase));
    row.insert(Role::LocalUserID, uint(localUser));
    row.insert(Role::IsOwner, space.getSpaceOwner() == localUser);
    row.insert(Role::OwnerDisplayName, space.getOwnerName(true));
    row.insert(Role::OwnerUserName, space.getOwnerName(false));
    row.insert(Role::RootFileId, uint(space.getRootFolderID()));
    addStatistics(row, id);
    row.insert(Role::CanInvite, validator.canInviteMember());
    row.insert(Role::CanCreateComments, activePhase && (localRights & kRightComment));
    row.insert(Role::CanEmptyTrash, activePhase && (localRights & kRightEmptyTrash));
    row.insert(Role::LastViewTime, lastView);
    // The Space URL without user name and password (a WebDAV URL carries
    // both); the user name of a hosting URL is the Space's ID there.
    row.insert(Role::UrlUserName, url.getType() == CTransferUrl::eDAV ? QString() : url.getUserName());
    row.insert(Role::Url, url.asString(CTransferUrl::eErrorText));
    addScanSettings(row, space);
    row.insert(Role::CanSetTrashExpiry, activePhase && (localRights & kRightEmptyTrash));
    // Days to milliseconds. Both factors are widened first, because 30 days make 2592000000, more
    // than a 32-bit int holds; a negative expiry becomes 0.
    row.insert(Role::TrashExpiry, quint64(qMax(0, space.getTrashExpiry())) * quint64(kTrashDayMs));
    row.insert(Role::CanSetServerVersionCount, activePhase && (localRights & kAllRights) == kAllRights);
    row.insert(Role::ServerVersionCount, uint(qMax(0, space.getServerVersionCount())));
    row.insert(Role::Unread, bool(flags & 0x2));
    addServer(row, space, url, active, localRights, servers);
    addContact(row, space, contact, active, localRights, localUser);
    return row;
}
