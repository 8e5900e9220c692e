// The member actions of a contact's Space list (removing the contact from
// Spaces, changing the contact's rights, inviting the contact again) and the
// storage message to the owner of a Space's depot. The questions and their
// handling are those of the member and server lists; this list only picks
// the Space and the member from its rows.
#include "CSpaceListModel.h"

#include "CAssertText.h"
#include "CGlobal.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
#include "models/CServerListModel.h"
#include "models/CUserListModel.h"

namespace {

// The Space and the contact's member ID in it; false (after the assertion)
// when either does not convert.
bool memberOfRow(const CModelData& item, uint* spaceID, uint* userID)
{
    bool spaceOk = false;
    bool userOk = false;
    *spaceID = item.value(CSpaceListModel::ID).toUInt(&spaceOk);
    *userID = item.value(CSpaceListModel::AddressUserID).toUInt(&userOk);
    if (!spaceOk || !userOk || *spaceID == 0 || *userID == 0) {
        KX_ASSERT_TEXT(false, "ok");
        return false;
    }
    return true;
}

} // namespace

void CSpaceListModel::informDepotOwner(const CModelData& item)
{
    if (item.isEmpty()) {
        KX_ASSERT_TEXT(false, "!item.isEmpty()");
        return;
    }
    const quint32 spaceID = item.value(ID).toUInt();
    const QString ownerName = item.value(OwnerUserName).toString();
    execAsync(this, [spaceID, ownerName] {
        CTransferUrl url;
        {
            const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
            if (space.isNull()) {
                KX_ASSERT_TEXT(false, "(!space.isNull())");
                return;
            }
            url = space->getSpaceURL();
        }
        // Only a hosting server keeps a depot whose owner can be asked.
        if (url.getType() != CTransferUrl::eKX2) {
            KX_ASSERT_TEXT(false, "false");
            return;
        }
        CServerListModel::informOwner(ownerName, url.getUserName(), url.host(), true, spaceID);
    });
}

void CSpaceListModel::removeUser(const CModelData& item)
{
    removeUsers({item});
}

void CSpaceListModel::removeUsers(const CModelDataList& rows)
{
    ExtendedMemberDataList members;
    for (const CModelData& item : rows) {
        if (item.isEmpty()) {
            KX_ASSERT_TEXT(false, "!item.isEmpty()");
            return;
        }
        ExtendedMemberData member;
        if (!memberOfRow(item, &member.spaceID, &member.userID))
            return;
        member.displayName = item.value(AddressUserDisplayName).toString();
        members << member;
    }
    CUserListModel::askRemoveConfirmation(members, this, QByteArrayLiteral("1onRemoveConfirmationDone(CChoiceResponse)"));
}

void CSpaceListModel::onRemoveConfirmationDone(CChoiceResponse response)
{
    QPointer<CSpaceListModel> self(this);
    CUserListModel::handleRemoveConfirmation(response, this, [self] {
        if (self)
            self->refresh();
    });
}

void CSpaceListModel::changeMemberRights(const CModelData& item)
{
    uint spaceID = 0;
    uint userID = 0;
    if (!memberOfRow(item, &spaceID, &userID))
        return;
    CUserListModel::askMemberRights(spaceID, userID, this, QByteArrayLiteral("1onChangeMemberRightsDone(CChoiceResponse)"));
}

void CSpaceListModel::onChangeMemberRightsDone(CChoiceResponse response)
{
    QPointer<CSpaceListModel> self(this);
    CUserListModel::handleMemberRightsChoice(response, this, [self] {
        if (self)
            self->refresh();
    });
}

void CSpaceListModel::reinviteMember(const CModelData& item)
{
    uint spaceID = 0;
    uint userID = 0;
    if (!memberOfRow(item, &spaceID, &userID))
        return;
    CUserListModel::sendReinvitation(spaceID, userID, this);
}

void CSpaceListModel::userSpaceSelectionDone(const CModelDataList& selection)
{
    if (selection.isEmpty())
        return;
    CChoiceRequest request = makeChoice(QString(), QVariant::fromValue(selection),
                                        "1onUserSpaceSelectionChoiceDone(CChoiceResponse)");
    request.addStandardButton(CNativeButtonDialog::Cancel, 0);
    request.addStandardButton(CNativeButtonDialog::Remove, ChoiceRemoveUser);
    postChoice(request);
}

void CSpaceListModel::onUserSpaceSelectionChoiceDone(CChoiceResponse response)
{
    if (!acceptsAnswer(response, {ChoiceRemoveUser}, "(response.buttonID() == ChoiceRemoveUser)"))
        return;
    const CModelDataList rows = answerRows(response);
    if (!rows.isEmpty())
        removeUsers(rows);
}
