/*
 * Lists the members of a Space and carries out what can be done with them: removing, changing
 * rights and inviting again. Removal and rights changes run as a chain of steps: a request is
 * shown, its answer comes back to a slot, and the work is then handed to a worker. The IDs
 * concerned travel inside the request's key and return with the response, so the model stores
 * nothing about a pending question. The handlers take a receiver and a completion, which lets
 * objects other than this model use the same steps. Membership notices refresh the list only for
 * the Space it shows.
 */
#include "CUserListModel.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>

#include "CSwitchBoard.h"
#include "RegServerCom/CInvitationMessage.h"
#include "RegServerCom/CRegServer.h"
#include "core/CRightMap.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceUser.h"
#include "core/CUserManager.h"
#include "kernel/CAssertText.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "models/CUserModelDataFetcher.h"

CUserListModel::CUserListModel(QObject* parent)
    : CDataListModel(QStringLiteral("user"), makeRoleNames(staticMetaObject, QStringLiteral("user")),
        onFetcherThread(new CUserModelDataFetcher), AlphabeticalAsc, SSID_None, parent)
{
    qRegisterMetaType<ExtendedMemberData>();
    qRegisterMetaType<ExtendedMemberDataList>();
    qRegisterMetaType<MemberData>();
    CSwitchBoard* hub = CSwitchBoard::instance();
    const bool connected = connect(hub, &CSwitchBoard::doUserAdded, this, &CUserListModel::maybeRefresh)
        && connect(hub, &CSwitchBoard::doUserRemoved, this, &CUserListModel::maybeRefresh)
        && connect(hub, &CSwitchBoard::doUserModified, this, &CUserListModel::maybeRefresh);
    KX_ASSERT_TEXT(connected, "connect_result");
}

// A key that is no number, such as the null key of a list with no Space yet, leaves ok false, so
// notices are ignored until a Space is shown.
void CUserListModel::maybeRefresh(uint spaceID, uint /*userID*/)
{
    bool ok = false;
    const uint shown = m_Key.toUInt(&ok);
    if (ok && shown == spaceID)
        refreshThrottled();
}

// The callback is run after asynchronous work, when the model may already be deleted; the guarded
// pointer then turns it into a no-op.
CUserListModel::Completion CUserListModel::refreshCompletion()
{
    QPointer<CUserListModel> model(this);
    return [model] {
        if (model)
            model->refresh();
    };
}

// Both outputs are written even on failure, so they may be used only when the result is true. A
// missing value fails like an unreadable one, because an invalid QVariant doesn't convert to a
// number.
bool CUserListModel::memberIDs(const CModelData& item, uint* spaceID, uint* userID)
{
    bool spaceOk = false;
    bool userOk = false;
    *spaceID = item.value(SpaceID).toUInt(&spaceOk);
    *userID = item.value(UserID).toUInt(&userOk);
    if (!spaceOk || !userOk) {
        KX_ASSERT_TEXT(false, "ok");
        return false;
    }
    return true;
}

// ---- Search and sort

void CUserListModel::onStartSearch()
{
    m_Filter = makeSearchFilter(DisplayName, m_SearchString);
    applyFilter();
}

int CUserListModel::sortRole() const
{
    // Both alphabetical orders sort by display name, and any other sort type falls back to the
    // join date.
    return m_SortType == AlphabeticalAsc || m_SortType == AlphabeticalDesc ? DisplayName : JoinDate;
}

// Names the same kind of columns as the overload by role number; a new text column has to be made
// known to both.
bool CUserListModel::sortsAsText(const QString& roleName) const
{
    static const QStringList names {QStringLiteral("UserName"), QStringLiteral("DisplayName"),
        QStringLiteral("FullName"), QStringLiteral("Initials"), QStringLiteral("Email"),
        QStringLiteral("TelephoneNumber"), QStringLiteral("MobileNumber")};
    return names.contains(roleName);
}

bool CUserListModel::sortsAsText(int role) const
{
    // Depends on the order of the role enum: a role inserted between UserName and Initials, or
    // between Email and MobileNumber, is sorted as text.
    return (role >= UserName && role <= Initials) || (role >= Email && role <= MobileNumber);
}

