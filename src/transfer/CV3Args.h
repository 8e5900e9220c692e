#pragma once

#include <QByteArray>
#include <QString>

#include "misc/CTransferUrl.h"

// The argument string of one command-protocol request: the command word, raw
// path pieces, "/key~value" arguments and, once signed, the time stamp and
// the auth code. Values are written unescaped; the URL library encodes the
// path when the request URL is built. The auth code is SHA-256 over the
// arguments with the time stamp, then the key, in URL-safe Base64.
class CV3Args
{
public:
    explicit CV3Args(const QByteArray& command);

    void append(const QString& text);
    void append(const QByteArray& bytes);
    void append(const char* bytes) { append(QByteArray(bytes)); }

    static QByteArray makeArg(const QByteArray& key, const QByteArray& value);
    static QByteArray makeArg(const QByteArray& key, qint64 value);
    void addArg(const QByteArray& key, const QByteArray& value);
    void addArg(const QByteArray& key, qint64 value);
    // "spid" (the URL's user name) and "rid", always together and in this order.
    void addSpaceArgs(const CTransferUrl& url, qint64 restoreID);

    void sign(const QByteArray& key);
    // The key is the URL's password, the secret the Space shares with the server.
    void sign(const CTransferUrl& url);
    // Signs as at the given local UTC second (the server offset is added).
    void signAt(const QByteArray& key, quint32 localSeconds);

    CTransferUrl toUrl(CTransferUrl url) const;
    QByteArray getAuth() const;
    const QByteArray& args() const { return m_Args; }
    bool isSigned() const { return !m_Auth.isEmpty(); }

private:
    QByteArray m_Args;
    QByteArray m_Auth;
};
