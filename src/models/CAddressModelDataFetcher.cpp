#include "CAddressModelDataFetcher.h"

#include <QSet>
#include <QUrl>

#include "CStringHelper.h"
#include "RegServerCom/CRegServer.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "kernel/CAssertText.h"
#include "models/CAddressListModel.h"

CAddressModelDataFetcher::CAddressModelDataFetcher()
    : CModelDataFetcher(Stack)
{ }

CFetchResult CAddressModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    KX_ASSERT_TEXT(
        fetchRequest.fetchType() == CFetchInfo::FullFetch, "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    CFetchResult result(CFetchInfo::FullFetch, fetchRequest.key());
    bool ok = false;
    const quint32 spaceID = fetchRequest.key().toUInt(&ok);
    QList<CUserAddress> addresses;
    if (ok && spaceID != 0) {
        if (!spaceAddresses(spaceID, &addresses))
            return result;
    } else {
        for (const CUserAddress& address : userManager()->getAddresses())
            if (!(address.getAddressFlags() & CUserAddress::A_Invisible))
                addresses << address;
    }
    if (!isFetchAllowed())
        return CFetchResult();
    const QHash<quint32, int> counts = countSharedSpaces();
    CModelDataList rows;
    rows.reserve(addresses.size());
    bool profilesMissing = false;
    for (const CUserAddress& address : qAsConst(addresses)) {
        CModelData row = makeRow(address, counts.value(address.getID()));
        profilesMissing |= (address.getAddressFlags() & CUserAddress::A_CheckForModification)
            && row.value(CAddressListModel::ProfilePicture).toUrl().isEmpty();
        rows << row;
    }
    // One request for all missing pictures; the profiles arrive with doProfileChanged.
    if (profilesMissing && regServerExists())
        regServer()->requestUserInfoUpdate();
    result.setModelDataList(rows);
    return result;
}

bool CAddressModelDataFetcher::spaceAddresses(quint32 spaceID, QList<CUserAddress>* addresses)
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
    if (space.isNull()) {
        KX_ASSERT_TEXT(false, "space");
        return false;
    }
    CSpaceUnlocker unlocker(space);
    QList<quint32> addressIDs;
    for (const CSpaceUser* user : space->getUsers()) {
        if (!user) {
            KX_ASSERT_TEXT(false, "user");
            return false;
        }
        addressIDs << user->getAddressID();
    }
    unlocker.release();
    for (quint32 addressID : qAsConst(addressIDs)) {
        const CUserAddress address = addressID ? userManager()->getAddress(addressID) : CUserAddress();
        if (!(address.getAddressFlags() & CUserAddress::A_Invisible) && !address.getUserRegName().isEmpty())
            *addresses << address;
    }
    return true;
}

QHash<quint32, int> CAddressModelDataFetcher::countSharedSpaces()
{
    // One walk over the Spaces serves every row of the list.
    QHash<quint32, int> counts;
    CSpaceIterator spaces = spaceManager()->getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (spaces.next(space, 1, __FILE__, __LINE__)) {
        CSpaceUnlocker unlocker(space);
        const bool seesAll = space->getLocalUserRights().testFlag(CRightMap::eMemberView);
        const quint32 localUser = space->getLocalUser();
        QSet<quint32> counted;
        for (const CSpaceUser* user : space->getUsers()) {
            const quint32 status = user->getUserStatus();
            if (status == CSpaceUser::U_INACTIVE || status == CSpaceUser::U_KICKED
                || status == CSpaceUser::U_NOT_IN_SPACE)
                continue;
            if (!seesAll && user->getID() != localUser)
                continue;
            // A Space counts once for an address, whatever members it has there.
            if (user->getAddressID() && !counted.contains(user->getAddressID())) {
                counted.insert(user->getAddressID());
                ++counts[user->getAddressID()];
            }
        }
    }
    return counts;
}

CModelData CAddressModelDataFetcher::makeRow(const CUserAddress& address, int spaceCount)
{
    const QString displayName = address.getDisplayName();
    const QString picture = address.getProfilePictureUrl();
    CModelData row;
    row.insert(CAddressListModel::AddressID, address.getID());
    row.insert(CAddressListModel::DisplayName, displayName);
    row.insert(CAddressListModel::Initials, CStringHelper::getInitials(displayName));
    row.insert(CAddressListModel::UserName, address.getUserRegName());
    row.insert(CAddressListModel::Email, address.getRegEmail());
    row.insert(CAddressListModel::TelephoneNumber, address.getPhone());
    row.insert(CAddressListModel::MobileNumber, address.getMobile());
    row.insert(CAddressListModel::ProfilePicture, picture.isEmpty() ? QUrl() : QUrl(picture));
    row.insert(CAddressListModel::Flags, address.getAddressFlags());
    row.insert(CAddressListModel::SpaceCount, spaceCount);
    row.insert(CAddressListModel::CanBeHidden, spaceCount == 0 && !address.isLocalUser());
    return row;
}
