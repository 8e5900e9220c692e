// Membership changes made on this device: the creator and the local member
// of a Space, kicking, leaving and inviting. Each writes the address book and
// the Space's member rows and queues the events that tell the other devices.

#include <QSysInfo>

#include "CGlobal.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CSpace.h"
#include "core/CSpaceDeviceTable.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CTask.h"
#include "core/CUserDevice.h"
#include "core/CUserManager.h"
#include "core/ILoginDataHook.h"
#include "core/ILoginDeviceHook.h"
#include "core/IUserDirectoryHook.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"

namespace {

// The login's values that the local member's rows and events carry.
struct CLoginValues
{
    QString userName;
    QString regServerName;
    QString email;
    QString publicSecret;
    QString deviceName;
};

CLoginValues loginValues()
{
    CLoginValues values;
    values.userName = LoginData::userName();
    values.regServerName = LoginData::regServerName();
    const CLoginProfile profile = IUserDirectoryHook::hook()->loginProfile();
    values.email = profile.email;
    values.publicSecret = profile.publicSecret;
    values.deviceName = profile.deviceName;
    if (values.deviceName.isEmpty())
        values.deviceName = CUserManager::localDeviceName();
    return values;
}

// The login's own address-book entry, visible and backed up; 0 on failure.
quint32 addLocalAddress(CUserManager& manager, quint32 spaceID, const CLoginValues& login)
{
    quint32 addressID = 0;
    if (!manager.addOrUpdateAddress(login.userName, login.regServerName, login.email, CUserManager::eMakeVisible,
            &addressID, nullptr, true, false)
        || addressID == 0) {
        LOG_CRITICAL << "Cannot create local address book entry:" << spaceID << login.userName;
        return 0;
    }
    return addressID;
}

// The low 32 bits of the registration server's number of this device.
quint32 loginRegDeviceID()
{
    return quint32(quint64(ILoginDeviceHook::hook()->loginDeviceID()) & 0xFFFFFFFFu);
}

// Phases in which a kick of the local member moves the Space to the kicked
// phase; the wipe-out phases refuse it, the rest keep their phase.
bool kickMovesPhase(quint32 phase)
{
    return phase == 0 || phase == 1 || (phase >= 4 && phase <= 16) || (phase >= 18 && phase <= 26) || phase == 100;
}

bool isWipeOutPhase(quint32 phase)
{
    return phase == CSpace::P_WIPEING_OUT || phase == CSpace::P_WIPED_OUT;
}

// Already leaving, gone or archived: a leave has nothing more to do.
bool isLeftOrLeavingPhase(quint32 phase)
{
    return (phase >= 6 && phase <= 22) || phase == 25 || phase == 27 || phase == 100 || isWipeOutPhase(phase);
}

void stampEvent(CEvent& event, quint32 spaceID, const QDateTime& time)
{
    event.header.initialize(int(spaceID));
    if (time.isValid())
        event.setEventTime(time);
}

// The member a kick or an invitation names: by user name, or by e-mail for
// someone invited without an account.
CSpaceUser* findNamedMember(const CSpace& space, quint32 addressID)
{
    return addressID != 0 ? space.getUserByAddressID(addressID) : nullptr;
}

} // namespace

QString CUserManager::localDeviceName()
{
    return QSysInfo::machineHostName();
}

QString CUserManager::localDeviceType()
{
    return QSysInfo::prettyProductName();
}

void CUserManager::wakePhaseTask(CSpace& space)
{
    if (CTask* task = spaceManager()->phaseTask())
        task->scheduleAsap(0, false);
    space.updateTaskStates(false);
}

