#pragma once

#include <memory>
#include <vector>

#include "CInviteMember.h"
#include "CPhrase.h"
#include "RegServerCom/CInvitationListBase.h"
#include "models/CChoiceRequest.h"
#include "models/CModelDataFetcher.h"

class CInvitationModelListItem;

// Keeps the people about to be invited on the model worker thread: the list
// rules of the registration client (duplicates, user searches and their
// results) over entries it owns, and one row per entry in list order. Every
// change asks for a full fetch.
class CInviteNewMemberModelDataFetcher : public CModelDataFetcher, public CInvitationListBase
{
    Q_OBJECT

public:
    CInviteNewMemberModelDataFetcher();
    ~CInviteNewMemberModelDataFetcher() override;

    CFetchResult fetch(const CFetchRequest& fetchRequest) override;

    // ---- Worker-thread operations the model posts
    void addText(const QString& text);
    void addAddress(const CUserAddress& address);
    void removeEntry(quint32 number);
    void askRights(quint32 number, uint spaceID);
    void removeAll();
    void sendInvitations(uint spaceID, const QString& message, const QString& password);
    // The user names of the entries, in list order.
    QStringList receivers() const;
    int entryCount() const { return int(m_Items.size()); }
    void requestFullFetch();

public slots:
    void onInviteUserSearchDone(QString searchString, CPhrase errorMessage, CInviteMemberList list);
    void onChangeMemberRightsDone(CChoiceResponse response);

signals:
    void fetchNewData(const CFetchRequest& fetchRequest);

protected:
    CInvitationListItemBase* createItem(const QString& text, const CUserAddress& address) override;
    CInvitationListItemBase* itemAt(int index) const override;
    void appendItem(CInvitationListItemBase* item) override;
    void removeItem(CInvitationListItemBase* item) override;
    void userNotFound(const QString& searchText) override;

private:
    CInvitationModelListItem* findEntry(quint32 number) const;

    std::vector<std::unique_ptr<CInvitationModelListItem>> m_Items;
    quint32 m_NextNumber = 1;
};
