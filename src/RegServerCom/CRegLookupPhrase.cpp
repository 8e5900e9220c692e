/*
 * Finds the users a search text stands for and collects them in a sorted member list. The own
 * registration server is asked first; its reply may carry users and may name other servers, which
 * are then asked with the same text. If the text as typed brings neither, the e-mail addresses
 * inside it are mined and searched in turn. Accepted entries pass through addEndUser(), which also
 * updates an address-book entry whose data differ.
 */
#include "RegServerCom/CRegLookupPhrase.h"

#include <QDomElement>
#include <QSet>

#include "CGlobal.h"
#include "CXMLReader.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegistration.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"

namespace {

// Angle brackets, commas, semicolons, quotes and blanks are in neither character set, so they end
// an address on both sides.
bool isLocalPartChar(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("!#$%&*+-/=?^_{}|~.").contains(c);
}

// Square brackets and colons let a domain through that is written as a bracketed IP address.
bool isDomainChar(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("-_.[]:").contains(c);
}

} // namespace

CRegLookupPhrase::CRegLookupPhrase(CRegServer* regServer)
    : m_RegServer(regServer)
{ }

// Cuts the text at each @ and grows an address to both sides of the cut. "ann@one, bob@two" gives
// the pieces "ann", "one, bob" and "two": the first round takes ann and one and leaves ", bob",
// from which the second takes bob and joins it with two.
QStringList CRegLookupPhrase::mineEmailAddresses(const QString& text, const QStringList& known, int limit)
{
    QStringList found;
    // Case-folded forms of the addresses that are not to come again: a set,
    // so that a long pasted text costs no quadratic search.
    QSet<QString> taken;
    for (const QString& entry : known)
        taken.insert(entry.toCaseFolded());
    const QStringList pieces = text.split(QLatin1Char('@'));
    QString left = pieces.value(0);
    for (int i = 1; i < pieces.size() && found.size() < limit; ++i) {
        const QString& piece = pieces.at(i);
        int start = left.size();
        while (start > 0 && isLocalPartChar(left.at(start - 1)))
            --start;
        const QString local = left.mid(start);
        int end = 0;
        while (end < piece.size() && isDomainChar(piece.at(end)))
            ++end;
        const QString domain = piece.left(end);
        // What the domain did not use is the left side of the next address. In a@b@c nothing is
        // left after b, so the second round has an empty local part and is skipped.
        left = piece.mid(end);
        if (local.isEmpty() || domain.isEmpty())
            continue;
        const QString candidate = local + QLatin1Char('@') + domain;
        const QString folded = candidate.toCaseFolded();
        if (taken.contains(folded)
            || (candidate.size() == text.size() && candidate.compare(text, Qt::CaseInsensitive) == 0))
            continue;
        taken.insert(folded);
        found.append(candidate);
    }
    return found;
}

// A return of 0 does not mean that error is empty: a failing other server, or one outside the
// list, fills it while the own server's result stays 0. members is added to, not cleared.
int CRegLookupPhrase::lookupPhrase(bool byEmail, const QString& text, CInviteMemberList& members, CPhrase& error)
{
    error = CPhrase();
    if (!m_RegServer) {
        KX_ASSERT(m_RegServer);
        return -2002;
    }
    const QString ownServer = m_RegServer->regServerName();
    CRegistration registration;
    registration.setLogin(m_RegServer);
    registration.setRegServerByName(ownServer);

    QStringList texts{text};
    int result = 0;
    for (int index = 0; index < texts.size() && result == 0 && error.id == 0; ++index) {
        // A copy, because texts can grow below while this text is still in use.
        const QString current = texts.at(index);
        CXMLReader reply;
        result = registration.search(byEmail, current, true, &reply);
        if (result != 0) {
            LOG_WARNING << "Lookup failed" << ownServer << result;
            m_RegServer->resultToPhrase(result, ownServer, &error, false);
            break;
        }
        const int users = addEndUsers(ownServer, reply, members);
        QStringList otherServers;
        const QDomElement ask = reply.getDocument().documentElement().firstChildElement(QStringLiteral("askotherserver"));
        for (QDomElement name = ask.firstChildElement(QStringLiteral("regservername")); !name.isNull();
             name = name.nextSiblingElement(QStringLiteral("regservername")))
            otherServers.append(name.text().trimmed());

        if (!otherServers.isEmpty()) {
            QStringList notInList;
            QStringList denied;
            bool stopped = false;
            for (const QString& server : qAsConst(otherServers)) {
                if (server.isEmpty())
                    continue;
                if (!m_RegServer->checkRegServerKnown(server, nullptr)) {
                    notInList.append(server);
                    LOG_WARNING << "Reg Server not in list" << server;
                    continue;
                }
                if (server == ownServer)
                    continue;
                if (!addEndUsersFromServer(byEmail, server, current, error, members, denied)) {
                    stopped = true;
                    break;
                }
            }
            // A phrase is set only if nobody is in members, including users from earlier texts.
            // Servers missing from the list take precedence over those that denied access.
            if (!stopped && members.isEmpty()) {
                if (!notInList.isEmpty()) {
                    error = CPhrase::sentence(ePhraseNotInServerList, notInList.join(QStringLiteral(", ")));
                    error.number = notInList.size();
                } else if (!denied.isEmpty()) {
                    error = CPhrase::sentence(ePhraseAccessDenied, denied.join(QStringLiteral(", ")));
                    error.number = denied.size();
                }
            }
        } else if (users == 0) {
            // Mining happens once, for the text as typed. The mined addresses extend the list this
            // loop runs over and are not mined again.
            if (index == 0) {
                if (current.contains(QLatin1Char('@')))
                    texts += mineEmailAddresses(current, texts, kMaxMinedAddresses);
            } else {
                // A mined address that brought no users is kept as a member with nothing but its
                // e-mail; without a user name addEndUser() leaves the address book alone.
                CInviteMember byAddress;
                byAddress.memberEMail = current;
                addEndUser(byAddress, members);
            }
        }
    }
    return result;
}

