// The members of a Space: invitations (queued for the registration-server
// client, by address-book ID or by a searched name), removal, and the
// members' address IDs and states.
#include "CJsonApi.h"

#include <QSet>

#include "CGlobal.h"
#include "CSettings.h"
#include "RegServerCom/CInvitationMessage.h"
#include "RegServerCom/CRegServer.h"
#include "api/CFindOrSearchUser.h"
#include "core/CSpace.h"
#include "core/CSpaceActionValidator.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserManager.h"

namespace {
// Answers the member commands of a Space: request parameters become queued invitation jobs, a
// kick, a list of address IDs or one member's status. inviteMember takes the invitations; it
// passes address-ID entries straight to inviteByAddressId and hands named ones to inviteByNames,
// which searches them one after the other, and both end in queueInvitation. The other commands
// fetch the Space with one of these lock modes and keep it in a CSpaceLockHandle while they read
// it. A Space ID that carries kInvitationIdBit is refused before the Space is looked up.
constexpr int kSpaceReadLock = 1;
constexpr int kSpaceWriteLock = 2;
constexpr int kSpaceWriteAndDatabaseLock = 3;

// The text of a search's failure phrase.
QString searchFailureText(const CPhrase& phrase)
{
    const QString text = phrase.text();
    return text.isEmpty() ? CPhrase::toString(phrase.id) : text;
}
} // namespace

// These words go out in getMember's answer, so changing one changes what clients have to match. A
// status without a case gives "unknown error" as a plain string, not as an error object.
QString CJsonApi::memberStatusText(quint32 status)
{
    switch (status) {
    case CSpaceUser::U_ACTIVE: return QStringLiteral("active");
    case CSpaceUser::U_INVITED_NOT_REGISTERED: return QStringLiteral("not_registered");
    case CSpaceUser::U_INVITED: return QStringLiteral("invited");
    case CSpaceUser::U_INACTIVE: return QStringLiteral("inactive");
    case CSpaceUser::U_KICKED: return QStringLiteral("kicked");
    case CSpaceUser::U_NOT_IN_SPACE: return QStringLiteral("not_in_space");
    default: return QStringLiteral("unknown error");
    }
}

// Both ways of inviting end here, so they differ only in how the member was found. True means that
// the job was stored, not that the invited person has been reached.
bool CJsonApi::queueInvitation(quint32 spaceID, const CInviteMember& member, const QString& text)
{
    auto message = QSharedPointer<CInvitationMessage>::create(spaceID, 0);
    message->invUserName = member.memberUserName;
    message->invUserEMail = member.memberEMail;
    message->invRegServerName = member.memberRegServerName;
    message->invUserRights = int(member.memberRights);
    message->invMessage = text;
    message->invPassword.clear();
    message->invOwnInvitation = false;
    message->invRegisteredDevices = true;
    message->invFutureDevices = false;
    message->invHideLocalSpaceName = true;
    // A job that was not stored is no queued invitation.
    return regServer()->addInvitationJob(message);
}

// Read anew for each invitation, so a changed setting applies from the next entry on.
quint32 CJsonApi::defaultInvitationRights()
{
    return quint32(settings()->setting(ESetting::DefaultInvitationRights).toInt());
}

// Parameters are checked first, then the right to invite, then the address, so a caller without
// the right does not learn whether an address ID exists. A refusal comes back as an error object,
// which inviteMember puts into its list like a result.
QVariant CJsonApi::inviteByAddressId(quint32 spaceID, quint32 addressID, const QString& text)
{
    if (spaceID == 0)
        return makeError(Error_Invalid_Parameter, QStringLiteral("no spaceId given."));
    if (addressID == 0)
        return makeError(Error_Invalid_Parameter, QStringLiteral("no addressId given."));
    if (spaceID & kInvitationIdBit)
        return makeError(Error_Invalid_Parameter, QStringLiteral("unsupported."));
    if (!CSpaceActionValidator(spaceID).canInviteMember())
        return insufficientRights();
    const quint32 rights = defaultInvitationRights();
    const CUserAddress address = userManager()->getAddress(addressID);
    // An address without a known e-mail address cannot be invited.
    if (address.getUserRegName().isEmpty() || address.getRegEmail().isEmpty())
        return makeError(Error_Unknown_AddressId, QStringLiteral("Unknown User id=%1").arg(addressID));
    const CInviteMember member = CInviteMember::fromAddress(address, rights);
    return makeResult(queueInvitation(spaceID, member, text));
}