// ---- Removal

void CUserListModel::removeUser(const CModelData& item)
{
    askRemoval(CModelDataList {item});
}

// First of two questions: this one offers the Remove action for the selection, and the
// confirmation follows once it is chosen.
void CUserListModel::selectionDone(const CModelDataList& selection)
{
    if (selection.isEmpty())
        return;
    // The leading "1" is what Qt's SLOT() macro puts before a signature. The slot is named by
    // text, so renaming it or changing its parameter must be repeated here; the compiler won't
    // notice a mismatch.
    CChoiceRequest request = CChoiceRequest::withCancel(
        this, QByteArrayLiteral("1onSelectionChoiceDone(CChoiceResponse)"), QString(), QVariant::fromValue(selection));
    request.addStandardButton(CNativeButtonDialog::Remove, ChoiceRemove);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CUserListModel::onSelectionChoiceDone(CChoiceResponse response)
{
    if (response.buttonID() <= 0)
        return;
    if (response.buttonID() != ChoiceRemove) {
        KX_ASSERT_TEXT(false, "(response.buttonID() == ChoiceRemove)");
        return;
    }
    if (!response.key().canConvert<CModelDataList>()) {
        KX_ASSERT_TEXT(false, "response.key().canConvert<CModelDataList>()");
        return;
    }
    askRemoval(response.key().value<CModelDataList>());
}

// Works on all items or none: one empty item or one without readable IDs ends the whole request
// before anything is asked, so the question never covers fewer members than were selected.
void CUserListModel::askRemoval(const CModelDataList& items)
{
    ExtendedMemberDataList members;
    for (const CModelData& item : items) {
        if (item.isEmpty()) {
            KX_ASSERT_TEXT(false, "!item.isEmpty()");
            return;
        }
        ExtendedMemberData member;
        if (!memberIDs(item, &member.spaceID, &member.userID))
            return;
        member.displayName = item.value(DisplayName).toString();
        members << member;
    }
    askRemoveConfirmation(members, this, QByteArrayLiteral("1onRemoveConfirmationDone(CChoiceResponse)"));
}

void CUserListModel::askRemoveConfirmation(
    const ExtendedMemberDataList& members, QObject* receiver, const QByteArray& member)
{
    if (members.isEmpty())
        return;
    // The two sets pick the wording. One member is named; several in a single Space are counted;
    // one display name found in Spaces 4 and 7 gives the name with a count of 2 Spaces; any other
    // mix gets the general question. The order of the tests matters, as a single member would also
    // satisfy the later ones.
    QSet<uint> spaces;
    QSet<QString> names;
    for (const ExtendedMemberData& entry : members) {
        spaces.insert(entry.spaceID);
        names.insert(entry.displayName);
    }
    QString title;
    if (members.size() == 1)
        title = tr("Really remove user %1?").arg(members.first().displayName);
    else if (spaces.size() == 1)
        title = tr("Really remove %n user(s)?", nullptr, members.size());
    else if (names.size() == 1)
        title
            = QCoreApplication::translate("SPACEFOLDER", "Really remove '%1' from %n Space(s)?", nullptr, spaces.size())
                  .arg(members.first().displayName);
    else
        title = QCoreApplication::translate("SPACEFOLDER", "Really remove the selected users from the Spaces?");
    CChoiceRequest request = CChoiceRequest::withCancel(receiver, member, title, QVariant::fromValue(members));
    request.addCustomButton(tr("Yes"), CNativeButtonDialog::DestructiveRole, ChoiceRemoveConfirmed);
    CNativeChoiceManager::instance()->showChoice(request);
}

void CUserListModel::onRemoveConfirmationDone(CChoiceResponse response)
{
    handleRemoveConfirmation(response, this, refreshCompletion());
}

namespace {

// Whether the local member may remove that member now; the first failed
// check is reported.
bool mayKick(const ExtendedMemberData& entry)
{
    // The checks run on the worker just before each removal, because rights and membership may
    // have changed while the question was open.
    QSharedPointer<CSpace> space = spaceManager()->getSpace(entry.spaceID, 1, __FILE__, __LINE__);
    if (space.isNull()) {
        KX_ASSERT_TEXT(false, "!space.isNull()");
        return false;
    }
    CSpaceUnlocker unlocker(space);
    if (!space->getLocalUserRights().testFlag(CRightMap::eMemberDelete)) {
        KX_ASSERT_TEXT(false, "space->getLocalUserRights().testFlag(CRightMap::eMemberDelete)");
        return false;
    }
    // The local member can't be removed this way.
    if (space->getLocalUser() == entry.userID) {
        KX_ASSERT_TEXT(false, "(space->getLocalUser() != extendedMemberData.userID)");
        return false;
    }
    // The pointer comes from the Space object, so it is used only while the unlocker above is
    // still in scope.
    const CSpaceUser* user = space->getUser(entry.userID);
    if (!user) {
        KX_ASSERT_TEXT(false, "user");
        return false;
    }
    if (CRightMap::isMasterUser(quint32(user->getUserRights()))) {
        KX_ASSERT_TEXT(false, "!CRightMap::isMasterUser(user->getUserRights())");
        return false;
    }
    return true;
}

} // namespace

void CUserListModel::handleRemoveConfirmation(
    const CChoiceResponse& response, QPointer<QObject> receiver, const Completion& completion)
{
    if (response.buttonID() <= 0)
        return;
    if (response.buttonID() != ChoiceRemoveConfirmed) {
        KX_ASSERT_TEXT(false, "response.buttonID() == ChoiceRemoveConfirmed");
        return;
    }
    if (!response.key().canConvert<ExtendedMemberDataList>()) {
        KX_ASSERT_TEXT(false, "response.key().canConvert<ExtendedMemberDataList>()");
        return;
    }
    // Copied out of the response, which is only a reference here and may be gone by the time the
    // worker runs.
    const ExtendedMemberDataList members = response.key().value<ExtendedMemberDataList>();
    // A kick talks to the registration server: it runs on the server worker.
    execServerAsync(receiver, [receiver, members, completion] {
        // Members are handled in order and the first refusal or failed call ends the job. If the
        // second of three fails, the first stays removed, the third is not tried and the
        // completion doesn't run.
        for (const ExtendedMemberData& entry : members) {
            if (!mayKick(entry))
                return;
            int status = 0;
            QString name;
            if (!regServer()->sendKickUser(entry.spaceID, entry.userID, &status, &name, false))
                return;
        }
        execCallback(receiver, completion);
    });
}

// ---- Rights

QList<quint32> CUserListModel::grantableRoles(quint32 rights)
{
    QList<quint32> roles;
    // A role may be granted only if each of its bits is also in the given rights. With rights
    // 0111, role 0101 passes, while 1001 fails on its highest bit. Master roles are left out
    // whatever the rights are, and a value that occurs twice is offered once.
    for (quint32 role : CRightMap::instance().getRoles())
        if (!CRightMap::isMasterUser(role) && (role & ~rights) == 0 && !roles.contains(role))
            roles << role;
    // Fixes the order of the buttons by role value, independent of the order in which the roles
    // are supplied.
    std::sort(roles.begin(), roles.end());
    return roles;
}

CChoiceRequest CUserListModel::makeRightsChoice(
    uint spaceID, const QVariant& key, QObject* receiver, const QByteArray& member)
{
    // The button IDs here are the role values themselves, and zero could be one of them. Cancel is
    // therefore -1, and the handler of the answer treats only negative IDs as cancelled, unlike
    // the removal handlers, which also stop at zero.
    CChoiceRequest request = CChoiceRequest::withCancel(receiver, member, QString(), key, -1);
    quint32 rights = 0;
    // If the local rights can't be read, no role is added and the request offers nothing but
    // cancel.
    if (spaceManager()->getLocalUserRights(spaceID, rights))
        for (quint32 role : grantableRoles(rights))
            request.addCustomButton(
                CRightMap::instance().getRoleName(role), CNativeButtonDialog::NonDestructiveRole, int(role));
    return request;
}

void CUserListModel::changeMemberRights(const CModelData& item)
{
    uint spaceID = 0;
    uint userID = 0;
    if (memberIDs(item, &spaceID, &userID))
        askMemberRights(spaceID, userID, this, QByteArrayLiteral("1onChangeMemberRightsDone(CChoiceResponse)"));
}

void CUserListModel::askMemberRights(uint spaceID, uint userID, QPointer<QObject> receiver, const QByteArray& member)
{
    execAsync(receiver, [spaceID, userID, receiver, member] {
        // The key names the member the question is about, so the answer still applies to that
        // member if the list changes meanwhile.
        const QVariant key = QVariant::fromValue(MemberData {spaceID, userID});
        // The receiver belongs to the GUI thread: only its guard is handed on.
        CChoiceRequest request = makeRightsChoice(spaceID, key, nullptr, member);
        request.setReceiver(receiver);
        CNativeChoiceManager::instance()->showChoice(request);
    });
}

void CUserListModel::onChangeMemberRightsDone(CChoiceResponse response)
{
    handleMemberRightsChoice(response, this, refreshCompletion());
}

void CUserListModel::handleMemberRightsChoice(
    const CChoiceResponse& response, QPointer<QObject> receiver, const Completion& completion)
{
    // Role values pass through a signed int, so they have to stay below 2^31: a role with the top
    // bit set would arrive negative and be taken for a cancel.
    if (response.buttonID() < 0)
        return;
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<MemberData>()) {
        KX_ASSERT_TEXT(
            false, "!response.key().isNull() && response.key().isValid() && response.key().canConvert<MemberData>()");
        return;
    }
    const MemberData member = key.value<MemberData>();
    // Undoes the cast made when the buttons were added, so the chosen ID is the new set of rights.
    const quint32 rights = quint32(response.buttonID());
    execAsync(receiver, [receiver, member, rights, completion] {
        // The completion runs only after a successful change; a failed one leaves the list as it
        // is.
        if (userManager()->setMemberRights(member.spaceID, member.userID, rights))
            execCallback(receiver, completion);
    });
}

