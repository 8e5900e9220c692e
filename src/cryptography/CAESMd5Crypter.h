#pragma once

#include "cryptography/CAESCrypter.h"
#include "cryptography/CHashMd5Context.h"

// Blob encryption between devices that also takes the MD5 of every byte it
// writes, for files that are uploaded with their checksum. One object serves
// one encryption.
class CAESMd5Crypter : public CAESCrypter
{
public:
    CAESMd5Crypter();
    ~CAESMd5Crypter() override;

    bool encryptWithMd5(const QByteArray& key, QIODevice* input, QIODevice* output, QByteArray& md5);
    // The header was written to the output by the caller; it is counted first.
    bool encryptWithHeaderMd5(const QByteArray& key, QIODevice* input, QIODevice* output, QByteArray& md5,
                              const char* header, int headerLength);

protected:
    bool writeDevice(QIODevice* device, const char* buffer, qint64 length) override;

private:
    CHashMd5Context m_Md5;
};
