#pragma once

#include <QByteArray>
#include <QString>

class CRegistrationData;
struct CPhrase;

// Finds the registration server behind an address a user typed or gave on
// the command line: asks that address for its key, whose device name is the
// server's own name, keeps the key under that name, asks for the server list
// and checks that the list's entry of that name holds the address. The
// result is the server's name and its list, ready to become the device's
// pre-login state; a failure leaves a phrase that tells the user what is
// wrong with the address.
class CRegServerChoice
{
public:
    enum EResult { eChosen = 0, eNotAnAddress = -1, eUnreachable = -2, eNoRegServer = -3 };

    // The phrases of the failures (their number is the phrase ID).
    enum EPhrase { ePhraseUnreachable = 202, ePhraseNoRegServer = 203, ePhraseNotAnAddress = 204 };

    EResult choose(const QString& address, CPhrase* phrase);
    // Chooses the server at the address and makes it the one the login
    // data's next login goes to (their pre-login state); false with the
    // phrase that says what is wrong with the address.
    static bool applyTo(CRegistrationData& login, const QString& address, CPhrase* phrase);

    const QString& name() const { return m_Name; }
    const QByteArray& list() const { return m_List; }
    // The address as it was used: a path that ends in "/", so that the
    // server's pages are found below it.
    const QString& address() const { return m_Address; }

    // Whether the text is a web address a registration server may have.
    static bool isUsableAddress(const QString& address);
    // The server name a registration server's key block carries (its device
    // name is "regserver::<name>"); empty when it carries none that can
    // name a server.
    static QString serverNameOfKey(const QByteArray& keyBlock);

private:
    // How long the check whether anything listens at the address waits.
    static constexpr int kConnectTimeoutMs = 15000;
    // The longest server name taken from a key.
    static constexpr int kMaxNameLength = 128;

    // Step 1: the server's key blocks and the name in them; a transport
    // result code (0 also when the answer holds no usable key: the name is
    // then empty).
    static int fetchKey(const QString& address, QByteArray* key1, QByteArray* key2, QString* name);
    // Step 2: the key kept under the server's name, the list asked for with
    // it; the list's transport result code.
    static int askForList(const QString& address, const QString& name, const QByteArray& key1,
                          const QByteArray& key2, QByteArray* list);
    // A list of one entry: the server's name and its address.
    static QByteArray entryList(const QString& name, const QString& address);
    // A failure: the phrase, the log line, the result.
    static EResult failed(EResult result, int code, const QString& address, CPhrase* phrase);

    // Whether anything takes a connection at the address's host and port:
    // after a failed request it tells a server that is not there from one
    // that answered as no registration server does.
    static bool answersAtAll(const QString& address);
    // The group of the list whose registration-server URLs hold the
    // address; the only group when the list has one; else empty.
    static QString groupOf(const QByteArray& list, const QString& address);

    QString m_Name;
    QByteArray m_List;
    QString m_Address;
};