bool CUserManager::addCreatorUser(
    quint32 spaceID, const QDateTime& time, const QString& userRegName, const QString& regServerName, quint32* userID)
{
    if (userID)
        *userID = 0;
    if (userRegName.isEmpty() || regServerName.isEmpty())
        return true;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Add creator user, but space does not exist?:" << spaceID;
        return false;
    }
    CSpaceUnlocker unlocker(space);
    quint32 addressID = 0;
    if (!addOrUpdateAddress(
            userRegName, regServerName, QString(), space->getAddressFlagRequest(), &addressID, nullptr, false, false)
        || addressID == 0) {
        LOG_CRITICAL << "Cannot create address book entry for creator:" << userRegName << regServerName;
        return false;
    }
    quint32 newUserID = 0;
    if (!space->addOrUpdateUser(addressID, userRegName, CSpaceUser::U_INACTIVE, time, 0, &newUserID, true)) {
        LOG_CRITICAL << "Failed to add user:" << spaceID << userRegName;
        return false;
    }
    if (userID)
        *userID = newUserID;
    return space->setSpaceCreator(newUserID);
}

bool CUserManager::addLocalUserInactive(quint32 spaceID, const QDateTime& time, quint32 rights, quint32* userID)
{
    if (userID)
        *userID = 0;
    const CLoginValues login = loginValues();
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Add local user, but space does not exist?:" << spaceID;
        return false;
    }
    CSpaceUnlocker unlocker(space);
    const quint32 addressID = addLocalAddress(*this, spaceID, login);
    if (addressID == 0)
        return false;
    if (!space->getLocalDeviceGlobalID().isEmpty())
        return true;
    quint32 newUserID = 0;
    if (!space->addOrUpdateUser(addressID, login.userName, CSpaceUser::U_INACTIVE, time, rights, &newUserID, true)) {
        LOG_CRITICAL << "Failed to add user:" << spaceID << login.userName;
        return false;
    }
    if (userID)
        *userID = newUserID;
    return space->setLocalUserAndDevice(newUserID, 0);
}

bool CUserManager::addLocalUser(
    quint32 spaceID, const QDateTime& joinTime, quint32 rights, bool sendSetUserData, quint32* userID)
{
    if (userID)
        *userID = 0;
    const CLoginValues login = loginValues();
    const quint32 regDeviceID = loginRegDeviceID();
    const QString deviceType = localDeviceType();

    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Add local user, but space does not exist?:" << spaceID;
        return false;
    }
    CSpaceUnlocker unlocker(space);
    const quint32 addressID = addLocalAddress(*this, spaceID, login);
    if (addressID == 0)
        return false;
    if (!space->setSpaceOwner(0))
        return false;

    // A Space that has its local device already announces that device again:
    // a second global ID would be a device nobody ever sees active.
    QString deviceGlobalID = space->getLocalDeviceGlobalID();
    bool userAdded = false;
    quint32 newUserID = 0;
    if (deviceGlobalID.isEmpty()) {
        deviceGlobalID = QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
        if (!space->addOrUpdateUser(addressID, login.userName, CSpaceUser::U_ACTIVE, joinTime, rights, &newUserID)) {
            LOG_CRITICAL << "Failed to add user:" << spaceID << login.userName;
            return false;
        }
        quint32 deviceID = 0;
        if (!space->addDevice(newUserID, deviceGlobalID, 0, regDeviceID, joinTime, kLocalDeviceCategory,
                login.deviceName, deviceType, &deviceID)) {
            LOG_CRITICAL << "Failed to add device:" << spaceID << login.userName;
            return false;
        }
        if (!space->setLocalUserAndDevice(newUserID, deviceID))
            return false;
        space->setReadOnly(!(rights & CRightMap::eFileChange));
        space->decorateSpaceFolder();
        userAdded = true;
        if (userID)
            *userID = newUserID;
    }

    {
        // Both announcements reach the log, or neither: a join without its
        // rights would leave the other devices with a member they cannot place.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        if (sendSetUserData) {
            CEvent event(CEventType::ET_SetUserData);
            stampEvent(event, spaceID, joinTime);
            event.setUserData.setUserName(login.userName);
            event.setUserData.setRegServerName(login.regServerName);
            event.setUserData.setRegistrationEmail(login.email);
            event.setUserData.setUserRights(rights);
            if (!spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), true)) {
                LOG_CRITICAL << "Failed to insert an event?" << spaceID;
                return false;
            }
        }
        CEvent join(CEventType::ET_JoinSpace);
        stampEvent(join, spaceID, joinTime);
        join.joinSpace.setUserGlobalID(deviceGlobalID.toLatin1());
        join.joinSpace.setUserName(login.userName);
        join.joinSpace.setRegServerName(login.regServerName);
        join.joinSpace.setRegistrationEmail(login.email);
        join.joinSpace.setRegDeviceID(regDeviceID);
        join.joinSpace.setDeviceCatagory(kLocalDeviceCategory);
        join.joinSpace.setDeviceName(login.deviceName);
        join.joinSpace.setDeviceType(deviceType);
        join.joinSpace.setUserRights(rights);
        if (!login.publicSecret.isEmpty())
            join.joinSpace.setUserPublicSecret(login.publicSecret);
        if (!spaceManager()->insertEventOut(*space, join, 0, 0, 0, QString(), QString(), true)) {
            LOG_CRITICAL << "Failed to insert an event?" << spaceID;
            return false;
        }
        if (!transaction.commit())
            return false;
    }
    unlocker.release();
    if (userAdded)
        emit doUserAdded(spaceID, newUserID);
    space->scheduleMessageBuilderTask();
    return true;
}

