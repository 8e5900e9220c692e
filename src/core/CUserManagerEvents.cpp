// Membership events read from a Space's log, this device's own included.
// They come from other devices and are untrusted: the rights word of the
// sender decides what an event may change, and an event its sender was not
// entitled to send changes nothing yet counts as done, so that it never
// stalls the queue behind it.

#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceDeviceTable.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserDevice.h"
#include "core/CUserManager.h"
#include "events/CEvent.h"

namespace {

// Phases in which a join only records the address.
bool joinOnlyRecordsAddress(quint32 phase)
{
    // Membership is changed in the phases left out here: 2 to 5, 23, 24, 26, 28, 29 and any number
    // not listed. The range is inclusive, so 14 and 22 both stop a join after its address is
    // stored.
    return phase == 0 || phase == 1 || phase == 6 || phase == 7 || phase == 10 || phase == 11
        || (phase >= 14 && phase <= 22) || phase == 25 || phase == 27 || phase == 100 || phase == 200 || phase == 201;
}

// Phases in which a leave changes nothing.
bool leaveIgnored(quint32 phase)
{
    // Same list as for a join but without 0 and 1: in those two phases a leave still updates the
    // device and its member, while a join stops at the address book.
    return phase == 6 || phase == 7 || phase == 10 || phase == 11 || (phase >= 14 && phase <= 22) || phase == 25
        || phase == 27 || phase == 100 || phase == 200 || phase == 201;
}

bool isInvited(quint32 status)
{
    // Covers both invited states, so that a member counts as invited whether or not it is
    // registered yet. The right of an inviter to set a new member's rights hangs on this test.
    return status == CSpaceUser::U_INVITED || status == CSpaceUser::U_INVITED_NOT_REGISTERED;
}

// The member invited by e-mail only whose place a joining user takes, with
// the rights it was given; none when no such invitation is open.
CSpaceUser* findEmailUser(const CSpace& space, const QString& email, bool* hasRights)
{
    *hasRights = false;
    // A join without an e-mail can take over no invitation, so no lookup is made with an empty
    // key.
    if (email.isEmpty())
        return nullptr;
    CSpaceUser* emailUser = space.getUserByEmail(email);
    if (!emailUser)
        return nullptr;
    const quint32 status = emailUser->getUserStatus();
    KX_ASSERT(emailUser->getUserStatus() == CSpaceUser::U_INVITED_NOT_REGISTERED
        || emailUser->getUserStatus() == CSpaceUser::U_KICKED);
    // With the flag set, the caller replaces the rights in the join by those stored on this entry.
    if (status == CSpaceUser::U_ACTIVE || isInvited(status)) {
        *hasRights = true;
        return emailUser;
    }
    // The entry is still handed back so that the caller retires it, but the flag stays false and
    // its rights are not carried over.
    if (status == 3)
        return emailUser;
    // A kicked entry ends here. handleJoinSpace marks an invitation as kicked once it is used up,
    // so a later join with the same e-mail does not get its rights a second time.
    return nullptr;
}

// Device values of a join come from another device: bounded like names.
bool deviceValuesFit(const CEvent& event)
{
    // One value over the limit rejects the whole join; nothing is truncated. The global ID is
    // measured before its conversion from Latin-1, which yields one character per byte, so the
    // limit means the same as for the two names.
    const CJoinSpaceEvent& join = event.joinSpace;
    return join.getDeviceName().size() <= CUserAddress::kMaxNameLength
        && join.getDeviceType().size() <= CUserAddress::kMaxNameLength
        && event.getUserGlobalID().size() <= CUserAddress::kMaxNameLength;
}

} // namespace

// The device decides first; the name in the header counts only if the device is unknown and the
// named member has no device yet. For example, once a member has one device, an event under its
// name from a second, unknown device gives null. Callers need byDevice as well, because the
// exceptions for the creator hold only for a sender found by name.
CSpaceUser* CUserManager::eventSender(const CSpace& space, const CEvent& event, bool* byDevice)
{
    *byDevice = false;
    CDeviceMember device;
    if (space.findDeviceMember(QString::fromLatin1(event.getUserGlobalID()), &device)) {
        *byDevice = true;
        // The name is not tried after a device match: if the owner cannot be found the result is
        // null although byDevice is true, so callers test the pointer first.
        return space.getUser(device.userID);
    }
    // A member's first events (its own rights, its join) come before its
    // device is known. Once it has joined, an unknown device using its name
    // is not that member.
    CSpaceUser* named = event.getUserName().isEmpty() ? nullptr : space.getUserByRegName(event.getUserName());
    return named && named->getDevices().isEmpty() ? named : nullptr;
}

