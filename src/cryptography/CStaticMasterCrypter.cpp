/*
 * Uses the SHA-256 of the master key bytes for both forms.
 */
#include "cryptography/CStaticMasterCrypter.h"

#include "cryptography/CHash.h"

QByteArray CStaticMasterCrypter::getKey(bool alternate) const
{
    return CHash::sha256(masterKeyBytes());
}