bool CUserManager::kickUser(const QString& senderDeviceGlobalID, quint32 spaceID, const QString& userRegName,
    const QString& regServerName, const QString& regEmail, const QDateTime& time, bool createEvent)
{
    return kickUserChecked(senderDeviceGlobalID, spaceID, userRegName, regServerName, regEmail, time, createEvent)
        == eApplied;
}

CUserManager::EMembershipResult CUserManager::kickUserChecked(const QString& senderDeviceGlobalID, quint32 spaceID,
    const QString& userRegName, const QString& regServerName, const QString& regEmail, const QDateTime& time,
    bool createEvent)
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Kick, but space does not exist?:" << spaceID << userRegName << regEmail;
        return eFailed;
    }
    CSpaceUnlocker unlocker(space);

    // Only an active device of an active member holding the remove right
    // may kick.
    CDeviceMember sender;
    if (!space->findDeviceMember(senderDeviceGlobalID, &sender)) {
        LOG_WARNING << "Kick user, source device not found:" << spaceID << userRegName << regEmail
                    << senderDeviceGlobalID;
        return eUnknownSender;
    }
    const CSpaceUser* senderUser = space->getUser(sender.userID);
    if (!senderUser) {
        LOG_WARNING << "Kick user, cannot get sender reference:" << spaceID << userRegName << regEmail << sender.userID;
        return eRefused;
    }
    if (senderUser->getUserStatus() != CSpaceUser::U_ACTIVE) {
        LOG_WARNING << "Kick user, sender device, incorrect status:" << spaceID << userRegName << regEmail
                    << sender.userID;
        return eRefused;
    }
    const CUserDevice* senderDevice = senderUser->getDevice(sender.deviceID);
    if (!senderDevice) {
        LOG_WARNING << "Kick user, cannot get sender device reference:" << spaceID << userRegName << regEmail
                    << sender.userID << sender.deviceID;
        return eRefused;
    }
    if (senderDevice->getDeviceStatus() != 0) {
        LOG_WARNING << "Kick user, sender device, incorrect status:" << spaceID << userRegName << regEmail
                    << sender.userID << sender.deviceID;
        return eRefused;
    }
    if (!(quint32(senderUser->getUserRights()) & CRightMap::eMemberDelete)) {
        LOG_WARNING << "Kick user, sender may not remove members:" << spaceID << userRegName << regEmail
                    << sender.userID;
        return eRefused;
    }

    CSpaceUser* target = findNamedMember(*space, findAddressID(userRegName, regEmail));
    if (target && CRightMap::isMasterUser(quint32(target->getUserRights()))) {
        LOG_WARNING << "Kick user, the Master-User cannot be removed:" << spaceID << userRegName << regEmail;
        return eRefused;
    }

    quint32 targetID = 0;
    bool phaseChanged = false;
    if (target) {
        targetID = target->getID();
        if (!space->setUserStatus(targetID, CSpaceUser::U_KICKED, time))
            return eFailed;
        for (const CUserDevice* device : target->getDevices()) {
            if (!space->setDeviceStatus(targetID, device->getID(), 5, time, nullptr))
                return eFailed;
        }
        if (targetID == space->getLocalUser()) {
            const quint32 phase = space->getPhase();
            if (isWipeOutPhase(phase))
                return eFailed;
            if (kickMovesPhase(phase)
                && !space->setPhaseAndOptions(
                    CSpace::P_KICKED_DELETE_DELINFS, CSpace::PF_MoveFilesFromBackupInFS, true, &phaseChanged))
                return eFailed;
        }
    } else {
        LOG_WARNING << "Kicking unknown user:" << spaceID << userRegName << regEmail;
        quint32 addressID = 0;
        if (!addOrUpdateAddress(userRegName, regServerName, regEmail, eMakeVisible, &addressID, nullptr, true, false)
            || addressID == 0) {
            LOG_CRITICAL << "Failed to update address book:" << spaceID << userRegName << regEmail;
            return eFailed;
        }
        if (!space->addOrUpdateUser(addressID, userRegName, CSpaceUser::U_KICKED, time, 0, &targetID)) {
            LOG_CRITICAL << "Failed to add user:" << spaceID << userRegName;
            return eFailed;
        }
    }

    if (createEvent) {
        CEvent event(CEventType::ET_KickUser);
        stampEvent(event, spaceID, time);
        event.kickUser.setUserName(userRegName);
        event.kickUser.setRegServerName(regServerName);
        event.kickUser.setRegistrationEmail(regEmail);
        if (!spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), true)) {
            LOG_CRITICAL << "Failed to insert an event?" << spaceID;
            return eFailed;
        }
    }
    unlocker.release();
    emit doUserRemoved(spaceID, targetID);
    if (createEvent)
        space->scheduleMessageBuilderTask();
    if (phaseChanged)
        wakePhaseTask(*space);
    return eApplied;
}

