#pragma once

#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QString>

class CUserAddress;

// One person that can be invited into a Space: a search result or an
// invitee taken from the address book.
struct CInviteMember
{
    QString memberUserName; // empty for an invitation by e-mail only
    QString memberEMail;
    QString memberRegServerName; // empty for an e-mail-only member
    int memberFlags = 0; // non-zero: the address-book entry is kept invisible
    quint32 memberRights = 0;

    // A member of an address-book entry with the given rights (defined with
    // the registration client, which uses it).
    static CInviteMember fromAddress(const CUserAddress& address, quint32 rights);

    bool operator==(const CInviteMember& other) const
    {
        return memberUserName == other.memberUserName && memberEMail == other.memberEMail
            && memberRegServerName == other.memberRegServerName && memberFlags == other.memberFlags
            && memberRights == other.memberRights;
    }
};

// The members found by a search, kept ordered by e-mail address and then by
// user name, both without regard to letter case.
class CInviteMemberList
{
public:
    // Adds the member at its place in the order.
    void insertSorted(const CInviteMember& member);
    void addMember(const CInviteMember& member) { insertSorted(member); }

    int size() const { return m_Members.size(); }
    bool isEmpty() const { return m_Members.isEmpty(); }
    const CInviteMember& at(int index) const { return m_Members.at(index); }
    const QList<CInviteMember>& members() const { return m_Members; }
    QList<CInviteMember>::const_iterator begin() const { return m_Members.begin(); }
    QList<CInviteMember>::const_iterator end() const { return m_Members.end(); }
    void clear() { m_Members.clear(); }

    static bool lessThan(const CInviteMember& a, const CInviteMember& b);

private:
    QList<CInviteMember> m_Members; // implicitly shared
};

QDebug operator<<(QDebug debug, const CInviteMember& member);

Q_DECLARE_METATYPE(CInviteMember)
Q_DECLARE_METATYPE(CInviteMemberList)