// Handles the first entry and calls itself with the rest once the search has answered, so the
// searches run one at a time and the results keep the entries' order. With entries A and B, A is
// searched and queued, the call for B receives the results plus A's, and the call with an empty
// list returns them all.
Cont<void, QVariant> CJsonApi::inviteByNames(const QVariantList& results, const QList<QVariantMap>& entries)
{
    if (entries.isEmpty())
        return JsonHandler::pure(results);
    QList<QVariantMap> rest = entries;
    const QVariantMap entry = rest.takeFirst();
    const quint32 spaceID = entry.value(QStringLiteral("spaceId")).toUInt();
    const QString name = entry.value(QStringLiteral("name")).toString();
    const QString text = entry.value(QStringLiteral("text")).toString();
    if (spaceID == 0 || (spaceID & kInvitationIdBit))
        return fail(Error_Invalid_Parameter, QStringLiteral("unsupported spaceId."));
    if (!CSpaceActionValidator(spaceID).canInviteMember())
        return replyNow(insufficientRights());
    const quint32 rights = defaultInvitationRights();
    // The search may finish after this object is gone; the QPointer is then null and the
    // continuation ends without touching it. The other values are captured by copy because the
    // locals are gone by then too.
    const QPointer<CJsonApi> self(this);
    return searchUserCont(name, this).bind([self, spaceID, text, rights, results,
                                            rest](const CFindOrSearchUser::Result& found) {
        if (!self)
            return JsonHandler::terminal();
        if (found.first.id != 0)
            return self->fail(Error_Internal_Error, searchFailureText(found.first));
        // The search must settle on exactly one user; with several matches, taking the first could
        // invite the wrong person.
        if (found.second.size() != 1)
            return self->fail(Error_Internal_Error, QStringLiteral("search failed"));
        const CInviteMember member = CInviteMember::fromAddress(found.second.first(), rights);
        QVariantList more = results;
        more.append(makeResult(self->queueInvitation(spaceID, member, text)));
        return self->inviteByNames(more, rest);
    });
}

// Accepts two shapes of body. Anything but a list is one invitation by address ID, answered with a
// single object; a list may mix address IDs and names and is answered with a list.
Cont<void, QVariant> CJsonApi::inviteMember()
{
    if (m_JsonBody.type() != QVariant::List) {
        return JsonHandler::pure(inviteByAddressId(uintParam(QStringLiteral("spaceId")).value_or(0),
                                                   uintParam(QStringLiteral("addressId")).value_or(0),
                                                   stringParamOr(QStringLiteral("text"))));
    }
    // Address-ID results are collected during the loop and name results are appended later, so the
    // answer need not follow the request: for name A, address 7 and name B it holds 7, A, B.
    QVariantList results;
    QList<QVariantMap> names;
    for (const QVariant& element : m_JsonBody.toList()) {
        if (element.type() != QVariant::Map)
            return fail(Error_Invalid_Parameter, QStringLiteral("invalid json"));
        const QVariantMap entry = element.toMap();
        // An entry with both keys counts as an address ID, and its name is ignored.
        if (entry.contains(QStringLiteral("addressId"))) {
            results.append(inviteByAddressId(entry.value(QStringLiteral("spaceId")).toUInt(),
                                             entry.value(QStringLiteral("addressId")).toUInt(),
                                             entry.value(QStringLiteral("text")).toString()));
        } else if (entry.contains(QStringLiteral("name"))) {
            // A blank name could never be searched: refused like a malformed entry.
            if (entry.value(QStringLiteral("name")).toString().trimmed().isEmpty())
                return fail(Error_Invalid_Parameter, QStringLiteral("invalid json"));
            names.append(entry);
        } else {
            return fail(Error_Invalid_Parameter, QStringLiteral("invalid json"));
        }
    }
    if (names.isEmpty())
        return JsonHandler::pure(results);
    return inviteByNames(results, names);
}