bool CUserManager::createLeaveSpaceEventAndSetPhase(CSpace& space, bool deleteLocalFiles, bool* phaseChanged)
{
    if (phaseChanged)
        *phaseChanged = false;
    const quint32 spaceID = space.getSpaceID();
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CEvent event(CEventType::ET_LeaveSpace);
    stampEvent(event, spaceID, QDateTime());
    if (!spaceManager()->insertEventOut(space, event, 0, 0, 0, QString(), QString(), true)) {
        LOG_CRITICAL << "Failed to insert an event?" << spaceID;
        return false;
    }
    const bool ok = deleteLocalFiles
        ? space.setPhaseAndOptions(
            CSpace::P_USER_LEAVING_ARC_DELINFS, CSpace::PF_MoveFilesFromBackupInFS, true, phaseChanged)
        : space.setPhaseAndOptions(CSpace::P_USER_LEAVING_ARC, CSpace::PF_None, false, phaseChanged);
    if (!ok) {
        LOG_CRITICAL << "Could not set space phase!" << spaceID;
        if (phaseChanged)
            *phaseChanged = false;
        return false;
    }
    return transaction.commit();
}

bool CUserManager::leaveSpace(quint32 spaceID, bool deleteLocalFiles)
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Leave space, but space does not exist?:" << spaceID;
        return false;
    }
    CSpaceUnlocker unlocker(space);
    if (isLeftOrLeavingPhase(space->getPhase()))
        return true;
    bool phaseChanged = false;
    const bool ok = createLeaveSpaceEventAndSetPhase(*space, deleteLocalFiles, &phaseChanged);
    unlocker.release();
    if (ok) {
        space->scheduleMessageBuilderTask();
        if (phaseChanged)
            wakePhaseTask(*space);
    }
    return ok;
}