// Target may be null, when the event names somebody who is not a member yet. Neither the creator's
// exception nor the inviter's case can then apply, which leaves a sender holding the change-rights
// bit.
bool CUserManager::mayGrantRights(const CSpace& space, const CEvent& event, const CSpaceUser* target, quint32 rights)
{
    bool byDevice = false;
    const CSpaceUser* sender = eventSender(space, event, &byDevice);
    if (!sender)
        return false;
    // The creator announces its own word before its first join: every
    // member learnt who created the Space from its invitation.
    if (!byDevice && sender == target && sender->getID() == space.getSpaceCreator() && rights <= CRightMap::eAllRights)
        return true;
    // The test below is by bits, not by size: with own = 6 (binary 110), a word of 4 leaves
    // nothing outside own and passes, while 1 is smaller but leaves bit 1 over and is refused.
    const quint32 own = quint32(sender->getUserRights());
    // Nobody hands on a right it does not hold itself; the Master-User bit
    // therefore only comes from a Master-User.
    if (rights > CRightMap::eAllRights || (rights & ~own) != 0)
        return false;
    // This bit suffices for a target in any status. The subset test above has already limited the
    // word, so the order of the two checks matters.
    if (own & CRightMap::eMemberChangeRights)
        return true;
    // The inviter sets the rights of the member it has just invited.
    return (own & CRightMap::eMemberInvite) && target && isInvited(target->getUserStatus());
}

// Needs the Space held by the caller, since it reads members and their rights. The invite bit is
// required of the creator too; its exception concerns the active status alone, so its rights word
// has to be in place before its first invitation is read.
bool CUserManager::mayInvite(const CSpace& space, const CEvent& event)
{
    bool byDevice = false;
    const CSpaceUser* sender = eventSender(space, event, &byDevice);
    if (!sender || !(quint32(sender->getUserRights()) & CRightMap::eMemberInvite))
        return false;
    // As for a kick, an active member; the creator's first invitations
    // (its own devices) may come before its join is read.
    return sender->getUserStatus() == CSpaceUser::U_ACTIVE
        || (!byDevice && sender->getID() == space.getSpaceCreator());
}

bool CUserManager::handleKickUser(quint32 spaceID, const CEvent& event)
{
    const CKickUserEvent& kick = event.kickUser;
    // The last argument is false because the kick is already in the log; applying it must not
    // create another event.
    const EMembershipResult result = kickUserChecked(QString::fromLatin1(event.getUserGlobalID()), spaceID,
        kick.getUserName(), kick.getRegServerName(), kick.getRegistrationEmail(), kick.getEventTime(), false);
    // A refusal is final and is logged here, as the result turns into true below. An unknown
    // sender and a failed write both return false and are tried again.
    if (result == eRefused)
        LOG_WARNING << "Ignored a kick its sender may not make:" << spaceID << kick.getUserName();
    // A kick from a device the Space does not know is not applied: it stays
    // queued like any other event that could not be applied yet.
    return result == eApplied || result == eRefused;
}

// Checks the sender under a Space lock of its own, then leaves the work to inviteUser, which takes
// the Space itself.
bool CUserManager::handleInviteUser(quint32 spaceID, const CEvent& event)
{
    const CInviteUserEvent& invite = event.inviteUser;
    // Either field is enough, since somebody not registered yet may be known by e-mail alone. With
    // both empty a retry could never succeed, so the event counts as done.
    if (invite.getUserName().isEmpty() && invite.getRegistrationEmail().isEmpty()) {
        LOG_WARNING << "Ignored an invitation naming nobody:" << spaceID;
        return true;
    }
    {
        // Lock type 1 is used for the check, which only reads. The inner block ends the unlocker's
        // life before inviteUser asks for the same Space with lock type 3.
        QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
        if (!space) {
            LOG_CRITICAL << "Invite, but space does not exist?:" << spaceID;
            return false;
        }
        CSpaceUnlocker unlocker(space);
        if (!mayInvite(*space, event)) {
            // The name comes from another device, so the log gets at most its first 256
            // characters.
            LOG_WARNING << "Ignored an invitation its sender may not make:" << spaceID << invite.getUserName().left(256);
            return true;
        }
    }
    // No events are created, as the invitation is itself one, and the rights passed are 0. The
    // inviter can set them with a set-user-data event, which mayGrantRights accepts while the
    // member is still invited.
    return inviteUser(spaceID, invite.getUserName(), invite.getRegServerName(), invite.getRegistrationEmail(),
        invite.getEventTime(), false, 0, 0, nullptr);
}

