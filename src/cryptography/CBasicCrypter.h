#pragma once

#include "cryptography/IEncryption.h"

// The shared encryption of the crypters: writes the blob format version 2 and
// reads both the blob format and the EVP form. Subclasses give the key.
class CBasicCrypter : public IEncryption
{
public:
    bool encrypt(const QByteArray& plain, QByteArray& out) const override;
    bool decrypt(const QByteArray& data, QByteArray& out) const override;
    // The EVP form under the alternate key.
    virtual bool encryptEvp(const QByteArray& plain, QByteArray& out) const;

    // The stored bytes of the built-in master key.
    static QByteArray masterKeyBytes();
};
