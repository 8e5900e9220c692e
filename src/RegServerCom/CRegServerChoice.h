#pragma once

#include <QByteArray>
#include <QString>

class CRegistrationData;
struct KXPhrase;

// Finds the registration server behind an address a user typed or gave on
// the command line: asks that address for its server list and picks the
// entry that names the address. The result is the server's name and its
// list, ready to become the device's pre-login state; a failure leaves a
// phrase that tells the user what is wrong with the address.
class CRegServerChoice
{
public:
    enum EResult { eChosen = 0, eNotAnAddress = -1, eUnreachable = -2, eNoRegServer = -3 };

    // The phrases of the failures (their number is the phrase ID).
    enum EPhrase { ePhraseUnreachable = 202, ePhraseNoRegServer = 203, ePhraseNotAnAddress = 204 };

    EResult choose(const QString& address, KXPhrase* phrase);
    // Chooses the server at the address and makes it the one the login
    // data's next login goes to (their pre-login state); false with the
    // phrase that says what is wrong with the address.
    static bool applyTo(CRegistrationData& login, const QString& address, KXPhrase* phrase);

    const QString& name() const { return m_Name; }
    const QByteArray& list() const { return m_List; }

    // Whether the text is a web address a registration server may have.
    static bool isUsableAddress(const QString& address);

private:
    // How long the check whether anything listens at the address waits.
    static constexpr int kConnectTimeoutMs = 15000;

    // Whether anything takes a connection at the address's host and port:
    // after a failed request it tells a server that is not there from one
    // that answered as no registration server does.
    static bool answersAtAll(const QString& address);
    // The group of the list whose registration-server URLs hold the
    // address; the only group when the list has one; else empty.
    static QString groupOf(const QByteArray& list, const QString& address);

    QString m_Name;
    QByteArray m_List;
};
