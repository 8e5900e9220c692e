/*
 * Hands back the caller's key unchanged for both values of alternate.
 */
#include "cryptography/CStaticKeyCrypter.h"

CStaticKeyCrypter::CStaticKeyCrypter(const QByteArray& key)
    : m_Key(key)
{ }

QByteArray CStaticKeyCrypter::getKey(bool alternate) const
{
    return m_Key;
}
