// Notices to the members of a Space: kick, Space deleted, depot changed.
#include "CRegServer.h"

#include "CGlobal.h"
#include "RegServerCom/CRegistration.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"

namespace {

constexpr quint32 kMasterUserRights = 0xFFF;

bool isAcceptedKickCode(int code)
{
    return code == 0 || code == -2 || code == -10 || code == -12 || (code >= -17 && code <= -14);
}

} // namespace

bool CRegServer::sendKickUser(quint32 spaceID, quint32 userID, int* memberStatus, QString* memberName, bool force)
{
    const QDateTime kickTime = QDateTime::currentDateTimeUtc();
    QString globalSpaceID;
    QString name;
    QString userName;
    QString regServerName;
    QString email;
    quint32 status = 0;
    QString hash;
    bool isLocalMember = false;
    QString deviceGlobalID;
    {
        QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
        if (space.isNull())
            return false;
        const CSpaceUnlocker unlocker(space);
        const CSpaceUser* member = space->getUser(userID);
        if (!member)
            return false;
        isLocalMember = space->getLocalUser() == userID;
        // The Master-User cannot be removed by others; leaving is his own
        // choice (else a Space he deletes could never be left).
        if (!force && !isLocalMember
            && (quint32(member->getUserRights()) & kMasterUserRights) == kMasterUserRights) {
            LOG_CRITICAL << "Error: attempt to kick the master-user:" << member->getUserRegName();
            return false;
        }
        globalSpaceID = QString::fromLatin1(space->getGlobalID());
        userName = member->getUserRegName();
        regServerName = member->getRegServerName();
        email = member->getRegEmail();
        name = userName.isEmpty() ? email : userName;
        status = member->getUserStatus();
        makeRecipientHash(globalSpaceID, name, hash);
        deviceGlobalID = space->getLocalDeviceGlobalID();
    }
    if (memberName)
        *memberName = name;
    if (memberStatus)
        *memberStatus = int(status);

    CRegistration registration;
    registration.setLogin(this);
    registration.setRegServerByName(regServerName);
    bool revokeSent = false;
    bool revoked = false;
    if (force || status == CSpaceUser::U_INVITED_NOT_REGISTERED || status == CSpaceUser::U_INVITED) {
        revokeSent = true;
        revoked = registration.revoke(userName, email, hash, isLocalMember) == 0;
    }
    if (isLocalMember)
        return !revokeSent || revoked;
    if (!revoked && !userName.isEmpty()) {
        QString document;
        buildKickUserDocument(deviceGlobalID, globalSpaceID, kickTime, userName, regServerName, document);
        LOG_INFO << "send kick" << spaceID << userName;
        const int code = registration.send(userName, document, "send", hash, QStringLiteral("kick-user"));
        if (!isAcceptedKickCode(code))
            LOG_CRITICAL << "RegServer error when sending kick message" << code;
    }
    return userManager()->kickUser(deviceGlobalID, spaceID, userName, regServerName, email, kickTime, true);
}

bool CRegServer::sendSpaceDeleted(const QString& userName, const QString& regServerName,
                                  const QSharedPointer<CSpace>& space)
{
    if (space.isNull())
        return false;
    QString hash;
    makeRecipientHash(QString::fromLatin1(space->getGlobalID()), userName, hash);
    QString document;
    buildSpaceDeletedDocument(space, document);
    LOG_INFO << "send space delete" << space->getSpaceID() << space->getSpaceName() << userName;
    CRegistration registration;
    registration.setLogin(this);
    registration.setRegServerByName(regServerName);
    return isDeliveredCode(
        registration.send(userName, document, "send", hash, QStringLiteral("space-deleted-on-server")));
}

bool CRegServer::sendDepotDataChanged(int addressID, const QString& globalServerID, const QString& serverURL,
                                      int logPageSize, const QStringList& globalSpaceIDs, QString* userName,
                                      int* code)
{
    if (code)
        *code = 0;
    QString document;
    buildDepotChangedDocument(globalServerID, serverURL, uint(logPageSize), globalSpaceIDs, document);
    const CUserAddress address = userManager()->getAddress(quint32(addressID));
    if (userName)
        *userName = address.getUserRegName();
    if (address.getUserRegName().isEmpty()) {
        LOG_WARNING << "Changes to email users, should have been filtered out";
        return true;
    }
    CRegistration registration;
    registration.setLogin(this);
    registration.setRegServerByName(address.getRegServerName());
    LOG_INFO << "send depot changed" << addressID << globalServerID;
    const int result =
        registration.send(address.getUserRegName(), document, "send", QString(), QStringLiteral("depot-change"));
    if (code)
        *code = result;
    return isDeliveredCode(result);
}
