#pragma once

#include <QByteArray>
#include <QFuture>

#include "cryptography/CAESCrypter.h"
#include "cryptography/CHashMd5Context.h"

// Blob encryption between devices that also takes the MD5 of every byte it
// writes, for files that are uploaded with their checksum. One object serves
// one encryption. The digest of each written piece runs on a helper thread
// while the next piece is encrypted; pieces are hashed in order.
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
    // Waits until the digest has taken every piece handed to it.
    void finishHashing();

    CHashMd5Context m_Md5;
    QByteArray m_Piece; // the piece being hashed, owned by the running job
    QFuture<void> m_Job;
};
