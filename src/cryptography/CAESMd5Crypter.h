#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMutex>
#include <QQueue>
#include <QWaitCondition>

#include "cryptography/CAESCrypter.h"
#include "cryptography/CHashMd5Context.h"

// Blob encryption between devices that also takes the MD5 of every byte it
// writes, for files that are uploaded with their checksum. One object serves
// one encryption. The written pieces queue up for a helper thread that
// digests them in order while the encryption goes on; the encryption waits
// only when a few pieces are already waiting. Where several encryptions run
// at once, each on a thread of its own, the digest runs on the encrypting
// thread instead: the copy each piece takes for the helper costs about as
// much as the digest itself, and the other cores are busy anyway.
class CAESMd5Crypter : public CAESCrypter
{
public:
    enum class Digest
    {
        Beside, // on a helper thread, from a copy of each piece
        Inline  // on the encrypting thread, from the written piece itself
    };

    explicit CAESMd5Crypter(Digest digest = Digest::Beside);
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
    // The helper's loop: digests queued pieces until none is left.
    void drainPieces();

    const Digest m_Digest;
    CHashMd5Context m_Md5; // used by the helper while m_Hashing is set
    QMutex m_Mutex;
    QWaitCondition m_Changed;
    QQueue<QByteArray> m_Pieces; // guarded by m_Mutex
    bool m_Hashing = false;      // guarded by m_Mutex: a helper job runs
    QFuture<void> m_Job;
};
