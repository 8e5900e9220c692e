#pragma once

#include "cryptography/CBasicCrypter.h"

// A crypter under the key derived from the built-in master key.
class CStaticMasterCrypter : public CBasicCrypter
{
public:
    QByteArray getKey(bool alternate) const override;
};
