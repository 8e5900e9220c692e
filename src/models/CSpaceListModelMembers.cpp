// The member actions of a contact's Space list (removing the contact from
// Spaces, changing the contact's rights, inviting the contact again). The
// questions and their handling are those of the member list; this list only
// picks the Space and the member from its rows.
#include "CSpaceListModel.h"

#include "CAssertText.h"
#include "CGlobal.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeButtonDialog.h"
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
