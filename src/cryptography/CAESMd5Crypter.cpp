#include "cryptography/CAESMd5Crypter.h"

#include "cryptography/CHash.h"

CAESMd5Crypter::CAESMd5Crypter() = default;

CAESMd5Crypter::~CAESMd5Crypter() = default;

bool CAESMd5Crypter::encryptWithMd5(const QByteArray& key, QIODevice* input, QIODevice* output, QByteArray& md5)
{
    if (!encrypt(key, input, output))
        return false;
    md5 = CHash::md5Final(m_Md5);
    return true;
}

bool CAESMd5Crypter::encryptWithHeaderMd5(const QByteArray& key, QIODevice* input, QIODevice* output,
                                          QByteArray& md5, const char* header, int headerLength)
{
    if (header && headerLength > 0)
        m_Md5.update(header, std::size_t(headerLength));
    return encryptWithMd5(key, input, output, md5);
}

bool CAESMd5Crypter::writeDevice(QIODevice* device, const char* buffer, qint64 length)
{
    const bool ok = CAESCrypter::writeDevice(device, buffer, length);
    if (ok)
        m_Md5.update(buffer, std::size_t(length));
    return ok;
}