// Works in a fixed order: store the address, stop there if the phase says so, look for an open
// e-mail invitation, then update a known device or add a new one to a new or existing member. The
// Space stays held with lock type 3 throughout, so lookup and change see the same members.
bool CUserManager::handleJoinSpace(quint32 spaceID, const CEvent& event)
{
    const CJoinSpaceEvent& join = event.joinSpace;
    const QString deviceGlobalID = QString::fromLatin1(event.getUserGlobalID());
    const QDateTime time = join.getEventTime();
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Join, but space does not exist?:" << spaceID << deviceGlobalID;
        return false;
    }
    CSpaceUnlocker unlocker(space);
    // Tested before anything is written. The values of a logged event do not change, so it is
    // dropped as done instead of being retried.
    if (deviceGlobalID.isEmpty() || !deviceValuesFit(event)) {
        LOG_WARNING << "Ignored a join with unusable device values:" << spaceID;
        return true;
    }
    quint32 addressID = 0;
    // An address ID of 0 means no entry, so it counts as a failure even if the call reports
    // success; the member lookup further down depends on this ID.
    if (!addOrUpdateAddress(join.getUserName(), join.getRegServerName(), join.getRegistrationEmail(),
            space->getAddressFlagRequest(), &addressID, nullptr, true, false, join.getUserPublicSecret())
        || addressID == 0) {
        LOG_CRITICAL << "Cannot create address book entry:" << spaceID << deviceGlobalID;
        return false;
    }
    if (joinOnlyRecordsAddress(space->getPhase()))
        return true;

    // The word in the join is the starting value, replaced by that of an open invitation. A join
    // carrying 1 that takes over an invitation holding 6 continues with 6.
    quint32 rights = join.getUserRights();
    bool emailUserHasRights = false;
    CSpaceUser* emailUser = findEmailUser(*space, join.getRegistrationEmail(), &emailUserHasRights);
    if (emailUser && emailUserHasRights)
        rights = quint32(emailUser->getUserRights());

    // Filled in under the lock, but acted on only after the Space has been released.
    bool phaseChanged = false;
    CDeviceMember known;
    // The device is already recorded: either it joins again or this is the local device's own join
    // read back. This branch returns by itself and does not announce an added user.
    if (space->findDeviceMember(deviceGlobalID, &known)) {
        CSpaceUser* member = space->getUser(known.userID);
        if (!member) {
            LOG_CRITICAL << "Failed to find user:" << spaceID << known.userID;
            return false;
        }
        // The invitation can be the joining member's own entry. Without the second test that
        // member would be marked as kicked by its own join.
        if (emailUser && emailUser != member) {
            if (!member->setUserRights(space.data(), false, CRightMap::ERightFlags(int(rights))))
                LOG_WARNING << "Unable to set rights" << member->getUserRegName() << member->getID();
            if (!emailUser->setUserStatus(CSpaceUser::U_KICKED, time, false))
                LOG_WARNING << "Unable to kick email user" << emailUser->getRegEmail() << emailUser->getID();
            emit doUserRemoved(spaceID, emailUser->getID());
        }
        const CUserDevice* device = member->getDevice(known.deviceID);
        if (!device) {
            LOG_CRITICAL << "Failed to find device:" << spaceID << known.userID << known.deviceID;
            return false;
        }
        // A leave sets a device to status 4; a join brings it back to 0 with the time of the join.
        // Devices in any other status keep it.
        if ((device->getDeviceStatus() == 0 || device->getDeviceStatus() == 4)
            && !space->setDeviceStatus(known.userID, known.deviceID, 0, time, nullptr))
            return false;
        const quint32 status = member->getUserStatus();
        if (deviceGlobalID == space->getLocalDeviceGlobalID()) {
            // The kick outweighs the own join: the member is not made active again, and the phase
            // moves to removal instead.
            if (status == CSpaceUser::U_KICKED) {
                if (!space->setPhaseAndOptions(
                        CSpace::P_KICKED_DELETE_DELINFS, CSpace::PF_MoveFilesFromBackupInFS, true, &phaseChanged))
                    return false;
            } else if (status != 3) {
                // The member becomes active first and the phase follows. The comparison below
                // moves the phase forward only, so reading the join again in a later phase does
                // not set the Space back.
                if (!space->setUserStatus(known.userID, CSpaceUser::U_ACTIVE, time))
                    return false;
                // The own join read back ends joining or recovering.
                if (space->getPhase() < CSpace::P_UNPURGE_SPACE_IN_FS
                    && !space->setPhaseAndOptions(CSpace::P_UNPURGE_SPACE_IN_FS, CSpace::PF_None, false, &phaseChanged))
                    return false;
            }
        } else if (status != 3 && status != CSpaceUser::U_KICKED
            && !space->setUserStatus(known.userID, CSpaceUser::U_ACTIVE, time)) {
            return false;
        }
        // Owner 0 means none yet: the first join to get this far supplies it, and later ones leave
        // it alone.
        if (space->getSpaceOwner() == 0 && !space->setSpaceOwner(known.userID))
            return false;
        // Released by hand so that the phase task is not woken while this thread still holds the
        // Space. The shared pointer keeps the object alive for the call after it.
        unlocker.release();
        if (phaseChanged)
            wakePhaseTask(*space);
        return true;
    }

    quint32 userID = 0;
    bool refused = false;
    // The device is new but the person may not be, for instance a member joining with a second
    // device, so the address decides whether a member has to be created.
    CSpaceUser* member = space->getUserByAddressID(addressID);
    if (!member) {
        if (!space->addOrUpdateUser(addressID, join.getUserName(), CSpaceUser::U_ACTIVE, time, rights, &userID)) {
            LOG_CRITICAL << "Failed to add user:" << spaceID << deviceGlobalID;
            return false;
        }
    } else {
        userID = member->getID();
        // A member that is already present keeps its stored rights unless it takes over a separate
        // invitation; the word in a second device's join does not replace them.
        if (emailUser && emailUser != member
            && !member->setUserRights(space.data(), false, CRightMap::ERightFlags(int(rights))))
            LOG_WARNING << "Unable to set rights" << member->getUserRegName() << userID;
        const quint32 status = member->getUserStatus();
        if (status == CSpaceUser::U_KICKED) {
            LOG_WARNING << "Kicked user trying to join the space:" << spaceID << userID << deviceGlobalID;
            // Only noted here, not returned at once, because an open e-mail invitation for the
            // same person still has to be retired below.
            refused = true;
        } else if (status != 3) {
            space->setUserStatus(userID, CSpaceUser::U_ACTIVE, time);
        }
    }
    // Compares with userID, not with the member pointer, which is null when the member has just
    // been created.
    if (emailUser && emailUser->getID() != userID) {
        if (!emailUser->setUserStatus(CSpaceUser::U_KICKED, time, false))
            LOG_WARNING << "Unable to kick email user" << emailUser->getRegEmail() << emailUser->getID();
        emit doUserRemoved(spaceID, emailUser->getID());
    }
    // Leaves before the device is added, so a kicked member gains none by joining again.
    if (refused)
        return true;
    // From here on eventSender finds this sender by its device, and the name fallback ends for the
    // member. If adding fails, the retry finds the member by its address and comes back to this
    // step.
    if (!space->addDevice(userID, deviceGlobalID, 0, join.getRegDeviceID(), time, join.getDeviceCatagory(),
            join.getDeviceName(), join.getDeviceType(), nullptr)) {
        LOG_CRITICAL << "Failed to add device:" << spaceID << deviceGlobalID;
        return false;
    }
    if (space->getSpaceOwner() == 0 && !space->setSpaceOwner(userID))
        return false;
    // Sent for each newly added device, also when the member was there before. The Space is still
    // held at this point, so directly connected slots run under its lock.
    emit doUserAdded(spaceID, userID);
    return true;
}

