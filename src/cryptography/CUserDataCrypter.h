#pragma once

#include <QString>

#include "cryptography/CBasicCrypter.h"

// A crypter under a key derived from a user string and the master key. The
// blob format uses the old scheme (case kept), the EVP form the new one
// (case folded).
class CUserDataCrypter : public CBasicCrypter
{
public:
    explicit CUserDataCrypter(const QString& userString);
    QByteArray getKey(bool alternate) const override;

private:
    const QString m_UserString;
};
