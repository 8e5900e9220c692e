/*
 * Turns the registration client's invitations into model rows, which map the roles of
 * CInvitationListModel to values. A partial fetch answers for the requested IDs and any other
 * fetch for all invitations the client returns; both build their rows in makeRow(). Without a
 * registration client the result goes back with no rows added.
 */
#include "CInvitationModelDataFetcher.h"

#include "CDateTimeHelper.h"
#include "CStringHelper.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/InvitationPeerValues.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "kernel/CAssertText.h"
#include "models/CInvitationListModel.h"

CInvitationModelDataFetcher::CInvitationModelDataFetcher()
    : CModelDataFetcher(Stack)
{ }

CFetchResult CInvitationModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    CFetchResult result(fetchRequest.fetchType(), fetchRequest.key());
    if (!regServerExists())
        return result;
    if (fetchRequest.fetchType() == CFetchInfo::PartialFetch) {
        QMap<QVariant, CModelData> rows;
        for (const QVariant& key : fetchRequest.keys()) {
            bool ok = false;
            const uint id = key.toUInt(&ok);
            if (!ok) {
                KX_ASSERT_TEXT(false, "ok");
                // One unreadable key discards the rows already built and returns a default result,
                // without the type and key of the request.
                return CFetchResult();
            }
            const QSharedPointer<CInvitation> invitation = regServer()->getInvitation(id);
            // An ID without an invitation still gets an entry, with an empty row, so each
            // requested key is answered.
            rows.insert(key, invitation ? makeRow(*invitation) : CModelData());
        }
        result.setPartialModelData(rows);
        return result;
    }
    CModelDataList rows;
    for (const QSharedPointer<CInvitation>& invitation : regServer()->getInvitations())
        if (invitation)
            rows << makeRow(*invitation);
    result.setModelDataList(rows);
    return result;
}

CModelData CInvitationModelDataFetcher::makeRow(const CInvitation& invitation)
{
    const QString inviter = invitation.getUserDisplayName();
    const QString owner = invitation.getOwnerRegUserName();
    const QDateTime inviteTime = invitationPeerTime(invitation);
    const QString timeText = inviteTime.isValid() ? CDateTimeHelper::dateTimeToString(inviteTime) : QString();
    QString ownerDisplayName;
    // The lookup is skipped for an empty or placeholder owner, and the display name then stays
    // empty.
    if (!owner.isEmpty() && !CUserAddress::isPlaceholderUserName(owner))
        ownerDisplayName = userManager()->getDisplayNameForRegName(owner, QString());
    CModelData row;
    row.insert(CInvitationListModel::InvitationID, uint(invitation.m_ID));
    row.insert(CInvitationListModel::SpaceName, invitation.getSpaceName());
    // Both texts go into one arg() call, so a "%2" inside an inviter's name is not replaced.
    // Without a valid time, the inviter "Ann" gives "Ann - ".
    row.insert(CInvitationListModel::SubTitle, QStringLiteral("%1 - %2").arg(inviter, timeText));
    row.insert(CInvitationListModel::Inviter, inviter);
    row.insert(CInvitationListModel::Owner, owner);
    row.insert(CInvitationListModel::OwnerDisplayName, ownerDisplayName);
    row.insert(CInvitationListModel::Comment, invitation.getComment());
    row.insert(CInvitationListModel::Encrypted, invitation.getType() == INV_TYPE_INVITE_ENCRYPTED);
    row.insert(CInvitationListModel::InvitationTime, inviteTime);
    // Stored as finished text, while the file count below is not formatted.
    row.insert(CInvitationListModel::TotalSize,
        CStringHelper().bytesToTextRepresentation(qlonglong(invitationPeerCount(invitation.getTotalSize()))));
    row.insert(CInvitationListModel::TotalFileCount, invitationPeerCount(invitation.getTotalFileCount()));
    row.insert(CInvitationListModel::ServerMessageID, uint(invitation.m_ServerMessageID));
    // Accepted and Rejected are set by the model's setRowState(), not here.
    row.insert(CInvitationListModel::InvitationState, int(CInvitationListModel::Pending));
    row.insert(CInvitationListModel::WasRead, invitation.m_Read);
    return row;
}