// A leave concerns one device. The member becomes inactive when its last active device has gone,
// and the Space's phase moves on only if the device is the local one.
bool CUserManager::handleLeaveSpace(quint32 spaceID, const CEvent& event)
{
    const QString deviceGlobalID = QString::fromLatin1(event.getUserGlobalID());
    const QDateTime time = event.leaveSpace.getEventTime();
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Leave, but space does not exist?:" << spaceID << deviceGlobalID;
        return false;
    }
    CSpaceUnlocker unlocker(space);
    // Read once, before any change; the switch below works on this value.
    const quint32 phase = space->getPhase();
    if (leaveIgnored(phase))
        return true;
    CDeviceMember device;
    // Not an error to retry: a device whose join only recorded the address, for example, was never
    // added to the Space.
    if (!space->findDeviceMember(deviceGlobalID, &device)) {
        LOG_WARNING << "Unknown device has left space:" << spaceID << deviceGlobalID;
        return true;
    }
    const bool own = deviceGlobalID == space->getLocalDeviceGlobalID();
    int activeDevices = 0;
    if (!space->setDeviceStatus(device.userID, device.deviceID, 4, time, &activeDevices)) {
        LOG_CRITICAL << "Failed to set device status?:" << spaceID << device.userID << device.deviceID;
        return false;
    }
    const CSpaceUser* member = space->getUser(device.userID);
    if (!member) {
        LOG_CRITICAL << "User not found:" << spaceID << device.userID << device.deviceID;
        return false;
    }
    // With two active devices the first leave reports 1 and the member stays active; the second
    // reports 0 and makes it inactive. A member already kicked keeps that status.
    if (activeDevices == 0) {
        const quint32 status = member->getUserStatus();
        if (status == CSpaceUser::U_ACTIVE || isInvited(status)) {
            if (!space->setUserStatus(device.userID, CSpaceUser::U_INACTIVE, time))
                return false;
        } else if (status == CSpaceUser::U_INACTIVE || status == CSpaceUser::U_NOT_IN_SPACE) {
            LOG_WARNING << "Strange, inactive user leaving:" << spaceID << device.userID << device.deviceID;
        }
    }

    bool phaseChanged = false;
    if (own) {
        bool ok = true;
        // Each leaving phase has its own finished phase, so the choice between archive and delete,
        // and whether files are moved as well, carries over from the time the leave was started.
        switch (phase) {
        case CSpace::P_USER_LEAVING_ARC:
            ok = space->setPhaseAndOptions(CSpace::P_USER_LEFT_ARCHIVE, CSpace::PF_None, false, &phaseChanged);
            break;
        case CSpace::P_USER_LEAVING_ARC_DELINFS:
            ok = space->setPhaseAndOptions(
                CSpace::P_USER_LEFT_ARCHIVE_DELINFS, CSpace::PF_MoveFilesFromBackupInFS, true, &phaseChanged);
            break;
        case CSpace::P_USER_LEAVING_DEL:
            ok = space->setPhaseAndOptions(CSpace::P_USER_LEFT_DELETE, CSpace::PF_None, false, &phaseChanged);
            break;
        case CSpace::P_USER_LEAVING_DEL_DELINFS:
            ok = space->setPhaseAndOptions(
                CSpace::P_USER_LEFT_DELETE_DELINFS, CSpace::PF_MoveFilesFromBackupInFS, true, &phaseChanged);
            break;
        // No leave was under way in these phases: the event is logged and the phase stays, but the
        // device and member status set above remain.
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 23:
        case 24:
        case 26:
        case 28:
        case 29:
            LOG_WARNING << "Left space event should receieved in a leave phase:" << spaceID << device.userID
                        << device.deviceID;
            break;
        case 10:
        case 11:
        case 14:
        case 15:
        case 25:
            LOG_WARNING << "Strange, user has already left the space:" << spaceID << device.userID << device.deviceID;
            break;
        default: break;
        }
        // The event is tried again. The status changes are already stored by then, and the retry
        // passes over them to the phase change.
        if (!ok)
            return false;
    }
    unlocker.release();
    if (phaseChanged)
        wakePhaseTask(*space);
    return true;
}

