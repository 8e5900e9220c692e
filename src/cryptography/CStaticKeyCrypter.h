#pragma once

#include "cryptography/CBasicCrypter.h"

// A crypter under a key chosen by the caller.
class CStaticKeyCrypter : public CBasicCrypter
{
public:
    explicit CStaticKeyCrypter(const QByteArray& key);
    QByteArray getKey(bool alternate) const override;

private:
    const QByteArray m_Key;
};
