#pragma once

#include <QString>

#include "CInviteMember.h"
#include "CPhrase.h"
#include "core/CUserAddress.h"

// One person collected for an invitation: the text as entered and the
// address-book record it stands for, with the error of a failed search.
class CInvitationListItemBase
{
public:
    CInvitationListItemBase(const QString& text, const CUserAddress& address);
    virtual ~CInvitationListItemBase() = default;
    CInvitationListItemBase(const CInvitationListItemBase&) = delete;
    CInvitationListItemBase& operator=(const CInvitationListItemBase&) = delete;

    virtual void setAddress(const CUserAddress& address) { m_Address = address; }
    // Takes the phrase's ID, argument and number; the stored phrase always
    // ends with a period.
    virtual void setError(const CPhrase& error);
    virtual void setResolved(bool resolved) = 0;

    const CUserAddress& getAddress() const { return m_Address; }
    const QString& getText() const { return m_Text; }
    CPhrase getError() const { return m_Error; }

protected:
    CUserAddress m_Address;
    QString m_Text;
    // Shown as a sentence, with its period, from the start.
    CPhrase m_Error = CPhrase::sentence(CPhrase::eNone);
};

// A candidate that can send its invitation.
class CInvitationListItem : public CInvitationListItemBase
{
public:
    using CInvitationListItemBase::CInvitationListItemBase;

    // Brings the address book up to date and queues the invitation job;
    // false when the job could not be stored.
    bool sendInvitation(uint spaceID, int rights, const QString& invitationText, const QString& password);
};

// The logic of the list of people to invite: merging duplicates, searching
// unknown texts at the registration servers and applying their results. The
// concrete list keeps the candidates.
class CInvitationListBase
{
public:
    static constexpr quint32 kDuplicateEmailFlag = CUserAddress::A_DupEmail;

    CInvitationListBase() = default;
    virtual ~CInvitationListBase() = default;
    CInvitationListBase(const CInvitationListBase&) = delete;
    CInvitationListBase& operator=(const CInvitationListBase&) = delete;

    // The new candidate, or null when it matches one already listed.
    CInvitationListItemBase* addItem(const QString& text, bool lookUp, const CUserAddress& address);
    // Applies the result of the search for a candidate's text.
    void onUserSearchDone(const QString& searchText, const CPhrase& error, const CInviteMemberList& results);

protected:
    virtual CInvitationListItemBase* createItem(const QString& text, const CUserAddress& address) = 0;
    virtual CInvitationListItemBase* itemAt(int index) const = 0;
    virtual void appendItem(CInvitationListItemBase* item) = 0;
    // Takes the candidate off the list and deletes it.
    virtual void removeItem(CInvitationListItemBase* item) = 0;
    virtual void userNotFound(const QString& searchText) = 0;
    // Queues a server search for the text.
    virtual void startLookup(const QString& text);

private:
    bool matches(const CInvitationListItemBase& existing, const CInvitationListItemBase& added, bool lookUp) const;
};