// ---- Invitation again

void CUserListModel::reinviteMember(const CModelData& item)
{
    uint spaceID = 0;
    uint userID = 0;
    if (memberIDs(item, &spaceID, &userID))
        sendReinvitation(spaceID, userID, this);
}

void CUserListModel::sendReinvitation(uint spaceID, uint userID, QPointer<QObject> guard)
{
    // Only the two IDs are captured; names, address and rights are read when the job runs, so the
    // invitation carries the member's data as of then.
    execAsync(guard, [spaceID, userID] {
        auto job = QSharedPointer<CInvitationMessage>::create(spaceID, 0);
        QString text;
        {
            // The inner block ends the unlocker's scope before the job is handed to the
            // registration server, so the Space isn't held during that call. Everything needed
            // from the Space and its user must be copied out inside the block.
            QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 1, __FILE__, __LINE__);
            if (space.isNull()) {
                KX_ASSERT_TEXT(false, "!space.isNull()");
                return;
            }
            CSpaceUnlocker unlocker(space);
            const CSpaceUser* user = space->getUser(userID);
            if (!user) {
                KX_ASSERT_TEXT(false, "user");
                return;
            }
            job->invUserEMail = user->getRegEmail();
            job->invUserName = user->getUserRegName();
            job->invRegServerName = user->getRegServerName();
            // The member is invited with the rights held now, so inviting again changes nothing
            // about them.
            job->invUserRights = int(user->getUserRights());
            job->invRegisteredDevices = true;
            // Prepared here because it needs the user and the Space, but shown only if the job is
            // accepted.
            text = QCoreApplication::translate("SPACEFOLDER", "User %1 successfully re-invited to Space %2")
                       .arg(user->getDisplayName(spaceID), space->getSpaceName());
        }
        // If the job isn't accepted, no message appears.
        if (regServer()->addInvitationJob(job))
            showNativeAlert(QString(), text, CNativeButtonDialog::Ok, CAlertRequest::Callback());
    });
}
