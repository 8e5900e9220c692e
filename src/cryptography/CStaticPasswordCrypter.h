#pragma once

#include <QString>

#include "cryptography/CBasicCrypter.h"

// A crypter under the SHA-256 of a password.
class CStaticPasswordCrypter : public CBasicCrypter
{
public:
    explicit CStaticPasswordCrypter(const QString& password);
    QByteArray getKey(bool alternate) const override;

    // The built-in passwords of public user data and of user blobs.
    static QString publicUserDataPassword();
    static QString userBlobPassword();

private:
    const QString m_Password;
};
