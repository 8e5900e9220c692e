#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What each server asked of a set of credentials, as far as this process has
// seen it: only a server that asked for Basic alone gets an Authorization
// header from the engine's own client, and only after it asked. Shared by the
// threads; one entry per origin (scheme, host, port) and set of credentials.
class CLoginSchemes
{
public:
    enum EScheme { eUnknown, eBasic, eOther };

    // The scheme of a 401 answer's WWW-Authenticate values: eBasic when Basic
    // is the only scheme offered (the network library takes any stronger
    // one), eOther for any other or none.
    static EScheme fromChallenge(const QList<QByteArray>& values);
    static QString origin(const QString& scheme, const QString& host, int port);

    static EScheme schemeOf(const QString& origin, const QByteArray& owner);
    static void note(const QString& origin, const QByteArray& owner, EScheme scheme);
    // Forgets everything (tests).
    static void clear();
};
