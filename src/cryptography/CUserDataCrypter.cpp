/*
 * Mixes a user string with the master key and hashes the result, in one of two ways chosen by
 * alternate.
 */
#include "cryptography/CUserDataCrypter.h"

#include "cryptography/CHash.h"

CUserDataCrypter::CUserDataCrypter(const QString& userString)
    : m_UserString(userString)
{ }

QByteArray CUserDataCrypter::getKey(bool alternate) const
{
    const QByteArray master = masterKeyBytes();
    if (!alternate) {
        // The master key's bytes taken one per character.
        return CHash::sha256(QString(m_UserString + QLatin1Char('#') + QString::fromLatin1(master)));
    }
    const QByteArray a = CHash::sha256(m_UserString.toLower());
    const QByteArray b = CHash::sha256(master);
    QByteArray mixed(64, Qt::Uninitialized);
    // The two 32-byte digests interleave as a0 b0 a1 b1 up to a31 b31, which fills all 64
    // uninitialised bytes.
    for (int i = 0; i < 32; ++i) {
        mixed[2 * i] = a.at(i);
        mixed[2 * i + 1] = b.at(i);
    }
    return CHash::sha256(mixed);
}