QVariant CJsonApi::kickMember()
{
    const quint32 spaceID = uintParam(QStringLiteral("spaceId")).value_or(0);
    const quint32 addressID = uintParam(QStringLiteral("addressId")).value_or(0);
    if (spaceID & kInvitationIdBit)
        return makeError(Error_Invalid_Parameter, QStringLiteral("unsupported."));
    // The request names the member by address ID, but the rights check and the kick need the
    // member's own ID. It is copied out here so that the member pointer is not used once the locks
    // are gone.
    quint32 userID = 0;
    {
        // The member is read under the locks; the registration server is
        // asked after they are released, since the kick takes them itself
        // and talks to the network.
        const CSpaceLockHandle space(spaceManager()->getSpace(spaceID, kSpaceWriteAndDatabaseLock, __FILE__, __LINE__));
        if (space.isNull()) {
            LOG_CRITICAL << "Failed to get space with SpaceID" << spaceID;
            return makeError(Error_Unknown_Space, QStringLiteral("unknwon spaceId=%1").arg(spaceID));
        }
        const CSpaceUser* member = space->getUserByAddressID(addressID);
        if (!member)
            return makeError(Error_Unknown_AddressId, QStringLiteral("unknwon addressId=%1").arg(addressID));
        userID = member->getID();
    }
    if (!CSpaceActionValidator(spaceID).rightMemberRemove(userID))
        return insufficientRights();
    int memberStatus = 0;
    return makeResult(regServer()->sendKickUser(spaceID, userID, &memberStatus, nullptr, false));
}

QVariant CJsonApi::getSpaceMemberIds()
{
    const quint32 spaceID = uintParam(QStringLiteral("spaceId")).value_or(0);
    if (spaceID & kInvitationIdBit)
        return makeError(Error_Invalid_Parameter, QStringLiteral("unsupported."));
    const CSpaceLockHandle space(spaceManager()->getSpace(spaceID, kSpaceReadLock, __FILE__, __LINE__));
    if (space.isNull()) {
        LOG_CRITICAL << "Failed to get space with SpaceID" << spaceID;
        return makeError(Error_Unknown_Space, QStringLiteral("unknwon spaceId=%1").arg(spaceID));
    }
    // A set lists an address ID once even if several users share it. QSet has no defined order, so
    // callers cannot rely on the order of the IDs.
    QSet<quint32> addressIDs;
    const QMap<quint32, CSpaceUser*> users = space->getUsers();
    for (const CSpaceUser* user : users)
        addressIDs.insert(user->getAddressID());
    QVariantList ids;
    for (const quint32 id : qAsConst(addressIDs))
        ids << id;
    return ids;
}

QVariant CJsonApi::getMember()
{
    const quint32 spaceID = uintParam(QStringLiteral("spaceId")).value_or(0);
    const quint32 addressID = uintParam(QStringLiteral("addressId")).value_or(0);
    if (spaceID & kInvitationIdBit)
        return makeError(Error_Invalid_Parameter, QStringLiteral("unsupported."));
    const CSpaceLockHandle space(spaceManager()->getSpace(spaceID, kSpaceWriteLock, __FILE__, __LINE__));
    if (space.isNull()) {
        LOG_CRITICAL << "Failed to get space with SpaceID" << spaceID;
        return makeError(Error_Unknown_Space, QStringLiteral("unknwon spaceId=%1").arg(spaceID));
    }
    // The pointer comes from the locked Space, so the handle must stay alive until the status has
    // been read below.
    const CSpaceUser* member = space->getUserByAddressID(addressID);
    if (!member)
        return makeError(Error_Unknown_AddressId, QStringLiteral("unknwon addressId=%1").arg(addressID));
    QVariantMap map;
    map.insert(QStringLiteral("addressId"), addressID);
    map.insert(QStringLiteral("spaceId"), spaceID);
    map.insert(QStringLiteral("status"), memberStatusText(member->getUserStatus()));
    return map;
}
