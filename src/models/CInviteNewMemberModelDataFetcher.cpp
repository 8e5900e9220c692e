/*
 * Owns the entries of the people to be invited and builds the model's rows from them. The
 * inherited list rules decide what happens to an added text or address and to a search answer, and
 * reach the entries through the storage overrides here. Questions to the user carry an entry's
 * number rather than a pointer, so an answer can arrive after the entry has gone. Changes end in
 * requestFullFetch(), except addAddress(), which leaves that to its caller.
 */
#include "CInviteNewMemberModelDataFetcher.h"

#include <QCoreApplication>

#include "CStringHelper.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CInvitationListBase.h"
#include "core/CRightMap.h"
#include "kernel/CAssertText.h"
#include "models/CInvitationModelListItem.h"
#include "models/CInviteNewMemberListModel.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "models/CNativeChoiceManager.h"
#include "models/CUserListModel.h"

CInviteNewMemberModelDataFetcher::CInviteNewMemberModelDataFetcher()
    : CModelDataFetcher(Stack)
{
    const bool connected = connect(CSwitchBoard::instance(), &CSwitchBoard::doInviteUserSearchDone, this,
        &CInviteNewMemberModelDataFetcher::onInviteUserSearchDone);
    KX_ASSERT_TEXT(connected, "connect_result");
}

// Defined here because destroying the unique_ptr entries needs the complete item class, which the
// header only declares.
CInviteNewMemberModelDataFetcher::~CInviteNewMemberModelDataFetcher() = default;

CFetchResult CInviteNewMemberModelDataFetcher::fetch(const CFetchRequest& fetchRequest)
{
    // Rows are built in full whatever the request says; there is no partial fetch.
    KX_ASSERT_TEXT(
        fetchRequest.fetchType() == CFetchInfo::FullFetch, "fetchRequest.fetchType() == CFetchInfo::FullFetch");
    CFetchResult result(CFetchInfo::FullFetch, fetchRequest.key());
    CModelDataList rows;
    for (const auto& item : m_Items) {
        const CUserAddress& address = item->getAddress();
        const QString displayName = address.getDisplayName();
        CModelData row;
        row.insert(CInviteNewMemberListModel::EntryID, item->number());
        row.insert(CInviteNewMemberListModel::DisplayName, displayName);
        row.insert(CInviteNewMemberListModel::Initials, CStringHelper::getInitials(displayName));
        row.insert(CInviteNewMemberListModel::UserName, address.getUserRegName());
        row.insert(CInviteNewMemberListModel::Email, address.getRegEmail());
        row.insert(CInviteNewMemberListModel::Flags, CRightMap::instance().getRoleName(quint32(item->rights())));
        // The model compares this number with 1 to tell whether the search has settled.
        row.insert(CInviteNewMemberListModel::SearchCompleted, item->searchState());
        row.insert(CInviteNewMemberListModel::AddressID, address.getID());
        rows << row;
    }
    result.setModelDataList(rows);
    return result;
}

void CInviteNewMemberModelDataFetcher::requestFullFetch()
{
    // Fetches nothing itself: the model connected this signal to its own fetchNewData.
    emit fetchNewData(CFetchRequest(CFetchInfo::FullFetch));
}

// The pointer is good only until the entry is removed, so callers look the number up afresh
// instead of keeping it.
CInvitationModelListItem* CInviteNewMemberModelDataFetcher::findEntry(quint32 number) const
{
    for (const auto& item : m_Items)
        if (item->number() == number)
            return item.get();
    return nullptr;
}

// ---- The list rules' storage

CInvitationListItemBase* CInviteNewMemberModelDataFetcher::createItem(const QString& text, const CUserAddress& address)
{
    // Numbers are not reused after a removal, and removeAll() does not reset the counter: after
    // entries 1 to 3 are cleared, the next one gets 4. A late answer for entry 2 thus cannot hit a
    // newer entry.
    return new CInvitationModelListItem(this, m_NextNumber++, text, address);
}

CInvitationListItemBase* CInviteNewMemberModelDataFetcher::itemAt(int index) const
{
    return index >= 0 && index < int(m_Items.size()) ? m_Items[size_t(index)].get() : nullptr;
}

