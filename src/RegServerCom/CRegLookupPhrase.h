#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "CInviteMember.h"
#include "CPhrase.h"

class CRegServer;
class CXMLReader;

// Searches the own registration server, and the servers it names, for the
// users a search text stands for, and refreshes the address-book entries of
// the users found. Blocks the calling thread for the requests.
class CRegLookupPhrase : public QObject
{
    Q_OBJECT

public:
    // Each search text mined from a pasted text costs a request of up to 5 s.
    static constexpr int kMaxMinedAddresses = 50;
    static constexpr int ePhraseNotInServerList = 2;
    static constexpr int ePhraseAccessDenied = 3;

    explicit CRegLookupPhrase(CRegServer* regServer);

    // 0 on success, else the own server's result code; error gets the phrase.
    int lookupPhrase(bool byEmail, const QString& text, CInviteMemberList& members, CPhrase& error);
    // Asks one other server; false when its failure ends the whole search.
    bool addEndUsersFromServer(bool byEmail, const QString& regServerName, const QString& text, CPhrase& error,
                               CInviteMemberList& members, QStringList& deniedServers);
    // Reads the users of one reply; the number of user entries.
    int addEndUsers(const QString& regServerName, CXMLReader& reply, CInviteMemberList& members);
    // Adds the member; true when its address-book entry changed.
    bool addEndUser(const CInviteMember& member, CInviteMemberList& members);

    // The e-mail addresses written in a text (a display name with an address
    // in angle brackets, several addresses separated by commas ...), other
    // than the text itself and those already in known.
    static QStringList mineEmailAddresses(const QString& text, const QStringList& known, int limit);

private:
    CRegServer* m_RegServer;
};
