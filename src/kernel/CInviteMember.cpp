/*
 * Keeps invited members sorted by e-mail address and then user name, ignoring case, and prints a
 * member for debugging.
 */
#include "CInviteMember.h"

#include <algorithm>

// Members that differ only in case, or in other fields, count as equal.
bool CInviteMemberList::lessThan(const CInviteMember& a, const CInviteMember& b)
{
    const int byEmail = QString::compare(a.memberEMail, b.memberEMail, Qt::CaseInsensitive);
    if (byEmail != 0)
        return byEmail < 0;
    return QString::compare(a.memberUserName, b.memberUserName, Qt::CaseInsensitive) < 0;
}

void CInviteMemberList::insertSorted(const CInviteMember& member)
{
    // Behind its equals, so that members keep the order they came in.
    const auto at = std::upper_bound(m_Members.begin(), m_Members.end(), member, &CInviteMemberList::lessThan);
    // The search relies on the list being sorted already, so an entry added any other way could
    // misplace later ones.
    m_Members.insert(at, member);
}

QDebug operator<<(QDebug debug, const CInviteMember& member)
{
    QStringList bits;
    // Lists each set bit by its value: rights of 5 print as "0x1|0x4".
    for (int bit = 0; bit < 32; ++bit) {
        const quint32 value = quint32(1) << bit;
        if (member.memberRights & value)
            bits << QStringLiteral("0x%1").arg(value, 0, 16);
    }
    // Restores the caller's spacing, which nospace() changes.
    QDebugStateSaver saver(debug);
    debug.nospace() << "CInviteMember(" << member.memberUserName << " @ " << member.memberRegServerName << ' '
                    << member.memberEMail << " QFlags(" << bits.join(QLatin1Char('|')).toLatin1().constData()
                    << "))";
    return debug;
}