void CInviteNewMemberModelDataFetcher::appendItem(CInvitationListItemBase* item)
{
    // Takes ownership. The cast requires an item that createItem() made.
    m_Items.emplace_back(static_cast<CInvitationModelListItem*>(item));
}

void CInviteNewMemberModelDataFetcher::removeItem(CInvitationListItemBase* item)
{
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
        if (it->get() == item) {
            // Erasing destroys the entry, so the caller's pointer is dead from here on. The loop
            // must end as well, since its iterator is no longer valid. An item not in the list
            // changes nothing and asks for no fetch.
            m_Items.erase(it);
            requestFullFetch();
            return;
        }
}

void CInviteNewMemberModelDataFetcher::userNotFound(const QString& searchText)
{
    if (searchText.isEmpty()) {
        KX_ASSERT_TEXT(false, "!userName.isEmpty()");
        return;
    }
    showNativeAlert(QCoreApplication::translate("CInviteNewMemberModelDataFetcher", "Error"),
        QCoreApplication::translate("CInviteNewMemberModelDataFetcher", "User \"%1\" is unknown.").arg(searchText),
        CNativeButtonDialog::Ok, CAlertRequest::Callback());
}

void CInviteNewMemberModelDataFetcher::onInviteUserSearchDone(
    QString searchString, CPhrase errorMessage, CInviteMemberList list)
{
    // The results are applied before the fetch is requested. Entries ask for one too in
    // setResolved(), so a single answer may raise several requests.
    onUserSearchDone(searchString, errorMessage, list);
    requestFullFetch();
}

// ---- Operations

void CInviteNewMemberModelDataFetcher::addText(const QString& text)
{
    addItem(text, true, CUserAddress());
    requestFullFetch();
}

void CInviteNewMemberModelDataFetcher::addAddress(const CUserAddress& address)
{
    // Asks for no fetch, so that a caller adding many addresses can do so once at the end.
    addItem(QString(), false, address);
}

void CInviteNewMemberModelDataFetcher::removeEntry(quint32 number)
{
    if (CInvitationModelListItem* item = findEntry(number))
        removeItem(item);
}

void CInviteNewMemberModelDataFetcher::askRights(quint32 number, uint spaceID)
{
    // The entry may have been removed between the user's click and this work.
    if (!findEntry(number))
        return;
    // The number travels as the choice's key and comes back in the response. The slot is named by
    // text and must match onChangeMemberRightsDone.
    CNativeChoiceManager::instance()->showChoice(CUserListModel::makeRightsChoice(
        spaceID, QVariant(number), this, QByteArrayLiteral("1onChangeMemberRightsDone(CChoiceResponse)")));
}

void CInviteNewMemberModelDataFetcher::onChangeMemberRightsDone(CChoiceResponse response)
{
    // A negative ID carries no choice; the rights stay as they are.
    if (response.buttonID() < 0)
        return;
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<uint>()) {
        KX_ASSERT_TEXT(
            false, "!response.key().isNull() && response.key().isValid() && response.key().canConvert<int>()");
        return;
    }
    // The answer belongs to the entry it was asked for; a removed one changes nobody.
    if (CInvitationModelListItem* item = findEntry(key.toUInt())) {
        // The button's ID is stored directly as the rights value, so the choice must use rights
        // values as its button IDs.
        item->setRights(response.buttonID());
        requestFullFetch();
    }
}

void CInviteNewMemberModelDataFetcher::removeAll()
{
    m_Items.clear();
    requestFullFetch();
}

void CInviteNewMemberModelDataFetcher::sendInvitations(uint spaceID, const QString& message, const QString& password)
{
    // Each entry goes out with its own rights. The list is emptied only after the loop, as
    // removing entries inside it would break the iteration.
    for (const auto& item : m_Items)
        item->sendInvitation(spaceID, item->rights(), message, password);
    removeAll();
}

QStringList CInviteNewMemberModelDataFetcher::receivers() const
{
    QStringList names;
    // Entries without a user name are left out, so the result can be shorter than entryCount():
    // three entries, one of them nameless, give two receivers.
    for (const auto& item : m_Items)
        if (!item->getAddress().getUserRegName().isEmpty())
            names << item->getAddress().getUserRegName();
    return names;
}