bool CUserManager::createInviteUserEvents(CSpace& space, const QString& userRegName, const QString& regServerName,
    const QString& regEmail, const QDateTime& time, quint32 rights, quint32 historyID)
{
    const quint32 spaceID = space.getSpaceID();
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CEvent invite(CEventType::ET_InviteUser);
    stampEvent(invite, spaceID, time);
    invite.inviteUser.setUserName(userRegName);
    invite.inviteUser.setRegServerName(regServerName);
    invite.inviteUser.setRegistrationEmail(regEmail);
    if (!spaceManager()->insertEventOut(space, invite, historyID, 0, 0, QString(), QString(), true)) {
        LOG_CRITICAL << "Failed to insert an event?" << spaceID;
        return false;
    }
    CEvent data(CEventType::ET_SetUserData);
    stampEvent(data, spaceID, time);
    data.setUserData.setUserName(userRegName);
    data.setUserData.setRegServerName(regServerName);
    data.setUserData.setRegistrationEmail(regEmail);
    data.setUserData.setUserRights(rights);
    if (!spaceManager()->insertEventOut(space, data, 0, 0, 0, QString(), QString(), true)) {
        LOG_CRITICAL << "Failed to insert an event?" << spaceID;
        return false;
    }
    return transaction.commit();
}

bool CUserManager::inviteUser(quint32 spaceID, const QString& userRegName, const QString& regServerName,
    const QString& regEmail, const QDateTime& time, bool createEvents, quint32 rights, quint32 historyID,
    quint32* userID)
{
    if (userID)
        *userID = 0;
    const int invitedStatus = userRegName.isEmpty() ? CSpaceUser::U_INVITED_NOT_REGISTERED : CSpaceUser::U_INVITED;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Invite, but space does not exist?:" << spaceID << userRegName << regEmail;
        return false;
    }
    CSpaceUnlocker unlocker(space);

    quint32 memberID = 0;
    if (CSpaceUser* member = findNamedMember(*space, findAddressID(userRegName, regEmail))) {
        memberID = member->getID();
        if (userID && member->getUserStatus() == CSpaceUser::U_NOT_IN_SPACE)
            *userID = memberID;
        const quint32 phase = space->getPhase();
        if (phase == CSpace::P_ACTIVE || phase == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS)
            unsetAddressFlag(member->getAddressID(), CUserAddress::A_Invisible);
        if (member->getUserStatus() != CSpaceUser::U_ACTIVE && !space->setUserStatus(memberID, invitedStatus, time))
            return false;
    } else {
        quint32 addressID = 0;
        if (!addOrUpdateAddress(
                userRegName, regServerName, regEmail, space->getAddressFlagRequest(), &addressID, nullptr, true, false)
            || addressID == 0) {
            LOG_CRITICAL << "Failed to update address book:" << spaceID << userRegName << regEmail;
            return false;
        }
        if (!space->addOrUpdateUser(addressID, userRegName, invitedStatus, time, rights, &memberID)) {
            LOG_CRITICAL << "Failed to add user:" << spaceID << userRegName;
            return false;
        }
        if (userID)
            *userID = memberID;
    }
    emit doUserAdded(spaceID, memberID);
    if (!createEvents)
        return true;
    if (userRegName.isEmpty() && regEmail.isEmpty()) {
        KX_ASSERT(false);
        return false;
    }
    const bool ok = createInviteUserEvents(*space, userRegName, regServerName, regEmail, time, rights, historyID);
    unlocker.release();
    if (ok)
        space->scheduleMessageBuilderTask();
    return ok;
}
