#include "CUserModelDataFetcher.h"

#include <QHash>
#include <QUrl>

#include "CDateTimeHelper.h"
#include "CStringHelper.h"
#include "RegServerCom/CRegServer.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserContact.h"
#include "core/CUserManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "kernel/CAssertText.h"
#include "models/CUserListModel.h"

namespace {

// When each member joined, else when it was invited (ms since the epoch; 0: neither known).
QHash<quint32, double> memberTimes(quint32 spaceID)
{
    QHash<quint32, double> times;
    CDBQuery query = CDBAPI().getUsersOfSpace(spaceID, 0, 0);
    while (query.next()) {
        const double joined = query.getDouble(QStringLiteral("JoinTime"));
        times.insert(
            query.getUInt(QStringLiteral("ID")), joined > 0 ? joined : query.getDouble(QStringLiteral("InviteTime")));
    }
    return times;
}

struct SMemberView
{
    quint32 spaceID = 0;
    quint32 localRights = 0;
    quint32 localUser = 0;
    bool active = false;
    QDateTime fetchTime;
};

CModelData makeRow(const CSpaceUser& user, const SMemberView& view, double joinTime, bool* profileMissing)
{
    const CUserAddress address = user.getAddressID() ? userManager()->getAddress(user.getAddressID()) : CUserAddress();
    const CUserContact contact = user.getContactInfo();
    const quint32 rights = quint32(user.getUserRights());
    const QString displayName = user.getDisplayName(view.spaceID);
    const QString roleName = CRightMap::instance().getRoleName(rights);
    const bool others = user.getID() != view.localUser && !CRightMap::isMasterUser(rights) && view.active;
    const QDateTime joined = joinTime > 0 ? QDateTime::fromMSecsSinceEpoch(qint64(joinTime)) : view.fetchTime;
    const QString picture = address.getProfilePictureUrl();
    QString subTitle = roleName;
    if (user.getUserStatus() == CSpaceUser::U_INVITED_NOT_REGISTERED || user.getUserStatus() == CSpaceUser::U_INVITED)
        subTitle = QStringLiteral("%1 - %2").arg(user.getStatusText(), roleName);
    *profileMissing |= picture.isEmpty() && (address.getAddressFlags() & CUserAddress::A_CheckForModification);

    CModelData row;
    row.insert(CUserListModel::UserID, user.getID());
    row.insert(CUserListModel::SpaceID, view.spaceID);
    row.insert(CUserListModel::UserName, user.getUserRegName());
    row.insert(CUserListModel::DisplayName, displayName);
    row.insert(CUserListModel::FullName, contact.name.isEmpty() ? user.getMetaName() : contact.name);
    row.insert(CUserListModel::Initials, CStringHelper::getInitials(displayName));
    row.insert(CUserListModel::ProfilePicture, picture.isEmpty() ? QUrl() : QUrl(picture));
    row.insert(CUserListModel::JoinDate, joined);
    row.insert(CUserListModel::DisplayJoinDate, CDateTimeHelper::dateTimeToString(joined));
    row.insert(CUserListModel::Flags, roleName);
    row.insert(CUserListModel::Email, user.getRegEmail());
    row.insert(CUserListModel::TelephoneNumber, contact.phone);
    row.insert(CUserListModel::MobileNumber, contact.mobile);
    row.insert(CUserListModel::CanBeKicked, others && (view.localRights & CRightMap::eMemberDelete));
    row.insert(CUserListModel::UserRightsChangeable, others && (view.localRights & CRightMap::eMemberChangeRights));
    row.insert(CUserListModel::SubTitle, subTitle);
    return row;
}

} // namespace

CUserModelDataFetcher::CUserModelDataFetcher()
    : CModelDataFetcher(Stack)
{ }

CFetchResult CUserModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(
        fetchRequest.fetchType() == CFetchInfo::FullFetch, "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    CFetchResult result(CFetchInfo::FullFetch, fetchRequest.key());
    bool ok = false;
    SMemberView view;
    view.spaceID = fetchRequest.key().toUInt(&ok);
    if (!ok) {
        KX_ASSERT_TEXT(false, "ok");
        return result;
    }
    view.fetchTime = QDateTime::currentDateTime();
    view.active = CSpaceActionValidator(view.spaceID).isSpaceActive();
    const QHash<quint32, double> times = memberTimes(view.spaceID);
    QSharedPointer<CSpace> space = spaceManager()->getSpace(view.spaceID, 1, __FILE__, __LINE__);
    if (space.isNull())
        return result;
    CModelDataList rows;
    bool profileMissing = false;
    {
        CSpaceUnlocker unlocker(space);
        view.localRights = quint32(space->getLocalUserRights());
        view.localUser = space->getLocalUser();
        for (const CSpaceUser* user : space->getUsers()) {
            const quint32 status = user->getUserStatus();
            if (status == CSpaceUser::U_KICKED || status == CSpaceUser::U_NOT_IN_SPACE)
                continue;
            if (!(view.localRights & CRightMap::eMemberView) && user->getID() != view.localUser)
                continue;
            rows << makeRow(*user, view, times.value(user->getID()), &profileMissing);
        }
    }
    if (profileMissing && regServerExists())
        regServer()->requestUserInfoUpdate();
    result.setModelDataList(rows);
    return result;
}
