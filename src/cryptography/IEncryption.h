#pragma once

#include <QByteArray>

// Encryption of byte arrays without showing the key to the caller.
class IEncryption
{
public:
    virtual ~IEncryption() = default;
    // The AES key; `alternate` selects the key of the EVP form.
    virtual QByteArray getKey(bool alternate) const = 0;
    virtual bool encrypt(const QByteArray& plain, QByteArray& out) const = 0;
    virtual bool decrypt(const QByteArray& data, QByteArray& out) const = 0;
};
