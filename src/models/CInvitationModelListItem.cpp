/*
 * Holds one entry's rights and search state, and has the fetcher refresh the rows once its search
 * ends.
 */
#include "CInvitationModelListItem.h"

#include <QCoreApplication>

#include "CSettingData.h"
#include "CSettings.h"
#include "models/CInviteNewMemberModelDataFetcher.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"

// The default rights are read once, here; a later change of the setting leaves existing entries
// alone.
CInvitationModelListItem::CInvitationModelListItem(
    CInviteNewMemberModelDataFetcher* fetcher, quint32 number, const QString& text, const CUserAddress& address)
    : CInvitationListItem(text, address)
    , m_Fetcher(fetcher)
    , m_Number(number)
    , m_Rights(int(settings()->getInt(ESetting::DefaultInvitationRights)))
{ }

void CInvitationModelListItem::setResolved(bool resolved)
{
    m_SearchState = resolved ? Settled : Failed;
    // A failure without an error id shows no alert.
    if (!resolved && m_Error.id != 0)
        showNativeAlert(QCoreApplication::translate("CInvitationModelListItem", "Error"), m_Error.text(),
            CNativeButtonDialog::Ok, CAlertRequest::Callback());
    m_Fetcher->requestFullFetch();
}
