#include "cryptography/CBasicCrypter.h"

#include "cryptography/CSAESWrapper.h"

bool CBasicCrypter::encrypt(const QByteArray& plain, QByteArray& out) const
{
    return CSAESWrapper::encryptWithKey(2, plain, getKey(false), out);
}

bool CBasicCrypter::decrypt(const QByteArray& data, QByteArray& out) const
{
    const bool alternate = data.startsWith(CSAESWrapper::evpMarker());
    return CSAESWrapper::decryptWithKey(data, getKey(alternate), out);
}

bool CBasicCrypter::encryptEvp(const QByteArray& plain, QByteArray& out) const
{
    return CSAESWrapper::encryptEvp(plain, getKey(true), out);
}

QByteArray CBasicCrypter::masterKeyBytes()
{
    // 32 characters, 35 bytes of UTF-8.
    static const QByteArray key = QString::fromUtf8("Fb;7\u00e4)Kw\u00a7r3!Nx&\u00fc8Lp]Qz2*Ht5~Gm#D").toUtf8();
    return key;
}
