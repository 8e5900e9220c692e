#pragma once

#include "RegServerCom/CInvitationListBase.h"

class CInviteNewMemberModelDataFetcher;

// A person about to be invited: the entry of the invitation list with its
// own number (unique in the list, so that an answer finds its entry), the
// rights it will be given and the state of its user search.
class CInvitationModelListItem : public CInvitationListItem
{
public:
    enum SearchState { Searching = 0, Settled = 1, Failed = 2 };

    CInvitationModelListItem(
        CInviteNewMemberModelDataFetcher* fetcher, quint32 number, const QString& text, const CUserAddress& address);

    quint32 number() const { return m_Number; }
    int rights() const { return m_Rights; }
    void setRights(int rights) { m_Rights = rights; }
    int searchState() const { return m_SearchState; }

    // The search outcome: settled, or failed with the error shown.
    void setResolved(bool resolved) override;

private:
    CInviteNewMemberModelDataFetcher* m_Fetcher;
    quint32 m_Number;
    int m_Rights;
    int m_SearchState = Searching;
};