// Settles whether the rights are allowed first, then creates a missing member, and stores meta
// data and rights last. Refused rights do not stop the rest of the event.
bool CUserManager::handleSetUserData(quint32 spaceID, const CEvent& event)
{
    const CSetUserDataEvent& data = event.setUserData;
    const QString reg_user_name = data.getUserName();
    const QString reg_email = data.getRegistrationEmail();
    if (reg_user_name.isEmpty() && reg_email.isEmpty()) {
        KX_ASSERT((!reg_user_name.isEmpty() || !reg_email.isEmpty()));
        return true;
    }
    QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 3, __FILE__, __LINE__);
    if (!space) {
        LOG_CRITICAL << "Set user data, but space does not exist?:" << spaceID << reg_user_name << reg_email;
        return false;
    }
    CSpaceUnlocker unlocker(space);

    const CMetaData meta = data.getUserMetaData();
    // An over-long key or value drops the whole event, including any rights it carries, before
    // anything is stored.
    if (meta.getKey().size() > CUserAddress::kMaxNameLength
        || meta.getValue().toString().size() > CUserAddress::kMaxProfileTextLength) {
        LOG_WARNING << "Ignored over-long member meta data:" << spaceID << reg_user_name;
        return true;
    }

    CSpaceUser* member = space->getUserByAddressID(findAddressID(reg_user_name, reg_email));
    const bool hasRights = data.hasUserRights();
    const quint32 rights = data.getUserRights();
    // Decided before the member is created below, so for somebody unknown the check sees a null
    // target and passes only for a sender with the change-rights bit.
    const bool rightsAllowed = hasRights && mayGrantRights(*space, event, member, rights);
    if (hasRights && !rightsAllowed)
        LOG_WARNING << "Ignored rights its sender may not give:" << spaceID << reg_user_name << reg_email << Qt::hex
                    << rights;

    if (!member) {
        LOG_WARNING << "Set user data: user not found, creating..." << spaceID << reg_user_name << reg_email;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        quint32 addressID = findAddressID(reg_user_name, reg_email);
        // The person may be in the address book without being a member of this Space. Then just
        // the profile is updated; otherwise a new entry is made.
        if (addressID != 0) {
            if (!updateAddressProfile(addressID, data.getUserPublicSecret())) {
                LOG_CRITICAL << "Failed to update address:" << spaceID << addressID << reg_user_name;
                return false;
            }
        } else if (!addOrUpdateAddress(reg_user_name, data.getRegServerName(), reg_email,
                       space->getAddressFlagRequest(), &addressID, nullptr, false, false, data.getUserPublicSecret())
            || addressID == 0) {
            LOG_CRITICAL << "Failed to create address:" << spaceID << reg_user_name;
            return false;
        }
        quint32 userID = 0;
        // Refused or absent rights give the new member a word of 0. The time is the moment of
        // processing, not one taken from the event.
        if (!space->addOrUpdateUser(
                addressID, reg_user_name, CSpaceUser::U_ACTIVE, now, rightsAllowed ? rights : 0, &userID)) {
            LOG_CRITICAL << "Failed to add user:" << spaceID << addressID << reg_user_name;
            return false;
        }
        member = space->getUser(userID);
        if (!member) {
            LOG_CRITICAL << "Cannot get user:" << spaceID << userID << reg_user_name;
            return false;
        }
    }

    // An empty key or an invalid value means that the event carries no meta data, which is normal
    // for one that sets rights alone.
    if (!meta.getKey().isEmpty() && meta.getValue().isValid()
        && !member->setUserMetaData(space.data(), false, meta.getKey(), meta.getValue().toString()))
        return false;

    if (rightsAllowed) {
        const quint32 current = quint32(member->getUserRights());
        // A Space keeps at least one administrator. With two of them, the first can lose the role;
        // the same change for the remaining one is logged and skipped, and the event still counts
        // as done.
        if (CRightMap::isAdministrator(current) && !CRightMap::isAdministrator(rights)
            && space->isLastAdministrator(member->getID())) {
            LOG_WARNING << "Ignoring remove last Admin " << spaceID << reg_user_name << reg_email;
        } else {
            if (!member->setUserRights(space.data(), false, CRightMap::ERightFlags(int(rights))))
                return false;
            // When the local member's new word includes the view right, the other members' address
            // entries are made visible, though only in these two phases. A failure is just logged,
            // because the rights themselves are already stored.
            const quint32 phase = space->getPhase();
            if (member->getID() == space->getLocalUser() && (rights & CRightMap::eMemberView)
                && (phase == CSpace::P_ACTIVE || phase == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS)
                && !makeSpaceAddressesVisible(spaceID))
                LOG_WARNING << "unable to set address flags for space" << spaceID;
        }
    }
    return true;
}