bool CRegLookupPhrase::addEndUsersFromServer(bool byEmail, const QString& regServerName, const QString& text,
                                             CPhrase& error, CInviteMemberList& members, QStringList& deniedServers)
{
    CRegistration registration;
    registration.setLogin(m_RegServer);
    registration.setRegServerByName(regServerName);
    CXMLReader reply;
    // Names of further servers in this reply are not read, so the search goes one server deep and
    // cannot run in circles.
    const int result = registration.search(byEmail, text, false, &reply);
    if (result != 0) {
        LOG_WARNING << "Lookup failed" << regServerName << result;
        // This code is collected and the search goes on; lookupPhrase() reports it only if nobody
        // was found. Other codes end the search.
        if (result == -1013) {
            deniedServers.append(regServerName);
            return true;
        }
        m_RegServer->resultToPhrase(result, regServerName, &error, false);
        return false;
    }
    addEndUsers(regServerName, reply, members);
    return true;
}

int CRegLookupPhrase::addEndUsers(const QString& regServerName, CXMLReader& reply, CInviteMemberList& members)
{
    const QDomElement list = reply.getDocument().documentElement().firstChildElement(QStringLiteral("userlist"));
    int seen = 0;
    for (QDomElement user = list.firstChildElement(); !user.isNull(); user = user.nextSiblingElement()) {
        // Skipped entries count too: a reply with nothing but unusable entries is still an answer,
        // so lookupPhrase() neither mines the text nor adds the bare address.
        ++seen;
        CInviteMember member;
        member.memberUserName = user.firstChildElement(QStringLiteral("username")).text();
        member.memberEMail = user.firstChildElement(QStringLiteral("email")).text();
        member.memberRegServerName = regServerName;
        if (member.memberUserName.size() > CUserAddress::kMaxNameLength
            || member.memberEMail.size() > CUserAddress::kMaxEmailLength
            || (member.memberUserName.isEmpty() && member.memberEMail.isEmpty())) {
            LOG_WARNING << "Ignoring unusable user entry from" << regServerName;
            continue;
        }
        addEndUser(member, members);
    }
    return seen;
}

bool CRegLookupPhrase::addEndUser(const CInviteMember& member, CInviteMemberList& members)
{
    // The member is listed whatever happens to the address book below. The return value speaks of
    // the address book alone, so false is no sign of a missing member.
    members.insertSorted(member);
    if (member.memberUserName.isEmpty())
        return false;
    const CUserAddress entry = userManager()->getAddressByRegName(member.memberUserName);
    if (entry.getID() == 0)
        return false;
    if (entry.getRegEmail() == member.memberEMail && entry.getRegServerName() == member.memberRegServerName)
        return false;
    bool written = false;
    const int visibility = member.memberFlags != 0 ? CUserManager::eMakeInvisible : CUserManager::eMakeVisible;
    if (!userManager()->addOrUpdateAddress(member.memberUserName, member.memberRegServerName, member.memberEMail,
                                           visibility, nullptr, &written, true)) {
        LOG_CRITICAL << "Failed to update address book" << member.memberUserName;
        return false;
    }
    return written;
}
